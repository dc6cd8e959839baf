// The machine-program chart and the cardio progress panel with an hour's
// samples at one a second and a plan of 60 steps: the fill of the chart model
// apart from the fill and drawing; compare with StairsChart of
// bench_workout_screen, the bare chart of four 3600-point lines. Run by hand.

#include "ScreenBenchMain.h"
#include "common/KioskFolders.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/ChartView.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr int kSeconds = 3600;
constexpr int kSteps = 60;

QList<resultPOMS> WobblyHour(int wobble)
{
    QList<resultPOMS> samples;
    for (int t = 1; t <= kSeconds; ++t)
        samples.append({t, 100 + (t + wobble) % 60, double(t % 20), 60.0 + t % 30, 100.0 + (t * 7 + wobble) % 150});
    return samples;
}

// A steady ride whose level at second t is `level(t)`.
QList<resultPOMS> SteadyHour(const std::function<double(int)> &level)
{
    QList<resultPOMS> samples;
    for (int t = 1; t <= kSeconds; ++t)
        samples.append({t, 110 + t / 60, level(t), 80 + 5 * std::sin(t / 90.0), 150 + 20 * std::sin(t / 300.0)});
    return samples;
}

std::unique_ptr<webTrProgActivity> HourOnABike(const QList<resultPOMS> &samples)
{
    auto exercise = std::make_unique<webTrProgActivity>();
    exercise->SetActivityName(QStringLiteral("Bike"));
    exercise->SetActivity(7);
    exercise->SetExerciseType(45);
    exercise->SetStatus(QStringLiteral("F"));
    exercise->SetMachine(5, 0, 0);
    auto settings = std::make_unique<webTrprogSettings>();
    settings->SetDuration(kSeconds);
    settings->SetPoms(samples);
    for (int s = 0; s < kSteps; ++s) {
        auto step = std::make_unique<webTrprogSet>();
        step->SetTime(kSeconds / kSteps);
        step->SetLoad(4 + s % 10);
        settings->GetSets().push_back(std::move(step));
    }
    exercise->SetSettings(std::move(settings));
    return exercise;
}

struct Rider
{
    Rider(const QList<resultPOMS> &lastVisit = WobblyHour(0), const QList<resultPOMS> &firstVisit = WobblyHour(17))
    {
        gSettingsFolder = folders.settingsFolder();
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
        auto last = std::make_unique<webVisit>();
        last->SetLogin(QStringLiteral("2026-12-01T08:00:00Z"));
        last->GetActivities().push_back(HourOnABike(lastVisit));
        member.SetLastVisit(std::move(last));
        auto first = std::make_unique<webVisit>();
        first->SetLogin(QStringLiteral("2026-11-01T08:00:00Z"));
        first->GetActivities().push_back(HourOnABike(firstVisit));
        member.SetFirstVisit(std::move(first));
    }

    kiosktest::KioskFolders folders;
    webPerson member;
};

// range(0): 0 the fill alone, 1 the fill and an offscreen grab.
void MachineProgramChart(benchmark::State &state)
{
    Rider rider;
    TLastWorkOutForm form(nullptr, &rider.member, true);
    form.resize(1769, 757);
    kiosk::ChartView &chart = *form.ui->HPCExerciseChart;
    chart.show();
    QPixmap target(chart.size());
    webTrProgActivity *activity = rider.member.GetLastVisit()->GetActivities().front().get();
    for (auto _ : state) {
        form.ShowMachineProgramChart(activity);
        if (state.range(0) != 0) {
            chart.Refresh();
            static_cast<QWidget &>(chart).render(&target);
        }
    }
}
BENCHMARK(MachineProgramChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CardioProgress(benchmark::State &state)
{
    Rider rider;
    TLastWorkOutForm form(nullptr, &rider.member, true);
    form.resize(1769, 757);
    form.imgCardioProgressClick();
    kiosk::ChartView &chart = *form.ui->Chart4;
    QPixmap target(chart.size());
    for (auto _ : state) {
        form.ShowCardioProgress(0);
        if (state.range(0) != 0) {
            chart.Refresh();
            static_cast<QWidget &>(chart).render(&target);
        }
    }
}
BENCHMARK(CardioProgress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One paint of the panel over a steady hour whose first visit (its lines
// dotted and translucent) recorded levels off the fixed 0..20 axis. range(0):
// 0 one level of 65,535, 1 every level at 10x the axis, 2 one level of
// 300,000, 3 one NaN level, 4 every level on the axis (the reference).
void CardioProgressOffTheAxis(benchmark::State &state)
{
    const auto steadyLevel = [](int t) { return 6.0 + (t / 600) % 4; };
    const std::function<double(int)> levels[] = {
        [&](int t) { return t == 1800 ? 65535.0 : steadyLevel(t); },
        [&](int t) { return 10 * 20.0 + steadyLevel(t); },
        [&](int t) { return t == 1800 ? 300000.0 : steadyLevel(t); },
        [&](int t) { return t == 1800 ? std::numeric_limits<double>::quiet_NaN() : steadyLevel(t); },
        steadyLevel,
    };
    Rider rider(SteadyHour(steadyLevel), SteadyHour(levels[state.range(0)]));
    TLastWorkOutForm form(nullptr, &rider.member, true);
    form.resize(1769, 757);
    form.imgCardioProgressClick();
    kiosk::ChartView &chart = *form.ui->Chart4;
    form.ShowCardioProgress(0);
    chart.Refresh();
    QPixmap target(chart.size());
    for (auto _ : state)
        static_cast<QWidget &>(chart).render(&target);
}
BENCHMARK(CardioProgressOffTheAxis)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return kioskbench::RunScreenBenchmarks(argc, argv);
}
