#include "HeldCardReleases.h"

#include "AnswerBranch.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "ServerAddress.h"
#include "platform/SteadyClock.h"
#include "settings/KioskLog.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace kiosk {

namespace {

// The member a release takes the card from, as its body names her.
int MemberOf(const CardRelease &release)
{
    const auto body = nlohmann::json::parse(release.body.toStdString(), nullptr, false);
    const auto user = body.is_object() ? body.value("user", nlohmann::json()) : nlohmann::json();
    return user.is_number_integer() ? user.get<int>() : 0;
}

// The member a card's record names (0: nobody); nothing when the answer says
// nothing the kiosk can read about it, as from a server that has no such
// look-up.
std::optional<int> HolderOf(const RequestDoneEvent &done)
{
    if (!GoodStatus(done.httpStatus()))
        return std::nullopt;
    const auto record = nlohmann::json::parse(done.answer().text().toStdString(), nullptr, false);
    if (!record.is_object() || !record.contains("user"))
        return std::nullopt;
    const auto &user = record.at("user");
    if (user.is_null())
        return 0;
    if (user.is_number_integer())
        return user.get<int>();
    return std::nullopt;
}

// Neither taken nor refused: the server did not answer the request itself.
bool IsFailure(int httpStatus)
{
    return !CardReleaseRecords::IsSettledBy(httpStatus);
}

}

HeldCardReleases::HeldCardReleases(Send release, Send askForTheCard)
    : m_release(std::move(release)), m_ask(std::move(askForTheCard)), m_now(&SteadyClockMs)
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
    m_held[kept.release.record] = {kept, MemberOf(kept.release), Step::Releasing, m_now()};
}

// The staff may have given its card away while the kiosk was off. One held
// already (a second look at the folder) keeps its step and its server's wait.
void HeldCardReleases::SendKept(const CardReleaseRecords::KeptRelease &kept)
{
    if (kept.release.record.isEmpty())
        return;
    m_held.try_emplace(kept.release.record, Held{kept, MemberOf(kept.release), Step::Waiting, 0});
    SendDue();
}

void HeldCardReleases::Heard(const RequestDoneEvent &done)
{
    const RequestContext &context = done.context();
    const int httpStatus = done.answered() ? done.httpStatus() : 0;
    if (context.cardRelease)
        Released(context.cardRelease->record, done.server().host, context.cardRelease->answerStatus);
    else if (context.releaseRecord.isEmpty())
        return;
    else if (done.kind() == REQ_DELETE_CARD)
        Released(context.releaseRecord, done.server().host, httpStatus);
    else if (done.kind() == REQ_RELEASED_CARD_RECORD)
        CardRecordRead(context.releaseRecord, done, httpStatus);
}

// A release the server answered, taken or refused, tells that it answers: the
// others that waited for it go.
void HeldCardReleases::Released(const QString &record, const QString &server, int httpStatus)
{
    const auto found = HeldAfterItsTry(record, httpStatus);
    if (found == m_held.end())
        return;
    m_held.erase(found);
    m_outages.Answered(server);
    SendDue();
}

// The look-up and the release it lets go are one try: the server is up again
// only once the release is answered, or the look-up settles it.
void HeldCardReleases::CardRecordRead(const QString &record, const RequestDoneEvent &done, int httpStatus)
{
    const auto found = HeldAfterItsTry(record, httpStatus);
    if (found == m_held.end())
        return;
    const std::optional<int> holder = HolderOf(done);
    if (!holder || *holder == found->second.member) {
        Release(found);
        return;
    }
    const QString server = found->second.kept.server;
    ForgetGivenCard(found, *holder);
    m_outages.Answered(server);
    SendDue();
}

void HeldCardReleases::Release(HeldMap::iterator held)
{
    if (m_release(held->second.kept)) {
        held->second.step = Step::Releasing;
        held->second.lastTry = m_now();
    } else {
        m_held.erase(held);
    }
}

// The release `record` names, still held after a try that went through;
// none after a failed try, which waits for its next.
HeldCardReleases::HeldMap::iterator HeldCardReleases::HeldAfterItsTry(const QString &record, int httpStatus)
{
    const auto found = m_held.find(record);
    if (found == m_held.end() || !IsFailure(httpStatus))
        return found;
    Failed(found->second, httpStatus);
    TimeTheNextTry();
    return m_held.end();
}

void HeldCardReleases::Failed(Held &held, int httpStatus)
{
    held.step = Step::Waiting;
    if (!m_outages.Failed(held.kept.server, m_now()))
        return;
    TellOperator(QStringLiteral("Temporary card releases did not reach server %1 (%2): they are tried again until "
                                "the server takes them, and their cards log nobody in there meanwhile.")
                     .arg(held.kept.server, httpStatus == 0 ? QStringLiteral("no answer")
                                                            : QStringLiteral("HTTP %1").arg(httpStatus)));
}

// Released now, the card would be taken from the member who holds it. One
// the server names as nobody's has gone already.
void HeldCardReleases::ForgetGivenCard(HeldMap::iterator held, int holder)
{
    CardReleaseRecords::Forget(held->second.kept.release.record);
    if (holder != 0)
        TellOperator(QStringLiteral("A temporary card's release for server %1 is not sent: the server gives its card "
                                    "(record %2) to another member now.")
                         .arg(held->second.kept.server)
                         .arg(held->second.kept.release.cardId));
    m_held.erase(held);
}

// The server just answered a look-up by the card: it is up.
bool HeldCardReleases::GivesBack(const QString &server, int cardId, int member)
{
    CardIsNowOf(server, cardId, member);
    m_outages.Answered(server);
    bool held = false;
    for (auto found = m_held.begin(); found != m_held.end(); ++found) {
        const Held &release = found->second;
        if (release.kept.release.cardId != cardId || release.member != member
            || !ServerAddress::sameServer(release.kept.server, server))
            continue;
        held = true;
        if (release.step == Step::Waiting) {
            Release(found);
            break;
        }
    }
    SendDue();
    return held;
}

void HeldCardReleases::CardIsNowOf(const QString &server, int cardId, int member)
{
    if (cardId == 0 || member == 0)
        return;
    for (auto held = m_held.begin(); held != m_held.end();) {
        const auto next = std::next(held);
        if (held->second.kept.release.cardId == cardId && held->second.member != member
            && ServerAddress::sameServer(held->second.kept.server, server))
            ForgetGivenCard(held, member);
        held = next;
    }
    TimeTheNextTry();
}

// The longest unanswered goes first, so that one the server keeps failing
// does not stand before the others for good. One whose server the settings
// no longer name is let go here; its record waits for a start that names it.
void HeldCardReleases::SendDue()
{
    const qint64 now = m_now();
    std::vector<HeldMap::iterator> waiting;
    for (auto held = m_held.begin(); held != m_held.end(); ++held) {
        if (held->second.step == Step::Waiting)
            waiting.push_back(held);
    }
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const auto &a, const auto &b) { return a->second.lastTry < b->second.lastTry; });
    for (const HeldMap::iterator held : waiting) {
        if (!m_outages.ClaimTurn(held->second.kept.server, now))
            continue;
        if (m_ask(held->second.kept)) {
            held->second.step = Step::Asking;
            held->second.lastTry = now;
        } else {
            m_held.erase(held);
        }
    }
    TimeTheNextTry();
}

void HeldCardReleases::TimeTheNextTry()
{
    const qint64 now = m_now();
    std::optional<qint64> first;
    for (const auto &[record, held] : m_held) {
        if (held.step == Step::Waiting)
            first = std::min(first.value_or(RetryBackOff::kLongestWaitMs), m_outages.DueIn(held.kept.server, now));
    }
    if (first)
        m_timer.start(int(std::min<qint64>(*first, std::numeric_limits<int>::max())));
    else
        m_timer.stop();
}

}
