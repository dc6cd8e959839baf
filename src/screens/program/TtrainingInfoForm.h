#pragma once

#include "platform/VclTimer.h"
#include "platform/widgets/StringGrid.h"
#include "shell/HostedScreen.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class TScroller;
class webPerson;
class webTrProg;
class webTrProgActivity;
class QLabel;
namespace Ui {
class trainingInfoForm;
}
namespace kiosk {
enum class ProgramView;
}

// The member's training programs: a strip of program tiles, the exercises of
// the listed program, and the plan of the chosen exercise beside its machine.
// Another program's tile, then the make-current link, has the main form save
// that program as the current one. The home screen owns the screen for as
// long as the member stays.
class TtrainingInfoForm : public kiosk::HostedScreen
{
public:
    // `tilesEnabled`: the member may pick another program. `insertCard`: the
    // insert-card timer stays off.
    TtrainingInfoForm(QWidget *owner, webPerson *member, bool tilesEnabled, bool insertCard);
    ~TtrainingInfoForm() override;

    // HostedScreen
    void SetProgressInfo(const QString &text) override;
    void ProgramSaveFailed() override;

    void TranslateCaptions();
    void ShowProgramExercises(int index);

    // Handlers of the form's controls.
    void FormShow();
    void FormClose();
    void TimerAlphaBlendTimer();
    void TimerShowInsertCardMsgTimer();
    void imgNextProgClick();
    void imgPreviousTrProgClick();
    void lblMakeItYourCurrentClick();
    void ProgramTileClick(int index);
    void StringGrid1DrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                             kiosk::StringGrid::DrawState state);
    void StringGrid1MouseDown(Qt::MouseButton button, QPoint pos);
    void ExerciseListScrolled(int position);
    void StringGrid1SelectCell(int col, int row, bool &canSelect);

    // Detail views of the chosen exercise.
    void ShowStrengthSets(webTrProgActivity *activity);
    void ShowInitialLoad(webTrProgActivity *activity);
    void ShowIsometricPerformances(webTrProgActivity *activity);
    void ShowExerciseInfo(webTrProgActivity *activity);
    void ShowCardioSettings(webTrProgActivity *activity);
    void ShowBalanceSettings(webTrProgActivity *activity);
    void ShowMachineProgramSettings(webTrProgActivity *activity);
    void ShowErgometerSteps(webTrProgActivity *activity);
    void FitSetsGrid();
    void StringGridSetsDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                                kiosk::StringGrid::DrawState state);

    int GetSelectedIndex() const { return SelectedIndex; }
    int GetAlphaBlendValue() const { return AlphaBlendValue; }
    TScroller *GetExerciseScroller() const { return ExerciseScroller; }
    // The tile picture of each program, by the state it shows.
    enum class TileLook { Plain, Check, Dark, DarkCheck };
    TileLook GetTileLook(int index) const;
    // The tile's picture, the target of a tap on the tile.
    QLabel *GetTileImage(int index) const;
    // What the home screen passes on to the last-workout screen.
    bool GetLastWorkoutFlag() const { return LastWorkoutFlag; }
    QByteArray GetLastWorkoutText() const { return LastWorkoutText; }

    // The form's controls under their design names.
    const std::unique_ptr<Ui::trainingInfoForm> ui;
    kiosk::VclTimer TimerAlphaBlend{nullptr, 100, false};
    kiosk::VclTimer TimerShowInsertCardMsg{nullptr, 500, false};
    // The header icon of the heart-rate column.
    QList<QPixmap> ImageList1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Tile
    {
        QLabel *image = nullptr;
        QLabel *name = nullptr;
        QString fullName;
        TileLook look = TileLook::Plain;
    };

    void SetUpResource();
    void ConnectControls();
    void AddTile(int index, const webTrProg &program, TileLook look);
    void SetTileLook(int index, TileLook look);
    // The listed program's tile dark, the others marked where the stored
    // current program is.
    void ShowTiles(int listedIndex);
    bool IsStoredCurrent(const webTrProg &program) const;
    void ShowLink(const webTrProg &program);
    void ClearLink();
    void FillExerciseList(const webTrProg &program);
    void LevelHeadings();
    void ShowExerciseScroller();
    void ScrollTiles(int dx);
    void MoveStrip(int left);
    // Each tile's name fitted to what the scroll box shows of its tile.
    void FitTileNames();
    webTrProg *ProgramAt(int index) const;
    // The dispatcher's steps.
    void HideExerciseInfo();
    void ShowMachinePicture(const webTrProgActivity &activity);
    void ShowPlannedSettings(kiosk::ProgramView view, webTrProgActivity &activity);
    // Empties the grid's cells inside its counts, so that no word of an
    // earlier exercise shows where this one writes nothing.
    void SetSetsGridCounts(int cols, int rows);
    void SetHeaderTexts(const QStringList &texts);

    webPerson *Member = nullptr;
    int SelectedIndex = 0;
    TScroller *ExerciseScroller = nullptr;
    bool InsertCard = false;
    bool LastWorkoutFlag = false;
    QByteArray LastWorkoutText;
    int CurrentTileOffset = 0;
    bool TilesEnabled = true;
    int AlphaBlendValue = 0;
    std::vector<Tile> Tiles;
    std::array<QPixmap, 4> TilePictures;
};
