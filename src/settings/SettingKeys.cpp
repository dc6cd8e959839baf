/*
 * Describes keys of Kiosk.ini as rows of one table: the global a value goes to, its defaults and
 * the dialog control that shows it. Defaults are kept as text whatever the type of the global, so
 * one row type serves switches, numbers and strings. SettingKeys() gives a view of the table, and
 * SettingText and SettingNumber turn a row's text into the type a caller needs.
 */
#include "SettingKeys.h"

#include "settings/Globals.h"
#include "platform/Format.h"

namespace kiosk {

// The three defaults of a row are independent and may differ. LastWorkBtn, for example, has "1" at
// start-up and "1" for a first file, but its dialog field has "0" for a missing key. Changing one
// of them leaves the others as they are, so look at all three.
std::span<const SettingKey> SettingKeys()
{
    using enum DialogControl;
    // The rows with a first-file default stand together at the front, from AutoWrite to
    // Backup_Address. Their order is the order of writing, so moving one changes what a run that
    // stops early leaves in the file. An empty text is still a default: Backup_Address is written
    // with no value, while nullptr means the key is not written. Empty braces for the global give
    // monostate, and for the dialog a field with control None and a null name. A dialog field
    // without its fourth value is not applied at once.
    static const SettingKey keys[] = {
        // section, key, global, start-up default, first-file default, {dialog control, name, default, applied}
        {"Kiosk", "AutoWrite", {}, nullptr, "0", {}},
        {"Settings", "TrInfoBtn", &gTrInfoBtn, "1", "1", {CheckBox, "ChkTrInfoBtn", "1"}},
        {"Settings", "ReportBtn", &gReportBtn, "1", "1", {CheckBox, "ChkReportBtn", "1"}},
        {"Settings", "LastWorkBtn", &gLastWorkBtn, "1", "1", {CheckBox, "ChkLastWorkBtn", "0"}},
        {"Settings", "MsgBtn", &gMsgBtn, "1", "1", {CheckBox, "ChkMsgBtn", "1"}},
        {"Settings", "TimeBtn", &gTimeBtn, "1", "1", {CheckBox, "ChkTimeBtn", "1"}},
        {"Settings", "GraphBtn", &gGraphBtn, "1", "1", {CheckBox, "ChkGraphBtn", "1"}},
        {"Settings", "TrTypeBtn", {}, nullptr, "1", {}},
        {"Settings", "AllowWrite", {}, nullptr, "1", {}},
        {"Settings", "TimeOut", &gTimeOut, "0", "0", {NumberEdit, "txtTimeOut", "0"}},
        {"Settings", "Visitor", {}, nullptr, "1", {}},
        {"PerformStrings", "NotPerformed", {}, nullptr, "Not Performed", {}},
        {"PerformStrings", "UnderPerformed", {}, nullptr, "Under Performed", {}},
        {"PerformStrings", "FullPerformed", {}, nullptr, "Full Performed", {}},
        {"PerformStrings", "OverPerformed", {}, nullptr, "Over Performed", {}},
        {"Settings", "TrainingLevel", &gTrainingLevel, "1", "1", {}},
        {"Settings", "Cal", {}, nullptr, "0", {}},
        {"Settings", "TrLevelColor", {}, nullptr, "16711680", {}},
        {"Settings", "calColor", {}, nullptr, "0", {}},
        {"Settings", "WritePrivateCard", {}, nullptr, "0", {}},
        {"Settings", "CardRestrictions", {}, nullptr, "1", {}},
        {"Settings", "Use_Alternative_Server", {}, nullptr, "0", {}},
        {"Kiosk", "Backup_Address", {}, nullptr, "", {}},

        {"Settings", "TrProgChangeBtn", &gTrProgChangeBtn, "1", nullptr, {CheckBox, "chkTrProgChangeBtn", "0"}},
        {"Settings", "ClassesBtn", &gClassesBtn, "1", nullptr, {CheckBox, "chkShowClasses", "0"}},
        {"Settings", "DontStartVisit", {}, nullptr, nullptr, {CheckBox, "chkBoxDontStartVisit", "0"}},
        {"Settings", "Email", &gEmail, "0", nullptr, {CheckBox, "chkEmailBtn", "0"}},
        {"Settings", "Use_Logo", &gUseLogo, "0", nullptr, {CheckBox, "chkBoxUseLogo", "0"}},
        {"Feedback", "AskUser", {}, nullptr, nullptr, {CheckBox, "chkUserConf", "0"}},
        {"Settings", "CreateTemporaryCard", &gCreateTemporaryCard, "0", nullptr,
         {CheckBox, "chkTemporaryCard", "0", true}},
        {"Settings", "ShowClassesWeek", &gShowClassesWeek, "1", nullptr, {CheckBox, "chkBoxWeekSchedule", "0", true}},
        {"Settings", "ShowTrInfoWhenLogged", &gShowTrInfoWhenLogged, "0", nullptr,
         {CheckBox, "chkShowTrInfoWhenLogged", "0", true}},
        {"Settings", "EnableLoadQuestions", &gEnableLoadQuestions, "0", nullptr,
         {CheckBox, "chkEnableLoadQuestions", "0", true}},
        {"Settings", "TagsBtn", &gTagsBtn, "0", nullptr, {CheckBox, "chkBoxEnableTags", "0", true}},
        {"Settings", "Load", &gLoad, "1", nullptr, {}},
        {"Settings", "writeCardXML", &gWriteCardXML, "0", nullptr, {}},
        {"Extra", "Log", &gLog, "0", nullptr, {}},

        {"Settings", "ShowVersion", &gShowVersion, "0", nullptr, {RadioGroup, "rdoGroupShow", "0"}},
        {"Reader_Settings", "Type", &gReaderType, "0", nullptr, {RadioGroup, "rdoReaderType", "0"}},

        {"Settings", "Feels1", &gFeels1, "100", nullptr, {NumberEdit, "txtFeeling1", "100", true}},
        {"Settings", "Feels2", &gFeels2, "100", nullptr, {NumberEdit, "txtFeeling2", "100", true}},
        {"Settings", "Feels3", &gFeels3, "100", nullptr, {NumberEdit, "txtFeeling3", "100", true}},
        {"Settings", "Feels4", &gFeels4, "100", nullptr, {NumberEdit, "txtFeeling4", "100", true}},
        {"Settings", "Feels5", &gFeels5, "100", nullptr, {NumberEdit, "txtFeeling5", "100", true}},
        {"Settings", "PageSize", &gPageSize, "200", nullptr, {NumberEdit, "txtPageSize", "200", true}},
        {"Settings", "UsedClassificationImagesList", &gUsedClassificationImagesList, "2", nullptr, {}},
        {"Settings", "NotPerformedColor", &gNotPerformedColor, "0", nullptr, {}},
        {"Settings", "UnderPerformedColor", &gUnderPerformedColor, "0", nullptr, {}},
        {"Settings", "FullPerformedColor", &gFullPerformedColor, "0", nullptr, {}},
        {"Settings", "OverPerformedColor", &gOverPerformedColor, "0", nullptr, {}},
        {"Settings", "TrainingTemplatesID", &gTrainingTemplatesID, "0", nullptr, {}},

        {"Settings", "Logo_Image", &gLogoImage, "", nullptr, {TextEdit, "txtLogoPath", ""}},
        {"Settings", "Upper_Logo_Image", &gUpperLogoImage, "", nullptr, {TextEdit, "txtUpperLogo", ""}},
        {"Feedback", "Address", {}, nullptr, nullptr, {TextEdit, "txtFeedback", ""}},
        {"Settings", "AuthUsername", &gAuthUsername, "", nullptr, {TextEdit, "txtAuthUsername", ""}},
        {"Settings", "AuthPassword", &gAuthPassword, "", nullptr, {TextEdit, "txtAuthPassword", ""}},
        {"Settings", "txtSecondaryUsername", &gSecondaryUsername, "", nullptr, {TextEdit, "txtSecondaryUsername", ""}},
        {"Settings", "txtSecondaryPassword", &gSecondaryPassword, "", nullptr, {TextEdit, "txtSecondaryPassword", ""}},
        {"Kiosk", "CAFile", &gCAFile, "", nullptr, {TextEdit, "txtCAFile", "", true}},
        {"Settings", "ReaderName", &gReaderName, "", nullptr, {}},
        {"Kiosk", "StaffPassword", &gStaffPassword, "", nullptr, {}},
    };
    // The array is static, so the view and the text pointers in it stay valid after the return and
    // callers may keep them.
    return keys;
}

// A nullptr, as in a row without a default, gives a null QString, which isEmpty() does not tell
// apart from "". Test the pointer first where that difference matters. The text is taken as
// Latin-1, one character per byte, so keep the table to plain ASCII.
QString SettingText(const char *value)
{
    return QString::fromLatin1(value);
}

// "200" gives 200, and a text that ParseInt rejects gives 0, so a mistyped default looks the same
// as a real "0". The result is an int, while a SettingGlobal may point to an unsigned char: a
// default for such a global has to stay within 0 to 255.
int SettingNumber(const char *value)
{
    return ParseInt(QString::fromLatin1(value)).value_or(0);
}

}
