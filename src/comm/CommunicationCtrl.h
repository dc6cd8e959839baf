#pragma once

#include "AnswerBranch.h"
#include "ClassScheduleReader.h"
#include "CommunicationThread.h"
#include "HistoryPaging.h"
#include "RequestContext.h"
#include "RequestKinds.h"
#include "cModifyLoad.h"

#include "model/Tags.h"
#include "model/WebScheduledActivity.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace kiosk {
class MessageWindow;
class RequestDoneEvent;
class WindowMessageEvent;
}
namespace kiosktest {
struct ControllerAccess;
struct WorkerMarker;
}

// Parses a worker's answer; throws kiosk::JsonError when it is not JSON.
inline kiosk::JsonDocument ParseJsonText(const QString &text)
{
    return kiosk::JsonDocument::parse(text);
}

// Result message of the controller to the main form: wParam the request kind
// on success, its negative on failure (and the chain codes of the dispatcher).
constexpr unsigned WM_KIOSK_WEB_RESULT = kiosk::WM_APP + 600;

// The single object through which the kiosk talks to the web server: its seven
// workers, the two server accounts, the request operations that queue each
// request with its kind, and the switching between the primary and the
// alternative server. GUI thread only.
class CommunicationCtrl
{
public:
    // The workers, each with its own kind of traffic.
    enum Worker {
        MainWorker,
        HistoryWorker,
        CardUserWorker,
        PictureWorker,
        CardOwnerWorker,
        VersionWorker,
        UploadWorker,
        WorkerCount
    };

    using ServerAccount = kiosk::ServerAccount;

    // The one controller, created at the first call with the workers on the
    // primary server of the settings (gAddress, gAuthUsername, gAuthPassword).
    static CommunicationCtrl *GetInstance();
    // Stops the workers (each after its running exchange) and destroys the
    // controller; the next GetInstance creates a new one.
    static void DestroyInstance();

    ~CommunicationCtrl();
    CommunicationCtrl(const CommunicationCtrl &) = delete;
    CommunicationCtrl &operator=(const CommunicationCtrl &) = delete;

    void SetServerAccount(const QString &host, const QString &user, const QString &password);
    void SetAlternativeServerAccount(const QString &host, const QString &user, const QString &password);
    // Takes both accounts after the settings changed and moves every worker to
    // the new account of the server it is on, so the next request goes there.
    void UseServerAccounts(const ServerAccount &primary, const ServerAccount &alternative);

    // The hidden window the workers post their completions to.
    QObject *GetWindow() const;

    // Card number of the current card login (empty after a login by name).
    QByteArray GetCardText() const { return m_loginCard; }
    void ClearCardText() { m_loginCard.clear(); }

    // The logged-in member; null when nobody is logged in.
    webPerson *GetPerson() const { return m_person.get(); }
    // Logout: stops the visit history, drops the member and the login card.
    void ClearUser();
    // Hands the visits the history pages brought over to the caller.
    kiosk::VisitList TakeVisits() { return std::exchange(m_visits, {}); }

    // Makes the dispatcher drop visit-history pages still arriving (cleared by
    // the next history request).
    void StopVisitHistory() { m_historyStopped = true; }
    // Deletes the stored class schedule.
    void ClearScheduledActivities() { m_scheduledActivities.clear(); }
    // The group classes of the last schedule read.
    const kiosk::ScheduledActivityList &GetScheduledActivities() const { return m_scheduledActivities; }
    // The tags read from the server; the controller keeps owning them.
    std::vector<Tags *> GetTags() const;

    // Login chains, one at a time: false, queueing nothing, while one runs.
    bool RequestUserByName(const QString &user, const QString &password);
    bool RequestUserByCard(const QByteArray &card);
    bool LoginChainRunning() const { return m_loginChain != 0; }

    // Reading requests on the main worker.
    void RequestAvailableActivities();
    void RequestConfig();
    void RequestClassSchedule();
    void RequestBookings(const QString &rest);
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
    // that merges it into the card user's visit on the server.
    void RequestCardUser(const QByteArray &card, std::unique_ptr<webVisit> visit);
    void RequestCardOwner(const QByteArray &card);

    // Body requests on the main worker: rest of the path, JSON body, method.
    void SendVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method);
    void SendVisitEnd(const QString &rest, const QByteArray &body, const QByteArray &method, bool deleteCard);
    void AssignCard(const QString &rest, const QByteArray &body, const QByteArray &method);
    void AssignCardAndStartVisit(const QString &rest, const QByteArray &body, const QByteArray &method);
    void AssignCardForRatedVisit(const QString &rest, const QByteArray &body, const QByteArray &method,
                                 int rating);
    void SendRatedVisitStart(const QString &rest, const QByteArray &body, const QByteArray &method,
                             int ratingA, int ratingB);
    void UpdateMessage(const QString &rest, const QByteArray &body, const QByteArray &method);
    void SendMessage(const QString &rest, const QByteArray &body, const QByteArray &method);
    void RegisterUser(const QString &rest, const QByteArray &body, const QByteArray &method);
    void SendTrainingProgram(const QString &rest, const QString &body, const QByteArray &method);
    void CreateTrainingProgram(const QString &rest, const QByteArray &body, const QByteArray &method);
    void BookClass(const QString &rest, const QByteArray &body, const QByteArray &method);
    void CancelBooking(const QString &rest, const QByteArray &body, const QByteArray &method);

    // Releases the card the member logged in with (needs a member).
    void DeleteCard();
    // Releases the card owner's login card on the card-owner worker (needs a
    // card owner).
    void DeleteOwnerCard();

    // Body requests on the card-user worker.
    void SendVisitActivity(const QString &rest, const QByteArray &body, const QByteArray &method);
    void SendCardVisitActivity(const QString &rest, const QByteArray &body, const QByteArray &method);

    // Downloads.
    void DownloadNextActivityImage();
    void DownloadClassPicture(const QString &folder, const QString &file);
    // Pictures queued in the current walk over the activity catalogue; 0 when
    // no walk is under way.
    int GetImageCounter() const { return m_imageCounter; }

    // Server switching.
    void SwitchToAlternativeServer();
    void SwitchToPrimaryServer();
    // False when the main worker could not be pointed at the alternative
    // server: nothing is reloaded.
    bool SwitchToAlternativeAndReload();
    void SwitchCardUserWorkerToAlternative();
    void SwitchCardUserWorkerToPrimary();
    bool SwitchCardOwnerWorkerToAlternative();
    bool SwitchCardOwnerWorkerToPrimary();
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

    // ---- The answer dispatcher (AnswerDispatcher.cpp): reads each worker's
    // completion on the GUI thread. AnswerBranch.h tells how to add a branch.
    void WndProc(const kiosk::WindowMessageEvent &message);
    // Posts WM_KIOSK_WEB_RESULT with the code to the main form, if there is one.
    void Report(int code, int lParam = 0) const;
    // The main answer as the server sent it, on the shared error form.
    void ShowMainAnswer() const;
    void ShowAnswer(const QString &text) const;
    // A translated text of section "CommunicationCtrl" on the shared error form.
    void ShowError(const QString &key) const;
    void ShowText(const QString &section, const QString &key) const;
    // Takes down the please-wait text.
    void CloseMessageForm() const;
    // Asks for a page of the visit history (the first, or a "next" path); false,
    // asking nothing, when this history asked for it before or has too many pages.
    bool QueueHistoryPage(const QString &path);
    // Asks for a page of tags; false, asking nothing, when this walk asked for
    // it before or has asked for kMaxTagPages pages.
    bool AskTagPage(const QString &path);
    static constexpr qsizetype kMaxTagPages = 100;
    // A completion of a login chain or member stay that is over.
    bool IsStale(const kiosk::RequestContext &context) const;
    // The context of a request for the current member (and login chain, while one runs).
    kiosk::RequestContext MemberContext() const { return {m_loginChain, m_memberStay, {}, {}}; }
    bool StartLoginChain();
    // Ends the running login chain with its result to the main form.
    void EndLoginChain(int code);

    // ---- Answer branches, one group per chain, each in its own file.

    // Login chain (LoginChain.cpp).
    struct LoginStep;
    static const LoginStep kLoginSteps[];
    static kiosk::AnswerBranches LoginChainBranches();
    void OnLoginStep(const kiosk::RequestDoneEvent &done);
    // Queues a GET of prefix + the member's id + suffix (nothing without a member).
    void QueueForMember(int kind, const QByteArray &prefix, const QByteArray &suffix);
    // Looks the login's member up by name or by card (the kind) on the main worker.
    void QueueUserLookUp(int kind);
    void RequestFirstVisit();
    void LookUpMemberElsewhere(int kind);

    // Catalogues at the login screen, activity pictures, tag pages (CatalogueChain.cpp).
    static kiosk::AnswerBranches CatalogueBranches();
    void OnEquipmentsAsLogged(const kiosk::RequestDoneEvent &done);
    void OnAvailableActivities(const kiosk::RequestDoneEvent &done);
    void OnEquipments(const kiosk::RequestDoneEvent &done);
    void OnTrainingTemplates(const kiosk::RequestDoneEvent &done);
    void OnConfig(const kiosk::RequestDoneEvent &done);
    void OnActivityImage(const kiosk::RequestDoneEvent &done);
    void OnTags(const kiosk::RequestDoneEvent &done);

    // Visits and cards (VisitBranches.cpp).
    static kiosk::AnswerBranches VisitBranches();
    void OnVisitStarted(const kiosk::RequestDoneEvent &done);
    void OnVisitEnded(const kiosk::RequestDoneEvent &done);
    void OnCardAssigned(const kiosk::RequestDoneEvent &done);
    void OnRatedVisitStarted(const kiosk::RequestDoneEvent &done);

    // Messages, registration, programs and the server test (MemberRequestBranches.cpp).
    static kiosk::AnswerBranches MemberRequestBranches();
    void OnMessageSent(const kiosk::RequestDoneEvent &done);
    void OnUserRegistered(const kiosk::RequestDoneEvent &done);
    void OnProgramSaved(const kiosk::RequestDoneEvent &done);
    void OnProgramCreated(const kiosk::RequestDoneEvent &done);
    void OnVersion(const kiosk::RequestDoneEvent &done);

    // Group classes and bookings (ClassBranches.cpp).
    static kiosk::AnswerBranches ClassBranches();
    void OnClassAnswer(const kiosk::RequestDoneEvent &done);
    kiosk::AnswerRead ReadClassAnswer(int kind, const kiosk::AnswerBody &answer);

    // Load changes of a rated visit start, one upload at a time on the upload
    // worker (LoadChangeQueue.cpp).
    static kiosk::AnswerBranches LoadChangeBranches();
    // Queues the settings of each of the visit's activities for the server
    // that holds the visit, starts the uploads and ends the member's stay (-5).
    void QueueLoadChanges(const webVisit &visit, const ServerAccount &server);
    // Sends the first entry not yet sent; empties the queue once all are sent.
    void SendNextLoadChange();
    void SendLoadChange(const QString &rest, const QByteArray &body, const ServerAccount &server);
    void OnLoadChangeDone(const kiosk::RequestDoneEvent &done);

    // Visit history pages (HistoryBranches.cpp).
    static kiosk::AnswerBranches HistoryBranches();
    void OnHistoryPage(const kiosk::RequestDoneEvent &done);

    CommunicationThread &worker(Worker which) { return *m_workers[which]; }
    void QueueGet(Worker which, int kind, const QByteArray &prefix, const QByteArray &rest,
                  kiosk::RequestContext context = {});
    void QueueBody(Worker which, int kind, const QByteArray &prefix, const QString &rest, const QByteArray &body,
                   const QByteArray &method, kiosk::RequestContext context = {});
    // Gives a card back on the main worker.
    void QueueCardRelease(const kiosk::CardRelease &release, kiosk::RequestContext context = {});
    void ShowPrepare();
    // Reconnects the main worker, then, only when that worked, the rest of the
    // main group; false when the main worker's reconnect failed.
    bool ReconnectMainGroup(const ServerAccount &account);
    bool Reconnect(Worker which, const ServerAccount &account);

    // Declared first so that it outlives the workers that post to it.
    std::unique_ptr<kiosk::MessageWindow> m_window;
    std::array<std::unique_ptr<CommunicationThread>, WorkerCount> m_workers;

    // Copy of the main worker's latest answer, shown when a step fails.
    kiosk::AnswerBody m_mainAnswer;

    ServerAccount m_primary;
    ServerAccount m_alternative;

    // Remembered for the dispatcher's chains.
    QString m_loginUser;
    QString m_loginPassword;
    QByteArray m_loginCard;
    QByteArray m_lookedUpCard;
    std::array<int, 2> m_ratingValues{};

    int m_imageCounter = 0;

    // The running login chain (0: none) and the member stay, renewed by every
    // login and logout; requests carry both so that late answers are dropped.
    quint64 m_loginChain = 0;
    quint64 m_chainsStarted = 0;
    quint64 m_memberStay = 1;

    std::unique_ptr<webPerson> m_person;
    std::unique_ptr<webPerson> m_cardUser;
    std::unique_ptr<webVisit> m_cardVisit;
    std::unique_ptr<webPerson> m_cardOwner;
    kiosk::VisitList m_visits;
    bool m_historyStopped = false;
    // Pages of an earlier history are dropped before any branch sees them.
    kiosk::HistoryPaging m_historyPaging;
    kiosk::ScheduledActivityList m_scheduledActivities;
    std::vector<cModifyLoad> m_loadChanges;
    std::vector<std::unique_ptr<Tags>> m_tags;
    QSet<QString> m_tagPagesAsked;
};
