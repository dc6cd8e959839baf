#pragma once

#include "ProgressChart.h"
#include "model/webPerson.h"
#include "platform/widgets/StringGrid.h"
#include "shell/HostedScreen.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TScroller;
namespace Ui {
class ProgressForm;
}

// How the member's training went: every visit in a list (a tap shows that
// visit's results as a hint), and a chart of the target and performed average
// strength load per visit, over the last year or all visits, for one program
// or all of them. The screen reads the visit history whenever it draws, so a
// history that arrives later replaces what it shows on the next build.
class TProgressForm : public kiosk::HostedScreen
{
public:
    TProgressForm(QWidget *owner, webPerson *member);
    ~TProgressForm() override;

    void TranslateCaptions();
    void LayOutLegend();
    void FillWorkoutList();
    void FillVisitGrid();
    void BuildProgressChart();

    // Handlers of the form's controls.
    void FormClose();
    void VisitListScrolled(int position);
    void StringGridVisitsDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                                  kiosk::StringGrid::DrawState state);
    void StringGridVisitsMouseDown(Qt::MouseButton button, QPoint pos);
    void imgYearClick();
    void imgAllClick();
    void imgWorkNextClick();
    void imgWorkPrevClick();
    void SeriesOverPClick(int valueIndex);

    kiosk::ProgressPeriod GetPeriod() const { return Period; }
    const QStringList &GetFilterEntries() const { return FilterEntries; }
    int GetFilterIndex() const { return FilterIndex; }
    TScroller *GetScroller() const { return VisitScroller; }
    // The hint of the visits grid and of the chart, as the last tap left them.
    QString GetVisitsHint() const { return VisitsHint; }
    QString GetChartHint() const { return ChartHint; }
    // What the last tap gave the hint window to show (rich text); empty when it hid the hint.
    QString GetShownHint() const { return ShownHint; }
    // Where a cell's text starts from the cell's left edge, for a text as
    // wide as `textWidth` in the font the grid draws with: never left of it.
    static int VisitTextLeft(int colWidth, int textWidth);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::ProgressForm> ui;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetUpResource();
    void ConnectControls();
    void ShowPeriodButtons(QWidget *selectedPicture, QWidget *otherPicture);
    void StepFilter(int step);
    void ShowHint(QWidget &over, QPoint pos, const QString &text);

    webPerson *Member = nullptr;
    kiosk::ProgressPeriod Period = kiosk::ProgressPeriod::Year;
    TScroller *VisitScroller = nullptr;
    std::vector<kiosk::ProgramListEntry> Programs;
    QStringList FilterEntries;
    int FilterIndex = 0;
    QString VisitsHint;
    QPoint HintPoint;
    QString ChartHint;
    QString ShownHint;
};
