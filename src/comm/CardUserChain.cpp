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
#include "model/ServerTime.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"
#include "settings/Globals.h"

// A card read on the home screen, or taken up again from the outbox: its
// results are merged into a visit of the member the read belongs to (its
// owner), the visit is ended unless it has ended already, and each exercise
// with results goes up, one after the other's answer.
//
// Whose read it is is settled once, by the first answer of its card's
// record the read gets: a card that names a member is hers, one that names
// nobody is the record's holder's, and the read of the member whose home
// screen it was read on only when no server holds the card, told when it
// goes to another member than hers. The owner is written into the read's
// file with her server before any request for her visit goes, and every
// later try goes on for her there, whoever holds the card by then. A read
// whose visit is known (its card login's, the home screen stay's, one an
// earlier try found) goes into that visit; a read taken up again with none
// known goes into the last visit begun by the time of the read, on the
// server's clock; while no Date of that server tells when the read was, it
// waits. Nothing of this is shown: the member goes on using the kiosk
// meanwhile. One read at a time, so a second card waits with its own number
// and visit.
//
// A read whose look-ups fail stays unmarked in the record, so it is tried
// again later; one whose results can go nowhere is marked dropped.

namespace {

using kiosk::CardReadOwner;
using kiosk::CardUserJob;
using kiosk::ChainContext;

CardUserJob *RunningJob(ChainContext &c)
{
    return c.session.cardUserJobs.empty() ? nullptr : &c.session.cardUserJobs.front();
}

// A card read belongs to no member stay. Until its owner is known, its card's
// record is looked up on the server the read names, else where the worker
// stands; then every request goes to her server.
kiosk::RequestContext ContextOf(const CardUserJob &job)
{
    if (job.owner)
        return kiosk::RequestContext::On(job.owner->server);
    return job.lookUpServer ? kiosk::RequestContext::On(*job.lookUpServer) : kiosk::RequestContext::NoStay();
}

void AskForCardUser(ChainContext &c, const CardUserJob &job)
{
    c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(job.card),
                       ContextOf(job));
}

bool TakeUp(ChainContext &c, CardUserJob &job);

// Starts the reads waiting, in turn, until one is under way. A read that
// cannot go on at once has been put off and the next one starts here, in a
// loop: any number of them put off at once leaves the stack as it was.
void StartNextJob(ChainContext &c)
{
    auto &jobs = c.session.cardUserJobs;
    while (!jobs.empty() && !TakeUp(c, jobs.front()))
        jobs.pop_front();
}

// The read is over; the next one waiting starts.
void EndJob(ChainContext &c)
{
    c.session.cardUserJobs.pop_front();
    StartNextJob(c);
}

// The read cannot go on now: it waits, and why is told once.
void NoteWait(const CardUserJob &job, const QString &reason)
{
    if (job.record)
        job.record->PutOff(reason);
}

// The server answered, but the read cannot go on now: it waits.
void PutOff(ChainContext &c, CardUserJob &job, const QString &reason)
{
    NoteWait(job, reason);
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

// Whether a visit noted for a read is the member's on `host` (a visit noted
// with no server is taken as hers wherever she is found).
bool IsHers(const kiosk::ReadVisit &visit, int member, const QString &host)
{
    return visit.member == member && (visit.server.isEmpty() || kiosk::ServerAddress::sameServer(visit.server, host));
}

// The read's next step, by what its file says and what its card's record
// answered, if it was asked.
kiosk::CardReadStep StepOf(ChainContext &c, const CardUserJob &job,
                           const std::optional<kiosk::CardRecordAnswer> &record = std::nullopt)
{
    const auto isKioskServer = [&c](const QString &host) { return c.workers.AccountOfHost(host).has_value(); };
    return kiosk::NextCardReadStep(job.record ? job.record->CardMember() : 0,
                                   job.record ? job.record->Visit() : std::nullopt, record, isKioskServer);
}

// The read is `step.member`'s on `step.server`, which takes every request of
// it from here on, beginning with her last visit. She is written into the
// read's file first, so that a later try goes on for her there, whoever
// holds the card by then; her visit noted at the read stays, and is the
// read's. False when she could not be written: the read waits, told, and is
// settled again at its next try.
bool GoOnFor(ChainContext &c, CardUserJob &job, const kiosk::CardReadStep &step)
{
    const kiosk::ServerAccount server = *c.workers.AccountOfHost(step.server);
    const std::optional<kiosk::ReadVisit> noted = job.record ? job.record->Visit() : std::nullopt;
    kiosk::ReadVisit owner{0, step.member, server.host, false};
    if (noted && noted->id > 0 && IsHers(*noted, step.member, server.host)) {
        owner.id = noted->id;
        owner.ended = noted->ended;
    }
    if (job.record && !job.record->NoteVisit(owner)) {
        NoteWait(job, QStringLiteral("whose read it is (member %1 on %2) could not be written into its file")
                          .arg(step.member)
                          .arg(server.host));
        return false;
    }
    if (job.record && !step.note.isEmpty())
        job.record->Tell(step.note);
    job.owner = CardReadOwner{step.member, server, owner.id > 0 ? std::optional(owner) : std::nullopt};
    job.member = std::make_unique<webPerson>();
    job.member->SetId(step.member);
    c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER_LAST_VISIT, "mach-api/visits/?userid=",
                       QByteArray::number(step.member) + "&last=1", ContextOf(job));
    return true;
}

// Follows the read's step; false when the read has ended for now (put off
// or dropped), to be taken off the queue by the caller.
bool Follow(ChainContext &c, CardUserJob &job, const kiosk::CardReadStep &step)
{
    switch (step.kind) {
    case kiosk::CardReadStep::AskTheRecord:
        job.lookUpServer = step.server.isEmpty() ? std::nullopt : c.workers.AccountOfHost(step.server);
        AskForCardUser(c, job);
        return true;
    case kiosk::CardReadStep::GoOn:
        return GoOnFor(c, job, step);
    case kiosk::CardReadStep::Wait:
        NoteWait(job, step.note);
        return false;
    case kiosk::CardReadStep::Drop:
        // A drop not written is held by the record, which notes it before
        // anything else of the read.
        if (job.record)
            (void)job.record->MarkDropped(step.note);
        return false;
    }
    return false;
}

// A read whose owner is written goes on for her on her server, without
// asking who holds the card: the desk may have given it on since. Any other
// read first asks the card's record, on the server of the stay it was read
// in first. False when the read waits or is dropped instead.
bool TakeUp(ChainContext &c, CardUserJob &job)
{
    return Follow(c, job, StepOf(c, job));
}

// The card's record answered (`holder` 0: no server of the kiosk holds the
// card): the read is settled by it and goes on, or ends for now.
void Settle(ChainContext &c, CardUserJob &job, const kiosk::CardRecordAnswer &record)
{
    if (!Follow(c, job, StepOf(c, job, record)))
        EndJob(c);
}

// A drop not written is held by the record, which notes it before anything
// else of the read.
void DropJob(ChainContext &c, CardUserJob &job, const QString &reason)
{
    if (job.record)
        (void)job.record->MarkDropped(reason);
    EndJob(c);
}

// Whether the read has nothing of its own to send of the card exercise: the
// server took it from this read already, or its result is an earlier read's
// of the card, which sent it, waits with it or gave it up.
bool SentOrEarlierReads(const CardUserJob &job, int exercise)
{
    return job.record && job.record->IsSentOrEarlierReads(exercise);
}

// Sends the next exercise of the owner's visit with results to send; once
// none is left, the read is done unless an upload failed.
void UploadNextCardActivity(ChainContext &c, CardUserJob &job)
{
    webVisit *visit = job.member ? job.member->GetLastVisit() : nullptr;
    if (const std::optional<kiosk::VisitUpload> next = visit ? job.fates.NextUpload(*visit) : std::nullopt) {
        job.sending = next->exercise;
        const kiosk::PlannedUpload upload = kiosk::PlannedUploadOf(*next->activity, next->exercise, visit->GetId());
        c.workers.QueueBody(kiosk::CardUserWorker, REQ_UPLOAD_CARD_ACTIVITY, "mach-api/visits_activities/",
                            upload.path, upload.body, "PUT", ContextOf(job));
        return;
    }
    // One not written stays pending with every upload confirmed: its next
    // try has nothing to send and marks it done.
    if (job.record && !job.failed)
        (void)job.record->MarkDone();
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
// Nobody holds it only when every configured server says so: an alternative
// that missed its catalogue round, or failed the look-up, may hold it, so
// the read waits for it.
void OnCardUser(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    kiosk::AnswerRead read{};
    std::unique_ptr<webPerson> holder;
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &running) {
        return kiosk::ParseCardUser(answer, holder, running.card);
    });
    if (job == nullptr)
        return;
    if (read == kiosk::AnswerRead::Read) {
        Settle(c, *job, {holder->GetId(), done.server().host});
    } else if (!job->askedOther && c.workers.AlternativeConfigured()) {
        job->askedOther = true;
        job->unknownToFirst = read == kiosk::AnswerRead::Rejected;
        job->lookUpServer = c.workers.IsAlternative(done.server()) ? c.workers.Primary() : c.workers.Alternative();
        AskForCardUser(c, *job);
    } else if (read == kiosk::AnswerRead::Rejected && (!job->askedOther || job->unknownToFirst)) {
        Settle(c, *job, {});
    } else {
        PutOff(c, *job, done);
    }
}

// When the card was read, on the UTC scale of the server's clock, as the
// server's Dates and the kiosk's steady clock measured it; none while no
// Date of that server tells it: the read is then not placed by time at all,
// since the kiosk's own clock may be minutes or hours off the server's.
std::optional<kiosk::DateTime> ReadMomentOnServer(const CardUserJob &job)
{
    const std::optional<qint64> ms =
        job.record ? job.record->KeepReadOnServerMs(job.owner->server.host) : std::nullopt;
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

// The owner's visits come newest first, from her last one back.
QString FirstVisitPage(int owner)
{
    return QStringLiteral("mach-api/v1/visits/?o=-login&page_size=%1&user__id=%2").arg(gPageSize).arg(owner);
}

// Asks for a page of the owner's visits; false when the page was asked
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

// Whether the read ends its visit: not once the kiosk ended it, nor once the
// server shows it ended, whose end would move.
bool EndsVisit(const CardUserJob &job, const webVisit &visit)
{
    const std::optional<kiosk::ReadVisit> &noted = job.owner->visit;
    return visit.IsOpen() && !(noted && noted->id == visit.GetId() && noted->ended);
}

// The read's results go into its visit, ended first unless it has ended, and
// up, one exercise after the other. The visit is noted first: a read cut
// short goes on into it, and the end noted is not sent again. A note that
// could not be written puts the read off before anything goes: a later try
// would trust a note that is not there.
void FillVisit(ChainContext &c, CardUserJob &job, webVisit &visit)
{
    const bool end = EndsVisit(job, visit);
    if (job.record && !job.record->NoteVisit({visit.GetId(), job.owner->member, job.owner->server.host, end})) {
        PutOff(c, job, QStringLiteral("its visit (%1) could not be written into its file").arg(visit.GetId()));
        return;
    }
    if (end)
        c.workers.QueueBody(kiosk::CardUserWorker, REQ_CARD_USER_VISIT_END, "mach-api/visits/",
                            QString::number(visit.GetId()) + QLatin1Char('/'), visit.BuildVisitEndJSON(), "PUT",
                            ContextOf(job));
    const kiosk::MergedCardExercises merged = kiosk::MergeCardResults(*job.visit, visit, job.exerciseNumbers);
    job.visit.reset();
    job.fates = kiosk::DecideReadFates(visit, merged, [&](int exercise) { return SentOrEarlierReads(job, exercise); });
    if (job.fates.nothingMatched) {
        DropJob(c, job, kiosk::kNoMatchingExercise);
        return;
    }
    // What could not be noted is not sent. A result given up whose note could
    // not be stored puts the read off, unplanned: it is merged again into its
    // visit, noted, later. The record holds the plan, made for this visit,
    // and puts the read off as a failed upload does: merged again, the
    // results would go into whatever visit is the user's last by then, and a
    // full disk would repeat the look-ups and the visit end.
    if (job.record
        && (!job.fates.NoteGivenUp(*job.record)
            || !job.record->PlanUploads(job.fates.Planned(visit.GetId()), job.owner->server.host))) {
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
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &running) {
        return kiosk::ParseCardUserVisit(answer, *running.member);
    });
    if (job == nullptr)
        return;
    if (read != kiosk::AnswerRead::Read) {
        PutOff(c, *job, done);
        return;
    }
    webVisit *visit = job->member->GetLastVisit();
    if (visit == nullptr) {
        DropJob(c, *job, QStringLiteral("no last visit"));
        return;
    }
    // A fresh read goes into the last visit; one whose visit is known goes
    // there; one taken up again with none known, into the last visit begun by
    // the read. The owner's visit under way may be none of these: it is
    // then neither ended nor given the results.
    const std::optional<kiosk::ReadVisit> &known = job->owner->visit;
    const bool placedByTime = !known && job->takenUpAgain;
    const std::optional<kiosk::DateTime> readAt = placedByTime ? ReadMomentOnServer(*job) : std::nullopt;
    if (placedByTime && (!readAt || !HasBegin(*visit))) {
        PutOff(c, *job, readAt ? kNoVisitBegin : kNoServerClock);
        return;
    }
    if (known ? visit->GetId() != known->id : placedByTime && BeganAfter(*readAt, *visit)) {
        job->newestVisit = visit->GetId();
        AskForVisitPage(c, *job, FirstVisitPage(job->owner->member));
        return;
    }
    FillVisit(c, *job, *visit);
}

// Whether the page, read in turn, leaves the owner's visits newest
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

// The read's visit is looked for from the owner's newest visit back. It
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
        known = running.owner->visit;
        const std::optional<kiosk::DateTime> readAt = known ? std::nullopt : ReadMomentOnServer(running);
        noServerClock = !known && !readAt;
        if (noServerClock)
            return false;
        const kiosk::VisitSought sought{running.owner->member, known ? known->id : 0,
                                        readAt.value_or(kiosk::DateTime())};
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
        job->member->SetLastVisit(std::move(found));
        FillVisit(c, *job, *job->member->GetLastVisit());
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
        StartNextJob(*this);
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
