// The cardio result chart of an hour's ride: 60 planned steps and a sample a
// second, filled into the chart model alone, and filled then drawn offscreen.
// The drawing costs the difference; compare it with bench_workout_screen's
// StairsChart (four bare 3600-point lines). Run by hand.

#include "ScreenBenchMain.h"
#include "common/KioskFolders.h"
#include "model/webTrProgActivity.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/ChartView.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "ui_TLastWorkOutForm.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

bool LoadEnglish(const kiosktest::KioskFolders &folders)
{
    return TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                         folders.programFolder() + QStringLiteral("/Languages/English.xml"));
}

struct Ride
{
    Ride()
    {
        activity.SetExerciseType(13);
        activity.SetSettings(std::make_unique<webTrprogSettings>());
        webTrprogSettings &settings = *activity.GetSettings();
        for (int s = 0; s < 60; ++s) {
            auto step = std::make_unique<webTrprogSet>();
            step->SetTime(60);
            step->SetRes(100 + 10 * (s % 6));
            settings.GetSets().push_back(std::move(step));
        }
        for (int t = 1; t <= 3600; ++t) {
            auto sample = std::make_unique<webTrprogSet>();
            sample->SetTime(t);
            sample->SetRes(100 + 10 * ((t / 60) % 6) + 5 * std::sin(t / 7.0));
            sample->SetRpm(80 + 6 * std::sin(t / 30.0));
            sample->SetHR(110 + t / 90);
            settings.GetResults().push_back(std::move(sample));
        }
        form.resize(1769, 757);
    }

    kiosktest::KioskFolders folders;
    // The screen reads its captions when it is made.
    bool english = LoadEnglish(folders);
    webTrProgActivity activity;
    TLastWorkOutForm form{nullptr, nullptr, true};
};

void CardioChartFill(benchmark::State &state)
{
    Ride ride;
    for (auto _ : state)
        ride.form.ShowCardioChart(&ride.activity);
}
BENCHMARK(CardioChartFill)->Unit(benchmark::kMillisecond);

void CardioChartFillAndDraw(benchmark::State &state)
{
    Ride ride;
    kiosk::ChartView &chart = *ride.form.ui->chartCardio;
    QPixmap target(chart.size());
    for (auto _ : state) {
        ride.form.ShowCardioChart(&ride.activity);
        chart.Refresh();
        static_cast<QWidget &>(chart).render(&target);
    }
}
BENCHMARK(CardioChartFillAndDraw)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return kioskbench::RunScreenBenchmarks(argc, argv);
}
