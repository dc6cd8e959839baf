#include "WebCard.h"

#include "ServerTime.h"

#include <nlohmann/json.hpp>

// A card's last valid day is the date written, in every time zone.
void WebCard::SetExpiryDate(const QString &serverText)
{
    expiry = kiosk::ServerCalendarDay(serverText);
}

QByteArray WebCard::BuildAssignmentJSON(int memberId, const QString &rfidNumber, int cardType)
{
    nlohmann::ordered_json body;
    body["user"] = memberId;
    body["rfid_number"] = rfidNumber.toStdString();
    body["card_type"] = cardType;
    return QByteArray::fromStdString(body.dump());
}
