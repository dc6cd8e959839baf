#include "CommunicationCtrl.h"

#include "Notice.h"
#include "UrlEncoding.h"
#include "platform/MessageWindow.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QCoreApplication>

namespace {

// Completion message of each worker, in the order of CommunicationCtrl::Worker.
constexpr unsigned kCompletionMessages[CommunicationCtrl::WorkerCount] = {
    WM_KIOSK_REQUEST_DONE,    WM_KIOSK_HISTORY_DONE,  WM_KIOSK_CARD_USER_DONE, WM_KIOSK_PICTURE_DONE,
    WM_KIOSK_CARD_OWNER_DONE, WM_KIOSK_REQUEST_DONE,  WM_KIOSK_UPLOAD_DONE,
};

// The main group after its main worker.
constexpr CommunicationCtrl::Worker kRestOfMainGroup[] = {
    CommunicationCtrl::HistoryWorker,   CommunicationCtrl::CardUserWorker, CommunicationCtrl::PictureWorker,
    CommunicationCtrl::CardOwnerWorker, CommunicationCtrl::VersionWorker,  CommunicationCtrl::UploadWorker,
};

std::unique_ptr<CommunicationCtrl> &Instance()
{
    static std::unique_ptr<CommunicationCtrl> instance;
    return instance;
}

}

CommunicationCtrl *CommunicationCtrl::GetInstance()
{
    auto &instance = Instance();
    if (!instance) {
        // The workers and the hidden window go while the application object
        // still exists, as the Windows unit's exit routine ran before it.
        static const bool destroyedWithTheApplication = (qAddPostRoutine(&CommunicationCtrl::DestroyInstance), true);
        Q_UNUSED(destroyedWithTheApplication);
        instance.reset(new CommunicationCtrl());
    }
    return instance.get();
}

void CommunicationCtrl::DestroyInstance()
{
    Instance().reset();
}

CommunicationCtrl::CommunicationCtrl()
    : m_window(std::make_unique<kiosk::MessageWindow>(
          [this](const kiosk::WindowMessageEvent &message) { WndProc(message); }))
{
    for (int i = 0; i < WorkerCount; ++i) {
        m_workers[i] = std::make_unique<CommunicationThread>(m_window.get(), gAddress, gAuthUsername, gAuthPassword,
                                                             kCompletionMessages[i]);
        m_workers[i]->start(QThread::LowestPriority);
    }
}

// The workers go first, in their order, each after its running exchange.
CommunicationCtrl::~CommunicationCtrl()
{
    for (auto &w : m_workers)
        w.reset();
}

void CommunicationCtrl::SetServerAccount(const QString &host, const QString &user, const QString &password)
{
    m_primary = {host, user, password};
}

void CommunicationCtrl::SetAlternativeServerAccount(const QString &host, const QString &user,
                                                    const QString &password)
{
    m_alternative = {host, user, password};
}

void CommunicationCtrl::UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative)
{
    m_primary = primary;
    m_alternative = alternative;
    ReconnectMainGroup(gMainGroupOnAlternative ? m_alternative : m_primary);
    Reconnect(CardUserWorker, gCardUserWorkerOnAlternative ? m_alternative : m_primary);
    Reconnect(CardOwnerWorker, gCardOwnerWorkerOnAlternative ? m_alternative : m_primary);
}

QObject *CommunicationCtrl::GetWindow() const
{
    return m_window.get();
}

// Answers still on their way for this member, or for a login chain that has
// not ended, are dropped from now on.
void CommunicationCtrl::ClearUser()
{
    StopVisitHistory();
    m_person.reset();
    m_loginCard.clear();
    m_loginChain = 0;
    ++m_memberStay;
}

bool CommunicationCtrl::IsStale(const kiosk::RequestContext &context) const
{
    return (context.chain != 0 && context.chain != m_loginChain)
           || (context.member != 0 && context.member != m_memberStay);
}

std::vector<Tags *> CommunicationCtrl::GetTags() const
{
    std::vector<Tags *> tags;
    for (const auto &tag : m_tags)
        tags.push_back(tag.get());
    return tags;
}

void CommunicationCtrl::QueueGet(Worker which, int kind, const QByteArray &prefix, const QByteArray &rest,
                                 kiosk::RequestContext context)
{
    worker(which).QueueGet(kind, prefix, QString::fromLatin1(rest), false, std::move(context));
}

void CommunicationCtrl::QueueBody(Worker which, int kind, const QByteArray &prefix, const QString &rest,
                                  const QByteArray &body, const QByteArray &method, kiosk::RequestContext context)
{
    worker(which).QueueRequest(kind, prefix, rest.toUtf8(), body, method, std::move(context));
}

void CommunicationCtrl::QueueCardRelease(const kiosk::CardRelease &release, kiosk::RequestContext context)
{
    QueueBody(MainWorker, REQ_DELETE_CARD, "mach-api/cards/", QString::number(release.cardId) + QLatin1Char('/'),
              release.body, "DELETE", std::move(context));
}

void CommunicationCtrl::ShowPrepare()
{
    kiosk::Notice::Get().ShowMessageText(TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QStringLiteral("_PREPARE")));
}

// ---- reading requests ----

bool CommunicationCtrl::RequestUserByName(const QString &user, const QString &password)
{
    if (!StartLoginChain())
        return false;
    m_loginUser = user;
    m_loginPassword = password;
    m_loginCard.clear();
    QueueUserLookUp(REQ_USER_BY_NAME);
    return true;
}

bool CommunicationCtrl::RequestUserByCard(const QByteArray &card)
{
    if (!StartLoginChain())
        return false;
    m_loginCard = card;
    QueueUserLookUp(REQ_USER_BY_CARD);
    return true;
}

// Each login is a member stay of its own: whatever the previous one still
// had on its way is dropped.
bool CommunicationCtrl::StartLoginChain()
{
    if (LoginChainRunning())
        return false;
    m_loginChain = ++m_chainsStarted;
    ++m_memberStay;
    return true;
}

void CommunicationCtrl::EndLoginChain(int code)
{
    m_loginChain = 0;
    Report(code);
}

void CommunicationCtrl::RequestAvailableActivities()
{
    m_imageCounter = 0;
    gActivityImageCursor.reset();
    ShowPrepare();
    QueueGet(MainWorker, REQ_AVAILABLE_ACTIVITIES, "mach-api/available_activities/", QByteArray());
}

void CommunicationCtrl::RequestConfig()
{
    QueueGet(MainWorker, REQ_CONFIG, "mach-api/config/", QByteArray());
}

void CommunicationCtrl::RequestClassSchedule()
{
    QueueGet(MainWorker, REQ_CLASS_SCHEDULE, "mach-api/available_scheduled_activities/?nextthirtydays", QByteArray());
}

void CommunicationCtrl::RequestBookings(const QString &rest)
{
    QueueGet(MainWorker, REQ_BOOKINGS, "mach-api/scheduled_activities/", rest.toUtf8(), MemberContext());
}

void CommunicationCtrl::RequestEquipmentsAsLogged()
{
    ShowPrepare();
    QueueBody(MainWorker, REQ_EQUIPMENTS_AS_LOGGED, "mach-api/equipments/?aslogged=1/", QString(), QByteArray(),
              QByteArray());
}

void CommunicationCtrl::EmailVisitComparison(const QString &rest)
{
    QueueBody(MainWorker, REQ_EMAIL_VISIT_COMPARISON, "mach-api/visit_comparison/email/", rest, QByteArray(),
              QByteArray());
}

void CommunicationCtrl::RequestTags()
{
    m_tags.clear();
    m_tagPagesAsked.clear();
    AskTagPage(QStringLiteral("mach-api/v1/tags/?page_size=100"));
}

void CommunicationCtrl::RequestMessages()
{
    if (!m_person)
        return;
    QueueGet(MainWorker, REQ_MESSAGES, "mach-api/messages/?recipientid=",
             QByteArray::number(m_person->GetId()) + "&inbox", MemberContext());
}

void CommunicationCtrl::RequestProgramVisits()
{
    if (!m_person || !m_person->GetLastVisit())
        return;
    QueueGet(MainWorker, REQ_PROGRAM_VISITS, "mach-api/v1/visits/?o=login&page_size=1&training_program__id=",
             QByteArray::number(m_person->GetLastVisit()->GetTrainingProgram()), MemberContext());
}

void CommunicationCtrl::RequestVisitHistory(int userId)
{
    m_historyStopped = false;
    m_visits.clear();
    m_historyPaging.Restart(userId);
    QueueHistoryPage(QStringLiteral("mach-api/v1/visits/?o=login&page_size=%1&user__id=%2").arg(gPageSize).arg(userId));
}

bool CommunicationCtrl::QueueHistoryPage(const QString &path)
{
    if (!m_historyPaging.Ask(path))
        return false;
    QueueGet(HistoryWorker, REQ_VISIT_HISTORY, path.toUtf8(), QByteArray());
    return true;
}

void CommunicationCtrl::RequestCardUser(const QByteArray &card, std::unique_ptr<webVisit> visit)
{
    m_lookedUpCard = card;
    m_cardVisit = std::move(visit);
    QueueGet(CardUserWorker, REQ_CARD_USER, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(card));
}

void CommunicationCtrl::RequestCardOwner(const QByteArray &card)
{
    m_lookedUpCard = card;
    QueueGet(CardOwnerWorker, REQ_CARD_OWNER, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(card));
}

// ---- body requests ----

void CommunicationCtrl::SendVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_START_VISIT, "mach-api/visits/", rest, body, method, MemberContext());
}

// The card to give back is the visit's member's, decided now: the answer may
// come when another member is logged in.
void CommunicationCtrl::SendVisitEnd(const QString &rest, const QByteArray &body, const QByteArray &method,
                                     bool deleteCard)
{
    kiosk::RequestContext context;
    if (deleteCard && m_person)
        context.cardRelease = kiosk::CardRelease{m_person->GetCardId(), m_person->BuildCardReleaseJSON()};
    QueueBody(MainWorker, REQ_END_VISIT, "mach-api/visits/", rest, body, method, std::move(context));
}

void CommunicationCtrl::AssignCard(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_ASSIGN_CARD, "mach-api/cards/?userid=", rest, body, method, MemberContext());
}

void CommunicationCtrl::AssignCardAndStartVisit(const QString &rest, const QByteArray &body,
                                                const QByteArray &method)
{
    QueueBody(MainWorker, REQ_ASSIGN_CARD_START_VISIT, "mach-api/cards/?userid=", rest, body, method, MemberContext());
}

void CommunicationCtrl::AssignCardForRatedVisit(const QString &rest, const QByteArray &body,
                                                const QByteArray &method, int rating)
{
    m_ratingValues[0] = rating;
    QueueBody(MainWorker, REQ_ASSIGN_CARD_RATED_VISIT, "mach-api/cards/?userid=", rest, body, method, MemberContext());
}

void CommunicationCtrl::SendRatedVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method,
                                            int ratingA, int ratingB)
{
    m_ratingValues = {ratingA, ratingB};
    QueueBody(MainWorker, REQ_START_RATED_VISIT, "mach-api/visits/", rest, body, method, MemberContext());
}

void CommunicationCtrl::UpdateMessage(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_UPDATE_MESSAGE, "mach-api/messages/", rest, body, method, MemberContext());
}

void CommunicationCtrl::SendMessage(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_SEND_MESSAGE, "mach-api/messages/", rest, body, method, MemberContext());
}

void CommunicationCtrl::RegisterUser(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_REGISTER_USER, "mach-api/v1/users/", rest, body, method);
}

// JSON travels as UTF-8, whatever the text holds.
void CommunicationCtrl::SendTrainingProgram(const QString &rest, const QString &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_SAVE_TRAINING_PROGRAM, "mach-api/trainings/", rest, body.toUtf8(), method, MemberContext());
}

void CommunicationCtrl::CreateTrainingProgram(const QString &rest, const QByteArray &body,
                                              const QByteArray &method)
{
    QueueBody(MainWorker, REQ_CREATE_TRAINING_PROGRAM, "mach-api/trainings/", rest, body, method, MemberContext());
}

void CommunicationCtrl::BookClass(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_BOOK_CLASS, "mach-api/scheduled_activities/", rest, body, method, MemberContext());
}

void CommunicationCtrl::CancelBooking(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, REQ_CANCEL_BOOKING, "mach-api/scheduled_activities/delete/", rest, body, method, MemberContext());
}

void CommunicationCtrl::DeleteCard()
{
    if (!m_person)
        return;
    QueueCardRelease({m_person->GetCardId(), m_person->BuildCardReleaseJSON()});
}

void CommunicationCtrl::DeleteOwnerCard()
{
    if (!m_cardOwner)
        return;
    QueueBody(CardOwnerWorker, REQ_DELETE_OWNER_CARD, "mach-api/cards/",
              QString::number(m_cardOwner->GetCardId()) + QLatin1Char('/'), QByteArray(), "DELETE");
}

void CommunicationCtrl::SendVisitActivity(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueBody(CardUserWorker, REQ_SEND_VISIT_ACTIVITY, "mach-api/visits_activities/", rest, body, method);
}

void CommunicationCtrl::SendCardVisitActivity(const QString &rest, const QByteArray &body,
                                              const QByteArray &method)
{
    QueueBody(CardUserWorker, REQ_UPLOAD_CARD_ACTIVITY, "mach-api/visits_activities/", rest, body, method);
}

// ---- downloads ----

// Walks the activity catalogue in id order, one picture per call. The cursor is
// the id reached, so a catalogue replaced during the walk leaves nothing dangling.
void CommunicationCtrl::DownloadNextActivityImage()
{
    const kiosk::AvailableActivities &catalogue = gAvailableActivities;
    auto entry = m_imageCounter == 0 || !gActivityImageCursor ? catalogue.begin()
                                                                : catalogue.upper_bound(*gActivityImageCursor);
    while (entry != catalogue.end() && entry->second.GetDisplayPicture().isEmpty())
        ++entry;
    if (entry == catalogue.end()) {
        m_imageCounter = 0;
        gActivityImageCursor.reset();
        return;
    }
    gActivityImageCursor = entry->first;
    ++m_imageCounter;
    worker(MainWorker)
        .QueueGet(REQ_ACTIVITY_IMAGE, "media/",
                  QString::fromLatin1(kiosk::UrlPathEncoded(entry->second.GetDisplayPicture())), true);
}

void CommunicationCtrl::DownloadClassPicture(const QString &folder, const QString &file)
{
    worker(PictureWorker)
        .QueueGet(REQ_CLASS_PICTURE, "media/" + kiosk::UrlPathEncoded(folder),
                  QString::fromLatin1(kiosk::UrlPathEncoded(file)), true);
}

// ---- server switching ----

bool CommunicationCtrl::Reconnect(Worker which, const ServerAccount &account)
{
    return worker(which).Reconnect(account.host, account.user, account.password);
}

bool CommunicationCtrl::ReconnectMainGroup(const ServerAccount &account)
{
    if (!Reconnect(MainWorker, account))
        return false;
    for (Worker w : kRestOfMainGroup)
        Reconnect(w, account);
    return true;
}

void CommunicationCtrl::SwitchToAlternativeServer()
{
    if (!ReconnectMainGroup(m_alternative))
        return;
    gMainGroupOnAlternative = true;
    gAvailableActivities = gAvailableActivitiesAlternative;
    gEquipment = gEquipmentAlternative;
}

void CommunicationCtrl::SwitchToPrimaryServer()
{
    if (!ReconnectMainGroup(m_primary))
        return;
    gMainGroupOnAlternative = false;
    gAvailableActivities = gAvailableActivitiesPrimary;
    gEquipment = gEquipmentPrimary;
    SwitchCardUserWorkerToPrimary();
}

bool CommunicationCtrl::SwitchToAlternativeAndReload()
{
    if (!ReconnectMainGroup(m_alternative))
        return false;
    gMainGroupOnAlternative = true;
    RequestEquipmentsAsLogged();
    return true;
}

void CommunicationCtrl::SwitchCardUserWorkerToAlternative()
{
    gCardUserWorkerOnAlternative = true;
    Reconnect(CardUserWorker, m_alternative);
    gAvailableActivitiesCardUser = gAvailableActivitiesAlternative;
    gEquipmentCardUser = gEquipmentAlternative;
}

void CommunicationCtrl::SwitchCardUserWorkerToPrimary()
{
    gCardUserWorkerOnAlternative = false;
    Reconnect(CardUserWorker, m_primary);
    gAvailableActivitiesCardUser = gAvailableActivitiesPrimary;
    gEquipmentCardUser = gEquipmentPrimary;
}

bool CommunicationCtrl::SwitchCardOwnerWorkerToAlternative()
{
    gCardOwnerWorkerOnAlternative = true;
    return Reconnect(CardOwnerWorker, m_alternative);
}

bool CommunicationCtrl::SwitchCardOwnerWorkerToPrimary()
{
    gCardOwnerWorkerOnAlternative = false;
    return Reconnect(CardOwnerWorker, m_primary);
}

void CommunicationCtrl::RestoreServers()
{
    if (gMainGroupOnAlternative)
        SwitchToPrimaryServer();
    else if (gCardUserWorkerOnAlternative)
        SwitchCardUserWorkerToPrimary();
    if (gCardOwnerWorkerOnAlternative)
        SwitchCardOwnerWorkerToPrimary();
}

void CommunicationCtrl::ReconnectAll(const QString &host, const QString &user, const QString &password)
{
    if (ReconnectMainGroup({host, user, password}))
        RequestAvailableActivities();
}

void CommunicationCtrl::TestServer(const QString &host, const QString &user, const QString &password)
{
    if (Reconnect(VersionWorker, {host, user, password}))
        QueueGet(VersionWorker, REQ_VERSION, "mach-api/version/", QByteArray());
}
