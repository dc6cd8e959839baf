/*
 * Sets up the settings folder and reads what the kiosk needs before its forms: the first-start
 * mark, the server addresses and the translation. PrepareSettingsFolder puts the templates where
 * ReadStartupSettings looks, so on a new kiosk it has to run first. ReadStartupSettings passes the
 * language file name to LoadStartupTranslation through gLanguageFile.
 */
#include "StartupSettings.h"

#include "settings/Globals.h"
#include "platform/TextCtrl.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiosk {

namespace {

const QString kKiosk = QStringLiteral("Kiosk");
const QString kKioskIni = QStringLiteral("Kiosk.ini");
const QString kServersLst = QStringLiteral("servers.lst");

template<typename Step>
void guarded(Step step)
{
    try {
        step();
    } catch (const std::exception &) {
        // Start-up goes on with what was read so far.
    }
}

// The copy will hold the server's credentials: it is private from its first byte.
void copyPrivateTemplate(const QString &name, const QString &toFolder)
{
    QFile source(Folders::findCaseInsensitive(Folders::programFolder(), name));
    const QString target = toFolder + QLatin1Char('/') + name;
    // An existing target is left as it is, and a template that is missing or cannot be opened is
    // passed over silently.
    if (QFileInfo::exists(target) || !source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    guarded([&] { writePrivateFile(target, bytes); });
}

QString firstServer(const std::optional<QString> &settingsFolder)
{
    if (!settingsFolder)
        return {};
    const QStringList lines = readLines(*settingsFolder + QLatin1Char('/') + kServersLst);
    return lines.isEmpty() ? QString() : lines.first();
}

}

void PrepareSettingsFolder()
{
    const std::optional<QString> folder = Folders::settingsFolder();
    if (!folder)
        return;
    Folders::makePrivateFolder(*folder + QStringLiteral("/activity_images"));
    if (QFileInfo::exists(*folder + QLatin1Char('/') + kKioskIni))
        return;
    copyPrivateTemplate(kKioskIni, *folder);
    copyPrivateTemplate(kServersLst, *folder);
}

void LoadStartupTranslation()
{
    const QString languages = Folders::programFolder() + QStringLiteral("/Languages");
    QString &text = TextCtrl::GetTranslationText();
    try {
        TextCtrl::LoadTranslationFile(text, Folders::findCaseInsensitive(languages, gLanguageFile));
    } catch (const std::exception &) {
        // With a translation already loaded the error goes to the caller and no English is loaded
        // over it. Only an empty text takes the fallback, and a failure of English.xml also
        // reaches the caller.
        if (!text.isEmpty())
            throw;
        TextCtrl::LoadTranslationFile(
            text, Folders::findCaseInsensitive(languages, QStringLiteral("English.xml")));
    }
}

StartupValues ReadStartupSettings()
{
    const std::optional<QString> settingsFolder = Folders::settingsFolder();
    const QString folder = settingsFolder ? *settingsFolder : Folders::programFolder();
    IniFile ini(folder + QLatin1Char('/') + kKioskIni);
    StartupValues values;

    guarded([&] {
        if (!ini.readBool(kKiosk, QStringLiteral("FStart"), true))
            return;
        // Set before the write, so a Kiosk.ini that cannot be written still reports a first start.
        values.firstStart = true;
        ini.writeBool(kKiosk, QStringLiteral("FStart"), false);
    });
    guarded([&] {
        if (ini.valueExists(kKiosk, QStringLiteral("Address")))
            values.addressFound = ini.readString(kKiosk, QStringLiteral("Address"), {});
        // An Address key with an empty value counts as missing, and the first line of servers.lst
        // is used instead.
        if (values.addressFound.isEmpty())
            values.addressFound = firstServer(settingsFolder);
    });
    guarded([&] {
        if (ini.valueExists(kKiosk, QStringLiteral("SecondaryAddress")))
            gSecondaryAddress = ini.readString(kKiosk, QStringLiteral("SecondaryAddress"), {});
        gLanguageFile = ini.readString(QStringLiteral("Settings"), QStringLiteral("Language"), {});
    });
    // Has to follow the step above, which sets gLanguageFile.
    guarded(LoadStartupTranslation);

    // With no address found, gAddress keeps the value it had.
    if (!values.addressFound.isEmpty())
        gAddress = values.addressFound;
    return values;
}

}
