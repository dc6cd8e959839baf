#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>

// One message of the member's inbox.
class WebMail
{
public:
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    QString GetSubject() const { return subject; }
    void SetSubject(const QString &value) { subject = value; }
    QString GetBody() const { return body; }
    void SetBody(const QString &value) { body = value; }
    QString GetSenderFullname() const { return sender_fullname; }
    void SetSenderFullname(const QString &value) { sender_fullname = value; }

    // Local times; 0 while unread. The setters read the server's UTC texts and
    // throw kiosk::KioskError for a text that is no date and time.
    kiosk::DateTime GetSentAt() const { return sent_at; }
    void SetSentAt(const QByteArray &serverText);
    kiosk::DateTime GetReadAt() const { return read_at; }
    void SetReadAt(const QByteArray &serverText);

    // The body that marks the message read now; the message keeps that moment
    // as its read time, to the second.
    QByteArray BuildReadJSON();

private:
    int id = 0;
    QString subject;
    QString body;
    QString sender_fullname;
    kiosk::DateTime sent_at;
    kiosk::DateTime read_at;
};
