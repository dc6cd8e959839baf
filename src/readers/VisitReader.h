#pragma once

#include "KindReaders.h"

#include <memory>

class webPerson;
class webVisit;

namespace kiosk {

// One visit of a visit answer: the header keys, then each activity with its
// kind's settings and results as the reader reads them. Throws for a malformed
// visit (a missing required key, a login or logout that is no date and time).
std::unique_ptr<webVisit> ParseVisitHeader(const JsonNode &element, Reader reader);
void ParseVisitActivities(const JsonNode &activities, webVisit &visit, Reader reader);

// The answer of "visits/?userid=...&last=1": an array of which only the first
// visit is read, and stored as the person's last visit. True when the array is
// empty (nothing changes) or the visit was read; false when reading failed,
// and then the person keeps the last visit it had.
bool ParseLastVisit(const JsonNode &answer, webPerson &member);
// The same for the member whose card was read, with the card-user worker's
// catalogues.
bool ParseCardUserVisit(const JsonNode &answer, webPerson &cardUser);

}
