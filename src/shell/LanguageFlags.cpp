#include "LanguageFlags.h"

#include "settings/Globals.h"

#include <array>

namespace kiosk {

namespace {

struct FlagRow
{
    bool *switchOn;
    // English shows the United Kingdom flag when that switch is on, else the
    // United States flag for the same language.
    bool *alternativeSwitch;
    const char *picture;
    const char *pressedPicture;
    const char *alternativePicture;
    const char *alternativePressedPicture;
    const char *languageFile;
    int keyboardLayout;
};

#define FLAG(name) "BackgroundPics//Flags//" name "_64.png"
#define PRESSED(name) "BackgroundPics//Flags pressed//" name "_64.png"

const std::array<FlagRow, 16> kFlags = {{
    {&gFlagFinland, nullptr, FLAG("Finland"), PRESSED("Finland"), nullptr, nullptr, "Finnish.xml", 1},
    {&gFlagSweden, nullptr, FLAG("Sweden"), PRESSED("Sweden"), nullptr, nullptr, "Sweden.xml", 1},
    {&gFlagNorway, nullptr, FLAG("Norway"), PRESSED("Norway"), nullptr, nullptr, "Norway.xml", 1},
    {&gFlagEngland, &gFlagUSA, FLAG("United_Kingdom"), PRESSED("United_Kingdom"), FLAG("United_States"),
     PRESSED("United_States"), "English.xml", 4},
    {&gFlagGermany, nullptr, FLAG("Germany"), PRESSED("Germany"), nullptr, nullptr, "German.xml", 5},
    {&gFlagFrance, nullptr, FLAG("France"), PRESSED("France"), nullptr, nullptr, "France.xml", 4},
    {&gFlagRussia, nullptr, FLAG("Russia"), PRESSED("Russia"), nullptr, nullptr, "Russia.xml", 4},
    {&gFlagJapan, nullptr, FLAG("Japan"), PRESSED("Japan"), nullptr, nullptr, "Japan.xml", 4},
    {&gFlagChina, nullptr, FLAG("China"), PRESSED("China"), nullptr, nullptr, "China.xml", 4},
    {&gFlagKorea, nullptr, FLAG("Korea"), PRESSED("Korea"), nullptr, nullptr, "Korea.xml", 4},
    {&gFlagDutch, nullptr, FLAG("Nerdeland"), PRESSED("Nerdeland"), nullptr, nullptr, "Dutch.xml", 5},
    {&gFlagSpain, nullptr, FLAG("Spain"), PRESSED("Spain"), nullptr, nullptr, "Spain.xml", 5},
    {&gFlagItaly, nullptr, FLAG("Italy"), PRESSED("Italy"), nullptr, nullptr, "Italy.xml", 5},
    {&gFlagPortuguese, nullptr, FLAG("Portugal"), PRESSED("Portugal"), nullptr, nullptr, "Portuguese.xml", 4},
    {&gFlagPolish, nullptr, FLAG("Poland"), PRESSED("Poland"), nullptr, nullptr, "Polish.xml", 4},
    {&gFlagThai, nullptr, FLAG("Thailand"), PRESSED("thailand"), nullptr, nullptr, "Thai.xml", 4},
}};

#undef FLAG
#undef PRESSED

LanguageFlag flagOf(const FlagRow &row, int code)
{
    const bool alternative = row.alternativePicture != nullptr && !*row.switchOn;
    return {code,
            QString::fromLatin1(alternative ? row.alternativePicture : row.picture),
            QString::fromLatin1(alternative ? row.alternativePressedPicture : row.pressedPicture),
            QString::fromLatin1(row.languageFile),
            row.keyboardLayout};
}

bool switchedOn(const FlagRow &row)
{
    return *row.switchOn || (row.alternativeSwitch != nullptr && *row.alternativeSwitch);
}

}

std::vector<LanguageFlag> SwitchedOnLanguageFlags()
{
    std::vector<LanguageFlag> flags;
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
        if (switchedOn(kFlags[i]))
            flags.push_back(flagOf(kFlags[i], int(i) + 1));
    }
    return flags;
}

std::optional<LanguageFlag> LanguageFlagByCode(int code)
{
    if (code < 1 || code > int(kFlags.size()))
        return std::nullopt;
    return flagOf(kFlags[std::size_t(code) - 1], code);
}

}
