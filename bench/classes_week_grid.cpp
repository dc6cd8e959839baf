// The classes screen's week grid with 300 classes, ten a day over the thirty
// days: the fill with the first offscreen paint of the screen, and the repaint
// after a touch moves to another class. Run by hand.

#include "ScreenBenchMain.h"
#include "common/KioskFolders.h"
#include "common/ScopedFixedNow.h"
#include "platform/TextCtrl.h"
#include "screens/member/TClassesForm.h"
#include "settings/Globals.h"
#include "ui_TClassesForm.h"

#include <QDate>
#include <QPixmap>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Drives the real classes form over one synthetic month of schedule data in two benchmarks. Screen
// loads the English texts, turns the week view on and pins the clock, so it is made before any
// form. The first benchmark makes a new form in each iteration, so construction and destruction
// are timed too; the second keeps one filled form and times a click with the render after it.
constexpr int kDays = 30;
constexpr int kClassesADay = 10;

std::vector<std::unique_ptr<WebScheduledActivity>> MonthOfClasses()
{
    const char *const colours[] = {"#e8590c", "#1c7ed6", "#2f9e44", "#c2255c", "#5f3dc4"};
    std::vector<std::unique_ptr<WebScheduledActivity>> schedule;
    for (int day = 0; day < kDays; ++day)
        for (int i = 0; i < kClassesADay; ++i) {
            auto activity = std::make_unique<WebScheduledActivity>();
            // Ids run from 1 to 300 without a repeat: day 2 with i = 3 gives 2 * 10 + 3 + 1 = 24.
            activity->SetId(day * kClassesADay + i + 1);
            activity->SetName(QStringLiteral("Class %1").arg(i + 1));
            activity->SetStartDate(QDate(2020, 6, 14).addDays(day).toString(Qt::ISODate) + QStringLiteral("T12:00:00Z"));
            activity->SetStartTime(QStringLiteral("%1:00:00").arg(7 + i, 2, 10, QLatin1Char('0')));
            activity->SetEndTime(QStringLiteral("%1:45:00").arg(7 + i, 2, 10, QLatin1Char('0')));
            activity->SetMaxPersons(20);
            // Cycles through 0 to 20 against the limit of 20, so a few classes are full: day 15
            // with i = 5 gives 20.
            activity->SetPersonsSigned((day + i) % 21);
            activity->SetEventColor(QString::fromLatin1(colours[i % 5]));
            schedule.push_back(std::move(activity));
        }
    return schedule;
}

struct Screen
{
    Screen()
    {
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
        gShowClassesWeek = true;
    }

    kiosktest::KioskFolders folders;
    // The same date as day 0 of MonthOfClasses, so the schedule starts today and ends on 13 July
    // whenever the benchmark is run.
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2020, 6, 14, 10, 0)};
    std::vector<std::unique_ptr<WebScheduledActivity>> schedule = MonthOfClasses();
};

void WeekGridFillAndFirstPaint(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        TClassesForm form(nullptr, nullptr);
        form.resize(1799, 914);
        form.ShowSchedule(screen.schedule);
        QPixmap shot = form.grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(WeekGridFillAndFirstPaint)->Unit(benchmark::kMillisecond);

void WeekGridRepaintAfterTouch(benchmark::State &state)
{
    Screen screen;
    TClassesForm form(nullptr, nullptr);
    form.resize(1799, 914);
    form.ShowSchedule(screen.schedule);
    kiosk::StringGrid &week = *form.ui->StringGrid1;
    QPixmap canvas(form.size());
    // Keeps the first paint out of the timing.
    form.render(&canvas);
    int row = 1;
    for (auto _ : state) {
        // Goes 2, 3, up to 10, then 1, so each click lands on another row than the one before.
        row = row % kClassesADay + 1;
        QTest::mouseClick(&week, Qt::LeftButton, {}, week.CellRect(2, row).center());
        form.render(&canvas);
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(WeekGridRepaintAfterTouch)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return kioskbench::RunScreenBenchmarks(argc, argv);
}
