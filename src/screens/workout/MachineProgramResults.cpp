/*
 * Fills the shared result grid with one heading row and one row of results for a machine exercise.
 * The machine id selects the columns, and for each column a title and a value are made in the same
 * pass, so the two lists stay in step. Climb depends on both the programme's units and the
 * machine, and ClimbUnitOf decides it for title and value alike.
 */
#include "TLastWorkOutForm.h"

#include "OneRowTable.h"
#include "model/webTrProgActivity.h"
#include "platform/Format.h"
#include "ui_TLastWorkOutForm.h"

#include <QStringList>
#include <vector>

namespace {

constexpr double kMilesPerMetre = 0.00062137;

// The order is that of the keys in Title, which are picked by the enumerator's number; a new
// column needs its key at the same place.
enum class Column { Time, Calories, MaxHr, AvgHr, Distance, Climb, MaxWatt, AvgWatt, MaxMets };

std::vector<Column> ColumnsOfMachine(int machineId)
{
    using enum Column;
    switch (machineId) {
    case 20:
    case 22:
    case 30:
        return {Time, Calories, MaxHr, AvgHr, Distance, Climb};
    case 11:
    case 17:
        return {Time, Calories, MaxHr, AvgHr, Climb};
    // Machine 16 has no distance column but is the one that shows the maximum METs. Unknown
    // machines get the default set, with distance and watts but no climb.
    case 16:
        return {Time, Calories, MaxHr, AvgHr, Climb, MaxWatt, AvgWatt, MaxMets};
    default:
        return {Time, Calories, MaxHr, AvgHr, Distance, MaxWatt, AvgWatt};
    }
}

QString Title(Column column)
{
    static const char *const keys[] = {"_TIME2_TR", "_SERIES_CAL", "_MAXHR", "_AVGHR", "_LINEARDISTANCE",
                                       "_VERTICALDISTANCE", "_MAXWATT", "_AVGWATT", "_MAXMETS"};
    const QString key = QString::fromLatin1(keys[int(column)]);
    if (column == Column::Time || column == Column::Calories)
        return kiosk::LoggedUserText(key);
    return kiosk::TrainingInfoText(key);
}

// The order matches the symbols in ClimbTitle, which indexes them by this number.
enum class ClimbUnit { Metres, Kilometres, Miles };

// A program names its units "km/h" or those of miles; a record that has named
// none yet (a new one) counts in the kilometres the readers give by default.
bool Metric(const webTrprogSettings &results)
{
    const QString units = results.GetSpeedUnits();
    return units.isEmpty() || units == u"km/h";
}

// Miles by the program's units; in metric, machines 20, 22 and 30 count their
// climb in metres, the others in kilometres.
ClimbUnit ClimbUnitOf(const webTrprogSettings &results, int machineId)
{
    if (!Metric(results))
        return ClimbUnit::Miles;
    return machineId == 20 || machineId == 22 || machineId == 30 ? ClimbUnit::Metres : ClimbUnit::Kilometres;
}

// The three units would read alike under one title; the title names its unit.
QString ClimbTitle(const webTrprogSettings *results, int machineId)
{
    const QString title = Title(Column::Climb);
    // Without results no units are known, so the title stays without one.
    if (results == nullptr)
        return title;
    static const char *const symbols[] = {"m", "km", "mi"};
    return title + QStringLiteral(" (") + QLatin1String(symbols[int(ClimbUnitOf(*results, machineId))])
           + QLatin1Char(')');
}

// Reads results without a check; the caller has to make sure that they exist.
QString Value(Column column, const webTrprogSettings &results, int machineId)
{
    const bool metric = Metric(results);
    switch (column) {
    case Column::Time:
        return results.GetResultDurationText();
    case Column::Calories:
        return QString::number(results.GetCalories());
    case Column::MaxHr:
        return QString::number(results.GetMaxHR());
    case Column::AvgHr:
        return QString::number(results.GetAvgHR());
    case Column::Distance:
        // Distances are recorded in metres: 5000 gives 5 km, or 3.11 miles, with two decimals.
        return kiosk::FixedText(results.GetLinearDistance() * (metric ? 0.001 : kMilesPerMetre), 2);
    case Column::Climb:
        switch (ClimbUnitOf(results, machineId)) {
        case ClimbUnit::Metres:
            return QString::number(results.GetVerticalDistance());
        case ClimbUnit::Kilometres:
            // A climb of 1500 m reads 1.5 here; in miles it reads 0.9, and on machines 20, 22 and
            // 30 in metric it stays 1500.
            return kiosk::FixedText(results.GetVerticalDistance() / 1000.0, 1);
        case ClimbUnit::Miles:
            return kiosk::FixedText(results.GetVerticalDistance() * kMilesPerMetre, 1);
        }
        return {};
    case Column::MaxWatt:
        return QString::number(results.GetMaxWatt());
    case Column::AvgWatt:
        return QString::number(results.GetAvgWatt());
    case Column::MaxMets:
        return kiosk::FloatToText(results.GetMaxMets());
    }
    return {};
}

}

void TLastWorkOutForm::ShowMachineProgramResults(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    const int machineId = activity->GetMachineId();
    // A performed exercise without results reads as one not performed.
    const webTrprogSettings *results = activity->GetSettings();
    // Also guards the dereference of results in the loop, which takes place only for a performed
    // exercise.
    const bool performed = activity->GetStatus() != u"N" && results != nullptr;
    QStringList titles;
    QStringList values;
    for (const Column column : ColumnsOfMachine(machineId)) {
        titles.append(column == Column::Climb ? ClimbTitle(results, machineId) : Title(column));
        values.append(performed ? Value(column, *results, machineId) : QStringLiteral("--"));
    }
    kiosk::StringGrid &grid = *ui->StringGridSets;
    // An exercise not performed, or one with an unknown status, passes 0, the code of "N".
    kiosk::FillOneRowTable(grid, titles, values,
                           performed ? kiosk::ResultCodeOfStatus(activity->GetStatus()).value_or(0) : 0);
    // The width stays; the height becomes exactly that of the two rows, so they must be filled and
    // measured first.
    grid.resize(grid.width(), grid.RowHeights(0) + grid.RowHeights(1));
}
