#include "ChainContext.h"

#include "CommunicationCtrl.h"
#include "CommunicationThread.h"
#include "MemberRecordReader.h"
#include "RequestDoneEvent.h"
#include "RequestKinds.h"
#include "UrlEncoding.h"
#include "readers/VisitReader.h"
#include "settings/Globals.h"

// A card read on the home screen: its results are merged into the last visit
// of the card's user on the server, the visit is ended and each exercise with
// results goes up, one after the other's answer. Nothing of this is shown:
// the member goes on using the kiosk meanwhile. One read at a time, so a
// second card waits with its own number and visit.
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

void AskForCardUser(ChainContext &c, const CardUserJob &job)
{
    c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(job.card));
}

// The read is over; the next one waiting starts.
void EndJob(ChainContext &c)
{
    c.session.cardUserJobs.pop_front();
    if (!c.session.cardUserJobs.empty())
        AskForCardUser(c, c.session.cardUserJobs.front());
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

QByteArray ResultBody(const webTrProgActivity &activity, int visitId)
{
    const int type = activity.GetExerciseType();
    if (type == 1)
        return activity.BuildStrengthResultJSON(visitId);
    if (type >= 13 && type <= 17)
        return activity.BuildStepResultJSON(visitId);
    return activity.BuildCardioResultJSON(visitId);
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

// Every upload of the card's exercises is noted before the first goes: a
// read cut short (a refused answer, a kiosk stopped) goes on from these
// requests later, not from a new merge into whatever visit is last by then.
void PlanUploads(const CardUserJob &job, const webVisit &visit)
{
    if (!job.record)
        return;
    for (const auto &activity : visit.GetActivities()) {
        const int exercise = CardExerciseOf(job, *activity);
        if (exercise >= 0 && !activity->IsUploaded() && CarriesResults(*activity) && !Confirmed(job, exercise))
            job.record->PlanUpload(exercise, QString::number(activity->GetId()) + QLatin1Char('/'),
                                   ResultBody(*activity, visit.GetId()));
    }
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
            c.ctrl.SendCardVisitActivity(QString::number(activity->GetId()) + QLatin1Char('/'),
                                         ResultBody(*activity, visit->GetId()), "PUT");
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
        EndJob(c);
        return nullptr;
    }
    read = kiosk::ReadAnswer(done.answer(), [&](const kiosk::JsonNode &answer) { return reader(answer, *job); });
    return job;
}

// Nobody holds the card on this server: the alternative one is asked once.
void OnCardUser(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    kiosk::AnswerRead read{};
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &running) {
        return kiosk::ParseCardUser(answer, c.session.cardUser, running.card);
    });
    if (job == nullptr)
        return;
    if (read == kiosk::AnswerRead::Read) {
        c.workers.QueueGet(kiosk::CardUserWorker, REQ_CARD_USER_LAST_VISIT, "mach-api/visits/?userid=",
                           QByteArray::number(c.session.cardUser->GetId()) + "&last=1");
    } else if (!gCardUserWorkerOnAlternative && gAlternativeServerUsable) {
        c.ctrl.SwitchCardUserWorkerToAlternative();
        AskForCardUser(c, *job);
    } else if (read == kiosk::AnswerRead::Rejected) {
        DropJob(c, *job, QStringLiteral("no card user"));
    } else {
        EndJob(c);
    }
}

void OnCardUserLastVisit(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    kiosk::AnswerRead read{};
    CardUserJob *job = ReadLookUp(c, done, read, [&](const kiosk::JsonNode &answer, const CardUserJob &) {
        return kiosk::ParseCardUserVisit(answer, *c.session.cardUser);
    });
    if (job == nullptr)
        return;
    if (read != kiosk::AnswerRead::Read) {
        EndJob(c);
        return;
    }
    webVisit *visit = c.session.cardUser->GetLastVisit();
    if (visit == nullptr) {
        DropJob(c, *job, QStringLiteral("no last visit"));
        return;
    }
    c.workers.QueueBody(kiosk::CardUserWorker, REQ_CARD_USER_VISIT_END, "mach-api/visits/",
                        QString::number(visit->GetId()) + QLatin1Char('/'), visit->BuildVisitEndJSON(), "PUT");
    job->merged = kiosk::MergeCardResults(*job->visit, *visit, job->exerciseNumbers);
    job->visit.reset();
    if (job->merged.empty()) {
        DropJob(c, *job, QStringLiteral("no matching exercise"));
        return;
    }
    PlanUploads(*job, *visit);
    UploadNextCardActivity(c, *job);
}

// An upload the server refused is not sent again now; the next one follows.
void OnCardActivityUploaded(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    CardUserJob *job = RunningJob(c);
    if (job == nullptr)
        return;
    if (job->sending >= 0 && !done.accepted())
        job->failed = true;
    else if (job->sending >= 0 && job->record)
        job->record->Confirm(job->sending);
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
        {WM_KIOSK_CARD_USER_DONE, REQ_UPLOAD_CARD_ACTIVITY, &OnCardActivityUploaded},
    };
    return branches;
}
