#pragma once

#include "platform/JsonNode.h"

#include <QByteArray>
#include <memory>

class webPerson;

// Readers of the users answers into a member record. Each puts a new person in
// `target` at once (the previous one is destroyed), reads as far as it can and
// keeps what it read; the result is true when the person got an id of 1 or
// more. A card whose "rfid_number" equals `referenceCard` gives the person's
// card id (empty: no card matches).
namespace kiosk {

// The login answer: an array of at most one user, with the staff flag, the
// unread count and the profile.
bool ParseUser(const JsonNode &answer, std::unique_ptr<webPerson> &target, const QByteArray &referenceCard);
// The look-up of a card's user or owner: an array of at most one user, without
// staff flag, unread count or profile.
bool ParseCardUser(const JsonNode &answer, std::unique_ptr<webPerson> &target, const QByteArray &referenceCard);
// The same for an answer that is the user object itself.
bool ParseCardUserVariant(const JsonNode &answer, std::unique_ptr<webPerson> &target,
                          const QByteArray &referenceCard);
// A user object with its profile and the maximal heart rate.
bool ParseUserWithProfile(const JsonNode &answer, std::unique_ptr<webPerson> &target,
                          const QByteArray &referenceCard);

// The member the server created at a registration: the names and the active
// flag are required (false without them, the target left as it was), the
// profile is read when it can be.
bool ParseRegisteredUser(const JsonNode &answer, std::unique_ptr<webPerson> &target);

}
