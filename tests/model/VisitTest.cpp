/*
 * Checks a single webVisit: reading its times, building the body that ends it, and working out its
 * volume and load figures. Server times arrive as UTC text and are kept as local moments, with the
 * login text stored beside the parsed value because the end body sends that text back.
 * BuildVisitEndJSON does more than write text, since it also sets the logout. Tests that depend on
 * zone, clock or region fix them with scoped objects, which must stay alive until the last check.
 */
#include "common/ModelBuilders.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedRegional.h"
#include "common/ScopedTimeZone.h"
#include "model/ServerTime.h"
#include "model/webVisit.h"
#include "platform/KioskError.h"

#include <gtest/gtest.h>

#include <limits>

using kiosk::DateTime;
using kiosktest::LocalAt;
using kiosktest::Strength;

namespace {

TEST(webVisit, StartsEmpty)
{
    const webVisit visit;
    EXPECT_EQ(visit.GetId(), 0);
    EXPECT_EQ(visit.GetVisitType(), 0);
    EXPECT_TRUE(visit.GetLogin().IsNone());
    EXPECT_TRUE(visit.GetLogout().IsNone());
    EXPECT_TRUE(visit.GetLoginText().isEmpty());
    EXPECT_TRUE(visit.GetActivities().empty());
}

TEST(webVisit, LoginKeepsTheServersTextNullLeavesIt)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    webVisit visit;
    visit.SetLogin(QStringLiteral("2020-06-12T08:15:30Z"));
    // Helsinki is three hours ahead of UTC in June, so 08:15:30 reads as 11:15:30.
    EXPECT_EQ(visit.GetLogin(), LocalAt(2020, 6, 12, 11, 15, 30));
    EXPECT_EQ(visit.GetLoginText(), "2020-06-12T08:15:30Z");
    // "null" clears the moment but leaves the earlier text in place, so the two can differ
    // afterwards.
    visit.SetLogin(QStringLiteral("null"));
    EXPECT_TRUE(visit.GetLogin().IsNone());
    EXPECT_EQ(visit.GetLoginText(), "2020-06-12T08:15:30Z");
    // The form with a space and no zone mark is read as UTC too: 09:45 becomes 12:45.
    visit.SetLogout(QStringLiteral("2020-06-12 09:45:00"));
    EXPECT_EQ(visit.GetLogout(), LocalAt(2020, 6, 12, 12, 45));
    EXPECT_THROW(visit.SetLogout(QStringLiteral("soon")), kiosk::KioskError);
    // A text that cannot be read throws before anything is stored, so the earlier logout stands.
    EXPECT_EQ(visit.GetLogout(), LocalAt(2020, 6, 12, 12, 45));
}

TEST(webVisit, DurationTextShowsHoursAndMinutes)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    webVisit visit;
    visit.SetLogin(QStringLiteral("2020-06-12T08:15:00Z"));
    visit.SetLogout(QStringLiteral("2020-06-12T09:50:00Z"));
    // Durations are fractions of a day: 95 minutes over 1440. The tolerance allows for the
    // rounding of such fractions.
    EXPECT_NEAR(visit.GetDuration(), 95.0 / (24 * 60), 1e-9);
    EXPECT_EQ(visit.GetDurationText(), "01.35");
}

// Runs each case in one test zone. The zone is a member, so it is in force before the test body
// starts and stays so until the fixture is destroyed.
class VisitEndInZone : public ::testing::TestWithParam<const char *>
{
    kiosktest::ScopedTimeZone m_zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, VisitEndInZone, ::testing::ValuesIn(kiosktest::DateTestZones));

// Server texts in UTC, so that each case means the same moments in every zone.
TEST_P(VisitEndInZone, LogsOutNowOrTwoHoursAfterLogin)
{
    // The logout is the earlier of now and login plus two hours. A login at 10:01 would give
    // 12:01, so now wins; one at 09:59:30 gives 11:59:30. Without a login it is now.
    const struct
    {
        const char *now, *login, *logout;
    } cases[] = {
        {"2020-06-12T12:00:00Z", "2020-06-12T10:01:00Z", "2020-06-12T12:00:00.000Z"},
        {"2020-06-12T12:00:00Z", "2020-06-12T10:00:00Z", "2020-06-12T12:00:00.000Z"},
        {"2020-06-12T12:00:00Z", "2020-06-12T09:59:30Z", "2020-06-12T11:59:30.000Z"},
        {"2020-06-12T12:00:00Z", "2020-06-11T09:30:00Z", "2020-06-11T11:30:00.000Z"},
        // Two hours that span the spring change of Helsinki, then of New York.
        {"2021-03-28T06:00:00Z", "2021-03-27T23:30:00Z", "2021-03-28T01:30:00.000Z"},
        {"2021-03-14T12:00:00Z", "2021-03-14T06:30:00Z", "2021-03-14T08:30:00.000Z"},
        {"2020-06-12T12:00:00Z", "null", "2020-06-12T12:00:00.000Z"},
    };
    for (const auto &c : cases) {
        // Now is fixed before the body is built, because building it is what picks the logout.
        kiosktest::ScopedFixedNow fixed(kiosk::ServerDateTimeToLocal(QString::fromLatin1(c.now)));
        webVisit visit;
        visit.SetLogin(QString::fromLatin1(c.login));
        const QByteArray body = visit.BuildVisitEndJSON();
        // Checks the stored moment as well as the text, since the call must leave both in
        // agreement.
        EXPECT_EQ(visit.GetLogout(), kiosk::ServerDateTimeToLocal(QString::fromLatin1(c.logout)))
            << c.login;
        EXPECT_TRUE(body.contains(QByteArray("\"logout\":\"") + c.logout + '"'))
            << c.login << ": " << body.constData();
    }
}

TEST(webVisit, VisitEndBodySendsTheLoginTextBack)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    kiosktest::ScopedFixedNow fixed(LocalAt(2020, 6, 12, 12, 0));
    webVisit visit;
    visit.SetId(77);
    visit.SetVisitType(2);
    visit.SetFacility(3);
    visit.SetUser(1234);
    visit.SetTrainingProgram(55);
    visit.SetLogin(QStringLiteral("2020-06-12 08:30:00"));
    // The login goes out in the form it came in, with its space, while the logout is written anew:
    // 12:00 in Helsinki is 09:00 UTC, earlier than login plus two hours.
    EXPECT_EQ(visit.BuildVisitEndJSON(),
              R"({"comments":" Visit ended with Kiosk","facility":3,"id":77,)"
              R"("login":"2020-06-12 08:30:00","logout":"2020-06-12T09:00:00.000Z",)"
              R"("training_program":55,"user":1234,"visit_type":2})");
    // The closing remark is added to the body only. Were it stored, building the body twice would
    // repeat it.
    EXPECT_EQ(visit.GetComments(), "");

    webVisit withoutLogin;
    withoutLogin.SetComments(QStringLiteral("Hyvä \"treeni\""));
    withoutLogin.SetLogin(QStringLiteral("null"));
    const QByteArray body = withoutLogin.BuildVisitEndJSON();
    EXPECT_TRUE(body.startsWith(R"({"comments":"Hyvä \"treeni\" Visit ended with Kiosk")"));
    // With no login the field is sent as an empty text; it is neither left out nor sent as null.
    EXPECT_TRUE(body.contains(R"("login":"",)"));
}

TEST(webVisit, PerformedPercentOfStrengthVolumeInWholeHectograms)
{
    struct Case
    {
        const char *name;
        kiosktest::Sets planned, performed;
        const char *text;
    };
    // Volumes are cut to whole hectograms before dividing. 9 g x 10 is 90 g, so the plan counts as
    // 0 and the answer is 0 %, while 1 of 8 hectograms is 12.5 % and gives 13 %.
    const Case cases[] = {
        {"above the plan", {{1000, 10}}, {{1250, 10}}, "125 %"},
        {"nothing planned", {}, {{1250, 10}}, "0 %"},
        {"volumes under 100 g", {{9, 10}}, {{9, 10}}, "0 %"},
        {"rounded half away", {{800, 1}}, {{100, 1}}, "13 %"},
    };
    for (const Case &c : cases) {
        webVisit visit;
        visit.GetActivities().push_back(Strength(1, c.planned, c.performed));
        auto cardio = kiosktest::Exercise(26, {}, QStringLiteral("F"), 2);
        // These sets would pull the percentage close to 0 if cardio counted, so each case also
        // proves that it does not.
        kiosktest::AddSets(*cardio, {{90000, 10}}, {{1, 1}});
        visit.GetActivities().push_back(std::move(cardio));
        EXPECT_EQ(visit.GetPerformedPercentText(), c.text) << c.name;
    }
    EXPECT_EQ(webVisit().GetPerformedPercentText(), "0 %");
}

TEST(webVisit, SaturatedVolumesGiveAWholePercent)
{
    constexpr int Max = std::numeric_limits<int>::max();
    webVisit visit;
    // One activity's volume, twice Max squared, just fits in 64 bits; the two activities together
    // do not.
    for (int id : {1, 2})
        visit.GetActivities().push_back(Strength(id, {{Max, Max}, {Max, Max}}, {{Max, Max}, {Max, Max}}));
    EXPECT_EQ(visit.GetPerformedPercentText(), "100 %");
    // A sum that wrapped round could turn negative here.
    EXPECT_GT(visit.GetPlannedLoadIndex(), 0);
}

TEST(webVisit, LoadIndexesSplitOverAllActivities)
{
    webVisit visit;
    // Planned indexes 10000 and 20000 (load x reps / sets); 4 activities in all.
    visit.GetActivities().push_back(Strength(1, {{1000, 10}}, {{500, 10}}));
    visit.GetActivities().push_back(Strength(2, {{2000, 10}}, {{2000, 10}}));
    visit.GetActivities().push_back(kiosktest::Exercise(26, {}, QStringLiteral("F"), 3));
    // This one has no settings to read, yet it still counts in the divisor of four, as the cardio
    // activity does.
    visit.GetActivities().push_back(std::make_unique<webTrProgActivity>());
    visit.GetActivities().back()->SetExerciseType(1); // strength without settings
    // The 75 hectograms are then cut to 7 whole kilograms.
    EXPECT_EQ(visit.GetPlannedLoadIndex(), 7);         // 2500 + 5000 g: 75 hg
    EXPECT_EQ(visit.GetPerformedLoadIndex(), 6);       // 1250 + 5000 g: 62 hg
    EXPECT_EQ(webVisit().GetPlannedLoadIndex(), 0);
}

TEST(webVisit, CopyIsIndependentOfTheSource)
{
    auto source = kiosktest::Visit(9);
    source->SetComments(QStringLiteral("Good"));
    source->SetLogin(QStringLiteral("2020-06-12T08:15:30Z"));
    source->SetTrainingProgramName(QStringLiteral("Spring"));
    source->GetActivities().push_back(Strength(1, {{1000, 10}}, {{1000, 10}}));
    const webVisit copy(*source);
    // With the source gone, the checks below read only what the copy itself owns, down to the sets
    // inside its activity's settings.
    source.reset();
    EXPECT_EQ(copy.GetId(), 9);
    EXPECT_EQ(copy.GetComments(), "Good");
    EXPECT_EQ(copy.GetLoginText(), "2020-06-12T08:15:30Z");
    EXPECT_EQ(copy.GetTrainingProgramName(), "Spring");
    ASSERT_EQ(copy.GetActivities().size(), 1u);
    EXPECT_EQ(copy.GetActivities()[0]->GetSettings()->GetPerformedVolume(), 10000);
}

}
