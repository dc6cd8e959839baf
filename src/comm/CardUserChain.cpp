#include "ChainContext.h"

#include "CommunicationCtrl.h"
#include "CommunicationThread.h"
#include "HistoryPaging.h"
#include "MemberRecordReader.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "UrlEncoding.h"
#include "model/KindMap.h"
#include "model/ServerTime.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"
#include "settings/Globals.h"

// A card read on the home screen: its results are merged into the last visit
// of the card's user on the server, the visit is ended and each exercise with
// results goes up, one after the other's answer. A read taken up again later
// whose card user has begun another visit since goes into the visit it was
// read in instead. Nothing of this is shown: the member goes on using the
// kiosk meanwhile. One read at a time, so a second card waits with its own
// number and visit.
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

// The read is over; the next one waiting starts.
void EndJob(ChainContext &c)
{
    c.session.cardUserJobs.pop_front();
    if (!c.session.cardUserJobs.empty())
        AskForCardUser(c, c.session.cardUserJobs.front());
}

// A look-up failed: the read is tried again later, after a delay.
void PutOff(ChainContext &c, CardUserJob &job, const kiosk::RequestDoneEvent &done)
{
    if (job.record)
        job.record->UploadFailed(-1, done.answered() ? done.httpStatus() : 0);
    EndJob(c);
}

void DropJob(ChainContext &c, CardUserJob &job, const QString &reason)
{
    if (job.record)
        job.record->MarkDropped(reason);
    EndJob(c);
}

bool Confirmed(const CardUserJob &job, int exercise)
{
    return job.record && exercise >= 0 && job.record->IsConfirmed(exercise);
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
    if (read == kiosk::AnswerRead::Read) {
        job->server = done.server();
        c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER_LAST_VISIT, "mach-api/visits/?userid=",
                           QByteArray::number(c.session.cardUser->GetId()) + "&last=1", ContextOf(*job));
    } else if (!job->askedOther && c.workers.AlternativeConfigured()) {
        job->askedOther = true;
        job->unknownToFirst = read == kiosk::AnswerRead::Rejected;
        job->server = c.workers.IsAlternative(done.server()) ? c.workers.Primary() : c.workers.Alternative();
        AskForCardUser(c, *job);
    } else if (read == kiosk::AnswerRead::Rejected && (!job->askedOther || job->unknownToFirst)) {
        DropJob(c, *job, QStringLiteral("no card user"));
    } else {
        PutOff(c, *job, done);
    }
}

// When the card was read, on the UTC scale; none when the record does not
// know.
std::optional<kiosk::DateTime> ReadMoment(const CardUserJob &job)
{
    const QString read = job.record ? job.record->ReadTime() : QString();
    if (read.isEmpty())
        return std::nullopt;
    try {
        return kiosk::ServerMomentUtc(read);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A visit begun after the read (the next one under way by the time a read
// cut short is taken up again) holds none of its results.
bool BeganAfterTheRead(const CardUserJob &job, const webVisit &visit)
{
    const std::optional<kiosk::DateTime> read = ReadMoment(job);
    return read && kiosk::ServerMomentUtc(visit.GetLoginText()) > *read;
}

// Asks for a page of the card user's visits, oldest first; false when the
// page was asked for before or the pages run past their bound.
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
// up, one exercise after the other.
void FillVisit(ChainContext &c, CardUserJob &job, webVisit &visit, bool end)
{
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
    // The user's visit under way began after the read: it is neither ended
    // nor given the results, which belong to the visit the card was read in.
    if (BeganAfterTheRead(*job, *visit)) {
        AskForVisitPage(c, *job,
                        QStringLiteral("mach-api/v1/visits/?o=login&page_size=%1&user__id=%2")
                            .arg(gPageSize)
                            .arg(c.session.cardUser->GetId()));
        return;
    }
    FillVisit(c, *job, *visit, true);
}

// The card user's visits come oldest first: the read's visit is the last one
// that began before it. That one stands in for the user's last visit from
// here on; it is ended only when it is still open, as a closed one would have
// its end moved.
void OnCardUserVisits(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (PutOffWithoutCatalogue(c, done))
        return;
    kiosk::AnswerRead read{};
    QString next;
    bool passed = false;
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, CardUserJob &running) {
        const std::optional<kiosk::DateTime> readAt = ReadMoment(running);
        return readAt
            && kiosk::ReadLatestVisitBefore(answer, c.session.cardUser->GetId(), *readAt, running.visitOfTheRead, next,
                                            passed);
    });
    if (job == nullptr)
        return;
    if (read != kiosk::AnswerRead::Read) {
        PutOff(c, *job, done);
        return;
    }
    if (!passed && !next.isEmpty() && next != QLatin1String("null") && AskForVisitPage(c, *job, next))
        return;
    if (!job->visitOfTheRead) {
        DropJob(c, *job, QStringLiteral("no visit before the read"));
        return;
    }
    c.session.cardUser->SetLastVisit(std::move(job->visitOfTheRead));
    webVisit &visit = *c.session.cardUser->GetLastVisit();
    FillVisit(c, *job, visit, !(visit.GetLogout() > kiosk::DateTime()));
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
        AskForCardUser(*this, session.cardUserJobs.front());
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
