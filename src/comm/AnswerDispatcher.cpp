#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "CommunicationThread.h"
#include "HeldCardReleases.h"
#include "RequestDoneEvent.h"

#include <initializer_list>

std::vector<kiosk::AnswerBranch> CommunicationCtrl::GetAnswerBranches()
{
    using Group = kiosk::AnswerBranches (*)();
    const std::initializer_list<Group> groups = {
        &kiosk::LoginChainBranches, &kiosk::CatalogueBranches, &kiosk::VisitBranches,   &kiosk::MemberRequestBranches,
        &kiosk::ClassBranches,      &kiosk::LoadChangeBranches, &kiosk::HistoryBranches,  &kiosk::CardUserBranches,
        &kiosk::CardOwnerBranches,
    };
    std::vector<kiosk::AnswerBranch> branches;
    for (const Group group : groups) {
        const kiosk::AnswerBranches rows = group();
        branches.insert(branches.end(), rows.begin(), rows.end());
    }
    return branches;
}

namespace {

// A picture the server answered without (a 404, say) was not stored, yet the
// walk goes on to the next one.
bool IsAnsweredPicture(const kiosk::RequestDoneEvent &done)
{
    return done.kind() == REQ_ACTIVITY_IMAGE && done.answered();
}

const kiosk::AnswerBranch *FindBranch(unsigned message, int kind)
{
    static const std::vector<kiosk::AnswerBranch> branches = CommunicationCtrl::GetAnswerBranches();
    for (const kiosk::AnswerBranch &branch : branches) {
        if (branch.message == message && branch.kind == kind)
            return &branch;
    }
    return nullptr;
}

}

void CommunicationCtrl::WndProc(const kiosk::WindowMessageEvent &message)
{
    const auto *done = dynamic_cast<const kiosk::RequestDoneEvent *>(&message);
    if (done == nullptr)
        return;
    // A card release is the card's, not the stay's: whatever became of the
    // stay, one that failed goes again.
    m_heldReleases->Heard(*done);
    // A completion of a login or a member stay that is over is dropped, but
    // for work that needs nothing of the member; its failure has nobody to tell.
    if (m_session->IsStale(done->context())
        && !(done->succeeded() && kiosk::OutlivesMemberStay(done->msg(), done->kind())))
        return;
    if (done->msg() == WM_KIOSK_REQUEST_DONE) {
        if (!done->succeeded() && !IsAnsweredPicture(*done) && !kiosk::OfAlternativeRound(*done)) {
            // The login died with its request: the stay the report names is
            // its own, still the session's while its requests are not stale.
            const bool chainDied = done->context().chain != 0;
            const kiosk::StayMark deadLogin = chainDied ? m_session->CurrentStay() : kiosk::StayMark();
            if (chainDied)
                m_session->EndLoginChain();
            // An unreachable host fails the staff dialog's server test, and a
            // numbered request's failure is its caller's alone, told by its
            // number: neither is the kiosk's own server that went away.
            if (done->kind() == REQ_VERSION)
                kiosk::ChainContext::Report(-REQ_VERSION);
            else if (done->context().ticket != 0)
                kiosk::ChainContext::Report(-done->kind(), done->context().ticket);
            else
                kiosk::ChainContext::ReportTransportFailure(done->status(), deadLogin);
            return;
        }
        m_session->mainAnswer = done->answer();
    }
    if (const kiosk::AnswerBranch *branch = FindBranch(done->msg(), done->kind())) {
        kiosk::ChainContext chains = Chains();
        branch->handle(chains, *done);
    }
}
