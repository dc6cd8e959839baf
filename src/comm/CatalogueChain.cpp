// The catalogue chain that runs whenever the login screen shows: the kiosk's
// facility, then the available activities, the equipment, the training
// templates and, on the primary server only, the configuration, one request
// after the other on the main worker. Beside it the two walks that come back
// to the main worker one answer at a time: the activity pictures and the tag
// pages.

#include "CommunicationCtrl.h"

#include "AvailableActivitiesReader.h"
#include "ConfigReader.h"
#include "EquipmentReader.h"
#include "RequestDoneEvent.h"
#include "TagsReader.h"
#include "WebResultCodes.h"
#include "readers/TemplateReader.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"

using kiosk::AnswerRead;
using kiosk::JsonNode;

kiosk::AnswerBranches CommunicationCtrl::CatalogueBranches()
{
    static constexpr kiosk::AnswerBranch branches[] = {
        {WM_KIOSK_REQUEST_DONE, REQ_EQUIPMENTS_AS_LOGGED, &CommunicationCtrl::OnEquipmentsAsLogged},
        {WM_KIOSK_REQUEST_DONE, REQ_AVAILABLE_ACTIVITIES, &CommunicationCtrl::OnAvailableActivities},
        {WM_KIOSK_REQUEST_DONE, REQ_EQUIPMENTS, &CommunicationCtrl::OnEquipments},
        {WM_KIOSK_REQUEST_DONE, REQ_TRAINING_TEMPLATES, &CommunicationCtrl::OnTrainingTemplates},
        {WM_KIOSK_REQUEST_DONE, REQ_CONFIG, &CommunicationCtrl::OnConfig},
        {WM_KIOSK_REQUEST_DONE, REQ_ACTIVITY_IMAGE, &CommunicationCtrl::OnActivityImage},
        {WM_KIOSK_REQUEST_DONE, REQ_TAGS, &CommunicationCtrl::OnTags},
    };
    return branches;
}

// The answer came from the server the main worker group runs on, so it is kept
// as that server's catalogue.
void CommunicationCtrl::OnEquipmentsAsLogged(const kiosk::RequestDoneEvent &done)
{
    int equipmentId = 0;
    int facilityId = 0;
    const AnswerRead read = kiosk::ReadAnswer(
        done.answer(), [&](const JsonNode &answer) { return ParseFacility(answer, equipmentId, facilityId); });
    if (read == AnswerRead::Read) {
        CurrentKioskFacility() = {equipmentId, facilityId};
        RequestAvailableActivities();
    } else if (gMainGroupOnAlternative && gAlternativeServerUsable) {
        // Only the login form offers the alternative server again.
        gAlternativeServerUsable = false;
        SwitchToPrimaryServer();
        // To the login screen, a chain that ended without a configuration.
        Report(-REQ_CONFIG);
    } else {
        Report(-REQ_EQUIPMENTS_AS_LOGGED);
    }
}

void CommunicationCtrl::OnAvailableActivities(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        Report(kiosk::WebResult::TransportFailure, done.status());
        return;
    }
    auto &activities = gMainGroupOnAlternative ? gAvailableActivitiesAlternative : gAvailableActivitiesPrimary;
    const AnswerRead read = kiosk::ReadAnswer(
        done.answer(), [&](const JsonNode &answer) { return ParseAvailableActivities(answer, activities); });
    if (read != AnswerRead::Read) {
        ShowError(QStringLiteral("_ERROR_AVAILABLE_ACTIVITIES"));
        Report(kiosk::WebResult::TransportFailure, done.status());
        return;
    }
    QueueGet(MainWorker, REQ_EQUIPMENTS, "mach-api/equipments/", QByteArray());
}

void CommunicationCtrl::OnEquipments(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        ShowMainAnswer();
        Report(kiosk::WebResult::LoginRefused);
        return;
    }
    auto &equipment = gMainGroupOnAlternative ? gEquipmentAlternative : gEquipmentPrimary;
    const AnswerRead read = kiosk::ReadAnswer(
        done.answer(), [&](const JsonNode &answer) { return ParseEquipments(answer, equipment); });
    if (read != AnswerRead::Read) {
        ShowError(QStringLiteral("_ERROR_GETTING_MACHINE"));
        Report(kiosk::WebResult::LoginRefused);
        return;
    }
    QueueGet(MainWorker, REQ_TRAINING_TEMPLATES, "mach-api/trainings_templates/", QByteArray());
}

// Templates that cannot be read do not stop the chain; the please-wait text
// stays after a bad status until it closes itself.
void CommunicationCtrl::OnTrainingTemplates(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        Report(kiosk::WebResult::TemplatesFailed);
        return;
    }
    auto &templates = gMainGroupOnAlternative ? gTrainingTemplatesAlternative : gTrainingTemplates;
    kiosk::ReadAnswer(done.answer(), [&](const JsonNode &answer) { return ParseTemplates(answer, templates); });
    if (!gMainGroupOnAlternative) {
        RequestConfig();
        return;
    }
    // The configuration is the primary server's only.
    Report(REQ_CONFIG);
    CloseMessageForm();
}

// 120 ends the chain in every case, after -120 when the configuration was not had.
void CommunicationCtrl::OnConfig(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status())) {
        Report(-REQ_CONFIG);
        CloseMessageForm();
        return;
    }
    if (kiosk::ReadAnswer(done.answer(), kiosk::ParseConfig) != AnswerRead::Read)
        Report(-REQ_CONFIG);
    Report(REQ_CONFIG);
    CloseMessageForm();
}

// The worker has written the picture; the staff see how far the walk is.
void CommunicationCtrl::OnActivityImage(const kiosk::RequestDoneEvent &)
{
    ShowAnswer(QStringLiteral("Pic: %1/%2").arg(m_imageCounter).arg(gAvailableActivities.size()));
    DownloadNextActivityImage();
}

// Each page names the next; the pending kind stays, so every page comes back here.
void CommunicationCtrl::OnTags(const kiosk::RequestDoneEvent &done)
{
    if (!kiosk::GoodStatus(done.status()))
        return;
    QString nextPage;
    const AnswerRead read = kiosk::ReadAnswer(
        done.answer(), [&](const JsonNode &answer) { return ParseTags(nextPage, m_tags, answer); });
    if (read != AnswerRead::Read) {
        Report(-REQ_TAGS);
        return;
    }
    if (!nextPage.isEmpty() && nextPage != QLatin1String("null") && AskTagPage(nextPage))
        return;
    Report(REQ_TAGS);
}

// A server that keeps naming a next page (empty pages, a link to itself) would
// otherwise be asked for as long as the kiosk runs.
bool CommunicationCtrl::AskTagPage(const QString &path)
{
    if (m_tagPagesAsked.size() >= kMaxTagPages || m_tagPagesAsked.contains(path))
        return false;
    m_tagPagesAsked.insert(path);
    QueueGet(MainWorker, REQ_TAGS, path.toUtf8(), QByteArray());
    return true;
}
