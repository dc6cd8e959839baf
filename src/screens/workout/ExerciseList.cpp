/*
 * Fills the last-workout screen for one visit: the programme name, the duration, the list of
 * exercises with their result pictures, and either the comparison of first and last visit or the
 * first-visit page. ShowVisit drives it: it fills the list before setting up the scroller, whose
 * range comes from the list's row count. FillExerciseList stores a result code in a row's object,
 * and StringGrid1DrawCell later turns that code into a picture, so the two must agree on the
 * numbering of ResultCodeOfStatus.
 */
#include "TLastWorkOutForm.h"

#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/widgets/TextFit.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"

#include <QLabel>
#include <QPainter>

// The code is the letter's place in the table: "N" gives 0, "U" 1, "F" 2 and "O" 3. The match is
// exact, so a lower-case or empty status gives no code and the caller decides what to do.
std::optional<int> kiosk::ResultCodeOfStatus(const QString &status)
{
    // The order is also the order of ResultImages, which StringGrid1DrawCell indexes with these
    // codes; moving a letter changes the picture drawn for it.
    static const QString codes[] = {QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("F"), QStringLiteral("O")};
    for (int code = 0; code < 4; ++code)
        if (status == codes[code])
            return code;
    return std::nullopt;
}

namespace {

// A name starts 4 px down its row, level with the result picture beside it;
// the heading's text 2 px inside its frame, which takes a pixel above it.
constexpr int kVisitListTextTop = 4;
constexpr QPoint kVisitListHeadingText(8, 2);
constexpr int kVisitListHeadingTop = kVisitListHeadingText.y() + 1;

// A visit still open, or one whose logout lies before its login, has no
// duration to show.
QString DurationText(const webVisit &visit)
{
    if (visit.GetLogout().IsNone() || visit.GetLogout() < visit.GetLogin())
        return QStringLiteral("-");
    return visit.GetDurationText();
}

QString ShortDate(kiosk::DateTime moment)
{
    return kiosk::FormatDateTime(u"ddddd", moment);
}

}

void TLastWorkOutForm::ShowVisit(webVisit *visit)
{
    // Without a visit, a member or a first visit the screen keeps what it showed before. The check
    // also lets the code below use the member's first visit freely.
    if (visit == nullptr || Member == nullptr || Member->GetFirstVisit() == nullptr)
        return;
    const QString programName = visit->GetTrainingProgramName();
    // A name longer than its place ends in "…", clear of the results legend.
    QLabel &name = *ui->lblTrProgType;
    // Applies a pending style sheet font first; otherwise the name would be measured in one font
    // and drawn in another.
    name.ensurePolished();
    name.setText(kiosk::FitToLines(programName, name.fontMetrics(), name.width(), 1));
    ui->lblDurationValue->setText(DurationText(*visit));
    FillExerciseList(*visit);
    if (gTrainingLevel)
        ui->lblTrLevelPercent->setText(visit->GetPerformedPercentText());
    ShowExerciseListScroller();

    webVisit *first = Member->GetFirstVisit();
    webVisit *last = Member->GetLastVisit();
    // The visits are compared by pointer, so a member with a single visit has the same object as
    // first and last and gets the first-visit page.
    if (last != first) {
        ShowBodyRegionCharts();
        LastVisitDate = last->GetLogin();
        const auto text = kiosk::LastWorkOutText;
        ui->lblVisitInfo->setText(text(QStringLiteral("_VISIT_INFO1")) + ShortDate(first->GetLogin())
                                  + text(QStringLiteral("_VISIT_INFO2")) + ShortDate(last->GetLogin())
                                  + QStringLiteral(".\n\n") + text(QStringLiteral("_VISIT_INFO3")));
        ui->pnlLastWorkOutGraph->show();
        ui->pnlLastWorkOutGraph->raise();
        ui->lblFirstVisitInfo->hide();
        return;
    }
    ShowFirstVisitPage(programName);
}

void TLastWorkOutForm::FillExerciseList(const webVisit &visit)
{
    kiosk::StringGrid &list = *ui->StringGrid1;
    const kiosk::ActivityList &activities = visit.GetActivities();
    const int count = int(activities.size());
    // Row 0 is the heading, so exercise r - 1 stands in row r. A visit without activities leaves
    // the heading alone, ending in "(0)".
    list.SetRowCount(count + 1);
    list.SetCell(0, 0, kiosk::LastWorkOutText(QStringLiteral("_ExResults")) + QStringLiteral("(%1)").arg(count));
    for (int r = 1; r <= count; ++r) {
        const webTrProgActivity &activity = *activities[r - 1];
        list.SetCell(0, r, activity.GetActivityName());
        if (const std::optional<int> code = kiosk::ResultCodeOfStatus(activity.GetStatus()))
            list.SetObject(0, r, *code);
    }
    // An exercise's name in Thai takes taller lines than the grid's font.
    list.FitRowsToText(kVisitListTextTop, {}, kVisitListHeadingTop);
}

// The result grid starts on the list's top: their heading bars end level, in
// every script, however tall the lines of either's texts are.
void TLastWorkOutForm::LevelHeadings()
{
    // isVisibleTo answers for the grid within this form, so the result is right even while the
    // form itself is not on screen yet. A hidden result grid is left out of the levelling.
    kiosk::StringGrid &sets = *ui->StringGridSets;
    kiosk::LevelHeadings(*ui->StringGrid1, kVisitListHeadingTop, sets.isVisibleTo(this) ? &sets : nullptr);
}

// The pointer is taken by reference so that the first call can store the new scroller in the
// caller's member; later calls reuse it and renew its range and handler.
void TLastWorkOutForm::ShowScroller(TScroller *&scroller, QWidget &panel, int max,
                                    void (TLastWorkOutForm::*onScroll)(int))
{
    if (scroller == nullptr) {
        scroller = new TScroller(&panel);
        scroller->setGeometry(0, 1, panel.width(), panel.height() - 1);
    }
    scroller->SetMax(max);
    scroller->SetOnScroll([this, onScroll](int position) { (this->*onScroll)(position); });
    scroller->show();
}

void TLastWorkOutForm::ShowExerciseListScroller()
{
    try {
        // The heading row does not count, so the range equals the number of exercises.
        ShowScroller(ExListScroller, *ui->pnlExListScroller_Quiro, ui->StringGrid1->RowCount() - 1,
                     &TLastWorkOutForm::ScrollExerciseList);
    } catch (const std::exception &) {
        // The list works without its scroller.
    }
}

void TLastWorkOutForm::ShowFirstVisitPage(const QString &programName)
{
    ui->lblVisitInfo->clear();
    ui->lblProgressPercent->setText(QStringLiteral("-"));
    // The casts give the list one element type, which the braced loop needs to deduce it.
    for (QWidget *hidden : {ui->pnlLastWorkOutGraph, static_cast<QWidget *>(ui->imgPlusUp),
                            static_cast<QWidget *>(ui->imgPlusDown), static_cast<QWidget *>(ui->imgListUp),
                            static_cast<QWidget *>(ui->imgListDown)})
        hidden->hide();
    const auto text = kiosk::LastWorkOutText;
    ui->lblFirstVisitInfo->setText(programName.isEmpty()
                                       ? text(QStringLiteral("_FIRSTVISIT"))
                                       : text(QStringLiteral("_FIRSTVISITTYPE")) + QLatin1Char('\'') + programName
                                             + QLatin1Char('\'') + text(QStringLiteral("_TYPE")));
    ui->lblFirstVisitInfo->show();
    imgListUpClick();
}

void TLastWorkOutForm::StringGrid1DrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                           const QRect &rect, kiosk::StringGrid::DrawState state)
{
    // The background comes first, as the focus frame and the text are painted over it.
    const QRect textArea = grid.PaintCellBackground(painter, rect, row, state);
    if (state & kiosk::StringGrid::Focused) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // shrunk to stay inside the cell.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    // A cell without text ends here, so an exercise with an empty name gets no picture either.
    const QString text = grid.Cells(col, row);
    if (text.isEmpty())
        return;
    if (col == 0 && row > 0) {
        // The front picture's width sets the indent for every row, so that names line up; without
        // pictures the text starts 10 px in.
        const int imageWidth = ResultImages->isEmpty() ? 0 : ResultImages->front().width();
        kiosk::StringGrid::PaintElidedText(painter, textArea, QPoint(imageWidth + 10, kVisitListTextTop), text);
        const qint64 tag = grid.Objects(col, row);
        // Even rows use a second set of four pictures: code 2 in row 3 takes picture 2, in row 4
        // picture 6. An index outside the list yields an empty pixmap, which paints nothing.
        const int index = int(row % 2 == 0 ? tag + 4 : tag);
        painter.drawPixmap(rect.left() + 6, rect.top() + 4, ResultImages->value(index));
        return;
    }
    kiosk::StringGrid::PaintElidedText(painter, textArea, kVisitListHeadingText, text);
}
