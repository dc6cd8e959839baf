/*
 * Builds the last-workout screen on top of its .ui layout and switches it between two pages: the
 * exercise list with its result view, and the graph panel. The constructor works in a fixed order,
 * because captions and colours look up chart series by name and the visit needs the member and the
 * result pictures. After that, taps on the page pictures, the list and the scrollers drive the
 * handlers, which share the list's current row and two scroller pointers that may be null.
 */
#include "TLastWorkOutForm.h"

#include "CardioChart.h"
#include "model/webPerson.h"
#include "platform/widgets/PictureFile.h"
#include "screens/ScreenPictures.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"

#include <QCloseEvent>
#include <array>
#include <functional>

namespace {

using kiosk::ChartSeries;
using kiosk::SeriesKind;

// The position in the returned list equals the number in the file name: list 1 with i = 3 loads
// result1_3.png at index 3. ShowLegendPictures picks by that index, so the order must stay.
QList<QPixmap> LoadResultImages(int list)
{
    QList<QPixmap> images;
    for (int i = 0; i < 8; ++i)
        images.append(kiosk::loadPicture(QStringLiteral("BackgroundPics//result%1_%2.png").arg(list).arg(i)));
    return images;
}

void AddLineSeries(kiosk::ChartModel &model, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        model.AddSeries(QString::fromLatin1(name), SeriesKind::Line);
}

}

// A null member is accepted: ShowVisit then gets a null visit and the visits-left label is hidden.
TLastWorkOutForm::TLastWorkOutForm(QWidget *owner, webPerson *member, bool details)
    : kiosk::HostedScreen(owner), ui(std::make_unique<Ui::LastWorkOutForm>())
{
    ui->setupUi(this);
    SetUpResource();
    SetUpCharts();
    SetUpMachineProgramChart();
    SetUpCardioProgressPanel();
    ConnectControls();
    TranslateCaptions();
    Member = member;
    ApplyDetailsSwitch(details);
    // Read once here, so a later change of the setting shows only when the screen is built again.
    if (!gEmail)
        ui->imgSendEmail->hide();
    ui->lblTrProgType->setText(QStringLiteral("-"));
    // SetUpCharts gave this series kFirstVisitBar, so the style sheet reads rgb(63, 140, 255). The
    // colour is taken before ShowVisit runs.
    const kiosk::Rgb shape = kiosk::ColourToRgb(ui->chartLowerBody->Model().Series(QStringLiteral("SeriesLowerLast"))->Colour());
    ui->ShapeTrLevel->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                        .arg(shape.red)
                                        .arg(shape.green)
                                        .arg(shape.blue));
    // Only 1 picks the first set; 0 or any other value picks the second. The pointer must be set
    // before ShowLegendPictures, which dereferences it.
    ResultImages = gUsedClassificationImagesList == 1 ? &ImageList1 : &ImageList2;
    ShowLegendPictures();
    ShowVisit(Member != nullptr ? Member->GetLastVisit() : nullptr);
    FillCardioProgressList();
    ShowVisitsLeft();
}

// Defaulted here because the header only forward-declares Ui::LastWorkOutForm, and unique_ptr
// needs the full type to delete it.
TLastWorkOutForm::~TLastWorkOutForm() = default;

// What the form's layout holds beyond the .ui file: pictures, grid settings.
void TLastWorkOutForm::SetUpResource()
{
    kiosk::ShowScreenBackground(*ui->imgBack, *ui->imgBoxBack);
    ImageList1 = LoadResultImages(1);
    ImageList2 = LoadResultImages(2);
    using kiosk::showPicture;
    for (auto [label, file] : std::initializer_list<std::pair<QLabel *, const char *>>{
             {ui->imgPlusUp, "plus_up_110.png"},
             {ui->imgPlusDown, "plus_down_110.png"},
             {ui->imgListUp, "list_up_110.png"},
             {ui->imgListDown, "list_down_110.png"},
             {ui->imgCardioProgress, "cardio_progress_110.png"},
             {ui->imgSendEmail, "send_email_110.png"},
             {ui->imgUpperArrowUp, "arrow_up_40.png"},
             {ui->imgMidArrowUp, "arrow_up_40.png"},
             {ui->imgLowerArrowUp, "arrow_up_40.png"},
             {ui->imgUpperArrowDown, "arrow_down_40.png"},
             {ui->imgMidArrowDown, "arrow_down_40.png"},
             {ui->imgLowerArrowDown, "arrow_down_40.png"}})
        showPicture(*label, QStringLiteral("BackgroundPics//") + QLatin1String(file));
    ui->imgMachine->setAlignment(Qt::AlignCenter);

    kiosk::StringGrid &list = *ui->StringGrid1;
    // One column of 15 rows to begin with. Row 0 never counts as an exercise: the tap and scroll
    // handlers below accept rows from 1.
    list.SetColCount(1);
    list.SetRowCount(15);
    list.SetDefaultRowHeight(34);
    list.SetColWidth(0, 351);
    list.SetColor(kiosk::clBtnHighlight);
    list.SetFixedColor(kiosk::clHotLight);
    for (kiosk::StringGrid *grid : {ui->StringGridSets, ui->StringGridScifit}) {
        grid->SetDefaultRowHeight(34);
        grid->SetColor(kiosk::clBtnHighlight);
        grid->SetFixedColor(kiosk::clHotLight);
    }
}

// The series of the five charts; the views fill them.
void TLastWorkOutForm::SetUpCharts()
{
    const QString backWall = kiosk::pictureFilePath(QStringLiteral("BackgroundPics//chart_backwall.png"));
    // Taken while the chart still stands where the layout put it; read after a view has moved it,
    // the original place would be lost.
    CardioChartPlace = ui->chartCardio->pos();
    kiosk::ChartModel &cardio = ui->chartCardio->Model();
    kiosk::SetUpCardioChart(cardio);
    cardio.SetBackWallPicture(backWall);
    kiosk::ChartModel &program = ui->HPCExerciseChart->Model();
    program.AddSeries(QStringLiteral("HPC_SeriesTarget"), SeriesKind::Area);
    program.AddSeries(QStringLiteral("HPC_SeriesTarget2"), SeriesKind::Area);
    // TranslateCaptions finds these series again by name, so a rename must be made in both places.
    // HPC_SeriesPerf_Param3 and the two area series get no title there.
    AddLineSeries(program, {"HPC_SeriesSet_Speed", "HPC_SeriesSet_Elev", "HPC_SeriesTarget_HR", "HPC_SeriesPerf_Speed",
                            "HPC_SeriesPerf_Elev", "HPC_SeriesAverage_HR", "HPC_SeriesPerf_Param3"});
    program.SetBackWallPicture(backWall);
    for (kiosk::ChartView *lines : {ui->chartCardio, ui->HPCExerciseChart, ui->Chart4})
        lines->Model().SetLegendEdge(kiosk::LegendAlignment::Bottom);

    const std::array<std::pair<kiosk::ChartView *, const char *>, 3> regions{{
        {ui->chartUpperBody, "SeriesUpperLast"},
        {ui->chartMidBody, "SeriesMidLast"},
        {ui->chartLowerBody, "SeriesLowerLast"},
    }};
    for (auto [view, name] : regions) {
        kiosk::ChartModel &model = view->Model();
        model.SetLegendVisible(false);
        // A fixed scale of 0 to 4 in steps of 1 keeps the three region charts alike whatever bars
        // they hold; with the automatic limits on, it would follow the data.
        model.EditBottomAxis([](kiosk::ChartAxis &axis) {
            axis.automaticMinimum = axis.automaticMaximum = false;
            axis.minimum = 0;
            axis.maximum = 4;
            axis.increment = 1;
        });
        model.EditLeftAxis([](kiosk::ChartAxis &axis) {
            axis.visible = false;
            axis.automaticMaximum = false;
        });
        ChartSeries &bars = model.AddSeries(QString::fromLatin1(name), SeriesKind::Bar);
        bars.SetColour(kFirstVisitBar);
    }
}

void TLastWorkOutForm::ConnectControls()
{
    // Both plus pictures run the same handler, so tapping the one that marks the open graph page
    // just shows that page again.
    connect(ui->imgPlusUp, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgPlusUpClick);
    connect(ui->imgPlusDown, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgPlusUpClick);
    connect(ui->imgListUp, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgListUpClick);
    connect(ui->imgSendEmail, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgSendEmailClick);
    // These callbacks hold a bare pointer to the form and, unlike connect, do not end by
    // themselves when it goes. The grids are part of the form's own layout and go with it.
    ui->StringGrid1->SetOnDrawCell(std::bind_front(&TLastWorkOutForm::StringGrid1DrawCell, this));
    ui->StringGrid1->SetOnSelectCell(std::bind_front(&TLastWorkOutForm::StringGrid1SelectCell, this));
    ui->StringGrid1->SetOnMouseDown(std::bind_front(&TLastWorkOutForm::StringGrid1MouseDown, this));
    ui->StringGridSets->SetOnDrawCell(std::bind_front(&TLastWorkOutForm::StringGridSetsDrawCell, this));
    ui->StringGridScifit->SetOnDrawCell(std::bind_front(&TLastWorkOutForm::StringGridScifitDrawCell, this));
    ui->StringGridSets->SetOnMouseDown(std::bind_front(&TLastWorkOutForm::StringGridSetsMouseDown, this));
}

void TLastWorkOutForm::TranslateCaptions()
{
    using kiosk::LastWorkOutText;
    // Each label's object name is also its text key, so renaming a label in the .ui file changes
    // which text is looked up.
    for (QLabel *label : {ui->lblHeaderCaption, ui->lblTrProg, ui->lblTrLevel, ui->lblDuration, ui->lblDate,
                          ui->lblDescription, ui->lblOver, ui->lblPerformed, ui->lblUnder, ui->lblNot,
                          ui->lblProgress, ui->lblFirst, ui->lblLast})
        label->setText(LastWorkOutText(label->objectName()));

    // The series is dereferenced at once, so it must already exist: SetUpCharts has to run before
    // any call of TranslateCaptions.
    const auto title = [](kiosk::ChartView *chart, const char *series, const char *key) {
        chart->Model().Series(QString::fromLatin1(series))->SetTitle(LastWorkOutText(QString::fromLatin1(key)));
    };
    title(ui->chartCardio, "SeriesRes", "_RESISTANCE");
    title(ui->chartCardio, "SeriesHR", "_TARGETHR");
    title(ui->chartCardio, "SeriesSpeed", "_SPEED");
    title(ui->chartCardio, "SeriesHR_Average", "_PERF_HR");
    title(ui->chartCardio, "SeriesPerfResistance", "_PERF_RESISTANCE");
    title(ui->chartCardio, "SeriesRPM_Average", "_PERF_SPEED");
    title(ui->HPCExerciseChart, "HPC_SeriesAverage_HR", "_PERF_HR");
    title(ui->HPCExerciseChart, "HPC_SeriesPerf_Elev", "_PERF_ELEV");
    title(ui->HPCExerciseChart, "HPC_SeriesPerf_Speed", "_PERF_SPEED");
    title(ui->HPCExerciseChart, "HPC_SeriesSet_Elev", "_ELEV");
    title(ui->HPCExerciseChart, "HPC_SeriesSet_Speed", "_SPEED");
    title(ui->HPCExerciseChart, "HPC_SeriesTarget_HR", "_TARGETHR");
    const QString seconds = LastWorkOutText(QStringLiteral("_SECONDS"));
    for (kiosk::ChartView *chart : {ui->chartCardio, ui->HPCExerciseChart})
        chart->Model().EditBottomAxis([&](kiosk::ChartAxis &axis) { axis.title = seconds; });
    ui->lblCardioProgressWorkouts->setText(kiosk::ProgressText(QStringLiteral("lblTrTypes")));
    // The panel borrows the keys of lblLast and lblFirst, so its wording matches those two labels.
    ui->lblCardioProgressLast->setText(LastWorkOutText(QStringLiteral("lblLast")));
    ui->lblCardioProgressFirst->setText(LastWorkOutText(QStringLiteral("lblFirst")));
}

void TLastWorkOutForm::ApplyDetailsSwitch(bool details)
{
    // Without details the five page buttons go and the stacking order no longer matters.
    if (!details) {
        for (QWidget *button : {ui->imgPlusUp, ui->imgPlusDown, ui->imgListUp, ui->imgListDown, ui->imgCardioProgress})
            button->hide();
        return;
    }
    // The same stacking as imgPlusUpClick leaves, marking the graph page as open. imgListUp has to
    // lie above imgListDown because it carries the click that leads to the list.
    ui->imgListUp->raise();
    ui->imgPlusDown->raise();
    ui->imgCardioProgress->raise();
}

void TLastWorkOutForm::ShowLegendPictures()
{
    // The number is the result code: 0 not performed, 1 under, 2 as planned, 3 over, which two
    // labels share. An index beyond the list yields an empty pixmap instead of failing.
    const std::array<std::pair<QLabel *, int>, 5> legend{{
        {ui->imgNotPerformed, 0},
        {ui->imgUnderPerformed, 1},
        {ui->imgFullPerformed, 2},
        {ui->imgOverPerformed, 3},
        {ui->imgOverPerformed2, 3},
    }};
    for (auto [label, index] : legend)
        label->setPixmap(ResultImages->value(index));
}

void TLastWorkOutForm::ShowVisitsLeft()
{
    // No member counts as -1, and a negative number hides the label; 0 is a real answer and is
    // shown.
    const int left = Member != nullptr ? Member->GetVisitsLeft() : -1;
    if (left >= 0)
        ui->lblVisitsLeftlastworkForm->setText(kiosk::LastWorkOutText(QStringLiteral("_VISITS_LEFT"))
                                               + QString::number(left));
    else
        ui->lblVisitsLeftlastworkForm->hide();
}

bool TLastWorkOutForm::IsGraphPanelVisible() const
{
    // Asks whether the panel would show once the form does, so the answer is right even while the
    // form itself is hidden; isVisible would then say false.
    return ui->pnlLastWorkOutGraph->isVisibleTo(const_cast<TLastWorkOutForm *>(this));
}

// ---------------------------------------------------------------- pages

void TLastWorkOutForm::imgPlusUpClick()
{
    ui->imgPlusDown->raise();
    ui->imgListUp->raise();
    ui->pnlLastWorkOutGraph->show();
    ui->pnlLastWorkOutGraph->raise();
    // The casts give the braced list a single element type, without which it does not compile.
    for (QWidget *hidden : {static_cast<QWidget *>(ui->chartCardio), ui->PnlCardioProgress,
                            static_cast<QWidget *>(ui->HPCExerciseChart)})
        hidden->hide();
}

void TLastWorkOutForm::imgListUpClick()
{
    ui->imgListDown->raise();
    ui->imgPlusUp->raise();
    // Shown before row 1 is selected, so whatever that row's view shows or hides has the last
    // word.
    ui->chartCardio->show();
    ui->HPCExerciseChart->show();
    ui->pnlLastWorkOutGraph->hide();
    ui->PnlCardioProgress->hide();
    if (ui->StringGrid1->RowCount() > 1) {
        // Moving the mark to row 1 shows its view; on row 1 already, the view
        // is shown directly, so it runs once either way.
        if (ui->StringGrid1->Row() == 1) {
            // The handler wants a variable to write its answer to; the answer is not used here.
            bool canSelect = true;
            StringGrid1SelectCell(0, 1, canSelect);
        } else {
            ui->StringGrid1->SetRow(1);
        }
        // The nub stands one below the row, so row 1 means position 0. ScrollExerciseList ignores
        // 0, so the mark stays on row 1.
        if (ExListScroller != nullptr)
            ExListScroller->SetPosition(0);
        return;
    }
    // With only the heading row there is nothing to select, so the charts shown above are hidden
    // again, along with grids left from an earlier view.
    for (QWidget *hidden : {static_cast<QWidget *>(ui->chartCardio), static_cast<QWidget *>(ui->StringGridScifit),
                            static_cast<QWidget *>(ui->StringGridSets), static_cast<QWidget *>(ui->HPCExerciseChart),
                            ui->pnlLastWorkOutGraph})
        hidden->hide();
}

// ---------------------------------------------------------------- scrolling

void TLastWorkOutForm::MoveNubToTappedRow(const kiosk::StringGrid &grid, TScroller *scroller, QPoint pos)
{
    int col = -1;
    int row = -1;
    grid.MouseToCell(pos, col, row);
    // Row 5 puts the nub at 4. The heading row and the initial -1 are both ignored, as is a tap
    // before the scroller has been made.
    if (row > 0 && scroller != nullptr)
        scroller->SetPosition(row - 1);
}

void TLastWorkOutForm::StringGrid1MouseDown(Qt::MouseButton, QPoint pos)
{
    MoveNubToTappedRow(*ui->StringGrid1, ExListScroller, pos);
}

void TLastWorkOutForm::ScrollExerciseList(int position)
{
    // With 15 rows, positions 1 to 14 are taken and 0 is ignored, which keeps the mark off the
    // heading. Moving the mark also shows that exercise's view.
    if (position > 0 && position <= ui->StringGrid1->RowCount() - 1)
        ui->StringGrid1->SetRow(position);
}

void TLastWorkOutForm::ScrollSetsList(int position)
{
    // Same range check as for the exercise list, but only the visible part of the grid moves; no
    // row is selected.
    if (position > 0 && position <= ui->StringGridSets->RowCount() - 1)
        ui->StringGridSets->SetTopRow(position);
}

void TLastWorkOutForm::FormClose()
{
    // The member is null before the scroller is destroyed, so a second call deletes nothing and
    // the null checks in the other handlers hold.
    delete std::exchange(ExListScroller, nullptr);
    delete std::exchange(SetsScroller, nullptr);
}

void TLastWorkOutForm::closeEvent(QCloseEvent *event)
{
    // The scrollers go on closing, not only in the destructor, since the form object may outlive
    // its closing.
    FormClose();
    event->accept();
}
