#include "VisitBuilders.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedRegional.h"
#include "model/ServerTime.h"
#include "model/webVisit.h"
#include "platform/KioskError.h"

#include <gtest/gtest.h>

using kiosk::DateTime;
using kiosktest::LocalAt;
using modeltest::Strength;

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
    webVisit visit;
    visit.SetLogin(QStringLiteral("2020-06-12T08:15:30Z"));
    EXPECT_EQ(visit.GetLogin(), LocalAt(2020, 6, 12, 11, 15, 30));
    EXPECT_EQ(visit.GetLoginText(), "2020-06-12T08:15:30Z");
    visit.SetLogin(QStringLiteral("null"));
    EXPECT_TRUE(visit.GetLogin().IsNone());
    EXPECT_EQ(visit.GetLoginText(), "2020-06-12T08:15:30Z");
    visit.SetLogout(QStringLiteral("2020-06-12 09:45:00"));
    EXPECT_EQ(visit.GetLogout(), LocalAt(2020, 6, 12, 12, 45));
    EXPECT_THROW(visit.SetLogout(QStringLiteral("soon")), kiosk::KioskError);
    EXPECT_EQ(visit.GetLogout(), LocalAt(2020, 6, 12, 12, 45));
}

TEST(webVisit, DurationTextShowsHoursAndMinutes)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    webVisit visit;
    visit.SetLogin(QStringLiteral("2020-06-12T08:15:00Z"));
    visit.SetLogout(QStringLiteral("2020-06-12T09:50:00Z"));
    EXPECT_NEAR(visit.GetDuration(), 95.0 / (24 * 60), 1e-9);
    EXPECT_EQ(visit.GetDurationText(), "01.35");
}

struct VisitEndCase
{
    const char *name;
    DateTime login;
    DateTime expectedLogout;
};

TEST(webVisit, VisitEndLogsOutNowOrTwoHoursAfterLogin)
{
    const DateTime now = LocalAt(2020, 6, 12, 12, 0);
    kiosktest::ScopedFixedNow fixed(now);
    const VisitEndCase cases[] = {
        {"1 h 59 min ago", LocalAt(2020, 6, 12, 10, 1), now},
        {"exactly 2 h ago", LocalAt(2020, 6, 12, 10, 0), LocalAt(2020, 6, 12, 12, 0)},
        {"yesterday", LocalAt(2020, 6, 11, 9, 30), LocalAt(2020, 6, 11, 11, 30)},
        {"no login", DateTime(), now},
    };
    for (const VisitEndCase &c : cases) {
        webVisit visit;
        if (!c.login.IsNone())
            visit.SetLogin(kiosk::UtcTimeText(c.login));
        const QByteArray body = visit.BuildVisitEndJSON();
        EXPECT_EQ(kiosk::UtcTimeText(visit.GetLogout()), kiosk::UtcTimeText(c.expectedLogout))
            << c.name;
        EXPECT_TRUE(body.contains("\"logout\":\"" + kiosk::UtcTimeText(c.expectedLogout).toUtf8() + '"'))
            << c.name << ": " << body.constData();
    }
}

TEST(webVisit, VisitEndBodySendsTheLoginTextBack)
{
    kiosktest::ScopedFixedNow fixed(LocalAt(2020, 6, 12, 12, 0));
    webVisit visit;
    visit.SetId(77);
    visit.SetVisitType(2);
    visit.SetFacility(3);
    visit.SetUser(1234);
    visit.SetTrainingProgram(55);
    visit.SetLogin(QStringLiteral("2020-06-12 08:30:00"));
    EXPECT_EQ(visit.BuildVisitEndJSON(),
              R"({"comments":" Visit ended with Kiosk","facility":3,"id":77,)"
              R"("login":"2020-06-12 08:30:00","logout":"2020-06-12T09:00:00.000Z",)"
              R"("training_program":55,"user":1234,"visit_type":2})");
    EXPECT_EQ(visit.GetComments(), "");

    webVisit withoutLogin;
    withoutLogin.SetComments(QStringLiteral("Hyvä \"treeni\""));
    withoutLogin.SetLogin(QStringLiteral("null"));
    const QByteArray body = withoutLogin.BuildVisitEndJSON();
    EXPECT_TRUE(body.startsWith(R"({"comments":"Hyvä \"treeni\" Visit ended with Kiosk")"));
    EXPECT_TRUE(body.contains(R"("login":"",)"));
}

TEST(webVisit, PerformedPercentOfStrengthVolumeInWholeHectograms)
{
    struct Case
    {
        const char *name;
        modeltest::Sets planned, performed;
        const char *text;
    };
    const Case cases[] = {
        {"above the plan", {{1000, 10}}, {{1250, 10}}, "125 %"},
        {"nothing planned", {}, {{1250, 10}}, "0 %"},
        {"volumes under 100 g", {{9, 10}}, {{9, 10}}, "0 %"},
        {"rounded half away", {{800, 1}}, {{100, 1}}, "13 %"},
    };
    for (const Case &c : cases) {
        webVisit visit;
        visit.GetActivities().push_back(Strength(1, c.planned, c.performed));
        visit.GetActivities().push_back(modeltest::Activity(2, 26, "F", {{90000, 10}}, {{1, 1}}));
        EXPECT_EQ(visit.GetPerformedPercentText(), c.text) << c.name;
    }
    EXPECT_EQ(webVisit().GetPerformedPercentText(), "0 %");
}

TEST(webVisit, LoadIndexesSplitOverAllActivities)
{
    webVisit visit;
    // Planned indexes 10000 and 20000 (load x reps / sets); 4 activities in all.
    visit.GetActivities().push_back(Strength(1, {{1000, 10}}, {{500, 10}}));
    visit.GetActivities().push_back(Strength(2, {{2000, 10}}, {{2000, 10}}));
    visit.GetActivities().push_back(modeltest::Cardio(3));
    visit.GetActivities().push_back(std::make_unique<webTrProgActivity>());
    visit.GetActivities().back()->SetExerciseType(1); // strength without settings
    EXPECT_EQ(visit.GetPlannedLoadIndex(), 7);         // 2500 + 5000 g: 75 hg
    EXPECT_EQ(visit.GetPerformedLoadIndex(), 6);       // 1250 + 5000 g: 62 hg
    EXPECT_EQ(webVisit().GetPlannedLoadIndex(), 0);
}

TEST(webVisit, CopyIsIndependentOfTheSource)
{
    auto source = modeltest::Visit(9);
    source->SetComments(QStringLiteral("Good"));
    source->SetLogin(QStringLiteral("2020-06-12T08:15:30Z"));
    source->SetTrainingProgramName(QStringLiteral("Spring"));
    source->GetActivities().push_back(Strength(1, {{1000, 10}}, {{1000, 10}}));
    const webVisit copy(*source);
    source.reset();
    EXPECT_EQ(copy.GetId(), 9);
    EXPECT_EQ(copy.GetComments(), "Good");
    EXPECT_EQ(copy.GetLoginText(), "2020-06-12T08:15:30Z");
    EXPECT_EQ(copy.GetTrainingProgramName(), "Spring");
    ASSERT_EQ(copy.GetActivities().size(), 1u);
    EXPECT_EQ(copy.GetActivities()[0]->GetSettings()->GetPerformedVolume(), 10000);
}

}
