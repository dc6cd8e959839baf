/*
 * Ties every language to its key in Kiosk.ini, its check box, its global switch, its translation
 * file and its flag pictures in one fixed table. Languages() hands out a read-only view of it and
 * touches no setting itself. The rows hold pointers to the globals, so a caller can still turn a
 * language on or off through a const row.
 */
#include "LanguageTable.h"

#include "settings/Globals.h"

namespace kiosk {

std::span<const Language> Languages()
{
    // Rows are filled by position, so a new field needs its value at the same place in each row.
    // HongKong has neither switch nor file, so check those pointers before following them. England
    // and USA share English.xml and code 4: a search from the front by either one stops at
    // England.
    static const Language languages[] = {
        // key, box, switch, at first, file, code, picture, pressed, layout, sign-up, alias
        {"Finland", "chkFinland", &gFlagFinland, true, "Finnish.xml", 1, "Finland", "Finland", 1, true, nullptr},
        {"Sweden", "chkSweden", &gFlagSweden, true, "Sweden.xml", 2, "Sweden", "Sweden", 1, true, "Swedish.xml"},
        {"England", "chkEngland", &gFlagEngland, true, "English.xml", 4, "United_Kingdom", "United_Kingdom", 4, true,
         nullptr},
        {"USA", "chkUSA", &gFlagUSA, true, "English.xml", 4, "United_States", "United_States", 4, true, nullptr},
        {"Germany", "chkGermany", &gFlagGermany, true, "German.xml", 5, "Germany", "Germany", 5, true, nullptr},
        {"France", "chkFrance", &gFlagFrance, true, "France.xml", 6, "France", "France", 4, true, nullptr},
        {"Russia", "chkRussia", &gFlagRussia, true, "Russia.xml", 7, "Russia", "Russia", 4, true, nullptr},
        {"Japan", "chkJapan", &gFlagJapan, true, "Japan.xml", 8, "Japan", "Japan", 4, true, nullptr},
        {"Norway", "chkNorway", &gFlagNorway, true, "Norway.xml", 3, "Norway", "Norway", 1, true, nullptr},
        {"China", "chkChina", &gFlagChina, true, "China.xml", 9, "China", "China", 4, true, nullptr},
        {"HongKong", "chkHongKong", nullptr, false, nullptr, 0, nullptr, nullptr, 0, false, nullptr},
        {"Korea", "chkKorea", &gFlagKorea, true, "Korea.xml", 10, "Korea", "Korea", 4, true, nullptr},
        {"Dutch", "chkDutch", &gFlagDutch, true, "Dutch.xml", 11, "Nerdeland", "Nerdeland", 5, false, nullptr},
        {"Spain", "chkSpain", &gFlagSpain, false, "Spain.xml", 12, "Spain", "Spain", 5, false, nullptr},
        {"Italy", "chkItaly", &gFlagItaly, false, "Italy.xml", 13, "Italy", "Italy", 5, false, nullptr},
        {"Portuguese", "chkPortuguese", &gFlagPortuguese, true, "Portuguese.xml", 14, "Portugal", "Portugal", 4, false,
         nullptr},
        {"Polish", "chkPolish", &gFlagPolish, false, "Polish.xml", 15, "Poland", "Poland", 4, false, nullptr},
        {"Thai", "chkThai", &gFlagThai, false, "Thai.xml", 16, "Thailand", "thailand", 4, false, nullptr},
    };
    return languages;
}

}
