#include "CommunicationCtrl.h"

#include "RequestDoneEvent.h"

// The classes screen's requests: the schedule, the member's bookings, a booking
// and its cancellation. Each ends by taking down the please-wait text.

kiosk::AnswerBranches CommunicationCtrl::ClassBranches()
{
    static const kiosk::AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_CLASS_SCHEDULE, &CommunicationCtrl::OnClassAnswer},
        {WM_KIOSK_REQUEST_DONE, REQ_BOOKINGS, &CommunicationCtrl::OnClassAnswer},
        {WM_KIOSK_REQUEST_DONE, REQ_BOOK_CLASS, &CommunicationCtrl::OnClassAnswer},
        {WM_KIOSK_REQUEST_DONE, REQ_CANCEL_BOOKING, &CommunicationCtrl::OnClassAnswer},
    };
    return branches;
}

// An answer that could not be read reports -kind and then kind, so that the
// screen both learns of the failure and closes as after a read.
void CommunicationCtrl::OnClassAnswer(const kiosk::RequestDoneEvent &done)
{
    const int kind = done.kind();
    if (!kiosk::GoodStatus(done.status())) {
        Report(-kind);
    } else if (const kiosk::AnswerRead read = ReadClassAnswer(kind, done.answer());
               kind == REQ_BOOK_CLASS && read == kiosk::AnswerRead::Raised) {
        // The server took the booking but its answer tells nothing: the
        // bookings read again show it.
        Report(kind);
        if (m_person)
            RequestBookings(QStringLiteral("?userid=%1&nextthirtydays").arg(m_person->GetId()));
    } else {
        if (read != kiosk::AnswerRead::Read)
            Report(-kind);
        Report(kind);
    }
    CloseMessageForm();
}

kiosk::AnswerRead CommunicationCtrl::ReadClassAnswer(int kind, const kiosk::AnswerBody &answer)
{
    switch (kind) {
    case REQ_CLASS_SCHEDULE:
        return kiosk::ReadAnswer(answer, [this](const kiosk::JsonNode &root) {
            return kiosk::ParseClassSchedule(root, m_scheduledActivities);
        });
    case REQ_BOOKINGS:
        return kiosk::ReadAnswer(answer, [this](const kiosk::JsonNode &root) {
            return m_person && kiosk::ParseBookings(root, m_person->GetScheduledActivities());
        });
    case REQ_BOOK_CLASS:
        return kiosk::ReadAnswer(answer, [this](const kiosk::JsonNode &root) {
            if (!m_person)
                return false;
            kiosk::ParseBookingAnswer(root, m_person->GetScheduledActivities());
            return true;
        });
    default: // a cancellation answers nothing to read
        return kiosk::AnswerRead::Read;
    }
}
