// The catalogue chain that runs whenever the login screen shows: the kiosk's
// facility, then the available activities, the equipment, the training
// templates and, on the primary server only, the configuration, one request
// after the other on the main worker. The alternative server's catalogues are
// loaded by a round of their own on the version worker, pinned there, which
// leaves the main group and the catalogues in use where they are and reports
// its outcome in codes of its own. Beside it
// the two walks that come back to the main worker one answer at a time: the
// activity pictures and the tag pages.

#include "CommunicationCtrl.h"

#include "AvailableActivitiesReader.h"
#include "ChainContext.h"
#include "CommunicationThread.h"
#include "ConfigReader.h"
#include "EquipmentReader.h"
#include "RequestDoneEvent.h"
#include "TagsReader.h"
#include "catalogue/Catalogues.h"
#include "readers/TemplateReader.h"
#include "settings/KioskLog.h"

#include <algorithm>
#include <utility>

namespace {

using kiosk::AnswerRead;
using kiosk::ChainContext;
using kiosk::JsonNode;

constexpr qsizetype kMaxTagPages = 100;

// The server an answer of the round came from, whatever the main group did
// since the request went: a login may have moved it meanwhile. What is read
// is that server's catalogue; it is put in use only where the main group
// stands on that server, never by a round pinned to a server.
struct Round
{
    bool alternative = false;
    bool pinned = false;
    bool inUse = false;
};

Round RoundOf(const kiosk::WorkerPool &workers, const kiosk::RequestDoneEvent &done)
{
    const bool alternative = workers.IsAlternative(done.server());
    const bool pinned = done.context().server.has_value();
    return {alternative, pinned, !pinned && alternative == workers.MainGroupOnAlternative()};
}

// The next request of the round, on the worker and for the server of the last.
void AskNext(ChainContext &c, const kiosk::RequestDoneEvent &done, int kind, const QByteArray &prefix)
{
    const bool pinned = done.context().server.has_value();
    c.workers.QueueGet(pinned ? kiosk::VersionWorker : kiosk::MainWorker, kind, prefix, QByteArray(),
                       done.context());
}

// Reads one catalogue into the copy of the round's server; the reader also
// puts it in use, which is undone where the round may not.
template <class Catalogue, class Reader>
AnswerRead ReadCatalogue(const Round &round, const kiosk::RequestDoneEvent &done, Catalogue &inUse,
                         Catalogue &primary, Catalogue &alternative, Reader &&reader)
{
    Catalogue &own = round.alternative ? alternative : primary;
    std::optional<Catalogue> kept;
    if (!round.inUse)
        kept = inUse;
    const AnswerRead read =
        kiosk::ReadAnswer(done.answer(), [&](const JsonNode &answer) { return reader(answer, own); });
    if (kept)
        inUse = std::move(*kept);
    return read;
}

// The alternative's round ends by itself, in codes of its own: its outcome is
// never taken for the main round's, whose failures start the reconnect timer.
void EndAlternativeRound(ChainContext &c, int code)
{
    c.session.alternativeRoundUnderWay = false;
    ChainContext::CloseMessageForm();
    ChainContext::Report(code);
}

QString FailureOf(const kiosk::RequestDoneEvent &done)
{
    if (!done.answered())
        return QStringLiteral("no answer");
    if (!done.accepted())
        return QStringLiteral("HTTP %1").arg(done.httpStatus());
    return QStringLiteral("an answer that could not be read");
}

// Card results of the alternative's members wait for its catalogues, yet
// nobody at the kiosk can tell: the operator hears of it when it begins, once
// until a round of it has ended well. No member reads of it: the please-wait
// text goes as at the round's end.
void FailAlternativeRound(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!std::exchange(c.session.alternativeRoundFailureTold, true))
        kiosk::TellOperator(QStringLiteral("Catalogues: the alternative server's catalogues could not be loaded (%1); "
                                           "card results of its members wait until a later round loads them")
                                .arg(FailureOf(done)));
    EndAlternativeRound(c, kiosk::WebResult::AlternativeRoundFailed);
}

// A step that got no answer, a failure answer or one that could not be read:
// the alternative's round ends there; the main round shows the translated
// `errorKey` (the server's answer when none) and reports `code`.
void StepFailed(ChainContext &c, const Round &round, const kiosk::RequestDoneEvent &done, const char *errorKey,
                int code, int lParam = 0)
{
    if (round.pinned) {
        FailAlternativeRound(c, done);
        return;
    }
    if (errorKey != nullptr)
        ChainContext::ShowError(QString::fromLatin1(errorKey));
    else
        c.ShowMainAnswer();
    ChainContext::Report(code, lParam);
}

// The answer names the kiosk's facility on the round's server.
void OnEquipmentsAsLogged(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const Round round = RoundOf(c.workers, done);
    int equipmentId = 0;
    int facilityId = 0;
    const AnswerRead read = kiosk::ReadAnswer(done.answer(), [&](const JsonNode &answer) {
        return CommunicationCtrl::ParseFacility(answer, equipmentId, facilityId);
    });
    if (read == AnswerRead::Read) {
        (round.alternative ? gKioskFacilityAlternative : gKioskFacilityPrimary) = {equipmentId, facilityId};
        if (round.pinned)
            AskNext(c, done, REQ_AVAILABLE_ACTIVITIES, "mach-api/available_activities/");
        else
            c.ctrl.RequestAvailableActivities();
    } else if (round.alternative && c.workers.AlternativeConfigured()) {
        // Only the login form offers the alternative server to logins again;
        // card results waiting for it have it tried at later rounds.
        c.workers.SetAlternativeStanding(kiosk::AlternativeServer::GivenUp);
        if (round.pinned) {
            FailAlternativeRound(c, done);
            return;
        }
        c.ctrl.RestoreServers();
        // To the login screen, a chain that ended without a configuration.
        ChainContext::Report(-REQ_CONFIG);
    } else if (round.pinned) {
        FailAlternativeRound(c, done);
    } else {
        ChainContext::Report(-REQ_EQUIPMENTS_AS_LOGGED);
    }
}

void OnAvailableActivities(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const Round round = RoundOf(c.workers, done);
    if (!done.accepted()) {
        StepFailed(c, round, done, nullptr, kiosk::WebResult::TransportFailure, done.status());
        return;
    }
    const AnswerRead read = ReadCatalogue(round, done, gAvailableActivities, gAvailableActivitiesPrimary,
                                          gAvailableActivitiesAlternative, &ParseAvailableActivities);
    if (read != AnswerRead::Read) {
        StepFailed(c, round, done, "_ERROR_AVAILABLE_ACTIVITIES", kiosk::WebResult::TransportFailure, done.status());
        return;
    }
    AskNext(c, done, REQ_EQUIPMENTS, "mach-api/equipments/");
}

// The card-user worker reads card users' visits against a catalogue copy of
// its own: the one of the server each visit came from, which need not be the
// server the main group stands on. A catalogue just read for the server the
// group stands on, where a card user is looked up first, is its catalogue
// too, or card results would be matched against the empty one of start-up.
void ShareWithCardUserWorker(const kiosk::WorkerPool &workers, const Round &round)
{
    if (workers.MainGroupOnAlternative() != round.alternative)
        return;
    gAvailableActivitiesCardUser = round.alternative ? gAvailableActivitiesAlternative : gAvailableActivitiesPrimary;
    gEquipmentCardUser = round.alternative ? gEquipmentAlternative : gEquipmentPrimary;
}

void OnEquipments(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const Round round = RoundOf(c.workers, done);
    if (!done.accepted()) {
        StepFailed(c, round, done, nullptr, kiosk::WebResult::CatalogueFailed);
        return;
    }
    const AnswerRead read =
        ReadCatalogue(round, done, gEquipment, gEquipmentPrimary, gEquipmentAlternative, &ParseEquipments);
    if (read != AnswerRead::Read) {
        StepFailed(c, round, done, "_ERROR_GETTING_MACHINE", kiosk::WebResult::CatalogueFailed);
        return;
    }
    ShareWithCardUserWorker(c.workers, round);
    AskNext(c, done, REQ_TRAINING_TEMPLATES, "mach-api/trainings_templates/");
}

// Templates that cannot be read do not stop the chain, nor the alternative's
// round; the please-wait text of the main round stays after a bad status
// until it closes itself.
void OnTrainingTemplates(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const Round round = RoundOf(c.workers, done);
    if (done.accepted()) {
        auto &templates = round.alternative ? gTrainingTemplatesAlternative : gTrainingTemplates;
        kiosk::ReadAnswer(done.answer(), [&](const JsonNode &answer) { return ParseTemplates(answer, templates); });
    }
    if (round.pinned) {
        c.session.alternativeRoundFailureTold = false;
        EndAlternativeRound(c, kiosk::WebResult::AlternativeRoundEnded);
    } else if (!done.accepted()) {
        ChainContext::Report(kiosk::WebResult::TemplatesFailed);
    } else if (!c.workers.MainGroupOnAlternative()) {
        c.ctrl.RequestConfig();
    } else {
        // The configuration is the primary server's only.
        ChainContext::Report(REQ_CONFIG);
        ChainContext::CloseMessageForm();
    }
}

// 120 ends the chain in every case, after -120 when the configuration was not had.
void OnConfig(ChainContext &, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ChainContext::Report(-REQ_CONFIG);
        ChainContext::CloseMessageForm();
        return;
    }
    if (kiosk::ReadAnswer(done.answer(), kiosk::ParseConfig) != AnswerRead::Read)
        ChainContext::Report(-REQ_CONFIG);
    ChainContext::Report(REQ_CONFIG);
    ChainContext::CloseMessageForm();
}

// The worker has written the picture; the staff see how far the walk is.
void OnActivityImage(ChainContext &c, const kiosk::RequestDoneEvent &)
{
    ChainContext::ShowAnswer(QStringLiteral("Pic: %1/%2").arg(c.session.imageCounter).arg(gAvailableActivities.size()));
    c.ctrl.DownloadNextActivityImage();
}

// A server that keeps naming a next page (empty pages, a link to itself) would
// otherwise be asked for as long as the kiosk runs.
bool AskTagPage(ChainContext &c, const QString &path)
{
    QSet<QString> &asked = c.session.tagPagesAsked;
    if (asked.size() >= kMaxTagPages || asked.contains(path))
        return false;
    asked.insert(path);
    c.workers.QueueGet(kiosk::MainWorker, REQ_TAGS, path.toUtf8(), QByteArray(), kiosk::RequestContext::NoStay());
    return true;
}

// Each page names the next; the pending kind stays, so every page comes back here.
void OnTags(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status()))
        return;
    QString nextPage;
    const AnswerRead read = kiosk::ReadAnswer(
        done.answer(), [&](const JsonNode &answer) { return ParseTags(nextPage, c.session.tags, answer); });
    if (read != AnswerRead::Read) {
        ChainContext::Report(-REQ_TAGS);
        return;
    }
    if (!nextPage.isEmpty() && nextPage != QLatin1String("null") && AskTagPage(c, nextPage))
        return;
    ChainContext::Report(REQ_TAGS);
}

}

bool kiosk::OfAlternativeRound(const RequestDoneEvent &done)
{
    static constexpr int kinds[] = {REQ_EQUIPMENTS_AS_LOGGED, REQ_AVAILABLE_ACTIVITIES, REQ_EQUIPMENTS,
                                    REQ_TRAINING_TEMPLATES};
    return done.msg() == WM_KIOSK_REQUEST_DONE && done.context().server.has_value()
           && std::find(std::begin(kinds), std::end(kinds), done.kind()) != std::end(kinds);
}

kiosk::AnswerBranches kiosk::CatalogueBranches()
{
    static constexpr AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_EQUIPMENTS_AS_LOGGED, &OnEquipmentsAsLogged},
        {WM_KIOSK_REQUEST_DONE, REQ_AVAILABLE_ACTIVITIES, &OnAvailableActivities},
        {WM_KIOSK_REQUEST_DONE, REQ_EQUIPMENTS, &OnEquipments},
        {WM_KIOSK_REQUEST_DONE, REQ_TRAINING_TEMPLATES, &OnTrainingTemplates},
        {WM_KIOSK_REQUEST_DONE, REQ_CONFIG, &OnConfig},
        {WM_KIOSK_REQUEST_DONE, REQ_ACTIVITY_IMAGE, &OnActivityImage},
        {WM_KIOSK_REQUEST_DONE, REQ_TAGS, &OnTags},
    };
    return branches;
}

void CommunicationCtrl::RequestTags()
{
    m_session->tags.clear();
    m_session->tagPagesAsked.clear();
    kiosk::ChainContext chains = Chains();
    AskTagPage(chains, QStringLiteral("mach-api/v1/tags/?page_size=100"));
}
