#include "TLastWorkOutForm.h"

#include "model/webPerson.h"
#include "screens/ScreenPictures.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QLabel>
#include <QtGlobal>

#include <algorithm>
#include <array>

namespace {

enum class Show { Shown, Hidden, Kept };
constexpr Show S = Show::Shown;
constexpr Show H = Show::Hidden;
constexpr Show K = Show::Kept;

struct KindRange
{
    int first = 1;
    int last = 0; // empty
};
using Kinds = std::array<KindRange, 3>;

// One row of the view table: the kinds it takes, the view, and the state of
// imgMachine, chartCardio, StringGridScifit, HPCExerciseChart, StringGridSets
// and lblFirstVisitInfo before the view runs.
struct ResultView
{
    Kinds kinds;
    void (TLastWorkOutForm::*view)(webTrProgActivity *);
    std::array<Show, 6> controls;
};

const ResultView kViews[] = {
    {{{{1, 1}}}, &TLastWorkOutForm::ShowStrengthSets, {S, H, H, H, S, K}},
    {{{{12, 12}}}, &TLastWorkOutForm::ShowIsometricResults, {S, H, H, H, S, H}},
    {{{{13, 17}, {47, 47}, {59, 59}}}, &TLastWorkOutForm::ShowCardioChart, {H, S, H, H, H, H}},
    {{{{18, 25}, {44, 44}}}, &TLastWorkOutForm::ShowBalanceResults, {S, H, H, H, S, H}},
    {{{{26, 37}, {45, 46}}}, &TLastWorkOutForm::ShowMachineProgramResults, {S, H, H, S, S, H}},
    {{{{38, 38}}}, &TLastWorkOutForm::ShowBodyComposition, {S, H, H, H, S, H}},
    {{{{7, 9}}}, &TLastWorkOutForm::ShowTimeRepsLoad, {S, H, H, H, S, H}},
    {{{{49, 50}, {57, 57}}}, &TLastWorkOutForm::ShowErgometerSummary, {H, S, H, H, S, H}},
};
const ResultView kNoView{{}, nullptr, {K, H, H, H, H, K}};

bool InKinds(int kind, const Kinds &kinds)
{
    for (const KindRange &range : kinds)
        if (kind >= range.first && kind <= range.last)
            return true;
    return false;
}

const ResultView &ViewOfKind(int kind)
{
    for (const ResultView &view : kViews)
        if (InKinds(kind, view.kinds))
            return view;
    return kNoView;
}

// Kinds whose chart shows without the back picture.
bool ClearsCardioBackPicture(int kind)
{
    return InKinds(kind, Kinds{{{13, 17}, {59, 59}, {49, 50}}}) || kind == 57;
}

constexpr int kPictureLeft = 1150;
constexpr int kPictureTop = 250;
// Between the picture and the data beside it, and the screen's right edge.
constexpr int kPictureGap = 10;
constexpr int kSmallestPicture = 40;
// The tallest the layout lets a result grid be: the body composition table's
// height; a taller grid scrolls.
constexpr int kSetsRoom = 351;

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
    if (ClearsCardioBackPicture(activity.GetExerciseType())) {
        ui->chartCardio->Model().SetBackImage({});
        ui->chartCardio->Model().SetBackWallPicture({});
    }
}

void TLastWorkOutForm::ShowResultArea(int kind, webTrProgActivity &activity)
{
    const ResultView &view = ViewOfKind(kind);
    const std::array<QWidget *, 6> controls{ui->imgMachine, ui->chartCardio, ui->StringGridScifit,
                                            ui->HPCExerciseChart, ui->StringGridSets, ui->lblFirstVisitInfo};
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (view.controls[i] != Show::Kept)
            controls[i]->setVisible(view.controls[i] == Show::Shown);
    if (view.view == nullptr)
        return;
    // Each view's grid starts at its first row, whatever the last one scrolled to.
    ui->StringGridSets->SetTopRow(0);
    if (view.view == &TLastWorkOutForm::ShowCardioChart)
        ui->chartCardio->move(CardioChartPlace);
    (this->*view.view)(&activity);
    if (view.controls[4] == Show::Shown)
        ScrollSetsWithinRoom();

    const webTrprogSettings *settings = activity.GetSettings();
    if (view.view == &TLastWorkOutForm::ShowMachineProgramResults) {
        if (settings != nullptr && settings->GetPoms().size() > 1)
            ShowMachineProgramChart(&activity);
        else
            ui->HPCExerciseChart->hide();
        PlaceMachinePictureBelowSets();
    } else if (view.view == &TLastWorkOutForm::ShowErgometerSummary) {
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

void TLastWorkOutForm::ScrollSetsWithinRoom()
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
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
