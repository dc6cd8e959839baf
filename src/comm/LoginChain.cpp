// The login chain on the main worker: member record, all programs, today's
// programs, last visit, first visit of the current program, messages; one
// request at a time, each step queueing the next. The main form hears only
// the end: 0 when the chain has ended, -1 when the login failed, -2 when the
// programs were not read.

#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "CommunicationThread.h"
#include "HeldCardReleases.h"
#include "MemberRecordReader.h"
#include "MessageReader.h"
#include "RequestDoneEvent.h"
#include "UrlEncoding.h"
#include "readers/TrainingProgramReader.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"

#include <algorithm>

namespace {

using kiosk::ChainContext;
using kiosk::JsonNode;

// The end names the login's stay: handled after that stay is over, it
// completes or refuses no later login.
void EndLoginChain(ChainContext &c, int code)
{
    c.session.EndLoginChain();
    ChainContext::ReportOfStay(code, c.session.CurrentStay());
}

// Queues a GET of prefix + the member's id + suffix (nothing without a member).
void QueueForMember(ChainContext &c, int kind, const QByteArray &prefix, const QByteArray &suffix)
{
    if (c.session.person)
        c.workers.QueueGet(kiosk::MainWorker, kind, prefix, QByteArray::number(c.session.person->GetId()) + suffix,
                           c.session.MemberContext());
}

// Looks the login's member up by name or by card (the kind) on the main worker.
void QueueUserLookUp(ChainContext &c, int kind)
{
    const kiosk::SessionState &s = c.session;
    if (kind == REQ_USER_BY_CARD)
        c.workers.QueueGet(kiosk::MainWorker, REQ_USER_BY_CARD, "mach-api/users/?cardrfid=",
                           kiosk::UrlEncoded(s.loginCard), s.MemberContext());
    else
        c.workers.QueueGet(kiosk::MainWorker, REQ_USER_BY_NAME, "mach-api/users/?username=",
                           kiosk::UrlEncoded(s.loginUser) + "&password=" + kiosk::UrlEncoded(s.loginPassword),
                           s.MemberContext());
}

// A visit of no program marks the program's start itself.
void RequestFirstVisit(ChainContext &c)
{
    webPerson &person = *c.session.person;
    webVisit *last = person.GetLastVisit();
    if (last == nullptr || last->GetTrainingProgram() == 0) {
        if (last != nullptr)
            person.SetFirstVisitToLastVisit();
        c.ctrl.RequestMessages();
    } else {
        c.ctrl.RequestProgramVisits();
    }
}

// A member the primary server does not know is looked for once on the
// alternative one, unless logins gave it up; the main group goes with the
// chain, as the member's screens need it there. When that fails too, the
// kiosk returns to the primary.
void LookUpMemberElsewhere(ChainContext &c, int kind)
{
    if (c.workers.MainGroupOnAlternative() || c.workers.AlternativeStanding() != kiosk::AlternativeServer::Usable
        || !c.workers.SwitchToAlternativeServer()) {
        c.workers.SwitchToPrimaryServer();
        EndLoginChain(c, kiosk::WebResult::LoginRefused);
        return;
    }
    c.session.MoveLoginChainTo(c.workers.Alternative());
    QueueUserLookUp(c, kind);
}

// Logins start on the primary server, where the main group then is too: a
// round that took it elsewhere before the login began has no say over it. A
// stay still under way (a refused member reading why) ends first, by the one
// end every stay has.
bool StartLoginChain(ChainContext &c)
{
    if (c.session.LoginChainRunning())
        return false;
    if (c.session.StayUnderWay())
        c.ctrl.EndCurrentStay();
    if (!c.session.StartLoginChain(c.workers.Primary()))
        return false;
    if (c.workers.MainGroupOnAlternative())
        c.workers.SwitchToPrimaryServer();
    return true;
}

// One step of the chain. A bad status shows the server's answer and reports
// `statusFailure`; an answer the reader rejects shows the translated
// `errorKey` and reports `failure` (the member look-up, without one, has a rule
// of its own). An answer that is no JSON counts as rejected. A server that
// refuses the programs refuses the login: the member is not let in with no
// program, and a smart card is marked public.
struct LoginStep
{
    int kind;
    int statusFailure;
    int failure;
    const char *errorKey;
    bool (*read)(kiosk::SessionState &s, const JsonNode &answer);
    void (*next)(ChainContext &c);
};

bool ReadUser(kiosk::SessionState &s, const JsonNode &answer)
{
    return kiosk::ParseUser(answer, s.person, s.loginCard);
}

void AskForPrograms(ChainContext &c)
{
    QueueForMember(c, REQ_TRAINING_PROGRAMS, "mach-api/trainings/?userid=", "");
}

using kiosk::SessionState;
using kiosk::WebResult::LoginChainEnded;
using kiosk::WebResult::LoginRefused;
using kiosk::WebResult::ProgramsNotRead;

const LoginStep kLoginSteps[] = {
    {REQ_USER_BY_CARD, LoginRefused, LoginRefused, nullptr, ReadUser, AskForPrograms},
    {REQ_USER_BY_NAME, LoginRefused, LoginRefused, nullptr, ReadUser, AskForPrograms},
    {REQ_TRAINING_PROGRAMS, LoginRefused, ProgramsNotRead, "_ERROR_GETTING_TRPROG",
     [](SessionState &s, const JsonNode &a) { return s.person && kiosk::ParseAllTrainingPrograms(a, *s.person); },
     [](ChainContext &c) { QueueForMember(c, REQ_TODAYS_PROGRAMS, "mach-api/trainings/?userid=", "&fortoday=1"); }},
    {REQ_TODAYS_PROGRAMS, LoginRefused, ProgramsNotRead, "_ERROR_GETTING_TRPROG",
     [](SessionState &s, const JsonNode &a) { return s.person && ParseTrainingPrograms(a, *s.person, true); },
     [](ChainContext &c) { QueueForMember(c, REQ_LAST_VISIT, "mach-api/visits/?userid=", "&last=1"); }},
    {REQ_LAST_VISIT, LoginChainEnded, LoginChainEnded, "_ERROR_GETTING_LASTVISIT",
     [](SessionState &s, const JsonNode &a) { return s.person && kiosk::ParseLastVisit(a, *s.person); },
     RequestFirstVisit},
    {REQ_PROGRAM_VISITS, LoginChainEnded, LoginChainEnded, "_ERROR_GETTING_LASTVISIT",
     [](SessionState &s, const JsonNode &a) { return kiosk::ParseProgramVisits(a, s.person.get()); },
     [](ChainContext &c) { c.ctrl.RequestMessages(); }},
    {REQ_MESSAGES, LoginChainEnded, LoginChainEnded, "_ERROR_GETTING_ALLMAIL",
     [](SessionState &s, const JsonNode &a) { return s.person && kiosk::ParseMessages(a, *s.person); },
     [](ChainContext &c) { EndLoginChain(c, LoginChainEnded); }},
};

// A card the kiosk is giving back still names its last member on the server
// until the release gets through: the release goes at once, and the card is
// taken as the server will answer it then, as nobody's.
bool SendReleaseOfCardGivenBack(ChainContext &c, int kind, const kiosk::RequestDoneEvent &done)
{
    const webPerson &member = *c.session.person;
    if (kind != REQ_USER_BY_CARD
        || !c.ctrl.HeldReleases().SendHeldReleaseOfCard(done.server().host, member.GetCardId(), member.GetId()))
        return false;
    c.session.person = std::make_unique<webPerson>();
    return true;
}

void OnLoginStep(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const LoginStep &step = *std::find_if(std::begin(kLoginSteps), std::end(kLoginSteps),
                                          [&](const LoginStep &s) { return s.kind == done.kind(); });
    if (step.kind == REQ_MESSAGES)
        ChainContext::CloseMessageForm(); // the please-wait text of the login
    if (!kiosk::GoodStatus(done.status())) {
        c.ShowMainAnswer();
        EndLoginChain(c, step.statusFailure);
        return;
    }
    kiosk::AnswerRead read = kiosk::ReadAnswer(
        c.session.mainAnswer, [&](const JsonNode &answer) { return step.read(c.session, answer); });
    if (read == kiosk::AnswerRead::Read && SendReleaseOfCardGivenBack(c, step.kind, done))
        read = kiosk::AnswerRead::Rejected;
    if (read == kiosk::AnswerRead::Read) {
        if (step.kind == REQ_LAST_VISIT)
            c.session.lastVisitServer = done.server();
        step.next(c);
    } else if (step.errorKey == nullptr) {
        LookUpMemberElsewhere(c, step.kind);
    } else if (step.kind == REQ_PROGRAM_VISITS && read == kiosk::AnswerRead::Raised) {
        c.ctrl.RequestMessages(); // an unreadable first visit does not keep the messages away
    } else {
        ChainContext::ShowError(QString::fromLatin1(step.errorKey));
        EndLoginChain(c, step.failure);
    }
}

}

kiosk::AnswerBranches kiosk::LoginChainBranches()
{
    static const std::vector<AnswerBranch> branches = [] {
        std::vector<AnswerBranch> rows;
        for (const LoginStep &step : kLoginSteps)
            rows.push_back({WM_KIOSK_REQUEST_DONE, step.kind, &OnLoginStep});
        return rows;
    }();
    return branches;
}

bool CommunicationCtrl::RequestUserByName(const QString &user, const QString &password)
{
    kiosk::ChainContext chains = Chains();
    if (!StartLoginChain(chains))
        return false;
    m_session->loginUser = user;
    m_session->loginPassword = password;
    m_session->loginCard.clear();
    QueueUserLookUp(chains, REQ_USER_BY_NAME);
    return true;
}

bool CommunicationCtrl::RequestUserByCard(const QByteArray &card)
{
    kiosk::ChainContext chains = Chains();
    if (!StartLoginChain(chains))
        return false;
    m_session->loginCard = card;
    QueueUserLookUp(chains, REQ_USER_BY_CARD);
    return true;
}
