/*
 * Fills the shared sets grid for three result views: ergometer totals, body composition, and
 * counted time or repetitions. Each view reads the activity's settings, turns them into text
 * through small column or row lists, and writes dashes where there is nothing to read.
 * ShowResultArea calls the views through its table and afterwards levels the headings and fits the
 * grid into its room, so a view sets just its own natural size. The two one-row views get their
 * width from FillOneRowTable and set the height themselves.
 */
#include "TLastWorkOutForm.h"

#include "OneRowTable.h"
#include "model/Units.h"
#include "model/ExerciseKinds.h"
#include "model/webTrProgActivity.h"
#include "platform/Format.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"

#include <algorithm>
#include <functional>

namespace {

// Outside the result flags 0 to 3, so SetGridCellLook paints these rows with the plain background.
constexpr int kNoResultColour = 4;

QString Screen(const char *key)
{
    return kiosk::LastWorkOutText(QString::fromLatin1(key));
}

QString Training(const char *key)
{
    return kiosk::TrainingInfoText(QString::fromLatin1(key));
}

QString LoggedUser(const char *key)
{
    return kiosk::LoggedUserText(QString::fromLatin1(key));
}

// A status that has no result code becomes 0, the flag for not performed.
int FlagOfStatus(const webTrProgActivity &activity)
{
    return kiosk::ResultCodeOfStatus(activity.GetStatus()).value_or(0);
}

// ---------------------------------------------------------------- ergometer

QStringList ErgometerValues(const webTrprogSettings &results, int kind)
{
    // The order must match the headers in ShowErgometerSummary, and the last entry must switch on
    // the same kind as the last header. The distance is scaled by 0.001 and shown with two
    // decimals, so 5230 reads 5.23.
    return {results.GetResultDurationText(),
            QString::number(results.GetCalories()),
            QString::number(results.GetMaxHR()),
            QString::number(results.GetAvgHR()),
            kiosk::FixedText(results.GetLinearDistance() * 0.001, 2),
            kind == kiosk::kinds::SpeedErgometer ? QString::number(results.GetVerticalDistance())
                                                 : kiosk::FloatToText(results.GetAvgMets())};
}

// ---------------------------------------------------------------- body composition

// How the measurement shows: kilograms and centimetres, or pounds, feet and inches.
struct BodyUnits
{
    bool metric = true;
    QString weightLabel;
    // The unit as configured, kept because FormatWeight needs it; weightLabel is only the
    // translated text for the row labels.
    QString weightUnit;
};

// Both kg and hg count as metric, so either shows kilograms. Any other non-empty unit takes the
// path with pounds, feet and inches.
BodyUnits BodyUnitsOf(const QString &weightUnit)
{
    // Until the server's configuration has been read the unit is empty: kilograms.
    const bool metric = weightUnit.isEmpty() || weightUnit == u"kg" || weightUnit == u"hg";
    return {metric, Screen(metric ? "_KG" : "_LB"), weightUnit};
}

// Keeps a label together with the getter of its value, so that reordering the rows cannot separate
// the two.
struct BodyRow
{
    QString label;
    std::function<QString(const webTrprogSettings &)> value;
};

QString General(double value)
{
    return kiosk::FloatToText(value);
}

// FormatWeight is handed the kilograms times 1000 as an integer: 72.5 becomes 72500. Metric values
// skip that step and keep their own decimals.
QString Weight(double kilograms, const BodyUnits &units)
{
    if (units.metric)
        return General(kilograms);
    return FormatWeight(units.weightUnit, 1, kiosk::SaturatedInt(kilograms * 1000));
}

// The comma separates feet from inches and is no decimal sign: 5 feet 11 inches reads "5,11".
QString Height(double centimetres, const BodyUnits &units)
{
    if (units.metric)
        return General(centimetres);
    int feet = 0;
    int inches = 0;
    ConvertCmToFeetInches(kiosk::SaturatedInt(centimetres), feet, inches);
    return QStringLiteral("%1,%2").arg(feet).arg(inches);
}

// The rows in display order. Getters that need the units capture u by copy, because the caller
// passes a temporary that is gone by the time the getters run; a captured reference would dangle.
std::vector<BodyRow> BodyRows(const BodyUnits &u)
{
    // Capturing by reference is enough here, since the labels are built before the function
    // returns.
    const auto withUnit = [&](const QString &label) { return label + QLatin1Char(' ') + u.weightLabel; };
    using S = webTrprogSettings;
    return {
        {TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("_DATEOFBIRTHINDEX")),
         [](const S &s) { return QString::number(s.GetAgeInTest()); }},
        {Screen("_GENDER"), [](const S &s) { return s.GetGender(); }},
        {Screen("_FATPERCENT"), [](const S &s) { return General(s.GetFatPercent()); }},
        {Screen("_BMI"), [](const S &s) { return General(s.GetBmi()); }},
        {Screen("_BMR"), [](const S &s) { return kiosk::FormatFloat(u"####.#", s.GetBmr()); }},
        {withUnit(Training("_WEIGHT")), [u](const S &s) { return Weight(s.GetWeightInTest(), u); }},
        {Training("_HEIGHT") + QLatin1Char(' ') + Screen(u.metric ? "_HEIGHT_CM" : "_HEIGHT_FEET"),
         [u](const S &s) { return Height(s.GetHeightInTest(), u); }},
        {withUnit(Screen("_FATMASS")), [u](const S &s) { return Weight(s.GetFatMass(), u); }},
        {withUnit(Screen("_FATFREEMASS")), [u](const S &s) { return Weight(s.GetFatFreeMass(), u); }},
        {withUnit(Screen("_TBW")), [u](const S &s) { return Weight(s.GetTbw(), u); }},
        {Screen("_HYDRATION"), [](const S &s) { return General(s.GetTbwPercent()); }},
        {Screen("_VISCERALFAT"), [](const S &s) { return General(s.GetVisceralScore()); }},
        {Screen("_METABOLICAGE"), [](const S &s) { return General(s.GetMetabolicAge()); }},
        {withUnit(Screen("_BONEMASS")), [u](const S &s) { return Weight(s.GetBoneMass(), u); }},
        {withUnit(Screen("_MUSCLEMASS")), [u](const S &s) { return Weight(s.GetMuscleMass(), u); }},
    };
}

// Equal to kSetsRoom, the height to which FitSetsWithinRoom cuts a taller grid, so the two need to
// change together.
constexpr int kBodyGridHeight = 351;
// The label column is measured from at least this width, before the cell padding is added.
constexpr int kBodyLabelMinimum = 50;

// ---------------------------------------------------------------- time, repetitions, load

struct CountedColumn
{
    const char *header;
    std::function<QString(const webTrprogSettings &)> value;
};

std::vector<CountedColumn> CountedColumns(int kind)
{
    // Wraps an integer getter of the settings, given as a member pointer, into a function that
    // returns its value as text.
    const auto number = [](int (webTrprogSettings::*get)() const) {
        return [get](const webTrprogSettings &s) { return QString::number((s.*get)()); };
    };
    // Time shows planned and performed duration and leaves out repetitions. Any other kind starts
    // with the two repetition columns, and RepetitionsWithLoad adds two load columns, making four.
    if (kind == kiosk::kinds::Time)
        return {{"Time", number(&webTrprogSettings::GetDuration)},
                {"Perf. Time", number(&webTrprogSettings::GetResultDuration)}};
    std::vector<CountedColumn> columns{{"Reps", number(&webTrprogSettings::GetPerformances)},
                                       {"Perf. Reps", number(&webTrprogSettings::GetResultPerformances)}};
    if (kind == kiosk::kinds::RepetitionsWithLoad) {
        columns.push_back({"Load", [](const webTrprogSettings &s) { return s.GetInitLoadText(gWeightUnit); }});
        columns.push_back(
            {"Perf. Load", [](const webTrprogSettings &s) { return s.GetResultInitLoadText(gWeightUnit); }});
    }
    return columns;
}

}

void TLastWorkOutForm::ShowErgometerSummary(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    const int kind = activity->GetExerciseType();
    const QStringList headers{LoggedUser("_TIME2_TR"), LoggedUser("_SERIES_CAL"), Training("_MAXHR"),
                              Training("_AVGHR"),      Training("_LINEARDISTANCE"),
                              Training(kind == kiosk::kinds::SpeedErgometer ? "_VERTICALDISTANCE" : "_AVGMETS")};
    const webTrprogSettings *results = activity->GetSettings();
    // The null check comes first because the later tests read through the pointer. Status "N"
    // counts as no results even when the list holds some; the row then shows "--" in each cell
    // with flag 0.
    const bool hasResults = results != nullptr && activity->GetStatus() != u"N" && !results->GetResults().empty();
    kiosk::StringGrid &grid = *ui->StringGridSets;
    kiosk::FillOneRowTable(grid, headers,
                           hasResults ? ErgometerValues(*results, kind) : QStringList(headers.size(), QStringLiteral("--")),
                           hasResults ? FlagOfStatus(*activity) : 0);
    // FillOneRowTable leaves the height alone, so it is set here to exactly the heading and the
    // data row.
    grid.resize(grid.width(), grid.RowHeights(0) + grid.RowHeights(1));
}

void TLastWorkOutForm::ShowBodyComposition(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    kiosk::StringGrid &grid = *ui->StringGridSets;
    const std::vector<BodyRow> rows = BodyRows(BodyUnitsOf(gWeightUnit));
    // One more than the list for the heading, which is why row r of the grid reads entry r - 1
    // below.
    grid.SetRowCount(int(rows.size()) + 1);
    grid.SetColCount(2);
    grid.SetCell(0, 0, Screen("_DETAILS"));
    grid.SetCell(1, 0, QString());
    // Without results the measurement reads as one not taken.
    const webTrprogSettings *results = activity->GetSettings();
    // The getters dereference the settings, so they run only when this holds. Otherwise both
    // columns show "--", labels included, and the row count stays the same.
    const bool measured = activity->GetStatus() != u"N" && results != nullptr;
    for (int r = 1; r <= int(rows.size()); ++r) {
        const BodyRow &row = rows[std::size_t(r - 1)];
        grid.SetCell(0, r, measured ? row.label : QStringLiteral("--"));
        grid.SetCell(1, r, measured ? row.value(*results) : QStringLiteral("--"));
    }
    // Measures column 0 with its heading, and marks each row as uncoloured in the same pass.
    int widest = kBodyLabelMinimum;
    for (int r = 0; r < grid.RowCount(); ++r) {
        grid.SetObject(0, r, kNoResultColour);
        widest = std::max(widest, grid.TextExtentWidth(grid.Cells(0, r)));
    }
    // Both columns are fitted with the same measure, taken from the widest label plus padding.
    int width = 0;
    for (int c = 0; c < 2; ++c)
        width += grid.FitColWidth(c, widest + kiosk::StringGrid::kCellPadding);
    grid.resize(width, kBodyGridHeight);
    // Has to follow the resize, because the scroller is placed by the grid's final geometry.
    ShowSetsScroller();
}

// Expects the grid to have its final rows and size. The range is the row count without the
// heading, and the scroller stands 2 pixels right of the grid. FitSetsWithinRoom calls this again
// after it has capped a tall grid, which moves the scroller along.
void TLastWorkOutForm::ShowSetsScroller()
{
    ShowScroller(SetsScroller, *ui->pnlSetsScroller, ui->StringGridSets->RowCount() - 1,
                 &TLastWorkOutForm::ScrollSetsList);
    // The grid it scrolls shows from its first row.
    SetsScroller->SetPosition(0);
    const QRect grid = ui->StringGridSets->geometry();
    ui->pnlSetsScroller->move(grid.x() + grid.width() + 2, ui->pnlSetsScroller->y());
    ui->pnlSetsScroller->show();
}

// Without settings the cells show "-", but the row still takes its colour from the activity's
// status, unlike the ergometer view, which falls back to flag 0.
void TLastWorkOutForm::ShowTimeRepsLoad(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    const std::vector<CountedColumn> columns = CountedColumns(activity->GetExerciseType());
    const webTrprogSettings *settings = activity->GetSettings();
    QStringList headers;
    QStringList values;
    for (const CountedColumn &column : columns) {
        headers.append(QString::fromLatin1(column.header));
        values.append(settings != nullptr ? column.value(*settings) : QStringLiteral("-"));
    }
    kiosk::StringGrid &grid = *ui->StringGridSets;
    kiosk::FillOneRowTable(grid, headers, values, FlagOfStatus(*activity));
    // Allows one extra pixel for each row, as FullHeight does: with a default height of 24, two
    // rows give 2 * 25 = 50.
    grid.resize(grid.width(), grid.RowCount() * (grid.DefaultRowHeight() + 1));
}
