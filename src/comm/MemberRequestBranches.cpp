#include "CommunicationCtrl.h"

#include "MemberRecordReader.h"
#include "RequestDoneEvent.h"
#include "readers/CreatedProgramReader.h"

// Messages, the registration of a new member, saved and created programs and
// the server test. A message marked read (REQ_UPDATE_MESSAGE) and the e-mailed
// visit comparison (REQ_EMAIL_VISIT_COMPARISON) need nothing read or reported.

kiosk::AnswerBranches CommunicationCtrl::MemberRequestBranches()
{
    static const kiosk::AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_SEND_MESSAGE, &CommunicationCtrl::OnMessageSent},
        {WM_KIOSK_REQUEST_DONE, REQ_REGISTER_USER, &CommunicationCtrl::OnUserRegistered},
        {WM_KIOSK_REQUEST_DONE, REQ_SAVE_TRAINING_PROGRAM, &CommunicationCtrl::OnProgramSaved},
        {WM_KIOSK_REQUEST_DONE, REQ_CREATE_TRAINING_PROGRAM, &CommunicationCtrl::OnProgramCreated},
        {WM_KIOSK_REQUEST_DONE, REQ_VERSION, &CommunicationCtrl::OnVersion},
    };
    return branches;
}

// A refused message shows the server's reason, never the confirmation.
void CommunicationCtrl::OnMessageSent(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        return;
    }
    ShowText(QStringLiteral("ErrorFrm"), QStringLiteral("_MSG_SENT"));
}

// The new member becomes the controller's member. A refusal shows the
// server's own reason; an answer that is no JSON reports nothing.
void CommunicationCtrl::OnUserRegistered(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        Report(-REQ_REGISTER_USER);
        return;
    }
    switch (kiosk::ReadAnswer(done.answer(),
                              [this](const kiosk::JsonNode &answer) { return kiosk::ParseRegisteredUser(answer, m_person); })) {
    case kiosk::AnswerRead::Read:
        Report(REQ_REGISTER_USER);
        break;
    case kiosk::AnswerRead::Rejected:
        ShowMainAnswer();
        Report(-REQ_REGISTER_USER);
        break;
    case kiosk::AnswerRead::Raised:
        break;
    }
}

// The saved program comes back; only that it is JSON matters.
void CommunicationCtrl::OnProgramSaved(const kiosk::RequestDoneEvent &done)
{
    const bool saved = kiosk::GoodStatus(done.status())
                       && kiosk::ReadAnswer(done.answer(), [](const kiosk::JsonNode &) { return true; })
                              == kiosk::AnswerRead::Read;
    Report(saved ? REQ_SAVE_TRAINING_PROGRAM : -REQ_SAVE_TRAINING_PROGRAM);
}

// The created program joins the member's programs. One that cannot be read is
// reported as a failure with the answer shown, so the sign-up screen that
// waits for it goes on.
void CommunicationCtrl::OnProgramCreated(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        Report(-REQ_CREATE_TRAINING_PROGRAM);
        return;
    }
    switch (kiosk::ReadAnswer(done.answer(), [this](const kiosk::JsonNode &answer) {
        if (!m_person)
            return false;
        kiosk::ParseCreatedProgram(answer, *m_person);
        return true;
    })) {
    case kiosk::AnswerRead::Read:
        Report(REQ_CREATE_TRAINING_PROGRAM);
        break;
    case kiosk::AnswerRead::Rejected:
    case kiosk::AnswerRead::Raised:
        ShowMainAnswer();
        Report(-REQ_CREATE_TRAINING_PROGRAM);
        break;
    }
}

void CommunicationCtrl::OnVersion(const kiosk::RequestDoneEvent &done)
{
    Report(kiosk::GoodStatus(done.status()) ? REQ_VERSION : -REQ_VERSION);
}
