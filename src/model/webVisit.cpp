/*
 * Takes a visit's login and logout from the server's texts, derives the figures shown for it and
 * builds the body that closes it. Moments are held in local time, while closing does its
 * arithmetic in UTC. The strength figures walk the activities, skip those of another kind or
 * without settings, and add up grams with saturating sums before cutting to hectograms.
 */
#include "webVisit.h"

#include "ExerciseKinds.h"
#include "ServerTime.h"
#include "platform/Format.h"
#include "platform/Saturating.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int VisitCloseHours = 2;

bool IsStrength(const webTrProgActivity &activity)
{
    return activity.GetExerciseType() == kiosk::kinds::Strength;
}

// Grams in whole hectograms, shown as kilograms (one decimal's worth).
double WholeHectogramsAsKilograms(qint64 grams)
{
    return double(grams / 100) * 0.1;
}

// The member pointer picks which index is summed. The divisor counts every activity, strength or
// not, and each quotient is cut before it is added: 10,001 and 6,003 among four activities give
// 2,500 + 1,500 = 4,000 g, so 4. An empty list never reaches the division.
template <typename Index>
qint64 LoadIndex(const kiosk::ActivityList &activities, Index index)
{
    const qint64 count = qint64(activities.size());
    qint64 sum = 0;
    for (const auto &activity : activities) {
        if (IsStrength(*activity) && activity->GetSettings())
            sum = kiosk::SaturatingAdd(sum, (activity->GetSettings()->*index)() / count);
    }
    return qint64(WholeHectogramsAsKilograms(sum));
}

}

webVisit::webVisit(const webVisit &other)
    : id(other.id), visit_type(other.visit_type), facility(other.facility), user(other.user),
      login(other.login), logout(other.logout), login_text(other.login_text), login_moment(other.login_moment),
      training_program(other.training_program), comments(other.comments),
      training_program_name(other.training_program_name)
{
    activities.reserve(other.activities.size());
    for (const auto &activity : other.activities)
        activities.push_back(std::make_unique<webTrProgActivity>(*activity));
}

void webVisit::SetLogin(const QString &serverText)
{
    // Converted first, so a text that throws leaves the login, the kept text and its moment as
    // they were.
    login = kiosk::ServerDateTimeToLocal(serverText);
    if (serverText != u"null" && !serverText.isEmpty()) {
        login_moment = kiosk::ServerMomentUtc(serverText);
        login_text = serverText;
    }
}

void webVisit::SetLogout(const QString &serverText)
{
    logout = kiosk::ServerDateTimeToLocal(serverText);
}

double webVisit::GetDuration() const
{
    return logout.Days() - login.Days();
}

QString webVisit::GetDurationText() const
{
    return kiosk::FormatDateTime(u"hh:mm", kiosk::DateTime(GetDuration()));
}

QString webVisit::GetPerformedPercentText() const
{
    qint64 planned = 0;
    qint64 performed = 0;
    for (const auto &activity : activities) {
        if (IsStrength(*activity) && activity->GetSettings()) {
            planned = kiosk::SaturatingAdd(planned, activity->GetSettings()->GetPlannedVolume());
            performed =
                kiosk::SaturatingAdd(performed, activity->GetSettings()->GetPerformedVolume());
        }
    }
    const double plannedKg = WholeHectogramsAsKilograms(planned);
    // Tested after the cut, so a plan under 100 g also gives "0 %" instead of a division by zero.
    // With 1,050 g planned and 1,290 g performed, 1.0 and 1.2 kg give "120 %".
    if (plannedKg == 0)
        return QStringLiteral("0 %");
    return kiosk::FixedText(WholeHectogramsAsKilograms(performed) / plannedKg * 100, 0) +
           QStringLiteral(" %");
}

qint64 webVisit::GetPlannedLoadIndex() const
{
    return LoadIndex(activities, &webTrprogSettings::GetPlannedLoadIndex);
}

qint64 webVisit::GetPerformedLoadIndex() const
{
    return LoadIndex(activities, &webTrprogSettings::GetPerformedLoadIndex);
}

bool webVisit::HasPerformedLoadForActivity(int activityId) const
{
    // The leading :: reaches the free function; without it the name would find this method, which
    // takes one argument.
    return ::HasPerformedLoadForActivity(activities, activityId);
}

QByteArray webVisit::BuildVisitEndJSON()
{
    // A visit left open too long ends two hours after it began; a visit without
    // a login (it would end on 1899-12-30) ends now. Counted in UTC, so that a
    // change to or from summer time does not lengthen or shorten the visit.
    const kiosk::DateTime nowUtc = kiosk::DateTime::Now().LocalToUtc();
    const kiosk::DateTime loginUtc = login.LocalToUtc();
    // Cut to whole hours: 119 minutes give 1 and the visit ends now, 120 give 2 and it ends at
    // login + 2 hours.
    const qint64 hours = login.IsNone() ? 0 : std::llabs(loginUtc.MinutesUntil(nowUtc)) / 60;
    const kiosk::DateTime logoutUtc =
        hours >= VisitCloseHours ? loginUtc.AddHours(VisitCloseHours) : nowUtc;
    // From here the visit no longer counts as open, whether or not the server receives the body.
    logout = logoutUtc.UtcToLocal();

    nlohmann::ordered_json body;
    body["comments"] = (comments + QStringLiteral(" Visit ended with Kiosk")).toStdString();
    body["facility"] = facility;
    body["id"] = id;
    body["login"] = login_text.toStdString();
    body["logout"] = kiosk::UtcMomentText(logoutUtc).toStdString();
    body["training_program"] = training_program;
    body["user"] = user;
    body["visit_type"] = visit_type;
    return QByteArray::fromStdString(body.dump());
}
