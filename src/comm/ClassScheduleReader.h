#pragma once

#include "model/WebScheduledActivity.h"
#include "model/webPerson.h"
#include "platform/JsonNode.h"

#include <memory>
#include <vector>

// Readers of the group-class answers. Every key is optional: an absent key
// leaves the record's value. A date or time text that cannot be read throws
// kiosk::KioskError; the records appended before it stay, the one being read is
// lost, and the caller reports the request as failed.
namespace kiosk {

// The classes of the next thirty days (an array) replace `classes`. False when
// the array is empty, which leaves no classes.
bool ParseClassSchedule(const JsonNode &answer, ScheduledActivityList &classes);

// The member's bookings (an array) replace `bookings`, so a booking cancelled
// elsewhere disappears. False when the array is empty, which leaves none.
bool ParseBookings(const JsonNode &answer, BookingList &bookings);

// The booking the server created (one object) is appended to `bookings`, even
// when it names nothing.
void ParseBookingAnswer(const JsonNode &answer, BookingList &bookings);

}
