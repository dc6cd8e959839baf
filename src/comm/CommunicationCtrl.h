#pragma once

#include "CardUploadRecord.h"
#include "RequestKinds.h"
#include "StayMark.h"
#include "WebResultCodes.h"
#include "WorkerPool.h"

#include "model/WebLists.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Tags;
class webPerson;
class webVisit;

namespace kiosk {
class HeldCardReleases;
class JsonNode;
class MessageWindow;
class SessionState;
class WindowMessageEvent;
struct AnswerBranch;
struct ChainContext;
struct KioskFacility;

// A member stay that has just ended: its mark, the server its requests go to
// (none when it never had one), and its member, who lives only while the
// listeners run (null when the stay had none).
struct EndedStay
{
    StayMark stay;
    std::optional<ServerAccount> server;
    webPerson *member = nullptr;
};
}
namespace kiosk::CardReleaseRecords {
struct KeptRelease;
}
namespace kiosktest {
struct ControllerAccess;
struct WorkerMarker;
}

// The single object through which the kiosk talks to the web server: the
// request operations the screens call, each queueing its request with its kind
// on one of the workers, and the switching between the primary and the
// alternative server. It owns the worker pool, the session state the answers
// fill, and the hidden window whose answer dispatcher hands each completion to
// its chain (AnswerBranch.h). GUI thread only.
class CommunicationCtrl
{
public:
    using Worker = kiosk::WorkerId;
    using enum kiosk::WorkerId;
    using ServerAccount = kiosk::ServerAccount;

    // The one controller, created at the first call with the workers on the
    // primary server of the settings (gAddress, gAuthUsername, gAuthPassword).
    static CommunicationCtrl *GetInstance();
    // Stops the workers (cutting their running reads at once, their running
    // writes after a short grace) and destroys the controller; the next
    // GetInstance creates a new one.
    static void DestroyInstance();

    ~CommunicationCtrl();
    CommunicationCtrl(const CommunicationCtrl &) = delete;
    CommunicationCtrl &operator=(const CommunicationCtrl &) = delete;

    void SetServerAccount(const QString &host, const QString &user, const QString &password);
    void SetAlternativeServerAccount(const QString &host, const QString &user, const QString &password);
    // Takes both accounts after the settings changed and moves every worker to
    // the new account of the server it is on, so the next request goes there.
    // An alternative account with a host is offered to logins (again).
    void UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative);
    // Where the alternative server stands; none until an account names it.
    kiosk::AlternativeServer AlternativeServerStanding() const;
    void SetAlternativeServerStanding(kiosk::AlternativeServer standing);

    // The hidden window the workers post their completions to.
    QObject *GetWindow() const;

    // Card number of the current card login (empty after a login by name).
    QByteArray GetCardText() const;
    void ClearCardText();

    // The logged-in member; null when nobody is logged in.
    webPerson *GetPerson() const;
    // The member stay under way (a mark of no stay between stays): what a
    // step that outlived a modal or an answer asks about, since the next
    // member's object may take the address of the last one's.
    kiosk::StayMark CurrentStay() const;
    // The one end of the member's stay, however it ends (a logout, the idle
    // logout, a card pulled, a refusal, a dead chain, a sign-up completed or
    // left, the next login or sign-up beginning): stops the visit history,
    // drops the member, the login card and the class schedule, brings the
    // main group home, runs the rounds that waited for the stay's end, and
    // tells every listener of the stay's end once. Requests made for the
    // stay still go to its server. Nothing else ends a stay.
    void EndCurrentStay();
    // The guarded form of the same end: ends that stay when it is still the
    // current one; false, ending nothing, once it has ended (a later stay is
    // never ended for an earlier one).
    bool EndStay(const kiosk::StayMark &stay);
    // Whatever belongs to a member stay learns of its end here, for every
    // stay that ends, while the stay's member still exists. The listener goes
    // with its owner.
    void ListenToStayEnds(QObject *owner, std::function<void(const kiosk::EndedStay &)> listener);
    // Hands the visits the history pages brought over to the caller.
    kiosk::VisitList TakeVisits();

    // Stops the visit history: the page it awaits is dropped when it comes,
    // and the next history request starts a history of its own.
    void StopVisitHistory();
    // The group classes of the last schedule read.
    const kiosk::ScheduledActivityList &GetScheduledActivities() const;
    // The tags read from the server; the controller keeps owning them.
    std::vector<Tags *> GetTags() const;
    // The server's text at its last refusal of a new member or a first program.
    QString GetSignUpRefusal() const;

    // Login chains, one at a time: false, queueing nothing, while one runs.
    // A chain asks the primary server first, then the alternative while it
    // is usable; each of its requests goes to the server it stands on then,
    // wherever the workers are sent meanwhile.
    bool RequestUserByName(const QString &user, const QString &password);
    bool RequestUserByCard(const QByteArray &card);
    bool LoginChainRunning() const;

    // Reading requests on the main worker.
    void RequestAvailableActivities();
    void RequestConfig();
    // The class schedule of the member's stay, from her server.
    void RequestClassSchedule();
    // `booking`: the number of a booking whose outcome the bookings read
    // again tell; their report carries it.
    void RequestBookings(const QString &rest, int booking = 0);
    void RequestEquipmentsAsLogged();
    void EmailVisitComparison(const QString &rest);
    void RequestTags();
    // These need a member logged in (and RequestProgramVisits its last visit);
    // without one they queue nothing.
    void RequestMessages();
    void RequestProgramVisits();

    // Reading requests on the other workers.
    void RequestVisitHistory(int userId);
    // The controller keeps the visit read from the smart card for the chain
    // that merges it into a visit of the member the read belongs to and
    // uploads the results; one card at a time, the others wait their turn.
    // exerciseNumbers numbers the visit's exercises for the record, which
    // learns what the server confirmed (may be null). A read the chain holds
    // already is not queued again.
    void RequestCardUser(const QByteArray &card, std::unique_ptr<webVisit> visit,
                         std::vector<int> exerciseNumbers = {},
                         std::shared_ptr<kiosk::CardUploadRecord> record = nullptr,
                         kiosk::CardReadRoad road = kiosk::CardReadRoad::JustRead);
    // Whether the card-user chain holds the read of that record id.
    bool HoldsCardRead(const QString &readId) const;
    // Whether the card can be written for the current member: -779 reports a
    // free card, 779 another member's, and a look-up that failed reports
    // WebResult::CardOwnerUnknown, never a free card. It belongs to the
    // member's stay: it asks the stay's server, and once the stay is over its
    // answer is dropped. Returns the look-up's number, which the report
    // carries in lParam.
    int RequestCardOwner(const QByteArray &card);

    // Body requests on the main worker: rest of the path, JSON body, method.
    void SendVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method);
    // With deleteCard, the member's card goes back right after the visit end,
    // whatever its answer, kept on disk until the server has it.
    void SendVisitEnd(const QString &rest, const QByteArray &body, const QByteArray &method, bool deleteCard);
    // Those returning a number are the requests whose callers wait for their
    // own answer: the report (the kind or its negative, also when the
    // exchange failed) carries that number in lParam.
    int AssignCard(const QString &rest, const QByteArray &body, const QByteArray &method);
    void AssignCardAndStartVisit(const QString &rest, const QByteArray &body, const QByteArray &method);
    void AssignCardForRatedVisit(const QString &rest, const QByteArray &body, const QByteArray &method,
                                 int rating);
    void SendRatedVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method,
                             int ratingA, int ratingB);
    void UpdateMessage(const QString &rest, const QByteArray &body, const QByteArray &method);
    void SendMessage(const QString &rest, const QByteArray &body, const QByteArray &method);
    int RegisterUser(const QString &rest, const QByteArray &body, const QByteArray &method);
    int SendTrainingProgram(const QString &rest, const QString &body, const QByteArray &method);
    // A program save made for a stay that has ended, to that stay's server;
    // numbered like the stay's own saves, though nobody waits for it.
    int SendTrainingProgramOf(const kiosk::EndedStay &stay, const QString &rest, const QString &body,
                               const QByteArray &method);
    int CreateTrainingProgram(const QString &rest, const QByteArray &body, const QByteArray &method);
    int BookClass(const QString &rest, const QByteArray &body, const QByteArray &method);
    int CancelBooking(const QString &rest, const QByteArray &body, const QByteArray &method);

    // Releases the card the member logged in with (needs a member).
    void DeleteCard();
    // The card releases an earlier run kept and never got out, each to the
    // server of its stay (needs the server accounts of the settings).
    void SendKeptCardReleases();
    // The releases sent and not yet taken, tried again while the kiosk runs;
    // the chains tell them what the server says of a card's holder.
    kiosk::HeldCardReleases &HeldReleases() { return *m_heldReleases; }
    // Releases the card owner's login card on the card-owner worker (needs a
    // card owner), with the context of the look-up that found the owner,
    // pinned to the server that named the owner.
    void DeleteOwnerCard(kiosk::RequestContext context);

    // Body requests on the card-user worker; a card result names the server
    // of its visit, which it reaches whatever the worker does meanwhile. A
    // card result's outcome, failed or not, comes with the number returned.
    // Without a server it goes where the worker stands.
    int SendVisitActivity(const QString &rest, const QByteArray &body, const QByteArray &method,
                          std::optional<ServerAccount> server);

    // Downloads.
    void DownloadNextActivityImage();
    void DownloadClassPicture(const QString &folder, const QString &file);
    // Pictures queued in the current walk over the activity catalogue; 0 when
    // no walk is under way.
    int GetImageCounter() const;

    // The account of the server a worker was last moved to.
    ServerAccount AccountOf(Worker which) const;
    // The main group stands on the alternative server.
    bool MainGroupOnAlternative() const;
    // The server whose answer brought the member's last visit; no host
    // before that answer.
    ServerAccount LastVisitServer() const;
    // The server the stay's member was found on; none between stays.
    std::optional<ServerAccount> StayServer() const;
    // The configured account of a server address (compared as an address);
    // nothing when neither server is there any more.
    std::optional<ServerAccount> AccountOfHost(const QString &host) const;

    // Server switching. These two move the main group at once, without
    // waiting for a stay's end: only the picture refresh below and tests call them.
    void SwitchToAlternativeServer();
    void SwitchToPrimaryServer();
    // The staff dialog's refresh of one server's activity pictures: the main
    // group goes to that server, its catalogue in use, and walks it. Waits
    // for the stay's end like the two rounds below.
    void RefreshActivityPictures(bool alternative);
    // Loads the alternative server's catalogues on a worker no login uses,
    // its requests sent there whatever the main group does; false, asking
    // nothing, when no alternative server is configured or a round of it is
    // under way. The round reports its own outcome (WebResult::AlternativeRound...).
    bool ReloadAlternativeCatalogues();
    // These two move the main group: while a member's stay is under way
    // (from its login's start), they wait for the stay's end, so that the
    // member's screens never meet another server's catalogue. The settings'
    // new accounts (UseServerAccounts) do not wait: each worker stays on the
    // server it is on, and a stay's requests carry their own server.
    void RestoreServers();
    void ReconnectAll(const QString &host, const QString &user, const QString &password);
    void TestServer(const QString &host, const QString &user, const QString &password);

    // Reads the answer of "mach-api/equipments/?aslogged=1/": the first
    // element's "id" into equipmentId and its "facility" "id", when present,
    // into facilityId. An empty answer is read and changes neither. False when
    // the answer could not be read (equipmentId may already be set).
    static bool ParseFacility(const kiosk::JsonNode &answer, int &equipmentId, int &facilityId);

    // Every branch of the answer dispatcher, group after group.
    static std::vector<kiosk::AnswerBranch> GetAnswerBranches();

private:
    friend struct kiosktest::ControllerAccess;
    friend struct kiosktest::WorkerMarker;
    CommunicationCtrl();

    // The answer dispatcher (AnswerDispatcher.cpp): reads each worker's
    // completion on the GUI thread and hands it to its branch.
    void WndProc(const kiosk::WindowMessageEvent &message);
    // What a chain works with.
    kiosk::ChainContext Chains();

    // Each request names its context (RequestContext.h): there is no default.
    void QueueGet(Worker which, int kind, const QByteArray &prefix, const QByteArray &rest,
                  kiosk::RequestContext context);
    void QueueBody(Worker which, int kind, const QByteArray &prefix, const QString &rest, const QByteArray &body,
                   const QByteArray &method, kiosk::RequestContext context);
    // A request of the current member (and of the login chain, while one runs).
    void QueueMemberBody(int kind, const QByteArray &prefix, const QString &rest, const QByteArray &body,
                         const QByteArray &method);
    // A write of the stay that has to land once the stay is over too (a
    // visit end, a card release): pinned to the stay's server, or to the main
    // worker's between stays, and never dropped as stale.
    kiosk::RequestContext StayWriteContext() const;
    // A card release of the member, kept on disk for the server of the
    // request's context, and held until that server has it.
    kiosk::CardRelease KeepCardRelease(const webPerson &person, const kiosk::RequestContext &context);
    // A kept release again on the upload worker, to the server it names,
    // or (kind REQ_RELEASED_CARD_RECORD) the look-up of its card's record;
    // false when the settings no longer name that server.
    bool QueueKeptRelease(const kiosk::CardReleaseRecords::KeptRelease &kept, int kind);
    // The release on the worker, its record forgotten once the server has it.
    void QueueCardRelease(Worker which, const kiosk::CardRelease &release, kiosk::RequestContext context);
    // Whether a round that moves the main group has to wait.
    bool MainGroupHeld() const;
    // The rounds that waited, once nothing holds the main group any more.
    void RunHeldRounds();
    // A main-worker request whose caller waits for its own answer; returns the
    // number the controller gave it.
    int QueueTicketed(int kind, const QByteArray &prefix, const QString &rest, const QByteArray &body,
                      const QByteArray &method, kiosk::RequestContext context);
    // The next number from the one counter of requests whose callers wait
    // for their own answer, put on the request's context.
    int GiveTicket(kiosk::RequestContext &context);

    // Declared first so that it outlives the workers that post to it.
    std::unique_ptr<kiosk::MessageWindow> m_window;
    std::unique_ptr<kiosk::WorkerPool> m_workers;
    std::unique_ptr<kiosk::SessionState> m_session;
    std::unique_ptr<kiosk::HeldCardReleases> m_heldReleases;
    // Rounds that fell due while the main group was held, each once; the
    // picture refresh's server (true: the alternative).
    std::optional<bool> m_picturesHeld;
    bool m_restoreHeld = false;
    std::optional<ServerAccount> m_reconnectHeld;
    struct StayEndListener
    {
        QPointer<QObject> owner;
        std::function<void(const kiosk::EndedStay &)> listener;
    };
    std::vector<StayEndListener> m_stayEndListeners;
};

// The kiosk's facility as the server the main group stands on names it.
kiosk::KioskFacility &CurrentKioskFacility();
