#pragma once

// The answer dispatcher finds the branch of each worker completion in tables
// of `kiosk::AnswerBranch`, keyed by the completion message (which names the
// worker) and the request's own kind. Each chain keeps its branches and their
// table in a file of its own (LoginChain.cpp, ...), so a chain is added without
// touching the others or the controller's header.
//
// To add a branch group:
//  1. Write <Chain>.cpp in src/comm: the branches, free functions
//     `void On<Something>(kiosk::ChainContext &c, const kiosk::RequestDoneEvent &done)`,
//     and the table function returning a static array of {message, kind, &On...}.
//  2. Declare the table function below and add it to the group list in
//     AnswerDispatcher.cpp (tests check that no two rows share a key).
//  3. State the chain keeps between its requests goes into kiosk::SessionState.
//
// What the frame does before a branch runs: a completion of a login chain or a
// member stay that is over is dropped, unless OutlivesMemberStay names it and
// it succeeded (its branch then does only what needs nothing of the member).
// A main-worker completion (WM_KIOSK_REQUEST_DONE) that failed is reported as
// -65 with the worker's status value (a failed server test as -999), or, when
// its caller knows it by a number (RequestContext::ticket), only as its kind's
// negative with that number, and goes no further, except a picture download
// the server answered (a 404 leaves the stored picture and the walk goes on)
// and a step of the alternative server's own catalogue round, which ends that
// round in codes of its own (OfAlternativeRound);
// otherwise its answer is kept as the main answer
// (ChainContext::ShowMainAnswer shows it). Completions of the other workers
// reach their branch as they are. A completion without a branch does nothing.

#include "AnswerBody.h"

#include <span>

namespace kiosk {

class RequestDoneEvent;
struct ChainContext;

struct AnswerBranch
{
    unsigned message; // the completion message of the worker that carried the request
    int kind;         // the request's kind on that worker
    void (*handle)(ChainContext &c, const RequestDoneEvent &done);
};

using AnswerBranches = std::span<const AnswerBranch>;

// The branch groups, one per chain, each in the file of its name.
AnswerBranches LoginChainBranches();
AnswerBranches CatalogueBranches();
AnswerBranches VisitBranches();
AnswerBranches MemberRequestBranches();
AnswerBranches ClassBranches();
AnswerBranches LoadChangeBranches();
AnswerBranches HistoryBranches();
AnswerBranches CardUserBranches();
AnswerBranches CardOwnerBranches();

// A completion of the alternative server's catalogue round, pinned there
// beside the main group (CatalogueChain.cpp): its branch hears of its failure too.
bool OfAlternativeRound(const RequestDoneEvent &done);

// A completion whose branch still has work once its member has left: the
// load changes of a rated visit start (VisitBranches.cpp).
bool OutlivesMemberStay(unsigned message, int kind);

// How reading an answer went: the reader returned true or false, or the text
// was no JSON or the reader raised an error (each branch says what that means).
enum class AnswerRead { Read, Rejected, Raised };

// Hands the answer's document to the reader (bool(const JsonNode &)); an
// answer that is no JSON counts as raised.
template <class Reader>
AnswerRead ReadAnswer(const AnswerBody &answer, Reader &&reader)
{
    const JsonDocument *document = answer.document();
    if (document == nullptr)
        return AnswerRead::Raised;
    try {
        return reader(document->root()) ? AnswerRead::Read : AnswerRead::Rejected;
    } catch (const std::exception &) {
        return AnswerRead::Raised;
    }
}

// A status of 200 to 299.
constexpr bool GoodStatus(int status)
{
    return status >= 200 && status <= 299;
}

// A refusal that concerns the kiosk's access (its credentials, its rights, a
// proxy's credentials), not the request: the same request goes once it is mended.
constexpr bool IsAccessRefusal(int status)
{
    return status == 401 || status == 403 || status == 407;
}

// A server's final refusal of the request itself: 4xx but for those a later
// try may get through, 408 (time-out) and 429 (too many requests), and the
// refusals of the kiosk's access.
constexpr bool IsFinalRefusal(int status)
{
    return status >= 400 && status < 500 && status != 408 && status != 429 && !IsAccessRefusal(status);
}

}
