#include "CommunicationCtrl.h"

#include "Notice.h"
#include "RequestDoneEvent.h"
#include "WebResultCodes.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"

#include <initializer_list>

std::vector<kiosk::AnswerBranch> CommunicationCtrl::GetAnswerBranches()
{
    using Group = kiosk::AnswerBranches (*)();
    const std::initializer_list<Group> groups = {
        &CommunicationCtrl::LoginChainBranches,
        &CommunicationCtrl::CatalogueBranches,
        &CommunicationCtrl::VisitBranches,
        &CommunicationCtrl::MemberRequestBranches,
        &CommunicationCtrl::ClassBranches,
        &CommunicationCtrl::LoadChangeBranches,
        &CommunicationCtrl::HistoryBranches,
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
    if (done == nullptr || IsStale(done->context()))
        return;
    if (done->msg() == WM_KIOSK_REQUEST_DONE) {
        if (!done->succeeded() && !IsAnsweredPicture(*done)) {
            if (done->context().chain != 0)
                m_loginChain = 0; // the login died with its request
            // An unreachable host fails the staff dialog's server test; it is
            // not the kiosk's own server that went away.
            if (done->kind() == REQ_VERSION)
                Report(-REQ_VERSION);
            else
                Report(kiosk::WebResult::TransportFailure, done->status());
            return;
        }
        m_mainAnswer = done->answer();
    }
    if (done->msg() == WM_KIOSK_HISTORY_DONE && !m_historyPaging.Arrived())
        return;
    if (const kiosk::AnswerBranch *branch = FindBranch(done->msg(), done->kind()))
        (this->*branch->handle)(*done);
}

void CommunicationCtrl::Report(int code, int lParam) const
{
    if (QObject *form = kiosk::mainForm())
        kiosk::postMessage(form, WM_KIOSK_WEB_RESULT, code, lParam);
}

void CommunicationCtrl::ShowMainAnswer() const
{
    ShowAnswer(m_mainAnswer.text());
}

void CommunicationCtrl::ShowAnswer(const QString &text) const
{
    kiosk::Notice::Get().ShowMessageText(text);
}

void CommunicationCtrl::ShowError(const QString &key) const
{
    ShowText(QStringLiteral("CommunicationCtrl"), key);
}

void CommunicationCtrl::ShowText(const QString &section, const QString &key) const
{
    kiosk::Notice::Get().ShowMessageText(TextCtrl::Text(section, key));
}

void CommunicationCtrl::CloseMessageForm() const
{
    kiosk::Notice::Get().Close();
}
