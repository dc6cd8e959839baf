/*
 * Tests the settings dialog from opening to saving, by way of its controls, Kiosk.ini and the
 * settings globals. Opening fills the controls from the file; saving first checks the fields, then
 * writes the file, and changes the globals only if the write succeeded. A save is refused without
 * a server address or a checked language, which is why so many tests start from a file with an
 * Address and one flag. Parameterized suites cover the choice of language, the colour sets and the
 * refused saves.
 */
#include "PreferencesFixture.h"

#include "common/ui/HanShapes.h"
#include "platform/PasswordHash.h"
#include "platform/widgets/FontFallbacks.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QDir>
#include <QScopeGuard>

namespace {

using settingstest::PreferencesFixture;

class PreferencesTest : public PreferencesFixture
{
};

TEST_F(PreferencesTest, OpensOnCustomizeWithItsCaptionAndSize)
{
    const auto dialog = openDialog();
    // Tab indexes count from 0, so this is the second page.
    EXPECT_EQ(page(dialog.get()), 1);
    EXPECT_EQ(dialog->size(), QSize(988, 616));
    EXPECT_EQ(dialog->windowTitle(), "Vek Kiosk Sotware " KIOSK_VERSION_TEXT);
}

// Every key the dialog shows goes back to the file as it was read, under the
// key names the rest of the kiosk reads.
TEST_F(PreferencesTest, SavingKeepsEveryStoredValue)
{
    // The values differ from what the dialog shows for missing keys, for example TrInfoBtn=0
    // against a checked box, PageSize=150 against 200 and Feels3=80 against 100. A key that is not
    // read, or is written under another name, therefore shows up as a difference.
    const QByteArray stored =
        "[Kiosk]\nAddress=srv.example\nSecondaryAddress=alt.example\nCAFile=/etc/kiosk/ca.pem\n"
        "[Settings]\nTrInfoBtn=0\nReportBtn=0\nMsgBtn=0\nTimeBtn=0\nGraphBtn=0\nTrProgChangeBtn=1\n"
        "LastWorkBtn=1\nClassesBtn=1\nDontStartVisit=1\nEmail=1\nShowVersion=1\nTimeOut=45\n"
        "Use_Logo=1\nLogo_Image=/pics/logo.png\nUpper_Logo_Image=/pics/upper.png\n"
        "AuthUsername=kiosk\nAuthPassword=secret\ntxtSecondaryUsername=kiosk2\ntxtSecondaryPassword=secret2\n"
        "ReaderName=Reader A\nCreateTemporaryCard=1\nShowClassesWeek=1\nShowTrInfoWhenLogged=1\n"
        "EnableLoadQuestions=1\nFeels1=60\nFeels2=70\nFeels3=80\nFeels4=90\nFeels5=110\nPageSize=150\n"
        "TagsBtn=1\nUsedClassificationImagesList=1\n"
        "[Feedback]\nAskUser=1\nAddress=fb@example.com\n"
        "[Reader_Settings]\nType=1\n"
        "[Flags]\nFinland=1\nEngland=1\n";
    writeIni(stored);
    const auto dialog = openDialog();
    save(dialog.get());
    // Stops the test here if the save was refused. The file would then still hold the stored text,
    // and the comparisons below would pass without proving anything.
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The stored text goes through the same IniFile reader as the saved file, so values are
    // compared as read and the layout of the file does not matter.
    const kiosk::IniFile before(folders.writeFile(folders.settingsFolder() + "/before.ini", stored));
    const kiosk::IniFile after = ini();
    const std::pair<const char *, const char *> keys[] = {
        {"Kiosk", "Address"}, {"Kiosk", "SecondaryAddress"}, {"Kiosk", "CAFile"},
        {"Feedback", "AskUser"}, {"Feedback", "Address"}, {"Reader_Settings", "Type"},
        {"Flags", "Finland"}, {"Flags", "England"},
    };
    // The default "-" is not among the stored values, so a key missing after the save cannot pass
    // as equal.
    for (const auto &[section, key] : keys)
        EXPECT_EQ(after.readString(section, key, "-"), before.readString(section, key, "-")) << key;
    for (const char *key : {"TrInfoBtn", "ReportBtn", "MsgBtn", "TimeBtn", "GraphBtn", "TrProgChangeBtn",
                               "LastWorkBtn", "ClassesBtn", "DontStartVisit", "Email", "ShowVersion", "TimeOut",
                               "Use_Logo", "Logo_Image", "Upper_Logo_Image", "AuthUsername", "AuthPassword",
                               "txtSecondaryUsername", "txtSecondaryPassword", "ReaderName",
                               "CreateTemporaryCard", "ShowClassesWeek", "ShowTrInfoWhenLogged",
                               "EnableLoadQuestions", "Feels1", "Feels2", "Feels3", "Feels4", "Feels5",
                               "PageSize", "TagsBtn", "UsedClassificationImagesList"})
        EXPECT_EQ(after.readString("Settings", key, "-"), before.readString("Settings", key, "-")) << key;
    // Sweden was not in the stored text: an unchecked flag is written as 0 rather than left out.
    EXPECT_EQ(after.readString("Flags", "Sweden", "-"), "0");
}

TEST_F(PreferencesTest, MissingKeysOpenWithTheDialogsOwnDefaults)
{
    // The address and the flag are there only so that the save further down is accepted. The keys
    // checked here are all missing.
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n");
    const auto dialog = openDialog();
    for (const char *name : {"ChkTrInfoBtn", "ChkReportBtn", "ChkMsgBtn", "ChkTimeBtn", "ChkGraphBtn"})
        EXPECT_TRUE(box(dialog.get(), name)->isChecked()) << name;
    for (const char *name : {"chkTrProgChangeBtn", "ChkLastWorkBtn", "chkShowClasses", "chkBoxWeekSchedule",
                             "chkUserConf", "ChkTimeOut", "chkBoxEnableTags"})
        EXPECT_FALSE(box(dialog.get(), name)->isChecked()) << name;
    EXPECT_EQ(edit(dialog.get(), "txtPageSize")->text(), "200");
    EXPECT_EQ(edit(dialog.get(), "txtFeeling3")->text(), "100");
    EXPECT_EQ(edit(dialog.get(), "txtTimeOut")->text(), "0");
    EXPECT_TRUE(control<QRadioButton>(dialog.get(), "rdoGroupShowItem0")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(dialog.get(), "rdoReaderTypeItem0")->isChecked());

    save(dialog.get());
    // After one save the file states the value itself, so a later reader no longer depends on its
    // own default for a missing key.
    EXPECT_EQ(ini().readString("Settings", "LastWorkBtn", "-"), "0") << "the dialog's default is saved";
}

// Kiosk.ini has no address here, so opening replaces the start-up value with an empty one. The
// combo box still offers the first entry of servers.lst, but that text does not reach gAddress
// without a save.
TEST_F(PreferencesTest, OpeningTakesTheStoredAddressEvenWhenEmpty)
{
    writeServers("listed\r\n");
    gAddress = "from-start-up";
    const auto dialog = openDialog();
    EXPECT_EQ(gAddress, "");
    EXPECT_EQ(combo(dialog.get(), "IPComboBox")->currentText(), "listed");

    QSignalSpy finished(dialog.get(), &QDialog::finished);
    control<QPushButton>(dialog.get(), "btnClose")->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(gAddress, "") << "closing keeps what the opening did";
    // Closing writes nothing, so the key stays missing.
    EXPECT_FALSE(ini().valueExists("Kiosk", "Address"));
}

// Shows which globals a save updates at once. The time-out is the exception: 120 goes to the file
// while gTimeOut keeps the 5 set before opening.
TEST_F(PreferencesTest, SaveSetsTheGlobalsItOwns)
{
    writeIni("[Flags]\nFinland=1\nEngland=1\n");
    // A value that is neither the stored nor the typed one, so any assignment to the global would
    // be noticed.
    gTimeOut = 5;
    const auto dialog = openDialog();
    combo(dialog.get(), "IPComboBox")->setEditText("new.example");
    combo(dialog.get(), "cmbBoxSecondayServer")->setEditText("new-alt.example");
    edit(dialog.get(), "txtPageSize")->setText("500");
    edit(dialog.get(), "txtFeeling2")->setText("75");
    edit(dialog.get(), "txtTimeOut")->setText("120");
    box(dialog.get(), "chkBoxEnableTags")->setChecked(true);
    edit(dialog.get(), "txtCAFile")->setText("/ca.pem");
    save(dialog.get());

    EXPECT_EQ(gAddress, "new.example");
    EXPECT_EQ(gSecondaryAddress, "new-alt.example");
    EXPECT_EQ(gPageSize, 500) << "no upper bound although the label says 200";
    EXPECT_EQ(ini().readInteger("Settings", "PageSize", 0), 500);
    EXPECT_EQ(gFeels2, 75);
    EXPECT_TRUE(gTagsBtn);
    EXPECT_EQ(gCAFile, "/ca.pem");
    EXPECT_TRUE(gFlagFinland);
    EXPECT_FALSE(gFlagSweden);
    EXPECT_EQ(gTimeOut, 5) << "the time-out takes effect when Kiosk.ini is read again";
    EXPECT_EQ(ini().readInteger("Settings", "TimeOut", 0), 120);
}

// Flags --------------------------------------------------------------------

TEST_F(PreferencesTest, EnglandAndUsaAreExclusive)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nEngland=1\nUSA=1\n");
    const auto dialog = openDialog();
    EXPECT_FALSE(box(dialog.get(), "chkEngland")->isChecked());
    EXPECT_TRUE(box(dialog.get(), "chkUSA")->isChecked());

    save(dialog.get());
    EXPECT_EQ(ini().readString("Flags", "England", "-"), "0");
    EXPECT_EQ(ini().readString("Flags", "USA", "-"), "1");

    box(dialog.get(), "chkEngland")->setChecked(true);
    EXPECT_FALSE(box(dialog.get(), "chkUSA")->isChecked());
}

// The second round opens the file written by the first, so a flag lost while saving is caught by
// the check on the box as well as by the final reads.
TEST_F(PreferencesTest, HiddenFlagsSurviveSaves)
{
    // Norway needs its language file here, because a flag without one is cleared on opening.
    addLanguageFiles({"Norway.xml"});
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\nHongKong=1\nNorway=1\n");
    for (int round = 0; round < 2; ++round) {
        const auto dialog = openDialog();
        EXPECT_TRUE(box(dialog.get(), "chkHongKong")->isChecked());
        save(dialog.get());
    }
    EXPECT_EQ(ini().readString("Flags", "HongKong", "-"), "1");
    EXPECT_EQ(ini().readString("Flags", "Norway", "-"), "1");
}

// A flag whose language file is missing is disabled and unchecked even if it was stored as 1, and
// the next save writes that 0 to the file. Finland keeps its file, so one language stays checked
// and the save is accepted.
TEST_F(PreferencesTest, MissingLanguageFileDisablesItsFlag)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\nGermany=1\nNorway=1\n");
    removeLanguageFiles({"German.xml", "Norway.xml"});
    const auto dialog = openDialog();
    for (const char *name : {"chkGermany", "chkNorway"}) {
        EXPECT_FALSE(box(dialog.get(), name)->isEnabled()) << name;
        EXPECT_FALSE(box(dialog.get(), name)->isChecked()) << name;
    }
    EXPECT_TRUE(box(dialog.get(), "chkFinland")->isEnabled());
    save(dialog.get());
    EXPECT_EQ(ini().readString("Flags", "Germany", "-"), "0");
    EXPECT_EQ(ini().readString("Flags", "Norway", "-"), "0");
}

TEST_F(PreferencesTest, LanguageFileFoundWithoutRegardToCase)
{
    // The usual spelling has to go first, otherwise the box would be enabled by the exact name and
    // the test would prove nothing about case.
    removeLanguageFiles({"Spain.xml"});
    addLanguageFiles({"spain.XML"});
    const auto dialog = openDialog();
    EXPECT_TRUE(box(dialog.get(), "chkSpain")->isEnabled());
}

// One choice of languages and the language file expected after the save.
struct LanguageCase
{
    // Becomes part of the test's name, so googletest accepts only letters, digits and underscores,
    // and each name must be unique within the suite.
    const char *name;
    // Object names of the flag boxes to check; the stored file sets no flags of its own.
    QStringList checked;
    QString expected;
};

class LanguageChoice : public PreferencesFixture, public testing::WithParamInterface<LanguageCase>
{
};

// A single checked flag decides the language, in the file and in the global alike. With two
// checked there is no single answer, so Old.xml stays in both places.
TEST_P(LanguageChoice, OneCheckedLanguageBecomesTheLanguage)
{
    addLanguageFiles({"Spain.xml", "Sweden.xml"});
    writeIni("[Kiosk]\nAddress=srv\n[Settings]\nLanguage=Old.xml\n");
    gLanguageFile = "Old.xml";
    const auto dialog = openDialog();
    // The array made by toLatin1 lives until the end of the statement, so the pointer has to be
    // used within the same call.
    for (const QString &name : GetParam().checked)
        box(dialog.get(), name.toLatin1().constData())->setChecked(true);
    save(dialog.get());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ini().readString("Settings", "Language", {}), GetParam().expected);
    EXPECT_EQ(gLanguageFile, GetParam().expected);
}

// The USA flag leads to English.xml, so the file name does not have to match the name of the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    testing::Values(LanguageCase{"spain", {"chkSpain"}, "Spain.xml"},
                    LanguageCase{"sweden", {"chkSweden"}, "Sweden.xml"},
                    LanguageCase{"usa", {"chkUSA"}, "English.xml"},
                    LanguageCase{"two_keep_the_old", {"chkEngland", "chkFinland"}, "Old.xml"}),
    [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.name); });

// China is the only flag checked, so the save makes it the language. A font created after that
// must already find the Simplified Chinese family.
TEST_F(PreferencesTest, ALanguageSavedHereGivesHanCharactersItsShapesAtOnce)
{
    // The screens shown after the dialog read the language it saved; a label
    // styled in Arial must not wait for a restart to drop the Japanese shapes.
    const auto restore = qScopeGuard([] { kiosk::InstallFontFallbacks(); });
    addLanguageFiles({"China.xml"});
    writeIni("[Kiosk]\nAddress=srv\n[Settings]\nLanguage=English.xml\n");
    const auto dialog = openDialog();
    box(dialog.get(), "chkChina")->setChecked(true);
    save(dialog.get());
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(24);
    EXPECT_EQ(formstest::HanFamily(arial), QStringLiteral("Noto Sans CJK SC"));
}

// Colours -------------------------------------------------------------------

struct ColourCase
{
    const char *name;
    // Lines placed under [Settings]; empty stands for a file without the key.
    QByteArray stored;
    int imagesList;
    // In the order not performed, under, full and over performed, the same order as the key and
    // global arrays in the test.
    std::array<int, 4> colours;
};

// The two sets differ in the last three colours and share the first, so NotPerformedColor alone
// cannot tell them apart.
const std::array<int, 4> kNewSet = {0xC0C0C0, 0xB16A00, 0x339966, 0x27D7B0};
const std::array<int, 4> kOldSet = {0xC0C0C0, 0x1C1CCC, 0x1AA927, 0xD47C39};

class ColourSet : public PreferencesFixture, public testing::WithParamInterface<ColourCase>
{
};

// Only the number 1 selects the new set. Number 2, a missing key and an unknown number such as 7
// all end as the old set, and the save writes 2 for them. The colours are stored as decimal text,
// so 0xC0C0C0 is expected as 12632256.
TEST_P(ColourSet, StoredChoiceIsSavedAsItsExactColours)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Settings]\n" + GetParam().stored);
    const auto dialog = openDialog();
    save(dialog.get());
    const kiosk::IniFile file = ini();
    EXPECT_EQ(file.readInteger("Settings", "UsedClassificationImagesList", 0), GetParam().imagesList);
    EXPECT_EQ(gUsedClassificationImagesList, GetParam().imagesList);
    const char *keys[] = {"NotPerformedColor", "UnderPerformedColor", "FullPerformedColor", "OverPerformedColor"};
    // Copied after the save, so the array holds the new values; filled earlier it would keep the
    // old ones.
    const int globals[] = {gNotPerformedColor, gUnderPerformedColor, gFullPerformedColor, gOverPerformedColor};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file.readString("Settings", keys[i], {}), QString::number(GetParam().colours[i])) << keys[i];
        EXPECT_EQ(globals[i], GetParam().colours[i]) << keys[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourSet,
                         testing::Values(ColourCase{"new", "UsedClassificationImagesList=1\n", 1, kNewSet},
                                         ColourCase{"old", "UsedClassificationImagesList=2\n", 2, kOldSet},
                                         ColourCase{"missing", "", 2, kOldSet},
                                         ColourCase{"other", "UsedClassificationImagesList=7\n", 2, kOldSet}),
                         [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

// Uses real mouse clicks because setChecked does not clear the other box, as the next test relies
// on.
TEST_F(PreferencesTest, PressingOneColourBoxClearsTheOther)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Settings]\nUsedClassificationImagesList=2\n");
    const auto dialog = openDialog();
    dialog->show();
    QCheckBox *newColours = box(dialog.get(), "chkboxNewKioskColors");
    QCheckBox *oldColours = box(dialog.get(), "chkboxOldKioskColors");
    control<QTabWidget>(dialog.get(), "PageControl1")->setCurrentIndex(1);

    // The point near the left edge lies on the box's own mark. A check box reacts only on its mark
    // and label, so the middle of a wide one could miss.
    QTest::mouseClick(newColours, Qt::LeftButton, {}, QPoint(10, newColours->height() / 2));
    EXPECT_TRUE(newColours->isChecked());
    EXPECT_FALSE(oldColours->isChecked());

    // Pressing the checked box leaves neither: the old set is saved.
    QTest::mouseClick(newColours, Qt::LeftButton, {}, QPoint(10, newColours->height() / 2));
    EXPECT_FALSE(newColours->isChecked());
    EXPECT_FALSE(oldColours->isChecked());
    save(dialog.get());
    EXPECT_EQ(ini().readInteger("Settings", "UsedClassificationImagesList", 0), 2);
}

// With no stored choice the dialog opens with the old set checked. Setting the other box from code
// leaves both checked, and then the new set takes precedence: the file gets 1 and the new colours.
TEST_F(PreferencesTest, BothColourBoxesCheckedSaveTheNewSet)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n");
    const auto dialog = openDialog();
    box(dialog.get(), "chkboxNewKioskColors")->setChecked(true);
    ASSERT_TRUE(box(dialog.get(), "chkboxOldKioskColors")->isChecked());
    save(dialog.get());
    EXPECT_EQ(ini().readInteger("Settings", "UsedClassificationImagesList", 0), 1);
    EXPECT_EQ(ini().readInteger("Settings", "UnderPerformedColor", 0), 0xB16A00);
}

// Time-out ------------------------------------------------------------------

TEST_F(PreferencesTest, TimeOutBoxAndText)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Settings]\nTimeOut=300\n");
    const auto dialog = openDialog();
    QCheckBox *timeOut = box(dialog.get(), "ChkTimeOut");
    QLineEdit *text = edit(dialog.get(), "txtTimeOut");
    EXPECT_TRUE(timeOut->isChecked());
    EXPECT_EQ(text->text(), "300");

    timeOut->setChecked(false);
    EXPECT_EQ(text->text(), "0");
    timeOut->setChecked(true);
    EXPECT_EQ(text->text(), "0") << "checking again waits for a typed value";

    text->setText("45");
    timeOut->setChecked(false);
    // Typed while the box is unchecked, so the text stays at 45 until the neighbouring box is
    // toggled.
    text->setText("45");
    box(dialog.get(), "chkShowTrInfoWhenLogged")->toggle();
    EXPECT_EQ(text->text(), "0") << "a click on its neighbour resets an unchecked time-out";

    // An empty time-out is not refused as an empty feeling is: the save turns it into 0, both in
    // the field and in the file.
    text->clear();
    save(dialog.get());
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(ini().readString("Settings", "TimeOut", {}), "0");
}

// The path field is brought in line with the box only when the box changes, so the test goes
// through both changes after looking at the state on opening.
TEST_F(PreferencesTest, LogoPathFollowsItsCheckBox)
{
    const auto dialog = openDialog();
    QCheckBox *useLogo = box(dialog.get(), "chkBoxUseLogo");
    EXPECT_TRUE(edit(dialog.get(), "txtLogoPath")->isEnabled()) << "enabled until the first change";
    useLogo->setChecked(true);
    EXPECT_TRUE(edit(dialog.get(), "txtLogoPath")->isEnabled());
    useLogo->setChecked(false);
    EXPECT_FALSE(edit(dialog.get(), "txtLogoPath")->isEnabled());
}

// Checks before anything is written -----------------------------------------

struct RefusedCase
{
    const char *name;
    // May also name the address combo box or the Finland box; the test picks the matching way to
    // change it.
    const char *field;      // edit made invalid, or empty
    // Not used for the Finland box, which is simply unchecked.
    const char *value;
    const char *messageKey;
    // Index of the tab that holds the field, counted from 0.
    int page;
};

class RefusedSave : public PreferencesFixture, public testing::WithParamInterface<RefusedCase>
{
};

// Each case spoils one field of an otherwise acceptable dialog. The save must show exactly one
// message, turn to the tab with that field and leave both files byte for byte as they were.
TEST_P(RefusedSave, WritesNothingAndShowsTheField)
{
    const QByteArray stored = "[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n[Settings]\nFeels2=90\n";
    writeIni(stored);
    writeServers("srv\r\n");
    const auto dialog = openDialog();
    const RefusedCase &c = GetParam();
    if (QString(c.field) == "IPComboBox")
        combo(dialog.get(), c.field)->setEditText(c.value);
    else if (QString(c.field) == "chkFinland")
        box(dialog.get(), c.field)->setChecked(false);
    else
        edit(dialog.get(), c.field)->setText(c.value);
    // A valid change elsewhere, so that a save writing some fields before it finds the bad one
    // would alter the file.
    combo(dialog.get(), "cmbBoxSecondayServer")->setEditText("not saved");
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    save(dialog.get());
    EXPECT_EQ(messages, QStringList{TextCtrl::Text("FrmPreferneces", c.messageKey)});
    // Guards the comparison above, which would also hold if the key had no text and both sides
    // were empty.
    EXPECT_FALSE(messages.value(0).isEmpty());
    EXPECT_EQ(page(dialog.get()), c.page);
    EXPECT_EQ(finished.count(), 0) << "the dialog stays open";
    EXPECT_EQ(iniContent(), stored);
    EXPECT_EQ(serversContent(), "srv\r\n");
}

// 99999999999 consists of digits only but exceeds the largest 32-bit integer, 2147483647, so it
// counts as not a number. The staff password case leaves the repeat field empty, which makes the
// two differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSave,
    testing::Values(RefusedCase{"no_address", "IPComboBox", "", "_NOSERVERADDRESS", 0},
                    RefusedCase{"no_language", "chkFinland", "", "_NOLANGUAGE", 3},
                    RefusedCase{"empty_feeling", "txtFeeling3", "", "_NOTANUMBER", 5},
                    RefusedCase{"page_size_too_big", "txtPageSize", "99999999999", "_NOTANUMBER", 0},
                    RefusedCase{"time_out_text", "txtTimeOut", "soon", "_NOTANUMBER", 1},
                    RefusedCase{"staff_password_repeat", "txtStaffPassword", "Secret1",
                                "_STAFFPASSWORDMISMATCH", 0}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, DigitFieldsTakeOnlyDigits)
{
    const auto dialog = openDialog();
    QLineEdit *pageSize = edit(dialog.get(), "txtPageSize");
    // The field opens with a default value, to which the typed characters would otherwise be
    // added.
    pageSize->clear();
    // Sent as key presses because typed characters go through the validator; the letter and the
    // minus sign are dropped and 12 remains.
    QTest::keyClicks(pageSize, "1a-2");
    EXPECT_EQ(pageSize->text(), "12");
}

TEST_F(PreferencesTest, UnwritableSettingsFileKeepsTheDialogOpen)
{
    // A folder in the file's place refuses the write, also to root.
    QFile::remove(iniPath());
    QDir().mkpath(iniPath());
    // An earlier test in the same process may have left this true, which would spoil the last
    // check.
    gFlagFinland = false;
    const auto dialog = openDialog();
    // The address and the language make the fields acceptable, so the save gets as far as writing
    // the file.
    combo(dialog.get(), "IPComboBox")->setEditText("new.example");
    box(dialog.get(), "chkFinland")->setChecked(true);
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    save(dialog.get());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(gAddress, "") << "the globals change only with the file";
    EXPECT_FALSE(gFlagFinland);
}

// Staff password ------------------------------------------------------------

TEST_F(PreferencesTest, StaffPasswordIsStoredAsAHash)
{
    writeIni("[Kiosk]\nAddress=srv\n[Flags]\nFinland=1\n");
    const auto dialog = openDialog();
    edit(dialog.get(), "txtStaffPassword")->setText("Front desk 7");
    edit(dialog.get(), "txtStaffPasswordRepeat")->setText("Front desk 7");
    save(dialog.get());

    const QString stored = ini().readString("Kiosk", "StaffPassword", {});
    EXPECT_FALSE(iniContent().contains("Front desk"));
    EXPECT_TRUE(kiosk::PasswordHash::Verify("Front desk 7", stored));
    EXPECT_EQ(gStaffPassword, stored);
}

// Two empty fields mean no change rather than an empty password, so the stored entry must come
// back character for character.
TEST_F(PreferencesTest, EmptyStaffPasswordKeepsTheStoredOne)
{
    writeIni("[Kiosk]\nAddress=srv\nStaffPassword=pbkdf2-sha256$1$c2FsdA==$aGFzaA==\n[Flags]\nFinland=1\n");
    const auto dialog = openDialog();
    EXPECT_EQ(edit(dialog.get(), "txtStaffPassword")->text(), "") << "the hash is never shown";
    save(dialog.get());
    EXPECT_EQ(ini().readString("Kiosk", "StaffPassword", {}), "pbkdf2-sha256$1$c2FsdA==$aGFzaA==");
}

}
