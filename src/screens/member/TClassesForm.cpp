/*
 * Shows the scheduled classes as a list or a week grid and lets the member book or cancel the
 * chosen one. Loading asks for the member's bookings, then for the schedule, which ShowSchedule
 * copies into Classes; the list's cells hold the index of their class plus one, and choosing a row
 * leads through that index to the action, details and picture. A tap on an action image sends a
 * request and sets Pending, and the answer returns through event to HandleWebResponse. FillCount
 * tells whether a pending index still belongs to the classes now shown.
 */
#include "TClassesForm.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "comm/WebResultCodes.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/TextCtrl.h"
#include "platform/WindowMessage.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/TextFit.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenTexts.h"
#include "settings/Globals.h"
#include "shell/TErrorFrm.h"
#include "shell/TScroller.h"
#include "ui_TClassesForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHideEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <algorithm>
#include <functional>

namespace {

// The header and ten blank rows, shown until a schedule arrives and FillClassList sets the real
// count.
constexpr int kListRows = 11;
// Name, time and status. The list is made exactly as wide as their sum, 1000.
constexpr int kListColumnWidths[] = {400, 340, 260};
constexpr int kListHeaderHeight = 45;
constexpr int kListRowHeight = 34;
// A list cell's text starts this far into the cell.
constexpr QPoint kListTextOffset(5, 2);
constexpr int kListScrollerGap = 5;
// Added on both sides of the text, so a legend whose text needs 100 is at least 108 wide.
constexpr int kLegendPadding = 4;

// The label is held as a pointer to a member of the generated Ui class, so that the table can be
// constant and exist before any form does.
struct LegendBox
{
    QLabel *Ui::ClassesForm::*box;
    kiosk::TColor colour;
    const char *key;
};

// In the order of the legend indexes; the icons share the colours.
const LegendBox kLegendBoxes[] = {
    {&Ui::ClassesForm::txtFull, kiosk::TColorFromRgb(151, 14, 0), "_FULL"},
    {&Ui::ClassesForm::txtAvailable, kiosk::TColorFromRgb(0, 128, 0), "_AVAILABLE"},
    {&Ui::ClassesForm::txtReserved, kiosk::TColorFromRgb(255, 165, 0), "_RESERVED"},
};

// ImageList1 is filled in this order, so a file's place here is its index there. The first three
// follow the order of kLegendBoxes.
const char *const kStatusIconFiles[] = {
    "BackgroundPics//class_status_full_17.png",
    "BackgroundPics//class_status_open_17.png",
    "BackgroundPics//class_status_booked_17.png",
    "BackgroundPics//class_status_closed_17.png",
};

QString Text(const char *key)
{
    return kiosk::ClassesText(QString::fromLatin1(key));
}

// "19.1.2016 10:30-11:15": the class's day, then its start and end times.
QString ListTimeText(const WebScheduledActivity &activity)
{
    return kiosk::FormatDateTime(u"d.m.yyyy", activity.GetStartDate().DatePart()) + QLatin1Char(' ')
           + kiosk::FormatDateTime(u"hh:nn", activity.GetStartTime()) + QLatin1Char('-')
           + kiosk::FormatDateTime(u"hh:nn", activity.GetEndTime());
}

// The status text of the list and the sign-up state it stands for.
struct ListStatus
{
    // Null for a class without a state, whose status cell stays blank.
    const char *key;
    int state;
};

// The first detail's top, the room between details, and the lines a place
// or a name may take.
constexpr int kDetailsTop = 110;
constexpr int kDetailGap = 28;
constexpr int kDetailLines = 2;
// A caption's text stands a little higher than its value's.
constexpr int kCaptionRise = 4;

// Empty text skips the fitting and stays empty; StackDetail still gives such a detail the height
// of one line.
QString FitDetail(const QString &text, const QFontMetrics &metrics, int width, int lines)
{
    return text.isEmpty() ? QString() : kiosk::FitToLines(text, metrics, width, lines);
}

// The height of a detail's lines in its label, a fallback script's taller lines included.
int DetailHeight(const QLabel &value, const QString &text)
{
    const QFontMetrics metrics = value.fontMetrics();
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    // The rectangle is far taller than any detail, so only the label's width bounds the layout.
    // The result exceeds the line count times the spacing when a fallback font has taller lines.
    const int laidOut = metrics.boundingRect(QRect(0, 0, value.width(), 1 << 20), 0, text).height();
    return std::max(lines * metrics.lineSpacing(), laidOut);
}

// Puts a detail's lines at `top`, its caption beside their first; gives the next detail's top.
int StackDetail(QLabel &caption, QLabel &value, const QString &text, int top)
{
    value.setText(text);
    value.setGeometry(value.x(), top, value.width(), DetailHeight(value, text));
    caption.move(caption.x(), top - kCaptionRise);
    // QRect::bottom is the last row inside the rectangle, hence the 1. A value at 110 with height
    // 40 ends at 149, so the next detail starts at 178 unless the caption reaches lower.
    return std::max(value.geometry().bottom(), caption.geometry().bottom()) + 1 + kDetailGap;
}

// The order of the tests matters: a member's own booking comes before fullness, so a full class
// the member is in can still be offered for cancelling. The states are 1 for booked, 2 for full
// and 3 for available, and ActionFor switches on the same numbers.
ListStatus ListStatusOf(const WebScheduledActivity &activity, bool booked)
{
    if (booked)
        return {"_ASSIGNED", 1};
    if (TClassesForm::IsFull(activity))
        return {"_FULL", 2};
    // The class keeps the state it already has, since neither full nor available applies to it.
    if (TClassesForm::HasNoState(activity))
        return {nullptr, activity.GetSignUpState()};
    return {"_AVAILABLE", 3};
}

}

// The layout is chosen once here from gShowClassesWeek. SetUpResource has to run before the layout
// set-up, which overrides some of its grid sizes, and loading starts last, when all controls are
// ready to be filled.
TClassesForm::TClassesForm(QWidget *owner, webPerson *member)
    : kiosk::HostedScreen(owner), ui(std::make_unique<Ui::ClassesForm>()), Member(member),
      WeekLayout(gShowClassesWeek)
{
    ui->setupUi(this);
    SetUpResource();
    ConnectControls();
    if (WeekLayout)
        SetUpWeekLayout();
    else
        SetUpListLayout();
    // The heading has no dates until ShowHeading adds them for a filled schedule.
    ui->lblClassesToday->setText(Text("_CLASSESTODAY"));
    TranslateCaptions();
    StartLoading();
}

// Defined here, where Ui::ClassesForm is a complete type, because the unique_ptr needs that to
// delete it.
TClassesForm::~TClassesForm() = default;

// Loads the pictures and gives both grids and the legend their common look, whichever layout
// follows. The row and column sizes set here are starting values.
void TClassesForm::SetUpResource()
{
    kiosk::ShowScreenBackground(*ui->imgBack, *ui->Image2);
    using kiosk::showPicture;
    showPicture(*ui->imgSignUp, QStringLiteral("BackgroundPics//class_signup_164.png"));
    showPicture(*ui->imgCancel, QStringLiteral("BackgroundPics//class_cancel_164.png"));
    showPicture(*ui->imgClassDissabled, QStringLiteral("BackgroundPics//class_disabled_164.png"));
    showPicture(*ui->imgNextWeek, QStringLiteral("BackgroundPics//week_next_64.png"));
    showPicture(*ui->imgPreviousWeek, QStringLiteral("BackgroundPics//week_previous_64.png"));
    for (const char *file : kStatusIconFiles)
        ImageList1.append(kiosk::loadPicture(QString::fromLatin1(file)));

    for (const LegendBox &legend : kLegendBoxes) {
        // Follows the table's member pointer to this form's own label.
        QLabel &box = *(ui.get()->*legend.box);
        QPalette palette = box.palette();
        palette.setColor(QPalette::Window, kiosk::ToQColor(legend.colour));
        palette.setColor(QPalette::WindowText, Qt::white);
        box.setPalette(palette);
        box.setAutoFillBackground(true);
        box.setStyleSheet(QStringLiteral("font-family: Tahoma; font-size: 16px;"));
        box.setText(Text(legend.key));
        // Some languages' words are wider than the box was drawn for.
        box.ensurePolished();
        // The box only grows: a width that already holds the text and its padding is kept. The
        // size hint is right only after the polish above, which applies the style sheet's font.
        box.resize(std::max(box.width(), box.sizeHint().width() + 2 * kLegendPadding), box.height());
    }

    kiosk::StringGrid &list = *ui->StringGridClasses;
    list.SetColCount(3);
    list.SetRowCount(15);
    list.SetDefaultColWidth(400);
    list.SetDefaultRowHeight(kListRowHeight);
    list.SetOptions(kiosk::StringGrid::DrawFocusSelected | kiosk::StringGrid::RowSelect);
    kiosk::StringGrid &week = *ui->StringGrid1;
    week.SetColCount(7);
    week.SetRowCount(15);
    week.SetDefaultColWidth(230);
    week.SetDefaultRowHeight(kListRowHeight);
    week.SetOptions(kiosk::StringGrid::DrawFocusSelected);
    // Both grids get the same colours, although ShowLayoutControls shows just one of them.
    for (kiosk::StringGrid *grid : {&list, &week}) {
        grid->SetColor(kiosk::clBtnHighlight);
        grid->SetFixedColor(kiosk::clHotLight);
    }
}

// Labels and the button use signals, while the grids take one callback for each kind of event,
// bound to this form. The select callbacks are also called directly by SelectFirstRow, so they
// must work without a real change of selection.
void TClassesForm::ConnectControls()
{
    using kiosk::ClickableLabel;
    connect(ui->imgSignUp, &ClickableLabel::clicked, this, &TClassesForm::imgSignUpClick);
    connect(ui->imgCancel, &ClickableLabel::clicked, this, &TClassesForm::imgCancelClick);
    connect(ui->imgNextWeek, &ClickableLabel::clicked, this, &TClassesForm::imgNextWeekClick);
    connect(ui->imgPreviousWeek, &ClickableLabel::clicked, this, &TClassesForm::imgPreviousWeekClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TClassesForm::Button1Click);
    kiosk::StringGrid &list = *ui->StringGridClasses;
    list.SetOnDrawCell(std::bind_front(&TClassesForm::StringGridClassesDrawCell, this));
    list.SetOnSelectCell(std::bind_front(&TClassesForm::StringGridClassesSelectCell, this));
    list.SetOnMouseDown(std::bind_front(&TClassesForm::StringGridClassesMouseDown, this));
    kiosk::StringGrid &week = *ui->StringGrid1;
    week.SetOnDrawCell(std::bind_front(&TClassesForm::StringGrid1DrawCell, this));
    week.SetOnSelectCell(std::bind_front(&TClassesForm::StringGrid1SelectCell, this));
    week.SetOnMouseDown(std::bind_front(&TClassesForm::StringGrid1MouseDown, this));
}

// Exactly one grid is visible, and the arrows for changing the week go with the week grid.
void TClassesForm::ShowLayoutControls()
{
    ui->StringGridClasses->setVisible(!WeekLayout);
    // The casts give the list one element type; without them the different widget classes could
    // not share it.
    for (QWidget *weekControl : {static_cast<QWidget *>(ui->StringGrid1), static_cast<QWidget *>(ui->imgPreviousWeek),
                                 static_cast<QWidget *>(ui->imgNextWeek)})
        weekControl->setVisible(WeekLayout);
}

// Moves the surrounding controls to suit the week grid, taking its geometry as the fixed point.
void TClassesForm::SetUpWeekLayout()
{
    ShowLayoutControls();
    FillWeekHeader();
    const QRect grid = ui->StringGrid1->geometry();
    QWidget &scrollerHost = *ui->pnlExListScroller_Quiro;
    scrollerHost.move(grid.x() + grid.width() + kListScrollerGap, scrollerHost.y());
    // The next-week arrow ends flush with the grid's right edge. It must move first, as the other
    // arrow is placed relative to it.
    ui->imgNextWeek->move(grid.x() + grid.width() - ui->imgNextWeek->width(), ui->imgNextWeek->y());
    ui->imgPreviousWeek->move(ui->imgNextWeek->x() - 76, ui->imgPreviousWeek->y());
    ui->lblSignUp->move(ui->imgSignUp->x() - 171, ui->lblSignUp->y());
}

// Sizes the list from its columns and puts the scroller beside it. The header texts and height are
// set before the rows are fitted.
void TClassesForm::SetUpListLayout()
{
    ui->imgClassPic->hide();
    ShowLayoutControls();
    kiosk::StringGrid &list = *ui->StringGridClasses;
    list.SetRowCount(kListRows);
    int width = 0;
    for (int col = 0; col < 3; ++col) {
        list.SetColWidth(col, kListColumnWidths[col]);
        width += kListColumnWidths[col];
    }
    list.resize(width, list.height());
    QWidget &scrollerHost = *ui->pnlExListScroller_Quiro;
    // With the columns adding up to 1000, the scroller starts 1005 to the right of the list's left
    // edge.
    scrollerHost.move(list.x() + width + kListScrollerGap, scrollerHost.y());
    list.SetCell(0, 0, Text("_NAME"));
    list.SetCell(1, 0, Text("_TIME"));
    list.SetCell(2, 0, Text("_RESERVED"));
    list.SetRowHeight(0, kListHeaderHeight);
    FitListRowHeights();
}

// A booking or a cancellation changes a row's status later: every status is
// measured with the names and times, so that it never needs a taller row.
void TClassesForm::FitListRowHeights()
{
    ui->StringGridClasses->FitRowsToText(kListTextOffset.y(), {Text("_ASSIGNED"), Text("_FULL"), Text("_AVAILABLE")});
}

void TClassesForm::TranslateCaptions()
{
    ui->lblSignUp->setText(Text("_SIGNUP"));
    ui->lblWhereCaption->setText(Text("_WHERE"));
    ui->lblInstructorCaption->setText(Text("_INSTRUCTOR"));
    ui->lblDescriptionCaption->setText(Text("_DESCRIPTION"));
}

// ---------------------------------------------------------------- loading

// The schedule follows the bookings, so that the fill can mark the member's own.
void TClassesForm::StartLoading()
{
    // Without a member nothing is requested. The schedule is not loaded then either, because its
    // request is sent on the answer to this one.
    if (Member != nullptr)
        CommunicationCtrl::GetInstance()->RequestBookings(
            QStringLiteral("?userid=%1&nextthirtydays").arg(Member->GetId()));
}

void TClassesForm::ShowSchedule(const std::vector<std::unique_ptr<WebScheduledActivity>> &schedule)
{
    // Set for an empty schedule too: an answer did arrive, so showEvent has no reason to load
    // again.
    ScheduleShown = true;
    // An empty answer leaves the classes already shown, and the selection, as they were.
    if (schedule.empty())
        return;
    Classes.clear();
    for (const auto &activity : schedule) {
        // The form keeps its own copy of each class, so the states and counts it changes later do
        // not touch the communication object's schedule.
        Classes.push_back({*activity, kiosk::EventColourFromText(activity->GetEventColor())});
    }
    // The old index and any pending request's index refer to the list just replaced. The selection
    // is dropped here, and the new FillCount makes EndPendingRequest leave the new rows alone.
    SelectedClass = -1;
    ++FillCount;
    if (WeekLayout)
        FillWeekGrid(false);
    else
        FillClassList();
}

// Every request goes with the kiosk's credentials, not the member's, so the
// server does not keep another user's bookings out of the answer: the kiosk
// is the only check.
bool TClassesForm::IsMembersBooking(const WebScheduledActivity &booking, int classId) const
{
    // In a booking, GetAvailableActivity holds the id of the booked class, so it is compared with
    // the class's GetId and not with the class's own GetAvailableActivity.
    return Member != nullptr && booking.GetUser() == Member->GetId() && booking.GetAvailableActivity() == classId;
}

const WebScheduledActivity *TClassesForm::FindBooking(int classId) const
{
    // No member means no bookings to search, so each class counts as not booked.
    if (Member == nullptr)
        return nullptr;
    for (const auto &booking : Member->GetScheduledActivities())
        if (IsMembersBooking(*booking, classId))
            return booking.get();
    return nullptr;
}

bool TClassesForm::IsBooked(int classId) const
{
    return FindBooking(classId) != nullptr;
}

int TClassesForm::FindBookingId(int classId) const
{
    const WebScheduledActivity *booking = FindBooking(classId);
    // 0 stands for no booking, and imgCancelClick sends nothing for it.
    return booking != nullptr ? booking->GetId() : 0;
}

const WebScheduledActivity *TClassesForm::GetSelectedClass() const
{
    // The pointer refers into Classes and is invalid once the next schedule replaces them. Null
    // when no class is chosen.
    return SelectedClass >= 0 ? &Classes[std::size_t(SelectedClass)].activity : nullptr;
}

int TClassesForm::ClassIndexAt(const kiosk::StringGrid &grid, int col, int row) const
{
    // Cells store the index plus one, so that the 0 of a cleared cell means no class. With two
    // classes, object 2 gives index 1, while 0 and 3 both give -1.
    const qint64 object = grid.Objects(col, row);
    return object > 0 && object <= qint64(Classes.size()) ? int(object - 1) : -1;
}

// Needs at least one class, because the latest one is dereferenced without a check; FillClassList
// returns before this call when there is none. The range runs from today, not from the first
// class, to the latest start date.
void TClassesForm::ShowHeading()
{
    const QString firstDay = kiosk::FormatDateTime(u"ddddd", kiosk::DateTime::Today());
    // The schedule need not come in day order.
    const auto latest = std::max_element(Classes.begin(), Classes.end(), [](const ClassEntry &a, const ClassEntry &b) {
        return a.activity.GetStartDate() < b.activity.GetStartDate();
    });
    const QString lastDay = kiosk::FormatDateTime(u"ddddd", latest->activity.GetStartDate());
    ui->lblClassesToday->setText(Text("_CLASSESTODAY") + QLatin1Char('(') + firstDay + QStringLiteral(" - ") + lastDay
                                 + QLatin1Char(')'));
}

// Creates the scroller on first use and afterwards only changes its range and callback. FormClose
// sets the pointer back to null, so a later call would create a new one.
void TClassesForm::ShowScroller(int maximum, std::function<void(int)> scrolled)
{
    QWidget &host = *ui->pnlExListScroller_Quiro;
    if (Scroller == nullptr) {
        Scroller = new TScroller(&host);
        Scroller->setGeometry(0, 1, host.width(), host.height() - 1);
    }
    Scroller->SetMax(maximum);
    Scroller->SetOnScroll(std::move(scrolled));
    Scroller->show();
}

// Row 0 is the header and is kept. The objects are cleared with the texts, since a stale one would
// make ClassIndexAt find a class behind an empty cell.
void TClassesForm::ClearDataRows(kiosk::StringGrid &grid)
{
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col) {
            grid.SetCell(col, row, QString());
            grid.SetObject(col, row, 0);
        }
}

// Row 1 already current is shown directly, so that its class is shown once
// either way (a second run would fetch a missing picture twice).
void TClassesForm::SelectFirstRow(kiosk::StringGrid &grid, void (TClassesForm::*select)(int, int, bool &))
{
    if (grid.Row() == 1) {
        // The callback's signature requires this flag, but its value is not looked at afterwards.
        bool canSelect = true;
        (this->*select)(grid.Col(), 1, canSelect);
    } else {
        grid.SetRow(1);
    }
}

// ---------------------------------------------------------------- class list

void TClassesForm::FillClassList()
{
    // Class i goes into row i + 1, below the header. ApplySignUp and ApplyCancel rely on this when
    // they rewrite a status cell, so sorting or skipping rows here would break them.
    kiosk::StringGrid &list = *ui->StringGridClasses;
    ClearDataRows(list);
    const int count = int(Classes.size());
    list.SetRowCount(count + 1);
    for (int i = 0; i < count; ++i) {
        WebScheduledActivity &activity = Classes[std::size_t(i)].activity;
        const int row = i + 1;
        list.SetCell(0, row, activity.GetName());
        list.SetCell(1, row, ListTimeText(activity));
        const ListStatus status = ListStatusOf(activity, IsBooked(activity.GetId()));
        list.SetCell(2, row, status.key != nullptr ? Text(status.key) : QString());
        // ActionFor reads this state when the row is chosen, so it has to be set before
        // SelectFirstRow runs.
        activity.SetSignUpState(status.state);
        // Only the status column carries the class, and ChooseListClass reads it from there: the
        // first class has object 1 in row 1.
        list.SetObject(2, row, i + 1);
    }
    FitListRowHeights();
    // With no classes there is no row to select and no latest date for the heading.
    if (count == 0)
        return;
    SelectFirstRow(list, &TClassesForm::StringGridClassesSelectCell);
    ShowHeading();
    // The scroller's range is the number of classes, so its positions from 1 up match the data
    // rows.
    ShowScroller(list.RowCount() - 1, [this](int position) { ClassListScrolled(position); });
}

void TClassesForm::StringGridClassesDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                             const QRect &rect, kiosk::StringGrid::DrawState state)
{
    // The grid paints the background for the row's state and gives back the area left for the
    // text.
    const QRect textArea = grid.PaintCellBackground(painter, rect, row, state);
    const QString text = grid.Cells(col, row);
    if (!text.isEmpty())
        kiosk::StringGrid::PaintElidedText(painter, textArea, kListTextOffset, text);
}

// Finds the cell under a touch and brings the scroller along. The column goes out through col;
// callers act only on a returned row of 1 or more, as row 0 is the header.
int TClassesForm::TouchedCell(const kiosk::StringGrid &grid, QPoint pos, int &col) const
{
    int row = -1;
    grid.MouseToCell(pos, col, row);
    if (row > 0 && Scroller != nullptr)
        Scroller->SetPosition(row - 1);
    return row;
}

void TClassesForm::StringGridClassesMouseDown(Qt::MouseButton, QPoint pos)
{
    int col = -1;
    const int row = TouchedCell(*ui->StringGridClasses, pos, col);
    // A touch passes false, so a full class does not bring up the disabled picture, as a change of
    // selection does.
    if (row >= 1)
        ChooseListClass(row, false);
}

void TClassesForm::StringGridClassesSelectCell(int, int row, bool &)
{
    // The grid can report a selection while it has no classes yet, or on its header; both are
    // ignored.
    if (row >= 1 && !Classes.empty())
        ChooseListClass(row, true);
}

void TClassesForm::ClassListScrolled(int position)
{
    // Position 0 would select the header and is ignored. Setting the row leads on to
    // StringGridClassesSelectCell, which shows the class.
    if (position > 0 && position <= ui->StringGridClasses->RowCount() - 1)
        ui->StringGridClasses->SetRow(position);
}

void TClassesForm::ChooseListClass(int row, bool fromSelection)
{
    // A row without a class leaves the earlier selection and its details in place.
    const int index = ClassIndexAt(*ui->StringGridClasses, 2, row);
    if (index < 0)
        return;
    const WebScheduledActivity &activity = Classes[std::size_t(index)].activity;
    ShowAction(ActionFor(activity), fromSelection);
    SelectedClass = index;
    // The time is left empty because the list shows it in a column of its own, which gives the
    // place both lines.
    ShowDetails(activity, QString());
    ShowClassPicture(activity);
}

// ---------------------------------------------------------------- details

bool TClassesForm::IsFull(const WebScheduledActivity &activity)
{
    // A maximum of 0 never counts as full. With a maximum of 10, the tenth person fills the class.
    return activity.GetMaxPersons() > 0 && activity.GetPersonsSigned() >= activity.GetMaxPersons();
}

// A negative maximum that has been reached leaves the class without a state.
bool TClassesForm::HasNoState(const WebScheduledActivity &activity)
{
    // With a maximum of -1 and nobody signed up, 0 >= -1 holds, so the class has no state.
    return activity.GetMaxPersons() < 0 && activity.GetPersonsSigned() >= activity.GetMaxPersons();
}

// Turns the class's state into what the images should offer. The facility check comes first and
// overrides the state, even for a class the member has booked.
TClassesForm::Action TClassesForm::ActionFor(const WebScheduledActivity &activity)
{
    if (!activity.CanReserve(CurrentKioskFacility().facilityId))
        return Action::CannotReserve;
    switch (activity.GetSignUpState()) {
    case 3:
        return Action::SignUp;
    case 2:
        return Action::Full;
    case 1:
        // A booking that can no longer be cancelled is told apart from one that can, so that no
        // image invites a tap; LegendFor still shows both as reserved.
        return activity.CanCancel() ? Action::Cancel : Action::BookedLocked;
    default:
        return Action::Unchanged;
    }
}

// Brings the sign-up, cancel or disabled image to the front and sets the label to match.
// showDisabled matters only for a full class.
void TClassesForm::ShowAction(Action action, bool showDisabled)
{
    QLabel &signUp = *ui->imgSignUp;
    QLabel &cancel = *ui->imgCancel;
    switch (action) {
    case Action::SignUp:
        signUp.show();
        // The cancel image is not hidden here, so raising this one is what puts it in front.
        signUp.raise();
        break;
    case Action::Cancel:
        cancel.show();
        cancel.raise();
        ui->lblSignUp->setText(Text("_CANCELSIGNUP"));
        // Returns at once, because the line after the switch would set the label back to the
        // sign-up text.
        return;
    case Action::Full:
        signUp.hide();
        cancel.hide();
        if (showDisabled) {
            ui->imgClassDissabled->show();
            ui->imgClassDissabled->raise();
        }
        break;
    case Action::CannotReserve:
    case Action::BookedLocked:
        signUp.hide();
        cancel.hide();
        break;
    case Action::Unchanged:
        // Neither the images nor the label change, so what the previously chosen class showed
        // remains.
        return;
    }
    ui->lblSignUp->setText(Text("_SIGNUP"));
}

// Picks the legend for an action. Unchanged gives -1, and ShowResultAction then leaves the legend
// alone.
int TClassesForm::LegendFor(Action action)
{
    switch (action) {
    case Action::SignUp:
        return LegendAvailable;
    case Action::Full:
        return LegendFull;
    case Action::Cancel:
    case Action::BookedLocked:
        return LegendReserved;
    case Action::CannotReserve:
        return LegendNone;
    case Action::Unchanged:
        break;
    }
    return -1;
}

// The details stack from the place down, each as tall as the lines it takes,
// so that a long value neither runs under the next nor off the screen.
void TClassesForm::ShowDetails(const WebScheduledActivity &activity, const QString &time)
{
    // Polishing first makes sure that the metrics below come from the label's final font.
    QLabel &where = *ui->lblWhere;
    where.ensurePolished();
    const QFontMetrics metrics = where.fontMetrics();
    const QString place = activity.GetLocationName();
    // The place takes two lines on its own, or one when a time follows on the second, so the whole
    // detail is fitted to two lines either way.
    const QString whereText = time.isEmpty() ? FitDetail(place, metrics, where.width(), kDetailLines)
                                             : FitDetail(place, metrics, where.width(), 1) + QLatin1Char('\n') + time;
    int top = StackDetail(*ui->lblWhereCaption, where, whereText, kDetailsTop);
    QLabel &instructor = *ui->lblInstructor;
    const QString trainer =
        FitDetail(activity.GetSupervisorName(), instructor.fontMetrics(), instructor.width(), kDetailLines);
    top = StackDetail(*ui->lblInstructorCaption, instructor, trainer, top);
    QLabel &description = *ui->lblDescription;
    const QFontMetrics descriptionMetrics = description.fontMetrics();
    // The height left between the description's top and the sign-up image, less the usual gap. It
    // can be negative when the details above are tall.
    const int room = ui->imgSignUp->y() - kDetailGap - top;
    // The line spacing gives a first guess, and each round tries one line less until the measured
    // height fits. With a room of 200 and a spacing of 24 it starts at 8 lines; if those measure
    // 230, it tries 7.
    for (int lines = std::max(1, room / descriptionMetrics.lineSpacing()); lines >= 1; --lines) {
        const QString text = FitDetail(activity.GetDescription(), descriptionMetrics, description.width(), lines);
        // A single line is accepted even if it is taller than the room, so a description is always
        // set.
        if (lines == 1 || DetailHeight(description, text) <= room) {
            StackDetail(*ui->lblDescriptionCaption, description, text, top);
            break;
        }
    }
}

// A class without a picture of its own borrows its activity's; with neither,
// the place stays empty rather than show the class chosen before.
void TClassesForm::ShowClassPicture(const WebScheduledActivity &activity)
{
    // Looks for a file name, then for that file in the settings folder, and requests a download
    // when the file is not there.
    QString fileName = activity.GetPictureFileName();
    if (fileName.isEmpty()) {
        const auto entry = gAvailableActivities.find(activity.GetAvailableActivity());
        if (entry != gAvailableActivities.end())
            fileName = QString::fromUtf8(GetFileNameFromUrl(entry->second));
    }
    if (fileName.isEmpty()) {
        ui->imgClassPic->clear();
        return;
    }
    const QString path = gSettingsFolder + QStringLiteral("/activity_images/") + fileName;
    if (QFile::exists(path)) {
        const QPixmap picture(path);
        // A file that exists but cannot be read as a picture leaves the place empty and is not
        // requested again.
        if (picture.isNull())
            ui->imgClassPic->clear();
        else
            ui->imgClassPic->setPixmap(picture.scaled(ui->imgClassPic->size(), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
    } else {
        // Cleared before the download is requested, so the picture of the class chosen before does
        // not stay beside the new details.
        ui->imgClassPic->clear();
        CommunicationCtrl::GetInstance()->DownloadClassPicture(activity.GetPicturePath() + QLatin1Char('/'),
                                                               fileName);
    }
}

// ---------------------------------------------------------------- booking

void TClassesForm::imgSignUpClick()
{
    // One request at a time: a second tap is ignored until the first one's outcome has been shown.
    if (Pending || SelectedClass < 0 || Member == nullptr)
        return;
    const WebScheduledActivity &activity = Classes[std::size_t(SelectedClass)].activity;
    const int number = CommunicationCtrl::GetInstance()->BookClass(
        QString(), Member->BuildClassBookingJSON(activity.GetId()), "POST");
    // Keeps the class's index with the current fill, as the index means nothing once the classes
    // are replaced. The third value is true for a booking and false for a cancellation.
    Pending = PendingRequest{SelectedClass, FillCount, true, {}};
    // The request's number lets HandleWebResponse tell this answer from those of other requests.
    Pending->outcome.Expect(number, CommunicationCtrl::GetInstance()->CurrentStay());
}

void TClassesForm::imgCancelClick()
{
    // A cancellation waits for the request under way, just as a booking does.
    if (Pending || SelectedClass < 0)
        return;
    const int bookingId = FindBookingId(Classes[std::size_t(SelectedClass)].activity.GetId());
    // Pending is not set without a booking to cancel; no answer would ever come to clear it.
    if (bookingId == 0)
        return;
    const int number =
        CommunicationCtrl::GetInstance()->CancelBooking(QStringLiteral("%1/").arg(bookingId), QByteArray(), "DELETE");
    Pending = PendingRequest{SelectedClass, FillCount, false, {}};
    Pending->outcome.Expect(number, CommunicationCtrl::GetInstance()->CurrentStay());
}

bool TClassesForm::event(QEvent *event)
{
    // Answers reach the form as window messages: wParam holds the kind of request, negative when
    // it failed, and lParam the request's number. Other events go on to the base class.
    if (event->type() == kiosk::WindowMessageEvent::eventType()) {
        const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
        if (message.msg() == WM_KIOSK_WEB_RESULT) {
            HandleWebResponse(int(message.wParam()), long(message.lParam()));
            return true;
        }
    }
    return kiosk::HostedScreen::event(event);
}

// Only the request under way has an outcome here, taken once: each comes
// with its number, a failed exchange too, so a booking or cancellation
// without an answer is told like a refused one and the images take taps again.
void TClassesForm::HandleWebResponse(int kind, long number)
{
    // Taken before the switch for whatever kind arrives, so each case only has to ask whether the
    // answer belongs to the pending press.
    const bool pendingAnswer = Pending && Pending->outcome.Take(number);
    switch (kind) {
    case REQ_BOOKINGS:
        // Sent before a pending request is ended, since ending it shows a message during which
        // this form can be destroyed.
        CommunicationCtrl::GetInstance()->RequestClassSchedule();
        // Bookings read again after a booking's answer that told nothing:
        // whether they hold the class is the booking's outcome.
        if (pendingAnswer)
            EndPendingRequest(IsBooked(Classes[std::size_t(Pending->classIndex)].activity.GetId()) ? REQ_BOOK_CLASS
                                                                                                  : -REQ_BOOK_CLASS);
        break;
    case -REQ_BOOKINGS:
        if (pendingAnswer)
            EndPendingRequest(-REQ_BOOK_CLASS);
        break;
    case REQ_CLASS_SCHEDULE:
        // The schedule is shown whether or not a press is pending; the new fill then keeps the old
        // index from being used.
        ShowSchedule(CommunicationCtrl::GetInstance()->GetScheduledActivities());
        break;
    case REQ_BOOK_CLASS:
    case -REQ_BOOK_CLASS:
    case REQ_CANCEL_BOOKING:
    case -REQ_CANCEL_BOOKING:
        if (pendingAnswer)
            EndPendingRequest(kind);
        break;
    default:
        break;
    }
}

// Applies the pending request's outcome, tells the member and frees the images for the next tap.
// Pending must be set; HandleWebResponse calls this only for an answer that Pending has taken.
void TClassesForm::EndPendingRequest(int kind)
{
    // The outcome is applied before it shows: a card pulled or the idle
    // logout while it shows takes the member and this screen away.
    if (Pending->fill == FillCount) {
        if (kind == REQ_BOOK_CLASS)
            ApplySignUp(*Pending);
        else if (kind == REQ_CANCEL_BOOKING)
            ApplyCancel(*Pending);
    }
    // The press stays pending while the outcome shows, so the images ignore taps until then.
    const QPointer<TClassesForm> self(this);
    // A kind other than the three tested counts as a failed cancellation, the one remaining case
    // that HandleWebResponse passes on.
    ShowOutcome(kind == REQ_BOOK_CLASS          ? QStringLiteral("_ASSIGNTOCLASSOK")
                : kind == -REQ_BOOK_CLASS       ? QStringLiteral("_ASSIGNTOCLASSFAILED")
                : kind == REQ_CANCEL_BOOKING    ? QStringLiteral("_UNASSIGNCLASSOK")
                                                : QStringLiteral("_UNASSIGNCLASSFAILED"));
    // The guard turns null if the form was destroyed while the message showed. No member may be
    // touched then.
    if (self != nullptr)
        self->Pending.reset();
}

void TClassesForm::ShowOutcome(const QString &key)
{
    // Without the error form the outcome is not shown, and EndPendingRequest goes straight on to
    // clear the pending press.
    if (ErrorFrm != nullptr)
        ErrorFrm->ShowModalMessage(kiosk::ClassesText(key), TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_ERROR")),
                                   TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_OK")), 0, 0);
}

// Brings the form's copy of the class up to date without waiting for a new schedule. A class with
// 4 people signed up then has 5 and state 1, which ActionFor reads as booked.
void TClassesForm::ApplySignUp(const PendingRequest &request)
{
    ClassEntry &entry = Classes[std::size_t(request.classIndex)];
    WebScheduledActivity &activity = entry.activity;
    // The week layout has no status column; RewriteWeekCell below takes care of its cell.
    if (!WeekLayout)
        ui->StringGridClasses->SetCell(2, request.classIndex + 1, Text("_ASSIGNED"));
    activity.SetSignedUp(true);
    activity.SetSignUpState(1);
    activity.SetPersonsSigned(activity.GetPersonsSigned() + 1);
    RewriteWeekCell(entry);
    ShowResultAction(request.classIndex, *ui->imgCancel, "_CANCELSIGNUP");
}

void TClassesForm::ApplyCancel(const PendingRequest &request)
{
    ClassEntry &entry = Classes[std::size_t(request.classIndex)];
    // Must come first: it lowers the number signed up and sets the new state, and the status text
    // and the images below are worked out from them.
    RemoveBooking(entry.activity);
    if (!WeekLayout) {
        // Passing false is right because the booking has just been removed; the class is now full,
        // available or without a state.
        const ListStatus status = ListStatusOf(entry.activity, false);
        ui->StringGridClasses->SetCell(2, request.classIndex + 1, status.key != nullptr ? Text(status.key) : QString());
    }
    RewriteWeekCell(entry);
    ShowResultAction(request.classIndex, *ui->imgSignUp, "_SIGNUP");
}

// Raising the image of the new action alone can leave the other image showing
// under a label that names the opposite action, and a tap on it would book the
// class twice; the class still chosen gets the images of its new state.
void TClassesForm::ShowResultAction(int classIndex, QLabel &image, const char *label)
{
    // The member has chosen another class since the tap, so the state of the class just answered
    // does not decide the images.
    if (classIndex != SelectedClass) {
        image.raise();
        ui->lblSignUp->setText(Text(label));
        return;
    }
    const Action action = ActionFor(Classes[std::size_t(classIndex)].activity);
    // Passing true lets a class that is still full after a cancellation show the disabled picture.
    ShowAction(action, true);
    // The legend is shown in the week layout only.
    if (const int legend = LegendFor(action); WeekLayout && legend >= 0)
        ShowLegend(legend);
}

// Takes the member's bookings of this class out of the list and adjusts the class's count and
// state to match.
void TClassesForm::RemoveBooking(WebScheduledActivity &activity)
{
    if (Member == nullptr)
        return;
    auto &bookings = Member->GetScheduledActivities();
    const auto removed = std::remove_if(bookings.begin(), bookings.end(), [&](const auto &booking) {
        return IsMembersBooking(*booking, activity.GetId());
    });
    // remove_if leaves the elements from here on in an unspecified state, so the loop counts them
    // and does not read them. Each one lowers the number signed up by one: two bookings of the
    // same class take it from 10 to 8.
    for (auto it = removed; it != bookings.end(); ++it) {
        activity.SetSignedUp(false);
        activity.SetPersonsSigned(activity.GetPersonsSigned() - 1);
        // A class over its maximum can stay full: with a maximum of 10, going from 12 to 11 gives
        // state 2, while going from 10 to 9 gives state 3.
        if (IsFull(activity))
            activity.SetSignUpState(2);
        else if (!HasNoState(activity))
            activity.SetSignUpState(3);
    }
    bookings.erase(removed, bookings.end());
}

// ---------------------------------------------------------------- show and close

// Results that came while the screen was hidden were dropped by the home
// screen: a schedule that never arrived is asked for again.
void TClassesForm::showEvent(QShowEvent *event)
{
    kiosk::HostedScreen::showEvent(event);
    if (MissedResults && !ScheduleShown)
        StartLoading();
    // Cleared on every show, so that one missed period causes at most one new load.
    MissedResults = false;
}

void TClassesForm::hideEvent(QHideEvent *event)
{
    kiosk::HostedScreen::hideEvent(event);
    // Only a screen hidden itself loses the results; the home screen forwards
    // them to one whose content area is merely covered.
    if (isHidden())
        MissedResults = true;
}

void TClassesForm::FormClose()
{
    // Sets the member to null as it deletes, so TouchedCell and ShowScroller see that the scroller
    // is gone. It also makes a second close harmless.
    delete std::exchange(Scroller, nullptr);
}

void TClassesForm::closeEvent(QCloseEvent *event)
{
    // The scroller goes on every close, and the close itself is always accepted.
    FormClose();
    event->accept();
}
