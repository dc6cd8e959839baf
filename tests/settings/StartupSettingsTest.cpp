/*
 * Tests the kiosk's start. PrepareSettingsFolder copies templates from the program folder into the
 * settings folder, and ReadStartupSettings then takes the addresses, the first-start mark and the
 * language from there into globals and the values it returns. Preparing has to come first, or the
 * read would not find the copied files; the tests of the reading alone write the settings files
 * themselves.
 */
#include "common/KioskFolders.h"
#include "platform/IniFile.h"
#include "settings/Globals.h"
#include "settings/StartupSettings.h"
#include "platform/TextCtrl.h"
#include "common/NamedCase.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using kiosk::IniFile;

class StartupSettingsTest : public testing::Test
{
protected:
    QString settingsFile(const QString &name) const { return folders.settingsFolder() + "/" + name; }

    kiosktest::KioskFolders folders;
};

TEST_F(StartupSettingsTest, FirstStartCopiesTheTemplatesPrivately)
{
    // The template has no FStart key, which makes this a first start.
    folders.writeFile(folders.programFolder() + "/Kiosk.ini", "[Kiosk]\nAddress=primary\n");
    folders.writeFile(folders.programFolder() + "/servers.lst", "one\r\ntwo\r\n");

    kiosk::PrepareSettingsFolder();
    const kiosk::StartupValues values = kiosk::ReadStartupSettings();

    EXPECT_TRUE(QFileInfo(settingsFile("activity_images")).isDir());
    EXPECT_EQ(folders.readFile(settingsFile("servers.lst")), "one\r\ntwo\r\n");
    EXPECT_TRUE(values.firstStart);
    // The default given here is true, so false proves that the read wrote FStart into the file.
    EXPECT_FALSE(IniFile(settingsFile("Kiosk.ini")).readBool("Kiosk", "FStart", true));
    EXPECT_EQ(values.addressFound, "primary");
    EXPECT_EQ(gAddress, "primary");
    // The mask keeps only the read rights of group and others; neither may be left on the copy.
    EXPECT_EQ(QFileInfo(settingsFile("Kiosk.ini")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(StartupSettingsTest, ExistingSettingsAreNeverOverwritten)
{
    folders.writeFile(settingsFile("Kiosk.ini"), "[Kiosk]\nFStart=0\nAddress=mine\n");
    folders.writeFile(folders.programFolder() + "/Kiosk.ini", "[Kiosk]\nAddress=template\n");
    folders.writeFile(folders.programFolder() + "/servers.lst", "template\r\n");

    kiosk::PrepareSettingsFolder();
    const kiosk::StartupValues values = kiosk::ReadStartupSettings();

    EXPECT_FALSE(values.firstStart);
    EXPECT_EQ(values.addressFound, "mine");
    // An existing Kiosk.ini stops the copying of the server list too, though the folder has none.
    EXPECT_FALSE(QFileInfo::exists(settingsFile("servers.lst")));
}

// The address is checked twice because the two differ when none is found: addressFound is then
// empty and gAddress is "0".
struct AddressCase : kiosktest::NamedCase
{
    QByteArray ini;
    QByteArray servers;
    QString addressFound;
    QString gAddressAfter;
};

class StartupAddress : public StartupSettingsTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(StartupAddress, ComesFromKioskIniOrTheFirstServer)
{
    const AddressCase &c = GetParam();
    folders.writeFile(settingsFile("Kiosk.ini"), "[Kiosk]\nFStart=0\n" + c.ini);
    // A null array means no servers.lst at all, while "" writes an empty one; both cases are in
    // the table.
    if (!c.servers.isNull())
        folders.writeFile(settingsFile("servers.lst"), c.servers);
    const kiosk::StartupValues values = kiosk::ReadStartupSettings();
    EXPECT_EQ(values.addressFound, c.addressFound);
    EXPECT_EQ(gAddress, c.gAddressAfter);
}

// A key with a value wins over the list. An empty or absent key takes the list's first line
// without its line break, be it \r\n or \n. Address=0 counts as found, so addressFound is "0"
// there and not empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupAddress,
    testing::Values(AddressCase{"from_ini", "Address=srv:8443\n", "other\r\n", "srv:8443", "srv:8443"},
                    AddressCase{"empty_key_takes_first_line", "Address=\n", "first\r\nsecond\r\n", "first", "first"},
                    AddressCase{"absent_key_takes_first_line", "", "first\n", "first", "first"},
                    AddressCase{"zero_is_an_address", "Address=0\n", {}, "0", "0"},
                    AddressCase{"empty_list", "", "", "", "0"},
                    AddressCase{"missing_list", "", {}, "", "0"}),
    kiosktest::CaseName{});

TEST_F(StartupSettingsTest, SecondaryAddressOnlyWhenTheKeyExists)
{
    folders.writeFile(settingsFile("Kiosk.ini"), "[Kiosk]\nFStart=0\n");
    kiosk::ReadStartupSettings();
    // "0" stands for an absent key; below, a key with an empty value gives an empty address
    // instead.
    EXPECT_EQ(gSecondaryAddress, "0");

    folders.writeFile(settingsFile("Kiosk.ini"), "[Kiosk]\nFStart=0\nSecondaryAddress=\n");
    kiosk::ReadStartupSettings();
    EXPECT_EQ(gSecondaryAddress, "");
}

TEST_F(StartupSettingsTest, ReadOnlyIniStillGivesAddressAndLanguage)
{
    // A folder in place of the file: the FStart write fails, the reads go on.
    QDir().mkpath(settingsFile("Kiosk.ini"));
    folders.writeFile(settingsFile("servers.lst"), "from-list\r\n");
    const kiosk::StartupValues values = kiosk::ReadStartupSettings();
    // FStart cannot be read from a folder, so the start counts as the first.
    EXPECT_TRUE(values.firstStart);
    EXPECT_EQ(values.addressFound, "from-list");
    EXPECT_FALSE(TextCtrl::GetTranslationText().isEmpty()) << "English is loaded when nothing else is";
}

TEST_F(StartupSettingsTest, LanguageFileIsLoadedCaseInsensitively)
{
    folders.writeFile(settingsFile("Kiosk.ini"), "[Kiosk]\nFStart=0\n[Settings]\nLanguage=finnish.XML\n");
    kiosk::ReadStartupSettings();
    // The global keeps the spelling of the ini file, even though the file was found under another.
    EXPECT_EQ(gLanguageFile, "finnish.XML");
    EXPECT_EQ(TextCtrl::Text("MainClientLoginForm", "lblPassword"), "Salasana:");
}

TEST_F(StartupSettingsTest, BrokenLanguageFileFallsBackToEnglish)
{
    // The named file exists but is no language file, so the fallback is due to its content and not
    // to a missing file.
    folders.writeFile(folders.programFolder() + "/Languages/Broken.xml", "no marker here");
    folders.writeFile(settingsFile("Kiosk.ini"), "[Kiosk]\nFStart=0\n[Settings]\nLanguage=Broken.xml\n");
    kiosk::ReadStartupSettings();
    EXPECT_EQ(TextCtrl::Text("MainClientLoginForm", "lblPassword"), "Password:");
}

}
