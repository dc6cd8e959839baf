#pragma once

#include "model/ResultRecords.h"
#include "platform/Colours.h"
#include "platform/DateTime.h"
#include "platform/widgets/StringGrid.h"
#include "screens/ScreenTexts.h"
#include "shell/HostedScreen.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class TScroller;
class webPerson;
class webTrProgActivity;
class webVisit;
namespace Ui {
class LastWorkOutForm;
}

// The member's last-workout screen: the exercises of the last visit with their
// result pictures, the result view of the exercise picked in the list, and the
// page of body-region charts that compares the first and the last visit of the
// current program. The home screen owns it for as long as the member stays.
class TLastWorkOutForm : public kiosk::HostedScreen
{
public:
    // `details`: the member may switch pages and open the cardio progress.
    TLastWorkOutForm(QWidget *owner, webPerson *member, bool details);
    ~TLastWorkOutForm() override;

    // HostedScreen
    QString GetVisitProgressText() const override;
    bool IsGraphPanelVisible() const override;

    void TranslateCaptions();
    void ShowVisit(webVisit *visit);
    // Percent change of a body region's load, "-" when either load is nothing
    // in the kiosk's weight unit.
    static QByteArray GetChangePercentText(float firstLoad, float lastLoad);

    // Handlers of the form's controls.
    void FormClose();
    void imgPlusUpClick();
    void imgListUpClick();
    void StringGrid1DrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                             kiosk::StringGrid::DrawState state);
    void StringGrid1SelectCell(int col, int row, bool &canSelect);
    void StringGrid1MouseDown(Qt::MouseButton button, QPoint pos);
    void StringGridSetsDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                                kiosk::StringGrid::DrawState state);
    void StringGridScifitDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                                  kiosk::StringGrid::DrawState state);
    void StringGridSetsMouseDown(Qt::MouseButton button, QPoint pos);
    void ScrollExerciseList(int position);
    void ScrollSetsList(int position);

    // Result views.
    void ShowStrengthSets(webTrProgActivity *activity);
    void ShowIsometricResults(webTrProgActivity *activity);
    void ShowBalanceResults(webTrProgActivity *activity);
    void ShowMachineProgramResults(webTrProgActivity *activity);
    void ShowCardioChart(webTrProgActivity *activity);
    void ShowErgometerSummary(webTrProgActivity *activity);
    void ShowErgometerChart(webTrProgActivity *activity);
    void ShowMachineProgramChart(webTrProgActivity *activity);
    void ShowBodyComposition(webTrProgActivity *activity);
    void ShowTimeRepsLoad(webTrProgActivity *activity);
    void FillCardioProgressList();

    void ShowBodyRegionCharts();
    void ShowRegionArrows(int firstLoad, int lastLoad, int region);

    // The planned target behind the machine-program chart.
    void AddMachineProgramTargets(webTrProgActivity *activity);
    // The cardio progress panel: the machine programs of the last visit drawn
    // over the same exercise of the program's first visit.
    enum class CardioProgressVisit { Last, First };
    void imgCardioProgressClick();
    void imgWorkNextClick();
    void imgWorkPrevClick();
    // Draws the activity at that index of the last visit; any other index
    // leaves the chart empty.
    void ShowCardioProgress(int activityIndex);
    void SetCardioProgressTitles(const webTrProgActivity &activity);
    // Draws one visit's samples; returns the right-axis top they need.
    int AddCardioProgressSamples(int machineId, CardioProgressVisit visit, QList<resultPOMS> samples);
    // Asks the server to e-mail the member the first and last visits compared.
    void imgSendEmailClick();

    int GetProgressPercent() const { return ProgressPercent; }
    TScroller *GetExListScroller() const { return ExListScroller; }
    TScroller *GetSetsScroller() const { return SetsScroller; }
    const QList<QPixmap> *GetResultImages() const { return ResultImages; }

    // The form's controls under their design names.
    const std::unique_ptr<Ui::LastWorkOutForm> ui;
    // Two sets of eight result pictures: result code 0 .. 3, then the same on
    // even list rows.
    QList<QPixmap> ImageList1;
    QList<QPixmap> ImageList2;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The body-region charts' first-visit bars, also the colour their series starts with.
    static constexpr kiosk::TColor kFirstVisitBar = kiosk::TColorFromRgb(63, 140, 255);

    void SetUpResource();
    void SetUpCharts();
    void ConnectControls();
    void ApplyDetailsSwitch(bool details);
    void ShowLegendPictures();
    void ShowVisitsLeft();
    void FillExerciseList(const webVisit &visit);
    void LevelHeadings();
    // A tap on a list's row r puts its scroller's nub at r - 1; the list does not move.
    static void MoveNubToTappedRow(const kiosk::StringGrid &grid, TScroller *scroller, QPoint pos);
    // The touch scroller beside a list, made on first use in its panel.
    void ShowScroller(TScroller *&scroller, QWidget &panel, int max, void (TLastWorkOutForm::*onScroll)(int));
    void ShowExerciseListScroller();
    void ShowSetsScroller();
    void ShowFirstVisitPage(const QString &programName);
    void ShowMachinePicture(const webTrProgActivity &activity);
    void ShowResultArea(int kind, webTrProgActivity &activity);
    void PlaceMachinePictureBelowSets();
    // A result grid wider than its room takes the excess from its widest
    // column (a posture table's entry names), whose longer cells then end in
    // "…"; one taller than its room is cut to it and scrolls by the sets scroller.
    void FitSetsWithinRoom();
    void FitMachinePictureBesideData();
    void ShowRegionChart(int region, int firstLoad, int lastLoad);
    void SetUpMachineProgramChart();
    void SetUpCardioProgressPanel();
    void ShowCardioProgressEntry(int row);

    webPerson *Member = nullptr;
    TScroller *ExListScroller = nullptr;
    TScroller *SetsScroller = nullptr;
    int ProgressPercent = 0;
    kiosk::DateTime LastVisitDate;
    const QList<QPixmap> *ResultImages = nullptr;
    // The selected exercise's machine picture as loaded, before it was fitted.
    QPixmap MachinePicture;
    // Where the form places chartCardio; the ergometer view moves it elsewhere.
    QPoint CardioChartPlace;
};

namespace kiosk {

// The result code of an exercise's status: "N" 0 not performed, "U" 1 under,
// "F" 2 as planned, "O" 3 over; empty for any other status.
std::optional<int> ResultCodeOfStatus(const QString &status);

}
