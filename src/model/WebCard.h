#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>

namespace kiosk::CardRecordType {
// The types of a member's card records on the server. A temporary card is the
// kiosk's own, lent for one visit and given back at its end.
constexpr int kRfid = 0;
constexpr int kRfidTemporary = 1;
constexpr int kSmartCard = 2;
constexpr int kSmartCardTemporary = 3;
}

// One card record of the member.
class WebCard
{
public:
    // A kiosk::CardRecordType.
    int GetCardType() const { return card_type; }
    void SetCardType(int value) { card_type = value; }
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    QByteArray GetRfidNumber() const { return rfid_number; }
    void SetRfidNumber(const QByteArray &value) { rfid_number = value; }

    // The card's last valid day (local midnight); 0 when the card does not expire.
    kiosk::DateTime GetExpiryDate() const { return expiry; }
    // Reads the server's text of that day ("null" or empty: no expiry); throws
    // kiosk::KioskError for a text that is no date.
    void SetExpiryDate(const QString &serverText);

    // The body that assigns the card with this number to the member.
    static QByteArray BuildAssignmentJSON(int memberId, const QString &rfidNumber, int cardType);

private:
    int card_type = kiosk::CardRecordType::kRfidTemporary;
    kiosk::DateTime expiry;
    int id = 0;
    QByteArray rfid_number;
};
