/*
 * Turns whole grams and centimetres into display units and back, and scales loads, speeds and
 * resistances by a percentage. Weight conversions pick their unit through UnitOf, while the text
 * functions match the unit text first and then reuse those conversions. Ounce weights go through
 * SplitGramsToPoundsOunces, so number, card value and text agree on the same quarter pound. Double
 * products that become whole numbers are cut by Trunc, which needs 0.5 added beforehand wherever
 * rounding is wanted. Nothing is kept between calls.
 */
#include "Units.h"

#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum class Unit { None, Kilogram, Hectogram, Pound, Ounce };

// Code and text are alternatives, so a caller with only a text passes code 0, which matches no
// unit and leaves the text to decide.
Unit UnitOf(int code, const QString &text)
{
    if (code == 1 || text == u"kg")
        return Unit::Kilogram;
    if (code == 5 || text == u"hg")
        return Unit::Hectogram;
    if (code == 2 || text == u"lb")
        return Unit::Pound;
    if (code == 6 || text == u"oz")
        return Unit::Ounce;
    return Unit::None;
}

constexpr double KilogramsPerGram = 0.001;
constexpr double PoundsPerKilogram = 2.2046226218487757;
constexpr double KilogramsPerPound = 0.45359237;
// Both ounce factors are single-precision values widened to double. A more exact literal could
// shift the whole number that a weight near a boundary is cut to.
constexpr double GramsPerOunce = double(28.349524f);
constexpr double OuncesPerGram = double(0.03527396f);
constexpr double PoundsPerOunce = 0.0625;
constexpr double FeetPerCentimetre = 0.03280839895013123;
constexpr double CentimetresPerFoot = 30.48;
constexpr double InchesPerCentimetre = 0.39370078740157477;

// Cuts toward zero into the int range (NaN gives 0), so that no product of an
// outside value can overflow.
int Trunc(double value)
{
    // NaN must be caught first: it fails both range comparisons below, and converting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

double Pounds(int grams)
{
    return grams * PoundsPerKilogram * KilogramsPerGram;
}

int WholeHectograms(int grams)
{
    return grams / 100;
}

QString PoundsOuncesText(int grams)
{
    int pounds = 0;
    int ounces = 0;
    QString text;
    SplitGramsToPoundsOunces(grams, pounds, ounces, text);
    return text;
}

// Whole hectograms shown as kilograms with one decimal and a point.
QString HectogramText(int grams)
{
    // The integer division drops the last two digits before scaling, so 72560 g becomes 725 and
    // shows as 72.5, not 72.6.
    return kiosk::FixedText(WholeHectograms(grams) * 0.1, 1);
}

}

float ConvertWeightFromGrams(int grams, int unitCode, const QString &unitText)
{
    switch (UnitOf(unitCode, unitText)) {
    case Unit::Kilogram:
        return float(grams * KilogramsPerGram);
    case Unit::Hectogram:
        return float(WholeHectograms(grams));
    case Unit::Pound:
        return float(Pounds(grams));
    case Unit::Ounce: {
        int pounds = 0;
        int ounces = 0;
        QString text;
        SplitGramsToPoundsOunces(grams, pounds, ounces, text);
        return float(pounds + ounces * PoundsPerOunce);
    }
    case Unit::None:
        break;
    }
    return 0;
}

int RoundWeightFromGrams(int grams, int unitCode, const QString &unitText)
{
    switch (UnitOf(unitCode, unitText)) {
    case Unit::Kilogram:
        return grams / 1000;
    case Unit::Hectogram:
        // Rounds where ConvertWeightFromGrams cuts: 1260 g gives 13 here and 12 there.
        return Trunc(grams * 0.01 + 0.5);
    case Unit::Pound:
        return Trunc(Pounds(grams) + 0.5);
    case Unit::Ounce: {
        int pounds = 0;
        int ounces = 0;
        QString text;
        return SplitGramsToPoundsOunces(grams, pounds, ounces, text);
    }
    case Unit::None:
        break;
    }
    return 0;
}

int ConvertWeightToGrams(int value, int unitCode, const QString &unitText)
{
    switch (UnitOf(unitCode, unitText)) {
    case Unit::Kilogram:
        return Trunc(value * 1000.0);
    case Unit::Hectogram:
        return Trunc(value * 100.0);
    case Unit::Pound:
        // 5 lb is 2267.96 g; adding 0.5 before the cut gives 2268.
        return Trunc(value * KilogramsPerPound * 1000 + 0.5);
    case Unit::Ounce:
        return Trunc(value * GramsPerOunce + 0.5);
    case Unit::None:
        break;
    }
    return value;
}

int SplitGramsToPoundsOunces(int grams, int &pounds, int &ounces, QString &text)
{
    // 1000 g is 35.27 oz, cut to 35: 2 lb and 3 oz, raised to 4 oz, so the text value is 2.25 and
    // the result 36. With 850 g the 29 oz split into 1 lb 13 oz, and 13 rises to 16 without a
    // carry; value 2 and result 32 still come out right.
    const int total = Trunc(grams * OuncesPerGram);
    pounds = total / 16;
    ounces = total % 16;
    ounces = ounces < 3 ? 0 : (ounces + 3) / 4 * 4;
    text = kiosk::FloatToText(pounds + ounces * PoundsPerOunce);
    return pounds * 16 + ounces;
}

QString FormatWeight(const QString &unitText, int precision, int grams)
{
    const bool oneDecimal = precision >= 1;
    if (unitText == u"kg")
        return oneDecimal ? HectogramText(grams)
                          : kiosk::FloatToText(ConvertWeightFromGrams(grams, 0, unitText));
    if (unitText == u"lb")
        return oneDecimal ? PoundsOuncesText(grams)
                          : kiosk::FloatToText(ConvertWeightFromGrams(grams, 0, unitText));
    return {};
}

void ConvertCmToFeetInches(int centimetres, int &feet, int &inches)
{
    feet = Trunc(centimetres * FeetPerCentimetre);
    // 182 cm gives 5 feet with 29.6 cm left, which rounds to 12 inches; the carry below turns that
    // into 6 feet 0.
    inches = Trunc((centimetres - feet * CentimetresPerFoot) * InchesPerCentimetre + 0.5);
    if (inches == 12) {
        ++feet;
        inches = 0;
    }
}

// Integer arithmetic throughout: a floating percentage (0.58 and the like) is
// not exact and would land some loads and resistances one step low.
int ScaleLoadByPercent(int percent, int load)
{
    // The product is formed in 64 bits before dividing, so it cannot overflow. A load of 12500 at
    // 110 percent gives 13750, then 13800. The lower bound also lifts a zero load to 100.
    const qint64 scaled = qint64(load) * percent / 100;
    const qint64 rounded = (scaled + 50) / 100 * 100;
    return rounded < 100 ? 100 : int(std::min<qint64>(rounded, std::numeric_limits<int>::max()));
}

double ScaleSpeedByPercent(int percent, double speed)
{
    const double rounded = kiosk::RoundHalfAwayFromZero(percent * 0.01 * speed, 1);
    // Written as a negated comparison so that a NaN result also ends at 0.1.
    if (!(rounded >= 0.1))
        return 0.1;
    return rounded > 18.0 ? 18.0 : rounded;
}

int ScaleResistanceByPercent(int percent, int resistance)
{
    // Adding 50 before the division rounds to nearest: 55 at 110 percent is 6050, then 6100,
    // giving 61.
    const qint64 scaled = (qint64(resistance) * percent + 50) / 100;
    if (scaled < 1)
        return 0;
    return scaled > 1000 ? 1000 : int(scaled);
}

namespace kiosk {

QString WeightText(int grams, const QString &unitText, WeightDigits digits)
{
    if (unitText == u"kg" || unitText == u"lb") {
        const double value = ConvertWeightFromGrams(grams, 0, unitText);
        return digits == WeightDigits::General ? FloatToText(value)
                                               : FormatFloat(u"0.0", value);
    }
    if (unitText == u"hg")
        return HectogramText(grams);
    if (unitText == u"oz")
        return PoundsOuncesText(grams);
    return {};
}

// Minutes are not folded into hours, so 3600 seconds read "60:00".
QString MinutesSecondsText(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    QString text = QString::number(minutes) + u':';
    if (rest == 0)
        return text + QStringLiteral("00");
    if (rest < 10)
        text += u'0';
    return text + QString::number(rest);
}

}
