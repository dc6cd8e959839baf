#include "WebCard.h"

#include "ServerTime.h"

void WebCard::SetExpiryDate(const QString &serverText)
{
    expiry = kiosk::ServerDateTimeToLocal(serverText);
}
