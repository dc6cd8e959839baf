/*
 * Checks what a new member types at sign-up and builds from it the values that the server and the
 * kiosk use. An age accepted by ParseSignUpAge can be turned into a birth date by DateOfBirthText,
 * and the collected answers become one JSON request body. Nothing is kept between calls: the
 * password rules and the language table are read from the settings each time.
 */
#include "SignUpRules.h"

#include "model/WebCard.h"
#include "settings/Globals.h"
#include "settings/LanguageTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kiosk {

namespace {

constexpr int kMinAge = 4;
constexpr int kMaxAge = 150;

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

}

PasswordRules PasswordRules::Current()
{
    return {gPasswordMinLength, gPasswordNeedsUppercase, gPasswordNeedsDigit};
}

bool PasswordRules::Accepts(const QString &password) const
{
    // Counting code points makes a letter outside the basic plane one character, where
    // QString::size would count its two surrogates.
    const QList<uint> characters = password.toUcs4();
    if (characters.size() < minLength)
        return false;
    const auto any = [&](QChar::Category category) {
        return std::any_of(characters.begin(), characters.end(),
                           [category](uint c) { return QChar::category(char32_t(c)) == category; });
    };
    if (needsUppercase && !any(QChar::Letter_Uppercase))
        return false;
    return !needsDigit || any(QChar::Number_DecimalDigit);
}

std::optional<int> ParseSignUpAge(const QString &text)
{
    // toInt alone would also take a sign or surrounding spaces, such as "+30", so the characters
    // are checked first. Empty text is refused here too.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digitsOnly)
        return std::nullopt;
    // A digit string too large for an int fails through ok. Leading zeros do no harm: "004" gives
    // 4 and passes.
    bool ok = false;
    const int age = text.toInt(&ok);
    if (!ok || age < kMinAge || age > kMaxAge)
        return std::nullopt;
    return age;
}

QString DateOfBirthText(DateTime today, int age)
{
    // On 5 March 2016 an age of 30 gives "1986-3-5".
    const DateTime::Fields born = today.AddYears(-age).Decode();
    return QStringLiteral("%1-%2-%3").arg(born.year).arg(born.month).arg(born.day);
}

QByteArray BuildNewUserBody(const NewMember &member)
{
    using nlohmann::ordered_json;
    // The server takes these three flags as strings.
    ordered_json membership = {{"facility", member.facility}, {"membership_type", 1}, {"on_hold", "false"}};
    ordered_json profile = {{"privacy", "registered"},
                            {"language", Utf8(member.language)},
                            {"welcome_name", Utf8(member.firstName)},
                            {"gender", Utf8(member.gender)},
                            {"date_of_birth", Utf8(member.dateOfBirth)}};
    // Without tags the key is left out altogether rather than sent as an empty array.
    if (!member.tags.isEmpty()) {
        ordered_json tags = ordered_json::array();
        for (const QString &tag : member.tags)
            tags.push_back(Utf8(tag));
        profile["tags"] = std::move(tags);
    }
    const ordered_json body = {{"username", Utf8(member.userName)},
                               {"first_name", Utf8(member.firstName)},
                               {"last_name", Utf8(member.lastName)},
                               {"password", Utf8(member.password)},
                               {"is_staff", "false"},
                               {"is_active", "true"},
                               {"membership", std::move(membership)},
                               {"profile", std::move(profile)}};
    // dump throws on bytes that are not valid UTF-8, so the member's strings above all go through
    // Utf8 first.
    return QByteArray::fromStdString(body.dump());
}

int SignUpCardType(bool smartCardReader, bool temporaryCard)
{
    namespace type = kiosk::CardRecordType;
    if (smartCardReader)
        return temporaryCard ? type::kSmartCardTemporary : type::kSmartCard;
    return temporaryCard ? type::kRfidTemporary : type::kRfid;
}

std::optional<int> KeyboardLayoutForLanguage(const QString &languageFile)
{
    // The first match wins. A language not flagged for the sign-up keyboard is passed over even
    // when its file matches.
    for (const Language &language : Languages()) {
        if (!language.setsSignUpKeyboard)
            continue;
        if (languageFile == QLatin1String(language.file)
            || (language.signUpFileAlias && languageFile == QLatin1String(language.signUpFileAlias)))
            return language.keyboardLayout;
    }
    return std::nullopt;
}

}
