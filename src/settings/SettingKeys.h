#pragma once

#include <QString>

#include <span>
#include <variant>

namespace kiosk {

// The global a key is read into at start-up.
using SettingGlobal = std::variant<std::monostate, bool *, int *, unsigned char *, QString *>;

// The kind of control that shows a key in the staff settings dialog.
enum class DialogControl { None, CheckBox, NumberEdit, TextEdit, RadioGroup };

struct DialogField
{
    DialogControl control = DialogControl::None;
    const char *name = nullptr;         // object name of the control in the dialog's form
    const char *missingValue = nullptr; // shown when the file lacks the key
    bool appliedAtOnce = false;         // the save also sets the global; else it waits for the next read
};

// One key of Kiosk.ini and everyone who reads or writes it. Values are written
// as the file holds them ("1", "200", text). Keys the dialog handles its own way
// (colours, reader, template, staff password) have no dialog field here; the
// addresses, "FStart" and "Language" belong to start-up's own reading, and the
// flags to the language table.
struct SettingKey
{
    const char *section;
    const char *key;
    SettingGlobal global;             // monostate: start-up leaves the key to others
    const char *startUpDefault;       // the global before any file was read, and when the key is missing
    const char *firstFileDefault;     // written once into a file without "AutoWrite" (nullptr: not written)
    DialogField dialog;
};

// Every key, the keys written into a first file in the order they are written.
std::span<const SettingKey> SettingKeys();

// A value or name of the table as text, and as the whole number the file would give.
QString SettingText(const char *value);
int SettingNumber(const char *value);

}
