#include "WorkoutTestSupport.h"

#include "common/TestPaths.h"
#include "platform/IniFile.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>

namespace workouttest {
namespace {

// The cardio, ergometer, body composition and strength views as a member sees
// them, in the result colours a fresh kiosk ships with; the pictures go to
// screenshots/workout beside the test program.
class ResultViewScreenshotsTest : public WorkoutTest
{
protected:
    ResultViewScreenshotsTest()
    {
        const kiosk::IniFile shipped(kiosktest::builtProgramPath("Kiosk.ini"));
        const auto colour = [&](const char *key) {
            return shipped.readInteger(QStringLiteral("Settings"), QString::fromLatin1(key), 0);
        };
        gNotPerformedColor = colour("NotPerformedColor");
        gUnderPerformedColor = colour("UnderPerformedColor");
        gFullPerformedColor = colour("FullPerformedColor");
        gOverPerformedColor = colour("OverPerformedColor");
    }
    ~ResultViewScreenshotsTest() override
    {
        gNotPerformedColor = gUnderPerformedColor = gFullPerformedColor = gOverPerformedColor = 0;
    }

    static std::unique_ptr<webTrProgActivity> Cardio(const QString &name, int kind, int seconds)
    {
        auto exercise = Exercise(name, kind, QStringLiteral("F"));
        webTrprogSettings &settings = *exercise->GetSettings();
        for (const auto &[duration, watts] : {std::pair{120, 100}, {240, 150}, {120, 110}}) {
            auto step = std::make_unique<webTrprogSet>();
            step->SetTime(duration);
            step->SetRes(watts);
            settings.GetSets().push_back(std::move(step));
        }
        for (int t = 5; t <= seconds; t += 5) {
            auto sample = std::make_unique<webTrprogSet>();
            sample->SetTime(t);
            const double wave = std::sin(t / 40.0);
            sample->SetRes(kind == 14 || kind == 50 ? 3 + 2 * wave : (t < 120 ? 100 : t < 360 ? 150 : 110) + 8 * wave);
            sample->SetRpm(kind == 14 || kind == 50 ? 9 + wave : 80 + 6 * wave);
            sample->SetHR(110 + t / 12 + int(4 * wave));
            settings.GetResults().push_back(std::move(sample));
        }
        settings.SetTargetHR(135);
        settings.SetResultDuration(seconds);
        settings.SetCalories(210);
        settings.SetMaxHR(152);
        settings.SetAvgHR(131);
        settings.SetLinearDistance(6240);
        settings.SetVerticalDistance(95);
        settings.SetAvgMets(7);
        return exercise;
    }
    static std::unique_ptr<webTrProgActivity> Strength()
    {
        auto press = Exercise(QStringLiteral("Chest press"), 1, QStringLiteral("U"));
        press->GetSettings()->SetUnits(QStringLiteral("kg"));
        AddSets(*press, {{40000, 10, 120}, {40000, 10, 120}, {40000, 10, 120}, {40000, 10, 120}},
                {{40000, 8, 118}, {40000, 10, 121}, {45000, 10, 125}});
        return press;
    }
    static std::unique_ptr<webTrProgActivity> BodyComposition()
    {
        auto scale = Exercise(QStringLiteral("Body composition"), 38, QStringLiteral("F"));
        webTrprogSettings &s = *scale->GetSettings();
        s.SetAgeInTest(41);
        s.SetGender(QStringLiteral("M"));
        s.SetFatPercent(23.4);
        s.SetBmi(24.6);
        s.SetBmr(1734.56);
        s.SetWeightInTest(80.5);
        s.SetHeightInTest(181);
        s.SetFatMass(18.8);
        s.SetFatFreeMass(61.7);
        s.SetTbw(44.1);
        s.SetTbwPercent(54.8);
        s.SetVisceralScore(7);
        s.SetMetabolicAge(38);
        s.SetBoneMass(3.2);
        s.SetMuscleMass(58.5);
        return scale;
    }
    void Save(int row, const QString &name)
    {
        bool canSelect = true;
        form->StringGrid1SelectCell(0, row, canSelect);
        // The chart lays its axes and legend out in posted events and drops
        // the previous fill's axes by deferred deletes, which only the top
        // level of an event loop would run.
        Ui().chartCardio->Refresh();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/workout");
        QDir().mkpath(folder);
        EXPECT_TRUE(form->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }
};

TEST_F(ResultViewScreenshotsTest, EveryLayoutAndGrid)
{
    auto visit = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    kiosk::ActivityList &exercises = visit->GetActivities();
    exercises.push_back(Cardio(QStringLiteral("Bike steps"), 13, 420));
    exercises.push_back(Cardio(QStringLiteral("Treadmill"), 14, 900));
    exercises.push_back(Cardio(QStringLiteral("Heart rate ride"), 59, 900));
    exercises.push_back(Cardio(QStringLiteral("Ergometer ride"), 49, 480));
    exercises.push_back(Cardio(QStringLiteral("Ergometer run"), 50, 600));
    exercises.push_back(BodyComposition());
    exercises.push_back(Strength());
    GiveVisits(std::move(visit), true);
    Form();
    form->show();
    const char *const names[] = {"cardio_resistance",    "cardio_speed_elevation",    "cardio_heart_rate_zone",
                                 "ergometer_resistance", "ergometer_speed_elevation", "body_composition_metric"};
    for (int row = 1; row <= 6; ++row)
        Save(row, QString::fromLatin1(names[row - 1]));
    gWeightUnit = QStringLiteral("lb");
    Save(6, QStringLiteral("body_composition_imperial"));
    Save(7, QStringLiteral("rows_of_every_flag"));
    EXPECT_EQ(Ui().StringGridSets->Objects(0, 4), 0);
    EXPECT_EQ(Ui().StringGridSets->Objects(0, 3), 3);
    EXPECT_NE(gOverPerformedColor, 0);
}

}
}
