#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "CommunicationThread.h"
#include "MessageReader.h"
#include "RequestDoneEvent.h"
#include "readers/NewVisitReader.h"
#include "settings/Globals.h"

// Visit starts, card assignments and the rated visit start on the main worker,
// and the card results a card login sends on the card-user worker. Neither a
// visit end (its worker gives the card back with it) nor a card's deletion
// (REQ_DELETE_CARD) needs anything read.

namespace {

using kiosk::ChainContext;

// A visit the server refused is not reported as started: the member sees the
// server's reason and stays logged in.
void OnVisitStarted(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        c.ShowMainAnswer();
        ChainContext::Report(-REQ_START_VISIT);
        return;
    }
    if (gReaderType != kRfidReader)
        ChainContext::ShowText(QStringLiteral("ErrorFrm"), QStringLiteral("_TR_WRITTEN_TO_CARD"));
    else
        ChainContext::ShowError(QStringLiteral("_NEW_VISIT_STARTED"));
    ChainContext::ReportOfStay(kiosk::WebResult::VisitStartSent, c.session.CurrentStay());
}

// The assignment screen learns of a failure from the text alone; a visit start
// that was to follow is not sent. A plain assignment reports its outcome with
// its number, so that a card is written only once the server has given that
// very card to the member.
void OnCardAssigned(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const bool accepted = kiosk::GoodStatus(done.status())
                          && kiosk::ReadAnswer(done.answer(), &kiosk::ParseCardIds) == kiosk::AnswerRead::Read;
    if (done.kind() == REQ_ASSIGN_CARD)
        ChainContext::Report(accepted ? REQ_ASSIGN_CARD : -REQ_ASSIGN_CARD, done.context().ticket);
    if (!accepted) {
        ChainContext::ShowError(QStringLiteral("_ERROR_ASSIGN_RFID"));
        return;
    }
    const webPerson *person = c.session.person.get();
    if (person == nullptr)
        return;
    const auto [percent, star] = c.session.ratingValues;
    if (done.kind() == REQ_ASSIGN_CARD_START_VISIT)
        c.ctrl.SendVisitStart(QString(), person->BuildVisitStartJSON(), "POST");
    else if (done.kind() == REQ_ASSIGN_CARD_RATED_VISIT)
        c.ctrl.SendRatedVisitStart(QString(), person->BuildVisitStartRatedJSON(star, percent), "POST", percent, star);
}

// The started visit, its plan scaled by the member's feeling, becomes the last
// visit (and the first one, if that was the last visit itself, is let go with
// it); its activities' settings go back to the server as load changes, and the
// member's stay ends. The answer may come after the member has left: the
// server holds the visit with the plan the machines get until the load changes
// are up, so they go all the same; the rest is for the member alone.
void OnRatedVisitStarted(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const bool memberHere = !c.session.IsStale(done.context());
    if (!kiosk::GoodStatus(done.status())) {
        if (memberHere) {
            c.ShowMainAnswer();
            ChainContext::Report(0);
        }
        return;
    }
    std::unique_ptr<webVisit> visit;
    kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) {
        visit = ParseNewVisit(answer, c.session.ratingValues[0]);
        return visit != nullptr;
    });
    if (!visit) {
        if (memberHere) {
            ChainContext::ShowError(QStringLiteral("_ERROR_GETTING_LASTVISIT"));
            ChainContext::Report(0);
        }
        return;
    }
    c.QueueLoadChanges(*visit, done.server());
    if (!memberHere)
        return;
    if (c.session.person)
        c.session.person->SetLastVisit(std::move(visit));
    ChainContext::ShowError(QStringLiteral("_NEW_VISIT_STARTED"));
    ChainContext::ReportOfStay(kiosk::WebResult::VisitStartSent, c.session.CurrentStay());
}

// Every answer moves the login's result upload on, a failed one too; the
// server's status goes along (0 when it did not answer) so that only what the
// server confirmed counts as delivered, and a refusal can be told from a
// failure worth another try. The upload knows the answer by its number.
void OnVisitActivitySent(ChainContext &, const kiosk::RequestDoneEvent &done)
{
    ChainContext::ReportNumberedAnswer(REQ_SEND_VISIT_ACTIVITY, done.context().ticket,
                                       done.answered() ? done.httpStatus() : 0);
}

}

bool kiosk::OutlivesMemberStay(unsigned message, int kind)
{
    return message == WM_KIOSK_REQUEST_DONE && kind == REQ_START_RATED_VISIT;
}

kiosk::AnswerBranches kiosk::VisitBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_START_VISIT, &OnVisitStarted},
        {WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD, &OnCardAssigned},
        {WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD_START_VISIT, &OnCardAssigned},
        {WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD_RATED_VISIT, &OnCardAssigned},
        {WM_KIOSK_REQUEST_DONE, REQ_START_RATED_VISIT, &OnRatedVisitStarted},
        {WM_KIOSK_CARD_USER_DONE, REQ_SEND_VISIT_ACTIVITY, &OnVisitActivitySent},
    };
    return branches;
}
