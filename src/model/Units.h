#pragma once

#include <QString>

// Weights travel as whole grams and body lengths as whole centimetres; these
// convert them to and from the units people see. A unit is named by a code
// (1 kg, 5 hg, 2 lb, 6 oz) or a text ("kg", "hg", "lb", "oz", case included);
// the tests run kg, hg, lb, oz, each trying the code before the text, so the
// first match decides (code 2 with the text "kg" is kilograms).

// The weight in the unit, as a single-precision number: kilograms and pounds
// with their fraction, whole hectograms, pounds plus ounces in quarter pounds;
// 0 for an unknown unit.
float ConvertWeightFromGrams(int grams, int unitCode, const QString &unitText);

// The weight as the card carries it: whole kilograms cut, hectograms and pounds
// rounded half up, pounds x 16 + ounces in quarter pounds; 0 for an unknown unit.
int RoundWeightFromGrams(int grams, int unitCode, const QString &unitText);

// A whole value in the unit back to grams (rounded half up for pounds and
// ounces); an unknown unit leaves the value unchanged.
int ConvertWeightToGrams(int value, int unitCode, const QString &unitText);

// Splits the weight into pounds and ounces, the ounces raised to the next
// quarter pound (below 3 dropped; pounds are not carried, so 16 ounces can
// result). `text` is pounds + ounces / 16 in the general number format.
// Returns pounds x 16 + ounces.
int SplitGramsToPoundsOunces(int grams, int &pounds, int &ounces, QString &text);

// The weight text of the result screens: "kg" whole hectograms with one decimal
// and a point, "lb" the pounds-and-ounces text (precision 1); precision 0 gives
// the kilograms or pounds in the general number format; other units "".
QString FormatWeight(const QString &unitText, int precision, int grams);

// Feet and rounded inches; 12 inches become one more foot.
void ConvertCmToFeetInches(int centimetres, int &feet, int &inches);

// Load changes of a new visit, 100 percent being unchanged.
// The load to the nearest 100 g (halves up), at least 100 g.
int ScaleLoadByPercent(int percent, int load);
// The speed to one decimal (halves away from zero), kept within 0.1 .. 18.0.
double ScaleSpeedByPercent(int percent, double speed);
// The resistance rounded half up, kept within 0 .. 1000.
int ScaleResistanceByPercent(int percent, int resistance);

namespace kiosk {

// How a weight text writes kilograms and pounds: every significant digit (up
// to 15), or always one decimal. Hectograms always show one decimal and a point,
// ounces the pounds-and-ounces text; a unit outside the four gives "".
enum class WeightDigits { General, OneDecimal };
QString WeightText(int grams, const QString &unitText, WeightDigits digits);

// Seconds as minutes and two-digit seconds: 65 gives "1:05", 3725 "62:05".
QString MinutesSecondsText(int seconds);

}
