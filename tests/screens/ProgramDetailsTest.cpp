/*
 * Checks what the training details screen shows for an exercise of a given kind: which table or
 * labels appear, their headings, texts and sizes, and what is left when the settings are missing.
 * Most tests prepare one exercise, pass it to ShowExercise and read the grid back through Sets and
 * SetsRow. Tests about moving between exercises fill a program first, call Form once and then step
 * through it with Select. Expected headings are looked up in the same loaded translations the
 * fixture provides, while values are written out as literal cell texts.
 */
#include "ProgramTestSupport.h"

#include "common/ScopedRegional.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "ui_TtrainingInfoForm.h"

#include <functional>

namespace programtest {
namespace {

// Declared ahead because the fixture's static functions name it in their return types; the full
// definition must come before their bodies.
struct SettingsCase;

class ProgramDetailsTest : public ProgramScreenTest
{
protected:
    // A strength exercise with `sets` sets of 20 kg (+2.5 kg), 10 repetitions, heart rate 120.
    static std::unique_ptr<webTrProgActivity> Strength(int sets, const QString &units = QStringLiteral("kg"))
    {
        auto exercise = Exercise(1);
        exercise->GetSettings()->SetUnits(units);
        for (int i = 0; i < sets; ++i) {
            auto set = std::make_unique<webTrprogSet>();
            // Loads are stored in thousandths of the shown unit: 20000 reads "20.0" and the update
            // of 2500 reads "(+2.5)".
            set->SetLoad(20000);
            set->SetUpdate(2500);
            set->SetReps(10);
            set->SetHR(120);
            exercise->GetSettings()->GetSets().push_back(std::move(set));
        }
        return exercise;
    }
    // An exercise the server sent without its settings.
    static std::unique_ptr<webTrProgActivity> WithoutSettings(int kind)
    {
        auto exercise = Exercise(kind);
        // Exercise delivers an object that already has settings, so they are taken away again
        // here.
        exercise->SetSettings(nullptr);
        return exercise;
    }
    // Looks the grid up through the current form, so Form or ShowExercise must have run first.
    // ShowExercise replaces the form, and a reference kept from before it would point to a
    // destroyed grid.
    kiosk::StringGrid &Sets() { return *Ui().StringGridSets; }
    // Shows the exercise at `row` of the listed program.
    void Select(int row) { form->ExerciseListScrolled(row); }
    // Headings of this one screen come from three sections of the translations; the same key must
    // be asked for in the section the screen itself uses.
    static QString TI(const char *key) { return TextCtrl::Text(QStringLiteral("trainingInfoForm"), QLatin1String(key)); }
    static QString LU(const char *key) { return TextCtrl::Text(QStringLiteral("LoggedUserForm"), QLatin1String(key)); }
    static QString LW(const char *key) { return TextCtrl::Text(QStringLiteral("LastWorkOutForm"), QLatin1String(key)); }
    using S = webTrprogSettings;
    // A case's plan: the exercise's settings as `apply` sets them.
    static auto Plan(auto apply)
    {
        // The callable is captured by copy, so the result can be stored in a case and run later.
        // It dereferences the settings and therefore needs an exercise that has them.
        return [apply](webTrProgActivity &e) { apply(*e.GetSettings()); };
    }
    // The planned settings of the balance kinds, and of the cardio machines' programs.
    static std::vector<SettingsCase> BalanceSettings();
    // Being members of the fixture, these tables can use its protected helpers and the short name
    // for the settings type.
    static std::vector<SettingsCase> MachineProgramSettings();
};

TEST_F(ProgramDetailsTest, StrengthSetsShowTenRowsAtMost)
{
    struct Case
    {
        int sets;
        int rows;
        int height;
    };
    // A row takes 35 pixels, heading included, and the height stops at ten rows: 8 sets give 9 *
    // 35 = 315, 9 sets give 350, and 20 sets still give 350 although the grid keeps all 21 rows.
    // Without sets the heading alone remains, 35 high.
    for (const Case c : {Case{8, 9, 315}, Case{9, 10, 350}, Case{20, 21, 350}, Case{0, 1, 35}}) {
        ShowExercise(Strength(c.sets));
        EXPECT_EQ(Sets().RowCount(), c.rows) << c.sets << " sets";
        EXPECT_EQ(Sets().height(), c.height) << c.sets << " sets";
        EXPECT_EQ(Sets().width(), 697);
        EXPECT_FALSE(Sets().isHidden());
    }
    ShowExercise(Strength(2));
    // The heart rate column has an empty heading, yet its cells are filled, as the next check
    // shows.
    EXPECT_EQ(SetsRow(0), (QStringList{TI("_SETS"), QStringLiteral("kg"), TI("_REPETITIONS"), QString()}));
    EXPECT_EQ(SetsRow(2), (QStringList{"2", "20.0 (+2.5)", "10", "120"}));
    EXPECT_EQ(Sets().ColWidths(3), 200);
}

TEST_F(ProgramDetailsTest, TheLoadHeadingFollowsTheProgramOnceSetsAreWritten)
{
    // The fixture's constructor sets the unit back to "kg" for the next test, so it can be changed
    // here freely.
    gWeightUnit = QStringLiteral("oz");
    ShowExercise(Strength(1, QStringLiteral("kg")));
    EXPECT_EQ(Sets().Cells(1, 0), QStringLiteral("kg"));
    ShowExercise(Strength(0, QStringLiteral("kg")));
    // With no set to take the unit from, the heading falls back on the kiosk's own unit, where
    // "oz" comes out as "lb"; with one set above, the exercise's "kg" won.
    EXPECT_EQ(Sets().Cells(1, 0), QStringLiteral("lb"));

    gWeightUnit = QStringLiteral("hg");
    auto initial = Exercise(6);
    // An initial load has the same scale as a set's load, so 12300 reads "12.3".
    initial->GetSettings()->SetInitLoad(12300);
    ShowExercise(std::move(initial));
    EXPECT_EQ(SetsRow(0), QStringList{"kg"});
    EXPECT_EQ(SetsRow(1), QStringList{"12.3"});
    // Two rows of 35 make the height of 70: the heading and the single value.
    EXPECT_EQ(Sets().size(), QSize(188, 70));
}

TEST_F(ProgramDetailsTest, IsometricColumnsAreFittedAndTheHeightCut)
{
    auto exercise = Exercise(12);
    QList<IsometricPerformances> records;
    // Eleven records and the heading make 12 rows, which at 35 each would need 420 pixels; the
    // expected 351 shows the cut.
    for (int i = 1; i <= 11; ++i)
        records.append({i, QStringLiteral("K"), QStringLiteral("A"), 90, 3, {}});
    exercise->GetSettings()->SetIsometricPerformances(records);
    ShowExercise(std::move(exercise));
    EXPECT_EQ(Sets().RowCount(), 12);
    // Of a record, the two texts and the 3 reach the grid; the running number and the 90 do not.
    EXPECT_EQ(SetsRow(1), (QStringList{"K", "A", "3"}));
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(Sets().ColWidths(c), 120) << c;
    EXPECT_EQ(Sets().height(), 351);
}

TEST_F(ProgramDetailsTest, TheMachinePictureIsCentredInItsBox)
{
    AddMachinePicture(7, QStringLiteral("low.png"), 300, 300);
    AddMachinePicture(8, QStringLiteral("tall.png"), 250, 500);
    webTrProg &program = AddProgram(1, QStringLiteral("Plan"), true, 3);
    // The activity ids have to be set before Form is called, because the screen shows the first
    // exercise as soon as it is built.
    program.GetActivities()[0]->SetActivity(7);
    program.GetActivities()[1]->SetActivity(8);
    program.GetActivities()[2]->SetActivity(9); // not in the catalogue
    Form();
    // Both pictures share the centre line at y 475: 325 + 300 / 2 here, and 275 + 400 / 2 for the
    // tall one, which is scaled from 500 down to 400.
    EXPECT_EQ(Ui().imgMachine->y(), 325);
    EXPECT_EQ(Ui().imgMachine->pixmap().height(), 300);
    // Rows are counted from 1, so this is the program's second exercise, at index 1 of its
    // activities.
    Select(2);
    EXPECT_EQ(Ui().imgMachine->y(), 275);
    EXPECT_EQ(Ui().imgMachine->pixmap().height(), 400);
    Select(3);
    // An activity without a catalogue entry must clear the picture, or the one of the exercise
    // before would stay.
    EXPECT_TRUE(Ui().imgMachine->pixmap().isNull());
}

TEST_F(ProgramDetailsTest, InfoKindsStackTheirLabels)
{
    webTrProg &program = AddProgram(1, QStringLiteral("Plan"), true, 0);
    auto withReps = Exercise(9);
    // For this kind the value set by SetRes is shown as the repetitions, under lblRep.
    withReps->GetSettings()->SetRes(12);
    withReps->GetSettings()->SetInitLoad(40000);
    withReps->SetInstruction(QStringLiteral("Keep the back straight."));
    program.GetActivities().push_back(std::move(withReps));
    auto timed = Exercise(7);
    timed->GetSettings()->SetDuration(20);
    program.GetActivities().push_back(std::move(timed));
    program.GetActivities().push_back(Exercise(1));
    program.GetActivities().push_back(WithoutSettings(8));
    Form();

    EXPECT_TRUE(Sets().isHidden());
    EXPECT_EQ(Ui().lblTime->text(), TI("_LOAD"));
    // The label drops the decimals of a whole load: 40000 reads "40", where the sets table would
    // write "40.0".
    EXPECT_EQ(Ui().lblTimeValue->text(), QStringLiteral("40"));
    EXPECT_EQ(Ui().lblRepValue->text(), QStringLiteral("12"));
    EXPECT_EQ(Ui().lblInstructionsValue->text(), QStringLiteral("Keep the back straight."));
    // The first y below the label. Adding the height to y gives the next free pixel, so a label
    // that follows directly has exactly this y.
    const auto bottom = [](const QLabel *label) { return label->y() + label->height(); };
    // A value sits directly under its heading, and 10 pixels separate it from the next heading.
    // Positions are compared with one another, so the checks hold whatever height the texts need.
    EXPECT_EQ(Ui().lblRep->y(), bottom(Ui().lblTimeValue) + 10);
    EXPECT_EQ(Ui().lblRepValue->y(), bottom(Ui().lblRep));
    EXPECT_EQ(Ui().lblInstructions->y(), bottom(Ui().lblRepValue) + 10);
    EXPECT_EQ(Ui().lblComments->y(), bottom(Ui().lblInstructionsValue) + 10);
    EXPECT_EQ(Ui().lblCommentsValue->x(), Ui().lblTimeValue->x());

    Select(2);
    EXPECT_EQ(Ui().lblTimeValue->text(), QStringLiteral("20 minutes"));
    EXPECT_TRUE(Ui().lblRep->isHidden());
    // With the repetitions hidden the instructions move up to close the gap, instead of keeping
    // the place they had for the exercise before.
    EXPECT_EQ(Ui().lblInstructions->y(), bottom(Ui().lblTimeValue) + 10);

    // A strength exercise uses the grid, so every label of the other view has to go.
    Select(3);
    for (QLabel *label : {Ui().lblTime, Ui().lblTimeValue, Ui().lblRep, Ui().lblRepValue, Ui().lblInstructions,
                          Ui().lblInstructionsValue, Ui().lblComments, Ui().lblCommentsValue})
        EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
    EXPECT_FALSE(Sets().isHidden());

    Select(4);
    EXPECT_EQ(Ui().lblTime->text(), TI("_REPETITIONS"));
    // The heading still follows the kind, but the "20 minutes" written for the second exercise
    // must not come back.
    EXPECT_TRUE(Ui().lblTimeValue->text().isEmpty()) << "no settings, no value";
}

TEST_F(ProgramDetailsTest, KindsWithoutAViewHideTheDetails)
{
    webTrProg &program = AddProgram(1, QStringLiteral("Plan"), true, 0);
    program.GetActivities().push_back(Exercise(3));
    program.GetActivities().push_back(Exercise(38));
    Form();
    EXPECT_FALSE(Ui().lblInstructions->isHidden());
    // This kind has neither a time nor a repetitions block, so the instructions take over the top
    // position.
    EXPECT_EQ(Ui().lblInstructions->pos(), Ui().lblTime->pos()) << "kind 3 starts at the top";
    Select(2);
    EXPECT_TRUE(Sets().isHidden());
    // Kind 38 must also hide the labels that kind 3 had just shown.
    EXPECT_TRUE(Ui().lblInstructions->isHidden());
}

// ---------------------------------------------------------------- settings tables

struct SettingsCase
{
    const char *name;
    int kind;
    // May be left empty for a case that needs nothing beyond its steps.
    // PlannedSettingsOfEveryTable calls it without asking, so the cases of that test must fill it.
    std::function<void(webTrProgActivity &)> plan;
    // A function, so that the translations are read when the case is checked and not when the
    // table is written.
    std::function<QStringList()> headings;
    // The expected texts in column order. SetsRow returns as many cells as the grid has columns,
    // so comparing whole lists checks the column count too.
    QStringList values;
};

std::vector<SettingsCase> ProgramDetailsTest::BalanceSettings()
{
    // Settings a case leaves alone show their default: kind 20 has no duration and reads "0:00",
    // kind 21 has no platform and reads as the large one.
    return {
        {"balance 19", 19,
         Plan([](S &s) {
             s.SetBallSize(1);
             // The number behind a word depends on the kind: 2 is slow here, while for kind 21
             // below it is 1.
             s.SetSpeed(2);
             s.SetCourse(4);
             // Durations are seconds shown as minutes and two-digit seconds: 65 reads "1:05".
             s.SetDuration(65);
         }),
         [] { return QStringList{TI("_TARGET_BALL_SIZE"), LU("_TIME2_TR"), TI("_SPEED"), TI("_COURSE")}; },
         {TI("_NORMAL"), "1:05", TI("_SLOW"), TI("_Y-AXIS")}},
        {"balance 20", 20,
         Plan([](S &s) {
             s.SetDirection(1);
             s.SetPattern(3);
         }),
         [] { return QStringList{LU("_TIME2_TR"), TI("_DIRECTION"), TI("_PATTERN")}; },
         {"0:00", TI("_CCW"), TI("_CROSS")}},
        {"balance 21", 21, Plan([](S &s) { s.SetSpeed(1); }),
         [] { return QStringList{TI("_PLATFORM"), TI("_SPEED")}; }, {TI("_LARGE"), TI("_SLOW")}},
        {"balance 23", 23, Plan([](S &s) { s.SetDuration(600); }), [] { return QStringList{LU("_TIME2_TR")}; },
         {"10:00"}},
    };
}

std::vector<SettingsCase> ProgramDetailsTest::MachineProgramSettings()
{
    return {
        {"hill program none", 28,
         Plan([](S &s) {
             s.SetDuration(750);
             s.SetLevel(4);
             // Program 0 has a word of its own for "none", whereas the unknown number 8 in the
             // next case gives an empty cell.
             s.SetProgramId(0);
         }),
         [] { return QStringList{LU("_TIME2_TR"), TI("_LEVEL"), TI("_HILLPROGRAM")}; }, {"12:30", "4", LU("_NONE2")}},
        {"hill program unknown", 28, Plan([](S &s) { s.SetProgramId(8); }),
         [] { return QStringList{LU("_TIME2_TR"), TI("_LEVEL"), TI("_HILLPROGRAM")}; }, {"0:00", "0", ""}},
        {"heart rate", 30, Plan([](S &s) { s.SetHR(140); }), [] { return QStringList{LU("_TIME2_TR"), LW("_MeasuredHR")}; },
         {"0:00", "140"}},
        {"watts", 31, Plan([](S &s) { s.SetRes(-5); }), [] { return QStringList{LU("_TIME2_TR"), TI("_WATT")}; },
         {"0:00", "-5"}},
        {"speed in mph", 33,
         Plan([](S &s) {
             // The unit picks the second half of the speed heading; the number itself is shown as
             // it was set, 6.5 as "6.5".
             s.SetSpeedUnits(QStringLiteral("mph"));
             s.SetMachineSpeed(6.5);
             s.SetGrade(0.3);
         }),
         [] { return QStringList{LU("_TIME2_TR"), TI("_SPEED") + TI("_MPH"), LU("_ELEV_TR")}; }, {"0:00", "6.5", "0.3"}},
        {"speed in km/h", 33,
         Plan([](S &s) {
             s.SetSpeedUnits(QStringLiteral("km/h"));
             // Whole speeds are written without decimals, and the grade that was not set reads
             // "0".
             s.SetMachineSpeed(10);
         }),
         [] { return QStringList{LU("_TIME2_TR"), TI("_SPEED") + TI("_KMH"), LU("_ELEV_TR")}; }, {"0:00", "10", "0"}},
        {"grade range", 36,
         Plan([](S &s) {
             s.SetSpeedUnits(QStringLiteral("km/h"));
             // The lowest and highest grade share one cell, joined by the character U+001A with
             // two spaces on each side.
             s.SetMinGrade(1.5);
             s.SetMaxGrade(8);
             s.SetProgramId(3);
         }),
         [] {
             return QStringList{LU("_TIME2_TR"), TI("_SPEED") + TI("_KMH"), LU("_ELEV_TR"), TI("_GRADEPROGRAM")};
         },
         {"0:00", "0", QStringLiteral("1.5  \u001A  8"), TI("_TWINPEAKS")}},
        {"speed range", 37,
         Plan([](S &s) {
             s.SetSpeedUnits(QStringLiteral("mph"));
             // Here the speed is the range and the grade a single value, the reverse of the case
             // before.
             s.SetMinSpeed(2);
             s.SetMaxSpeed(7.5);
             s.SetGrade(1);
             s.SetProgramId(7);
         }),
         [] {
             return QStringList{LU("_TIME2_TR"), TI("_SPEED") + TI("_MPH"), LU("_ELEV_TR"), TI("_SPEEDPROGRAM")};
         },
         {"0:00", QStringLiteral("2  \u001A  7.5"), "1", TI("_RAMP")}},
        {"heart-rate zone", 59,
         Plan([](S &s) {
             // This kind fills its columns from other fields than the rest: the time in zone, the
             // target heart rate and the starting watt.
             s.SetTimeInZone(300);
             s.SetTargetHR(130);
             s.SetStartingWatt(50);
         }),
         [] { return QStringList{LU("_TIME2_TR"), LW("_MeasuredHR"), LW("_RESISTANCE")}; }, {"5:00", "130", "50"}},
    };
}

TEST_F(ProgramDetailsTest, PlannedSettingsOfEveryTable)
{
    std::vector<SettingsCase> cases = BalanceSettings();
    // The second table is a temporary, so its cases can be moved over instead of copied.
    std::ranges::move(MachineProgramSettings(), std::back_inserter(cases));
    for (const SettingsCase &c : cases) {
        auto exercise = Exercise(c.kind);
        c.plan(*exercise);
        ShowExercise(std::move(exercise));
        // One heading row and one row of values, whatever the kind.
        EXPECT_EQ(Sets().RowCount(), 2) << c.name;
        EXPECT_EQ(SetsRow(0), c.headings()) << c.name;
        EXPECT_EQ(SetsRow(1), c.values) << c.name;
        EXPECT_GE(Sets().ColWidths(0), 120) << c.name;
    }
}

TEST_F(ProgramDetailsTest, StepProgramsOfEveryTable)
{
    // In order: seconds, then the resistance, elevation or climb rate, then speed or rpm, heart
    // rate and level. The third step has five different values, so a column filled from the wrong
    // field shows up in the comparison.
    const std::initializer_list<StepValues> steps{{0, 50, 60, 110, 3}, {9, 0, 4, 0, 1}, {65, 12.5, 7.5, 150, 7}};
    const SettingsCase cases[] = {
        {"bike", 16, {}, [] { return QStringList{TI("_SETS"), LW("_RESISTANCE"), LU("_TIME2_TR"), LW("_MeasuredHR"), TI("_RPM")}; },
         {"3", "12.5", "1:05", "150", "7.5"}},
        {"treadmill", 14, {}, [] { return QStringList{TI("_SETS"), TI("_ELEV"), TI("_SPEED"), LU("_TIME2_TR"), LW("_MeasuredHR")}; },
         {"3", "12.5", "7.5", "1:05", "150"}},
        {"climber", 47, {}, [] { return QStringList{TI("_SETS"), TI("_CLIMBRATE"), LU("_TIME2_TR"), LW("_MeasuredHR")}; },
         {"3", "12.5", "1:05", "150"}},
        {"ergometer", 57, {}, [] { return QStringList{TI("_SETS"), LU("_TIME2_TR"), TI("_RESISTANCE")}; },
         {"3", "1:05", "12.5"}},
        {"rowing", 50, {}, [] { return QStringList{TI("_SETS"), LU("_TIME2_TR"), TI("_SPEED") + TI("_KMH"), LU("_ELEV_TR")}; },
         {"3", "1:05", "7.5", "12.5"}},
        {"level steps", 45, {}, [] { return QStringList{TI("_SETS"), LU("_TIME2_TR"), TI("_LEVEL")}; },
         {"3", "1:05", "7"}},
        {"speed steps", 46, [](webTrProgActivity &e) { e.GetSettings()->SetSpeedUnits(QStringLiteral("mph")); },
         [] { return QStringList{TI("_SETS"), LU("_TIME2_TR"), TI("_SPEED") + TI("_MPH"), LU("_ELEV_TR")}; },
         {"3", "1:05", "7.5", "12.5"}},
    };
    for (const SettingsCase &c : cases) {
        auto exercise = Exercise(c.kind);
        AddSteps(*exercise, steps);
        // Most cases have no plan, and calling an empty function object would throw.
        if (c.plan)
            c.plan(*exercise);
        ShowExercise(std::move(exercise));
        // The heading and three steps. Row 3 is therefore the third step, the one the expected
        // values describe.
        EXPECT_EQ(Sets().RowCount(), 4) << c.name;
        EXPECT_EQ(SetsRow(0), c.headings()) << c.name;
        EXPECT_EQ(SetsRow(3), c.values) << c.name;
        EXPECT_EQ(Sets().Cells(0, 1), QStringLiteral("1")) << c.name;
    }
}

TEST_F(ProgramDetailsTest, StepTimesAndLongStepPrograms)
{
    auto exercise = Exercise(45);
    // Only the seconds are given, around the points where the format changes: 9 needs a leading
    // zero, 60 starts a new minute and 600 has two-digit minutes.
    AddSteps(*exercise, {{0}, {9}, {60}, {65}, {600}});
    ShowExercise(std::move(exercise));
    QStringList times;
    // Starts at 1 to pass over the heading.
    for (int r = 1; r < Sets().RowCount(); ++r)
        times << Sets().Cells(1, r);
    EXPECT_EQ(times, (QStringList{"0:00", "0:09", "1:00", "1:05", "10:00"}));

    auto longer = Exercise(13);
    for (int i = 0; i < 12; ++i)
        AddSteps(*longer, {{30}});
    ShowExercise(std::move(longer));
    EXPECT_EQ(Sets().RowCount(), 13);
    EXPECT_EQ(Sets().height(), 351);
}

TEST_F(ProgramDetailsTest, MazeAndCollapsedBalanceKinds)
{
    auto maze = Exercise(18);
    maze->GetSettings()->SetMazeSize(7);
    ShowExercise(std::move(maze));
    EXPECT_EQ(Sets().ColCount(), 1);
    EXPECT_EQ(Sets().ColWidths(0), 300);
    EXPECT_EQ(SetsRow(0), QStringList{TI("_MAZE_SIZE")});
    EXPECT_EQ(SetsRow(1), QStringList{"7"});
    EXPECT_EQ(Sets().height(), 2 * (34 + 1));

    for (int kind : {22, 24, 25}) {
        ShowExercise(Exercise(kind));
        // These kinds leave the grid visible but without width, so isHidden alone would not tell
        // that nothing is seen.
        EXPECT_EQ(Sets().width(), 0) << kind;
        EXPECT_FALSE(Sets().isHidden()) << kind;
    }
}

// A view writes every cell inside its counts, so nothing of the exercise
// before shows through; cells outside the counts are left as they were.
TEST_F(ProgramDetailsTest, NoWordOfTheExerciseBeforeShowsThrough)
{
    webTrProg &program = AddProgram(1, QStringLiteral("Plan"), true, 0);
    auto grades = Exercise(36);
    grades->GetSettings()->SetProgramId(2);
    program.GetActivities().push_back(std::move(grades));
    auto hill = Exercise(28);
    // 8 has no program name, so the cell must be overwritten with an empty text and not skipped.
    hill->GetSettings()->SetProgramId(8);
    program.GetActivities().push_back(std::move(hill));
    auto ball = Exercise(19);
    ball->GetSettings()->SetBallSize(9);
    program.GetActivities().push_back(std::move(ball));
    Form();
    // The later checks mean something only if this word was really there first.
    ASSERT_EQ(Sets().Cells(3, 1), TI("_SPRINT"));
    Select(2);
    EXPECT_EQ(Sets().Cells(2, 1), QString()) << "program 8 has no name";
    // Kind 28 has three columns, so column 3 lies beyond its count and keeps the earlier text.
    EXPECT_EQ(Sets().Cells(3, 1), TI("_SPRINT")) << "outside the counts";
    Select(3);
    EXPECT_EQ(Sets().Cells(0, 1), QString());
}

TEST_F(ProgramDetailsTest, WithoutSettingsTheHeadingsStillShow)
{
    ShowExercise(WithoutSettings(19));
    // A table with one row of planned values keeps that row and leaves it blank.
    EXPECT_EQ(Sets().RowCount(), 2);
    EXPECT_EQ(Sets().Cells(3, 0), TI("_COURSE"));
    EXPECT_EQ(SetsRow(1), (QStringList{"", "", "", ""}));

    // Step tables get their rows from the steps, so without settings the heading is the only row.
    for (int kind : {13, 45, 49}) {
        ShowExercise(WithoutSettings(kind));
        EXPECT_EQ(Sets().RowCount(), 1) << kind;
        EXPECT_EQ(Sets().Cells(0, 0), TI("_SETS")) << kind;
    }
    ShowExercise(WithoutSettings(12));
    EXPECT_EQ(Sets().RowCount(), 1);
    ShowExercise(WithoutSettings(6));
    // The initial load view keeps its value row, like kind 19 and unlike the isometric table just
    // above.
    EXPECT_EQ(SetsRow(1), QStringList{""});
}

TEST_F(ProgramDetailsTest, DecimalsFollowTheRegionalSettings)
{
    // Has to be in place before ShowExercise, because the cell texts are written while the screen
    // is built.
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    auto exercise = Exercise(36);
    exercise->GetSettings()->SetMinGrade(1.5);
    exercise->GetSettings()->SetMaxGrade(8);
    ShowExercise(std::move(exercise));
    // The decimal sign becomes a comma, and the whole number 8 still has no decimals.
    EXPECT_EQ(Sets().Cells(2, 1), QStringLiteral("1,5  \u001A  8"));
}

}
}
