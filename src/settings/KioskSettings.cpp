#include "KioskSettings.h"

#include "settings/Globals.h"
#include "settings/KioskLog.h"
#include "settings/LanguageTable.h"
#include "settings/SettingKeys.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

#include <QFileInfo>

#include <type_traits>
#include <utility>
#include <variant>

namespace kiosk {

namespace {

// A hand-edited value that no password can match would lock the staff out
// without a word: it counts as no password, and the log says why.
void DropMalformedStaffPassword()
{
    if (gStaffPassword.isEmpty() || PasswordHash::IsHash(gStaffPassword))
        return;
    // Said once per value, not at every reload.
    static QString told;
    if (std::exchange(told, gStaffPassword) != gStaffPassword)
        qWarning("Kiosk.ini: StaffPassword is not a password hash; staff words work without one");
    gStaffPassword.clear();
}

// Calls action with the global of a key start-up reads, typed; not at all for
// the keys start-up leaves to others.
template<typename Action>
void withGlobal(const SettingKey &row, Action action)
{
    std::visit(
        [&action](auto global) {
            if constexpr (std::is_pointer_v<decltype(global)>)
                action(global);
        },
        row.global);
}

// Sets the global of a key from the file, or to its default when the file lacks it.
void readInto(const IniFile &ini, const SettingKey &row)
{
    const QString section = SettingText(row.section);
    const QString key = SettingText(row.key);
    withGlobal(row, [&](auto *global) {
        using Value = std::remove_pointer_t<decltype(global)>;
        if constexpr (std::is_same_v<Value, bool>)
            *global = ini.readBool(section, key, SettingNumber(row.startUpDefault) != 0);
        else if constexpr (std::is_same_v<Value, QString>)
            *global = ini.readString(section, key, SettingText(row.startUpDefault));
        else
            *global = static_cast<Value>(ini.readInteger(section, key, SettingNumber(row.startUpDefault)));
    });
}

void resetToDefault(const SettingKey &row)
{
    withGlobal(row, [&row](auto *global) {
        using Value = std::remove_pointer_t<decltype(global)>;
        if constexpr (std::is_same_v<Value, QString>)
            *global = SettingText(row.startUpDefault);
        else
            *global = static_cast<Value>(SettingNumber(row.startUpDefault));
    });
}

// Lines are written from the card reader and outbox threads too: they read
// what the log was handed, never these globals, which the next load replaces.
void HandTheLogItsFolder()
{
    SetLogFolder(gLog ? gSettingsFolder : QString());
}

// Every key of the file into its global; nothing when there is no file.
void ReadSettingsFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    try {
        if (!IniFile(path).valueExists(QStringLiteral("Kiosk"), QStringLiteral("AutoWrite")))
            KioskSettings::WriteDefaults();
        const IniFile ini(path);
        for (const SettingKey &row : SettingKeys())
            readInto(ini, row);
        for (const Language &language : Languages()) {
            if (language.flagSwitch)
                *language.flagSwitch = ini.readBool(QStringLiteral("Flags"), SettingText(language.flagKey), false);
        }
    } catch (const std::exception &) {
        // Settings read so far keep their new values, the rest their old ones.
    }
    DropMalformedStaffPassword();
}

}

void ResetGlobalSettings()
{
    for (const SettingKey &row : SettingKeys())
        resetToDefault(row);
    for (const Language &language : Languages()) {
        if (language.flagSwitch)
            *language.flagSwitch = language.offeredAtFirst;
    }
    gAddress = QStringLiteral("0");
    gSecondaryAddress = QStringLiteral("0");
    gLanguageFile.clear();
    gSettingsFolder.clear();
    gWeightUnit.clear();
    gNewPersonLanguage = QStringLiteral("en");
    gPasswordNeedsUppercase = false;
    gPasswordNeedsDigit = false;
    gPasswordMinLength = 3;
    HandTheLogItsFolder();
}

namespace KioskSettings {

QString ChooseSettingsFolder()
{
    const std::optional<QString> folder = Folders::settingsFolder();
    if (folder && QFileInfo::exists(*folder + QStringLiteral("/Kiosk.ini")))
        return *folder;
    return Folders::programFolder();
}

void Load()
{
    gSettingsFolder = ChooseSettingsFolder();
    ReadSettingsFile(gSettingsFolder + QStringLiteral("/Kiosk.ini"));
    HandTheLogItsFolder();
}

void WriteDefaults()
{
    IniFile ini(gSettingsFolder + QStringLiteral("/Kiosk.ini"));
    try {
        for (const SettingKey &row : SettingKeys()) {
            if (row.firstFileDefault)
                ini.writeString(SettingText(row.section), SettingText(row.key), SettingText(row.firstFileDefault));
        }
    } catch (const IniFileError &) {
        // A read-only file keeps what it has; without AutoWrite the next load tries again.
    }
}

}

}
