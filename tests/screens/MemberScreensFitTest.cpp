#include "common/ui/HomeTestSupport.h"
#include "ProgressTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "platform/TextCtrl.h"
#include "screens/member/TClassesForm.h"
#include "screens/member/TContactForm.h"
#include "screens/member/TProgressForm.h"
#include "screens/program/TtrainingInfoForm.h"
#include "settings/Globals.h"
#include "ui_TClassesForm.h"
#include "ui_TContactForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using hometest::CollectOverflows;

// The long class's day in the week, four days from today.
constexpr int kClassDay = 4;
// The status icon at a week cell's top right, and its margin.
constexpr int kStatusIconRoom = 22;
// The languages whose classes screens the test leaves as pictures to look at.
const QStringList kScreenshotLanguages = {QStringLiteral("English.xml"), QStringLiteral("German.xml"),
                                          QStringLiteral("Russia.xml"), QStringLiteral("Thai.xml"),
                                          QStringLiteral("China.xml"),   QStringLiteral("Japan.xml")};

// The longest values the member screens put together with their texts, as a
// gym's server sends them: names at the sign-up's 30 characters, a program
// and a class named at length, a place with its floor and wing, a class text
// of a few sentences.
const QString kFirstName = QStringLiteral("Maximiliane-Charlotte Aurelia");
const QString kLastName = QStringLiteral("Vasquez-Oksanen-Lindqvist");
const QString kProgramName = QStringLiteral("Strength base winter, upper and lower body");
const QString kExerciseName = QStringLiteral("Seated leg press, single leg, slow");
const QString kClassName = QStringLiteral("Body Pump and Core Conditioning Intermediate");
const QString kPlace = QStringLiteral("Main studio, 2nd floor, west wing");
const QString kInstructor = QStringLiteral("Maximiliane Vasquez-Oksanen");

class MemberScreensFitTest : public workouttest::WorkoutTest
{
protected:
    MemberScreensFitTest()
    {
        Member().SetFirstName(kFirstName);
        Member().SetLastName(kLastName);
        Member().SetPersonalTrainer(7);
        for (int id = 1; id <= 5; ++id) {
            auto program = std::make_unique<webTrProg>();
            program->SetId(id);
            program->SetName(kProgramName + QStringLiteral(" %1").arg(id));
            program->SetCurrent(id == 3);
            program->GetActivities().push_back(workouttest::Exercise(1, kExerciseName, QString(), 100 + id));
            Member().GetTrainingPrograms().push_back(std::move(program));
        }
        for (int i = 0; i < 12; ++i)
            Member().GetVisits().push_back(progresstest::StrengthVisit(
                QStringLiteral("2023-12-%1T15:00:00Z").arg(10 + i, 2, 10, QLatin1Char('0')), 3));
    }

    static std::vector<std::unique_ptr<WebScheduledActivity>> LongClass()
    {
        auto activity = std::make_unique<WebScheduledActivity>();
        activity->SetId(31);
        activity->SetName(kClassName);
        activity->SetStartDate(QStringLiteral("2023-12-28T00:00:00Z"));
        activity->SetStartTime(QStringLiteral("18:00:00"));
        activity->SetEndTime(QStringLiteral("19:30:00"));
        activity->SetMaxPersons(20);
        activity->SetEventColor(QStringLiteral("#3388ff"));
        activity->SetLocationName(kPlace);
        activity->SetSupervisorName(kInstructor);
        activity->SetDescription(
            QStringLiteral("Intervals with weights for the whole body, then stretching and a short relaxation. Bring "
                           "a towel and a water bottle; shoes with a firm sole are best for the step parts."));
        std::vector<std::unique_ptr<WebScheduledActivity>> schedule;
        schedule.push_back(std::move(activity));
        return schedule;
    }

    // Every screen in one language, its labels checked where the member sees them.
    void CheckScreens(const QString &file, std::vector<std::string> &overflows)
    {
        TtrainingInfoForm program(nullptr, &Member(), true, true);
        Show(program);
        CollectOverflows(program, file, program.objectName(), overflows);
        program.ProgramTileClick(4);
        CollectOverflows(program, file, program.objectName(), overflows);
        if (file == QLatin1String("English.xml"))
            Save(program, QStringLiteral("program_long_names"));

        TContactForm contact(nullptr, &Member(), 0);
        Show(contact);
        CollectOverflows(contact, file, contact.objectName(), overflows);

        TProgressForm progress(nullptr, &Member());
        Show(progress);
        CollectOverflows(progress, file, progress.objectName(), overflows);

        for (const bool week : {true, false}) {
            gShowClassesWeek = week;
            TClassesForm classes(nullptr, &Member());
            Show(classes);
            classes.ShowSchedule(LongClass());
            // The list's fill chooses its first class; the week's a day's first
            // row, which holds the class only on its day.
            if (week) {
                kiosk::StringGrid &grid = *classes.ui->StringGrid1;
                QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(kClassDay, 1).center());
            }
            EXPECT_NE(classes.GetSelectedClass(), nullptr) << file.toStdString();
            EXPECT_FALSE(classes.ui->lblWhere->text().isEmpty()) << file.toStdString();
            CollectOverflows(classes, file, classes.objectName(), overflows);
            if (week)
                CollectWeekCellOverflows(classes, file, overflows);
            if (kScreenshotLanguages.contains(file))
                Save(classes, QStringLiteral("classes_%1_%2").arg(week ? "week" : "list", QFileInfo(file).baseName()));
        }
    }
    // The week grid draws its cells itself: the header's lines and each class
    // cell's lines in both of its fonts must fit the cell, and a text shortened
    // must end in "…".
    static void CollectWeekCellOverflows(const TClassesForm &classes, const QString &file,
                                         std::vector<std::string> &overflows)
    {
        const kiosk::StringGrid &week = *classes.ui->StringGrid1;
        const auto report = [&](int col, int row, const QString &what) {
            const QString cell = QStringLiteral("%1 ClassesForm/StringGrid1 %2,%3").arg(file).arg(col).arg(row);
            overflows.push_back((cell + QStringLiteral(": ") + what).toStdString());
        };
        const auto height = [](const QFontMetrics &metrics, const QString &text, int width) {
            return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
        };
        for (int col = 0; col < week.ColCount(); ++col) {
            // The fixed cell's border takes a pixel on each side.
            const int headerNeeded = height(week.fontMetrics(), week.Cells(col, 0), week.ColWidths(col) - 2);
            if (headerNeeded > week.RowHeights(0) - 2)
                report(col, 0, QStringLiteral("%1 px high, %2 px room").arg(headerNeeded).arg(week.RowHeights(0) - 2));
            for (int row = 1; row < week.RowCount(); ++row) {
                if (classes.ClassIndexAt(week, col, row) < 0)
                    continue;
                for (const bool selected : {false, true}) {
                    const QFontMetrics metrics(classes.WeekCellFont(selected));
                    const QString shown = classes.WeekCellShown(col, row, selected);
                    const int width = week.ColWidths(col) - kStatusIconRoom;
                    for (const QString &line : shown.split(QLatin1Char('\n')))
                        if (metrics.horizontalAdvance(line) > width)
                            report(col, row, QStringLiteral("\"%1\" wider than %2 px").arg(line).arg(width));
                    const int room = week.RowHeights(row);
                    if (const int needed = height(metrics, shown, width); needed > room)
                        report(col, row, QStringLiteral("%1 px high, %2 px room").arg(needed).arg(room));
                    if (WithoutBlanks(shown) != WithoutBlanks(week.Cells(col, row)) && !shown.endsWith(u'…'))
                        report(col, row, QStringLiteral("\"%1\" cut without an ellipsis").arg(shown));
                }
            }
        }
    }
    static QString WithoutBlanks(QString text)
    {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    static void Save(QWidget &screen, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
        QDir().mkpath(folder);
        EXPECT_TRUE(screen.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    static void Show(QWidget &screen)
    {
        // As the kiosk hosts a member screen.
        screen.resize(1769, 757);
        screen.show();
    }

    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2023, 12, 24, 10, 0)};
};

TEST_F(MemberScreensFitTest, EveryLanguageFitsTheMemberScreensWithTheirLongestValues)
{
    std::vector<std::string> overflows;
    for (const QString &file : kiosktest::shippedLanguageFiles()) {
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        CheckScreens(file, overflows);
    }
    gShowClassesWeek = true;
    EXPECT_THAT(overflows, testing::IsEmpty());
}

// The check sees a program name cut at a tile's edges, as the tiles showed
// long names before they took a second line.
TEST_F(MemberScreensFitTest, ANameWiderThanItsTileIsFound)
{
    TtrainingInfoForm program(nullptr, &Member(), true, true);
    Show(program);
    std::vector<std::string> overflows;
    CollectOverflows(program, QStringLiteral("English.xml"), program.objectName(), overflows);
    ASSERT_THAT(overflows, testing::IsEmpty());
    auto *name = program.GetTileImage(0)->parentWidget()->findChild<QLabel *>(QStringLiteral("ProgramName"));
    ASSERT_NE(name, nullptr);
    name->setText(kProgramName);
    CollectOverflows(program, QStringLiteral("English.xml"), program.objectName(), overflows);
    EXPECT_THAT(overflows, testing::ElementsAre(testing::HasSubstr("trainingInfoForm/ProgramName")));
}

// The check sees a place that runs past the screen's edge, as the place and
// the time of a class did on one line.
TEST_F(MemberScreensFitTest, APlaceWiderThanTheScreenIsFound)
{
    gShowClassesWeek = true;
    TClassesForm classes(nullptr, &Member());
    Show(classes);
    classes.ShowSchedule(LongClass());
    std::vector<std::string> overflows;
    CollectOverflows(classes, QStringLiteral("English.xml"), classes.objectName(), overflows);
    ASSERT_THAT(overflows, testing::IsEmpty());
    classes.ui->lblWhere->setText(kPlace + QStringLiteral("  18:00 - 19:30"));
    CollectOverflows(classes, QStringLiteral("English.xml"), classes.objectName(), overflows);
    EXPECT_THAT(overflows, testing::ElementsAre(testing::HasSubstr("ClassesForm/lblWhere")));
}

}
