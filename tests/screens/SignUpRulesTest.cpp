/*
 * Pins down how sign-up entries are checked and turned into what the server receives, by calling
 * the rule functions directly without a form, server or reader. Most tests walk a table of inputs
 * and print the failing one, so one bad row does not hide the others. They share no state: the
 * sample member is built anew on each call.
 */
#include "screens/member/SignUpRules.h"

#include <gtest/gtest.h>

namespace {

using kiosk::PasswordRules;

TEST(SignUpRules, AgeIsDecimalDigitsFromFourTo150)
{
    // Both limits are inclusive: 4 and 150 pass, 3 and 151 do not. A leading zero stays decimal,
    // so "030" is 30. A sign, blank or letter refuses the whole entry, and 99999999999, too big
    // for a 32-bit int, must give no age instead of a wrapped one.
    const struct
    {
        const char *typed;
        std::optional<int> age;
    } cases[] = {
        {"4", 4},           {"150", 150},       {"030", 30},          {"3", std::nullopt},
        {"151", std::nullopt}, {"12a", std::nullopt}, {"$10", std::nullopt}, {"+30", std::nullopt},
        {" 30", std::nullopt}, {"", std::nullopt},    {"99999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kiosk::ParseSignUpAge(QString::fromLatin1(c.typed)), c.age) << c.typed;
}

TEST(SignUpRules, PasswordsAgainstTheServersRules)
{
    // Default rules already ask for three characters: "ab" fails and "abc" passes.
    const PasswordRules none;
    const PasswordRules upper{3, true, false};
    const PasswordRules digit{3, false, true};
    const PasswordRules zero{0, false, false};
    // The rows hold references to the rule sets above, which must therefore outlive the table. The
    // emoji row guards the length count: QString stores it as two UTF-16 units, so size() gives 3
    // for a password of only two characters.
    const struct
    {
        const PasswordRules &rules;
        QString password;
        bool accepted;
    } cases[] = {
        {none, QStringLiteral("ab"), false},
        {none, QStringLiteral("abc"), true},
        {upper, QStringLiteral("abcd"), false},
        {upper, QStringLiteral("abcdÄ"), true},
        {digit, QStringLiteral("abcd"), false},
        {digit, QStringLiteral("abc٣"), true}, // an Arabic-Indic digit is a decimal digit too
        {zero, QString(), true},
        // Length counts characters: one outside the basic plane is one.
        {none, QStringLiteral("a\U0001F600"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rules.Accepts(c.password), c.accepted) << c.password.toStdString();
}

TEST(SignUpRules, DateOfBirthMovesBackWholeYearsWithoutLeadingZeros)
{
    // 2024 - 30 = 1994 is no leap year, so 29 February becomes the 28th instead of rolling into
    // March.
    EXPECT_EQ(kiosk::DateOfBirthText(*kiosk::DateTime::EncodeDate(2024, 2, 29), 30), "1994-2-28");
    EXPECT_EQ(kiosk::DateOfBirthText(*kiosk::DateTime::EncodeDate(2010, 3, 7), 30), "1980-3-7");
}

// Leaves tags unset, which the body test relies on to see the "tags" key missing at first.
kiosk::NewMember Liisa()
{
    kiosk::NewMember member;
    member.userName = QStringLiteral("liisa.u");
    member.firstName = QStringLiteral("Liisa");
    member.lastName = QStringLiteral("Uusi");
    member.password = QStringLiteral("Abc123");
    member.gender = QStringLiteral("M");
    member.dateOfBirth = QStringLiteral("1994-2-28");
    member.language = QStringLiteral("fi");
    member.facility = 1;
    return member;
}

TEST(SignUpRules, NewUserBodyKeepsTheServersOrderAndSendsTagsOnlyWhenChosen)
{
    kiosk::NewMember member = Liisa();
    // Comparing the whole text makes key order count, as well as the quoted "false" and "true"
    // beside the bare number 1. The welcome name is taken from the first name.
    EXPECT_EQ(kiosk::BuildNewUserBody(member),
              R"({"username":"liisa.u","first_name":"Liisa","last_name":"Uusi","password":"Abc123","is_staff":"false",)"
              R"("is_active":"true","membership":{"facility":1,"membership_type":1,"on_hold":"false"},)"
              R"("profile":{"privacy":"registered","language":"fi","welcome_name":"Liisa","gender":"M",)"
              R"("date_of_birth":"1994-2-28"}})");
    // Once set, the tags must close the profile object, right after the date of birth.
    member.tags = QStringList{QStringLiteral("Morning"), QStringLiteral("Äänekoski")};
    member.firstName = QStringLiteral("Åsa \"A\"");
    const QByteArray body = kiosk::BuildNewUserBody(member);
    EXPECT_TRUE(body.endsWith(R"("date_of_birth":"1994-2-28","tags":["Morning","Äänekoski"]}})")) << body.constData();
    EXPECT_TRUE(body.contains(R"("first_name":"Åsa \"A\"")")) << "UTF-8, escaped: " << body.constData();
}

TEST(SignUpRules, KeyboardLayoutByLanguageFile)
{
    // File names match case-sensitively: "finnish.xml" finds no layout although "Finnish.xml"
    // gives 1.
    const struct
    {
        const char *file;
        std::optional<int> layout;
    } cases[] = {
        {"Finnish.xml", 1}, {"Swedish.xml", 1}, {"Sweden.xml", 1},         {"Norway.xml", 1},
        {"English.xml", 4}, {"German.xml", 5},  {"Korea.xml", 4},          {"Dutch.xml", std::nullopt},
        {"finnish.xml", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kiosk::KeyboardLayoutForLanguage(QString::fromLatin1(c.file)), c.layout) << c.file;
}

TEST(SignUpRules, CardTypeByReaderAndTemporaryCard)
{
    // The first argument adds 2 and the second adds 1, so both together give 3.
    EXPECT_EQ(kiosk::SignUpCardType(false, false), 0);
    EXPECT_EQ(kiosk::SignUpCardType(false, true), 1);
    EXPECT_EQ(kiosk::SignUpCardType(true, false), 2);
    EXPECT_EQ(kiosk::SignUpCardType(true, true), 3);
}

}
