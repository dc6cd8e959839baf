// The progress screen over 2000 visits of eight strength exercises of four
// sets each, spread over three years: the screen's build, a period tap (the
// series rebuilt and the chart drawn offscreen), and the hint of a visit of
// 20 machine programs with 3600 and 7200 samples each. Run by hand.

#include "ScreenBenchMain.h"
#include "common/KioskFolders.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/ChartView.h"
#include "screens/member/TProgressForm.h"
#include "screens/member/VisitHint.h"
#include "ui_TProgressForm.h"

#include <QDateTime>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// Measures the progress form and the visit hint on generated visits. Member builds the whole
// history once per benchmark run, before the timed loop, and the forms read it through a pointer,
// so it has to outlive them. StrengthVisit supplies that history; MachineVisit makes the one
// separate visit that the hint benchmark turns into text.
constexpr int kVisits = 2000;
constexpr int kExercises = 8;
constexpr int kSets = 4;
constexpr int kMachinePrograms = 20;

std::unique_ptr<webTrprogSet> Set(int load, int reps)
{
    auto set = std::make_unique<webTrprogSet>();
    set->SetLoad(load);
    set->SetReps(reps);
    set->SetHR(110);
    return set;
}

std::unique_ptr<webVisit> StrengthVisit(const QDateTime &login, int i)
{
    auto visit = std::make_unique<webVisit>();
    visit->SetLogin(login.toString(Qt::ISODate));
    visit->SetLogout(login.addSecs(3600).toString(Qt::ISODate));
    // Gives 1, 2 or 3, the ids of the programs that Member adds, so each visit refers to a program
    // the person has.
    visit->SetTrainingProgram(1 + i % 3);
    for (int e = 0; e < kExercises; ++e) {
        auto exercise = std::make_unique<webTrProgActivity>();
        exercise->SetActivityName(QStringLiteral("Exercise %1").arg(e));
        exercise->SetExerciseType(1);
        auto settings = std::make_unique<webTrprogSettings>();
        settings->SetUnits(QStringLiteral("kg"));
        for (int s = 0; s < kSets; ++s) {
            // The planned load climbs by 500 a visit and drops back after 40 visits, from 40000 to
            // 59500, so the series has a shape to draw.
            settings->GetSets().push_back(Set(40000 + 500 * (i % 40), 10));
            // The result starts below the plan and climbs faster: both are 50000 at i % 40 = 20,
            // and later visits in the cycle exceed the plan. Reps over the four sets are 9, 10,
            // 11, 9.
            settings->GetResults().push_back(Set(38000 + 600 * (i % 40), 9 + s % 3));
        }
        exercise->SetSettings(std::move(settings));
        visit->GetActivities().push_back(std::move(exercise));
    }
    return visit;
}

std::unique_ptr<webVisit> MachineVisit(int samples)
{
    auto visit = std::make_unique<webVisit>();
    visit->SetLogin(QStringLiteral("2026-12-01T08:00:00Z"));
    for (int e = 0; e < kMachinePrograms; ++e) {
        auto exercise = std::make_unique<webTrProgActivity>();
        exercise->SetActivityName(QStringLiteral("Program %1").arg(e));
        exercise->SetExerciseType(27);
        // Alternates two machine values, so the hint covers ten programs of each.
        exercise->SetMachine(e % 2 == 0 ? 20 : 5, 0, 0);
        auto settings = std::make_unique<webTrprogSettings>();
        settings->SetSpeedUnits(QStringLiteral("km/h"));
        QList<resultPOMS> poms;
        // One sample for each t from 1, with values that repeat in short cycles; 3600 samples make
        // 72,000 in the visit, 7200 make 144,000.
        for (int t = 1; t <= samples; ++t)
            poms.append({t, 100 + t % 60, 5.5 + (t % 20) / 10.0, double(t % 15), 100.0 + t % 150});
        settings->SetPoms(poms);
        exercise->SetSettings(std::move(settings));
        visit->GetActivities().push_back(std::move(exercise));
    }
    return visit;
}

struct Member
{
    Member()
    {
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
        const QDateTime first = QDateTime::fromString(QStringLiteral("2023-12-01T07:00:00Z"), Qt::ISODate);
        // 94,608,000 seconds over 2000 visits is 47,304, a visit about every 13 hours; the last
        // one falls on 29 November 2026. Logins come out in ascending order.
        const qint64 step = 3 * 365 * 24 * 3600LL / kVisits;
        for (int i = 0; i < kVisits; ++i)
            person.GetVisits().push_back(StrengthVisit(first.addSecs(i * step), i));
        for (int p = 1; p <= 3; ++p) {
            auto program = std::make_unique<webTrProg>();
            program->SetId(p);
            program->SetName(QStringLiteral("Program %1").arg(p));
            person.GetTrainingPrograms().push_back(std::move(program));
        }
    }

    kiosktest::KioskFolders folders;
    webPerson person;
};

void ScreenBuild(benchmark::State &state)
{
    Member member;
    for (auto _ : state) {
        // The form is destroyed at the end of each pass, so its teardown is part of the time.
        TProgressForm form(nullptr, &member.person);
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(ScreenBuild)->Unit(benchmark::kMillisecond);

// Alternately All and Year, each rebuilt and drawn.
void PeriodTap(benchmark::State &state)
{
    Member member;
    TProgressForm form(nullptr, &member.person);
    form.resize(1810, 711);
    kiosk::ChartView &chart = *form.ui->Chart4;
    chart.show();
    QPixmap target(chart.size());
    bool all = false;
    for (auto _ : state) {
        // Flips before use, so the first pass taps All and the second Year; the reported time is a
        // mean over both periods.
        all = !all;
        all ? form.imgAllClick() : form.imgYearClick();
        chart.Refresh();
        // The cast makes this call QWidget's render, which paints into the pixmap without a window
        // on the screen.
        static_cast<QWidget &>(chart).render(&target);
    }
}
BENCHMARK(PeriodTap)->Unit(benchmark::kMillisecond);

// range(0): samples per machine program.
void MachineProgramsHint(benchmark::State &state)
{
    // The person is not read here; the object is made for the translation texts its constructor
    // loads.
    Member member;
    // Built before the loop, so only the making of the hint text is timed.
    const std::unique_ptr<webVisit> visit = MachineVisit(int(state.range(0)));
    for (auto _ : state) {
        const QString shown = kiosk::HintLinesShown(kiosk::VisitHintText(*visit), 50);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(MachineProgramsHint)->Arg(3600)->Arg(7200)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return kioskbench::RunScreenBenchmarks(argc, argv);
}
