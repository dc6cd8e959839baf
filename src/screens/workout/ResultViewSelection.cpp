#include "TLastWorkOutForm.h"

#include "model/KindMap.h"
#include "model/webPerson.h"
#include "screens/ScreenPictures.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QLabel>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

using kiosk::ResultView;

enum class Show { Hidden, Shown, Kept };
using enum Show;

// The state of the result area's controls before a view runs.
struct AreaControls
{
    Show machinePicture = Hidden; // imgMachine
    Show cardioChart = Hidden;    // chartCardio
    Show scifitGrid = Hidden;     // StringGridScifit
    Show machineChart = Hidden;   // HPCExerciseChart
    Show setsGrid = Hidden;       // StringGridSets
    Show firstVisitInfo = Hidden; // lblFirstVisitInfo
};

struct ResultViewRow
{
    ResultView view;
    void (TLastWorkOutForm::*show)(webTrProgActivity *);
    AreaControls controls;
};

const ResultViewRow kViews[] = {
    {ResultView::StrengthSets, &TLastWorkOutForm::ShowStrengthSets,
     {.machinePicture = Shown, .setsGrid = Shown, .firstVisitInfo = Kept}},
    {ResultView::Isometric, &TLastWorkOutForm::ShowIsometricResults, {.machinePicture = Shown, .setsGrid = Shown}},
    {ResultView::CardioChart, &TLastWorkOutForm::ShowCardioChart, {.cardioChart = Shown}},
    {ResultView::Balance, &TLastWorkOutForm::ShowBalanceResults, {.machinePicture = Shown, .setsGrid = Shown}},
    {ResultView::MachineProgram, &TLastWorkOutForm::ShowMachineProgramResults,
     {.machinePicture = Shown, .machineChart = Shown, .setsGrid = Shown}},
    {ResultView::BodyComposition, &TLastWorkOutForm::ShowBodyComposition, {.machinePicture = Shown, .setsGrid = Shown}},
    {ResultView::TimeRepsLoad, &TLastWorkOutForm::ShowTimeRepsLoad, {.machinePicture = Shown, .setsGrid = Shown}},
    {ResultView::ErgometerSummary, &TLastWorkOutForm::ShowErgometerSummary, {.cardioChart = Shown, .setsGrid = Shown}},
};
const ResultViewRow kNoView{ResultView::None, nullptr, {.machinePicture = Kept, .firstVisitInfo = Kept}};

const ResultViewRow &ViewOfKind(int kind)
{
    const ResultView view = kiosk::ResultViewOf(kind);
    for (const ResultViewRow &row : kViews)
        if (row.view == view)
            return row;
    return kNoView;
}

// Kinds whose chart shows without the back picture.
constexpr kiosk::KindSet kClearsCardioBackPicture =
    kiosk::kinds::StepPrograms | kiosk::KindSet{kiosk::kinds::HeartRateZone} | kiosk::kinds::Ergometers;

constexpr int kPictureLeft = 1150;
constexpr int kPictureTop = 250;
// Between the picture and the data beside it, and the screen's right edge.
constexpr int kPictureGap = 10;
constexpr int kSmallestPicture = 40;
// The tallest the layout lets a result grid be: the body composition table's
// height; a taller grid scrolls.
constexpr int kSetsRoom = 351;
// Between a result grid and its scroller.
constexpr int kScrollerGap = 2;
// A capped column keeps room for a few letters and the ellipsis.
constexpr int kNarrowestCappedColumn = 80;

int FullHeight(const kiosk::StringGrid &grid)
{
    int height = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
        height += grid.RowHeights(r) + 1;
    return height;
}

}

void TLastWorkOutForm::StringGrid1SelectCell(int, int row, bool &)
{
    // Whatever a view throws stays here: the area keeps what it got so far,
    // and a selection made while the screen is built never stops the login.
    try {
        ui->pnlSetsScroller->hide();
        webVisit *last = Member != nullptr ? Member->GetLastVisit() : nullptr;
        const int count = last != nullptr ? int(last->GetActivities().size()) : 0;
        if (row < 1 || row > count) {
            for (QWidget *hidden : {static_cast<QWidget *>(ui->imgMachine), static_cast<QWidget *>(ui->chartCardio),
                                    static_cast<QWidget *>(ui->StringGridScifit),
                                    static_cast<QWidget *>(ui->HPCExerciseChart),
                                    static_cast<QWidget *>(ui->StringGridSets)})
                hidden->hide();
            LevelHeadings();
            return;
        }
        webTrProgActivity &activity = *last->GetActivities()[std::size_t(row - 1)];
        ShowMachinePicture(activity);
        ShowResultArea(activity.GetExerciseType(), activity);
        FitMachinePictureBesideData();
    } catch (const std::exception &failure) {
        // Reported, so that a view that fails on some member's data is seen.
        qWarning("The result view of list row %d failed: %s", row, failure.what());
    }
}

void TLastWorkOutForm::ShowMachinePicture(const webTrProgActivity &activity)
{
    if (!kiosk::ShowMachinePicture(*ui->imgMachine, activity.GetPictureFileName(), kPictureTop)) {
        MachinePicture = {};
        ui->chartCardio->Model().SetBackWallPicture({});
        ui->HPCExerciseChart->Model().SetBackWallPicture({});
        return;
    }
    MachinePicture = ui->imgMachine->pixmap();
    ui->imgMachine->move(kPictureLeft, ui->imgMachine->y());
    if (kClearsCardioBackPicture.contains(activity.GetExerciseType())) {
        ui->chartCardio->Model().SetBackImage({});
        ui->chartCardio->Model().SetBackWallPicture({});
    }
}

void TLastWorkOutForm::ShowResultArea(int kind, webTrProgActivity &activity)
{
    const ResultViewRow &view = ViewOfKind(kind);
    const std::pair<Show AreaControls::*, QWidget *> controls[] = {
        {&AreaControls::machinePicture, ui->imgMachine},   {&AreaControls::cardioChart, ui->chartCardio},
        {&AreaControls::scifitGrid, ui->StringGridScifit}, {&AreaControls::machineChart, ui->HPCExerciseChart},
        {&AreaControls::setsGrid, ui->StringGridSets},     {&AreaControls::firstVisitInfo, ui->lblFirstVisitInfo}};
    for (const auto &[state, control] : controls)
        if (view.controls.*state != Kept)
            control->setVisible(view.controls.*state == Shown);
    // The views size the grid under a heading of the default height; it grows
    // after them to the list's beside it.
    kiosk::StringGrid &sets = *ui->StringGridSets;
    sets.SetHeadingRowHeight(sets.DefaultRowHeight());
    if (view.show == nullptr) {
        LevelHeadings();
        return;
    }
    // Each view's grid starts at its first row, whatever the last one scrolled to.
    sets.SetTopRow(0);
    if (view.view == ResultView::CardioChart)
        ui->chartCardio->move(CardioChartPlace);
    (this->*view.show)(&activity);
    LevelHeadings();
    if (view.controls.setsGrid == Shown)
        FitSetsWithinRoom();

    const webTrprogSettings *settings = activity.GetSettings();
    if (view.view == ResultView::MachineProgram) {
        if (settings != nullptr && settings->GetPoms().size() > 1)
            ShowMachineProgramChart(&activity);
        else
            ui->HPCExerciseChart->hide();
        PlaceMachinePictureBelowSets();
    } else if (view.view == ResultView::ErgometerSummary) {
        if (settings != nullptr && settings->GetResults().size() > 1) {
            ShowErgometerChart(&activity);
            const QRect scroller = ui->pnlExListScroller_Quiro->geometry();
            const QRect scifit = ui->StringGridScifit->geometry();
            ui->chartCardio->move(scroller.x() + scroller.width() + 5, scifit.y() + scifit.height() + 10);
        } else {
            ui->chartCardio->hide();
        }
        PlaceMachinePictureBelowSets();
    }
}

void TLastWorkOutForm::FitSetsWithinRoom()
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    // The room keeps the place of the scroller that a tall grid shows beside it.
    const int room = width() - grid.x() - ui->pnlSetsScroller->width() - kScrollerGap - kPictureGap;
    if (grid.width() > room) {
        int widest = 0;
        for (int c = 1; c < grid.ColCount(); ++c)
            if (grid.ColWidths(c) > grid.ColWidths(widest))
                widest = c;
        const int was = grid.ColWidths(widest);
        grid.SetColWidth(widest, std::max(kNarrowestCappedColumn, was - (grid.width() - room)));
        grid.resize(grid.width() - (was - grid.ColWidths(widest)), grid.height());
    }
    if (FullHeight(grid) <= kSetsRoom)
        return;
    grid.resize(grid.width(), std::min(grid.height(), kSetsRoom));
    ShowSetsScroller();
}

void TLastWorkOutForm::FitMachinePictureBesideData()
{
    QLabel &picture = *ui->imgMachine;
    if (picture.isHidden() || MachinePicture.isNull())
        return;
    // Right of every piece of data beside the picture's band, in what is left
    // of the screen's width.
    const QRect placed = picture.geometry();
    int left = kPictureLeft;
    for (const QWidget *data : std::initializer_list<const QWidget *>{
             ui->StringGridSets, ui->pnlSetsScroller, ui->StringGridScifit, ui->chartCardio, ui->HPCExerciseChart,
             ui->lblFirstVisitInfo}) {
        const QRect area = data->geometry();
        if (data->isVisibleTo(this) && area.top() < placed.bottom() && area.bottom() > placed.top())
            left = std::max(left, area.right() + 1 + kPictureGap);
    }
    const int room = width() - kPictureGap - left;
    if (room < kSmallestPicture) {
        picture.hide();
        return;
    }
    const QPixmap shown = MachinePicture.width() > room
                              ? MachinePicture.scaledToWidth(room, Qt::SmoothTransformation)
                              : MachinePicture;
    picture.setPixmap(shown);
    // Shrunk, it keeps the middle of the band it had.
    picture.setGeometry(left, placed.top() + (placed.height() - shown.height()) / 2, std::min(room, placed.width()),
                        shown.height());
}

void TLastWorkOutForm::PlaceMachinePictureBelowSets()
{
    const QRect sets = ui->StringGridSets->geometry();
    ui->imgMachine->move(ui->imgMachine->x(), sets.y() + sets.height() + 10);
}
