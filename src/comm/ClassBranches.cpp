#include "CommunicationCtrl.h"

#include "ChainContext.h"
#include "ClassScheduleReader.h"
#include "CommunicationThread.h"
#include "RequestDoneEvent.h"

// The classes screen's requests: the schedule, the member's bookings, a booking
// and its cancellation. Each ends by taking down the please-wait text.

namespace {

using kiosk::AnswerRead;
using kiosk::ChainContext;
using kiosk::JsonNode;

AnswerRead ReadClassAnswer(kiosk::SessionState &s, int kind, const kiosk::AnswerBody &answer)
{
    switch (kind) {
    case REQ_CLASS_SCHEDULE:
        return kiosk::ReadAnswer(
            answer, [&](const JsonNode &root) { return kiosk::ParseClassSchedule(root, s.scheduledActivities); });
    case REQ_BOOKINGS:
        return kiosk::ReadAnswer(answer, [&](const JsonNode &root) {
            return s.person && kiosk::ParseBookings(root, s.person->GetScheduledActivities());
        });
    case REQ_BOOK_CLASS:
        return kiosk::ReadAnswer(answer, [&](const JsonNode &root) {
            if (!s.person)
                return false;
            kiosk::ParseBookingAnswer(root, s.person->GetScheduledActivities());
            return true;
        });
    default: // a cancellation answers nothing to read
        return AnswerRead::Read;
    }
}

// An answer that could not be read reports -kind and then kind, so that the
// screen both learns of the failure and closes as after a read. A booking
// answer that is no JSON waits for the bookings read again, which report one
// outcome only, with the booking's number: the screen takes it for the
// booking's. A booking's or cancellation's reports carry its number.
void OnClassAnswer(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const int kind = done.kind();
    const int ticket = done.context().ticket;
    if (!kiosk::GoodStatus(done.status())) {
        ChainContext::Report(-kind, ticket);
    } else if (const AnswerRead read = ReadClassAnswer(c.session, kind, done.answer());
               kind == REQ_BOOK_CLASS && read == AnswerRead::Raised) {
        // The server took the request but its answer tells nothing: the
        // bookings read again tell whether the member holds the class.
        if (c.session.person) {
            c.ctrl.RequestBookings(QStringLiteral("?userid=%1&nextthirtydays").arg(c.session.person->GetId()), ticket);
        } else {
            ChainContext::Report(-kind, ticket);
        }
    } else if (kind == REQ_BOOKINGS && ticket != 0) {
        ChainContext::Report(kind, ticket);
    } else {
        if (read != AnswerRead::Read)
            ChainContext::Report(-kind, ticket);
        ChainContext::Report(kind, ticket);
    }
    ChainContext::CloseMessageForm();
}

}

kiosk::AnswerBranches kiosk::ClassBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_CLASS_SCHEDULE, &OnClassAnswer},
        {WM_KIOSK_REQUEST_DONE, REQ_BOOKINGS, &OnClassAnswer},
        {WM_KIOSK_REQUEST_DONE, REQ_BOOK_CLASS, &OnClassAnswer},
        {WM_KIOSK_REQUEST_DONE, REQ_CANCEL_BOOKING, &OnClassAnswer},
    };
    return branches;
}
