/*
 * Turns the language table into the flags the login screen offers. Rows with the same flag code
 * form one group, and each group yields at most one LanguageFlag, chosen by flagOf. The list keeps
 * only groups with a switch on, while the lookup by code ignores the switches.
 */
#include "LanguageFlags.h"

#include "settings/LanguageTable.h"

#include <algorithm>

namespace kiosk {

namespace {

// The languages that share the flag of a code, in table order: English shows
// the United Kingdom flag while that switch is on, else the United States flag.
std::vector<const Language *> languagesOfFlag(int code)
{
    std::vector<const Language *> sharing;
    for (const Language &language : Languages()) {
        if (language.flagCode == code)
            sharing.push_back(&language);
    }
    return sharing;
}

// A row without a switch counts as off.
bool switchedOn(const Language *language)
{
    return language->flagSwitch != nullptr && *language->flagSwitch;
}

// The first row switched on wins, else the last row of the group. With two rows, both on gives the
// first; only the second on, or neither, gives the second. The group must not be empty, because
// back() is read when no switch is on.
LanguageFlag flagOf(const std::vector<const Language *> &sharing, int code)
{
    const auto on = std::find_if(sharing.begin(), sharing.end(), switchedOn);
    const Language &shown = on != sharing.end() ? **on : *sharing.back();
    return {code,
            QStringLiteral("BackgroundPics//Flags//%1_64.png").arg(QLatin1String(shown.flagPicture)),
            QStringLiteral("BackgroundPics//Flags pressed//%1_64.png").arg(QLatin1String(shown.pressedPicture)),
            QString::fromLatin1(shown.file),
            shown.keyboardLayout};
}

int lastFlagCode()
{
    const std::span<const Language> languages = Languages();
    return std::max_element(languages.begin(), languages.end(),
                            [](const Language &a, const Language &b) { return a.flagCode < b.flagCode; })
        ->flagCode;
}

}

std::vector<LanguageFlag> SwitchedOnLanguageFlags()
{
    std::vector<LanguageFlag> flags;
    // Counting up gives slot order, and a code without rows is skipped: rows coded 1, 2, 2, 4, all
    // on, give the flags 1, 2, 4.
    for (int code = 1; code <= lastFlagCode(); ++code) {
        const std::vector<const Language *> sharing = languagesOfFlag(code);
        if (std::any_of(sharing.begin(), sharing.end(), switchedOn))
            flags.push_back(flagOf(sharing, code));
    }
    return flags;
}

std::optional<LanguageFlag> LanguageFlagByCode(int code)
{
    const std::vector<const Language *> sharing = languagesOfFlag(code);
    if (code < 1 || sharing.empty())
        return std::nullopt;
    return flagOf(sharing, code);
}

}
