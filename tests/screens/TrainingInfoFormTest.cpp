/*
 * Drives the training program screen through its picture tiles, exercise list, paging arrows and
 * fade, and checks what a member sees. A test adds programs to the member first and then calls
 * Form(), which builds the screen from them; a program added later needs another Form(). The tiles
 * lie 220 apart in one strip, so paging is checked by the strip's left edge. A tap on an enabled
 * tile changes the member's current program at once, while the link posts a message asking the
 * main form to save it, so tests put a recorder in the main form's place.
 */
#include "ElidedCell.h"
#include "ProgramTestSupport.h"
#include "ScrollerNub.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "common/CompletionRecorder.h"
#include "common/TestPaths.h"
#include "common/ui/PaintedText.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TScroller.h"
#include "ui_TtrainingInfoForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace programtest {
namespace {

using Look = TtrainingInfoForm::TileLook;

// Programs are numbered from 1 in their names but from 0 as tile indexes, so tile 2 is "P3" with
// id 13.
class TrainingInfoFormTest : public ProgramScreenTest
{
protected:
    // `count` programs "P1" ..., ids 11, 12, ...; the one at `current` (0-based) is current.
    void AddPrograms(int count, int current, int exercises = 1)
    {
        for (int i = 0; i < count; ++i)
            AddProgram(11 + i, QStringLiteral("P%1").arg(i + 1), i == current, exercises);
    }
    std::vector<Look> Looks() const
    {
        std::vector<Look> looks;
        for (int i = 0; i < int(member->GetTrainingPrograms().size()); ++i)
            looks.push_back(form->GetTileLook(i));
        return looks;
    }
    void TapTile(int index) { QTest::mouseClick(form->GetTileImage(index), Qt::LeftButton); }
    void TapLink() { QTest::mouseClick(Ui().lblMakeItYourCurrent, Qt::LeftButton); }
    int StripLeft() { return Ui().FlowPanel1->x(); }
    int LinkLeftBesideSelection()
    {
        const QRect selected = Ui().lblSelected->geometry();
        return selected.x() + selected.width() + 5;
    }
};

TEST_F(TrainingInfoFormTest, ThreeTilesFitWithoutArrowsFourPageOneTileAtATime)
{
    AddPrograms(3, 0);
    Form();
    EXPECT_EQ(Ui().ScrollBox1->x(), 72);
    EXPECT_GE(Ui().ScrollBox1->width(), StripLeft() + 3 * 220) << "the third tile shows whole";
    EXPECT_TRUE(Ui().imgNextProg->isHidden());
    EXPECT_TRUE(Ui().imgPreviousTrProg->isHidden());

    AddProgram(14, QStringLiteral("P4"), false);
    Form();
    EXPECT_EQ(Ui().ScrollBox1->x(), 168);
    EXPECT_FALSE(Ui().imgNextProg->isHidden());
    EXPECT_EQ(Ui().FlowPanel1->width(), 880);
    ASSERT_EQ(StripLeft(), 1);
    form->imgNextProgClick();
    EXPECT_EQ(StripLeft(), -219);
    // This step stays put because the strip's right edge is at -219 + 880 = 661; before the first
    // step it was at 1 + 880 = 881, past 797.
    form->imgNextProgClick();
    EXPECT_EQ(StripLeft(), -219) << "661 does not reach past 797";
    form->imgPreviousTrProgClick();
    EXPECT_EQ(StripLeft(), 1);
    // Puts the strip off the tile grid, where a full step back would give -100 + 220 = 120 and
    // leave a gap before the first tile.
    Ui().FlowPanel1->move(-100, Ui().FlowPanel1->y());
    form->imgPreviousTrProgClick();
    EXPECT_EQ(StripLeft(), 0) << "less than a tile back snaps to the start";
}

// Tile n begins at 220 * n in the strip, and adding the strip's left edge gives its place in the
// box. With the last of six current, 1 + 440 - 1100 = -659 puts tile 5 at 441, the third slot;
// with tile 2 current, -219 puts it at 221, the second.
TEST_F(TrainingInfoFormTest, EveryShowPutsTheCurrentTileInTheSameSlot)
{
    struct Case
    {
        int programs;
        int current;
        int left;
    };
    const Case cases[] = {
        {6, 5, 1 + 440 - 1100}, // the last tile in the third slot
        {6, 2, 1 + 220 - 440},  // others in the second
        {6, 0, 1},              // the first stays in the first
        {3, 2, 1},              // no paging
    };
    for (const Case &c : cases) {
        // AddPrograms adds to what the member already has, so each case starts with a new member.
        member = std::make_unique<webPerson>();
        AddPrograms(c.programs, c.current);
        Form();
        form->show();
        EXPECT_EQ(StripLeft(), c.left) << c.programs << " programs, current " << c.current;
        form->hide();
        form->show();
        EXPECT_EQ(StripLeft(), c.left) << "shown again";
    }
}

// Dark marks the chosen tile, Check the stored current program, and DarkCheck a tile that is both.
// After the tap on tile 0 the check stays on tile 2 although GetCurrentProgramIndex() already
// gives 0, since nothing has been saved yet.
TEST_F(TrainingInfoFormTest, TilesShowTheListedAndTheStoredCurrentProgram)
{
    AddPrograms(4, 2, 7);
    Form();
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Plain, Look::Plain, Look::DarkCheck, Look::Plain}));
    EXPECT_EQ(Ui().StringGrid1->Cells(0, 0), QStringLiteral("Exercises (7)"));
    EXPECT_EQ(Ui().StringGrid1->RowCount(), 8);
    EXPECT_EQ(Ui().lblSelected->text(), QStringLiteral("P3 is selected."));
    EXPECT_TRUE(Ui().lblMakeItYourCurrent->text().isEmpty());

    TapTile(0);
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Dark, Look::Plain, Look::Check, Look::Plain}));
    EXPECT_EQ(Ui().lblSelected->text(), QStringLiteral("P1 is selected."));
    EXPECT_EQ(Ui().StringGrid1->Cells(0, 1), QStringLiteral("P1 1"));
    EXPECT_EQ(Ui().lblMakeItYourCurrent->text(), QStringLiteral("Make it your current program"));
    EXPECT_TRUE(Ui().lblMakeItYourCurrent->font().underline());
    EXPECT_EQ(Ui().lblMakeItYourCurrent->x(), LinkLeftBesideSelection());
    EXPECT_TRUE(Member().IsCurrentProgramChanged());
    EXPECT_EQ(Member().GetCurrentProgramIndex(), 0);

    TapTile(2);
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Plain, Look::Plain, Look::DarkCheck, Look::Plain}));
    EXPECT_TRUE(Ui().lblMakeItYourCurrent->text().isEmpty());
    EXPECT_FALSE(Ui().lblMakeItYourCurrent->font().underline());
    EXPECT_FALSE(Member().IsCurrentProgramChanged());
}

// The box shows two tiles and most of a third. Wherever paging or a show puts
// the strip, a long name in the third slot ends in "…" inside the box, under
// its picture, not cut at the box's edge.
TEST_F(TrainingInfoFormTest, ANameInATileTheBoxShowsInPartEndsInsideTheBox)
{
    const QString name = QStringLiteral("Strength base winter, upper and lower body");
    // With the fifth of six current, the show puts the strip at 1 + 220 - 880 = -659, from where
    // three steps back of 220 reach 1.
    for (int i = 0; i < 6; ++i)
        AddProgram(11 + i, name + QStringLiteral(" %1").arg(i + 1), i == 4);
    Form();
    form->show();
    // Looks at what is painted and not at the label's geometry, since a label may reach past the
    // box that clips it. Text wholly outside the box is passed over, and one pixel of overhang is
    // allowed on each side.
    const auto expectNamesInside = [&](const std::string &where) {
        const QRect box = Ui().ScrollBox1->rect();
        for (const formstest::PaintedStep &step : formstest::RecordPainting(*Ui().ScrollBox1))
            if (step.kind == formstest::PaintedStep::Text && step.rect.intersects(box)) {
                EXPECT_TRUE(QRectF(box).adjusted(-1, -1, 1, 1).contains(step.rect))
                    << where << ": \"" << step.text.toStdString() << "\" from " << step.rect.left() << " to "
                    << step.rect.right() << ", box to " << box.width();
            }
        // The tile in the third slot names its program as far as it shows.
        const int third = (Ui().ScrollBox1->width() - StripLeft()) / 220;
        // With the strip at -659 and a box between 441 and 660 wide, the division gives 5, the
        // index of the last tile.
        const auto *label = form->GetTileImage(third)->parentWidget()->findChild<QLabel *>(QStringLiteral("ProgramName"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Strength"))) << where;
        EXPECT_TRUE(label->text().endsWith(u'…')) << where << ": " << label->text().toStdString();
    };
    expectNamesInside("shown with the fifth program current");
    // The steps run in order on one form, each from where the last one left the strip, so the
    // names have to fit again after each move. The fourth presses back with the strip already at
    // the start.
    const std::pair<const char *, void (TtrainingInfoForm::*)()> steps[] = {
        {"back", &TtrainingInfoForm::imgPreviousTrProgClick},
        {"back again", &TtrainingInfoForm::imgPreviousTrProgClick},
        {"back to the start", &TtrainingInfoForm::imgPreviousTrProgClick},
        {"back at the start", &TtrainingInfoForm::imgPreviousTrProgClick},
        {"on", &TtrainingInfoForm::imgNextProgClick},
    };
    for (const auto &[where, step] : steps) {
        (form.get()->*step)();
        expectNamesInside(where);
    }
}

// Today's program, added with the last argument true, is listed when tapped but gets no link. A
// program without exercises becomes the member's current one without being listed, so list and
// label stay at P2.
TEST_F(TrainingInfoFormTest, TodaysProgramsAndEmptyProgramsOfferNoLink)
{
    AddPrograms(2, 0, 2);
    AddProgram(13, QStringLiteral("Today"), false, 1, true);
    AddProgram(14, QStringLiteral("Empty"), false, 0);
    Form();

    TapTile(2);
    EXPECT_EQ(Ui().lblSelected->text(), QStringLiteral("Today is selected."));
    EXPECT_TRUE(Ui().lblMakeItYourCurrent->text().isEmpty());

    TapTile(1);
    ASSERT_FALSE(Ui().lblMakeItYourCurrent->text().isEmpty());
    TapTile(3);
    EXPECT_EQ(Ui().lblSelected->text(), QStringLiteral("P2 is selected.")) << "the list stays";
    EXPECT_EQ(Ui().StringGrid1->Cells(0, 1), QStringLiteral("P2 1"));
    EXPECT_EQ(form->GetTileLook(3), Look::Dark);
    EXPECT_EQ(Member().GetCurrentProgramIndex(), 3);
    EXPECT_TRUE(Ui().lblMakeItYourCurrent->text().isEmpty()) << "it would save a program not shown";

    kiosktest::CompletionRecorder mainForm;
    kiosk::setMainForm(&mainForm);
    TapLink();
    // Messages to the main form are posted, so they reach the recorder when the queue is flushed;
    // without this the recorder would be empty in any case.
    QCoreApplication::sendPostedEvents(&mainForm);
    kiosk::setMainForm(nullptr);
    EXPECT_TRUE(mainForm.messages.empty());
}

// Pressing the link shows the new program as stored before any answer has come. When the save
// fails, the check returns to tile 2, tile 4 stays dark as the chosen one, and the link comes back
// for another try.
TEST_F(TrainingInfoFormTest, TheLinkAsksTheMainFormToSaveAndAFailureOffersItAgain)
{
    AddPrograms(5, 2);
    Form();
    kiosktest::CompletionRecorder mainForm;
    kiosk::setMainForm(&mainForm);
    TapLink();
    QCoreApplication::sendPostedEvents(&mainForm);
    EXPECT_TRUE(mainForm.messages.empty()) << "nothing changed";

    TapTile(4);
    TapLink();
    QCoreApplication::sendPostedEvents(&mainForm);
    // The recorder lives on the stack and a failed ASSERT leaves the test at once, so the global
    // pointer is cleared before the checks.
    kiosk::setMainForm(nullptr);
    ASSERT_EQ(mainForm.messages.size(), 1u);
    EXPECT_EQ(mainForm.messages[0].msg, WM_KIOSK_WEB_RESULT);
    EXPECT_EQ(mainForm.messages[0].wParam, REQ_SAVE_TRAINING_PROGRAM);
    EXPECT_EQ(mainForm.messages[0].lParam, 0);
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Plain, Look::Plain, Look::Plain, Look::Plain, Look::DarkCheck}));
    EXPECT_TRUE(Ui().lblMakeItYourCurrent->text().isEmpty());

    // The save walk got as far as the new current program, then failed.
    while (Member().NextProgramId() != 0) {
    }
    // The loop above calls NextProgramId() for its effect, until 0 marks the end of the walk. Then
    // the member drops the save before the form is told of the failure.
    Member().AbandonProgramSave();
    form->ProgramSaveFailed();
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Plain, Look::Plain, Look::Check, Look::Plain, Look::Dark}));
    EXPECT_EQ(Ui().lblMakeItYourCurrent->text(), QStringLiteral("Make it your current program"));
}

TEST_F(TrainingInfoFormTest, ADisabledStripCanOnlyBeLookedAt)
{
    AddPrograms(4, 1);
    // With false a tap chooses nothing: looks, label and member stay as they were. The arrows move
    // just the strip, from 1 to -219.
    Form(false);
    TapTile(3);
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Plain, Look::DarkCheck, Look::Plain, Look::Plain}));
    EXPECT_EQ(Ui().lblSelected->text(), QStringLiteral("P2 is selected."));
    EXPECT_FALSE(Member().IsCurrentProgramChanged());
    EXPECT_EQ(Member().GetCurrentProgramIndex(), 1);
    form->imgNextProgClick();
    EXPECT_EQ(StripLeft(), -219) << "paging still works";
}

TEST_F(TrainingInfoFormTest, AMemberWithoutProgramsSeesAnEmptyScreen)
{
    Form();
    EXPECT_TRUE(Ui().lblSelected->text().isEmpty());
    EXPECT_EQ(Ui().FlowPanel1->width(), 0);
    EXPECT_EQ(form->GetExerciseScroller(), nullptr);
    // These calls have no program to act on; the test passes if they return without a crash.
    TapLink();
    form->ProgramSaveFailed();
    form->show();
}

TEST_F(TrainingInfoFormTest, ScrollerAndListFollowEachOther)
{
    AddPrograms(1, 0, 5);
    webTrProg &program = *Member().GetTrainingPrograms()[0];
    // Activity 2 stands in list row 3, as row 0 is the heading. Its own type lets the column count
    // below tell that row 3's plan is the one shown.
    program.GetActivities()[2]->SetExerciseType(12);
    Form();
    form->show();
    kiosk::StringGrid &list = *Ui().StringGrid1;
    ASSERT_NE(form->GetExerciseScroller(), nullptr);
    EXPECT_EQ(list.Row(), 1);

    form->ExerciseListScrolled(3);
    EXPECT_EQ(list.Row(), 3);
    EXPECT_EQ(Ui().StringGridSets->ColCount(), 3) << "row 3's plan is shown";
    // Row 0 is the heading and no exercise, so scrolling there leaves the selection alone.
    form->ExerciseListScrolled(0);
    EXPECT_EQ(list.Row(), 3);

    form->ExerciseListScrolled(1);
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.CellRect(0, 3).center());
    EXPECT_EQ(list.Row(), 3);
    // The nub goes by position among the exercises, counted from 0: row 3 is position 2 of 5.
    EXPECT_EQ(form->GetExerciseScroller()->ui->imgNub->y(), screentest::NubTopAt(*form->GetExerciseScroller(), 5, 2));

    form->close();
    EXPECT_EQ(form->GetExerciseScroller(), nullptr);
    form->ShowProgramExercises(0);
    EXPECT_NE(form->GetExerciseScroller(), nullptr) << "the next listing makes a new one";
}

TEST_F(TrainingInfoFormTest, AnExerciseNameWiderThanTheListEndsInAnEllipsis)
{
    // Exercise names are made from the program's name, as in "P1 1", so a long program name gives
    // a long name in row 1.
    AddProgram(11, QStringLiteral("Seated leg press, single leg, slow and controlled"), true, 1);
    Form();
    form->show();
    kiosk::StringGrid &list = *Ui().StringGrid1;
    EXPECT_TRUE(screentest::DrawsElided(list, 0, 1)) << list.Cells(0, 1).toStdString();
    EXPECT_FALSE(screentest::DrawsElided(list, 0, 0)) << "the heading fits";
}

TEST_F(TrainingInfoFormTest, TheFadeCountsUpToFullAndStops)
{
    AddPrograms(1, 0);
    Form();
    form->show();
    EXPECT_EQ(form->GetAlphaBlendValue(), 0);
    EXPECT_TRUE(form->TimerAlphaBlend.enabled());
    EXPECT_EQ(form->TimerAlphaBlend.interval(), 100);
    EXPECT_FALSE(form->TimerShowInsertCardMsg.enabled()) << "the home screen passes the insert-card flag";
    // Ticks are called by hand, so the test does not wait for the timer. 254 calls take the value
    // from 0 to 254 with the timer still running; the 255th reaches 255 and stops it.
    for (int tick = 1; tick < 255; ++tick)
        form->TimerAlphaBlendTimer();
    EXPECT_EQ(form->GetAlphaBlendValue(), 254);
    EXPECT_TRUE(form->TimerAlphaBlend.enabled());
    form->TimerAlphaBlendTimer();
    EXPECT_EQ(form->GetAlphaBlendValue(), 255);
    EXPECT_FALSE(form->TimerAlphaBlend.enabled());

    form->hide();
    form->show();
    EXPECT_EQ(form->GetAlphaBlendValue(), 0) << "every show fades in again";
    EXPECT_TRUE(form->TimerAlphaBlend.enabled());
}

// What a member sees, in both languages: six programs with a strength plan
// beside its machine, a machine program with a grade range, a balance plan.
TEST_F(TrainingInfoFormTest, Screenshots)
{
    QDir().mkpath(gSettingsFolder + QStringLiteral("/activity_images"));
    // QFile::copy() does not overwrite, so this needs a settings folder that does not hold the
    // picture yet. The catalogue entry below names it by a longer path that ends in the same file
    // name.
    ASSERT_TRUE(QFile::copy(kiosktest::fixturePath("demo/media/activities/bench_press.png"),
                            gSettingsFolder + QStringLiteral("/activity_images/bench_press.png")));
    webAvailable_Activity &entry = gAvailableActivities[101];
    entry.SetId(101);
    entry.SetDisplayPicture(QStringLiteral("media/activities/bench_press.png"));
    AddPrograms(6, 3, 0);
    webTrProg &program = *Member().GetTrainingPrograms()[3];
    auto strength = Exercise(1, QStringLiteral("Bench press"));
    strength->SetActivity(101);
    strength->GetSettings()->SetUnits(QStringLiteral("kg"));
    // Loads are in grams whatever unit is shown, so these are 40, 45 and 50 kg.
    for (int load : {40000, 45000, 50000}) {
        auto set = std::make_unique<webTrprogSet>();
        set->SetLoad(load);
        set->SetUpdate(2500);
        set->SetReps(10);
        set->SetHR(120);
        strength->GetSettings()->GetSets().push_back(std::move(set));
    }
    program.GetActivities().push_back(std::move(strength));
    auto grades = Exercise(36, QStringLiteral("Treadmill hills"));
    grades->GetSettings()->SetSpeedUnits(QStringLiteral("km/h"));
    grades->GetSettings()->SetDuration(1200);
    grades->GetSettings()->SetMachineSpeed(6.5);
    grades->GetSettings()->SetMinGrade(1.5);
    grades->GetSettings()->SetMaxGrade(8);
    grades->GetSettings()->SetProgramId(3);
    program.GetActivities().push_back(std::move(grades));
    auto balance = Exercise(19, QStringLiteral("Balance course"));
    balance->GetSettings()->SetBallSize(1);
    balance->GetSettings()->SetSpeed(2);
    balance->GetSettings()->SetCourse(4);
    balance->GetSettings()->SetDuration(65);
    program.GetActivities().push_back(std::move(balance));

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
    QDir().mkpath(folder);
    for (const char *language : {"English", "Finnish"}) {
        // The translation is loaded before Form(), so that the new form is built with the language
        // already in place.
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(), folders.programFolder()
                                          + QStringLiteral("/Languages/%1.xml").arg(QLatin1String(language)));
        Form();
        form->SetProgressInfo(QStringLiteral("On your last visit you did 3 of 3 exercises."));
        form->show();
        const auto save = [&](const char *view) {
            EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/program_%1_%2.png").arg(QLatin1String(view),
                                                                                                QLatin1String(language))));
        };
        save("strength");
        form->ExerciseListScrolled(2);
        save("grade_range");
        form->ExerciseListScrolled(3);
        save("balance");
    }
}

}
}
