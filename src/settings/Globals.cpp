/*
 * Holds the storage for the kiosk's settings as plain global variables. Numbers and switches start
 * as zero or false, then the constant at the end calls ResetGlobalSettings during program load,
 * and KioskSettings::Load later overwrites them from the file. Static objects in other source
 * files cannot count on these values, as the order between files is not fixed.
 */
#include "Globals.h"

// Values are set by kiosk::ResetGlobalSettings, run once when the program loads.
QString gAddress;
QString gSecondaryAddress;
QString gAuthUsername;
QString gAuthPassword;
QString gSecondaryUsername;
QString gSecondaryPassword;
QString gCAFile;
QString gStaffPassword;
QString gLanguageFile;
QString gSettingsFolder;
bool gTrInfoBtn;
bool gLastWorkBtn;
bool gReportBtn;
bool gMsgBtn;
bool gClassesBtn;
bool gTrProgChangeBtn;
bool gTimeBtn;
bool gGraphBtn;
int gTimeOut;
bool gShowTrInfoWhenLogged;
bool gEmail;
bool gTrainingLevel;
bool gLoad;
int gUsedClassificationImagesList;
int gNotPerformedColor;
int gUnderPerformedColor;
int gFullPerformedColor;
int gOverPerformedColor;
int gPageSize;
int gShowVersion;
bool gUseLogo;
QString gLogoImage;
QString gUpperLogoImage;
QString gReaderName;
bool gCreateTemporaryCard;
int gTrainingTemplatesID;
bool gTagsBtn;
bool gShowClassesWeek;
bool gWriteCardXML;
bool gEnableLoadQuestions;
int gFeels1;
int gFeels2;
int gFeels3;
int gFeels4;
int gFeels5;
unsigned char gReaderType;
bool gLog;
bool gFlagFinland;
bool gFlagSweden;
bool gFlagEngland;
bool gFlagUSA;
bool gFlagGermany;
bool gFlagFrance;
bool gFlagRussia;
bool gFlagJapan;
bool gFlagNorway;
bool gFlagChina;
bool gFlagKorea;
bool gFlagDutch;
bool gFlagSpain;
bool gFlagItaly;
bool gFlagPortuguese;
bool gFlagPolish;
bool gFlagThai;
QString gWeightUnit;
QString gNewPersonLanguage;
bool gPasswordNeedsUppercase;
bool gPasswordNeedsDigit;
int gPasswordMinLength;

// Runs after the definitions above: the globals start with the values they have
// before any file is read.
namespace {
// The comma expression makes the call an initialiser and yields true. It must stay last:
// initialisation follows the order of definition within a file.
const bool kGlobalsReset = (kiosk::ResetGlobalSettings(), true);
}
