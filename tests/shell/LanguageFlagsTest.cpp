/*
 * Checks the login screen's flag bar: which languages fill its slots, which flag looks pressed,
 * and what a tap does to captions, keyboard and stored language. Tests pass the language switches
 * as ini text to createForm, and set the starting language before it when they need another one.
 * Each slot has a released and a pressed picture at the same place, and the one on top tells the
 * state. The slot's tag holds a language code, which may outlive the picture, so a slot counts as
 * filled only while its pixmap is not null.
 */
#include "LoginScreenFixture.h"

#include "platform/IniFile.h"
#include "platform/TextCtrl.h"
#include "common/LanguageFiles.h"
#include "shell/LanguageFlags.h"
#include "platform/KioskError.h"
#include "platform/widgets/PictureFile.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "settings/Globals.h"
#include "common/NamedCase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

using logintest::LoginScreenTest;

// Seventeen switches but sixteen languages, because England and USA share one flag. The bar has
// fifteen slots, so one language is left over.
const char *const kAllFlags = "Finland=1\nSweden=1\nNorway=1\nEngland=1\nUSA=1\nGermany=1\nFrance=1\nRussia=1\n"
                              "Japan=1\nChina=1\nKorea=1\nDutch=1\nSpain=1\nItaly=1\nPortuguese=1\nPolish=1\nThai=1\n";

class LanguageFlagsTest : public LoginScreenTest
{
protected:
    // Slots count from 1 and are positions, not languages; tagOf tells which language sits there.
    QLabel *flag(int slot) const { return label(QStringLiteral("imgFlag%1").arg(slot)); }
    QLabel *pressedFlag(int slot) const { return label(QStringLiteral("imgFlagDown%1").arg(slot)); }
    int tagOf(int slot) const { return flag(slot)->property("tag").toInt(); }
    bool shows(int slot, const QString &picture) const
    {
        // Compares pixels, since the two pixmaps are loaded separately.
        return flag(slot)->pixmap().toImage() == kiosk::loadPicture(picture).toImage();
    }
    // The picture a member sees, and taps, at a slot.
    QWidget *onTop(int slot) const { return form->childAt(flag(slot)->geometry().center()); }
    // The codes in the slots, up to the first empty one.
    std::vector<int> codesShown() const
    {
        std::vector<int> codes;
        // Stops on the missing picture and not on the tag, because an emptied slot keeps its old
        // tag.
        for (int slot = 1; slot <= 15 && !flag(slot)->pixmap().isNull(); ++slot)
            codes.push_back(tagOf(slot));
        return codes;
    }
    bool nationalKeysShown() const
    {
        // Asks relative to the keyboard, so the answer holds even while the keyboard itself or the
        // form is not on screen.
        return form->keybForm->findChild<QWidget *>(QStringLiteral("imgÅUp"))->isVisibleTo(form->keybForm);
    }
    // Pictures the program folder lacks: the folder becomes a copy without them.
    void removePictures(const QStringList &relativePaths)
    {
        const QString pictures = folders.programFolder() + "/BackgroundPics";
        const QString built = QFile::symLinkTarget(pictures);
        // The folder has to be a symbolic link, and its target is read before the link goes. A
        // failed assertion leaves only this helper; the calling test runs on.
        ASSERT_FALSE(built.isEmpty());
        QFile::remove(pictures);
        // The file listing is not recursive, so the folder itself (the empty entry) and both flag
        // folders are filled one by one with links.
        for (const QString &sub : {QString(), QStringLiteral("/Flags"), QStringLiteral("/Flags pressed")}) {
            QDir().mkpath(pictures + sub);
            for (const QString &name : QDir(built + sub).entryList(QDir::Files))
                QFile::link(built + sub + '/' + name, pictures + sub + '/' + name);
        }
        // Deletes links only, so the pictures they point to remain for other tests.
        for (const QString &path : relativePaths)
            QFile::remove(pictures + '/' + path);
    }
};

// The ini text to start with, the codes expected from slot 1 onwards, and whether the bar is
// shown. The last two are separate because a slot can be filled while the bar is hidden.
struct SlotCase : kiosktest::NamedCase
{
    const char *flags;
    std::vector<int> codes;
    bool visible;
};

class FlagSlotsTest : public LanguageFlagsTest, public testing::WithParamInterface<SlotCase>
{
};

TEST_P(FlagSlotsTest, SwitchedOnLanguagesTakeTheSlotsInOrder)
{
    const SlotCase &c = GetParam();
    createForm(c.flags);
    EXPECT_EQ(codesShown(), c.codes);
    // Slot 1 stands for the whole bar here.
    EXPECT_EQ(flag(1)->isVisibleTo(form.get()), c.visible);
    EXPECT_EQ(pressedFlag(1)->isVisibleTo(form.get()), c.visible);
}

// Order follows the language codes, not the ini text: Germany (5) is listed first but comes after
// Finland (1). The bar appears from two languages on. England and USA count once, so Sweden is
// needed to show it, while HongKong adds nothing to Finland and the bar stays hidden.
const SlotCase kSlotCases[] = {
    {"none", "", {}, false},
    {"one_is_not_offered", "Germany=1\n", {5}, false},
    {"two", "Germany=1\nFinland=1\n", {1, 5}, true},
    {"england_and_usa_are_one_language", "England=1\nUSA=1\nSweden=1\n", {2, 4}, true},
    {"hong_kong_has_no_flag", "HongKong=1\nFinland=1\n", {1}, false},
    {"sixteen_leave_thai_out", kAllFlags, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FlagSlotsTest, testing::ValuesIn(kSlotCases),
                         kiosktest::CaseName{});

TEST_F(LanguageFlagsTest, EnglishShowsTheKingdomFlagWhenEnglandIsOnElseTheStatesFlag)
{
    // Finland takes slot 1, which puts English in slot 2 in both forms.
    createForm("England=1\nUSA=1\nFinland=1\n");
    EXPECT_TRUE(shows(2, "BackgroundPics//Flags//United_Kingdom_64.png"));
    createForm("USA=1\nFinland=1\n");
    EXPECT_TRUE(shows(2, "BackgroundPics//Flags//United_States_64.png"));
}

TEST_F(LanguageFlagsTest, CurrentLanguageLooksPressedAndSetsTheKeyboard)
{
    // Two languages are needed: with one the bar is hidden, and onTop would find neither picture.
    createForm("Finland=1\nEngland=1\n");
    EXPECT_EQ(onTop(2), pressedFlag(2)) << "English is the current language";
    EXPECT_EQ(onTop(1), flag(1));
    EXPECT_FALSE(nationalKeysShown()) << "the English keyboard has no national letters";
}

TEST_F(LanguageFlagsTest, LanguageNamedInAnotherCaseIsNotCurrent)
{
    // File names are compared with case, so this one matches no flag: both look released and no
    // keyboard layout is chosen.
    language = QStringLiteral("english.xml");
    createForm("Finland=1\nEngland=1\n");
    EXPECT_EQ(onTop(1), flag(1));
    EXPECT_EQ(onTop(2), flag(2));
    EXPECT_TRUE(nationalKeysShown()) << "the keyboard keeps its layout";
}

TEST_F(LanguageFlagsTest, FlagWithoutItsPictureLeavesItsSlotToTheNextLanguage)
{
    // Only Sweden's pressed picture is removed. A language needs both pictures to get a slot, so
    // Norway (3) moves up to slot 2 and slot 3 stays empty.
    removePictures({QStringLiteral("Flags pressed/Sweden_64.png")});
    createForm("Finland=1\nSweden=1\nNorway=1\n");
    EXPECT_EQ(codesShown(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(flag(3)->pixmap().isNull());
}

TEST_F(LanguageFlagsTest, TapSwitchesCaptionsKeyboardAndStoredLanguage)
{
    createForm("Finland=1\nEngland=1\n");
    // Typed in first so that the clearing by the new captions can be seen.
    loginEdit()->setText(QStringLiteral("anna"));
    tap(flag(1));
    EXPECT_EQ(label("lblPassword")->text(), "Salasana:");
    EXPECT_TRUE(loginEdit()->text().isEmpty()) << "captions reset the user name";
    // The choice must reach both the running program and the ini file.
    EXPECT_EQ(gLanguageFile, "Finnish.xml");
    EXPECT_EQ(kiosk::IniFile(settingsIni()).readString("Settings", "Language", {}), "Finnish.xml");
    EXPECT_TRUE(nationalKeysShown());
    EXPECT_EQ(onTop(1), pressedFlag(1));
    EXPECT_EQ(onTop(2), flag(2)) << "the other flag shows released";

    // Taps the pressed picture, which now covers the flag in slot 1.
    tap(onTop(1));
    EXPECT_EQ(gLanguageFile, "Finnish.xml") << "tapping the current flag does nothing";
    tap(onTop(2));
    EXPECT_EQ(label("lblPassword")->text(), "Password:");
    EXPECT_EQ(onTop(2), pressedFlag(2));
    EXPECT_EQ(onTop(1), flag(1));
}

TEST_F(LanguageFlagsTest, LanguageFileThatFailsToLoadChangesNothing)
{
    // The form still opens without this file, as it starts in English; the loss shows only when
    // the German flag is chosen.
    QFile::remove(folders.programFolder() + "/Languages/German.xml");
    createForm("Finland=1\nEngland=1\nGermany=1\n");
    // Called directly and not through tap, so the exception reaches the expectation without
    // passing through Qt's event delivery. The file must load before anything else changes:
    // captions, global, ini entry and pressed flag all still say English.
    EXPECT_THROW(form->imgFlag1Click(flag(3)), kiosk::KioskError);
    EXPECT_EQ(label("lblPassword")->text(), "Password:");
    EXPECT_EQ(gLanguageFile, "English.xml");
    EXPECT_EQ(kiosk::IniFile(settingsIni()).readString("Settings", "Language", {}), "English.xml");
    EXPECT_EQ(onTop(2), pressedFlag(2));
    EXPECT_EQ(onTop(3), flag(3));
}

TEST_F(LanguageFlagsTest, NewLayoutShowsEveryLanguageButTheCurrentReleased)
{
    createForm("Finland=1\nEngland=1\n");
    ASSERT_EQ(onTop(2), pressedFlag(2));
    // The staff switch Sweden on: English moves to slot 3 and Sweden takes slot 2.
    gFlagSweden = true;
    // Slot 2 showed English as pressed. After the new layout it holds Sweden, so its released
    // picture must come back on top, while slot 3 takes over the pressed look.
    form->LayoutFlags();
    EXPECT_EQ(codesShown(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(onTop(2), flag(2)) << "Sweden is tappable";
    EXPECT_EQ(onTop(3), pressedFlag(3));
}

TEST_F(LanguageFlagsTest, EmptiedSlotIgnoresTaps)
{
    language = QStringLiteral("Finnish.xml");
    createForm("Finland=1\nSweden=1\nEngland=1\n");
    gFlagSweden = false;
    // The codes go from 1, 2, 4 to 1, 4, which leaves slot 3 without a picture but with tag 4.
    // Going by the tag alone, the tap below would switch to English.
    form->LayoutFlags();
    ASSERT_TRUE(flag(3)->pixmap().isNull()) << "slot 3 still carries the English tag";
    tap(flag(3));
    EXPECT_EQ(gLanguageFile, "Finnish.xml");
    EXPECT_EQ(onTop(1), pressedFlag(1));
}

// A tap on each flag of the bar, from another language, as the member sees it.
struct TapCase : kiosktest::NamedCase
{
    // Owns its text, unlike the literals of SlotCase, because TapCases joins it from parts that
    // are gone when it returns.
    QByteArray flags;
    QString startLanguage;
    int code;
};

std::vector<TapCase> TapCases()
{
    // The Kiosk.ini switch of each language, in the flag bar's order.
    const char *const switches[] = {"Finland", "Sweden",  "Norway", "England", "Germany", "France",
                                    "Russia",  "Japan",   "China",  "Korea",   "Dutch",   "Spain",
                                    "Italy",   "Portuguese", "Polish", "Thai"};
    std::vector<TapCase> cases;
    // Each case switches on the tapped language and one other, enough to show the bar and give
    // even the last code a slot. Code 5 gives "Germany=1\nFinland=1\n" starting in Finnish; code 1
    // cannot start from itself, so it pairs with England and starts in English.
    for (int code = 1; code <= 16; ++code) {
        const bool finnish = code == 1;
        cases.push_back({switches[code - 1], QByteArray(switches[code - 1]) + "=1\n" + (finnish ? "England=1\n" : "Finland=1\n"),
                         finnish ? QStringLiteral("English.xml") : QStringLiteral("Finnish.xml"), code});
    }
    return cases;
}

class FlagTapTest : public LanguageFlagsTest, public testing::WithParamInterface<TapCase>
{
protected:
    // Returns 0 when no slot holds the code, which is free for this since slots start at 1. The
    // pixmap test skips tags left in empty slots.
    int slotOf(int code) const
    {
        for (int slot = 1; slot <= 15; ++slot)
            if (!flag(slot)->pixmap().isNull() && tagOf(slot) == code)
                return slot;
        return 0;
    }
};

TEST_P(FlagTapTest, LoadsTheLanguageAndReCaptionsTheLoginScreen)
{
    const TapCase &c = GetParam();
    const QString file = kiosk::LanguageFlagByCode(c.code)->languageFile;
    language = c.startLanguage;
    createForm(c.flags);
    const int slot = slotOf(c.code);
    ASSERT_NE(slot, 0);
    // The direct call lets a failed load be reported here, under the name of the case.
    ASSERT_NO_THROW(form->imgFlag1Click(flag(slot))) << "no error notice";
    EXPECT_EQ(gLanguageFile, file);
    EXPECT_EQ(onTop(slot), pressedFlag(slot));

    // The expected captions are read from the language files themselves, so no translation is
    // repeated in the test.
    const QString texts = kiosktest::loadShippedLanguage(file);
    const QString before = kiosktest::loadShippedLanguage(c.startLanguage);
    bool changed = false;
    for (const char *name : {"lblMember", "lblUsername", "lblPassword", "lblLogin", "lblJoin", "lblHelp"}) {
        QString expected, old;
        TextCtrl::GetControlText(expected, texts, QStringLiteral("MainClientLoginForm"), QString::fromLatin1(name));
        TextCtrl::GetControlText(old, before, QStringLiteral("MainClientLoginForm"), QString::fromLatin1(name));
        EXPECT_EQ(label(QString::fromLatin1(name))->text(), expected) << name;
        // A single caption may read the same in two languages, so one difference among the six is
        // enough. Without any, the test would pass on a screen that never changed.
        changed = changed || expected != old;
    }
    EXPECT_TRUE(changed) << "the login screen reads as before";
}

INSTANTIATE_TEST_SUITE_P(EveryFlag, FlagTapTest, testing::ValuesIn(TapCases()),
                         kiosktest::CaseName{});

TEST_F(LanguageFlagsTest, StatesFlagStandsForEnglishWhenTheKingdomIsOff)
{
    language = QStringLiteral("Finnish.xml");
    createForm("USA=1\nFinland=1\n");
    tap(flag(2));
    EXPECT_EQ(gLanguageFile, "English.xml");
    EXPECT_EQ(onTop(2), pressedFlag(2));
    // The pressed picture must be the States one too, not just the released one.
    EXPECT_EQ(pressedFlag(2)->pixmap().toImage(),
              kiosk::loadPicture("BackgroundPics//Flags pressed//United_States_64.png").toImage());
}

}
