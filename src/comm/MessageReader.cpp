/*
 * Turns parsed server answers into inbox messages or a plain verdict; whatever the reading throws
 * becomes false, so neither function lets an exception out.
 */
#include "MessageReader.h"

#include "model/webPerson.h"

namespace kiosk {

namespace {

std::unique_ptr<WebMail> ReadMessage(const JsonNode &element)
{
    auto mail = std::make_unique<WebMail>();
    mail->SetId(element["id"].asInt());
    mail->SetSubject(element["subject"].asString());
    mail->SetBody(element["body"].asString());
    mail->SetSenderFullname(element["sender_fullname"].asString());
    mail->SetSentAt(element["sent_at"].asString().toUtf8());
    mail->SetReadAt(element["read_at"].asString().toUtf8());
    return mail;
}

}

bool ParseMessages(const JsonNode &answer, webPerson &member)
{
    try {
        // Each message is built whole before it is appended: a throw on the third leaves two
        // complete ones.
        for (int i = 0; i < answer.size(); ++i)
            member.GetMails().push_back(ReadMessage(answer[i]));
        return true;
    } catch (...) {
        return false;
    }
}

bool ParseCardIds(const JsonNode &answer)
{
    try {
        // The id is read only for its throw; the value is dropped.
        if (answer.size() > 0)
            answer["id"].asInt();
        return true;
    } catch (...) {
        return false;
    }
}

}
