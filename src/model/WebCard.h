#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>

// One card record of the member.
class WebCard
{
public:
    // 0 RFID, 1 RFID temporary, 2 smart card, 3 smart card temporary.
    int GetCardType() const { return card_type; }
    void SetCardType(int value) { card_type = value; }
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    QByteArray GetRfidNumber() const { return rfid_number; }
    void SetRfidNumber(const QByteArray &value) { rfid_number = value; }

    // The expiry moment in local time; 0 when the card does not expire.
    kiosk::DateTime GetExpiryDate() const { return expiry; }
    // Reads the server's UTC text ("null" or empty: no expiry); throws
    // kiosk::KioskError for a text that is no date and time.
    void SetExpiryDate(const QString &serverText);

    // The body that assigns the card with this number to the member.
    static QByteArray BuildAssignmentJSON(int memberId, const QString &rfidNumber, int cardType);

private:
    int card_type = 1;
    kiosk::DateTime expiry;
    int id = 0;
    QByteArray rfid_number;
};
