#include "KioskSettings.h"

#include "settings/Globals.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

#include <QFileInfo>

#include <utility>

namespace kiosk {

namespace {

template<typename T>
struct Setting
{
    const char *section;
    const char *key;
    T *global;
    T fileDefault;
};

const Setting<bool> kBoolSettings[] = {
    {"Settings", "TrInfoBtn", &gTrInfoBtn, true},
    {"Settings", "LastWorkBtn", &gLastWorkBtn, true},
    {"Settings", "ReportBtn", &gReportBtn, true},
    {"Settings", "MsgBtn", &gMsgBtn, true},
    {"Settings", "ClassesBtn", &gClassesBtn, true},
    {"Settings", "TrProgChangeBtn", &gTrProgChangeBtn, true},
    {"Settings", "TimeBtn", &gTimeBtn, true},
    {"Settings", "GraphBtn", &gGraphBtn, true},
    {"Settings", "ShowTrInfoWhenLogged", &gShowTrInfoWhenLogged, false},
    {"Settings", "Email", &gEmail, false},
    {"Settings", "TrainingLevel", &gTrainingLevel, true},
    {"Settings", "Load", &gLoad, true},
    {"Settings", "Use_Logo", &gUseLogo, false},
    {"Settings", "CreateTemporaryCard", &gCreateTemporaryCard, false},
    {"Settings", "TagsBtn", &gTagsBtn, false},
    {"Settings", "ShowClassesWeek", &gShowClassesWeek, true},
    {"Settings", "writeCardXML", &gWriteCardXML, false},
    {"Settings", "EnableLoadQuestions", &gEnableLoadQuestions, false},
    {"Extra", "Log", &gLog, false},
    {"Flags", "Finland", &gFlagFinland, false},
    {"Flags", "Sweden", &gFlagSweden, false},
    {"Flags", "England", &gFlagEngland, false},
    {"Flags", "USA", &gFlagUSA, false},
    {"Flags", "Germany", &gFlagGermany, false},
    {"Flags", "France", &gFlagFrance, false},
    {"Flags", "Russia", &gFlagRussia, false},
    {"Flags", "Japan", &gFlagJapan, false},
    {"Flags", "Norway", &gFlagNorway, false},
    {"Flags", "China", &gFlagChina, false},
    {"Flags", "Korea", &gFlagKorea, false},
    {"Flags", "Dutch", &gFlagDutch, false},
    {"Flags", "Spain", &gFlagSpain, false},
    {"Flags", "Italy", &gFlagItaly, false},
    {"Flags", "Portuguese", &gFlagPortuguese, false},
    {"Flags", "Polish", &gFlagPolish, false},
    {"Flags", "Thai", &gFlagThai, false},
};

const Setting<int> kIntSettings[] = {
    {"Settings", "TimeOut", &gTimeOut, 0},
    {"Settings", "UsedClassificationImagesList", &gUsedClassificationImagesList, 2},
    {"Settings", "NotPerformedColor", &gNotPerformedColor, 0},
    {"Settings", "UnderPerformedColor", &gUnderPerformedColor, 0},
    {"Settings", "FullPerformedColor", &gFullPerformedColor, 0},
    {"Settings", "OverPerformedColor", &gOverPerformedColor, 0},
    {"Settings", "PageSize", &gPageSize, 200},
    {"Settings", "ShowVersion", &gShowVersion, 0},
    {"Settings", "TrainingTemplatesID", &gTrainingTemplatesID, 0},
    {"Settings", "Feels1", &gFeels1, 100},
    {"Settings", "Feels2", &gFeels2, 100},
    {"Settings", "Feels3", &gFeels3, 100},
    {"Settings", "Feels4", &gFeels4, 100},
    {"Settings", "Feels5", &gFeels5, 100},
};

const Setting<unsigned char> kByteSettings[] = {
    {"Reader_Settings", "Type", &gReaderType, 0},
};

const Setting<QString> kTextSettings[] = {
    {"Settings", "Logo_Image", &gLogoImage, {}},
    {"Settings", "Upper_Logo_Image", &gUpperLogoImage, {}},
    {"Settings", "AuthUsername", &gAuthUsername, {}},
    {"Settings", "AuthPassword", &gAuthPassword, {}},
    {"Settings", "txtSecondaryUsername", &gSecondaryUsername, {}},
    {"Settings", "txtSecondaryPassword", &gSecondaryPassword, {}},
    {"Settings", "ReaderName", &gReaderName, {}},
    {"Kiosk", "CAFile", &gCAFile, {}},
    {"Kiosk", "StaffPassword", &gStaffPassword, {}},
};

// Flags offered before any Kiosk.ini was read.
bool *const kFlagsOnAtFirst[] = {
    &gFlagFinland, &gFlagSweden, &gFlagEngland, &gFlagUSA, &gFlagGermany, &gFlagFrance, &gFlagRussia,
    &gFlagJapan, &gFlagNorway, &gFlagChina, &gFlagKorea, &gFlagDutch, &gFlagPortuguese,
};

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

void read(const IniFile &ini, const Setting<bool> &s)
{
    *s.global = ini.readBool(s.section, s.key, s.fileDefault);
}
void read(const IniFile &ini, const Setting<int> &s)
{
    *s.global = ini.readInteger(s.section, s.key, s.fileDefault);
}
void read(const IniFile &ini, const Setting<unsigned char> &s)
{
    *s.global = static_cast<unsigned char>(ini.readInteger(s.section, s.key, s.fileDefault));
}
void read(const IniFile &ini, const Setting<QString> &s)
{
    *s.global = ini.readString(s.section, s.key, s.fileDefault);
}

template<typename Table, typename Action>
void forEachSetting(const Table &table, Action action)
{
    for (const auto &setting : table)
        action(setting);
}

template<typename Action>
void forEverySetting(Action action)
{
    forEachSetting(kBoolSettings, action);
    forEachSetting(kIntSettings, action);
    forEachSetting(kByteSettings, action);
    forEachSetting(kTextSettings, action);
}

struct DefaultKey
{
    const char *section;
    const char *key;
    const char *value;
};

// The keys a file receives once, in the order they are written.
const DefaultKey kDefaultKeys[] = {
    {"Kiosk", "AutoWrite", "0"},
    {"Settings", "TrInfoBtn", "1"},
    {"Settings", "ReportBtn", "1"},
    {"Settings", "LastWorkBtn", "1"},
    {"Settings", "MsgBtn", "1"},
    {"Settings", "TimeBtn", "1"},
    {"Settings", "GraphBtn", "1"},
    {"Settings", "TrTypeBtn", "1"},
    {"Settings", "AllowWrite", "1"},
    {"Settings", "TimeOut", "0"},
    {"Settings", "Visitor", "1"},
    {"PerformStrings", "NotPerformed", "Not Performed"},
    {"PerformStrings", "UnderPerformed", "Under Performed"},
    {"PerformStrings", "FullPerformed", "Full Performed"},
    {"PerformStrings", "OverPerformed", "Over Performed"},
    {"Settings", "TrainingLevel", "1"},
    {"Settings", "Cal", "0"},
    {"Settings", "TrLevelColor", "16711680"},
    {"Settings", "calColor", "0"},
    {"Settings", "WritePrivateCard", "0"},
    {"Settings", "CardRestrictions", "1"},
    {"Settings", "Use_Alternative_Server", "0"},
    {"Kiosk", "Backup_Address", ""},
};

}

void ResetGlobalSettings()
{
    forEverySetting([](const auto &s) { *s.global = s.fileDefault; });
    for (bool *flag : kFlagsOnAtFirst)
        *flag = true;
    gAddress = QStringLiteral("0");
    gSecondaryAddress = QStringLiteral("0");
    gAlternativeServerUsable = false;
    gMainGroupOnAlternative = false;
    gCardUserWorkerOnAlternative = false;
    gCardOwnerWorkerOnAlternative = false;
    gLanguageFile.clear();
    gSettingsFolder.clear();
    gWeightUnit.clear();
    gNewPersonLanguage = QStringLiteral("en");
    gPasswordNeedsUppercase = false;
    gPasswordNeedsDigit = false;
    gPasswordMinLength = 3;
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
    const QString path = gSettingsFolder + QStringLiteral("/Kiosk.ini");
    if (!QFileInfo::exists(path))
        return;
    try {
        if (!IniFile(path).valueExists(QStringLiteral("Kiosk"), QStringLiteral("AutoWrite")))
            WriteDefaults();
        const IniFile ini(path);
        forEverySetting([&ini](const auto &s) { read(ini, s); });
    } catch (const std::exception &) {
        // Settings read so far keep their new values, the rest their old ones.
    }
    DropMalformedStaffPassword();
}

void WriteDefaults()
{
    IniFile ini(gSettingsFolder + QStringLiteral("/Kiosk.ini"));
    try {
        for (const DefaultKey &d : kDefaultKeys)
            ini.writeString(QString::fromLatin1(d.section), QString::fromLatin1(d.key),
                            QString::fromLatin1(d.value));
    } catch (const IniFileError &) {
        // A read-only file keeps what it has; without AutoWrite the next load tries again.
    }
}

}

}
