#pragma once

#include <QString>

// Process-wide settings of the kiosk, read from Kiosk.ini at start-up and by the
// login form, partly rewritten by the staff settings dialog. GUI thread only:
// another thread is handed what it needs of them (the log its folder and
// switch, KioskLog.h; a request its CA file).

// Server addresses ("0" or empty: none) and HTTP Basic credentials.
extern QString gAddress;
extern QString gSecondaryAddress;
extern QString gAuthUsername;
extern QString gAuthPassword;
extern QString gSecondaryUsername;
extern QString gSecondaryPassword;
// CA file the HTTPS client trusts (empty: the system's CAs).
extern QString gCAFile;
// Salted hash of the staff password (empty: the staff words need no password).
extern QString gStaffPassword;

extern QString gLanguageFile;
extern QString gSettingsFolder;

// Menu switches of the member home screen.
extern bool gTrInfoBtn;
extern bool gLastWorkBtn;
extern bool gReportBtn;
extern bool gMsgBtn;
extern bool gClassesBtn;
extern bool gTrProgChangeBtn;
extern bool gTimeBtn;
extern bool gGraphBtn;

extern int gTimeOut;
extern bool gShowTrInfoWhenLogged;
extern bool gEmail;
extern bool gTrainingLevel;
extern bool gLoad;
extern int gUsedClassificationImagesList;
extern int gNotPerformedColor;
extern int gUnderPerformedColor;
extern int gFullPerformedColor;
extern int gOverPerformedColor;
extern int gPageSize;
extern int gShowVersion;
extern bool gUseLogo;
extern QString gLogoImage;
extern QString gUpperLogoImage;
extern QString gReaderName;
extern bool gCreateTemporaryCard;
extern int gTrainingTemplatesID;
extern bool gTagsBtn;
extern bool gShowClassesWeek;
extern bool gWriteCardXML;
extern bool gEnableLoadQuestions;
extern int gFeels1;
extern int gFeels2;
extern int gFeels3;
extern int gFeels4;
extern int gFeels5;
// The card reader the kiosk logs members in with (Reader_Settings/Type).
extern unsigned char gReaderType;
constexpr unsigned char kRfidReader = 0;
constexpr unsigned char kSmartCardReader = 1;
// The setting Log; the log follows what the settings' load hands it (SetLogFolder).
extern bool gLog;

// Language flags offered on the login screen.
extern bool gFlagFinland;
extern bool gFlagSweden;
extern bool gFlagEngland;
extern bool gFlagUSA;
extern bool gFlagGermany;
extern bool gFlagFrance;
extern bool gFlagRussia;
extern bool gFlagJapan;
extern bool gFlagNorway;
extern bool gFlagChina;
extern bool gFlagKorea;
extern bool gFlagDutch;
extern bool gFlagSpain;
extern bool gFlagItaly;
extern bool gFlagPortuguese;
extern bool gFlagPolish;
extern bool gFlagThai;

// The kiosk's weight unit: "kg", "hg", "lb" or "oz" (empty until the server says).
extern QString gWeightUnit;

// Sign-up rules of the server configuration: the language a new member gets and
// what a new password needs.
extern QString gNewPersonLanguage;
extern bool gPasswordNeedsUppercase;
extern bool gPasswordNeedsDigit;
extern int gPasswordMinLength;

namespace kiosk {
// Puts every global setting back to its value before any file was read.
void ResetGlobalSettings();
}
