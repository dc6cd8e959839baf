#pragma once

#include "comm/AwaitedAnswer.h"
#include "model/WebScheduledActivity.h"
#include "platform/Colours.h"
#include "platform/widgets/StringGrid.h"
#include "shell/HostedScreen.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class TScroller;
class webPerson;
namespace Ui {
class ClassesForm;
}

// The gym's group classes of the next thirty days beside the member's own
// bookings: a week grid of day columns (or, by the setting, a plain list), the
// chosen class's details, and the images that book it or cancel its booking.
// Server results reach it as window messages while it is shown.
class TClassesForm : public kiosk::HostedScreen
{
public:
    TClassesForm(QWidget *owner, webPerson *member);
    ~TClassesForm() override;

    // How the action images stand for a class.
    enum class Action { CannotReserve, SignUp, Full, Cancel, BookedLocked, Unchanged };
    // Which legend box shows; None hides all three.
    enum Legend { LegendFull = 0, LegendAvailable = 1, LegendReserved = 2, LegendNone = 3 };

    void TranslateCaptions();
    bool IsBooked(int classId) const;
    int FindBookingId(int classId) const;
    // Copies the schedule and fills the grid or the list with it; the screen
    // keeps nothing of the caller's records.
    void ShowSchedule(const std::vector<std::unique_ptr<WebScheduledActivity>> &schedule);

    // List layout.
    void FillClassList();
    void StringGridClassesDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                                   kiosk::StringGrid::DrawState state);
    void StringGridClassesMouseDown(Qt::MouseButton button, QPoint pos);
    void StringGridClassesSelectCell(int col, int row, bool &canSelect);
    void ClassListScrolled(int position);

    // Week layout.
    void FillWeekHeader();
    void FillWeekGrid(bool onlyBooked);
    void ClearWeekGrid();
    void ShowLegend(int index);
    static QString GetWeekdayName(int dayOfWeek);
    // A class's week cell: its time range, then its name.
    static QString WeekCellText(const WebScheduledActivity &activity);
    // The font of a class cell, the selected cell's a little larger, and the
    // lines a cell draws of its text in it.
    QFont WeekCellFont(bool selected) const;
    QString WeekCellShown(int col, int row, bool selected) const;
    void StringGrid1DrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                             kiosk::StringGrid::DrawState state);
    void StringGrid1SelectCell(int col, int row, bool &canSelect);
    void StringGrid1MouseDown(Qt::MouseButton button, QPoint pos);
    void imgNextWeekClick();
    void imgPreviousWeekClick();
    void Button1Click();
    void WeekGridScrolled(int position);

    // Booking and cancelling.
    void imgSignUpClick();
    void imgCancelClick();
    // `number` is the number of the request a result answers, 0 for none.
    void HandleWebResponse(int kind, long number = 0);
    void RemoveBooking(WebScheduledActivity &activity);

    void FormClose();

    // The classes as the screen holds them; the selected one, null before any.
    int ClassCount() const { return int(Classes.size()); }
    const WebScheduledActivity &ClassAt(int index) const { return Classes.at(std::size_t(index)).activity; }
    const WebScheduledActivity *GetSelectedClass() const;
    bool IsRequestPending() const { return Pending.has_value(); }
    // The number of the booking or cancellation under way; 0 when none.
    int PendingRequestNumber() const { return Pending ? Pending->outcome.Number() : 0; }
    TScroller *GetScroller() const { return Scroller; }
    bool IsWeekLayout() const { return WeekLayout; }
    // The class of a cell of the grid or the list; -1 when it holds none.
    int ClassIndexAt(const kiosk::StringGrid &grid, int col, int row) const;
    static Action ActionFor(const WebScheduledActivity &activity);
    // Signed up to a positive maximum.
    static bool IsFull(const WebScheduledActivity &activity);
    static bool HasNoState(const WebScheduledActivity &activity);
    // Index of the status icon a week cell shows for the class.
    static int StatusIcon(const WebScheduledActivity &activity);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::ClassesForm> ui;
    // Status icons: 0 full, 1 open for sign-up, 2 signed up, 3 closed.
    QList<QPixmap> ImageList1;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A class as the screen holds it, with what its cells need at paint time.
    struct ClassEntry
    {
        WebScheduledActivity activity;
        // The event colour; none paints the grid's colour.
        std::optional<kiosk::TColor> colour;
        // Its week cell, col -1 when the grid does not show it.
        int weekCol = -1;
        int weekRow = -1;
    };
    // A booking or cancellation on its way: the class at the press, and the
    // outcome it awaits, known by the number it comes with.
    struct PendingRequest
    {
        int classIndex = -1;
        int fill = 0;
        bool signUp = false;
        kiosk::AwaitedAnswer outcome;
    };

    bool IsMembersBooking(const WebScheduledActivity &booking, int classId) const;
    const WebScheduledActivity *FindBooking(int classId) const;
    void SetUpResource();
    void ConnectControls();
    void ShowLayoutControls();
    void SetUpWeekLayout();
    void SetUpListLayout();
    // The list's rows as tall as the lines of the texts they show, drawn.
    void FitListRowHeights();
    void StartLoading();
    // Applies an action to the images and the label; `showDisabled` puts the
    // grey image up for a full class.
    void ShowAction(Action action, bool showDisabled);
    static int LegendFor(Action action);
    // The class's place, trainer and text; `time`, when given, on a line under the place.
    void ShowDetails(const WebScheduledActivity &activity, const QString &time);
    void ShowClassPicture(const WebScheduledActivity &activity);
    // The list's touch and selection share this; `fromSelection` tells them apart.
    void ChooseListClass(int row, bool fromSelection);
    void ChooseWeekClass(int col, int row, bool fromSelection);
    // The cell under a touch, the scroller following its row; returns the row.
    int TouchedCell(const kiosk::StringGrid &grid, QPoint pos, int &col) const;
    void ShowHeading();
    void ShowScroller(int maximum, std::function<void(int)> scrolled);
    void ClearDataRows(kiosk::StringGrid &grid);
    // Selects row 1 and shows its class, once.
    void SelectFirstRow(kiosk::StringGrid &grid, void (TClassesForm::*select)(int, int, bool &));
    // The outcome of the request under way, told; the images take taps again.
    void EndPendingRequest(int kind);
    void ShowOutcome(const QString &key);
    void ApplySignUp(const PendingRequest &request);
    void ApplyCancel(const PendingRequest &request);
    void RewriteWeekCell(const ClassEntry &entry);
    int RowHeightFor(const std::vector<const WebScheduledActivity *> &shown) const;
    void ShowResultAction(int classIndex, QLabel &image, const char *label);

    webPerson *Member = nullptr;
    bool WeekLayout = true;
    std::vector<ClassEntry> Classes;
    int SelectedClass = -1;
    TScroller *Scroller = nullptr;
    std::optional<PendingRequest> Pending;
    // Counts the fills, so that an outcome shown across a refill leaves the new classes alone.
    int FillCount = 0;
    // A schedule answer came, empty or not.
    bool ScheduleShown = false;
    // Hidden since the last show, so results may have been dropped.
    bool MissedResults = false;
};
