#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiosk {

// What the server's configuration asks of a new member's password.
struct PasswordRules
{
    int minLength = 3;
    bool needsUppercase = false;
    bool needsDigit = false;

    // The rules the kiosk holds now (gPassword...).
    static PasswordRules Current();
    // Length in characters; upper-case letters and decimal digits of any script count.
    bool Accepts(const QString &password) const;
};

// An age typed at sign-up: decimal digits only, from 4 to 150; none otherwise.
std::optional<int> ParseSignUpAge(const QString &text);

// "1994-2-28": the day `age` years before `today`, without leading zeros.
QString DateOfBirthText(DateTime today, int age);

// What the new member typed and chose.
struct NewMember
{
    QString userName;
    QString firstName;
    QString lastName;
    QString password;
    QString gender; // "M" or "F"
    QString dateOfBirth;
    QString language;
    int facility = 0;
    // Sent only when the member confirmed a choice of tags.
    QStringList tags;
};

// The new-user request's body, compact JSON in UTF-8.
QByteArray BuildNewUserBody(const NewMember &member);

// The card type a sign-up registers its card with: 2 for a member's own smart
// card, 0 for an RFID card; one more for a temporary card.
int SignUpCardType(bool smartCardReader, bool temporaryCard);

// The on-screen keyboard's layout for a language file; none leaves it as it is.
std::optional<int> KeyboardLayoutForLanguage(const QString &languageFile);

}
