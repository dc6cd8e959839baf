/*
 * Checks how the last-workout form fills its results grid for ergometer totals, body composition,
 * and time, repetitions and load. GiveOne() hands the member a visit with one exercise, the test
 * sets that exercise's results, and then a Show method is called directly and the grid read back.
 * The form is kept between the cases of a test, so each call must replace the rows the previous
 * one left. The weight unit is a global and the number format a scoped setting; both have to be in
 * place before the Show call.
 */
#include "WorkoutTestSupport.h"

#include "common/ScopedRegional.h"
#include "model/Units.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"
#include "ui_TScroller.h"

#include <QTest>
#include <functional>
#include <optional>

namespace workouttest {
namespace {

class ResultGridsTest : public WorkoutTest
{
protected:
    webTrProgActivity &GiveOne(int kind, const QString &status)
    {
        auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
        last->GetActivities().push_back(Exercise(kind, QStringLiteral("Exercise"), status));
        webTrProgActivity &exercise = *GiveVisits(std::move(last), true).GetActivities().front();
        // Created only once, after the first visit is there; later calls give their visit while
        // the same form stays.
        if (!form)
            Form();
        return exercise;
    }
    static void AddSamples(webTrProgActivity &exercise, int count)
    {
        // Blank samples are enough: the expected rows depend on whether there are samples, not on
        // what they hold.
        for (int i = 0; i < count; ++i)
            exercise.GetSettings()->GetResults().push_back(std::make_unique<webTrprogSet>());
    }
    kiosk::StringGrid &Sets() { return *Ui().StringGridSets; }
    QStringList Row(int row) { return SetsRow(row); }
    // Every column as wide as its header or its value + 20, whichever is
    // wider, the grid as wide as they are.
    void ExpectFittedWidths()
    {
        for (int c = 0; c < Sets().ColCount(); ++c)
            EXPECT_EQ(Sets().ColWidths(c), FittedWidth(Sets(), c)) << c;
        ExpectEveryCellWhole(Sets());
    }
};

// ---------------------------------------------------------------- ergometer

TEST_F(ResultGridsTest, ErgometerTotalsInEitherRegionalSetting)
{
    // Statuses F and O set flags 2 and 3, while x shows its totals with flag 0. Status N, or no
    // samples at all, gives dashes and flag 0 even with totals set.
    const struct
    {
        int kind;
        QString status;
        int samples;
        QStringList row;
        int flag;
    } cases[] = {
        {49, QStringLiteral("F"), 2, {"60:00", "410", "151", "122", "2.50", "5"}, 2},
        {50, QStringLiteral("O"), 1, {"0:09", "410", "151", "122", "0.00", "120"}, 3},
        {57, QStringLiteral("x"), 2, {"60:00", "410", "151", "122", "2.50", "5"}, 0},
        {49, QStringLiteral("N"), 2, QStringList(6, QStringLiteral("--")), 0},
        {49, QStringLiteral("O"), 0, QStringList(6, QStringLiteral("--")), 0},
    };
    for (const bool finnish : {false, true}) {
        // Held in an optional, so the Finnish setting exists for the second pass only and ends
        // with it. The same rows are expected in both: here 2.50 keeps its point.
        std::optional<kiosktest::ScopedRegional> regional;
        if (finnish)
            regional.emplace(kiosktest::FinnishRegional());
        for (const auto &c : cases) {
            webTrProgActivity &ergometer = GiveOne(c.kind, c.status);
            webTrprogSettings &results = *ergometer.GetSettings();
            // 3600 seconds show as 60:00, without turning into hours, and 9 seconds as 0:09.
            results.SetResultDuration(c.kind == 50 ? 9 : 3600);
            results.SetCalories(410);
            results.SetMaxHR(151);
            results.SetAvgHR(122);
            results.SetLinearDistance(c.kind == 50 ? 0 : 2500);
            // Climb and METs are both set in every case, so the last column shows which one the
            // kind selects: 120 for 50, 5 for the others.
            results.SetVerticalDistance(120);
            results.SetAvgMets(5);
            AddSamples(ergometer, c.samples);
            form->ShowErgometerSummary(&ergometer);
            EXPECT_EQ(Row(1), c.row) << c.kind << " " << c.status.toStdString() << " finnish " << finnish;
            EXPECT_EQ(Sets().Objects(0, 1), c.flag) << c.kind << " " << c.status.toStdString();
            EXPECT_EQ(Sets().Cells(5, 0), c.kind == 50 ? QStringLiteral("Climb") : QStringLiteral("Avg. METs"));
            EXPECT_EQ(Sets().height(), 68);
            ExpectFittedWidths();
        }
    }
}

TEST_F(ResultGridsTest, ErgometerWithoutSettingsShowsNoResults)
{
    webTrProgActivity &ergometer = GiveOne(49, QStringLiteral("F"));
    ergometer.SetSettings(nullptr);
    form->ShowErgometerSummary(&ergometer);
    EXPECT_EQ(Row(1), QStringList(6, QStringLiteral("--")));
    EXPECT_EQ(Row(0).first(), QStringLiteral("Time"));
}

// ---------------------------------------------------------------- body composition

void Measure(webTrprogSettings &s, double height, double bmr)
{
    // Height and BMR are parameters because the cases vary them for unit conversion and rounding.
    s.SetAgeInTest(41);
    s.SetGender(QStringLiteral("M"));
    s.SetFatPercent(23.4);
    s.SetBmi(24.6);
    s.SetBmr(bmr);
    s.SetWeightInTest(80.5);
    s.SetHeightInTest(height);
    s.SetFatMass(18.84);
    s.SetTbwPercent(55);
}

TEST_F(ResultGridsTest, BodyCompositionMetricOrImperial)
{
    // Heights in feet and inches round to whole inches before the split: 152 cm is 59.84 inches,
    // rounded to 60, so 5,0 and not 4,12; 180 cm is 70.87, rounded to 71, so 5,11. The units kg,
    // hg and empty give metric labels, oz and lb imperial ones, and oz has no weight text.
    const struct
    {
        QString unit;
        double height;
        double bmr;
        QString weightLabel;
        QString weight;
        QString heightText;
        QString bmrText;
    } cases[] = {
        {"kg", 181, 1234.56, "Weight (kg)", "80.5", "181", "1234.6"},
        {"hg", 181.7, 1500, "Weight (kg)", "80.5", "181.7", "1500"},
        {"", 181, 1500, "Weight (kg)", "80.5", "181", "1500"},
        {"oz", 183, 1500, "Weight (lb)", "", "6,0", "1500"},
        {"oz", 152, 1500, "Weight (lb)", "", "5,0", "1500"},
        {"lb", 180, 1500, "Weight (lb)", FormatWeight(QStringLiteral("lb"), 1, 80500), "5,11", "1500"},
    };
    for (const auto &c : cases) {
        gWeightUnit = c.unit;
        webTrProgActivity &scale = GiveOne(38, QStringLiteral("F"));
        Measure(*scale.GetSettings(), c.height, c.bmr);
        form->ShowBodyComposition(&scale);
        const std::string unit = c.unit.toStdString();
        ASSERT_EQ(Sets().RowCount(), 16) << unit;
        EXPECT_EQ(Sets().Cells(0, 0), QStringLiteral("Body composition")) << unit;
        EXPECT_EQ(Row(1), QStringList({QStringLiteral("Age"), QStringLiteral("41")})) << unit;
        EXPECT_EQ(Row(2), QStringList({QStringLiteral("Gender"), QStringLiteral("M")})) << unit;
        EXPECT_EQ(Sets().Cells(1, 3), QStringLiteral("23.4")) << unit;
        EXPECT_EQ(Sets().Cells(1, 5), c.bmrText) << unit;
        EXPECT_EQ(Row(6), QStringList({c.weightLabel, c.weight})) << unit;
        EXPECT_EQ(Sets().Cells(1, 7), c.heightText) << unit;
        // Cutting the 7 characters of "Weight " leaves "(kg)" or "(lb)", which the label of row 8
        // must end with too.
        EXPECT_TRUE(Sets().Cells(0, 8).endsWith(c.weightLabel.mid(7))) << unit;
        EXPECT_EQ(Sets().Cells(1, 11), QStringLiteral("55")) << unit;
    }
    EXPECT_EQ(Sets().Cells(0, 7), QStringLiteral("Height (ft,in)"));

    gWeightUnit = QStringLiteral("kg");
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    webTrProgActivity &scale = GiveOne(38, QStringLiteral("F"));
    Measure(*scale.GetSettings(), 181, 1234.56);
    form->ShowBodyComposition(&scale);
    EXPECT_EQ(Sets().Cells(1, 5), QStringLiteral("1234,6"));
    EXPECT_EQ(Sets().Cells(1, 3), QStringLiteral("23,4"));
}

TEST_F(ResultGridsTest, BodyCompositionNotMeasuredAndSizing)
{
    // Either a status of N or missing settings is enough for dashes in all 15 rows below the
    // heading.
    for (const bool withSettings : {true, false}) {
        webTrProgActivity &scale = GiveOne(38, withSettings ? QStringLiteral("N") : QStringLiteral("F"));
        if (!withSettings)
            scale.SetSettings(nullptr);
        form->ShowBodyComposition(&scale);
        EXPECT_EQ(Sets().Cells(0, 0), QStringLiteral("Body composition"));
        for (int r = 1; r < 16; ++r)
            EXPECT_EQ(Row(r), QStringList(2, QStringLiteral("--"))) << r;
        // Dashes are narrow, so the heading decides the width: at least 50, plus 20, for both
        // columns.
        const int width = std::max(50, Sets().TextExtentWidth(QStringLiteral("Body composition"))) + 20;
        EXPECT_EQ(Sets().ColWidths(0), width);
        EXPECT_EQ(Sets().ColWidths(1), width);
        EXPECT_EQ(Sets().width(), 2 * width);
        EXPECT_EQ(Sets().height(), 351);
    }

    webTrProgActivity &scale = GiveOne(38, QStringLiteral("F"));
    Measure(*scale.GetSettings(), 181, 1500);
    form->ShowBodyComposition(&scale);
    int widest = 50;
    for (int r = 0; r < 16; ++r) {
        widest = std::max(widest, Sets().TextExtentWidth(Sets().Cells(0, r)));
        EXPECT_EQ(Sets().Objects(0, r), 4) << r;
    }
    EXPECT_EQ(Sets().ColWidths(1), widest + 20);
}

TEST_F(ResultGridsTest, BodyCompositionScrollerIsMadeOnceBesideTheGrid)
{
    webTrProgActivity &scale = GiveOne(38, QStringLiteral("F"));
    form->show();
    // Hidden beforehand, so that its visibility later is the doing of ShowBodyComposition();
    // isVisible() also needs the form itself to be shown.
    Ui().pnlSetsScroller->hide();
    form->ShowBodyComposition(&scale);
    TScroller *scroller = form->GetSetsScroller();
    ASSERT_NE(scroller, nullptr);
    form->ShowBodyComposition(&scale);
    EXPECT_EQ(form->GetSetsScroller(), scroller);
    EXPECT_EQ(Ui().pnlSetsScroller->findChildren<TScroller *>().size(), 1);
    EXPECT_TRUE(Ui().pnlSetsScroller->isVisible());
    EXPECT_EQ(Ui().pnlSetsScroller->x(), Sets().x() + Sets().width() + 2);

    // Its last position is the last row.
    TScroller reference;
    // A second scroller of the same size, with a known range of 15, serves as the measure: equal
    // nub heights at position 14 show that the form gave its scroller that range.
    reference.setGeometry(scroller->geometry());
    reference.SetMax(15);
    reference.SetPosition(14);
    scroller->SetPosition(14);
    EXPECT_EQ(scroller->ui->imgNub->y(), reference.ui->imgNub->y());

    form->ScrollSetsList(3);
    EXPECT_EQ(Sets().TopRow(), 3);
    // Row 0 is the heading and 16 lies past the last row, 15, so neither moves the grid.
    for (int ignored : {0, 16}) {
        form->ScrollSetsList(ignored);
        EXPECT_EQ(Sets().TopRow(), 3) << ignored;
    }
}

// ---------------------------------------------------------------- time, repetitions, load

TEST_F(ResultGridsTest, TimeRepetitionsAndLoadSideBySide)
{
    const struct
    {
        int kind;
        QStringList headers;
        QStringList row;
    } cases[] = {
        {7, {"Time", "Perf. Time"}, {"600", "0"}},
        {8, {"Reps", "Perf. Reps"}, {"20", "25"}},
        {9, {"Reps", "Perf. Reps", "Load", "Perf. Load"}, {"20", "25", "16", "17.5"}},
    };
    for (const auto &c : cases) {
        webTrProgActivity &counted = GiveOne(c.kind, QStringLiteral("O"));
        webTrprogSettings &s = *counted.GetSettings();
        s.SetDuration(600);
        // A performed time of zero shows as 0, not as a dash.
        s.SetResultDuration(0);
        s.SetPerformances(20);
        s.SetResultPerformances(25);
        s.SetInitLoad(16000);
        // Loads lose their trailing zeros: 16000 shows as 16 and 17500 as 17.5.
        s.SetResultInitLoad(17500);
        form->ShowTimeRepsLoad(&counted);
        EXPECT_EQ(Row(0), c.headers) << c.kind;
        EXPECT_EQ(Row(1), c.row) << c.kind;
        EXPECT_EQ(Sets().RowCount(), 2);
        EXPECT_EQ(Sets().height(), 70) << c.kind;
        ExpectFittedWidths();
    }
}

TEST_F(ResultGridsTest, TimeRepetitionsAndLoadStatusAndMissingSettings)
{
    // The status decides the flag even without settings; N and the unknown x both give 0.
    for (const auto &[status, flag] : {std::pair{"U", 1}, {"F", 2}, {"O", 3}, {"N", 0}, {"x", 0}}) {
        webTrProgActivity &counted = GiveOne(9, QString::fromLatin1(status));
        counted.SetSettings(nullptr);
        form->ShowTimeRepsLoad(&counted);
        EXPECT_EQ(Row(1), QStringList(4, QStringLiteral("-"))) << status;
        EXPECT_EQ(Sets().Objects(0, 1), flag) << status;
    }
}

}
}
