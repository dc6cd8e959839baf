// The last-workout screen's drawing costs: a long exercise list against a
// short one, long stairs courses in a chart, the body-region page, and a press
// on an exercise until its view is painted. Run by hand; compare the ratios.

#include "catalogue/Catalogues.h"
#include "ScreenBenchMain.h"
#include "common/KioskFolders.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/ChartView.h"
#include "platform/widgets/StringGrid.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// The grid is 351 pixels high with rows of 34, so about ten rows fit whether it holds 20 or 2000;
// close times for both arguments mean that rows out of sight cost little.
void PaintGrid(benchmark::State &state)
{
    kiosk::StringGrid grid;
    grid.resize(357, 351);
    grid.SetColCount(1);
    grid.SetColWidth(0, 351);
    grid.SetDefaultRowHeight(34);
    grid.SetRowCount(int(state.range(0)));
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.SetCell(0, r, QStringLiteral("Exercise %1").arg(r));
    QPixmap target(grid.size());
    for (auto _ : state)
        grid.render(&target);
}
BENCHMARK(PaintGrid)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

void StairsChart(benchmark::State &state)
{
    kiosk::ChartView view;
    view.resize(792, 391);
    QPixmap target(view.size());
    for (auto _ : state) {
        // Without this each pass would add four more series to those of the pass before. Clearing
        // and refilling the 14,400 points is part of the measured time.
        view.Model().ClearAllSeries();
        for (int s = 0; s < 4; ++s) {
            kiosk::ChartSeries &series = view.Model().AddSeries(QStringLiteral("S%1").arg(s), kiosk::SeriesKind::Line);
            series.SetStairs(true);
            // Neighbouring values differ by s + 3 modulo 97, so every point starts a new stair:
            // for s = 0, t = 32 gives 96 and t = 33 gives 2. With 3600 points over at most 792
            // pixels, several stairs share a pixel column.
            for (int t = 0; t < 3600; ++t)
                series.Add(t, (t * (s + 3)) % 97);
        }
        view.Refresh();
        // The base reference selects QWidget's own render, whatever ChartView declares under that
        // name.
        static_cast<QWidget &>(view).render(&target);
    }
}
BENCHMARK(StairsChart)->Unit(benchmark::kMillisecond);

// A member whose last visit holds one exercise of each kind given, with a
// machine picture, and a first visit of the program before it.
struct Visitor
{
    // Sets process-wide globals, so a Visitor has to exist before the form is built. The folders
    // member is already constructed when this body runs.
    Visitor()
    {
        gSettingsFolder = folders.settingsFolder();
        gWeightUnit = QStringLiteral("kg");
        gLoad = true;
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
        QDir().mkpath(gSettingsFolder + QStringLiteral("/activity_images"));
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        picture.save(gSettingsFolder + QStringLiteral("/activity_images/machine.jpg"));
        auto last = std::make_unique<webVisit>();
        last->SetLogin(QStringLiteral("2026-12-01T08:00:00Z"));
        last->SetLogout(QStringLiteral("2026-12-01T09:00:00Z"));
        // The number serves as catalogue id, activity and exercise type alike. The order here
        // decides which exercise rows 1 to 4 of PressToViewPainted open, so a kind added or moved
        // changes what its arguments measure.
        for (int kind : {1, 12, 19, 26}) {
            webAvailable_Activity &entry = gAvailableActivities[kind];
            entry.SetId(kind);
            entry.SetDisplayPicture(QStringLiteral("media/machine.jpg"));
            auto exercise = std::make_unique<webTrProgActivity>();
            exercise->SetActivity(kind);
            exercise->SetExerciseType(kind);
            exercise->SetStatus(QStringLiteral("F"));
            // Has to come before the loop, which reaches the sets through GetSettings().
            exercise->SetSettings(std::make_unique<webTrprogSettings>());
            for (int s = 0; s < 3; ++s) {
                auto set = std::make_unique<webTrprogSet>();
                set->SetLoad(40000);
                set->SetReps(10);
                exercise->GetSettings()->GetSets().push_back(std::move(set));
            }
            last->GetActivities().push_back(std::move(exercise));
        }
        member.SetLastVisit(std::move(last));
        auto first = std::make_unique<webVisit>();
        first->SetLogin(QStringLiteral("2026-11-01T08:00:00Z"));
        member.SetFirstVisit(std::move(first));
    }
    // The catalogue entries live in globals and would otherwise outlast this visitor into the next
    // benchmark.
    ~Visitor() { ClearCatalogues(); }

    kiosktest::KioskFolders folders;
    webPerson member;
};

void PressToViewPainted(benchmark::State &state)
{
    // Declared before the form and so destroyed after it, because the form is given a pointer to
    // the visitor's member.
    Visitor visitor;
    TLastWorkOutForm form(nullptr, &visitor.member, true);
    form.resize(1769, 757);
    form.imgListUpClick();
    QPixmap target(form.size());
    const int row = int(state.range(0));
    for (auto _ : state) {
        bool canSelect = true;
        form.StringGrid1SelectCell(0, row, canSelect);
        form.render(&target);
    }
}
// Rows: strength, isometric, balance, machine program.
BENCHMARK(PressToViewPainted)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BodyRegionPage(benchmark::State &state)
{
    Visitor visitor;
    TLastWorkOutForm form(nullptr, &visitor.member, true);
    form.resize(1769, 757);
    QPixmap target(form.size());
    for (auto _ : state) {
        // Each pass starts from empty charts, so that no series of an earlier pass can add to the
        // work measured.
        for (kiosk::ChartView *chart : {form.ui->chartUpperBody, form.ui->chartMidBody, form.ui->chartLowerBody})
            chart->Model().ClearAllSeries();
        form.ShowBodyRegionCharts();
        for (kiosk::ChartView *chart : {form.ui->chartUpperBody, form.ui->chartMidBody, form.ui->chartLowerBody})
            chart->Refresh();
        form.render(&target);
    }
}
BENCHMARK(BodyRegionPage)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    return kioskbench::RunScreenBenchmarks(argc, argv);
}
