#pragma once

// Reading the fixture server's answers with the demo gym's catalogue, and
// listing what the readers made of their activities.

#include "ReaderTestSupport.h"

#include "comm/AvailableActivitiesReader.h"
#include "comm/EquipmentReader.h"
#include "common/TestPaths.h"
#include "model/webPerson.h"
#include "model/webTrProg.h"
#include "model/webVisit.h"

#include <QFile>
#include <QRegularExpression>

#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

namespace readertest {

// A fixture answer; the demo's day tokens, which the server turns into dates
// around today, become one fixed day.
inline kiosk::JsonDocument Answer(const char *relative)
{
    QFile file(kiosktest::fixturePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QRegularExpression(QStringLiteral("\\{\\{day[+-]?\\d*\\}\\}")), QStringLiteral("2026-03-02"));
    return kiosk::JsonDocument::parse(text);
}

// What a reader made of one activity: its catalogue id, and whether it got a
// settings record.
struct Listed
{
    int activity;
    bool settings;
    bool operator==(const Listed &) const = default;
};

inline void PrintTo(const Listed &l, std::ostream *out)
{
    *out << l.activity << (l.settings ? "+settings" : "");
}

inline std::vector<Listed> Listing(const kiosk::ActivityList &activities)
{
    std::vector<Listed> listed;
    for (const auto &activity : activities)
        listed.push_back({activity->GetActivity(), activity->GetSettings() != nullptr});
    return listed;
}

inline const webTrprogSettings &SettingsOf(const kiosk::ActivityList &activities, int activityId)
{
    for (const auto &activity : activities) {
        if (activity->GetActivity() == activityId && activity->GetSettings())
            return *activity->GetSettings();
    }
    throw std::runtime_error("no settings for the activity");
}

class KindFixtures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ParseAvailableActivities(Answer("demo/catalogues/available_activities.json").root(),
                                             gAvailableActivitiesPrimary));
        ASSERT_TRUE(ParseEquipments(Answer("demo/catalogues/equipments.json").root(), gEquipmentPrimary));
        gAvailableActivitiesCardUser = gAvailableActivities;
        gEquipmentCardUser = gEquipment;
    }
    void TearDown() override { ClearCatalogues(); }

    webPerson member;
};

// The exercise kinds of the activities.
inline std::set<int> KindsOf(const kiosk::ActivityList &activities)
{
    std::set<int> kinds;
    for (const auto &activity : activities)
        kinds.insert(activity->GetExerciseType());
    return kinds;
}

}
