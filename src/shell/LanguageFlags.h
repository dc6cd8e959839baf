#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kiosk {

// One language the login screen can offer as a national flag, in the order
// the languages take the flag slots.
struct LanguageFlag
{
    int code;
    QString picture;        // normal picture, relative to the program folder
    QString pressedPicture; // the picture of the current language
    QString languageFile;   // in the program folder's Languages folder
    int keyboardLayout;     // TKeybForm::SetKeyboardLayout code
};

// The languages whose switch in section Flags of Kiosk.ini is on, in slot order.
std::vector<LanguageFlag> SwitchedOnLanguageFlags();

// The language of a flag code (1 to 16); none for any other code.
std::optional<LanguageFlag> LanguageFlagByCode(int code);

}
