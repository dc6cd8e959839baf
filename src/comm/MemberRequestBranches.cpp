#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "CommunicationThread.h"
#include "MemberRecordReader.h"
#include "Notice.h"
#include "RequestDoneEvent.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "readers/CreatedProgramReader.h"

#include <memory>
#include <utility>

// Messages, the registration of a new member, saved and created programs and
// the server test. A message marked read (REQ_UPDATE_MESSAGE) and the e-mailed
// visit comparison (REQ_EMAIL_VISIT_COMPARISON) need nothing read or reported.

namespace {

using kiosk::ChainContext;

// The sign-up's request failed: the server's text goes with the report, for
// the sign-up to show. Its reports carry the request's number.
void ReportSignUpRefusal(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    c.session.signUpRefusal = c.session.mainAnswer.text();
    ChainContext::Report(-done.kind(), done.context().ticket);
}

// An answer the reader takes reports the request done. Any other shows the
// server's text and reports the failure: the sign-up screen waits for either.
template <class Reader>
void ReportAnswerRead(ChainContext &c, const kiosk::RequestDoneEvent &done, Reader &&reader)
{
    if (kiosk::ReadAnswer(done.answer(), std::forward<Reader>(reader)) == kiosk::AnswerRead::Read) {
        ChainContext::Report(done.kind(), done.context().ticket);
        return;
    }
    c.ShowMainAnswer();
    ReportSignUpRefusal(c, done);
}

// A refused message shows the server's reason, never the confirmation.
// The outcome is the messages screen's: it goes when the member leaves that screen.
void OnMessageSent(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const QString outcome = kiosk::GoodStatus(done.status())
                                ? TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_MSG_SENT"))
                                : c.session.mainAnswer.text();
    kiosk::Notice::Get().ShowRequestOutcome(REQ_SEND_MESSAGE, outcome);
}

// The new member becomes the controller's member, in the sign-up's stay that
// the registration began: a late step of an earlier login (a card's results
// going up) knows its member by its stay and must not read this one, and an
// answer that comes after the sign-up was left is dropped with its stay. A
// refusal, or an answer that is no JSON, shows the server's own text and
// reports the failure, so the sign-up screen waiting for it lets the visitor
// try again.
void OnUserRegistered(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        c.ShowMainAnswer();
        ReportSignUpRefusal(c, done);
        return;
    }
    ReportAnswerRead(c, done, [&](const kiosk::JsonNode &answer) {
        std::unique_ptr<webPerson> registered;
        if (!kiosk::ParseRegisteredUser(answer, registered))
            return false;
        c.session.person = std::move(registered);
        return true;
    });
}

// The saved program comes back; only that it is JSON matters. The save walk
// knows its saves by their numbers.
void OnProgramSaved(ChainContext &, const kiosk::RequestDoneEvent &done)
{
    const bool saved = kiosk::GoodStatus(done.status())
                       && kiosk::ReadAnswer(done.answer(), [](const kiosk::JsonNode &) { return true; })
                              == kiosk::AnswerRead::Read;
    ChainContext::Report(saved ? REQ_SAVE_TRAINING_PROGRAM : -REQ_SAVE_TRAINING_PROGRAM, done.context().ticket);
}

// The created program joins the member's programs. One that cannot be read is
// reported as a failure with the answer shown, so the sign-up screen that
// waits for it goes on.
void OnProgramCreated(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ReportSignUpRefusal(c, done);
        return;
    }
    ReportAnswerRead(c, done, [&](const kiosk::JsonNode &answer) {
        if (!c.session.person)
            return false;
        kiosk::ParseCreatedProgram(answer, *c.session.person);
        return true;
    });
}

void OnVersion(ChainContext &, const kiosk::RequestDoneEvent &done)
{
    ChainContext::Report(kiosk::GoodStatus(done.status()) ? REQ_VERSION : -REQ_VERSION);
}

}

kiosk::AnswerBranches kiosk::MemberRequestBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_SEND_MESSAGE, &OnMessageSent},
        {WM_KIOSK_REQUEST_DONE, REQ_REGISTER_USER, &OnUserRegistered},
        {WM_KIOSK_REQUEST_DONE, REQ_SAVE_TRAINING_PROGRAM, &OnProgramSaved},
        {WM_KIOSK_REQUEST_DONE, REQ_CREATE_TRAINING_PROGRAM, &OnProgramCreated},
        {WM_KIOSK_REQUEST_DONE, REQ_VERSION, &OnVersion},
    };
    return branches;
}
