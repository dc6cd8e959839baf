#include "HeldCardReleases.h"

#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "ServerAddress.h"
#include "settings/KioskLog.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace kiosk {

namespace {

// The member a release takes the card from, as its body names her.
int MemberOf(const CardRelease &release)
{
    const auto body = nlohmann::json::parse(release.body.toStdString(), nullptr, false);
    const auto user = body.is_object() ? body.value("user", nlohmann::json()) : nlohmann::json();
    return user.is_number_integer() ? user.get<int>() : 0;
}

}

HeldCardReleases::HeldCardReleases(Send send) : m_send(std::move(send)), m_now(&RetryBackOff::SteadyMs)
{
    m_timer.setSingleShot(true);
    m_timer.callOnTimeout([this] { SendDue(); });
}

// Without a record (no settings folder) a release cannot be told from
// another: it goes once, as it always did.
void HeldCardReleases::Sent(const CardReleaseRecords::KeptRelease &kept)
{
    if (kept.release.record.isEmpty())
        return;
    Held &held = m_held[kept.release.record];
    held.kept = kept;
    held.member = MemberOf(kept.release);
    held.onItsWay = true;
}

void HeldCardReleases::SendKept(const CardReleaseRecords::KeptRelease &kept)
{
    if (m_send(kept))
        Sent(kept);
}

void HeldCardReleases::Heard(const RequestDoneEvent &done)
{
    const RequestContext &context = done.context();
    if (context.cardRelease)
        Answered(context.cardRelease->record, context.cardRelease->answerStatus);
    else if (done.kind() == REQ_DELETE_CARD && !context.releaseRecord.isEmpty())
        Answered(context.releaseRecord, done.answered() ? done.httpStatus() : 0);
}

void HeldCardReleases::Answered(const QString &record, int httpStatus)
{
    const auto found = m_held.find(record);
    if (found == m_held.end())
        return;
    if (CardReleaseRecords::IsSettledBy(httpStatus)) {
        m_held.erase(found);
    } else {
        Held &held = found->second;
        held.onItsWay = false;
        held.retry.PutOff(m_now());
        TellFailure(held, httpStatus);
    }
    TimeTheNextTry();
}

void HeldCardReleases::TellFailure(Held &held, int httpStatus)
{
    if (std::exchange(held.told, true))
        return;
    TellOperator(QStringLiteral("A temporary card's release did not reach server %1 (%2): it is tried again until "
                                "the server takes it, and the card logs nobody in there meanwhile.")
                     .arg(held.kept.server, httpStatus == 0 ? QStringLiteral("no answer")
                                                            : QStringLiteral("HTTP %1").arg(httpStatus)));
}

bool HeldCardReleases::GivesBack(const QString &server, int cardId, int member)
{
    for (auto &[record, held] : m_held) {
        if (held.kept.release.cardId == cardId && held.member == member
            && ServerAddress::sameServer(held.kept.server, server)) {
            held.retry.nextTry = 0;
            SendDue();
            return true;
        }
    }
    return false;
}

// One whose server the settings no longer name is let go here; its record
// waits for a start that names it.
void HeldCardReleases::SendDue()
{
    const qint64 now = m_now();
    for (auto held = m_held.begin(); held != m_held.end();) {
        if (held->second.onItsWay || !held->second.retry.IsDue(now)) {
            ++held;
        } else if (m_send(held->second.kept)) {
            held->second.onItsWay = true;
            ++held;
        } else {
            held = m_held.erase(held);
        }
    }
    TimeTheNextTry();
}

void HeldCardReleases::TimeTheNextTry()
{
    const qint64 now = m_now();
    std::optional<qint64> first;
    for (const auto &[record, held] : m_held) {
        if (!held.onItsWay)
            first = std::min(first.value_or(RetryBackOff::kLongestWaitMs), held.retry.DueIn(now));
    }
    if (first)
        m_timer.start(int(std::min<qint64>(*first, std::numeric_limits<int>::max())));
    else
        m_timer.stop();
}

}
