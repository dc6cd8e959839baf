/*
 * Turns the server's UTC texts into the message's local times and builds the request that marks it
 * read.
 */
#include "WebMail.h"

#include "ServerTime.h"

#include <nlohmann/json.hpp>

void WebMail::SetSentAt(const QByteArray &serverText)
{
    sent_at = kiosk::ServerDateTimeToLocal(QString::fromUtf8(serverText));
}

void WebMail::SetReadAt(const QByteArray &serverText)
{
    read_at = kiosk::ServerDateTimeToLocal(QString::fromUtf8(serverText));
}

QByteArray WebMail::BuildReadJSON()
{
    const QByteArray readAt = kiosk::UtcTimeText(kiosk::DateTime::Now()).toUtf8();
    nlohmann::ordered_json body;
    body["subject"] = subject.toStdString();
    body["id"] = id;
    body["read_at"] = readAt.toStdString();
    // Going back through the sent text keeps the local read time equal to what the server is told.
    SetReadAt(readAt);
    return QByteArray::fromStdString(body.dump());
}
