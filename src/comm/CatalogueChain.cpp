// The catalogue chain that runs whenever the login screen shows: the kiosk's
// facility, then the available activities, the equipment, the training
// templates and, on the primary server only, the configuration, one request
// after the other on the main worker. The alternative server's catalogues are
// loaded by a round of their own on the version worker, pinned there, which
// leaves the main group and the catalogues in use where they are. Beside it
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
#include "settings/Globals.h"

namespace {

using kiosk::AnswerRead;
using kiosk::ChainContext;
using kiosk::JsonNode;

constexpr qsizetype kMaxTagPages = 100;

// The server a round of the chain reads: where the main group is, or, for a
// round pinned to a server, that one, the main group and the catalogues in
// use staying as they are.
struct Round
{
    bool alternative = false;
    bool pinned = false;
};

Round RoundOf(const ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const std::optional<kiosk::ServerAccount> &server = done.context().server;
    return server ? Round{c.workers.IsAlternative(*server), true} : Round{gMainGroupOnAlternative, false};
}

// The next request of the round, on the worker and for the server of the last.
void AskNext(ChainContext &c, const kiosk::RequestDoneEvent &done, int kind, const QByteArray &prefix)
{
    const bool pinned = done.context().server.has_value();
    c.workers.QueueGet(pinned ? kiosk::VersionWorker : kiosk::MainWorker, kind, prefix, QByteArray(),
                       done.context());
}

// Reads one catalogue into the copy of the round's server; the reader also
// puts it in use, which a pinned round undoes.
template <class Catalogue, class Reader>
AnswerRead ReadCatalogue(const Round &round, const kiosk::RequestDoneEvent &done, Catalogue &inUse,
                         Catalogue &primary, Catalogue &alternative, Reader &&reader)
{
    Catalogue &own = round.alternative ? alternative : primary;
    std::optional<Catalogue> kept;
    if (round.pinned)
        kept = inUse;
    const AnswerRead read =
        kiosk::ReadAnswer(done.answer(), [&](const JsonNode &answer) { return reader(answer, own); });
    if (kept)
        inUse = std::move(*kept);
    return read;
}

// The answer names the kiosk's facility on the round's server.
void OnEquipmentsAsLogged(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    const Round round = RoundOf(c, done);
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
        if (!round.pinned)
            c.ctrl.RestoreServers();
        // To the login screen, a chain that ended without a configuration.
        ChainContext::Report(-REQ_CONFIG);
    } else {
        ChainContext::Report(-REQ_EQUIPMENTS_AS_LOGGED);
    }
}

void OnAvailableActivities(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        c.ShowMainAnswer();
        ChainContext::Report(kiosk::WebResult::TransportFailure, done.status());
        return;
    }
    const AnswerRead read = ReadCatalogue(RoundOf(c, done), done, gAvailableActivities, gAvailableActivitiesPrimary,
                                          gAvailableActivitiesAlternative, &ParseAvailableActivities);
    if (read != AnswerRead::Read) {
        ChainContext::ShowError(QStringLiteral("_ERROR_AVAILABLE_ACTIVITIES"));
        ChainContext::Report(kiosk::WebResult::TransportFailure, done.status());
        return;
    }
    AskNext(c, done, REQ_EQUIPMENTS, "mach-api/equipments/");
}

// The card-user worker reads card users' visits against a catalogue copy of
// its own, as it may stay on one server while the main group moves. A
// catalogue just read for the server it talks to is its catalogue too, or
// card results would be matched against the empty one of start-up.
void ShareWithCardUserWorker(const Round &round)
{
    if (gCardUserWorkerOnAlternative != round.alternative)
        return;
    gAvailableActivitiesCardUser = round.alternative ? gAvailableActivitiesAlternative : gAvailableActivitiesPrimary;
    gEquipmentCardUser = round.alternative ? gEquipmentAlternative : gEquipmentPrimary;
}

void OnEquipments(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        c.ShowMainAnswer();
        ChainContext::Report(kiosk::WebResult::CatalogueFailed);
        return;
    }
    const Round round = RoundOf(c, done);
    const AnswerRead read =
        ReadCatalogue(round, done, gEquipment, gEquipmentPrimary, gEquipmentAlternative, &ParseEquipments);
    if (read != AnswerRead::Read) {
        ChainContext::ShowError(QStringLiteral("_ERROR_GETTING_MACHINE"));
        ChainContext::Report(kiosk::WebResult::CatalogueFailed);
        return;
    }
    ShareWithCardUserWorker(round);
    AskNext(c, done, REQ_TRAINING_TEMPLATES, "mach-api/trainings_templates/");
}

// Templates that cannot be read do not stop the chain; the please-wait text
// stays after a bad status until it closes itself.
void OnTrainingTemplates(ChainContext &c, const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ChainContext::Report(kiosk::WebResult::TemplatesFailed);
        return;
    }
    const Round round = RoundOf(c, done);
    auto &templates = round.alternative ? gTrainingTemplatesAlternative : gTrainingTemplates;
    kiosk::ReadAnswer(done.answer(), [&](const JsonNode &answer) { return ParseTemplates(answer, templates); });
    if (!round.alternative) {
        c.ctrl.RequestConfig();
        return;
    }
    // The configuration is the primary server's only.
    ChainContext::Report(REQ_CONFIG);
    ChainContext::CloseMessageForm();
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
    c.workers.QueueGet(kiosk::MainWorker, REQ_TAGS, path.toUtf8(), QByteArray());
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
