#include "WebCard.h"

#include "ServerTime.h"

#include <nlohmann/json.hpp>

void WebCard::SetExpiryDate(const QString &serverText)
{
    expiry = kiosk::ServerDateTimeToLocal(serverText);
}

QByteArray WebCard::BuildAssignmentJSON(int memberId, const QString &rfidNumber, int cardType)
{
    nlohmann::ordered_json body;
    body["user"] = memberId;
    body["rfid_number"] = rfidNumber.toStdString();
    body["card_type"] = cardType;
    return QByteArray::fromStdString(body.dump());
}
