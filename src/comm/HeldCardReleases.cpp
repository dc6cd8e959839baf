#include "HeldCardReleases.h"

#include "AnswerBranch.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "ServerAddress.h"
#include "platform/SteadyClock.h"
#include "settings/KioskLog.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kiosk {

namespace {

constexpr int kForbidden = 403;

// The id a reference names, in every spelling servers write one: a number or
// numeric text (read by the adapter's rules), an object with its "id", or a
// link whose last segment is the id. JSON null names nobody (0); nothing when
// the kiosk cannot tell whom it names.
std::optional<int> ReferencedId(const JsonNode &reference)
{
    if (reference.isNull())
        return 0;
    if (reference.isNumber())
        return reference.asInt();
    if (reference.isObject()) {
        const std::optional<JsonNode> id = reference.find("id");
        return id && (id->isNumber() || id->isString()) ? ReferencedId(*id) : std::nullopt;
    }
    if (!reference.isString())
        return std::nullopt;
    const QString text = reference.asString();
    if (!text.contains(u'/')) {
        const int id = reference.asInt();
        return id != 0 ? std::optional(id) : std::nullopt;
    }
    bool isNumber = false;
    const int id = text.section(u'/', -1, -1, QString::SectionSkipEmpty).toInt(&isNumber);
    return isNumber && id != 0 ? std::optional(id) : std::nullopt;
}

// The member the card's record names as its holder (0: nobody); nothing when
// the record names none the kiosk can tell.
std::optional<int> HolderOf(const RequestDoneEvent &done)
{
    const JsonDocument *record = done.answer().document();
    const std::optional<JsonNode> user = record != nullptr ? record->root().find("user") : std::nullopt;
    return user ? ReferencedId(*user) : std::nullopt;
}

// What kept a try from going through, for the operator; nothing when the
// server took or refused the request itself.
std::optional<QString> FailureOf(int httpStatus)
{
    if (CardReleaseRecords::IsSettledBy(httpStatus))
        return std::nullopt;
    return httpStatus == 0 ? QStringLiteral("no answer") : QStringLiteral("HTTP %1").arg(httpStatus);
}

// A 2xx that is no JSON at all (a proxy's page, an empty body) is no answer
// of the server's about the card: the look-up failed, and the next try asks
// again.
std::optional<QString> LookUpFailureOf(const RequestDoneEvent &done, int httpStatus)
{
    if (GoodStatus(httpStatus) && done.answer().document() == nullptr)
        return QStringLiteral("HTTP %1 that is no JSON").arg(httpStatus);
    return FailureOf(httpStatus);
}

}

HeldCardReleases::HeldCardReleases(Send release, Send askForTheCard)
    : m_release(std::move(release)), m_ask(std::move(askForTheCard)), m_now(&SteadyClockMs)
{
    m_timer.setSingleShot(true);
    m_timer.callOnTimeout([this] { SendDue(); });
}

// Without a record (no settings folder) a release cannot be told from
// another: it goes once and is not tried again.
void HeldCardReleases::Sent(const CardReleaseRecords::KeptRelease &kept)
{
    if (kept.release.record.isEmpty())
        return;
    m_held[kept.release.record] = {kept, Step::Releasing, m_now()};
}

// The staff may have given its card away while the kiosk was off. One held
// already (a second look at the folder) keeps its step and its server's wait.
void HeldCardReleases::SendKept(const CardReleaseRecords::KeptRelease &kept)
{
    if (kept.release.record.isEmpty())
        return;
    m_held.try_emplace(kept.release.record, Held{kept, Step::Waiting, 0});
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
    const auto found = HeldAfterItsTry(record, FailureOf(httpStatus));
    if (found == m_held.end())
        return;
    m_held.erase(found);
    ServerAnswers(server);
}

// The look-up and the release it lets go are one try: the server is up again
// only once the release is answered, or the look-up settles it. A server with
// no such record (a final refusal, 404 too) leaves the release to the
// server's own answer to it; a 403, to the staff.
void HeldCardReleases::CardRecordRead(const QString &record, const RequestDoneEvent &done, int httpStatus)
{
    if (httpStatus == kForbidden) {
        if (const auto found = m_held.find(record); found != m_held.end())
            LeaveToStaff(found->second);
        ServerAnswers(done.server().host);
        return;
    }
    const auto found = HeldAfterItsTry(record, LookUpFailureOf(done, httpStatus));
    if (found == m_held.end())
        return;
    const std::optional<int> holder = GoodStatus(httpStatus) ? HolderOf(done) : found->second.kept.member;
    if (holder == found->second.kept.member) {
        Release(found);
        return;
    }
    const QString server = found->second.kept.server;
    ForgetGivenCard(found, holder);
    ServerAnswers(server);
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
HeldCardReleases::HeldMap::iterator HeldCardReleases::HeldAfterItsTry(const QString &record,
                                                                      const std::optional<QString> &failure)
{
    const auto found = m_held.find(record);
    if (found == m_held.end() || !failure)
        return found;
    Failed(found->second, *failure);
    TimeTheNextTry();
    return m_held.end();
}

void HeldCardReleases::Failed(Held &held, const QString &failure)
{
    held.step = Step::Waiting;
    if (!m_outages.Failed(held.kept.server, m_now()))
        return;
    TellOperator(QStringLiteral("Temporary card releases did not reach server %1 (%2): they are tried again until "
                                "the server takes them, and their cards log nobody in there meanwhile.")
                     .arg(held.kept.server, failure));
}

// Whether the card is still the member's cannot be told, so it is not sent
// by itself in this run; its record stays, so the next start asks again
// until the staff delete it. The step is the one the README gives them.
void HeldCardReleases::LeaveToStaff(Held &held)
{
    if (held.step == Step::ForStaff)
        return;
    held.step = Step::ForStaff;
    TellOperator(QStringLiteral("A temporary card's release for server %1 waits for the staff: the server refuses the "
                                "kiosk the record of its card (record %2, HTTP 403). Look the card up on the server, "
                                "release it by hand if it is still member %3's, and either way delete the release's "
                                "file %4 in the settings folder.")
                     .arg(held.kept.server)
                     .arg(held.kept.release.cardId)
                     .arg(held.kept.member)
                     .arg(CardReleaseRecords::InSettingsFolder(held.kept.release.record)));
}

// Released now, the card would be taken from the member who holds it
// (nothing: one the kiosk cannot tell, so it may be another's). One on its
// way cannot be called back: its record goes, so that it is not sent again.
void HeldCardReleases::ForgetGivenCard(HeldMap::iterator held, std::optional<int> holder)
{
    CardReleaseRecords::Forget(held->second.kept.release.record);
    TellForgotten(held->second, holder);
    m_held.erase(held);
}

// One the server names as nobody's has gone already: nothing to tell.
void HeldCardReleases::TellForgotten(const Held &held, std::optional<int> holder)
{
    const CardReleaseRecords::KeptRelease &kept = held.kept;
    if (!holder)
        TellOperator(QStringLiteral("A temporary card's release for server %1 is not sent: the kiosk cannot read whom "
                                    "the server's record of its card (record %2) names as its holder. Look the card "
                                    "up on the server and release it by hand if it is still member %3's.")
                         .arg(kept.server)
                         .arg(kept.release.cardId)
                         .arg(kept.member));
    else if (*holder != 0 && held.step == Step::Releasing)
        TellOperator(QStringLiteral("A temporary card's release for server %1 was already on its way when the server "
                                    "named its card (record %2) as member %3's: if the server takes it, give the card "
                                    "to member %3 again.")
                         .arg(kept.server)
                         .arg(kept.release.cardId)
                         .arg(*holder));
    else if (*holder != 0)
        TellOperator(QStringLiteral("A temporary card's release for server %1 is not sent: the server's record of its "
                                    "card (record %2) names another holder than member %3.")
                         .arg(kept.server)
                         .arg(kept.release.cardId)
                         .arg(kept.member));
}

// What waited for the server goes.
void HeldCardReleases::ServerAnswers(const QString &server)
{
    m_outages.Answered(server);
    SendDue();
}

bool HeldCardReleases::SendHeldReleaseOfCard(const QString &server, int cardId, int member)
{
    if (cardId == 0)
        return false;
    ForgetReleasesForOthers(server, cardId, member);
    m_outages.Answered(server);
    bool held = false;
    for (auto found = m_held.begin(); found != m_held.end(); ++found) {
        const Held &release = found->second;
        if (release.kept.release.cardId != cardId || release.kept.member != member
            || !ServerAddress::sameServer(release.kept.server, server))
            continue;
        held = true;
        if (release.step == Step::Waiting || release.step == Step::ForStaff) {
            Release(found);
            break;
        }
    }
    SendDue();
    return held;
}

void HeldCardReleases::SettleForCardHolder(const QString &server, int cardId, int holder)
{
    ForgetReleasesForOthers(server, cardId, holder);
    ServerAnswers(server);
}

void HeldCardReleases::ForgetReleasesForOthers(const QString &server, int cardId, int holder)
{
    if (cardId == 0 || holder == 0)
        return;
    for (auto held = m_held.begin(); held != m_held.end();) {
        const auto next = std::next(held);
        if (held->second.kept.release.cardId == cardId && held->second.kept.member != holder
            && ServerAddress::sameServer(held->second.kept.server, server))
            ForgetGivenCard(held, holder);
        held = next;
    }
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
