#include "TClassesForm.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/widgets/TextFit.h"
#include "screens/ScreenTexts.h"
#include "shell/TScroller.h"
#include "ui_TClassesForm.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

// The week layout of the classes screen: one column per day from today, one
// row per class of the day, each class in its event colour with a status icon.

namespace {

constexpr int kDays = 30;
constexpr int kDayWidth = 230;
constexpr int kDaysPerPage = 5;
// Pixel sizes of the data cells' text, the selected cell's a little larger.
constexpr int kCellTextSize = 19;
constexpr int kSelectedTextSize = 20;
// A class cell: its time, then its name on up to two lines, kept off the cell's
// edges and the status icon at its top right.
constexpr int kCellLines = 3;
constexpr int kCellPadding = 3;
constexpr int kStatusIconRoom = 22;
constexpr int kCellTextWidth = kDayWidth - 2 * kCellPadding - kStatusIconRoom;

const char *const kWeekdayKeys[] = {"_SUNDAY",   "_MONDAY", "_TUESDAY",  "_WEDNESDAY",
                                    "_THURSDAY", "_FRIDAY", "_SATURDAY"};

QString TimeOfDay(kiosk::DateTime value)
{
    return kiosk::FormatDateTime(u"hh:nn", value);
}

QString TimeRange(const WebScheduledActivity &activity)
{
    return TimeOfDay(activity.GetStartTime()) + QStringLiteral(" - ") + TimeOfDay(activity.GetEndTime());
}

qint64 DayNumber(kiosk::DateTime value)
{
    return qint64(std::floor(value.Days()));
}

// What a class cell shows of its text: each line before the last paragraph
// whole or elided, the last paragraph (the name) broken and elided to the lines left.
QString FitCellText(const QString &text, const QFontMetrics &metrics)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString last = lines.takeLast();
    for (QString &line : lines)
        line = kiosk::ElidedText(line.trimmed(), metrics, kCellTextWidth);
    lines << kiosk::FitToLines(last, metrics, kCellTextWidth, std::max(1, kCellLines - int(lines.size())));
    return lines.join(QLatin1Char('\n'));
}

// The height `text` takes at `width`, a fallback script's taller lines included.
int TextHeight(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

// The text colour of the class list, whose cells are white as the week's are.
QColor DarkText(const kiosk::StringGrid &list)
{
    list.ensurePolished();
    return list.palette().color(QPalette::WindowText);
}

// A booked or cancelled class shows its start and name on one line until the next fill.
QString BookedCellText(const WebScheduledActivity &activity)
{
    return TimeOfDay(activity.GetStartTime()) + QLatin1Char(' ') + activity.GetName();
}

}

QString TClassesForm::GetWeekdayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return kiosk::ClassesText(QString::fromLatin1(kWeekdayKeys[dayOfWeek - 1]));
}

// The header is as tall as its tallest day's two lines in the language's script.
void TClassesForm::FillWeekHeader()
{
    kiosk::StringGrid &week = *ui->StringGrid1;
    week.ensurePolished();
    const QFontMetrics metrics = week.fontMetrics();
    const kiosk::DateTime today = kiosk::DateTime::Today();
    week.SetColCount(kDays);
    int height = 2 * metrics.lineSpacing();
    for (int day = 0; day < kDays; ++day) {
        const kiosk::DateTime date = today.AddDays(day);
        const QString text = QLatin1Char(' ') + GetWeekdayName(date.DayOfWeek()) + QStringLiteral("\n ")
                             + kiosk::FormatDateTime(u"ddddd", date);
        week.SetCell(day, 0, text);
        height = std::max(height, TextHeight(metrics, text, kDayWidth - 2));
    }
    week.SetDefaultColWidth(kDayWidth);
    week.SetDefaultRowHeight(RowHeightFor({}));
    // The fixed cell's border takes a pixel on each side.
    week.SetRowHeight(0, height + 2);
}

// Rows are tall enough for a class cell's lines in the selected cell's larger
// font, and for the longest name shown (in the taller lines of some scripts),
// in either of the texts a cell shows.
int TClassesForm::RowHeightFor(const std::vector<const WebScheduledActivity *> &shown) const
{
    const QFontMetrics metrics(WeekCellFont(true));
    int height = kCellLines * metrics.lineSpacing();
    for (const WebScheduledActivity *activity : shown)
        for (const QString &text : {WeekCellText(*activity), BookedCellText(*activity)})
            height = std::max(height, TextHeight(metrics, FitCellText(text, metrics), kCellTextWidth));
    return height + 2 * kCellPadding;
}

QString TClassesForm::WeekCellText(const WebScheduledActivity &activity)
{
    return QLatin1Char(' ') + TimeRange(activity) + QStringLiteral("\n ") + activity.GetName();
}

QFont TClassesForm::WeekCellFont(bool selected) const
{
    QFont font = ui->StringGrid1->font();
    font.setPixelSize(selected ? kSelectedTextSize : kCellTextSize);
    return font;
}

QString TClassesForm::WeekCellShown(int col, int row, bool selected) const
{
    return FitCellText(ui->StringGrid1->Cells(col, row), QFontMetrics(WeekCellFont(selected)));
}

// Each class takes the next free row of its day, in whatever order the
// schedule lists the days; a class outside the thirty days shown, or hidden
// from members, takes no row.
void TClassesForm::FillWeekGrid(bool onlyBooked)
{
    kiosk::StringGrid &week = *ui->StringGrid1;
    ClearWeekGrid();
    const qint64 today = DayNumber(kiosk::DateTime::Today());
    const bool staff = Member != nullptr && Member->IsStaff();
    std::array<int, kDays> rowsTaken{};
    std::vector<const WebScheduledActivity *> shown;
    for (int i = 0; i < int(Classes.size()); ++i) {
        ClassEntry &entry = Classes[std::size_t(i)];
        WebScheduledActivity &activity = entry.activity;
        if (activity.GetVisability() == 3 && !staff)
            continue;
        const qint64 day = DayNumber(activity.GetStartDate()) - today;
        if (day < 0 || day >= kDays)
            continue;
        const int row = ++rowsTaken[std::size_t(day)];
        const bool booked = IsBooked(activity.GetId());
        if (onlyBooked && !booked)
            continue;
        if (week.RowCount() - 1 < row)
            week.SetRowCount(row + 1);
        week.SetCell(int(day), row, WeekCellText(activity));
        shown.push_back(&activity);
        activity.SetSignedUp(booked);
        activity.SetSignUpState(booked ? 1 : IsFull(activity) ? 2 : 3);
        week.SetObject(int(day), row, i + 1);
        entry.weekCol = int(day);
        entry.weekRow = row;
    }
    week.SetDefaultRowHeight(RowHeightFor(shown));
    if (Classes.empty())
        return;
    SelectFirstRow(week, &TClassesForm::StringGrid1SelectCell);
    ShowHeading();
    ShowScroller(week.RowCount() - 1, [this](int position) { WeekGridScrolled(position); });
}

void TClassesForm::ClearWeekGrid()
{
    ClearDataRows(*ui->StringGrid1);
    for (ClassEntry &entry : Classes)
        entry.weekCol = entry.weekRow = -1;
}

void TClassesForm::Button1Click()
{
    FillWeekGrid(true);
}

void TClassesForm::ShowLegend(int index)
{
    QLabel *const boxes[] = {ui->txtFull, ui->txtAvailable, ui->txtReserved};
    for (int i = 0; i < 3; ++i)
        boxes[i]->setVisible(i == index);
}

int TClassesForm::StatusIcon(const WebScheduledActivity &activity)
{
    switch (activity.GetSignUpState()) {
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return activity.CanReserve(CurrentKioskFacility().facilityId) ? 1 : 3;
    }
}

void TClassesForm::StringGrid1DrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                       const QRect &rect, kiosk::StringGrid::DrawState state)
{
    using kiosk::StringGrid;
    const QString text = grid.Cells(col, row);
    if (state & StringGrid::Fixed) {
        const QRect inside = grid.PaintFixedBackground(painter, rect);
        painter.setPen(Qt::white);
        if (!text.isEmpty())
            painter.drawText(inside, Qt::TextWordWrap, text);
        return;
    }
    const bool selected = state & StringGrid::Selected;
    painter.setFont(WeekCellFont(selected));
    if (state & StringGrid::Selected) {
        grid.PaintSelectedBackground(painter, rect);
    } else {
        painter.fillRect(rect, kiosk::ToQColor(grid.Color()));
        painter.setPen(Qt::white);
    }
    const int index = ClassIndexAt(grid, col, row);
    if (text.isEmpty() || index < 0)
        return;
    const ClassEntry &entry = Classes[std::size_t(index)];
    painter.fillRect(rect, kiosk::ToQColor(entry.colour.value_or(grid.Color())));
    // White text is for the event colours. The grid's own colour is white, as
    // is the text colour of its style sheet: a class without an event colour
    // writes in the list's dark text instead.
    if (!entry.colour)
        painter.setPen(DarkText(*ui->StringGridClasses));
    painter.drawText(rect.adjusted(kCellPadding, kCellPadding, -kCellPadding - kStatusIconRoom, -kCellPadding),
                     Qt::TextWordWrap, WeekCellShown(col, row, selected));
    painter.drawPixmap(rect.right() + 1 - 20, rect.top() + 4, ImageList1.value(StatusIcon(entry.activity)));
}

void TClassesForm::StringGrid1SelectCell(int col, int row, bool &)
{
    if (row < 1 || Classes.empty())
        return;
    if (ClassIndexAt(*ui->StringGrid1, col, row) < 0) {
        ui->imgClassDissabled->raise();
        ShowLegend(LegendNone);
        return;
    }
    ChooseWeekClass(col, row, true);
}

// An empty cell keeps the chosen class as the images' target, but shows
// nothing of it.
void TClassesForm::StringGrid1MouseDown(Qt::MouseButton, QPoint pos)
{
    int col = -1;
    const int row = TouchedCell(*ui->StringGrid1, pos, col);
    if (row < 1)
        return;
    if (ClassIndexAt(*ui->StringGrid1, col, row) < 0) {
        ui->imgClassDissabled->raise();
        ui->imgClassPic->clear();
        for (QLabel *label : {ui->lblInstructor, ui->lblWhere, ui->lblDescription})
            label->clear();
        ShowLegend(LegendNone);
        return;
    }
    ChooseWeekClass(col, row, false);
}

void TClassesForm::ChooseWeekClass(int col, int row, bool fromSelection)
{
    const int index = ClassIndexAt(*ui->StringGrid1, col, row);
    SelectedClass = index;
    const WebScheduledActivity &activity = Classes[std::size_t(index)].activity;
    const Action action = ActionFor(activity);
    ShowAction(action, fromSelection);
    if (const int legend = LegendFor(action); legend >= 0)
        ShowLegend(legend);
    ShowDetails(activity, TimeRange(activity));
}

void TClassesForm::imgNextWeekClick()
{
    kiosk::StringGrid &week = *ui->StringGrid1;
    week.SetCol(std::min(week.Col() + kDaysPerPage, week.ColCount() - 1));
}

void TClassesForm::imgPreviousWeekClick()
{
    kiosk::StringGrid &week = *ui->StringGrid1;
    week.SetCol(std::max(week.Col() - kDaysPerPage, 0));
}

void TClassesForm::WeekGridScrolled(int position)
{
    if (position > 0 && position <= ui->StringGrid1->RowCount() - 1)
        ui->StringGrid1->SetRow(position);
}

void TClassesForm::RewriteWeekCell(const ClassEntry &entry)
{
    if (!WeekLayout || entry.weekCol < 0)
        return;
    ui->StringGrid1->SetCell(entry.weekCol, entry.weekRow, BookedCellText(entry.activity));
}
