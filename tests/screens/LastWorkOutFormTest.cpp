/*
 * Builds the last-workout form from made-up visits and checks its two pages: the body regions with
 * their charts, and the exercise list with its results. A test prepares the visits and any global
 * setting first, then calls Form() and reads the widgets. Whether the last visit is also the first
 * one decides the page that opens, and the loads of the two visits give the percentages and the
 * progress sentence. ProgressSentenceTest adds visits with known loads on top of the common
 * fixture.
 */
#include "ElidedCell.h"
#include "ScrollerNub.h"
#include "WorkoutTestSupport.h"

#include "common/ScopedRegional.h"
#include "platform/Format.h"
#include "platform/widgets/ChartView.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"
#include "ui_TScroller.h"

#include <QCategoryAxis>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace workouttest {
namespace {

// The two times are 1 hour 20 minutes apart, which the list test expects as "01:20".
const QString kLogin = QStringLiteral("2026-12-01T08:00:00Z");
const QString kLogout = QStringLiteral("2026-12-01T09:20:00Z");

class LastWorkOutFormTest : public WorkoutTest
{
protected:
    // A last visit with `count` strength exercises, "F" unless a status is given.
    webVisit &GiveExercises(int count, bool firstVisit, QStringList statuses = {})
    {
        auto last = Visit(kLogin, kLogout, QStringLiteral("Full body"));
        // A status list shorter than the count is filled up with "F": twelve exercises with five
        // statuses leave numbers 6 to 12 at "F".
        for (int i = 0; i < count; ++i)
            last->GetActivities().push_back(
                Exercise(1, QStringLiteral("Exercise %1").arg(i + 1), statuses.value(i, QStringLiteral("F"))));
        return GiveVisits(std::move(last), firstVisit);
    }
};

TEST_F(LastWorkOutFormTest, DetailsSwitchAndVisitsLeft)
{
    GiveExercises(2, false);
    Member().SetVisitsLeft(0);
    Form(false);
    // With false the switches between the pages and the cardio progress picture are all hidden;
    // the second form, made with true, shows the switch again.
    for (QWidget *button : {static_cast<QWidget *>(Ui().imgPlusUp), static_cast<QWidget *>(Ui().imgPlusDown),
                            static_cast<QWidget *>(Ui().imgListUp), static_cast<QWidget *>(Ui().imgListDown),
                            static_cast<QWidget *>(Ui().imgCardioProgress)})
        EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();
    EXPECT_EQ(Ui().lblVisitsLeftlastworkForm->text(), QStringLiteral("Visits left: 0"));

    // Zero is a real count and is shown, while -1 hides the label altogether.
    Member().SetVisitsLeft(-1);
    Form(true);
    EXPECT_TRUE(Ui().lblVisitsLeftlastworkForm->isHidden());
    EXPECT_FALSE(Ui().imgPlusUp->isHidden());
}

TEST_F(LastWorkOutFormTest, ClassificationSettingPicksTheImageList)
{
    GiveExercises(1, false);
    // Setting 1 takes the first list. Both 2 and 7 take the second, so a number without a list of
    // its own falls there as well.
    for (const auto &[setting, firstList] : {std::pair{1, true}, {2, false}, {7, false}}) {
        gUsedClassificationImagesList = setting;
        Form();
        EXPECT_EQ(form->GetResultImages(), firstList ? &form->ImageList1 : &form->ImageList2) << setting;
    }
}

TEST_F(LastWorkOutFormTest, ListHeaderCountsExercisesAndRowsTakeTheirResultCode)
{
    // The last status is a small "o", there to show that case matters.
    GiveExercises(12, false, {QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("F"), QStringLiteral("O"),
                              QStringLiteral("o")});
    Form();
    const kiosk::StringGrid &list = *Ui().StringGrid1;
    EXPECT_EQ(list.Cells(0, 0), QStringLiteral("Exercises (12)"));
    // Twelve exercises and the heading row.
    EXPECT_EQ(list.RowCount(), 13);
    // The codes are N 0, U 1, F 2 and O 3. The small "o" in row 5 is not taken for O and gets 0.
    // The list starts at 0 and the rows at 1, hence the row less one.
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(list.Objects(0, row), QList<int>({0, 1, 2, 3, 0})[row - 1]) << row;
    EXPECT_EQ(list.Cells(0, 1), QStringLiteral("Exercise 1"));
    EXPECT_EQ(Ui().lblTrProgType->text(), QStringLiteral("Full body"));
    EXPECT_EQ(Ui().lblDurationValue->text(), QStringLiteral("01:20"));
}

TEST_F(LastWorkOutFormTest, DurationOfTheVisit)
{
    // Whole days are dropped: from 08:00 to 09:30 on the next day is 25 hours 30 minutes, shown as
    // 01:30. A visit that has no logout, or one before its login, gets a dash and not a negative
    // time.
    const struct
    {
        QString logout;
        QString shown;
    } cases[] = {
        {QStringLiteral("2026-12-01T09:05:00Z"), QStringLiteral("01:05")},
        {QStringLiteral("2026-12-02T09:30:00Z"), QStringLiteral("01:30")}, // a day and more wraps
        {QString(), QStringLiteral("-")},                                 // still open
        {QStringLiteral("2026-12-01T07:00:00Z"), QStringLiteral("-")},     // logout before login
    };
    for (const auto &c : cases) {
        GiveVisits(Visit(kLogin, c.logout), false);
        Form();
        EXPECT_EQ(Ui().lblDurationValue->text(), c.shown) << c.logout.toStdString();
    }
}

TEST_F(LastWorkOutFormTest, FirstVisitOfTheProgramOpensTheListPage)
{
    // A visit without a program name gets the general sentence, and one with a name has it quoted.
    // Just the start is compared, since more text may follow.
    for (const auto &[program, text] :
         {std::pair{QString(), QStringLiteral("This was your first visit of this training program.")},
          {QStringLiteral("Leg day"), QStringLiteral("This was your first visit with the training program 'Leg day'.")}}) {
        auto last = Visit(kLogin, kLogout, program);
        last->GetActivities().push_back(Exercise(0, QStringLiteral("Press"), QStringLiteral("F")));
        // With true the last visit is the first one as well, so there is nothing to compare it
        // with. That is why the percentage is a dash and the switches between the pages are
        // hidden.
        GiveVisits(std::move(last), true);
        Form();
        EXPECT_TRUE(Ui().lblFirstVisitInfo->text().startsWith(text)) << Ui().lblFirstVisitInfo->text().toStdString();
        EXPECT_FALSE(form->IsGraphPanelVisible());
        EXPECT_TRUE(Ui().imgPlusUp->isHidden());
        EXPECT_TRUE(Ui().imgListDown->isHidden());
        // Row 1 is the first exercise, right under the heading.
        EXPECT_EQ(Ui().StringGrid1->Row(), 1);
        EXPECT_EQ(Ui().lblProgressPercent->text(), QStringLiteral("-"));
    }
}

TEST_F(LastWorkOutFormTest, SeparatelyReadFirstVisitShowsTheBodyRegionPage)
{
    auto first = Visit(QStringLiteral("2026-11-02T08:00:00Z"), QStringLiteral("2026-11-02T09:00:00Z"));
    // Both visits get the id 7 but remain two objects. The form has to treat them as two visits to
    // compare, so equal ids alone do not bring up the first-visit text.
    first->SetId(7);
    auto last = Visit(kLogin, kLogout);
    last->SetId(7);
    GiveVisits(std::move(last), false, std::move(first));
    Form();
    EXPECT_TRUE(form->IsGraphPanelVisible());
    // Neither visit has any exercises, so the region shows no change and no arrow.
    EXPECT_EQ(Ui().lblUpperPercent->text(), QStringLiteral("0%"));
    EXPECT_TRUE(Ui().imgUpperArrowUp->isHidden());
    EXPECT_TRUE(Ui().lblFirstVisitInfo->isHidden());
    // The expected date goes through the same formatter as the form's, so the check does not
    // depend on the date format in use.
    EXPECT_TRUE(Ui().lblVisitInfo->text().contains(kiosk::FormatDateTime(u"ddddd", Member().GetFirstVisit()->GetLogin())));
}

TEST_F(LastWorkOutFormTest, NoFirstVisitKeepsTheResourceState)
{
    // Sets the last visit alone, past the helper that sets both. Without a first visit the form
    // fills in nothing: the grid keeps its 15 rows, and the program stays a dash although the
    // visit names one.
    member->SetLastVisit(Visit(kLogin, kLogout, QStringLiteral("Full body")));
    Form();
    EXPECT_EQ(Ui().StringGrid1->RowCount(), 15);
    EXPECT_EQ(Ui().lblTrProgType->text(), QStringLiteral("-"));
    EXPECT_TRUE(form->IsGraphPanelVisible());
    EXPECT_EQ(form->GetExListScroller(), nullptr);
}

TEST_F(LastWorkOutFormTest, TapAndScrollerNumberRowsDifferently)
{
    GiveExercises(5, false);
    Form();
    form->show();
    // Brings up the list page, so that the tap below lands on a visible grid.
    form->imgListUpClick();
    kiosk::StringGrid &list = *Ui().StringGrid1;
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.CellRect(0, 3).center());
    EXPECT_EQ(list.Row(), 3);
    // The grid counts its heading as row 0 and the scroller starts at the first exercise, so row 3
    // is position 2 of 5.
    EXPECT_EQ(form->GetExListScroller()->ui->imgNub->y(), screentest::NubTopAt(*form->GetExListScroller(), 5, 2));

    // Here the number is taken as the grid row itself, so 2 selects row 2.
    form->ScrollExerciseList(2);
    EXPECT_EQ(list.Row(), 2);
    // Five exercises give six rows, so the valid numbers run from 1 to 5. Both 0, the heading, and
    // 6, one past the end, leave the selection alone.
    for (int ignored : {0, list.RowCount()}) {
        form->ScrollExerciseList(ignored);
        EXPECT_EQ(list.Row(), 2) << ignored;
    }
}

TEST_F(LastWorkOutFormTest, AfterCloseThereAreNoScrollersAndThePagesStillSwitch)
{
    GiveExercises(3, false);
    Form();
    form->show();
    // Closing drops both scrollers, so the tap and the page switches below have to work without
    // them.
    form->close();
    EXPECT_EQ(form->GetExListScroller(), nullptr);
    EXPECT_EQ(form->GetSetsScroller(), nullptr);
    QTest::mouseClick(Ui().StringGrid1, Qt::LeftButton, {}, Ui().StringGrid1->CellRect(0, 2).center());
    form->imgListUpClick();
    EXPECT_FALSE(form->IsGraphPanelVisible());
    form->imgPlusUpClick();
    EXPECT_TRUE(form->IsGraphPanelVisible());
}

TEST_F(LastWorkOutFormTest, ListPageOfAnEmptyVisitHidesTheResultArea)
{
    // A first visit opens on the list page, and with no exercises there is no result to show: both
    // charts, both tables and the graph page stay hidden.
    GiveVisits(Visit(kLogin, kLogout), true);
    Form();
    EXPECT_EQ(Ui().StringGrid1->Cells(0, 0), QStringLiteral("Exercises (0)"));
    for (QWidget *hidden : {static_cast<QWidget *>(Ui().chartCardio), static_cast<QWidget *>(Ui().StringGridScifit),
                            static_cast<QWidget *>(Ui().StringGridSets), static_cast<QWidget *>(Ui().HPCExerciseChart),
                            Ui().pnlLastWorkOutGraph})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
}

TEST_F(LastWorkOutFormTest, ListRowsAlternateAndDrawTheirResultPicture)
{
    GiveExercises(3, false, {QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("O")});
    Form();
    // One plain colour per picture, so the drawn picture tells its index.
    for (int i = 0; i < form->ImageList2.size(); ++i) {
        QPixmap solid(25, 25);
        // The red part carries the index in steps of 10: picture 3 has red 30 and picture 5 has
        // red 50. That works for up to 26 pictures, as red ends at 255.
        solid.fill(QColor(10 * i, 100, 200));
        form->ImageList2[i] = solid;
    }
    kiosk::StringGrid &list = *Ui().StringGrid1;
    // Keeps the current row away from rows 2 and 3, whose plain backgrounds are compared.
    list.SetRow(1);
    const QImage shot = list.grab().toImage();
    // Row 2 is tinted and holds "U", code 1, but draws picture 1 + 4 = 5, so a tinted row takes
    // its picture four places further on. Row 3 is white and draws picture 3, the plain code of
    // "O".
    const struct
    {
        int row;
        QColor background;
        int picture;
    } rows[] = {{2, QColor(209, 236, 255), 1 + 4}, {3, QColor(Qt::white), 3}};
    for (const auto &r : rows) {
        const QRect cell = list.CellRect(0, r.row);
        EXPECT_EQ(shot.pixelColor(cell.right() - 2, cell.center().y()), r.background) << r.row;
        // The picture's corner is pinned down from both sides: its colour is there at 6 px in and
        // 4 px down, and not yet one pixel further up and left.
        EXPECT_EQ(shot.pixelColor(cell.left() + 6, cell.top() + 4), QColor(10 * r.picture, 100, 200)) << r.row;
        EXPECT_NE(shot.pixelColor(cell.left() + 5, cell.top() + 3), QColor(10 * r.picture, 100, 200)) << r.row;
    }
}

TEST_F(LastWorkOutFormTest, AProgramOrExerciseNameWiderThanItsPlaceEndsInAnEllipsis)
{
    const QString program = QStringLiteral("Strength base winter, upper and lower body, three days a week");
    auto last = Visit(kLogin, kLogout, program);
    last->GetActivities().push_back(
        Exercise(1, QStringLiteral("Seated leg press, single leg, slow and controlled"), QStringLiteral("F")));
    last->GetActivities().push_back(Exercise(1, QStringLiteral("Row"), QStringLiteral("F")));
    GiveVisits(std::move(last), false);
    Form();
    kiosk::StringGrid &list = *Ui().StringGrid1;
    // The helper draws other texts into the cell to compare them and puts the real one back, so
    // the list is unchanged for the next check.
    EXPECT_TRUE(screentest::DrawsElided(list, 0, 1)) << list.Cells(0, 1).toStdString();
    EXPECT_FALSE(screentest::DrawsElided(list, 0, 2)) << "a short name fits";

    const QLabel &name = *Ui().lblTrProgType;
    EXPECT_TRUE(name.text().endsWith(QChar(0x2026))) << name.text().toStdString();
    // The label holds the shortened text itself, so without its ellipsis it has to be a start of
    // the program's name.
    EXPECT_TRUE(program.startsWith(name.text().chopped(1)));
    EXPECT_LE(name.fontMetrics().horizontalAdvance(name.text()), name.width());
}

// ---------------------------------------------------------------- progress

TEST_F(LastWorkOutFormTest, ChangePercentOfARegion)
{
    // From 1000, a load of 1150 is 15 % more; 994 is 0.6 % less and rounds to -1, while 1004 is
    // 0.4 % more and rounds to 0. A first load of 0 leaves nothing to divide by and gives a dash.
    // So does 50 to 5000 in hg, where plain division would give 9900 %.
    const struct
    {
        const char *unit;
        float first;
        float last;
        QByteArray text;
    } cases[] = {
        {"kg", 1000, 1150, "15%"}, {"kg", 1000, 994, "-1%"}, {"kg", 1000, 1004, "0%"},
        {"kg", 0, 500, "-"},       {"hg", 50, 5000, "-"},
    };
    for (const auto &c : cases) {
        // The function is static and reads the unit from this global, so it has to be set before
        // the call.
        gWeightUnit = QString::fromLatin1(c.unit);
        EXPECT_EQ(TLastWorkOutForm::GetChangePercentText(c.first, c.last), c.text) << c.first << " " << c.last;
    }
}

class ProgressSentenceTest : public LastWorkOutFormTest
{
protected:
    // Upper-body loads of the first and the last visit; the last visit's
    // exercises are over-performed as `statuses` say.
    void GiveLoads(int first, int last, QStringList statuses)
    {
        // Files activity 100 under "U", so the Press exercises of both visits, which carry that
        // number, count towards the upper body.
        AddCatalogueActivity(100, "U");
        auto firstVisit = Visit(QStringLiteral("2026-11-02T08:00:00Z"), QStringLiteral("2026-11-02T09:00:00Z"));
        firstVisit->GetActivities().push_back(Exercise(1, QStringLiteral("Press"), QStringLiteral("F"), 100));
        AddSets(*firstVisit->GetActivities().back(), {{first, 10, 0}}, {{first, 10, 0}});
        auto lastVisit = Visit(kLogin, kLogout);
        lastVisit->GetActivities().push_back(Exercise(1, QStringLiteral("Press"), statuses.value(0), 100));
        // The repetitions equal those of the first visit, so the change comes from the load alone:
        // 64000 to 80000 is 25 %.
        AddSets(*lastVisit->GetActivities().back(), {{last, 10, 0}}, {{last, 10, 0}});
        // Starts at 1 because the first status already went to Press. The extra exercises have no
        // sets and change how many were over-performed, not the load.
        for (qsizetype i = 1; i < statuses.size(); ++i)
            lastVisit->GetActivities().push_back(Exercise(0, QStringLiteral("Row"), statuses[i]));
        GiveVisits(std::move(lastVisit), false, std::move(firstVisit));
        Form();
    }
};

TEST_F(ProgressSentenceTest, NoProgressGivesNoSentenceEvenWithOverPerformedRows)
{
    // 400 on 64000 is 0.625 %. The label rounds it up to 1 %, but the number behind the sentence
    // is 0, and that one decides: no sentence, even with two "O" exercises.
    GiveLoads(64000, 64400, {QStringLiteral("O"), QStringLiteral("O")});
    EXPECT_EQ(Ui().lblProgressPercent->text(), QStringLiteral("1 %"));
    EXPECT_EQ(form->GetProgressPercent(), 0);
    EXPECT_EQ(form->GetVisitProgressText(), QString());
}

TEST_F(ProgressSentenceTest, ProgressWithoutOverPerformedRowsNamesOnlyTheLoad)
{
    // 3200 more on 64000 is 5 %, and with no "O" among the statuses the part about exceeding the
    // plan is left out.
    GiveLoads(64000, 67200, {QStringLiteral("F")});
    EXPECT_EQ(form->GetVisitProgressText(),
              QStringLiteral("Your total load has changed by 5 % since the first visit of your program."));
}

TEST_F(ProgressSentenceTest, OverPerformedRowsOpenTheSentenceWithTheDate)
{
    for (const kiosk::Regional &regional : {kiosk::Regional{}, kiosktest::FinnishRegional()}) {
        // Has to last until the sentence is compared, since both the form and the expected date
        // below use the regional settings in force.
        kiosktest::ScopedRegional scoped(regional);
        // Two "O" and one "U" make the 2 exercises of the sentence.
        GiveLoads(64000, 80000, {QStringLiteral("O"), QStringLiteral("O"), QStringLiteral("U")});
        const QString date = kiosk::FormatDateTime(u"ddddd", Member().GetLastVisit()->GetLogin());
        EXPECT_EQ(form->GetVisitProgressText(),
                  QStringLiteral("On your last visit (") + date
                      + QStringLiteral(") you did more than planned in 2 exercises.\n"
                                       "Your total load has changed by 25 % since the first visit of your program."));
    }
}

}
}

namespace workouttest {
namespace {

// Pictures of both pages for people to look at, beside the test binaries.
TEST_F(ProgressSentenceTest, ScreenshotsOfBothPages)
{
    GiveLoads(64000, 80000, {QStringLiteral("O"), QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("N")});
    form->show();
    // The charts have to come to rest before their axes are read and the picture is taken.
    SettleCharts(*form);
    // Each region's bars stand over the dates of the two visits.
    const QStringList dates{kiosk::FormatDateTime(u"ddddd", member->GetFirstVisit()->GetLogin()),
                            kiosk::FormatDateTime(u"ddddd", member->GetLastVisit()->GetLogin())};
    for (kiosk::ChartView *region : {Ui().chartUpperBody, Ui().chartMidBody, Ui().chartLowerBody}) {
        auto *dated = qobject_cast<QCategoryAxis *>(region->chart()->axes(Qt::Horizontal).value(0));
        // The cast gives null for a chart with no horizontal axis or with one of another kind, and
        // the test stops here before using it.
        ASSERT_NE(dated, nullptr) << region->objectName().toStdString();
        QStringList labels = dated->categoriesLabels();
        // Takes out zero-width spaces, which cannot be seen on the axis but would make the
        // comparison with the plain dates fail.
        for (QString &label : labels)
            label.remove(QChar(0x200B));
        EXPECT_EQ(labels, dates) << region->objectName().toStdString();
    }
    // A region's percentage has no space before the sign, unlike the total, which is written like
    // "1 %".
    EXPECT_EQ(Ui().lblUpperPercent->text(), QStringLiteral("25%"));
    SaveWorkoutScreenshot(*form, QStringLiteral("body_regions"));
    form->imgListUpClick();
    SettleCharts(*form);
    EXPECT_FALSE(form->IsGraphPanelVisible());
    // Switching pages leaves the first exercise selected, and with its sets recorded the table of
    // sets is on view.
    EXPECT_EQ(Ui().StringGrid1->Row(), 1);
    EXPECT_TRUE(Ui().StringGridSets->isVisible());
    SaveWorkoutScreenshot(*form, QStringLiteral("exercise_list"));
}

}
}
