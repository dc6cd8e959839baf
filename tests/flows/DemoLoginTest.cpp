#include "common/DispatchFixture.h"

#include "comm/AvailableActivitiesReader.h"
#include "comm/EquipmentReader.h"
#include "common/TestPaths.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "catalogue/Catalogues.h"

#include <QFile>

using kiosktest::FixtureServer;

namespace {

kiosk::JsonDocument DemoFile(const char *relative)
{
    QFile file(kiosktest::fixturePath(QByteArray("demo/") + relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return kiosk::JsonDocument::parse(QString::fromUtf8(file.readAll()));
}

// The members the demo's README lists log in through the whole chain with
// nothing shown, against the demo server and its catalogue.
class DemoLogin : public kiosktest::DispatchTest
{
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        ASSERT_TRUE(ParseAvailableActivities(DemoFile("catalogues/available_activities.json").root(),
                                             gAvailableActivitiesPrimary));
        ASSERT_TRUE(ParseEquipments(DemoFile("catalogues/equipments.json").root(), gEquipmentPrimary));
        ctrl->SetServerAccount(demo.address(), QStringLiteral("kiosk"), QStringLiteral("kiosk-secret"));
        ctrl->SwitchToPrimaryServer();
    }

    void LogIn(const char *user)
    {
        mainForm.messages.clear();
        ctrl->RequestUserByName(QString::fromLatin1(user), QStringLiteral("demo"));
        WaitForResults(1);
        EXPECT_EQ(Codes(), std::vector<int>{0});
        EXPECT_TRUE(notice.shown.isEmpty()) << notice.shown.join(QLatin1Char('|')).toStdString();
    }

    FixtureServer demo{FixtureServer::Options{kiosktest::fixturePath("demo")}};
};

TEST_F(DemoLogin, MembersOfTheReadmeLogIn)
{
    LogIn("maija");
    const webPerson &maija = *ctrl->GetPerson();
    EXPECT_EQ(maija.GetFirstName(), "Maija");
    EXPECT_FALSE(maija.GetTrainingPrograms().empty());
    ASSERT_NE(maija.GetLastVisit(), nullptr);
    ASSERT_NE(maija.GetFirstVisit(), nullptr);
    EXPECT_LT(maija.GetFirstVisit()->GetLogin().Days(), maija.GetLastVisit()->GetLogin().Days());
    EXPECT_EQ(maija.GetMails().size(), 2u);
    // Both of her demo cards are hers, the contact card scripts/demo puts in
    // the reader too: her program is written to it without an owner look-up.
    for (const char *card : {"04A1B2C3", "1A2B3C4D5E6F7081"})
        EXPECT_NE(maija.FindCard(card), nullptr) << card;

    LogIn("jukka");
    const webPerson &jukka = *ctrl->GetPerson();
    EXPECT_EQ(jukka.GetTrainingPrograms().size(), 1u);
    EXPECT_EQ(jukka.GetLastVisit(), nullptr);
}

}
