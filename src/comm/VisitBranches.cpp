#include "CommunicationCtrl.h"

#include "MessageReader.h"
#include "RequestDoneEvent.h"
#include "WebResultCodes.h"
#include "readers/NewVisitReader.h"
#include "settings/Globals.h"

// Visit starts and ends, card assignments and the rated visit start on the main
// worker. A card's deletion (REQ_DELETE_CARD) needs nothing read.

kiosk::AnswerBranches CommunicationCtrl::VisitBranches()
{
    static const kiosk::AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_START_VISIT, &CommunicationCtrl::OnVisitStarted},
        {WM_KIOSK_REQUEST_DONE, REQ_END_VISIT, &CommunicationCtrl::OnVisitEnded},
        {WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD, &CommunicationCtrl::OnCardAssigned},
        {WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD_START_VISIT, &CommunicationCtrl::OnCardAssigned},
        {WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD_RATED_VISIT, &CommunicationCtrl::OnCardAssigned},
        {WM_KIOSK_REQUEST_DONE, REQ_START_RATED_VISIT, &CommunicationCtrl::OnRatedVisitStarted},
    };
    return branches;
}

// A visit the server refused is not reported as started: the member sees the
// server's reason and stays logged in.
void CommunicationCtrl::OnVisitStarted(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        Report(-REQ_START_VISIT);
        return;
    }
    if (gReaderType != kRfidReader)
        ShowText(QStringLiteral("ErrorFrm"), QStringLiteral("_TR_WRITTEN_TO_CARD"));
    else
        ShowError(QStringLiteral("_NEW_VISIT_STARTED"));
    Report(kiosk::WebResult::VisitStartSent);
}

// The card is released even when the visit end failed: it was given for this
// visit alone. It is the visit's member's card, on the server that had the
// visit, whoever is logged in by now.
void CommunicationCtrl::OnVisitEnded(const kiosk::RequestDoneEvent &done)
{
    if (const auto &release = done.context().cardRelease)
        QueueCardRelease(*release, {0, 0, done.server(), {}});
}

// The assignment screen learns of a failure from the text alone; a visit start
// that was to follow is not sent.
void CommunicationCtrl::OnCardAssigned(const kiosk::RequestDoneEvent &done)
{
    const bool accepted = kiosk::GoodStatus(done.status())
                          && kiosk::ReadAnswer(done.answer(), &kiosk::ParseCardIds) == kiosk::AnswerRead::Read;
    if (!accepted) {
        ShowError(QStringLiteral("_ERROR_ASSIGN_RFID"));
        return;
    }
    if (!m_person)
        return;
    const auto [percent, star] = m_ratingValues;
    if (done.kind() == REQ_ASSIGN_CARD_START_VISIT)
        SendVisitStart(QString(), m_person->BuildVisitStartJSON(), "POST");
    else if (done.kind() == REQ_ASSIGN_CARD_RATED_VISIT)
        SendRatedVisitStart(QString(), m_person->BuildVisitStartRatedJSON(star, percent), "POST", percent, star);
}

// The started visit, its plan scaled by the member's feeling, becomes the last
// visit (and the first one, if that was the last visit itself, is let go with
// it); its activities' settings go back to the server as load changes.
void CommunicationCtrl::OnRatedVisitStarted(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        Report(0);
        return;
    }
    std::unique_ptr<webVisit> visit;
    kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) {
        visit = ParseNewVisit(answer, m_ratingValues[0]);
        return visit != nullptr;
    });
    if (!visit) {
        ShowError(QStringLiteral("_ERROR_GETTING_LASTVISIT"));
        Report(0);
        return;
    }
    const webVisit &started = *visit;
    if (m_person)
        m_person->SetLastVisit(std::move(visit));
    QueueLoadChanges(started, done.server());
}
