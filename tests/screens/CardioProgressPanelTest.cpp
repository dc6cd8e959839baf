/*
 * Drives the workout form's cardio progress panel, which compares an exercise of the member's last
 * visit with the same exercise of the first visit. GiveExercises() hands the member both visits,
 * and Form() is called after it, because the panel's list is filled from those visits. The arrows,
 * or ShowCardioProgress() with an index, then choose the entry whose lines Chart4 draws. Most
 * tests read the chart model, the list and the visibility of widgets; two others measure what
 * painting costs when a sample is out of range or not a number.
 */
#include "MachineChartSupport.h"

#include "common/RelativeCost.h"
#include "common/ScaledCount.h"
#include "ui_TLastWorkOutForm.h"

#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <cmath>
#include <limits>
#include <memory>

namespace workouttest {
namespace {

using kiosk::VerticalAxis;

// A bike sample holds the second, heart rate, level, pedal rate and watts, in that order. On a
// treadmill the third value is drawn as the speed.
const QList<resultPOMS> kLastSamples{{1, 120, 5, 60, 150}, {30, 130, 6, 65, 160}};
// At the same second these values lie below those of the last visit, so lines drawn from the wrong
// visit would fail the comparison.
const QList<resultPOMS> kFirstSamples{{1, 110, 4, 55, 120}, {30, 115, 5, 58, 130}};

class CardioProgressPanelTest : public MachineChartTest
{
protected:
    kiosk::ChartModel &Chart() { return Ui().Chart4->Model(); }

    // The last visit of these exercises; the first visit holds `first` unless
    // `sameAsLast`.
    void GiveExercises(std::vector<std::unique_ptr<webTrProgActivity>> last,
                       std::vector<std::unique_ptr<webTrProgActivity>> first = {}, bool sameAsLast = false)
    {
        auto lastVisit = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
        for (auto &exercise : last)
            lastVisit->GetActivities().push_back(std::move(exercise));
        // The first visit is made even when no exercises are passed for it, so a test that leaves
        // them out gets an empty first visit.
        auto firstVisit = Visit(QStringLiteral("2026-11-01T08:00:00Z"), QStringLiteral("2026-11-01T09:00:00Z"));
        for (auto &exercise : first)
            firstVisit->GetActivities().push_back(std::move(exercise));
        GiveVisits(std::move(lastVisit), sameAsLast, std::move(firstVisit));
    }
    static std::vector<std::unique_ptr<webTrProgActivity>> List(std::unique_ptr<webTrProgActivity> a,
                                                               std::unique_ptr<webTrProgActivity> b = nullptr,
                                                               std::unique_ptr<webTrProgActivity> c = nullptr)
    {
        // An initializer list can only be copied from, which unique_ptr does not allow, so the
        // exercises are moved in one by one. Null arguments are skipped, which lets a caller pass
        // one, two or three.
        std::vector<std::unique_ptr<webTrProgActivity>> list;
        for (auto *exercise : {&a, &b, &c})
            if (*exercise)
                list.push_back(std::move(*exercise));
        return list;
    }
    static std::unique_ptr<webTrProgActivity> Bike(const QString &name, int activityId, QList<resultPOMS> samples,
                                                   int duration = 600, int machine = 5, int kind = 26)
    {
        // By default this is kind 26 on machine 5 with a plan of 600 seconds. The tests give the
        // same activity id, such as 7, to an exercise that appears in both visits.
        return ProgramExercise(name, kind, machine, std::move(samples), duration, QStringLiteral("km/h"), activityId);
    }
    PointList LastLine() { return Points(Chart(), "LastVisitResistanceSeries"); }
    PointList FirstLine() { return Points(Chart(), "FirstVisitResistanceSeries"); }
    QStringList Listed()
    {
        QStringList names;
        for (int i = 0; i < Ui().lstBoxCardioExercises->count(); ++i)
            names.append(Ui().lstBoxCardioExercises->item(i)->text());
        return names;
    }
    void Next() { form->imgWorkNextClick(); }
    void Prev() { form->imgWorkPrevClick(); }
};

TEST_F(CardioProgressPanelTest, ListsTheMachineProgramsAndDrawsTheFirstAtOnce)
{
    // The chest press comes first in the visit but is no machine program, so the panel's first
    // entry is the visit's second exercise.
    GiveExercises(List(Exercise(1, QStringLiteral("Chest press"), QStringLiteral("F")), Bike(QStringLiteral("Bike"), 7, kLastSamples),
                       Bike(QStringLiteral("Treadmill"), 8, kLastSamples, 600, 20, 46)),
                  List(Bike(QStringLiteral("Bike"), 7, kFirstSamples)));
    Form().show();
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Bike"), QStringLiteral("Treadmill")}));
    EXPECT_EQ(Ui().txtTrType->text(), QStringLiteral("Bike"));
    // The list holds the names and the current row but stays hidden; the user sees the name in
    // txtTrType.
    EXPECT_FALSE(Ui().lstBoxCardioExercises->isVisible());
    EXPECT_TRUE(Ui().imgCardioProgress->isVisible());
    // The time labels sit on this line, and the other series of the visit have empty ones. Second
    // 1 reads "0:00" and second 30 reads "0:30".
    EXPECT_EQ(LastLine(), (PointList{{1, 60, "0:00"}, {30, 65, "0:30"}}));
    EXPECT_EQ(Points(Chart(), "LastVisitResistance2Series"), (PointList{{1, 150, ""}, {30, 160, ""}}));
    EXPECT_EQ(Points(Chart(), "LastVisitResistance3Series"), (PointList{{1, 5, ""}, {30, 6, ""}}));
    EXPECT_EQ(Points(Chart(), "LastVisitHRSeries"), (PointList{{1, 120, ""}, {30, 130, ""}}));
    EXPECT_EQ(FirstLine(), (PointList{{1, 55, "0:00"}, {30, 58, "0:30"}}));
    EXPECT_EQ(Points(Chart(), "FirstVisitHRSeries"), (PointList{{1, 110, ""}, {30, 115, ""}}));
}

TEST_F(CardioProgressPanelTest, WithoutMachineProgramsThePanelCannotOpen)
{
    GiveExercises(List(Exercise(1, QStringLiteral("Chest press"), QStringLiteral("F"))));
    Form().show();
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_FALSE(Ui().imgCardioProgress->isVisible());

    // The form is destroyed before the member is replaced, so no form built on the old visits
    // remains. The new member has no last visit at all, a different case from a visit without
    // machine programs.
    form.reset();
    member = std::make_unique<webPerson>();
    Form().show();
    EXPECT_FALSE(Ui().imgCardioProgress->isVisible());
}

TEST_F(CardioProgressPanelTest, ArrowsStepWithoutWrapping)
{
    GiveExercises(List(Bike(QStringLiteral("Bike"), 7, kLastSamples),
                       Bike(QStringLiteral("Rower"), 8, {{1, 90, 2, 20, 80}, {30, 95, 3, 22, 90}})));
    Form().show();
    // Already on the first entry, so this must leave the name and the line as they are. The bike's
    // line starts at 60 and the rower's at 20, which tells them apart.
    Prev();
    EXPECT_EQ(Ui().txtTrType->text(), QStringLiteral("Bike"));
    EXPECT_EQ(LastLine().front().y, 60);
    Next();
    EXPECT_EQ(Ui().txtTrType->text(), QStringLiteral("Rower"));
    EXPECT_EQ(LastLine().front().y, 20);
    // The second step past the end must stay on row 1 and must not clear the chart or go round to
    // the bike.
    Next();
    EXPECT_EQ(Ui().txtTrType->text(), QStringLiteral("Rower"));
    EXPECT_EQ(Ui().lstBoxCardioExercises->currentRow(), 1);
    EXPECT_EQ(LastLine().front().y, 20);
    Prev();
    EXPECT_EQ(LastLine().front().y, 60);
}

TEST_F(CardioProgressPanelTest, EachEntryDrawsItsOwnActivityUnderASharedName)
{
    GiveExercises(List(Bike(QStringLiteral("Treadmill"), 7, kLastSamples),
                       Bike(QStringLiteral("Treadmill"), 8, {{1, 90, 2, 20, 80}, {30, 95, 3, 22, 90}})));
    Form().show();
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Treadmill"), QStringLiteral("Treadmill")}));
    Next();
    // A lookup by name would find the first Treadmill again and start the line at 60.
    EXPECT_EQ(LastLine().front().y, 20);
}

TEST_F(CardioProgressPanelTest, FirstVisitLinesOnlyWhereTheExerciseWasDoneThere)
{
    const struct
    {
        const char *name;
        // A function instead of a finished list, because the table is const and the exercises have
        // to be moved out into a visit.
        std::vector<std::unique_ptr<webTrProgActivity>> (*first)();
        bool sameAsLast;
        bool firstDrawn;
    } cases[] = {
        {"absent from the first visit", [] { return List(Bike(QStringLiteral("Rower"), 9, kFirstSamples)); }, false,
         false},
        {"not performed there",
         [] {
             auto skipped = Bike(QStringLiteral("Bike"), 7, kFirstSamples);
             // The exercise has samples, so its status alone must keep the first visit's lines
             // away.
             skipped->SetStatus(QStringLiteral("N"));
             return List(std::move(skipped));
         },
         false, false},
        {"the same visit object", [] { return std::vector<std::unique_ptr<webTrProgActivity>>{}; }, true, false},
        {"a visit of its own with equal values", [] { return List(Bike(QStringLiteral("Bike"), 7, kLastSamples)); },
         false, true},
    };
    for (const auto &c : cases) {
        // The last two cases differ in identity, not in values: when one visit object is both
        // first and last, there is nothing to compare, while a separate visit with equal samples
        // still gets its own lines.
        GiveExercises(List(Bike(QStringLiteral("Bike"), 7, kLastSamples)), c.first(), c.sameAsLast);
        Form().show();
        EXPECT_EQ(LastLine().size(), 2u) << c.name;
        if (c.firstDrawn) {
            // Both visits were given the same samples, so each series of the first visit must
            // match its partner in the last one.
            EXPECT_EQ(FirstLine(), LastLine()) << c.name;
            for (const char *role : {"Resistance2Series", "Resistance3Series", "HRSeries"})
                EXPECT_EQ(Points(Chart(), (std::string("FirstVisit") + role).c_str()),
                          Points(Chart(), (std::string("LastVisit") + role).c_str()))
                    << c.name << role;
        } else {
            EXPECT_TRUE(FirstLine().empty()) << c.name;
            EXPECT_TRUE(Points(Chart(), "FirstVisitHRSeries").empty()) << c.name;
        }
    }
}

TEST_F(CardioProgressPanelTest, AxesReachTheLongerPlanAndTheHigherVisit)
{
    const struct
    {
        const char *name;
        QList<resultPOMS> last;
        int lastPlan;
        QList<resultPOMS> first;
        int firstPlan;
        // The highest value on the right axis over both visits plus 20. In the quiet case the 160
        // watts of the last visit decide, giving 180; a heart rate of 190 in either visit gives
        // 210.
        int right;
        // The latest of both plans and both last samples. Samples ending at 30 leave the plan of
        // 600 or 900 to decide, while one at 700 outlasts its plan of 600.
        double bottomMaximum;
    } cases[] = {
        {"quiet visits", kLastSamples, 600, kFirstSamples, 600, 180, 600},
        {"longer first plan", kLastSamples, 600, kFirstSamples, 900, 180, 900},
        {"first visit ran past its plan", kLastSamples, 600, {{1, 100, 1, 1, 1}, {700, 100, 1, 1, 1}}, 600, 180, 700},
        {"heart rate 190 in the last visit", {{1, 190, 1, 1, 1}, {30, 120, 1, 1, 1}}, 600, kFirstSamples, 600, 210,
         600},
        {"heart rate 190 in the first visit", kLastSamples, 600, {{1, 190, 1, 1, 1}, {30, 120, 1, 1, 1}}, 600, 210,
         600},
    };
    for (const auto &c : cases) {
        GiveExercises(List(Bike(QStringLiteral("Bike"), 7, c.last, c.lastPlan)),
                      List(Bike(QStringLiteral("Bike"), 7, c.first, c.firstPlan)));
        Form().show();
        EXPECT_EQ(Chart().RightAxis().maximum, c.right) << c.name;
        // The axis starts at second 1, where the samples start, and not at 0.
        EXPECT_EQ(Chart().BottomAxis().minimum, 1) << c.name;
        EXPECT_EQ(Chart().BottomAxis().maximum, c.bottomMaximum) << c.name;
        // The level axis gets no headroom over its values: the highest level in these rows is 6,
        // and the maximum is 20 all the same.
        EXPECT_EQ(Chart().LeftAxis().maximum, 20) << c.name;
    }
}

TEST_F(CardioProgressPanelTest, KindTitlesTheSeriesAndAxes)
{
    GiveExercises(List(Bike(QStringLiteral("Bike"), 7, kLastSamples),
                       Bike(QStringLiteral("Treadmill"), 8, {{1, 120, 8.5, 2, 0}, {30, 125, 9, 2.5, 0}}, 600, 20, 33)));
    Form().show();
    // This reference is used again after Next(), so changing the entry has to update the series in
    // place and not replace it.
    const kiosk::ChartSeries &level = Series(Chart(), "LastVisitResistance3Series");
    EXPECT_EQ(Series(Chart(), "LastVisitResistanceSeries").Title(), QStringLiteral("RPM"));
    EXPECT_EQ(Series(Chart(), "FirstVisitResistance2Series").Title(), QStringLiteral("Watts"));
    EXPECT_EQ(Series(Chart(), "LastVisitResistanceSeries").Axis(), VerticalAxis::Right);
    EXPECT_EQ(level.Title(), QStringLiteral("Level"));
    EXPECT_TRUE(level.Active());
    EXPECT_TRUE(level.InLegend());
    EXPECT_EQ(Chart().LeftAxis().title, QStringLiteral("Level"));
    EXPECT_EQ(Chart().RightAxis().title, QStringLiteral("Heart rate / RPM / Watts"));
    EXPECT_EQ(Chart().BottomAxis().title, QStringLiteral("Time"));
    EXPECT_EQ(Series(Chart(), "LastVisitHRSeries").Title(), QStringLiteral("Heart rate"));

    Next();
    EXPECT_EQ(Series(Chart(), "LastVisitResistanceSeries").Title(), QStringLiteral("Speed"));
    EXPECT_EQ(Series(Chart(), "FirstVisitResistance2Series").Title(), QStringLiteral("Elevation"));
    // The same series changes sides with the kind: pedal rate goes with heart rate and watts on
    // the right, speed goes with elevation on the left.
    EXPECT_EQ(Series(Chart(), "LastVisitResistanceSeries").Axis(), VerticalAxis::Left);
    EXPECT_FALSE(level.Active());
    // A treadmill has no level line, so the series must leave the legend as well; otherwise its
    // title would stand there without a line.
    EXPECT_FALSE(level.InLegend());
    EXPECT_FALSE(Series(Chart(), "FirstVisitResistance3Series").InLegend());
    EXPECT_EQ(Chart().LeftAxis().title, QStringLiteral("Speed (km/h) / Elevation"));
    EXPECT_EQ(Chart().RightAxis().title, QStringLiteral("Heart rate"));
    // Speeds keep their fraction here, so 8.5 is drawn as 8.5.
    EXPECT_EQ(LastLine(), (PointList{{1, 8.5, "0:00"}, {30, 9, "0:30"}}));
    EXPECT_TRUE(Points(Chart(), "LastVisitResistance3Series").empty());
}

TEST_F(CardioProgressPanelTest, MachineWithoutAChartHidesItForItsOwnEntryOnly)
{
    // Machine 11 has no chart, and the samples are the same as the bike's, so the machine alone
    // makes the difference.
    GiveExercises(List(Bike(QStringLiteral("Stepper"), 7, kLastSamples, 600, 11),
                       Bike(QStringLiteral("Bike"), 8, kLastSamples)));
    Form().show();
    // The panel has to be open first, because Qt reports a child of a hidden parent as not visible
    // and the checks on Chart4 would then say nothing.
    form->imgCardioProgressClick();
    EXPECT_FALSE(Ui().Chart4->isVisible());
    EXPECT_TRUE(LastLine().empty());
    Next();
    // Hiding must not outlast its entry: the next one has to show the chart again as well as fill
    // it.
    EXPECT_TRUE(Ui().Chart4->isVisible());
    EXPECT_EQ(LastLine().size(), 2u);
}

TEST_F(CardioProgressPanelTest, BrokenEntriesEndQuietly)
{
    // The first entry has no settings and the second a planned duration of 0. Both stay in the
    // list, since it takes two steps to reach the Rower, and neither may stop the entries after it
    // from drawing.
    auto withoutSettings = Bike(QStringLiteral("Bike"), 7, kLastSamples);
    withoutSettings->SetSettings(nullptr);
    GiveExercises(List(std::move(withoutSettings), Bike(QStringLiteral("Short"), 8, kLastSamples, 0),
                       Bike(QStringLiteral("Rower"), 9, kLastSamples)));
    Form().show();
    EXPECT_TRUE(LastLine().empty());
    Next();
    EXPECT_TRUE(LastLine().empty());
    Next();
    EXPECT_EQ(LastLine().size(), 2u);
    // An index the last visit no longer has draws nothing.
    form->ShowCardioProgress(3);
    // The three entries have the indexes 0 to 2. The Rower's line was on the chart just before, so
    // an index outside them must clear the chart and not merely return.
    EXPECT_TRUE(LastLine().empty());
    form->ShowCardioProgress(-1);
    EXPECT_TRUE(LastLine().empty());
}

TEST_F(CardioProgressPanelTest, ScreenshotOfTwoVisits)
{
    GiveExercises(List(Bike(QStringLiteral("Bike"), 7, Ride(900, 5, 1.3), 900),
                       Bike(QStringLiteral("Treadmill"), 8, Ride(600, 5, 1.0, 4), 600, 20, 46)),
                  List(Bike(QStringLiteral("Bike"), 7, Ride(720, 5, 0.8), 720),
                       Bike(QStringLiteral("Treadmill"), 8, Ride(600, 5, 0.7, 3), 600, 20, 46)));
    Form().show();
    form->imgCardioProgressClick();
    Ui().Chart4->Refresh();
    // The pictures are there to be looked at; nothing here compares them with an expected image.
    SaveScreenshot(*form, QStringLiteral("cardio_progress_bike"));
    Next();
    Ui().Chart4->Refresh();
    SaveScreenshot(*form, QStringLiteral("cardio_progress_treadmill"));
}

TEST_F(CardioProgressPanelTest, LevelsOffTheAxisOrNoNumberCostWhatOrdinaryLevelsDo)
{
    // The first visit's level line is dotted and translucent; its stroke once
    // walked every pixel of a level far above the 0..20 axis, a third of a
    // second for 65,535 where a level on the axis takes milliseconds.
    const double odd[] = {65535, 300000, std::numeric_limits<double>::quiet_NaN()};
    for (double level : odd) {
        // Builds the whole scene for one side of the comparison. The two sides differ in one
        // level, that of the sample at 300, so a difference in cost comes from that value.
        const auto show = [&](bool isOdd) {
            QList<resultPOMS> first{{1, 110, 4, 55, 120}, {300, 115, isOdd ? level : 6, 58, 130}, {600, 120, 5, 60, 140}};
            GiveExercises(List(Bike(QStringLiteral("Bike"), 7, kLastSamples)),
                          List(Bike(QStringLiteral("Bike"), 7, first)));
            Form().show();
            form->imgCardioProgressClick();
            SettleCharts(*form);
        };
        // Grabbing the widget makes it paint into an image, so this is the work being timed. The
        // null check makes sure that there was something to paint.
        const auto grab = [&] { EXPECT_FALSE(Ui().Chart4->grab().toImage().isNull()); };
        // Three rounds under the sanitizers, where each costs ten times as
        // much: the least of three still tells the stall from the ordinary.
        const kiosktest::Costs costs = kiosktest::CompareCosts(grab, grab, kiosktest::ScaledCount(5, 3), show);
        // The limit is a ratio to the ordinary cost measured in the same run, not a fixed time, so
        // a slow machine does not fail the test.
        EXPECT_TRUE(costs.OddWithin(4)) << level << ": ordinary " << costs.ordinaryMs << " ms, odd " << costs.oddMs
                                        << " ms";
        // The model keeps the odd sample; only the drawing leaves it out.
        EXPECT_EQ(Points(Chart(), "FirstVisitResistance3Series").size(), 3u) << level;
    }
}

TEST_F(CardioProgressPanelTest, ANaNLevelAmongAnHourOfSamplesCostsWhatTheSamplesAloneDo)
{
    // The first visit's dotted line is stroked in runs, each starting its
    // pattern where the last left off, so a NaN level must not carry into
    // the runs after it: an hour of samples with one NaN level paints in
    // about the time the same hour without it takes. Only a line of many
    // runs shows a NaN that spreads; where it does, this paint never ends.
    static constexpr int kSeconds = 3600;
    const auto ride = [](QList<resultPOMS> samples) {
        auto exercise = ProgramExercise(QStringLiteral("Bike"), 45, 5, std::move(samples), kSeconds, QString(), 7);
        // Sixty steps of 3600 / 60 = 60 seconds fill the hour exactly, with loads running from 4
        // to 13 and round again.
        for (int s = 0; s < 60; ++s) {
            auto step = std::make_unique<webTrprogSet>();
            step->SetTime(kSeconds / 60);
            step->SetLoad(4 + s % 10);
            exercise->GetSettings()->GetSets().push_back(std::move(step));
        }
        return exercise;
    };
    const auto show = [&](bool withNaN) {
        QList<resultPOMS> last;
        QList<resultPOMS> first;
        // One sample a second gives each visit 3600 points, enough for the dotted line to be
        // stroked in many runs.
        for (int t = 1; t <= kSeconds; ++t) {
            last.append({t, 100 + t % 60, double(t % 20), 60.0 + t % 30, 100.0 + (t * 7) % 150});
            // The NaN sits in the middle, at 1800, which leaves 1800 samples after it for a
            // spreading NaN to reach. Elsewhere the integer division makes the level change every
            // ten minutes, from 6 up to 9 and back to 6 at 2400.
            const double level = withNaN && t == 1800 ? std::numeric_limits<double>::quiet_NaN() : 6.0 + (t / 600) % 4;
            first.append({t, 110 + t / 60, level, 80 + 5 * std::sin(t / 90.0), 150 + 20 * std::sin(t / 300.0)});
        }
        GiveExercises(List(ride(last)), List(ride(first)));
        // As the kiosk hosts the screen.
        Form().resize(1769, 757);
        form->imgCardioProgressClick();
        // Draws the first entry explicitly, so each scene is filled from the visits just given
        // before anything is timed.
        form->ShowCardioProgress(0);
        Ui().Chart4->Refresh();
    };
    const auto paint = [&] {
        // Painting goes to a pixmap of the chart's own size, so the measured work does not depend
        // on the screen.
        QPixmap target(Ui().Chart4->size());
        static_cast<QWidget &>(*Ui().Chart4).render(&target);
    };
    // The same paint is timed for both scenes, and the one NaN level is the difference between
    // them.
    const kiosktest::Costs costs = kiosktest::CompareCosts(paint, paint, 3, show);
    EXPECT_TRUE(costs.OddWithin(4)) << "ordinary " << costs.ordinaryMs << " ms, with a NaN " << costs.oddMs << " ms";
}

TEST_F(CardioProgressPanelTest, OpeningThePanelHidesTheOtherViews)
{
    GiveExercises(List(Bike(QStringLiteral("Bike"), 7, kLastSamples)));
    Form().show();
    form->imgPlusUpClick();
    form->imgCardioProgressClick();
    EXPECT_TRUE(Ui().PnlCardioProgress->isVisible());
    // The button that closes the panel appears along with it, and the click on it below must take
    // the panel away again.
    EXPECT_TRUE(Ui().imgListUp->isVisible());
    // The casts give the list one element type; pointers to different widget classes could not be
    // deduced as one list.
    for (QWidget *hidden : {static_cast<QWidget *>(Ui().chartCardio), static_cast<QWidget *>(Ui().HPCExerciseChart),
                            Ui().pnlLastWorkOutGraph, static_cast<QWidget *>(Ui().StringGridScifit),
                            static_cast<QWidget *>(Ui().StringGridSets)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    form->imgListUpClick();
    EXPECT_FALSE(Ui().PnlCardioProgress->isVisible());
}

}
}
