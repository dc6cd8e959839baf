#include "ChainContext.h"

#include "CommunicationCtrl.h"
#include "CommunicationThread.h"
#include "HistoryPaging.h"
#include "MemberRecordReader.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "ServerAddress.h"
#include "ServerClock.h"
#include "UrlEncoding.h"
#include "model/KindMap.h"
#include "model/ServerTime.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"
#include "settings/Globals.h"

// A card read on the home screen: its results are merged into the last visit
// of the card's user on the server, the visit is ended and each exercise with
// results goes up, one after the other's answer. A read whose visit is known
// (its card login's, the home screen stay's, the one an earlier try found)
// goes into that visit, whatever visit is the card user's last by then, and
// a visit the kiosk ended is not ended again. A read goes on for the member
// it was read for, on her server, whoever holds the card by a later try. A
// read taken up again with no visit known goes into the last visit begun by
// the time of the read, on the server's clock; while no Date of that server
// tells when the read was, it waits. Nothing of this is shown: the member
// goes on using the kiosk meanwhile. One read at a time, so a second card
// waits with its own number and visit.
//
// A read whose look-ups fail stays unmarked in the record, so it is tried
// again later; one whose results can go nowhere is marked dropped.

namespace {

using kiosk::CardUserJob;
using kiosk::ChainContext;

CardUserJob *RunningJob(ChainContext &c)
{
    return c.session.cardUserJobs.empty() ? nullptr : &c.session.cardUserJobs.front();
}

// A card read belongs to no member stay: until its user is found, it looks
// where the worker stands.
kiosk::RequestContext ContextOf(const CardUserJob &job)
{
    return job.server ? kiosk::RequestContext::On(*job.server) : kiosk::RequestContext::NoStay();
}

void AskForCardUser(ChainContext &c, const CardUserJob &job)
{
    c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(job.card),
                       ContextOf(job));
}

void TakeUp(ChainContext &c, CardUserJob &job);

// The read is over; the next one waiting starts.
void EndJob(ChainContext &c)
{
    c.session.cardUserJobs.pop_front();
    if (!c.session.cardUserJobs.empty())
        TakeUp(c, c.session.cardUserJobs.front());
}

// The server answered, but the read cannot go on now: it waits, and why is
// told once.
void PutOff(ChainContext &c, CardUserJob &job, const QString &reason)
{
    if (job.record)
        job.record->PutOff(reason);
    EndJob(c);
}

// A look-up failed: the read is tried again later, after a delay. An answer
// the server gave but the kiosk cannot read is told as such.
void PutOff(ChainContext &c, CardUserJob &job, const kiosk::RequestDoneEvent &done)
{
    if (done.accepted()) {
        PutOff(c, job, QStringLiteral("an answer of the server (HTTP %1) could not be read").arg(done.httpStatus()));
        return;
    }
    if (job.record)
        job.record->UploadFailed(-1, done.answered() ? done.httpStatus() : 0);
    EndJob(c);
}

// The member a read was read for: the member of its noted visit when its
// card names her or no one; else the one its card names; none when the two
// disagree.
int MemberReadFor(int notedMember, int onTheCard)
{
    if (notedMember == 0 || onTheCard == 0)
        return std::max(notedMember, onTheCard);
    return notedMember == onTheCard ? notedMember : 0;
}

// A read belongs to the member it was read for, as the kiosk knew her at
// the read: the member of its noted visit (her stay's, or the one an earlier
// try found), when its card names her or no one, on that visit's server;
// else the member its card names, on the server its card is found on. The
// card's holder found at a try, whom the desk may have given the card since,
// takes the read only where nothing known at the read names its member, or
// what was known disagrees; that is told. A read whose member's server is
// no longer one of the kiosk's waits rather than reach another. The same
// member on another server may be another person: her server is part of
// what was known.
void TakeUp(ChainContext &c, CardUserJob &job)
{
    const std::optional<kiosk::ReadVisit> noted = job.record ? job.record->Visit() : std::nullopt;
    const int onTheCard = job.record ? job.record->CardMember() : 0;
    const int notedMember = noted ? std::max(noted->member, 0) : 0;
    job.owner = MemberReadFor(notedMember, onTheCard);
    if (job.owner == 0 && notedMember != 0)
        job.record->Tell(QStringLiteral("it was read for member %1, but its card names member %2: its results go "
                                        "to the member the card's record names")
                             .arg(notedMember)
                             .arg(onTheCard));
    if (job.owner != 0 && job.owner == notedMember && !noted->server.isEmpty()) {
        job.server = c.workers.AccountOfHost(noted->server);
        if (!job.server) {
            PutOff(c, job, QStringLiteral("the server of member %1, whom it was read for, %2, is no longer one "
                                          "of the kiosk's servers")
                               .arg(job.owner)
                               .arg(noted->server));
            return;
        }
        job.ownersServer = true;
        job.askedOther = true;
    }
    AskForCardUser(c, job);
}

// Whoever holds the card now, the read goes on for its member. With no
// holder found, the card user left from an earlier read is not hers.
void KeepItsMember(ChainContext &c, const CardUserJob &job, bool holderFound)
{
    if (job.owner == 0 || (holderFound && c.session.cardUser->GetId() == job.owner))
        return;
    auto member = std::make_unique<webPerson>();
    member->SetId(job.owner);
    c.session.cardUser = std::move(member);
}

void DropJob(ChainContext &c, CardUserJob &job, const QString &reason)
{
    if (job.record)
        job.record->MarkDropped(reason);
    EndJob(c);
}

bool Confirmed(const CardUserJob &job, int exercise)
{
    return job.record && exercise >= 0 && job.record->IsSentOrEarlierReads(exercise);
}

// The card exercise an exercise of the card user's visit took its results
// from; -1 for one the card did not touch.
int CardExerciseOf(const CardUserJob &job, const webTrProgActivity &activity)
{
    const auto found = job.merged.find(&activity);
    return found == job.merged.end() ? -1 : found->second;
}

bool CarriesResults(const webTrProgActivity &activity)
{
    return kiosk::TakesCardResults(activity.GetExerciseType()) && activity.GetStatus() != QStringLiteral("N");
}

// Whether the exercise has results to send that the server has not confirmed
// yet; one that has none is marked as sent.
bool NeedsUpload(const CardUserJob &job, webTrProgActivity &activity)
{
    if (activity.IsUploaded())
        return false;
    if (!CarriesResults(activity) || Confirmed(job, CardExerciseOf(job, activity))) {
        activity.SetUploaded(true);
        return false;
    }
    return true;
}

// Every upload of the card's exercises is noted, in one step, before the
// first goes: a read cut short (a refused answer, a kiosk stopped) goes on
// from these requests later, not from a new merge into whatever visit is last
// by then. False when they could not be noted.
bool PlanUploads(const CardUserJob &job, const webVisit &visit)
{
    if (!job.record)
        return true;
    std::vector<kiosk::PlannedUpload> uploads;
    for (const auto &activity : visit.GetActivities()) {
        const int exercise = CardExerciseOf(job, *activity);
        if (exercise >= 0 && !activity->IsUploaded() && CarriesResults(*activity) && !Confirmed(job, exercise))
            uploads.push_back(kiosk::PlannedUploadOf(*activity, exercise, visit.GetId()));
    }
    return job.record->PlanUploads(uploads, job.server ? job.server->host : QString());
}

// Sends the next exercise of the card user's visit with results to send; once
// none is left, the read is done unless an upload failed.
void UploadNextCardActivity(ChainContext &c, CardUserJob &job)
{
    webVisit *visit = c.session.cardUser ? c.session.cardUser->GetLastVisit() : nullptr;
    if (visit != nullptr) {
        for (const auto &activity : visit->GetActivities()) {
            if (!NeedsUpload(job, *activity))
                continue;
            job.sending = CardExerciseOf(job, *activity);
            const kiosk::PlannedUpload upload = kiosk::PlannedUploadOf(*activity, job.sending, visit->GetId());
            c.workers.QueueBody(kiosk::CardUserWorker, REQ_UPLOAD_CARD_ACTIVITY, "mach-api/visits_activities/",
                                upload.path, upload.body, "PUT", ContextOf(job));
            activity->SetUploaded(true);
            return;
        }
    }
    if (job.record && !job.failed)
        job.record->MarkDone();
    EndJob(c);
}

// The read under way with how its look-up's answer read; null when no read
// runs, or when the server failed the look-up: that ends the read, which is
// tried again later.
template <class Reader>
CardUserJob *ReadLookUp(ChainContext &c, const kiosk::RequestDoneEvent &done, kiosk::AnswerRead &read,
                        Reader &&reader)
{
    CardUserJob *job = RunningJob(c);
    if (job == nullptr)
        return nullptr;
    if (!done.accepted()) {
        PutOff(c, *job, done);
        return nullptr;
    }
    read = kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) { return reader(answer, *job); });
    return job;
}

// Nobody holds the card on the server asked: the other one is asked once,
// pinned there, so the worker stays where the next read's look-up starts.
// Wherever the user is found, the rest of the read goes to that server,
// whatever the workers do meanwhile.
// The results go nowhere only when every configured server said it does not
// know the card: an alternative that missed its catalogue round, or failed
// the look-up, may hold the card's user, so the read waits for it.
void OnCardUser(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    kiosk::AnswerRead read{};
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &running) {
        return kiosk::ParseCardUser(answer, c.session.cardUser, running.card);
    });
    if (job == nullptr)
        return;
    const bool holderFound = read == kiosk::AnswerRead::Read;
    if (holderFound || (read == kiosk::AnswerRead::Rejected && job->ownersServer)) {
        job->server = done.server();
        KeepItsMember(c, *job, holderFound);
        c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER_LAST_VISIT, "mach-api/visits/?userid=",
                           QByteArray::number(c.session.cardUser->GetId()) + "&last=1", ContextOf(*job));
    } else if (!job->askedOther && c.workers.AlternativeConfigured()) {
        job->askedOther = true;
        job->unknownToFirst = read == kiosk::AnswerRead::Rejected;
        job->server = c.workers.IsAlternative(done.server()) ? c.workers.Primary() : c.workers.Alternative();
        AskForCardUser(c, *job);
    } else if (read == kiosk::AnswerRead::Rejected && (!job->askedOther || job->unknownToFirst) && job->owner != 0) {
        PutOff(c, *job,
               QStringLiteral("no server of the kiosk holds its card, so the server of member %1, whom it was read "
                              "for, is not known")
                   .arg(job->owner));
    } else if (read == kiosk::AnswerRead::Rejected && (!job->askedOther || job->unknownToFirst)) {
        DropJob(c, *job, QStringLiteral("no card user"));
    } else {
        PutOff(c, *job, done);
    }
}

QString ServerHost(const CardUserJob &job)
{
    return job.server ? job.server->host : QString();
}

// When the card was read, on the UTC scale of the server's clock, as the
// server's Dates and the kiosk's steady clock measured it; none while no
// Date of that server tells it: the read is then not placed by time at all,
// since the kiosk's own clock may be minutes or hours off the server's.
std::optional<kiosk::DateTime> ReadMomentOnServer(const CardUserJob &job)
{
    const std::optional<qint64> ms = job.record ? job.record->KeepReadOnServerMs(ServerHost(job)) : std::nullopt;
    return ms ? std::optional(kiosk::UtcMomentOfMs(*ms)) : std::nullopt;
}

const QString kNoServerClock =
    QStringLiteral("the server's clock is not known (no answer of it gave a readable Date), so the visit of "
                   "the read cannot be told");

const QString kNoVisitBegin =
    QStringLiteral("a visit of the card user that may be the read's has no begin, so the visit of the read cannot "
                   "be told");

// A visit begun after the read (the next one under way by the time a read
// cut short is taken up again) holds none of its results. Its begin is the
// moment the visit reader read: a visit read is a visit compared.
bool BeganAfter(kiosk::DateTime read, const webVisit &visit)
{
    return visit.GetLoginMoment() > read;
}

// A visit whose begin the server left empty is placed by no moment.
bool HasBegin(const webVisit &visit)
{
    return !visit.GetLoginText().isEmpty();
}

// The visit the record names for the read, when it is the card user's on the
// server she was found on.
std::optional<kiosk::ReadVisit> KnownVisit(const CardUserJob &job, int cardUser)
{
    std::optional<kiosk::ReadVisit> visit = job.record ? job.record->Visit() : std::nullopt;
    if (!visit || visit->id <= 0 || visit->member != cardUser
        || (!visit->server.isEmpty() && !kiosk::ServerAddress::sameServer(visit->server, ServerHost(job))))
        return std::nullopt;
    return visit;
}

// The card user's visits come newest first, from her last one back.
QString FirstVisitPage(int cardUser)
{
    return QStringLiteral("mach-api/v1/visits/?o=-login&page_size=%1&user__id=%2").arg(gPageSize).arg(cardUser);
}

// Asks for a page of the card user's visits; false when the page was asked
// for before or the pages run past their bound.
bool AskForVisitPage(ChainContext &c, CardUserJob &job, const QString &path)
{
    if (job.visitPagesAsked.contains(path) || job.visitPagesAsked.size() >= kiosk::HistoryPaging::kMaxPages)
        return false;
    job.visitPagesAsked.insert(path);
    c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER_VISITS, path.toUtf8(), QByteArray(), ContextOf(job));
    return true;
}

// The visits are read against the catalogue of the server that holds them.
// With none of that server nothing would match and the read would be dropped
// for good: it waits instead, like a failed look-up, until the login screen
// has loaded that catalogue again. True when the read was put off so.
bool PutOffWithoutCatalogue(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    CardUserJob *job = RunningJob(c);
    if (job == nullptr || !done.accepted() || c.workers.TakeCardUserCatalogueOf(done.server()))
        return false;
    PutOff(c, *job, done);
    return true;
}

// The read's results go into its visit, ended first when `end` says so, and
// up, one exercise after the other. The visit is noted first: a read cut
// short goes on into it, and the end noted is not sent again.
void FillVisit(ChainContext &c, CardUserJob &job, webVisit &visit, bool end)
{
    if (job.record)
        job.record->NoteVisit({visit.GetId(), c.session.cardUser->GetId(), ServerHost(job), end});
    if (end)
        c.workers.QueueBody(kiosk::CardUserWorker, REQ_CARD_USER_VISIT_END, "mach-api/visits/",
                            QString::number(visit.GetId()) + QLatin1Char('/'), visit.BuildVisitEndJSON(), "PUT",
                            ContextOf(job));
    job.merged = kiosk::MergeCardResults(*job.visit, visit, job.exerciseNumbers);
    job.visit.reset();
    if (job.merged.empty()) {
        DropJob(c, job, QStringLiteral("no matching exercise"));
        return;
    }
    // What could not be noted is not sent. The record holds the plan, made
    // for this visit, and puts the read off as a failed upload does: merged
    // again, the results would go into whatever visit is the user's last by
    // then, and a full disk would repeat the look-ups and the visit end.
    if (!PlanUploads(job, visit)) {
        EndJob(c);
        return;
    }
    UploadNextCardActivity(c, job);
}

void OnCardUserLastVisit(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (PutOffWithoutCatalogue(c, done))
        return;
    kiosk::AnswerRead read{};
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &) {
        return kiosk::ParseCardUserVisit(answer, *c.session.cardUser);
    });
    if (job == nullptr)
        return;
    if (read != kiosk::AnswerRead::Read) {
        PutOff(c, *job, done);
        return;
    }
    webVisit *visit = c.session.cardUser->GetLastVisit();
    if (visit == nullptr) {
        DropJob(c, *job, QStringLiteral("no last visit"));
        return;
    }
    // A fresh read goes into the last visit; one whose visit is known goes
    // there; one taken up again with none known, into the last visit begun by
    // the read. The card user's visit under way may be none of these: it is
    // then neither ended nor given the results.
    const int cardUser = c.session.cardUser->GetId();
    const std::optional<kiosk::ReadVisit> known = KnownVisit(*job, cardUser);
    const bool placedByTime = !known && job->takenUpAgain;
    const std::optional<kiosk::DateTime> readAt = placedByTime ? ReadMomentOnServer(*job) : std::nullopt;
    if (placedByTime && (!readAt || !HasBegin(*visit))) {
        PutOff(c, *job, readAt ? kNoVisitBegin : kNoServerClock);
        return;
    }
    if (known ? visit->GetId() != known->id : placedByTime && BeganAfter(*readAt, *visit)) {
        job->newestVisit = visit->GetId();
        AskForVisitPage(c, *job, FirstVisitPage(cardUser));
        return;
    }
    FillVisit(c, *job, *visit, !(known && known->ended));
}

// Whether the page, read in turn, leaves the card user's visits newest
// first: the first page begins with her newest visit, and no later page
// holds a visit begun after one on an earlier page.
bool PagesStayInOrder(CardUserJob &job, const kiosk::VisitPage &page)
{
    if (page.visitsOfTheMember == 0)
        return true;
    const bool inOrder = page.newestFirst && (job.visitPagesRead > 1 || page.firstVisitId == job.newestVisit)
                         && !(job.oldestBeganRead && page.newestBegan > *job.oldestBeganRead);
    job.oldestBeganRead = std::min(job.oldestBeganRead.value_or(page.oldestBegan), page.oldestBegan);
    return inOrder;
}

// Pages out of order are read to their end, the best visit for the read
// kept over all of them: the first visit begun by the read on one page says
// nothing of the others.
void KeepTheBestOverPages(CardUserJob &job, std::unique_ptr<webVisit> &found)
{
    if (found && (!job.bestOverPages || found->GetLoginMoment() > job.bestOverPages->GetLoginMoment()))
        job.bestOverPages = std::move(found);
    found.reset();
}

// The read's visit is looked for from the card user's newest visit back. It
// stands in for her last visit from here on; it is ended only while still
// open and not ended by the kiosk, as a closed one would have its end moved.
// Past the bound of pages the read waits: results filed in a visit not shown
// to be the read's would be lost in it.
void OnCardUserVisits(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (PutOffWithoutCatalogue(c, done))
        return;
    kiosk::AnswerRead read{};
    QString next;
    kiosk::VisitPage page;
    std::optional<kiosk::ReadVisit> known;
    bool noServerClock = false;
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &running) {
        const int cardUser = c.session.cardUser->GetId();
        known = KnownVisit(running, cardUser);
        const std::optional<kiosk::DateTime> readAt = known ? std::nullopt : ReadMomentOnServer(running);
        noServerClock = !known && !readAt;
        if (noServerClock)
            return false;
        const kiosk::VisitSought sought{cardUser, known ? known->id : 0, readAt.value_or(kiosk::DateTime())};
        return kiosk::FindVisitOnPage(answer, sought, page, next);
    });
    if (job == nullptr)
        return;
    if (noServerClock) {
        PutOff(c, *job, kNoServerClock);
        return;
    }
    if (read != kiosk::AnswerRead::Read) {
        PutOff(c, *job, done);
        return;
    }
    if (!known && page.unbegunBeforeFound) {
        PutOff(c, *job, kNoVisitBegin);
        return;
    }
    ++job->visitPagesRead;
    if (!known && (job->pagesOutOfOrder || !PagesStayInOrder(*job, page))) {
        job->pagesOutOfOrder = true;
        KeepTheBestOverPages(*job, page.found);
    }
    const bool morePages = !next.isEmpty() && next != QLatin1String("null");
    std::unique_ptr<webVisit> found = std::move(page.found);
    if (!found && !morePages)
        found = std::move(job->bestOverPages);
    if (found) {
        c.session.cardUser->SetLastVisit(std::move(found));
        webVisit &visit = *c.session.cardUser->GetLastVisit();
        FillVisit(c, *job, visit, !(visit.GetLogout() > kiosk::DateTime()) && !(known && known->ended));
        return;
    }
    if (morePages && AskForVisitPage(c, *job, next))
        return;
    if (morePages) {
        PutOff(c, *job,
               QStringLiteral("its visit is not among the card user's latest %1 pages of visits%2")
                   .arg(job->visitPagesAsked.size())
                   .arg(job->pagesOutOfOrder ? QStringLiteral(", which the server gives out of order") : QString()));
        return;
    }
    DropJob(c, *job, known ? QStringLiteral("its visit is gone from the server")
                           : QStringLiteral("no visit before the read"));
}

// An upload the server refused is not sent again now; the next one follows.
// One whose confirmation could not be stored counts as not confirmed: sent
// again, it puts the same results into the same exercise.
void OnCardActivityUploaded(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    CardUserJob *job = RunningJob(c);
    if (job == nullptr)
        return;
    if (job->sending >= 0 && !done.accepted()) {
        job->failed = true;
        if (job->record)
            job->record->UploadFailed(job->sending, done.answered() ? done.httpStatus() : 0);
    } else if (job->sending >= 0 && job->record && !job->record->Confirm(job->sending)) {
        job->failed = true;
    }
    job->sending = -1;
    UploadNextCardActivity(c, *job);
}

}

void kiosk::ChainContext::QueueCardUserJob(CardUserJob job)
{
    // A read taken up again from the outbox while it is still here is one read.
    if (job.record && ctrl.HoldsCardRead(job.record->ReadId()))
        return;
    session.cardUserJobs.push_back(std::move(job));
    if (session.cardUserJobs.size() == 1)
        TakeUp(*this, session.cardUserJobs.front());
}

kiosk::AnswerBranches kiosk::CardUserBranches()
{
    static const AnswerBranch branches[] = {
        {WM_KIOSK_CARD_USER_DONE, REQ_CARD_USER, &OnCardUser},
        {WM_KIOSK_CARD_USER_DONE, REQ_CARD_USER_LAST_VISIT, &OnCardUserLastVisit},
        {WM_KIOSK_CARD_USER_DONE, REQ_CARD_USER_VISITS, &OnCardUserVisits},
        {WM_KIOSK_CARD_USER_DONE, REQ_UPLOAD_CARD_ACTIVITY, &OnCardActivityUploaded},
    };
    return branches;
}
