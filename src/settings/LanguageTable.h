#pragma once

#include <span>

namespace kiosk {

// One language the kiosk can offer: its switch in section "Flags" of Kiosk.ini,
// its check box in the staff settings dialog, its translation file and its flag
// on the login screen.
struct Language
{
    const char *flagKey;
    const char *checkBox;      // object name in the staff settings dialog
    bool *flagSwitch;          // nullptr: only the dialog reads the key
    bool offeredAtFirst;       // switched on before any Kiosk.ini was read
    const char *file;          // in the program folder's Languages folder; nullptr: none of its own
    int flagCode;              // login-screen flag (1 to 16); languages sharing a code share the flag
    const char *flagPicture;   // picture name under BackgroundPics, normal and pressed
    const char *pressedPicture;
    int keyboardLayout;        // TKeybForm::SetKeyboardLayout code
    bool setsSignUpKeyboard;   // the sign-up form sets its keyboard for this language
    const char *signUpFileAlias; // another file name the sign-up form knows the language by
};

// In the order the dialog reads the keys: a stored USA flag unchecks a stored
// England flag.
std::span<const Language> Languages();

}
