/*
 * Checks how the last workout form fills its result area: which grid, chart and picture appear for
 * an exercise kind, where they stand, and what the cells say. A test puts exercises into a last
 * visit, usually with a machine picture on disk, and then builds the form. From there it either
 * selects a row of the exercise list, which runs the whole choice of views, or calls one of the
 * Show methods directly to look at a single table. The results are read back from the widgets,
 * mainly the sets grid with its texts, column widths and the rating number kept in Objects of
 * column 0. The visit, the settings folder, the weight unit and the language are shared with the
 * form, so they are set before the step that reads them.
 */
#include "ElidedCell.h"
#include "WorkoutTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/ScopedRegional.h"
#include "model/Units.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"
#include "ui_TScroller.h"

#include <QDir>
#include <QLegend>
#include <QImage>
#include <QTest>
#include <array>
#include <functional>
#include <tuple>

namespace workouttest {
namespace {

// Adds to the common workout fixture the shortcuts these tests share: handing over a visit,
// putting a picture where the form looks for it, and selecting an exercise as the list would.
class ResultViewsTest : public WorkoutTest
{
protected:
    // A last visit with these exercises, on the first visit of its program
    // unless told; returns the first exercise.
    webTrProgActivity &GiveLastVisit(std::vector<std::unique_ptr<webTrProgActivity>> exercises, bool firstVisit = true)
    {
        // The visit is filled before it is handed over, because GiveVisits takes the pointer and
        // only the reference it returns can be used afterwards.
        auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
        for (auto &exercise : exercises)
            last->GetActivities().push_back(std::move(exercise));
        // The list must hold at least one exercise, since front() of an empty one is undefined.
        // The returned reference points into the visit, which keeps ownership.
        return *GiveVisits(std::move(last), firstVisit).GetActivities().front();
    }
    // Every call makes a new last visit, so tests that go on to Select build the form again after
    // it. The reference lets a test add sets or results to the exercise in place.
    webTrProgActivity &GiveOne(int kind, const QString &status = QStringLiteral("F"), int activityId = 0)
    {
        // Filled with push_back rather than a braced list, which would have to copy the unique
        // pointers.
        std::vector<std::unique_ptr<webTrProgActivity>> list;
        list.push_back(Exercise(kind, QStringLiteral("Exercise"), status, activityId));
        return GiveLastVisit(std::move(list));
    }
    // A machine picture of that height in the activity pictures folder.
    void GivePicture(int activityId, int height, int width = 200)
    {
        const QString name = QStringLiteral("machine%1.png").arg(activityId);
        // QImage::save does not create folders, so the path has to exist first.
        QDir().mkpath(gSettingsFolder + QStringLiteral("/activity_images"));
        QImage picture(width, height, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels until it is filled.
        picture.fill(Qt::darkGray);
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
        // calling test runs on without its picture.
        ASSERT_TRUE(picture.save(gSettingsFolder + QStringLiteral("/activity_images/") + name));
        // The catalogue entry ties the activity id to the file. An exercise finds the picture only
        // if it is created with the same id.
        AddCatalogueActivity(activityId, "U", QStringLiteral("media/activities/") + name);
    }
    // Calls the list's handler directly, so no mouse event or visible window is needed. The tests
    // count exercises from row 1, which is the first one of the visit.
    void Select(int row)
    {
        bool canSelect = true;
        form->StringGrid1SelectCell(0, row, canSelect);
    }
    kiosk::StringGrid &Sets() { return *Ui().StringGridSets; }
    QStringList Row(int row) { return SetsRow(row); }
};

// Shown and hidden. Unscoped with char underneath, so the letters go into the arrays of the table
// below without casts.
enum : char { S = 'S', H = 'H' };

// Runs one form per exercise kind and compares the visibility of six controls with a table. Kinds
// 1 and 0 are the ones here that show the first visit text.
TEST_F(ResultViewsTest, EachKindArrangesTheResultArea)
{
    // imgMachine, chartCardio, StringGridScifit, HPCExerciseChart, StringGridSets, lblFirstVisitInfo
    const struct
    {
        int kind;
        // The order is that of the control names above and of the controls array in the loop; a
        // new control has to be added in all three places.
        std::array<char, 6> shown;
    } cases[] = {
        {1, {S, H, H, H, S, S}},  {12, {S, H, H, H, S, H}}, {13, {H, S, H, H, H, H}}, {47, {H, S, H, H, H, H}},
        {59, {H, S, H, H, H, H}}, {18, {S, H, H, H, S, H}}, {26, {S, H, H, H, S, H}}, {38, {S, H, H, H, S, H}},
        {7, {S, H, H, H, S, H}},  {49, {H, H, H, H, S, H}}, {0, {S, H, H, H, H, S}},
    };
    for (const auto &c : cases) {
        // A separate id for each kind, 501 for kind 1 or 538 for kind 38, so no case can pass with
        // the picture of another.
        GivePicture(500 + c.kind, 300);
        GiveOne(c.kind, QStringLiteral("F"), 500 + c.kind);
        Form();
        // Children of a window that is not shown report isVisible() as false, so without this
        // every S in the table would fail.
        form->show();
        // Shown by hand first, so that finding it hidden afterwards proves the selection hid it.
        Ui().pnlSetsScroller->show();
        Select(1);
        const std::array<QWidget *, 6> controls{Ui().imgMachine,       Ui().chartCardio,    Ui().StringGridScifit,
                                                Ui().HPCExerciseChart, Ui().StringGridSets, Ui().lblFirstVisitInfo};
        for (std::size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(controls[i]->isVisible(), c.shown[i] == S)
                << "kind " << c.kind << " " << controls[i]->objectName().toStdString();
        // Only the body composition brings its scroller back.
        EXPECT_EQ(Ui().pnlSetsScroller->isHidden(), c.kind != 38) << c.kind;
        // The picture is loaded even for the kinds that keep imgMachine hidden, such as 13 and 49.
        EXPECT_FALSE(Ui().imgMachine->pixmap().isNull()) << c.kind;
    }
}

TEST_F(ResultViewsTest, TheLineChartsListTheirSeriesUnderThePlot)
{
    GiveOne(26);
    Form();
    for (kiosk::ChartView *chart : {Ui().chartCardio, Ui().HPCExerciseChart, Ui().Chart4}) {
        // The legend is read only after a refresh, so the check covers the chart as it was last
        // built.
        chart->Refresh();
        EXPECT_EQ(chart->chart()->legend()->alignment(), Qt::AlignBottom) << chart->objectName().toStdString();
    }
}

TEST_F(ResultViewsTest, CardioKindsClearTheBackPictureButClimbingKeepsIt)
{
    // The first pair spells out its type so that the braced pairs after it can convert to it.
    for (const auto &[kind, kept] : {std::pair{47, true}, {13, false}, {59, false}}) {
        // Each kind gets a picture that really exists. An empty back wall for 13 and 59 therefore
        // means it was cleared, not that nothing was found.
        GivePicture(600 + kind, 300);
        GiveOne(kind, QStringLiteral("F"), 600 + kind);
        Form();
        Select(1);
        EXPECT_EQ(!Ui().chartCardio->Model().BackWallPicture().isEmpty(), kept) << kind;
    }
}

TEST_F(ResultViewsTest, MachinePictureSitsInItsBoxOrBelowTheGrid)
{
    // A picture 300 high starts at y 300, while one 500 high starts further up at 250. The ids
    // 1000 and 1200 keep the two files apart.
    for (const auto &[height, top] : {std::pair{300, 300}, {500, 250}}) {
        GivePicture(700 + height, height);
        GiveOne(1, QStringLiteral("F"), 700 + height);
        Form();
        Select(1);
        EXPECT_EQ(Ui().imgMachine->y(), top) << height;
    }

    GivePicture(800, 300);
    webTrProgActivity &program = GiveOne(26, QStringLiteral("F"), 800);
    // With one single entry the program chart stays hidden, and the picture takes the place under
    // the grid instead.
    program.GetSettings()->SetPoms({resultPOMS{}});
    Form();
    form->show();
    Select(1);
    EXPECT_TRUE(Ui().HPCExerciseChart->isHidden());
    // QRect::bottom() is top + height - 1, so the added 1 gives the first free pixel line under
    // the grid, and 10 is the gap.
    EXPECT_EQ(Ui().imgMachine->y(), Sets().geometry().bottom() + 1 + 10);
}

TEST_F(ResultViewsTest, AFullSizePictureStandsBesideTheDataNeverOverIt)
{
    // A strength grid leaves the picture's own place free; the machine chart
    // and a wide posture table push it right, and it shrinks to the room left.
    auto press = Exercise(1, QStringLiteral("Chest press"), QStringLiteral("F"), 950);
    // The first list holds the planned sets, the second the performed ones, each as load in
    // thousandths, repetitions and heart rate.
    AddSets(*press, {{40000, 10, 120}}, {{40000, 10, 120}});
    auto program = Exercise(26, QStringLiteral("Bike"), QStringLiteral("F"), 950);
    program->SetMachine(5, 0, 0);
    program->GetSettings()->SetDuration(600);
    program->GetSettings()->SetPoms({{1, 120, 5, 60, 150}, {300, 130, 6, 65, 160}});
    auto posture = Exercise(24, QStringLiteral("Posture"), QStringLiteral("F"), 950);
    Performances entry;
    entry.name = QStringLiteral("Eyes closed");
    posture->GetSettings()->GetPerformanceList() = {entry};
    auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    // The loop goes over pointers because the elements of an initializer list are const and a
    // unique pointer could not be moved out of them.
    for (auto *exercise : {&press, &program, &posture})
        last->GetActivities().push_back(std::move(*exercise));
    GiveVisits(std::move(last), true);
    // At 400 by 400 it is larger than the 250 px left in the last step, so shrinking can be told
    // from a picture that was small already.
    GivePicture(950, 400, 400);
    Form().show();
    const struct
    {
        int row;
        const char *view;
        bool moved;
    } cases[] = {{1, "strength", false}, {2, "machine program", true}, {3, "posture", true}};
    for (const auto &c : cases) {
        Select(c.row);
        const QLabel &picture = *Ui().imgMachine;
        ASSERT_TRUE(picture.isVisible()) << c.view;
        // 1150 is the x of the picture's own place; any other value means the data beside it
        // pushed it away.
        EXPECT_EQ(picture.x() != 1150, c.moved) << c.view;
        EXPECT_LE(picture.geometry().right(), form->width()) << c.view;
        for (const QWidget *data : std::initializer_list<const QWidget *>{Ui().StringGridSets, Ui().HPCExerciseChart,
                                                                          Ui().pnlSetsScroller}) {
            // A hidden widget keeps its old geometry, which could overlap the picture without
            // anything being wrong on the screen.
            if (data->isVisible()) {
                EXPECT_FALSE(picture.geometry().intersects(data->geometry()))
                    << c.view << " " << data->objectName().toStdString();
            }
        }
    }
    // Where less than its width is left, it shrinks to the room.
    form->resize(Ui().imgMachine->x() + 250 + 10, form->height());
    // The row is selected again so that the layout is worked out for the new width. The loop ended
    // on this same row, so the x used for the resize is the one the posture table gives.
    Select(3);
    // The form is now x + 260 wide. With 10 px kept free at the edge 250 remain, and the square
    // picture goes from 400 to 250 in both directions.
    EXPECT_EQ(Ui().imgMachine->pixmap().size(), QSize(250, 250));
    EXPECT_FALSE(Ui().imgMachine->geometry().intersects(Sets().geometry()));
}

TEST_F(ResultViewsTest, ErgometerChartMovesBesideTheListWithTwoSteps)
{
    // Two steps bring the chart up beside the list, a single one leaves it hidden.
    for (const auto &[steps, shown] : {std::pair{2, true}, {1, false}}) {
        webTrProgActivity &ergometer = GiveOne(49);
        for (int i = 0; i < steps; ++i)
            ergometer.GetSettings()->GetResults().push_back(std::make_unique<webTrprogSet>());
        Form();
        form->show();
        Select(1);
        EXPECT_EQ(Ui().chartCardio->isVisible(), shown) << steps;
        if (shown) {
            EXPECT_EQ(Ui().chartCardio->pos(), QPoint(476, 315));
        }
    }
    // The cardio view shows the chart at its own place again.
    std::vector<std::unique_ptr<webTrProgActivity>> list;
    list.push_back(Exercise(49, QStringLiteral("Ergometer"), QStringLiteral("F")));
    list.push_back(Exercise(13, QStringLiteral("Bike"), QStringLiteral("F")));
    for (int i = 0; i < 2; ++i)
        list.front()->GetSettings()->GetResults().push_back(std::make_unique<webTrprogSet>());
    GiveLastVisit(std::move(list));
    Form().show();
    Select(1);
    // An assertion, because the check after it says something only if the chart had really been
    // moved away by the ergometer.
    ASSERT_EQ(Ui().chartCardio->pos(), QPoint(476, 315));
    Select(2);
    EXPECT_EQ(Ui().chartCardio->pos(), QPoint(577, 228));
}

TEST_F(ResultViewsTest, AMissingPictureEmptiesTheMachineAndTheBackWalls)
{
    GivePicture(900, 300);
    std::vector<std::unique_ptr<webTrProgActivity>> list;
    list.push_back(Exercise(1, QStringLiteral("With picture"), QStringLiteral("F"), 900));
    // Activity 901 has neither a file nor a catalogue entry. It is selected second, so a picture
    // left over from 900 would be noticed.
    list.push_back(Exercise(1, QStringLiteral("Without"), QStringLiteral("F"), 901));
    GiveLastVisit(std::move(list));
    Form();
    Select(1);
    // Makes sure there was a picture to lose before the next row is selected.
    ASSERT_FALSE(Ui().imgMachine->pixmap().isNull());
    Select(2);
    EXPECT_TRUE(Ui().imgMachine->pixmap().isNull());
    EXPECT_TRUE(Ui().chartCardio->Model().BackWallPicture().isEmpty());
    EXPECT_TRUE(Ui().HPCExerciseChart->Model().BackWallPicture().isEmpty());
}

TEST_F(ResultViewsTest, RowsPastTheVisitShowNothing)
{
    // The visit has no exercises at all, so row 7 lies past its end and the handler must not read
    // an activity for it.
    member->SetLastVisit(Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z")));
    Form();
    form->show();
    Select(7);
    EXPECT_TRUE(Ui().StringGridSets->isHidden());
    EXPECT_TRUE(Ui().imgMachine->isHidden());
}

// ---------------------------------------------------------------- strength

TEST_F(ResultViewsTest, StrengthSetsComparePerformedWithPlanned)
{
    webTrProgActivity &press = GiveOne(1);
    // Three sets planned and two performed, so the third row has to show dashes on the performed
    // side.
    AddSets(press, {{140000, 10, 120}, {140000, 10, 120}, {140000, 10, 120}}, {{145000, 10, 118}, {145000, 10, 118}});
    press.GetSettings()->SetUnits(QStringLiteral("kg"));
    Form();
    form->ShowStrengthSets(&press);
    EXPECT_EQ(Row(0), QStringList({QStringLiteral("Set"), QStringLiteral("kg"), QStringLiteral("Repetitions"),
                                   QStringLiteral("Heart rate")}));
    // The visit is the program's first, so the load has grown by nothing yet.
    EXPECT_EQ(Row(1), QStringList({QStringLiteral("1"), QStringLiteral("145.0/140.0 (0.0)"), QStringLiteral("10/10"),
                                   QStringLiteral("118/120")}));
    // Rated 3 because the performed 145.0 and 10 repetitions reach the planned 140.0 and 10. The
    // third set was not done and gets 0.
    EXPECT_EQ(Sets().Objects(0, 1), 3);
    EXPECT_EQ(Row(3), QStringList({QStringLiteral("3"), QStringLiteral("-/140.0 (0.0)"), QStringLiteral("-/10"),
                                   QStringLiteral("-/120")}));
    EXPECT_EQ(Sets().Objects(0, 3), 0);
    // The columns keep their widths where the texts fit: the loads with
    // their growth need more than 181 px.
    const int designed[] = {113, 181, 137, 157};
    // A column is never narrower than its design width, and wider only when its longest text needs
    // it.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Sets().ColWidths(c), std::max(designed[c], FittedWidth(Sets(), c))) << c;
    EXPECT_EQ(Sets().ColWidths(0), 113);
    EXPECT_GT(Sets().ColWidths(1), 181);
    ExpectEveryCellWhole(Sets());

    // Swaps the regional settings until the end of the test. The cells are formatted when the
    // table is shown, so it has to be shown again to get the decimal comma.
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    form->ShowStrengthSets(&press);
    EXPECT_EQ(Sets().Cells(1, 1), QStringLiteral("145,0/140,0 (0,0)"));
}

TEST_F(ResultViewsTest, ValuesWiderThanTheirColumnsShowWhole)
{
    // A load grown since the first visit, a posture area and an hour and
    // three quarters, each wider than the column the layout gives it.
    auto press = Exercise(1, QStringLiteral("Chest press"), QStringLiteral("O"), 31);
    AddSets(*press, {{100000, 10, 120}}, {{102500, 10, 120}});
    press->GetSettings()->SetUnits(QStringLiteral("kg"));
    // Same id and name as the press of the last visit, so that the two can be compared.
    auto firstPress = Exercise(1, QStringLiteral("Chest press"), QStringLiteral("F"), 31);
    AddSets(*firstPress, {{90000, 10, 120}}, {{90000, 10, 120}});
    auto posture = Exercise(24, QStringLiteral("Posture"), QStringLiteral("F"));
    Performances area;
    area.name = QStringLiteral("Eyes closed");
    area.c95 = 123.45f;
    posture->GetSettings()->GetPerformanceList() = {area};
    auto treadmill = Exercise(33, QStringLiteral("Treadmill"), QStringLiteral("F"));
    treadmill->SetMachine(20, 0, 0);
    // 6300 s are 105 minutes, and the expected text is 105:00: minutes run past 60 instead of
    // turning into hours.
    treadmill->GetSettings()->SetResultDuration(6300);
    auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T10:00:00Z"));
    for (auto *exercise : {&press, &posture, &treadmill})
        last->GetActivities().push_back(std::move(*exercise));
    auto first = Visit(QStringLiteral("2026-11-01T08:00:00Z"), QStringLiteral("2026-11-01T09:00:00Z"));
    first->GetActivities().push_back(std::move(firstPress));
    // The false says that the last visit is not the program's first; the first one is passed
    // separately for the growth.
    GiveVisits(std::move(last), false, std::move(first));
    Form().show();
    const struct
    {
        int row;
        int col;
        const char *value;
    } cases[] = {{1, 1, "102.5/100.0 (10.0)"}, {2, 1, "123.45 "}, {3, 0, "105:00"}};
    // The growth in brackets compares plan with plan: 100.0 now less 90.0 on the first visit gives
    // 10.0. Taken from the performed 102.5 it would be 12.5.
    for (const auto &c : cases) {
        Select(c.row);
        ASSERT_EQ(Sets().Cells(c.col, 1), QString::fromLatin1(c.value));
        ExpectEveryCellWhole(Sets());
        // A text may fit its cell and still run into the grid lines, so the edges are checked
        // apart from the fit.
        EXPECT_FALSE(TextTouchesCellEdges(Sets(), c.col, 1)) << c.value;
    }
}

TEST_F(ResultViewsTest, GrowthOnlyWhereTheFirstVisitHadTheSet)
{
    // The first visit planned two sets of the row; the lunge is new since.
    auto row = Exercise(1, QStringLiteral("Row"), QStringLiteral("F"), 41);
    // Nothing was performed, so the cells begin with a dash, yet growth still appears because it
    // comes from the planned loads.
    AddSets(*row, {{40000, 10, 0}, {42000, 10, 0}, {42000, 10, 0}}, {});
    row->GetSettings()->SetUnits(QStringLiteral("kg"));
    auto lunge = Exercise(1, QStringLiteral("Lunge"), QStringLiteral("F"), 42);
    AddSets(*lunge, {{20000, 10, 0}}, {{20000, 10, 0}});
    lunge->GetSettings()->SetUnits(QStringLiteral("kg"));
    auto firstRow = Exercise(1, QStringLiteral("Row"), QStringLiteral("F"), 41);
    AddSets(*firstRow, {{35000, 10, 0}, {35000, 10, 0}}, {});
    auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    last->GetActivities().push_back(std::move(row));
    last->GetActivities().push_back(std::move(lunge));
    auto first = Visit(QStringLiteral("2026-11-01T08:00:00Z"), QStringLiteral("2026-11-01T09:00:00Z"));
    first->GetActivities().push_back(std::move(firstRow));
    GiveVisits(std::move(last), false, std::move(first));
    Form();
    Select(1);
    // 40.0 against 35.0 planned on the first visit gives 5.0, and the second set 42.0 against 35.0
    // gives 7.0. The third has no counterpart there and shows no brackets.
    EXPECT_EQ(Sets().Cells(1, 1), QStringLiteral("-/40.0 (5.0)"));
    EXPECT_EQ(Sets().Cells(1, 2), QStringLiteral("-/42.0 (7.0)"));
    EXPECT_EQ(Sets().Cells(1, 3), QStringLiteral("-/42.0"));
    Select(2);
    EXPECT_EQ(Sets().Cells(1, 1), QStringLiteral("20.0/20.0"));
}

// Three tables with more rows than fit are scrolled to their end: 12 sets, 14 measurements and 12
// posture entries, which with the title row make 13, 15 and 13 rows.
TEST_F(ResultViewsTest, EveryRowOfATallGridIsReachedByTheSetsScroller)
{
    auto press = Exercise(1, QStringLiteral("Leg press"), QStringLiteral("F"));
    for (int set = 0; set < 12; ++set)
        AddSets(*press, {{50000, 10, 120}}, {{50000, 10, 120}});
    auto isometric = Exercise(12, QStringLiteral("Back test"), QStringLiteral("F"));
    IsometricPerformances arm;
    arm.arm_position_name = QStringLiteral("Arm 1");
    for (int m = 1; m <= 14; ++m)
        arm.measurements.append(m * 1000);
    isometric->GetSettings()->SetIsometricPerformances({arm});
    auto posture = Exercise(24, QStringLiteral("Posture"), QStringLiteral("F"));
    for (int entry = 0; entry < 12; ++entry) {
        Performances p;
        // The numbers run from 0 to 5 twice, so the later six entries land on the same rows as the
        // first six. The row count still follows the 12 entries.
        p.execute_number = entry % 6;
        p.name = QStringLiteral("Eyes %1").arg(entry);
        posture->GetSettings()->GetPerformanceList().append(p);
    }
    auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    for (auto *exercise : {&press, &isometric, &posture})
        last->GetActivities().push_back(std::move(*exercise));
    GiveVisits(std::move(last), true);
    Form().show();
    const struct
    {
        int row;
        int rows;
    } cases[] = {{1, 13}, {2, 15}, {3, 13}};
    for (const auto &c : cases) {
        Select(c.row);
        ASSERT_EQ(Sets().RowCount(), c.rows) << c.row;
        EXPECT_EQ(Sets().TopRow(), 1) << c.row;
        // The grid may not reach below y 584, however many rows it has.
        EXPECT_LE(Sets().geometry().bottom(), 233 + 351) << c.row;
        ASSERT_TRUE(Ui().pnlSetsScroller->isVisible()) << c.row;
        // Proves that the last row is out of sight at first; otherwise the drag below would show
        // nothing.
        EXPECT_LT(Sets().LastFullyVisibleRow(), c.rows - 1) << c.row;
        // The nub dragged to the end of its track brings the last row in.
        TScroller &scroller = *form->GetSetsScroller();
        QWidget &nub = *scroller.ui->imgNub;
        // Mouse events take coordinates of the nub, so the target, 40 px below the scroller's
        // lower edge, is converted before the nub moves. Overshooting makes the nub stop at the
        // end of its track.
        const QPoint end = nub.mapFrom(&scroller, QPoint(15, scroller.height() + 40));
        QTest::mousePress(&nub, Qt::LeftButton, {}, QPoint(15, 20));
        QTest::mouseMove(&nub, end);
        QTest::mouseRelease(&nub, Qt::LeftButton, {}, end);
        EXPECT_EQ(Sets().LastFullyVisibleRow(), c.rows - 1) << c.row;
    }
}

TEST_F(ResultViewsTest, StrengthGridHeightAndUnitsAndRatings)
{
    webTrProgActivity &press = GiveOne(1);
    std::vector<SetValues> twelve(12, SetValues{40000, 10, 120});
    // AddSets appends, so twelve calls with one planned set each give twelve rows under the title.
    for (const SetValues &v : twelve)
        AddSets(press, {v}, {});
    press.GetSettings()->SetUnits(QStringLiteral("lb"));
    Form();
    form->ShowStrengthSets(&press);
    EXPECT_EQ(Sets().RowCount(), 13);
    EXPECT_EQ(Sets().height(), 350);
    EXPECT_EQ(Sets().Cells(1, 0), QStringLiteral("lb"));

    webTrProgActivity &heavier = GiveOne(1);
    AddSets(heavier, {{40000, 10, 0}}, {{45000, 8, 0}});
    form->ShowStrengthSets(&heavier);
    // 45 kg instead of 40 does not make up for 8 repetitions out of 10: the set is rated 1, while
    // the heavier set with all its repetitions in the strength test above gets 3.
    EXPECT_EQ(Sets().Objects(0, 1), 1);
}

// ---------------------------------------------------------------- isometric

TEST_F(ResultViewsTest, IsometricRowsPerMeasurement)
{
    // Three arm positions with three, one and no measurements. Each measurement takes a row, and
    // the position without any still takes one with dashes.
    webTrProgActivity &test = GiveOne(12);
    IsometricPerformances knee{1, QStringLiteral("a"), QStringLiteral("Knee 90"), 1, 3, {999, 1999, 25400}};
    IsometricPerformances hip{2, QStringLiteral("b"), QStringLiteral("Hip"), 2, 2, {5000}};
    IsometricPerformances none{3, QStringLiteral("c"), QStringLiteral("Ankle"), 3, 1, {}};
    test.GetSettings()->SetIsometricPerformances({knee, hip, none});
    Form();
    form->ShowIsometricResults(&test);
    EXPECT_EQ(Sets().RowCount(), 6);
    // Measurements are divided by 1000 and cut, not rounded: 999 gives 0, 1999 gives 1 and 25400
    // gives 25.
    EXPECT_EQ(Row(1), QStringList({QStringLiteral("Knee 90"), QStringLiteral("0")}));
    EXPECT_EQ(Row(2), QStringList({QStringLiteral("Knee 90"), QStringLiteral("1")}));
    EXPECT_EQ(Row(3), QStringList({QStringLiteral("Knee 90"), QStringLiteral("25")}));
    EXPECT_EQ(Row(5), QStringList({QStringLiteral("-"), QStringLiteral("-")}));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Sets().Objects(0, row), row == 5 ? 0 : 2) << row;
    for (int c = 0; c < 2; ++c) {
        // Column widths follow the widest text, title included, with 100 as the least, plus 20 px
        // of margin.
        int widest = 100;
        for (int r = 0; r < Sets().RowCount(); ++r)
            widest = std::max(widest, Sets().TextExtentWidth(Sets().Cells(c, r)));
        EXPECT_EQ(Sets().ColWidths(c), widest + 20) << c;
    }

    // Without any position the table keeps one row of dashes under the title, and the rows of the
    // earlier call must be gone.
    test.GetSettings()->SetIsometricPerformances({});
    form->ShowIsometricResults(&test);
    EXPECT_EQ(Sets().RowCount(), 2);
    EXPECT_EQ(Row(1), QStringList({QStringLiteral("-"), QStringLiteral("-")}));
    EXPECT_EQ(Sets().Objects(0, 1), 0);
}

// ---------------------------------------------------------------- balance

TEST_F(ResultViewsTest, BalanceKindsWithOneRow)
{
    const struct
    {
        int kind;
        // Each kind reads other result fields, so every case fills in only its own.
        std::function<void(webTrprogSettings &)> results;
        QStringList row;
    } cases[] = {
        {19,
         [](webTrprogSettings &r) {
             // The codes depend on the kind: here speed 2 reads Slow, while kind 21 below shows
             // the same word for speed 1.
             r.SetResultBallSize(1);
             r.SetResultDuration(45);
             r.SetResultSpeed(2);
             r.SetResultCourse(3);
             r.SetResult(12.5f);
         },
         {QStringLiteral("Normal"), QStringLiteral("45"), QStringLiteral("Slow"), QStringLiteral("X axis"),
          QStringLiteral("12.5 ")}},
        {21,
         [](webTrprogSettings &r) {
             r.SetResultPlatform(1);
             r.SetResultSpeed(1);
             r.SetResult(3);
         },
         {QStringLiteral("Small"), QStringLiteral("Slow"), QStringLiteral("3.0 ")}},
        {20,
         [](webTrprogSettings &r) {
             // Pattern 3 has no text and leaves its cell empty. The result is not set and appears
             // as 0.0.
             r.SetResultPattern(3);
             r.SetResultDuration(30);
         },
         {QString(), QStringLiteral("30"), QStringLiteral("0.0 ")}},
    };
    for (const auto &c : cases) {
        webTrProgActivity &balance = GiveOne(c.kind);
        c.results(*balance.GetSettings());
        Form();
        // A leftover text in the first cell, so that the empty pattern of kind 20 has to overwrite
        // it and not merely skip it.
        Sets().SetCell(0, 1, QStringLiteral("old text"));
        form->ShowBalanceResults(&balance);
        EXPECT_EQ(Row(1), c.row) << c.kind;
        EXPECT_EQ(Sets().Objects(0, 1), 2) << c.kind;
        EXPECT_EQ(Sets().ColWidths(0), Sets().TextExtentWidth(Sets().Cells(0, 0)) + 20) << c.kind;
    }
}

TEST_F(ResultViewsTest, BalanceMazeWeighingAndNotPerformed)
{
    webTrProgActivity &maze = GiveOne(18);
    Form();
    form->ShowBalanceResults(&maze);
    EXPECT_EQ(Sets().ColWidths(0), 300);
    EXPECT_EQ(Sets().width(), 600);

    webTrProgActivity &weighing = GiveOne(22);
    // 180 cm are 70.87 inches, rounded to 71, which is 5 feet and 11 inches and reads 5,11.
    weighing.GetSettings()->SetResultHeight(180);
    weighing.GetSettings()->SetResult(80.0f);
    for (const auto &[unit, height, title] : {std::tuple{"hg", "180", "Height (cm)"}, {"lb", "5,11", "Height (ft,in)"}}) {
        // The unit is a global that is read when the table is shown, so one exercise serves both
        // cases. It stays at lb after the loop, which the weight check below relies on.
        gWeightUnit = QString::fromLatin1(unit);
        form->ShowBalanceResults(&weighing);
        EXPECT_EQ(Sets().Cells(0, 0), QString::fromUtf8(title)) << unit;
        EXPECT_EQ(Sets().Cells(0, 1), QString::fromLatin1(height)) << unit;
    }
    // The result is held in kilograms and FormatWeight takes thousandths of them, hence 80000 for
    // 80.0.
    EXPECT_EQ(Sets().Cells(1, 1), FormatWeight(QStringLiteral("lb"), 1, 80000));

    webTrProgActivity &skipped = GiveOne(19, QStringLiteral("N"));
    // A skipped exercise may come without any settings, so the status has to be looked at before
    // the results are read.
    skipped.SetSettings(nullptr);
    form->ShowBalanceResults(&skipped);
    EXPECT_EQ(Row(1), QStringList(5, QStringLiteral("--")));
    EXPECT_EQ(Sets().Objects(0, 1), 0);
}

TEST_F(ResultViewsTest, PostureAndLeanTablesPlaceEntriesByNumber)
{
    // Fills both c95 and result with the same value, so one helper can feed the posture and the
    // lean table.
    const auto entry = [](int number, float value) {
        Performances p;
        p.execute_number = number;
        p.name = QStringLiteral("Eyes %1").arg(number);
        p.c95 = value;
        p.result = value;
        return p;
    };
    webTrProgActivity &posture = GiveOne(24);
    Form();
    // There is a row for each entry plus the title, but an entry goes to the row of its number
    // plus one. Of the numbers 7 and 0, only 0 finds its place in row 1; 7 lies past the three
    // rows and is left out.
    const struct
    {
        QList<Performances> list;
        int rows;
        QList<int> filled;
    } cases[] = {
        {{entry(0, 1), entry(1, 2), entry(2, 3)}, 4, {1, 2, 3}},
        {{entry(7, 1), entry(0, 2)}, 3, {1}},
        {{entry(0, 1), entry(5, 2)}, 3, {1}},
        {{}, 1, {}},
    };
    // All cases share one form, so rows filled by an earlier case must be emptied. Row 2 is filled
    // in the first case and has to be blank in the second.
    for (const auto &c : cases) {
        posture.GetSettings()->GetPerformanceList() = c.list;
        form->ShowBalanceResults(&posture);
        EXPECT_EQ(Sets().RowCount(), c.rows);
        for (int r = 1; r < c.rows; ++r) {
            EXPECT_EQ(!Sets().Cells(0, r).isEmpty(), c.filled.contains(r)) << r;
            EXPECT_EQ(Sets().Objects(0, r), 2) << r;
        }
    }

    webTrProgActivity &lean = GiveOne(25);
    // The lean table has one row, and the number picks the column: 0 goes to the first and 2 to
    // the third, whatever their order in the list. The others stay empty.
    lean.GetSettings()->GetPerformanceList() = {entry(2, 1.5f), entry(0, 2.25f)};
    Form();
    form->ShowBalanceResults(&lean);
    EXPECT_EQ(Row(1), QStringList({QStringLiteral("2.25 "), QString(), QStringLiteral("1.50 "), QString()}));
}

TEST_F(ResultViewsTest, APostureTableWithALongEntryNameStaysOnTheScreen)
{
    Performances entry;
    entry.name = QStringLiteral("Eyes closed, standing on the left leg on the soft pad, arms crossed");
    entry.c95 = 123.45f;
    for (const QString &language : {QStringLiteral("English.xml"), QStringLiteral("German.xml")}) {
        SCOPED_TRACE(language.toStdString());
        // The language is replaced before the form is built, so that titles of different lengths
        // share the width with the long name.
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(language);
        GiveOne(24).GetSettings()->GetPerformanceList() = {entry};
        Form().show();
        Select(1);
        const QRect grid = Sets().geometry();
        // right() is the last pixel inside the grid, so the 2 covers the step past it and a gap of
        // one before the scroller.
        EXPECT_LE(grid.right() + 2 + Ui().pnlSetsScroller->width(), form->width()) << "room for its scroller";
        // Only the name column gives way: its text is shortened when drawn, while the columns with
        // values keep their full width.
        EXPECT_TRUE(screentest::DrawsElided(Sets(), 0, 1));
        for (int c = 1; c < Sets().ColCount(); ++c)
            EXPECT_GE(Sets().ColWidths(c), FittedWidth(Sets(), c)) << "the values show whole, column " << c;
    }
}

// ---------------------------------------------------------------- machine programs

TEST_F(ResultViewsTest, MachineProgramTotals)
{
    // The machine decides whether a climb or a distance is shown and in which column, the units
    // decide the scale. 1500 m give 1.5 km or 0.9 mi, and 5000 m give 5.00 km or 3.11 mi. The
    // units are compared with regard to case, so KM/H counts as miles.
    const struct
    {
        int machine;
        QString units;
        int climb;
        double distance;
        int column;
        QString text;
        // Of the climbs: metres, kilometres and miles under one title would
        // read alike.
        QString title;
    } cases[] = {
        {20, QStringLiteral("km/h"), 152, 0, 5, QStringLiteral("152"), QStringLiteral("Climb (m)")},
        {16, QStringLiteral("km/h"), 1500, 0, 4, QStringLiteral("1.5"), QStringLiteral("Climb (km)")},
        {16, QStringLiteral("mph"), 1500, 0, 4, QStringLiteral("0.9"), QStringLiteral("Climb (mi)")},
        {20, QStringLiteral("KM/H"), 1500, 0, 5, QStringLiteral("0.9"), QStringLiteral("Climb (mi)")},
        {0, QStringLiteral("km/h"), 0, 5000, 4, QStringLiteral("5.00"), QStringLiteral("Distance")},
        // A record that names no units yet counts in the readers' default, km/h.
        {0, QString(), 0, 5000, 4, QStringLiteral("5.00"), QStringLiteral("Distance")},
        {16, QString(), 1500, 0, 4, QStringLiteral("1.5"), QStringLiteral("Climb (km)")},
        {0, QStringLiteral("mph"), 0, 5000, 4, QStringLiteral("3.11"), QStringLiteral("Distance")},
    };
    for (const auto &c : cases) {
        webTrProgActivity &program = GiveOne(26, QStringLiteral("O"));
        program.SetMachine(c.machine, 0, 0);
        webTrprogSettings &results = *program.GetSettings();
        results.SetSpeedUnits(c.units);
        results.SetVerticalDistance(c.climb);
        results.SetLinearDistance(c.distance);
        // 65 s, expected as 1:05 with the seconds filled up to two digits.
        results.SetResultDuration(65);
        Form();
        form->ShowMachineProgramResults(&program);
        EXPECT_EQ(Sets().Cells(c.column, 1), c.text) << c.machine << " " << c.units.toStdString();
        EXPECT_EQ(Sets().Cells(c.column, 0), c.title) << c.machine << " " << c.units.toStdString();
        EXPECT_EQ(Sets().Cells(0, 1), QStringLiteral("1:05"));
        EXPECT_EQ(Sets().Objects(0, 1), 3);
        // One title row and one result row of 34 px each, with no spare height.
        EXPECT_EQ(Sets().height(), 34 + 34);
    }
    // Looks at the table left by the last case, machine 0. Machine 16 has a column more, as the
    // eight dashes in the next test show.
    EXPECT_EQ(Sets().ColCount(), 7);
}

TEST_F(ResultViewsTest, MachineProgramStatusAndTitles)
{
    webTrProgActivity &program = GiveOne(26, QStringLiteral("N"));
    program.SetMachine(16, 0, 0);
    // A real value, so that the dashes below come from the status N and not from missing results.
    program.GetSettings()->SetMaxMets(7.5);
    Form();
    form->ShowMachineProgramResults(&program);
    EXPECT_EQ(Row(1), QStringList(8, QStringLiteral("--")));
    EXPECT_EQ(Sets().Objects(0, 1), 0);
    EXPECT_EQ(Sets().ColWidths(0), Sets().TextExtentWidth(QStringLiteral("Time")) + 20);

    // Without a status the values are shown, but the rating stays 0: the number in Objects follows
    // the status, not whether there are results.
    program.SetStatus(QString());
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    form->ShowMachineProgramResults(&program);
    EXPECT_EQ(Sets().Cells(7, 1), QStringLiteral("7,5"));
    EXPECT_EQ(Sets().Objects(0, 1), 0);
}

}
}
