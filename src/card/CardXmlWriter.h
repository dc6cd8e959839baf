#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <string>

class webPerson;
class webTrProg;
class webTrProgActivity;

namespace kiosk {

// The longest welcome name a card carries, in UTF-16 code units.
constexpr int kCardMemberNameUnits = 15;

// The welcome name as the card takes it: its first 15 code units, one less
// where the fifteenth would split a surrogate pair.
QString CardMemberName(const QString &welcomeName);

// How many exercises of the program go onto a card: those of the strength,
// bike, treadmill and machine-program kinds.
int CountCardExercises(const webTrProg &program);

// The one set of a machine program (kinds 26 to 37): what the machine runs,
// its three parameters by kind, and the time in seconds.
struct MachineProgramParameters
{
    int programId = 0;
    int reversibleMotion = 0;
    int parameter1 = 0;
    int parameter2 = 0;
    int parameter3 = 0;
    int time = 0;
};
// Throws KioskError when the activity has no settings.
MachineProgramParameters GetMachineProgramParameters(const webTrProgActivity &activity);

// Tenths as a decimal with one digit after the point: 125 gives "12.5",
// 7 "0.7", -5 "-0.5".
std::string FormatTenths(int tenths);

// The card XML of the member's program: header, exercise table and the areas
// of every exercise a card carries, on one line. Loads are written in
// weightUnit; the date elements hold the day of `now`. Throws KioskError when
// an exercise of a card kind has no settings.
std::string WriteCardXml(const webPerson &member, const webTrProg &program, int cardType,
                         const QString &weightUnit, DateTime now);

}
