/*
 * Shows a balance exercise's results in the grid of the last-workout screen: titles in row 0,
 * results or dashes below. ShowBalanceResults takes the kind from the activity, has the titles
 * chosen, sizes and clears the grid, writes the rows in the way that suits the kind, and fits the
 * grid last, because the fitting reads cells already written. Titles and values are matched by
 * position alone, so a column added, dropped or moved in Titles needs the same change in Values,
 * WritePostureRows or WriteLeanRow.
 */
#include "TLastWorkOutForm.h"

#include "model/ExerciseKinds.h"
#include "model/Units.h"
#include "model/webTrProgActivity.h"
#include "platform/Format.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

namespace kinds = kiosk::kinds;

constexpr int kMazeResultColumn = 300;
constexpr int kMinimumNameColumn = 100;

using Words = std::vector<const char *>;

// In this and the following lists a word's position is the result code it stands for, counted from
// 0, so reordering a list changes what stored results read as.
const Words kBallSizes{"_LARGE", "_NORMAL", "_SMALL"};
const Words kSpeeds19{"_FAST", "_MEDIUM", "_SLOW"};
// Code 1 is the slow speed here but the medium one in kSpeeds19, so the two lists can't stand in
// for each other.
const Words kSpeeds21{"_FAST", "_SLOW"};
const Words kCourses{"_CIRCLE", "_CROSS", "_AXIS", "_X-AXIS", "_Y-AXIS"};
const Words kPatterns{"_SQUARE", "_AXIS", "_CIRCLE"};
const Words kPlatforms{"_LARGE", "_SMALL"};

QString Word(const Words &words, int code)
{
    // A code outside the list gives an empty text: with the three words of kBallSizes, codes 0 to
    // 2 find a word, while -1 and 3 do not.
    if (code < 0 || std::size_t(code) >= words.size())
        return {};
    return kiosk::TrainingInfoText(QString::fromLatin1(words[std::size_t(code)]));
}

QString Result1(double value)
{
    return kiosk::FixedText(value, 1) + QLatin1Char(' ');
}

QString Result2(double value)
{
    return kiosk::FixedText(value, 2) + QLatin1Char(' ');
}

QString Number(int value)
{
    return QString::number(value);
}

// Titles and Values both ask this for the weighing kind, so the units named in the headings and
// the form of the values change together. A unit other than these two selects feet and pounds.
bool Metric()
{
    return gWeightUnit == u"kg" || gWeightUnit == u"hg";
}

QString Titled(const char *key, const char *unitKey)
{
    return kiosk::TrainingInfoText(QString::fromLatin1(key)) + QLatin1Char(' ')
           + kiosk::LastWorkOutText(QString::fromLatin1(unitKey));
}

QStringList Titles(int kind)
{
    const auto keys = [](std::initializer_list<const char *> list) {
        QStringList titles;
        for (const char *key : list)
            titles.append(kiosk::TrainingInfoText(QString::fromLatin1(key)));
        return titles;
    };
    switch (kind) {
    case kinds::Maze:
        return keys({"_MAZE_SIZE", "_SECONDS"});
    case kinds::TargetBall:
        return keys({"_TARGET_BALL_SIZE", "_SECONDS", "_SPEED", "_COURSE", "_POINTS"});
    case kinds::Pattern:
        return keys({"_PATTERN", "_SECONDS", "_POINTS"});
    case kinds::Platform:
        return keys({"_PLATFORM", "_SPEED", "_POINTS"});
    case kinds::Weighing:
        return Metric() ? QStringList{Titled("_HEIGHT", "_HEIGHT_CM"), Titled("_WEIGHT", "_KG")}
                        : QStringList{Titled("_HEIGHT", "_HEIGHT_FEET"), Titled("_WEIGHT", "_LB")};
    case kinds::TimedTest:
        return keys({"_SECONDS", "_POINTS"});
    case kinds::LeanTest:
        return keys({"_FORWARDDEG", "_REARWARDDEG", "_LEFTWARDDEG", "_RIGHTWARDDEG"});
    default: // the posture tests
        // The first title is empty because that column holds the performance's name; the six keys
        // after it follow the order of the values in WritePostureRows.
        return QStringList{QString()}
               + keys({"_C90AREA", "_TRACELENGTH", "_STDVELOCITY", "_ROMBERQUOTIENT", "_STDXDEVIATION",
                       "_STDYDEVIATION"});
    }
}

// Row 1 of the kinds with one data row; a code without a word leaves its cell empty.
QStringList Values(int kind, const webTrprogSettings &results)
{
    switch (kind) {
    case kinds::Maze:
        return {Number(results.GetResultSize()), Result1(results.GetResult())};
    case kinds::TargetBall:
        return {Word(kBallSizes, results.GetResultBallSize()), Number(results.GetResultDuration()),
                Word(kSpeeds19, results.GetResultSpeed()), Word(kCourses, results.GetResultCourse()),
                Result1(results.GetResult())};
    case kinds::Pattern:
        return {Word(kPatterns, results.GetResultPattern()), Number(results.GetResultDuration()),
                Result1(results.GetResult())};
    case kinds::Platform:
        return {Word(kPlatforms, results.GetResultPlatform()), Word(kSpeeds21, results.GetResultSpeed()),
                Result1(results.GetResult())};
    case kinds::Weighing: {
        if (Metric())
            return {Number(results.GetResultHeight()), Result1(results.GetResult())};
        int feet = 0;
        int inches = 0;
        ConvertCmToFeetInches(results.GetResultHeight(), feet, inches);
        // Feet and inches share one cell, joined by a comma: 5 and 11 read "5,11". The weight is
        // passed on as a whole number of thousandths, so a result of 72.5 goes in as 72500.
        return {Number(feet) + QLatin1Char(',') + Number(inches),
                FormatWeight(gWeightUnit, 1, kiosk::SaturatedInt(results.GetResult() * 1000))};
    }
    case kinds::TimedTest:
        return {Number(results.GetResultDuration()), Result1(results.GetResult())};
    // Posture and lean tests take their cells from the performance list instead, through
    // WritePostureRows and WriteLeanRow.
    default:
        return {};
    }
}

bool IsPostureKind(int kind)
{
    return kinds::PostureTests.contains(kind);
}

// Row 0 holds the titles; the maze's two columns are as wide as its results.
void WriteBalanceHeadings(kiosk::StringGrid &grid, int kind, const QStringList &titles, int rows)
{
    const int columns = int(titles.size());
    grid.SetRowCount(rows);
    grid.SetColCount(columns);
    for (int c = 0; c < columns; ++c)
        grid.SetCell(c, 0, titles[c]);
    if (kind == kinds::Maze) {
        grid.SetColWidth(0, kMazeResultColumn);
        grid.SetColWidth(1, kMazeResultColumn);
    }
}

// Cells this view leaves unwritten show nothing of another exercise.
void ClearBalanceRows(kiosk::StringGrid &grid, int columns)
{
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            grid.SetCell(c, r, {});
}

void WriteRow(kiosk::StringGrid &grid, int row, const QStringList &values)
{
    for (int c = 0; c < int(values.size()); ++c)
        grid.SetCell(c, row, values[c]);
}

// One row per performance, at the row its execution number names.
void WritePostureRows(kiosk::StringGrid &grid, const QList<Performances> &entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Performances &entry = entries[i];
        const int row = entry.execute_number + 1;
        // Execution 0 goes to row 1, below the titles. The grid has one row per entry plus the
        // titles, so with three entries numbered 0, 1 and 4 the last would need row 5 of a 4-row
        // grid and is not written.
        if (entry.execute_number >= 0 && entry.execute_number <= 5 && row < grid.RowCount())
            WriteRow(grid, row,
                     {entry.name, Result2(entry.c95), Result2(entry.trace_length), Result2(entry.std_velocity),
                      Result2(entry.romberg), Result2(entry.std_dev_x), Result2(entry.std_dev_y)});
        // The mark goes by position in the list, not by execution number, so rows 1 to the number
        // of entries all get it.
        grid.SetObject(0, int(i) + 1, 2);
    }
}

// The lean test's four directions share row 1, each in its execution's column.
void WriteLeanRow(kiosk::StringGrid &grid, const QList<Performances> &entries)
{
    // The execution number is the column, in the order of the lean titles: 0 forward, 1 rearward,
    // 2 leftward, 3 rightward. If two entries share a number, the later one stays.
    for (const Performances &entry : entries)
        if (entry.execute_number >= 0 && entry.execute_number <= 3)
            grid.SetCell(entry.execute_number, 1, Result2(entry.result));
    if (!entries.isEmpty())
        grid.SetObject(0, 1, 2);
}

// Each column as wide as its title, the maze's fixed, a posture test's names
// as wide as the widest; the grid takes the room of its columns and rows.
void FitBalanceGrid(kiosk::StringGrid &grid, int kind, const QStringList &titles)
{
    int width = 0;
    for (int c = 0; c < int(titles.size()); ++c) {
        int columnWidth = grid.TextExtentWidth(titles[c]) + kiosk::StringGrid::kCellPadding;
        if (kind == kinds::Maze) {
            columnWidth = kMazeResultColumn;
        } else if (IsPostureKind(kind) && c == 0) {
            columnWidth = kMinimumNameColumn;
            // Names are measured from the cells themselves, so the rows must be written before the
            // grid is fitted.
            for (int r = 1; r < grid.RowCount(); ++r)
                columnWidth = std::max({columnWidth, grid.TextExtentWidth(grid.Cells(0, r)),
                                        grid.TextWidth(grid.Cells(0, r))});
        }
        // The total adds up what FitColWidth returns, not the width asked for.
        width += grid.FitColWidth(c, columnWidth);
    }
    // A posture grid may have only its title row, so its height is reckoned from row 0 alone: 4
    // rows of 34 pixels give 4 * 34 + 5 = 141. The other kinds have exactly two rows, so row 1 is
    // there to be measured.
    const int height = IsPostureKind(kind) ? grid.RowHeights(0) * grid.RowCount() + 5
                                           : grid.RowHeights(0) + grid.RowHeights(1);
    grid.resize(width, height);
}

}

void TLastWorkOutForm::ShowBalanceResults(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    const int kind = activity->GetExerciseType();
    if (!kinds::Balance.contains(kind))
        return;
    kiosk::StringGrid &grid = *ui->StringGridSets;
    const QStringList titles = Titles(kind);
    const int columns = int(titles.size());
    // The 5 rows of a posture test are provisional: the count is set again below, once the number
    // of performances is known.
    WriteBalanceHeadings(grid, kind, titles, IsPostureKind(kind) ? 5 : 2);

    // A performed exercise without results reads as one not performed.
    const webTrprogSettings *results = activity->GetSettings();
    const bool performed = activity->GetStatus() != u"N" && results != nullptr;
    const QList<Performances> entries = performed ? results->GetPerformanceList() : QList<Performances>{};
    // One row per performance below the titles, or a single row for the dashes. A performed test
    // with an empty list keeps the titles alone.
    if (IsPostureKind(kind))
        grid.SetRowCount(performed ? int(entries.size()) + 1 : 2);
    // Clearing runs over the grid's current row count, so it has to come after the last change of
    // that count and before any result is written.
    ClearBalanceRows(grid, columns);

    if (!performed) {
        WriteRow(grid, 1, QStringList(columns, QStringLiteral("--")));
        // Row 1 is marked 0 when the exercise was not performed; rows with results are marked 2.
        grid.SetObject(0, 1, 0);
    } else if (IsPostureKind(kind)) {
        WritePostureRows(grid, entries);
    } else if (kind == kinds::LeanTest) {
        WriteLeanRow(grid, entries);
    } else {
        WriteRow(grid, 1, Values(kind, *results));
        grid.SetObject(0, 1, 2);
    }
    FitBalanceGrid(grid, kind, titles);
}
