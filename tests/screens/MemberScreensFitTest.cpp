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
#include <QLabel>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using hometest::CollectOverflows;

// The longest values the member screens put together with their texts, as a
// gym's server sends them: names at the sign-up's 30 characters, a program
// and a class named at length, a place with its floor.
const QString kFirstName = QStringLiteral("Maximiliane-Charlotte Aurelia");
const QString kLastName = QStringLiteral("Vasquez-Oksanen-Lindqvist");
const QString kProgramName = QStringLiteral("Strength base winter, upper and lower body");
const QString kExerciseName = QStringLiteral("Seated leg press, single leg, slow");
const QString kClassName = QStringLiteral("Body Pump and Core Conditioning Intermediate");
const QString kPlace = QStringLiteral("Main studio, 2nd floor");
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
        activity->SetLocationName(kPlace);
        activity->SetSupervisorName(kInstructor);
        activity->SetDescription(QStringLiteral("Intervals with weights for the whole body, then stretching."));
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
            CollectOverflows(classes, file, classes.objectName(), overflows);
        }
    }
    static void Save(QWidget &screen, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
        QDir().mkpath(folder);
        EXPECT_TRUE(screen.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    static void Show(QWidget &screen)
    {
        screen.resize(1799, 914);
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

}
