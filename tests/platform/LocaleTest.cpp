/*
 * Checks that number texts for people follow the system locale's decimal separator, while fixed
 * texts and JSON keep a point. Both tests use the locale the process was started with, so they can
 * be run under comma and point settings alike.
 */
#include "platform/Format.h"

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kiosk;

namespace {

// The decimal separator of the run's system locale: the one the comma-locale run
// names in KIOSK_EXPECT_DECIMAL, else whatever the machine has.
QChar ExpectedSystemDecimal()
{
    // Only the first character is used, and an empty variable counts as unset.
    const char *expected = std::getenv("KIOSK_EXPECT_DECIMAL");
    return expected && *expected ? QChar(QLatin1Char(expected[0]))
                                 : QLocale::system().decimalPoint().at(0);
}

TEST(SystemLocale, TextsForPeopleFollowIt)
{
    const Regional system = Regional::FromLocale(QLocale::system());
    EXPECT_EQ(system.decimalSeparator, ExpectedSystemDecimal());
    const QString text = FloatToText(2.5, system);
    EXPECT_EQ(text, QStringLiteral("2") + ExpectedSystemDecimal() + QStringLiteral("5"));
    EXPECT_EQ(ParseFloat(text, system.decimalSeparator), 2.5);
}

TEST(SystemLocale, NumbersForMachinesKeepTheirPoint)
{
    // The C library keeps its own numeric locale, apart from Qt's.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(FixedText(2.5, 1), "2.5");
    EXPECT_EQ(ParseFloat(u"2.5"), 2.5);
    nlohmann::ordered_json body;
    body["speed"] = 12.5;
    EXPECT_EQ(body.dump(), R"({"speed":12.5})");
    EXPECT_EQ(nlohmann::json::parse(R"({"speed":12.5})")["speed"].get<double>(), 12.5);
}

}
