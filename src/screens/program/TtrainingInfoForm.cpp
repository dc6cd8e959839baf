#include "TtrainingInfoForm.h"

#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "model/webPerson.h"
#include "platform/MainForm.h"
#include "platform/WindowMessage.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/TextFit.h"
#include "screens/ScreenControls.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenTexts.h"
#include "shell/TScroller.h"
#include "ui_TtrainingInfoForm.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <algorithm>
#include <functional>

namespace {

constexpr int kTilePitch = 220;
constexpr int kTileHeight = 150;
// The name below the tile's picture (90 px square, its edges blank) has two
// Latin lines' room above the lower edge of the scroll box, 144 px down the
// strip; the taller lines of Thai and of Chinese, Japanese and Korean fit one.
constexpr int kTileImageHeight = 88;
constexpr int kNameHeight = 56;
constexpr int kNameTextSize = 24;
constexpr int kNameMargin = 4;
// Up to three tiles fit the strip without paging.
constexpr int kTilesWithoutArrows = 3;
constexpr int kNarrowStripLeft = 72;
constexpr int kFullFade = 255;
// An exercise's name starts this far into its row; the heading's text a
// pixel lower, inside its frame.
constexpr QPoint kListTextOffset(8, 2);
constexpr int kListHeadingTop = kListTextOffset.y() + 1;
const QColor kStripColour(252, 252, 252);

const char *const kTileFiles[] = {
    "BackgroundPics//green_90x90_training_program.png",
    "BackgroundPics//green_90x90_training_program_check.png",
    "BackgroundPics//green_90x90_training_program_dark.png",
    "BackgroundPics//green_90x90_training_program_dark_check.png",
};

using TileLook = TtrainingInfoForm::TileLook;

TileLook LookOf(bool listed, bool storedCurrent)
{
    if (listed)
        return storedCurrent ? TileLook::DarkCheck : TileLook::Dark;
    return storedCurrent ? TileLook::Check : TileLook::Plain;
}

}

TtrainingInfoForm::TtrainingInfoForm(QWidget *owner, webPerson *member, bool tilesEnabled, bool insertCard)
    : kiosk::HostedScreen(owner), ui(std::make_unique<Ui::trainingInfoForm>())
{
    ui->setupUi(this);
    SetUpResource();
    ConnectControls();
    Member = member;
    InsertCard = insertCard;
    TilesEnabled = tilesEnabled;
    TranslateCaptions();
    if (Member == nullptr)
        return;
    const kiosk::ProgramList &programs = Member->GetTrainingPrograms();
    for (int i = 0; i < int(programs.size()); ++i) {
        const webTrProg &program = *programs[std::size_t(i)];
        if (program.IsCurrent()) {
            ui->lblSelected->setText(program.GetName() + kiosk::TrainingInfoText(QStringLiteral("_IsSel")));
            ui->lblSelected->adjustSize();
            SelectedIndex = i;
            CurrentTileOffset = kTilePitch * i;
        }
        AddTile(i, program, program.IsCurrent() ? TileLook::DarkCheck : TileLook::Plain);
    }
    if (int(programs.size()) <= kTilesWithoutArrows) {
        // Without arrows nothing scrolls the strip: the box holds every tile whole.
        QWidget &box = *ui->ScrollBox1;
        const QRect strip = ui->FlowPanel1->geometry();
        box.setGeometry(kNarrowStripLeft, box.y(), std::max(box.width(), strip.x() + strip.width()), box.height());
        ui->imgPreviousTrProg->hide();
        ui->imgNextProg->hide();
    }
    FitTileNames();
    ShowProgramExercises(SelectedIndex);
}

TtrainingInfoForm::~TtrainingInfoForm() = default;

// What the form's layout holds beyond the .ui file: pictures, grid settings.
void TtrainingInfoForm::SetUpResource()
{
    kiosk::ShowScreenBackground(*ui->imgBack, *ui->imgBoxBack);
    using kiosk::showPicture;
    showPicture(*ui->imgPreviousTrProg, QStringLiteral("BackgroundPics//arrow_left_110.png"));
    showPicture(*ui->imgNextProg, QStringLiteral("BackgroundPics//arrow_right_110.png"));
    for (std::size_t i = 0; i < TilePictures.size(); ++i)
        TilePictures[i] = kiosk::loadPicture(QString::fromLatin1(kTileFiles[i]));
    ImageList1.append(kiosk::loadPicture(QStringLiteral("BackgroundPics//heart_24x21.png")));
    kiosk::PaintPanelColour(*ui->ScrollBox1, kStripColour);
    kiosk::PaintPanelColour(*ui->FlowPanel1, kStripColour);

    kiosk::StringGrid &list = *ui->StringGrid1;
    list.SetColCount(1);
    list.SetColWidth(0, 307);
    list.SetDefaultRowHeight(34);
    list.SetColor(kiosk::clBtnHighlight);
    list.SetFixedColor(kiosk::clHotLight);
    list.SetOptions(kiosk::StringGrid::DrawFocusSelected | kiosk::StringGrid::RowSelect);
    kiosk::StringGrid &sets = *ui->StringGridSets;
    sets.SetDefaultRowHeight(34);
    sets.SetColor(kiosk::clBtnHighlight);
    sets.SetFixedColor(kiosk::clHotLight);
}

void TtrainingInfoForm::ConnectControls()
{
    using kiosk::ClickableLabel;
    connect(ui->imgNextProg, &ClickableLabel::clicked, this, &TtrainingInfoForm::imgNextProgClick);
    connect(ui->imgPreviousTrProg, &ClickableLabel::clicked, this, &TtrainingInfoForm::imgPreviousTrProgClick);
    connect(ui->lblMakeItYourCurrent, &ClickableLabel::clicked, this, &TtrainingInfoForm::lblMakeItYourCurrentClick);
    ui->StringGrid1->SetOnDrawCell(std::bind_front(&TtrainingInfoForm::StringGrid1DrawCell, this));
    ui->StringGrid1->SetOnSelectCell(std::bind_front(&TtrainingInfoForm::StringGrid1SelectCell, this));
    ui->StringGrid1->SetOnMouseDown(std::bind_front(&TtrainingInfoForm::StringGrid1MouseDown, this));
    ui->StringGridSets->SetOnDrawCell(std::bind_front(&TtrainingInfoForm::StringGridSetsDrawCell, this));
    TimerAlphaBlend.setOnTimer([this] { TimerAlphaBlendTimer(); });
    TimerShowInsertCardMsg.setOnTimer([this] { TimerShowInsertCardMsgTimer(); });
}

void TtrainingInfoForm::TranslateCaptions()
{
    using kiosk::TrainingInfoText;
    ui->lblTrPrgCaption->setText(TrainingInfoText(QStringLiteral("lblTrPrgCaption")));
    ui->lblComments->setText(TrainingInfoText(QStringLiteral("_COMMENTS")));
    ui->lblInstructions->setText(TrainingInfoText(QStringLiteral("_INSTRUCTIONS")));
}

void TtrainingInfoForm::SetProgressInfo(const QString &text)
{
    ui->lblProgressInfo2->setText(text);
}

// ---------------------------------------------------------------- tiles

void TtrainingInfoForm::AddTile(int index, const webTrProg &program, TileLook look)
{
    auto *panel = new QWidget(ui->FlowPanel1);
    panel->setGeometry(kTilePitch * index, 0, kTilePitch, kTileHeight);
    auto *image = new kiosk::ClickableLabel(panel);
    image->setGeometry(0, 0, kTilePitch, kTileImageHeight);
    image->setAlignment(Qt::AlignCenter);
    connect(image, &kiosk::ClickableLabel::clicked, this, [this, index] { ProgramTileClick(index); });
    // A long name takes a second line where the lines of its script leave room
    // for one, and ends in an ellipsis beyond: a centred label would cut it at
    // both ends.
    auto *name = new QLabel(panel);
    name->setObjectName(QStringLiteral("ProgramName"));
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPixelSize(kNameTextSize);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: #000000;"));
    name->setGeometry(0, image->y() + image->height(), kTilePitch, kNameHeight);
    ui->FlowPanel1->resize(kTilePitch * (index + 1), kTileHeight);
    Tiles.push_back({image, name, program.GetName(), look});
    SetTileLook(index, look);
}

void TtrainingInfoForm::SetTileLook(int index, TileLook look)
{
    Tile &tile = Tiles[std::size_t(index)];
    tile.look = look;
    tile.image->setPixmap(TilePictures[std::size_t(look)]);
}

TileLook TtrainingInfoForm::GetTileLook(int index) const
{
    return Tiles.at(std::size_t(index)).look;
}

QLabel *TtrainingInfoForm::GetTileImage(int index) const
{
    return Tiles.at(std::size_t(index)).image;
}

bool TtrainingInfoForm::IsStoredCurrent(const webTrProg &program) const
{
    return program.GetId() == Member->GetCurrentProgramId();
}

void TtrainingInfoForm::ShowTiles(int listedIndex)
{
    for (int i = 0; i < int(Tiles.size()); ++i)
        SetTileLook(i, LookOf(i == listedIndex, IsStoredCurrent(*ProgramAt(i))));
}

webTrProg *TtrainingInfoForm::ProgramAt(int index) const
{
    if (Member == nullptr || index < 0 || index >= int(Member->GetTrainingPrograms().size()))
        return nullptr;
    return Member->GetTrainingPrograms()[std::size_t(index)].get();
}

// A tile of a disabled strip can be looked at, never chosen. The tiles keep
// showing the confirmed current program until the change is saved.
void TtrainingInfoForm::ProgramTileClick(int index)
{
    webTrProg *program = ProgramAt(index);
    if (!TilesEnabled || program == nullptr)
        return;
    ShowTiles(index);
    ShowProgramExercises(index);
    // The link beside the previous program would save one the screen does not show.
    if (program->GetActivities().empty())
        ClearLink();
    Member->SetCurrentProgram(program->GetId());
}

void TtrainingInfoForm::ScrollTiles(int dx)
{
    MoveStrip(ui->FlowPanel1->x() + dx);
}

void TtrainingInfoForm::MoveStrip(int left)
{
    ui->FlowPanel1->move(left, ui->FlowPanel1->y());
    FitTileNames();
}

// The paged box is narrower than three tiles: the tile in the third slot
// shows its picture whole and its name only in part. A name there stays
// centred under the picture and is shortened to the width that shows on both
// sides of the middle, so that it ends in "…" inside the box, never cut at the
// box's edge in the middle of a word. A tile whose middle is out of the box
// shows none.
void TtrainingInfoForm::FitTileNames()
{
    const int stripLeft = ui->FlowPanel1->x();
    const int boxWidth = ui->ScrollBox1->width();
    constexpr int kMiddle = kTilePitch / 2;
    for (int i = 0; i < int(Tiles.size()); ++i) {
        const Tile &tile = Tiles[std::size_t(i)];
        const int tileLeft = stripLeft + kTilePitch * i;
        const int shownLeft = std::max(0, -tileLeft);
        const int shownRight = std::min(kTilePitch, boxWidth - tileLeft);
        const int halfRoom = std::min(kMiddle - shownLeft, shownRight - kMiddle) - kNameMargin;
        tile.name->setText(halfRoom > 0 ? kiosk::FitToRoom(tile.fullName, tile.name->font(),
                                                           QSize(2 * halfRoom, kNameHeight), 2)
                                        : QString());
    }
}

// Both rules compare the strip's left inside the box with the box's left on
// the form: the strip stops once its end has come inside the box.
void TtrainingInfoForm::imgNextProgClick()
{
    const QRect strip = ui->FlowPanel1->geometry();
    const QRect box = ui->ScrollBox1->geometry();
    if (strip.x() + strip.width() > box.x() + box.width())
        ScrollTiles(-kTilePitch);
}

void TtrainingInfoForm::imgPreviousTrProgClick()
{
    if (ui->FlowPanel1->x() + kTilePitch - 1 > 0)
        MoveStrip(0);
    else
        ScrollTiles(kTilePitch);
}

// ---------------------------------------------------------------- make current

void TtrainingInfoForm::ShowLink(const webTrProg &program)
{
    QLabel &link = *ui->lblMakeItYourCurrent;
    const QRect selected = ui->lblSelected->geometry();
    link.move(selected.x() + selected.width() + 5, link.y());
    if (IsStoredCurrent(program) || program.GetForToday()) {
        ClearLink();
        return;
    }
    link.setText(kiosk::TrainingInfoText(QStringLiteral("_ACTIVATE")));
    QFont font = link.font();
    font.setUnderline(true);
    link.setFont(font);
    link.adjustSize();
}

void TtrainingInfoForm::ClearLink()
{
    QLabel &link = *ui->lblMakeItYourCurrent;
    link.clear();
    QFont font = link.font();
    font.setUnderline(false);
    link.setFont(font);
    link.adjustSize();
}

void TtrainingInfoForm::lblMakeItYourCurrentClick()
{
    if (Member == nullptr || ui->lblMakeItYourCurrent->text().isEmpty() || !Member->IsCurrentProgramChanged())
        return;
    const int index = Member->GetCurrentProgramIndex();
    if (index < 0)
        return;
    ClearLink();
    for (int i = 0; i < int(Tiles.size()); ++i)
        SetTileLook(i, i == index ? TileLook::DarkCheck : TileLook::Plain);
    if (QObject *mainForm = kiosk::mainForm())
        kiosk::postMessage(mainForm, WM_KIOSK_WEB_RESULT, REQ_SAVE_TRAINING_PROGRAM, 0);
}

void TtrainingInfoForm::ProgramSaveFailed()
{
    if (Member == nullptr || ProgramAt(SelectedIndex) == nullptr)
        return;
    ShowTiles(SelectedIndex);
    // The link saves the program the model marks current: only beside that one.
    if (Member->GetCurrentProgramIndex() == SelectedIndex)
        ShowLink(*ProgramAt(SelectedIndex));
}

// ---------------------------------------------------------------- exercise list

void TtrainingInfoForm::ShowProgramExercises(int index)
{
    const webTrProg *program = ProgramAt(index);
    if (program == nullptr || program->GetActivities().empty())
        return;
    SelectedIndex = index;
    ui->lblSelected->setText(program->GetName() + kiosk::TrainingInfoText(QStringLiteral("_IsSel"))
                             + QLatin1Char('.'));
    ui->lblSelected->adjustSize();
    ShowLink(*program);
    FillExerciseList(*program);
    kiosk::StringGrid &list = *ui->StringGrid1;
    // Moving the mark to row 1 shows its plan; on row 1 already, the plan is
    // shown directly, so it runs once either way.
    if (list.Row() == 1) {
        bool canSelect = true;
        StringGrid1SelectCell(0, 1, canSelect);
    } else {
        list.SetRow(1);
    }
    ShowExerciseScroller();
}

void TtrainingInfoForm::FillExerciseList(const webTrProg &program)
{
    kiosk::StringGrid &list = *ui->StringGrid1;
    const kiosk::ActivityList &exercises = program.GetActivities();
    const int count = int(exercises.size());
    list.SetCell(0, 0, kiosk::TrainingInfoText(QStringLiteral("_Selected_TrExercs")) + QString::number(count)
                           + QLatin1Char(')'));
    list.SetRowCount(count + 1);
    for (int r = 1; r <= count; ++r)
        list.SetCell(0, r, exercises[std::size_t(r - 1)]->GetActivityName());
    list.FitRowsToText(kListTextOffset.y(), {}, kListHeadingTop);
}

// The plan's grid starts on the list's top: their heading bars end level, in
// every script, however tall the lines of either's texts are.
void TtrainingInfoForm::LevelHeadings()
{
    kiosk::StringGrid &sets = *ui->StringGridSets;
    const bool beside = sets.isVisibleTo(this) && sets.width() > 0;
    kiosk::LevelHeadings(*ui->StringGrid1, kListHeadingTop, beside ? &sets : nullptr);
}

void TtrainingInfoForm::ShowExerciseScroller()
{
    kiosk::ShowListScroller(ExerciseScroller, *ui->pnlExListScroller_Quiro, ui->StringGrid1->RowCount() - 1,
                            [this](int position) { ExerciseListScrolled(position); });
    ExerciseScroller->SetPosition(0);
}

void TtrainingInfoForm::ExerciseListScrolled(int position)
{
    if (position > 0 && position <= ui->StringGrid1->RowCount() - 1)
        ui->StringGrid1->SetRow(position);
}

void TtrainingInfoForm::StringGrid1MouseDown(Qt::MouseButton, QPoint pos)
{
    int col = -1;
    int row = -1;
    ui->StringGrid1->MouseToCell(pos, col, row);
    if (row > 0 && ExerciseScroller != nullptr)
        ExerciseScroller->SetPosition(row - 1);
}

void TtrainingInfoForm::StringGrid1DrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                            const QRect &rect, kiosk::StringGrid::DrawState state)
{
    const QRect textArea = grid.PaintCellBackground(painter, rect, row, state);
    const QString text = grid.Cells(col, row);
    if (!text.isEmpty())
        kiosk::StringGrid::PaintElidedText(painter, textArea, kListTextOffset, text);
}

// ---------------------------------------------------------------- show, fade, close

void TtrainingInfoForm::showEvent(QShowEvent *event)
{
    kiosk::HostedScreen::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The screen is drawn opaque; the fade is kept as its counter.
void TtrainingInfoForm::FormShow()
{
    AlphaBlendValue = 0;
    if (!InsertCard)
        TimerShowInsertCardMsg.setEnabled(true);
    TimerAlphaBlend.setEnabled(true);
    // The current program's tile comes into the second slot, or the third
    // when it is the last one. The strip is put there, not moved by the
    // distance, so that every show leaves it in the same place.
    if (ui->imgNextProg->isHidden() || CurrentTileOffset == 0)
        return;
    const QRect strip = ui->FlowPanel1->geometry();
    const QRect box = ui->ScrollBox1->geometry();
    constexpr int kStripStart = 1;
    if (CurrentTileOffset + kTilePitch >= strip.width())
        MoveStrip(kStripStart + 2 * kTilePitch - CurrentTileOffset);
    else if (strip.x() + strip.width() > box.x() + box.width())
        MoveStrip(kStripStart + kTilePitch - CurrentTileOffset);
}

void TtrainingInfoForm::TimerAlphaBlendTimer()
{
    if (AlphaBlendValue < kFullFade)
        ++AlphaBlendValue;
    if (AlphaBlendValue >= kFullFade)
        TimerAlphaBlend.setEnabled(false);
}

// The insert-card notice has no content yet: the timer only ticks.
void TtrainingInfoForm::TimerShowInsertCardMsgTimer() {}

void TtrainingInfoForm::FormClose()
{
    delete std::exchange(ExerciseScroller, nullptr);
}

void TtrainingInfoForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
