/*
 * Shows the plan of the exercise picked in the list, either as a table in the settings grid or as
 * a column of info labels, with the machine picture beside it. StringGrid1SelectCell drives it
 * all: it finds the exercise, looks up the view for its kind in kDetailViews, switches between
 * grid and labels, and calls the view's method. The strength, initial-load and isometric views
 * fill the grid themselves, while the other grid views go through ShowPlannedSettings and its
 * layout tables. Grid views set the row and column counts first, which also blanks the cells, and
 * size the grid afterwards. Cell texts are measured and painted through DisplayedText, so that
 * widths fit what is drawn.
 */
#include "ProgramSettingsLayouts.h"
#include "TtrainingInfoForm.h"

#include "model/webPerson.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenTexts.h"
#include "settings/Globals.h"
#include "ui_TtrainingInfoForm.h"

#include <QPainter>
#include <algorithm>
#include <array>

// The plan of the exercise chosen in the list: a view per exercise kind in the
// settings grid or in the info labels, and the machine picture beside it.

namespace {

using kiosk::ProgramView;

// Ties a view to the method that draws it. A view missing from kDetailViews is treated like a kind
// with nothing to show.
struct DetailView
{
    ProgramView view;
    void (TtrainingInfoForm::*show)(webTrProgActivity *);
    // True when the view draws in StringGridSets. The dispatcher then hides the info labels and
    // shows the grid before the call; ShowExerciseInfo does its own switching.
    bool inGrid;
};

const DetailView kDetailViews[] = {
    {ProgramView::StrengthSets, &TtrainingInfoForm::ShowStrengthSets, true},
    {ProgramView::InitialLoad, &TtrainingInfoForm::ShowInitialLoad, true},
    {ProgramView::Isometric, &TtrainingInfoForm::ShowIsometricPerformances, true},
    {ProgramView::Cardio, &TtrainingInfoForm::ShowCardioSettings, true},
    {ProgramView::Balance, &TtrainingInfoForm::ShowBalanceSettings, true},
    {ProgramView::MachineProgram, &TtrainingInfoForm::ShowMachineProgramSettings, true},
    {ProgramView::ErgometerSteps, &TtrainingInfoForm::ShowErgometerSteps, true},
    {ProgramView::ExerciseInfo, &TtrainingInfoForm::ShowExerciseInfo, false},
};

// Goes from the kind to its view and from there to the table row; null when no row has that view.
const DetailView *ViewOfKind(int kind)
{
    const ProgramView view = kiosk::ProgramViewOf(kind);
    for (const DetailView &row : kDetailViews)
        if (row.view == view)
            return &row;
    return nullptr;
}

constexpr int kPictureTop = 275;
constexpr int kMinimumColumn = 100;
constexpr int kMaximumGridHeight = 351;
constexpr int kMazeSettingsColumn = 300;
constexpr int kLabelGap = 10;

// The widths add up to 690 pixels. With one grid line per column that makes 694, which fits in the
// grid width of 697 below.
constexpr std::array<int, 4> kStrengthColumns{106, 187, 197, 200};
constexpr int kStrengthGridWidth = 697;
constexpr int kStrengthRowsShown = 10;
constexpr int kLoadColumn = 187;

// The grid's font has no glyph for the arrow character of a range.
QString DisplayedText(QString text)
{
    // The layout tables write U+001A between the two ends of a range; it becomes U+2192 only for
    // measuring and painting, and the cell keeps the original.
    return text.replace(QChar(0x1A), QChar(0x2192));
}

// "kg" and "hg" both give "kg"; everything else, an empty unit included, gives "lb".
QString LoadHeader(const QString &unit)
{
    return unit == u"kg" || unit == u"hg" ? QStringLiteral("kg") : QStringLiteral("lb");
}

// Adds one pixel of grid line to each row: two rows of 30 pixels make 62. The rows must already
// exist and have their final heights.
int FullRowsHeight(const kiosk::StringGrid &grid, int rows)
{
    int height = 0;
    for (int r = 0; r < rows; ++r)
        height += grid.RowHeights(r) + 1;
    return height;
}

void PlaceUnder(QLabel &label, int left, int top)
{
    label.move(left, top);
    label.show();
}

int Bottom(const QLabel &label)
{
    return label.y() + label.height();
}

// An auto-sized heading, or a value label of fixed width that grows with its
// wrapped text.
void SetHeading(QLabel &label, const QString &text)
{
    label.setText(text);
    label.adjustSize();
}

void SetGrowingValue(QLabel &label, const QString &text)
{
    label.setText(text);
    // The width stays and the height follows the wrapped text. Qt can answer -1 for a height that
    // does not depend on the width, hence the floor of 0.
    label.resize(label.width(), std::max(label.heightForWidth(label.width()), 0));
}

// The info kinds: the heading and value above the instructions, and whether
// the repetitions follow them.
struct InfoLayout
{
    int kind;
    // Null when the kind has no heading above the instructions; firstValue is then null too and is
    // not called.
    const char *firstKey;
    QString (*firstValue)(const webTrprogSettings &settings);
    bool repetitions;
};

QString Repetitions(const webTrprogSettings &settings)
{
    return QString::number(settings.GetRes());
}

// Repetitions-only kinds show the count in the first pair of labels, so their last field is false,
// or it would appear twice. With a load, the load takes the first pair and the count follows
// below.
const InfoLayout kInfoLayouts[] = {
    {kiosk::kinds::NoSettings, nullptr, nullptr, false},
    {kiosk::kinds::Time, "_TIME",
     [](const webTrprogSettings &s) {
         return QString::number(s.GetDuration()) + kiosk::TrainingInfoText(QStringLiteral("_MINUTES"));
     },
     false},
    {kiosk::kinds::Repetitions, "_REPETITIONS", Repetitions, false},
    {kiosk::kinds::RepetitionsWithLoad, "_LOAD",
     [](const webTrprogSettings &s) { return s.GetInitLoadText(gWeightUnit); }, true},
};

}

// ---------------------------------------------------------------- dispatcher

void TtrainingInfoForm::StringGrid1SelectCell(int, int row, bool &)
{
    const webTrProg *program = ProgramAt(SelectedIndex);
    // Row 0 of the list is its heading, so row 3 stands for the activity at index 2. The heading
    // and rows past the last activity leave the display as it is.
    if (program == nullptr || row < 1 || row > int(program->GetActivities().size()))
        return;
    webTrProgActivity &exercise = *program->GetActivities()[std::size_t(row - 1)];
    // The views size the grid under a heading of the default height; it grows
    // after them to the list's beside it.
    kiosk::StringGrid &sets = *ui->StringGridSets;
    sets.SetHeadingRowHeight(sets.DefaultRowHeight());
    if (const DetailView *view = ViewOfKind(exercise.GetExerciseType())) {
        if (view->inGrid) {
            // The labels of an earlier info kind go before the grid appears, as both use the same
            // part of the screen.
            HideExerciseInfo();
            ui->StringGridSets->show();
        }
        (this->*view->show)(&exercise);
    } else {
        // A kind without a view hides both the grid and the labels, but the machine picture below
        // is still updated.
        ui->StringGridSets->hide();
        HideExerciseInfo();
    }
    LevelHeadings();
    ShowMachinePicture(exercise);
}

// Hides the labels of all info kinds at once; ShowExerciseInfo shows again the ones its layout
// needs.
void TtrainingInfoForm::HideExerciseInfo()
{
    for (QLabel *label : {ui->lblInstructions, ui->lblInstructionsValue, ui->lblComments, ui->lblCommentsValue,
                          ui->lblTime, ui->lblTimeValue, ui->lblRep, ui->lblRepValue})
        label->hide();
}

void TtrainingInfoForm::ShowMachinePicture(const webTrProgActivity &activity)
{
    kiosk::ShowMachinePicture(*ui->imgMachine, activity.GetPictureFileName(), kPictureTop);
}

// ---------------------------------------------------------------- grid views

void TtrainingInfoForm::SetSetsGridCounts(int cols, int rows)
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    // Every cell is blanked, the heading row too, because the views write only the cells they have
    // a value for. Without this, texts of the exercise shown before could remain.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetCell(c, r, {});
}

// Expects the column count to be set already and no more texts than columns; columns without a
// text keep their blank heading.
void TtrainingInfoForm::SetHeaderTexts(const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        ui->StringGridSets->SetCell(c, 0, texts[c]);
}

void TtrainingInfoForm::ShowStrengthSets(webTrProgActivity *activity)
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    const webTrprogSettings *settings = activity->GetSettings();
    // Without settings there are no sets, so only the heading row is left and the loop below never
    // touches the null pointer.
    const int sets = settings != nullptr ? int(settings->GetSets().size()) : 0;
    SetSetsGridCounts(int(kStrengthColumns.size()), sets + 1);
    using kiosk::TrainingInfoText;
    // The heart icon stands in the empty heading of the last column.
    SetHeaderTexts({TrainingInfoText(QStringLiteral("_SETS")), LoadHeader(gWeightUnit),
                    TrainingInfoText(QStringLiteral("_REPETITIONS")), QString()});
    for (std::size_t c = 0; c < kStrengthColumns.size(); ++c)
        grid.SetColWidth(int(c), kStrengthColumns[c]);
    const int rows = grid.RowCount();
    // Below ten rows, each counts with its grid line; from ten on the height stays fixed. With a
    // default height of 30, nine rows take 279 pixels and ten or more take 310.
    const int height = rows < kStrengthRowsShown ? rows * (grid.DefaultRowHeight() + 1)
                                                 : kStrengthRowsShown * grid.DefaultRowHeight() + 10;
    grid.resize(kStrengthGridWidth, height);
    for (int i = 1; i <= sets; ++i) {
        const webTrprogSet &set = *settings->GetSets()[std::size_t(i - 1)];
        const QString unit = settings->GetUnits();
        grid.SetCell(0, i, QString::number(i));
        // The heading was first set from gWeightUnit, which stands when there are no sets. The
        // unit of the exercise's own settings replaces it, so that heading and loads agree.
        grid.SetCell(1, 0, LoadHeader(unit));
        grid.SetCell(1, i, set.GetLoadText(unit) + QStringLiteral(" (+") + set.GetUpdateText(unit) + QLatin1Char(')'));
        grid.SetCell(2, i, QString::number(set.GetReps()));
        grid.SetCell(3, i, QString::number(set.GetHR()));
    }
}

void TtrainingInfoForm::ShowInitialLoad(webTrProgActivity *activity)
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    // The counts come first because the size below is worked out from them: one column of 187 and
    // its line make the grid 188 wide.
    SetSetsGridCounts(1, 2);
    grid.SetCell(0, 0, LoadHeader(gWeightUnit));
    grid.SetColWidth(0, kLoadColumn);
    grid.resize((kLoadColumn + 1) * grid.ColCount(), FullRowsHeight(grid, grid.RowCount()));
    if (const webTrprogSettings *settings = activity->GetSettings())
        grid.SetCell(0, 1, settings->GetInitLoadText(gWeightUnit));
}

void TtrainingInfoForm::ShowIsometricPerformances(webTrProgActivity *activity)
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    const webTrprogSettings *settings = activity->GetSettings();
    const QList<IsometricPerformances> records =
        settings != nullptr ? settings->GetIsometricPerformances() : QList<IsometricPerformances>();
    SetSetsGridCounts(3, int(records.size()) + 1);
    using kiosk::TrainingInfoText;
    SetHeaderTexts({TrainingInfoText(QStringLiteral("_NAME")), TrainingInfoText(QStringLiteral("_LEVERARMS")),
                    TrainingInfoText(QStringLiteral("_MEASUREMENTS"))});
    // Row 0 is the heading, so record n - 1 goes to row n.
    for (int n = 1; n <= records.size(); ++n) {
        const IsometricPerformances &record = records[n - 1];
        grid.SetCell(0, n, record.performance_key);
        grid.SetCell(1, n, record.arm_position_name);
        grid.SetCell(2, n, QString::number(record.number_of_measurements));
    }
    // Fitting comes after the filling, since the columns are measured from their texts.
    FitSetsGrid();
}

// The balance, machine-program, cardio and ergometer views share one routine
// over their layout tables; each view takes only its own kinds.
void TtrainingInfoForm::ShowCardioSettings(webTrProgActivity *activity)
{
    ShowPlannedSettings(ProgramView::Cardio, *activity);
}

void TtrainingInfoForm::ShowBalanceSettings(webTrProgActivity *activity)
{
    ShowPlannedSettings(ProgramView::Balance, *activity);
}

void TtrainingInfoForm::ShowMachineProgramSettings(webTrProgActivity *activity)
{
    ShowPlannedSettings(ProgramView::MachineProgram, *activity);
}

void TtrainingInfoForm::ShowErgometerSteps(webTrProgActivity *activity)
{
    ShowPlannedSettings(ProgramView::ErgometerSteps, *activity);
}

// Without a settings object the headings still show: over an empty row, or
// alone where the rows are steps.
void TtrainingInfoForm::ShowPlannedSettings(ProgramView view, webTrProgActivity &activity)
{
    using namespace kiosk::programviews;
    const SettingsLayout *layout = FindSettingsLayout(view, activity.GetExerciseType());
    if (layout == nullptr)
        return;
    kiosk::StringGrid &grid = *ui->StringGridSets;
    if (layout->shape == Shape::Collapse) {
        // Kinds with nothing to list get a grid of no width instead of a hidden one. The views
        // that fill the grid set its width anew.
        grid.resize(0, grid.height());
        return;
    }
    const webTrprogSettings *settings = activity.GetSettings();
    const int cols = int(layout->columns.size());
    const bool steps = layout->shape == Shape::Steps;
    // Steps take one row each under the heading: three sets give four rows, no settings give one.
    // The other shapes have a heading and a single row of values.
    const int rows = steps ? (settings != nullptr ? int(settings->GetSets().size()) : 0) + 1 : 2;
    SetSetsGridCounts(cols, rows);
    for (int c = 0; c < cols; ++c) {
        const Column &column = layout->columns[std::size_t(c)];
        // Written before the test for settings, so that the headings appear even without them.
        grid.SetCell(c, 0, HeadingText(column.heading, settings));
        if (settings == nullptr)
            continue;
        // Which function a column carries depends on the shape: value for a single row, step for
        // steps. The other pointer is null, so the shape must be tested before the call.
        if (!steps)
            grid.SetCell(c, 1, column.value(*settings));
        // The row number is passed along as the step's number, counted from 1, while the sets
        // count from 0.
        for (int r = 1; steps && r < rows; ++r)
            grid.SetCell(c, r, column.step(*settings->GetSets()[std::size_t(r - 1)], r));
    }
    if (layout->shape == Shape::MazeColumn) {
        // The maze column has a fixed width and is not fitted to its text; the extra pixel is its
        // grid line.
        grid.SetColWidth(0, kMazeSettingsColumn);
        grid.resize(kMazeSettingsColumn + 1, FullRowsHeight(grid, 2));
        return;
    }
    FitSetsGrid();
}

// Each column as wide as its widest text, at least 100 pixels, with room
// around the text; the grid as high as its rows, up to the space above the
// screen's lower edge. Rows and columns are counted with their grid line, so
// the last ones show whole.
void TtrainingInfoForm::FitSetsGrid()
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    int width = 0;
    for (int c = 0; c < grid.ColCount(); ++c) {
        int widest = kMinimumColumn;
        // Measures the text as painted, because the arrow can have another width than the
        // character stored in the cell.
        for (int r = 0; r < grid.RowCount(); ++r)
            widest = std::max(widest, grid.TextExtentWidth(DisplayedText(grid.Cells(c, r))));
        grid.SetColWidth(c, widest + kiosk::StringGrid::kCellPadding);
        // The width is read back from the grid, so the total follows the width that the column
        // really has.
        width += grid.ColWidths(c) + 1;
    }
    grid.resize(width, std::min(FullRowsHeight(grid, grid.RowCount()), kMaximumGridHeight));
}

void TtrainingInfoForm::StringGridSetsDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                               const QRect &rect, kiosk::StringGrid::DrawState state)
{
    // The selected state is masked out, so a chosen cell is painted like the others; this grid
    // only displays.
    const QRect textArea = grid.PaintCellBackground(painter, rect, row, state & ~kiosk::StringGrid::Selected);
    const QString text = grid.Cells(col, row);
    // Column 3 gets the heart only when its heading is empty, as ShowStrengthSets leaves it. Other
    // views with a fourth column put a text there, which is painted instead.
    if (row == 0 && col == 3 && text.isEmpty() && !ImageList1.isEmpty()) {
        const QPixmap &heart = ImageList1.front();
        painter.drawPixmap(rect.center() - QPoint(heart.width() / 2, heart.height() / 2), heart);
        return;
    }
    if (!text.isEmpty())
        kiosk::StringGrid::PaintCentredText(painter, textArea, DisplayedText(text));
}

// ---------------------------------------------------------------- info kinds

// The labels stand in a column: each value under its heading, 10 pixels
// before the next heading. The time heading and value never move.
void TtrainingInfoForm::ShowExerciseInfo(webTrProgActivity *activity)
{
    const auto found = std::ranges::find(kInfoLayouts, activity->GetExerciseType(), &InfoLayout::kind);
    if (found == std::end(kInfoLayouts))
        return;
    const InfoLayout &layout = *found;
    const webTrprogSettings *settings = activity->GetSettings();
    // Without settings the value is empty while its heading still shows.
    const auto valueOf = [settings](QString (*value)(const webTrprogSettings &)) {
        return settings != nullptr ? value(*settings) : QString();
    };
    ui->StringGridSets->hide();
    const int headingLeft = ui->lblTime->x();
    const int valueLeft = ui->lblTimeValue->x();
    // Top of the next heading to be placed, moved down after each pair. With no first pair it
    // still holds the time heading's top, so the instructions start there and leave no gap.
    int nextHeading = ui->lblTime->y();
    ui->lblTime->setVisible(layout.firstKey != nullptr);
    ui->lblTimeValue->setVisible(layout.firstKey != nullptr);
    if (layout.firstKey != nullptr) {
        SetHeading(*ui->lblTime, kiosk::TrainingInfoText(QLatin1String(layout.firstKey)));
        ui->lblTimeValue->setText(valueOf(layout.firstValue));
        nextHeading = Bottom(*ui->lblTimeValue) + kLabelGap;
    }
    ui->lblRep->setVisible(layout.repetitions);
    ui->lblRepValue->setVisible(layout.repetitions);
    if (layout.repetitions) {
        SetHeading(*ui->lblRep, kiosk::TrainingInfoText(QStringLiteral("_REPETITIONS")));
        PlaceUnder(*ui->lblRep, headingLeft, nextHeading);
        ui->lblRepValue->setText(valueOf(Repetitions));
        PlaceUnder(*ui->lblRepValue, valueLeft, Bottom(*ui->lblRep));
        nextHeading = Bottom(*ui->lblRepValue) + kLabelGap;
    }
    ui->lblInstructions->adjustSize();
    PlaceUnder(*ui->lblInstructions, headingLeft, nextHeading);
    // The instructions must reach their full height before the comments are placed, because Bottom
    // reads it. A value at 300 that grows to 60 pixels puts the comments heading at 370.
    SetGrowingValue(*ui->lblInstructionsValue, activity->GetInstruction());
    PlaceUnder(*ui->lblInstructionsValue, valueLeft, Bottom(*ui->lblInstructions));
    ui->lblComments->adjustSize();
    PlaceUnder(*ui->lblComments, headingLeft, Bottom(*ui->lblInstructionsValue) + kLabelGap);
    ui->lblCommentsValue->setText(activity->GetComments());
    PlaceUnder(*ui->lblCommentsValue, valueLeft, Bottom(*ui->lblComments));
}
