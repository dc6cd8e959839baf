#include "TProgressForm.h"

#include "VisitHint.h"
#include "platform/Format.h"
#include "platform/widgets/ChartView.h"
#include "platform/widgets/ClickableLabel.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/TextFit.h"
#include "screens/ScreenControls.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenTexts.h"
#include "shell/TMyHintWindow.h"
#include "shell/TScroller.h"
#include "ui_TProgressForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr int kVisitColumnWidth = 150;
// A visit text never starts left of its cell, where its first letter would be lost.
constexpr int kVisitTextIndent = 2;

const kiosk::TColor kOverColour = 0x5CE0C3;
const kiosk::TColor kFullColour = 0x85D0BA;
const kiosk::TColor kUnderColour = 0xFBE3E3;

void PaintSwatch(QLabel &swatch, kiosk::TColor colour)
{
    swatch.setStyleSheet(QStringLiteral("background-color: %1;").arg(kiosk::ToQColor(colour).name()));
}

}

TProgressForm::TProgressForm(QWidget *owner, webPerson *member)
    : kiosk::HostedScreen(owner), ui(std::make_unique<Ui::ProgressForm>())
{
    ui->setupUi(this);
    TMyHintWindow::Install();
    SetUpResource();
    ConnectControls();
    Member = member;
    ui->imgYearDown->raise();
    ui->lblYear->raise();
    if (Member != nullptr)
        Programs = Member->GetProgramList();
    TranslateCaptions();
    PaintSwatch(*ui->ShapeOver, kOverColour);
    PaintSwatch(*ui->ShapeFull, kFullColour);
    PaintSwatch(*ui->ShapeUnder, kUnderColour);
    FillWorkoutList();
    FillVisitGrid();
    BuildProgressChart();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::SetUpResource()
{
    kiosk::ShowScreenBackground(*ui->imgBack, *ui->Image2);
    using kiosk::showPicture;
    showPicture(*ui->Image4, QStringLiteral("BackgroundPics//filter_box_500x100.png"));
    showPicture(*ui->imgWorkPrev, QStringLiteral("BackgroundPics//arrow_left_60.png"));
    showPicture(*ui->imgWorkNext, QStringLiteral("BackgroundPics//arrow_right_60.png"));
    for (QLabel *selected : {ui->imgYearDown, ui->imgAllDown})
        showPicture(*selected, QStringLiteral("BackgroundPics//period_down_150x94.png"));
    for (QLabel *plain : {ui->imgYear, ui->imgAll})
        showPicture(*plain, QStringLiteral("BackgroundPics//period_up_150x94.png"));
    kiosk::SetUpProgressChart(ui->Chart4->Model());

    kiosk::StringGrid &grid = *ui->StringGridVisits;
    grid.SetColCount(2);
    grid.SetRowCount(15);
    grid.SetDefaultRowHeight(34);
    grid.SetColor(kiosk::clBtnHighlight);
    grid.SetFixedColor(kiosk::clHotLight);
    grid.SetOptions(kiosk::StringGrid::DrawFocusSelected | kiosk::StringGrid::RowSelect);
}

void TProgressForm::ConnectControls()
{
    using kiosk::ClickableLabel;
    const auto onClick = [this](ClickableLabel *control, void (TProgressForm::*handler)()) {
        connect(control, &ClickableLabel::clicked, this, handler);
    };
    onClick(ui->imgYear, &TProgressForm::imgYearClick);
    onClick(ui->lblYear, &TProgressForm::imgYearClick);
    onClick(ui->imgAll, &TProgressForm::imgAllClick);
    onClick(ui->lblAll, &TProgressForm::imgAllClick);
    onClick(ui->imgWorkNext, &TProgressForm::imgWorkNextClick);
    onClick(ui->imgWorkPrev, &TProgressForm::imgWorkPrevClick);
    ui->StringGridVisits->SetOnDrawCell(std::bind_front(&TProgressForm::StringGridVisitsDrawCell, this));
    ui->StringGridVisits->SetOnMouseDown(std::bind_front(&TProgressForm::StringGridVisitsMouseDown, this));
    ui->StringGridVisits->installEventFilter(this);
    // The target area lies over the performed one and has its points at the
    // same places, so a tap on either names the performed point there.
    connect(ui->Chart4, &kiosk::ChartView::seriesClicked, this, [this](const QString &series, int index) {
        if (series == u"SeriesOverP" || series == u"SeriesFullP")
            SeriesOverPClick(index);
    });
}

// The legend's texts differ in length by language: a swatch keeps its place
// unless the text before it needs the room, and then follows that text.
void TProgressForm::LayOutLegend()
{
    constexpr int kTextGap = 4;
    struct Entry
    {
        QLabel *shape;
        QLabel *text;
    };
    const Entry legend[] = {{ui->ShapeOver, ui->lblOver}, {ui->ShapeFull, ui->lblFull}, {ui->ShapeUnder, ui->lblUnder}};
    int freeFrom = 0;
    for (const Entry &entry : legend) {
        const int shift = std::max(0, freeFrom - entry.shape->x());
        entry.shape->move(entry.shape->x() + shift, entry.shape->y());
        entry.text->move(entry.text->x() + shift, entry.text->y());
        entry.text->ensurePolished();
        entry.text->resize(std::max(entry.text->width(), entry.text->sizeHint().width()), entry.text->height());
        freeFrom = entry.text->geometry().right() + kTextGap;
    }
}

void TProgressForm::TranslateCaptions()
{
    using kiosk::ProgressText;
    for (QLabel *label : std::initializer_list<QLabel *>{ui->lblTrProgress, ui->lblTrTypes, ui->lblWorkoutType, ui->lblYear, ui->lblAll,
                                                         ui->lblGraphInfo, ui->lblOver, ui->lblFull, ui->lblUnder})
        label->setText(ProgressText(label->objectName()));
    LayOutLegend();
    kiosk::ChartModel &chart = ui->Chart4->Model();
    chart.EditLeftAxis([](kiosk::ChartAxis &axis) { axis.title = ProgressText(QStringLiteral("Avergae_Load")); });
    chart.EditBottomAxis([](kiosk::ChartAxis &axis) { axis.title = ProgressText(QStringLiteral("Month_Year")); });
}

// ---------------------------------------------------------------- program filter

void TProgressForm::FillWorkoutList()
{
    FilterEntries = {kiosk::ProgressText(QStringLiteral("lblWorkoutType"))};
    for (const kiosk::ProgramListEntry &program : Programs)
        FilterEntries.append(program.name);
    FilterIndex = 0;
}

void TProgressForm::StepFilter(int step)
{
    const int index = FilterIndex + step;
    if (index < 0 || index >= FilterEntries.size())
        return;
    FilterIndex = index;
    // Centred, a longer program name would lose both its ends without a sign.
    QLabel &name = *ui->lblWorkoutType;
    name.ensurePolished();
    name.setText(kiosk::FitToLines(FilterEntries[index], name.fontMetrics(), name.width(), 1));
    BuildProgressChart();
}

void TProgressForm::imgWorkNextClick()
{
    StepFilter(1);
}

void TProgressForm::imgWorkPrevClick()
{
    StepFilter(-1);
}

// ---------------------------------------------------------------- period and chart

void TProgressForm::ShowPeriodButtons(QWidget *selectedPicture, QWidget *otherPicture)
{
    for (QWidget *control : {selectedPicture, otherPicture, static_cast<QWidget *>(ui->lblYear),
                             static_cast<QWidget *>(ui->lblAll)})
        control->raise();
    const QString title = kiosk::ProgressText(QStringLiteral("Month_Year"));
    ui->Chart4->Model().EditBottomAxis([&title](kiosk::ChartAxis &axis) { axis.title = title; });
    BuildProgressChart();
}

void TProgressForm::imgYearClick()
{
    Period = kiosk::ProgressPeriod::Year;
    ShowPeriodButtons(ui->imgYearDown, ui->imgAll);
}

void TProgressForm::imgAllClick()
{
    Period = kiosk::ProgressPeriod::All;
    ShowPeriodButtons(ui->imgAllDown, ui->imgYear);
}

void TProgressForm::BuildProgressChart()
{
    if (Member == nullptr)
        return;
    const int programId = FilterIndex > 0 ? Programs[std::size_t(FilterIndex - 1)].id : 0;
    kiosk::BuildProgressChart(ui->Chart4->Model(), *Member, Period, programId);
}

void TProgressForm::SeriesOverPClick(int valueIndex)
{
    ChartHint = QString::number(valueIndex);
    ShowHint(*ui->Chart4, ui->Chart4->mapFromGlobal(QCursor::pos()), ChartHint);
}

// ---------------------------------------------------------------- visits grid

// The heading, one row per visit from the newest, and an empty row below them.
void TProgressForm::FillVisitGrid()
{
    kiosk::StringGrid &grid = *ui->StringGridVisits;
    grid.SetRowCount(2);
    grid.SetCell(0, 0, kiosk::ProgressText(QStringLiteral("Visits")));
    grid.SetCell(1, 0, kiosk::ProgressText(QStringLiteral("Duration")));
    const kiosk::VisitList empty;
    const kiosk::VisitList &visits = Member != nullptr ? Member->GetVisits() : empty;
    const int n = int(visits.size());
    for (int i = 0; i < n; ++i) {
        grid.SetRowCount(grid.RowCount() + 1);
        const webVisit &visit = *visits[std::size_t(n - 1 - i)];
        grid.SetCell(0, i + 1, kiosk::FormatDateTime(u"ddddd", visit.GetLogin()));
        grid.SetCell(1, i + 1, visit.GetDuration() == 0.0 ? QStringLiteral("-") : visit.GetDurationText());
    }
    // The last row keeps the text of a longer earlier fill out of sight.
    grid.SetCell(0, n + 1, QString());
    grid.SetCell(1, n + 1, QString());
    grid.SetColWidth(0, kVisitColumnWidth);
    grid.SetColWidth(1, kVisitColumnWidth);
    // The headings in Thai take taller lines than the grid's font.
    grid.FitRowsToText(2);
    grid.SetRow(1);
    kiosk::ShowListScroller(VisitScroller, *ui->pnlVisitListScroller_Quiro, grid.RowCount() - 1,
                            [this](int position) { VisitListScrolled(position); });
}

void TProgressForm::VisitListScrolled(int position)
{
    if (position > 0 && position < ui->StringGridVisits->RowCount() - 1)
        ui->StringGridVisits->SetRow(position);
}

int TProgressForm::VisitTextLeft(int colWidth, int textWidth)
{
    return std::max(kVisitTextIndent, int((colWidth / 2 - textWidth) * 0.9 - 4.0));
}

void TProgressForm::StringGridVisitsDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                             const QRect &rect, kiosk::StringGrid::DrawState state)
{
    const QRect textArea = grid.PaintCellBackground(painter, rect, row, state);
    const QString text = grid.Cells(col, row);
    if (text.isEmpty())
        return;
    const int left = VisitTextLeft(grid.ColWidths(col), QFontMetrics(painter.font()).horizontalAdvance(text));
    kiosk::StringGrid::PaintElidedText(painter, textArea, QPoint(left, 2), text);
}

// A tap on a visit row shows that visit's results; any other tap only clears the hint.
void TProgressForm::StringGridVisitsMouseDown(Qt::MouseButton, QPoint pos)
{
    kiosk::StringGrid &grid = *ui->StringGridVisits;
    int col = -1;
    int row = -1;
    grid.MouseToCell(pos, col, row);
    if (row > 0 && VisitScroller != nullptr)
        VisitScroller->SetPosition(row - 1);
    VisitsHint.clear();
    const kiosk::VisitList empty;
    const kiosk::VisitList &visits = Member != nullptr ? Member->GetVisits() : empty;
    const int n = int(visits.size());
    if (row >= 1 && row <= n)
        VisitsHint = kiosk::VisitHintText(*visits[std::size_t(n - row)]);
    HintPoint = pos;
}

// Every press and release closes the hint window, so the hint of a tap shows
// once the finger lifts.
bool TProgressForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->StringGridVisits && event->type() == QEvent::MouseButtonRelease)
        ShowHint(*ui->StringGridVisits, HintPoint, VisitsHint);
    return kiosk::HostedScreen::eventFilter(watched, event);
}

// The hint stays until the next tap; one taller than the screen shows what fits.
void TProgressForm::ShowHint(QWidget &over, QPoint pos, const QString &text)
{
    ShownHint.clear();
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QScreen *screen = over.screen();
    const int lineHeight = std::max(1, QFontMetrics(QToolTip::font()).lineSpacing());
    const int maxLines = std::max(1, (screen != nullptr ? screen->geometry().height() : 1080) / lineHeight - 1);
    // Plain text: the hint window word-wraps a text it takes for markup.
    ShownHint = kiosk::HintLinesShown(text, maxLines);
    // The tap's release is still on its way up to the parents, and the hint
    // window closes on every release it sees: it comes up once that is done.
    // The hint belongs to the screen rather than to the grid: a hint window
    // takes the style sheet of the widget it belongs to, and the grid's names
    // a larger font than the hint's.
    QTimer::singleShot(0, &over, [this, at = over.mapToGlobal(pos), hint = ShownHint] {
        QToolTip::showText(at, hint, this, QRect(), std::numeric_limits<int>::max());
    });
}

// ---------------------------------------------------------------- close

void TProgressForm::FormClose()
{
    delete std::exchange(VisitScroller, nullptr);
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
