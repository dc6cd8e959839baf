#include "CommunicationCtrl.h"

#include "CardReleaseRecords.h"
#include "ChainContext.h"
#include "HeldCardReleases.h"
#include "Notice.h"
#include "UrlEncoding.h"
#include "catalogue/Catalogues.h"
#include "platform/MessageWindow.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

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
        // still exists (its destructor runs the post routines): left to the
        // statics, they would end after it, when their threads and events
        // can no longer be wound down.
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
          [this](const kiosk::WindowMessageEvent &message) { WndProc(message); })),
      m_workers(std::make_unique<kiosk::WorkerPool>(m_window.get(),
                                                    ServerAccount{gAddress, gAuthUsername, gAuthPassword})),
      m_session(std::make_unique<kiosk::SessionState>()),
      m_heldReleases(std::make_unique<kiosk::HeldCardReleases>(
          [this](const kiosk::CardReleaseRecords::KeptRelease &kept) { return QueueKeptRelease(kept, REQ_DELETE_CARD); },
          [this](const kiosk::CardReleaseRecords::KeptRelease &kept) {
              return QueueKeptRelease(kept, REQ_RELEASED_CARD_RECORD);
          }))
{
}

// The workers go first, their running exchanges ended or cut short.
CommunicationCtrl::~CommunicationCtrl()
{
    m_workers.reset();
}

kiosk::ChainContext CommunicationCtrl::Chains()
{
    return {*this, *m_session, *m_workers};
}

void CommunicationCtrl::SetServerAccount(const QString &host, const QString &user, const QString &password)
{
    m_workers->SetPrimary({host, user, password});
}

void CommunicationCtrl::SetAlternativeServerAccount(const QString &host, const QString &user,
                                                    const QString &password)
{
    m_workers->SetAlternative({host, user, password});
}

void CommunicationCtrl::UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative)
{
    m_workers->UseServerAccounts(primary, alternative);
}

kiosk::AlternativeServer CommunicationCtrl::AlternativeServerStanding() const
{
    return m_workers->AlternativeStanding();
}

void CommunicationCtrl::SetAlternativeServerStanding(kiosk::AlternativeServer standing)
{
    m_workers->SetAlternativeStanding(standing);
}

QObject *CommunicationCtrl::GetWindow() const
{
    return m_window.get();
}

// ---- the session ----

QByteArray CommunicationCtrl::GetCardText() const
{
    return m_session->loginCard;
}

void CommunicationCtrl::ClearCardText()
{
    m_session->loginCard.clear();
}

QString CommunicationCtrl::GetSignUpRefusal() const
{
    return m_session->signUpRefusal;
}

webPerson *CommunicationCtrl::GetPerson() const
{
    return m_session->person.get();
}

kiosk::StayMark CommunicationCtrl::CurrentStay() const
{
    return m_session->CurrentStay();
}

// The member outlives the session's end of the stay only until the listeners
// have run: a save walk puts back what it changed from the member's programs.
// The main group comes home before the held rounds, so that the staff's
// picture refresh held for the end still moves it where it asked.
void CommunicationCtrl::EndCurrentStay()
{
    const std::unique_ptr<webPerson> member = std::move(m_session->person);
    const kiosk::EndedStay ended{m_session->CurrentStay(), m_session->StayServer(), member.get()};
    m_session->ForgetStay();
    RestoreServers();
    RunHeldRounds();
    std::erase_if(m_stayEndListeners, [](const StayEndListener &l) { return l.owner.isNull(); });
    // A listener may end or begin what adds listeners: the walk is over a copy.
    const std::vector<StayEndListener> listeners = m_stayEndListeners;
    for (const StayEndListener &l : listeners) {
        if (!l.owner.isNull())
            l.listener(ended);
    }
}

bool CommunicationCtrl::EndStay(const kiosk::StayMark &stay)
{
    if (!stay.Current())
        return false;
    EndCurrentStay();
    return true;
}

void CommunicationCtrl::ListenToStayEnds(QObject *owner, std::function<void(const kiosk::EndedStay &)> listener)
{
    m_stayEndListeners.push_back({owner, std::move(listener)});
}

kiosk::VisitList CommunicationCtrl::TakeVisits()
{
    return std::exchange(m_session->visits, {});
}

void CommunicationCtrl::StopVisitHistory()
{
    m_session->historyPaging.Stop();
}

const kiosk::ScheduledActivityList &CommunicationCtrl::GetScheduledActivities() const
{
    return m_session->scheduledActivities;
}

std::vector<Tags *> CommunicationCtrl::GetTags() const
{
    std::vector<Tags *> tags;
    for (const auto &tag : m_session->tags)
        tags.push_back(tag.get());
    return tags;
}

bool CommunicationCtrl::LoginChainRunning() const
{
    return m_session->LoginChainRunning();
}

int CommunicationCtrl::GetImageCounter() const
{
    return m_session->imageCounter;
}

// ---- queueing ----

void CommunicationCtrl::QueueGet(Worker which, int kind, const QByteArray &prefix, const QByteArray &rest,
                                 kiosk::RequestContext context)
{
    m_workers->QueueGet(which, kind, prefix, rest, std::move(context));
}

void CommunicationCtrl::QueueBody(Worker which, int kind, const QByteArray &prefix, const QString &rest,
                                  const QByteArray &body, const QByteArray &method, kiosk::RequestContext context)
{
    m_workers->QueueBody(which, kind, prefix, rest, body, method, std::move(context));
}

void CommunicationCtrl::QueueMemberBody(int kind, const QByteArray &prefix, const QString &rest,
                                        const QByteArray &body, const QByteArray &method)
{
    QueueBody(MainWorker, kind, prefix, rest, body, method, m_session->MemberContext());
}

int CommunicationCtrl::QueueTicketed(int kind, const QByteArray &prefix, const QString &rest, const QByteArray &body,
                                     const QByteArray &method, kiosk::RequestContext context)
{
    const int ticket = GiveTicket(context);
    QueueBody(MainWorker, kind, prefix, rest, body, method, std::move(context));
    return ticket;
}

int CommunicationCtrl::GiveTicket(kiosk::RequestContext &context)
{
    return m_session->NumberRequest(context);
}

// ---- reading requests ----

void CommunicationCtrl::RequestAvailableActivities()
{
    m_session->imageCounter = 0;
    gActivityImageCursor.reset();
    kiosk::ChainContext::ShowText(QStringLiteral("CommunicationCtrl"), QStringLiteral("_PREPARE"));
    QueueGet(MainWorker, REQ_AVAILABLE_ACTIVITIES, "mach-api/available_activities/", QByteArray(),
             kiosk::RequestContext::NoStay());
}

void CommunicationCtrl::RequestConfig()
{
    QueueGet(MainWorker, REQ_CONFIG, "mach-api/config/", QByteArray(), kiosk::RequestContext::NoStay());
}

// The classes the member can book are her server's: the schedule goes there
// with her stay, wherever the workers stand, and one asked for a stay that
// has ended is dropped.
void CommunicationCtrl::RequestClassSchedule()
{
    QueueGet(MainWorker, REQ_CLASS_SCHEDULE, "mach-api/available_scheduled_activities/?nextthirtydays", QByteArray(),
             m_session->MemberContext());
}

void CommunicationCtrl::RequestBookings(const QString &rest, int booking)
{
    kiosk::RequestContext context = m_session->MemberContext();
    context.ticket = booking;
    QueueGet(MainWorker, REQ_BOOKINGS, "mach-api/scheduled_activities/", rest.toUtf8(), std::move(context));
}

void CommunicationCtrl::RequestEquipmentsAsLogged()
{
    kiosk::ChainContext::ShowText(QStringLiteral("CommunicationCtrl"), QStringLiteral("_PREPARE"));
    QueueBody(MainWorker, REQ_EQUIPMENTS_AS_LOGGED, "mach-api/equipments/?aslogged=1/", QString(), QByteArray(),
              QByteArray(), kiosk::RequestContext::NoStay());
}

void CommunicationCtrl::EmailVisitComparison(const QString &rest)
{
    QueueMemberBody(REQ_EMAIL_VISIT_COMPARISON, "mach-api/visit_comparison/email/", rest, QByteArray(), QByteArray());
}

void CommunicationCtrl::RequestMessages()
{
    const webPerson *person = GetPerson();
    if (person == nullptr)
        return;
    QueueGet(MainWorker, REQ_MESSAGES, "mach-api/messages/?recipientid=",
             QByteArray::number(person->GetId()) + "&inbox", m_session->MemberContext());
}

void CommunicationCtrl::RequestProgramVisits()
{
    const webPerson *person = GetPerson();
    if (person == nullptr || person->GetLastVisit() == nullptr)
        return;
    QueueGet(MainWorker, REQ_PROGRAM_VISITS, "mach-api/v1/visits/?o=login&page_size=1&training_program__id=",
             QByteArray::number(person->GetLastVisit()->GetTrainingProgram()), m_session->MemberContext());
}

void CommunicationCtrl::RequestCardUser(const QByteArray &card, std::unique_ptr<webVisit> visit,
                                        std::vector<int> exerciseNumbers,
                                        std::shared_ptr<kiosk::CardUploadRecord> record, kiosk::CardReadRoad road)
{
    kiosk::CardUserJob job;
    job.takenUpAgain = road == kiosk::CardReadRoad::TakenUpAgain;
    job.card = card;
    job.visit = std::move(visit);
    job.exerciseNumbers = std::move(exerciseNumbers);
    job.record = std::move(record);
    Chains().QueueCardUserJob(std::move(job));
}

bool CommunicationCtrl::HoldsCardRead(const QString &readId) const
{
    return m_session->cardUserJobs.Holds(readId);
}

// The look-up belongs to the stay that asked: it goes to the stay's server,
// and its answer, dropped once the stay is over, frees no card for a write
// nobody goes on with.
int CommunicationCtrl::RequestCardOwner(const QByteArray &card)
{
    kiosk::RequestContext context = m_session->MemberContext();
    context.cardLookup = card;
    const int ticket = GiveTicket(context);
    QueueGet(CardOwnerWorker, REQ_CARD_OWNER, "mach-api/users/?cardrfid=", kiosk::UrlEncoded(card),
             std::move(context));
    return ticket;
}

// ---- body requests ----

void CommunicationCtrl::SendVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueMemberBody(REQ_START_VISIT, "mach-api/visits/", rest, body, method);
}

// The card to give back is the visit's member's, decided now, and so is the
// server, the stay's: the end may go out, and its answer come, when another
// member is logged in on another server.
void CommunicationCtrl::SendVisitEnd(const QString &rest, const QByteArray &body, const QByteArray &method,
                                     bool deleteCard)
{
    kiosk::RequestContext context = StayWriteContext();
    if (const webPerson *person = GetPerson(); deleteCard && person != nullptr)
        context.cardRelease = KeepCardRelease(*person, context);
    QueueBody(MainWorker, REQ_END_VISIT, "mach-api/visits/", rest, body, method, std::move(context));
}

int CommunicationCtrl::AssignCard(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    return QueueTicketed(REQ_ASSIGN_CARD, "mach-api/cards/?userid=", rest, body, method, m_session->MemberContext());
}

void CommunicationCtrl::AssignCardAndStartVisit(const QString &rest, const QByteArray &body,
                                                const QByteArray &method)
{
    QueueMemberBody(REQ_ASSIGN_CARD_START_VISIT, "mach-api/cards/?userid=", rest, body, method);
}

void CommunicationCtrl::AssignCardForRatedVisit(const QString &rest, const QByteArray &body,
                                                const QByteArray &method, int rating)
{
    m_session->ratingValues[0] = rating;
    QueueMemberBody(REQ_ASSIGN_CARD_RATED_VISIT, "mach-api/cards/?userid=", rest, body, method);
}

void CommunicationCtrl::SendRatedVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method,
                                            int ratingA, int ratingB)
{
    m_session->ratingValues = {ratingA, ratingB};
    QueueMemberBody(REQ_START_RATED_VISIT, "mach-api/visits/", rest, body, method);
}

void CommunicationCtrl::UpdateMessage(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueMemberBody(REQ_UPDATE_MESSAGE, "mach-api/messages/", rest, body, method);
}

void CommunicationCtrl::SendMessage(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    QueueMemberBody(REQ_SEND_MESSAGE, "mach-api/messages/", rest, body, method);
}

// A request that gets no answer has no reason to show: none of an earlier
// refusal. The sign-up's stay begins here, on the server the main group
// stands on; its answer is dropped once the sign-up has ended it.
int CommunicationCtrl::RegisterUser(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    m_session->signUpRefusal.clear();
    // A stay still under way ends first, by the one end every stay has; that
    // end, or the group's return between stays, brings the main group home,
    // where the new member belongs, not on a refused member's server.
    if (m_session->StayUnderWay())
        EndCurrentStay();
    else
        RestoreServers();
    m_session->StartSignUpStay(AccountOf(MainWorker));
    return QueueTicketed(REQ_REGISTER_USER, "mach-api/v1/users/", rest, body, method, m_session->MemberContext());
}

// JSON travels as UTF-8, whatever the text holds.
int CommunicationCtrl::SendTrainingProgram(const QString &rest, const QString &body, const QByteArray &method)
{
    return QueueTicketed(REQ_SAVE_TRAINING_PROGRAM, "mach-api/trainings/", rest, body.toUtf8(), method,
                         m_session->MemberContext());
}

// Its number keeps its answer from being taken for the program screen's
// request of a walk (a save's report without a number).
int CommunicationCtrl::SendTrainingProgramOf(const kiosk::EndedStay &stay, const QString &rest,
                                             const QString &body, const QByteArray &method)
{
    return QueueTicketed(REQ_SAVE_TRAINING_PROGRAM, "mach-api/trainings/", rest, body.toUtf8(), method,
                         kiosk::RequestContext::On(stay.server.value_or(AccountOf(MainWorker))));
}

int CommunicationCtrl::CreateTrainingProgram(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    m_session->signUpRefusal.clear();
    return QueueTicketed(REQ_CREATE_TRAINING_PROGRAM, "mach-api/trainings/", rest, body, method,
                         m_session->MemberContext());
}

int CommunicationCtrl::BookClass(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    return QueueTicketed(REQ_BOOK_CLASS, "mach-api/scheduled_activities/", rest, body, method,
                         m_session->MemberContext());
}

int CommunicationCtrl::CancelBooking(const QString &rest, const QByteArray &body, const QByteArray &method)
{
    return QueueTicketed(REQ_CANCEL_BOOKING, "mach-api/scheduled_activities/delete/", rest, body, method,
                         m_session->MemberContext());
}

void CommunicationCtrl::DeleteCard()
{
    if (const webPerson *person = GetPerson()) {
        kiosk::RequestContext context = StayWriteContext();
        const kiosk::CardRelease release = KeepCardRelease(*person, context);
        QueueCardRelease(MainWorker, release, std::move(context));
    }
}

// No stay number: a visit end or a card release lands, and its completion is
// handled, once its stay is over too.
kiosk::RequestContext CommunicationCtrl::StayWriteContext() const
{
    return kiosk::RequestContext::On(m_session->StayServer().value_or(AccountOf(MainWorker)));
}

// Kept before it is queued, so that an end of the kiosk before the server has
// it (a power cut too) loses nothing; the request goes to the server its
// record names.
kiosk::CardRelease CommunicationCtrl::KeepCardRelease(const webPerson &person, const kiosk::RequestContext &context)
{
    kiosk::CardRelease release{person.GetCardId(), person.BuildCardReleaseJSON(), QString()};
    release.record = kiosk::CardReleaseRecords::Keep(release, context.server->host);
    m_heldReleases->Sent({context.server->host, release, person.GetId()});
    return release;
}

void CommunicationCtrl::QueueCardRelease(Worker which, const kiosk::CardRelease &release,
                                         kiosk::RequestContext context)
{
    context.releaseRecord = release.record;
    QueueBody(which, REQ_DELETE_CARD, release.Path(), QString(), release.body, "DELETE", std::move(context));
}

// Each goes once a start, and again while it fails.
void CommunicationCtrl::SendKeptCardReleases()
{
    for (const kiosk::CardReleaseRecords::KeptRelease &kept : kiosk::CardReleaseRecords::Load())
        m_heldReleases->SendKept(kept);
}

// On the upload worker, whose failures interrupt no login; one whose server
// the settings no longer name waits for a start that names it again.
bool CommunicationCtrl::QueueKeptRelease(const kiosk::CardReleaseRecords::KeptRelease &kept, int kind)
{
    const std::optional<ServerAccount> server = AccountOfHost(kept.server);
    if (!server) {
        kiosk::TellOperator(QStringLiteral("A kept card release waits for server %1, which the settings no "
                                           "longer name.").arg(kept.server));
        return false;
    }
    if (kind == REQ_DELETE_CARD) {
        QueueCardRelease(UploadWorker, kept.release, kiosk::RequestContext::On(*server));
    } else {
        kiosk::RequestContext context = kiosk::RequestContext::On(*server);
        context.releaseRecord = kept.release.record;
        QueueGet(UploadWorker, kind, kept.release.Path(), QByteArray(), std::move(context));
    }
    return true;
}

void CommunicationCtrl::DeleteOwnerCard(kiosk::RequestContext context)
{
    if (!m_session->cardOwner)
        return;
    QueueBody(CardOwnerWorker, REQ_DELETE_OWNER_CARD, "mach-api/cards/",
              QString::number(m_session->cardOwner->GetCardId()) + QLatin1Char('/'), QByteArray(), "DELETE",
              std::move(context));
}

int CommunicationCtrl::SendVisitActivity(const QString &rest, const QByteArray &body, const QByteArray &method,
                                         std::optional<ServerAccount> server)
{
    kiosk::RequestContext context = server ? kiosk::RequestContext::On(*server) : kiosk::RequestContext::NoStay();
    const int ticket = GiveTicket(context);
    QueueBody(CardUserWorker, REQ_SEND_VISIT_ACTIVITY, "mach-api/visits_activities/", rest, body, method,
              std::move(context));
    return ticket;
}

// ---- downloads ----

// Walks the activity catalogue in id order, one picture per call. The cursor is
// the id reached, so a catalogue replaced during the walk leaves nothing dangling.
void CommunicationCtrl::DownloadNextActivityImage()
{
    const kiosk::AvailableActivities &catalogue = gAvailableActivities;
    int &counter = m_session->imageCounter;
    auto entry = counter == 0 || !gActivityImageCursor ? catalogue.begin()
                                                       : catalogue.upper_bound(*gActivityImageCursor);
    while (entry != catalogue.end() && entry->second.GetDisplayPicture().isEmpty())
        ++entry;
    if (entry == catalogue.end()) {
        counter = 0;
        gActivityImageCursor.reset();
        return;
    }
    gActivityImageCursor = entry->first;
    ++counter;
    m_workers->QueueDownload(MainWorker, REQ_ACTIVITY_IMAGE, "media/",
                             kiosk::UrlPathEncoded(entry->second.GetDisplayPicture()));
}

void CommunicationCtrl::DownloadClassPicture(const QString &folder, const QString &file)
{
    m_workers->QueueDownload(PictureWorker, REQ_CLASS_PICTURE, "media/" + kiosk::UrlPathEncoded(folder),
                             kiosk::UrlPathEncoded(file));
}

// ---- server switching ----

CommunicationCtrl::ServerAccount CommunicationCtrl::AccountOf(Worker which) const
{
    return m_workers->AccountOf(which);
}

bool CommunicationCtrl::MainGroupOnAlternative() const
{
    return m_workers->MainGroupOnAlternative();
}

CommunicationCtrl::ServerAccount CommunicationCtrl::LastVisitServer() const
{
    return m_session->lastVisitServer;
}

std::optional<CommunicationCtrl::ServerAccount> CommunicationCtrl::StayServer() const
{
    return m_session->StayServer();
}

std::optional<CommunicationCtrl::ServerAccount> CommunicationCtrl::AccountOfHost(const QString &host) const
{
    return m_workers->AccountOfHost(host);
}

void CommunicationCtrl::SwitchToAlternativeServer()
{
    m_workers->SwitchToAlternativeServer();
}

void CommunicationCtrl::SwitchToPrimaryServer()
{
    m_workers->SwitchToPrimaryServer();
}

// The version worker answers the staff dialog's server test alone: the round
// goes there, each request pinned to the alternative, and the catalogue chain
// keeps it there (CatalogueChain.cpp).
bool CommunicationCtrl::ReloadAlternativeCatalogues()
{
    if (!m_workers->AlternativeConfigured() || std::exchange(m_session->alternativeRoundUnderWay, true))
        return false;
    kiosk::ChainContext::ShowText(QStringLiteral("CommunicationCtrl"), QStringLiteral("_PREPARE"));
    QueueBody(VersionWorker, REQ_EQUIPMENTS_AS_LOGGED, "mach-api/equipments/?aslogged=1/", QString(), QByteArray(),
              QByteArray(), kiosk::RequestContext::On(m_workers->Alternative()));
    return true;
}

void CommunicationCtrl::RestoreServers()
{
    if (MainGroupHeld()) {
        m_restoreHeld = true;
        return;
    }
    m_workers->RestoreServers();
}

void CommunicationCtrl::ReconnectAll(const QString &host, const QString &user, const QString &password)
{
    if (MainGroupHeld()) {
        m_reconnectHeld = ServerAccount{host, user, password};
        return;
    }
    if (m_workers->ReconnectMainGroup({host, user, password}))
        RequestAvailableActivities();
}

void CommunicationCtrl::RefreshActivityPictures(bool alternative)
{
    if (MainGroupHeld()) {
        m_picturesHeld = alternative;
        return;
    }
    if (alternative)
        SwitchToAlternativeServer();
    else
        SwitchToPrimaryServer();
    DownloadNextActivityImage();
}

bool CommunicationCtrl::MainGroupHeld() const
{
    return m_session->StayUnderWay();
}

// In the order they fall due at the staff dialog: its picture refresh, then
// the return it makes when it closes.
void CommunicationCtrl::RunHeldRounds()
{
    if (MainGroupHeld())
        return;
    if (const std::optional<bool> alternative = std::exchange(m_picturesHeld, std::nullopt))
        RefreshActivityPictures(*alternative);
    if (std::exchange(m_restoreHeld, false))
        RestoreServers();
    // The settings may have named other servers meanwhile: the round goes to
    // the server's account as it is now, or nowhere once the server is gone.
    const std::optional<ServerAccount> held = std::exchange(m_reconnectHeld, std::nullopt);
    if (const std::optional<ServerAccount> account = held ? AccountOfHost(held->host) : std::nullopt)
        ReconnectAll(account->host, account->user, account->password);
}

void CommunicationCtrl::TestServer(const QString &host, const QString &user, const QString &password)
{
    if (m_workers->Reconnect(VersionWorker, {host, user, password}))
        QueueGet(VersionWorker, REQ_VERSION, "mach-api/version/", QByteArray(), kiosk::RequestContext::NoStay());
}

kiosk::KioskFacility &CurrentKioskFacility()
{
    return CommunicationCtrl::GetInstance()->MainGroupOnAlternative() ? gKioskFacilityAlternative
                                                                      : gKioskFacilityPrimary;
}
