#pragma once

#include "model/KindMap.h"

#include <QString>
#include <vector>

class webTrprogSet;
class webTrprogSettings;

// How the training program screen lays out the planned settings of the
// balance, machine-program, cardio and ergometer kinds in its settings grid:
// per kind the columns, each with its heading and the function that gives
// its value.
namespace kiosk::programviews {

enum class Section { TrainingInfo, LoggedUser, LastWorkOut };
// A speed heading names its unit: the program's own (km/h or mph), or km/h.
enum class SpeedUnit { None, OfProgram, Kmh };

struct Heading
{
    Section section = Section::TrainingInfo;
    const char *key = "";
    SpeedUnit unit = SpeedUnit::None;
};

struct Column
{
    Heading heading;
    // One row of settings: the value from the settings.
    QString (*value)(const webTrprogSettings &settings) = nullptr;
    // A row per step: the value from the step and its number (from 1).
    QString (*step)(const webTrprogSet &step, int number) = nullptr;
};

enum class Shape {
    OneRow,     // headings over one row of values, fitted
    Steps,      // headings over a row per planned step, fitted
    MazeColumn, // one 300-pixel column over one value, not fitted
    Collapse,   // the grid takes no room; nothing is written
};

// The first layout of the view that holds the kind is the kind's.
struct SettingsLayout
{
    ProgramView view;
    KindSet kinds;
    Shape shape;
    std::vector<Column> columns;
};

// The layout of a kind within the view; null when the view does not show that
// kind (a view shows only its own kinds).
const SettingsLayout *FindSettingsLayout(ProgramView view, int kind);

// A heading's text; a speed heading takes its unit from the settings (none:
// the units are unknown, which reads as mph).
QString HeadingText(const Heading &heading, const webTrprogSettings *settings);

}
