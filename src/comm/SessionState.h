#pragma once

#include "AnswerBody.h"
#include "CardUserJob.h"
#include "HistoryPaging.h"
#include "RequestContext.h"
#include "StayMark.h"
#include "cModifyLoad.h"

#include "model/Tags.h"
#include "model/WebScheduledActivity.h"
#include "model/webPerson.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CommunicationCtrl;

namespace kiosk {

// What the kiosk's conversation with the server has gathered: the member and
// the login under way, the card reads on their way and the card owner, the
// visits, the class schedule, the tags and the load changes still to upload.
// The chains read and fill it; the login chain and the member stay decide
// which answers still belong here. GUI thread only.
class SessionState
{
public:
    // Each login is a member stay of its own: whatever the previous one still
    // had on its way is dropped. False, changing nothing, while a chain runs.
    // The stay's requests go to `server`, whatever the workers do meanwhile.
    bool StartLoginChain(const ServerAccount &server);
    // A sign-up's stay, begun when it asks the server for its new member,
    // whose requests go to `server`; the registration's answer is dropped
    // once the sign-up has ended this stay. A stay still under way has ended
    // first, through the controller's end: this ends none.
    void StartSignUpStay(const ServerAccount &server);
    void EndLoginChain() { m_loginChain = 0; }
    bool LoginChainRunning() const { return m_loginChain != 0; }
    // The stay goes on on another server (the alternative, after the first
    // did not know the member): the member was found there.
    void MoveLoginChainTo(const ServerAccount &server) { m_stayServer = server; }
    // From a login's or a sign-up's start until its stay ends.
    bool StayUnderWay() const { return m_stays.UnderWay(); }
    // A completion of a login chain or member stay that is over.
    bool IsStale(const RequestContext &context) const;
    // The context of a request for the current member: its stay, the login
    // chain while one runs, and the stay's server while the stay is under way.
    RequestContext MemberContext() const;
    // The server the stay's member was found on; none between stays.
    const std::optional<ServerAccount> &StayServer() const { return m_stayServer; }
    // The member stay under way, or the time between stays; never the number
    // of an earlier one.
    quint64 MemberStay() const { return m_stays.Number(); }
    // The mark of the stay under way; a mark of no stay between stays.
    StayMark CurrentStay() const { return m_stays.Mark(); }
    // Gives the request the next number, by which its caller knows its answer
    // (an AwaitedAnswer), and returns it.
    int NumberRequest(RequestContext &context);

    // The login under way.
    QString loginUser;
    QString loginPassword;
    QByteArray loginCard; // empty after a login by name
    // The operator was told that card owners cannot be looked up on the
    // alternative server; told again once it has answered one.
    bool ownerLookUpFailureTold = false;
    // The alternative server's own catalogue round is under way; one at a time.
    bool alternativeRoundUnderWay = false;
    // The operator was told that the alternative's round failed; told again
    // once a round of it has ended well.
    bool alternativeRoundFailureTold = false;
    // Percent and star of the rated visit being started.
    std::array<int, 2> ratingValues{};

    std::unique_ptr<webPerson> person;
    // The server whose answer brought the member's last visit: a card login's
    // results go there, wherever the main group moves meanwhile. No host
    // before that answer.
    ServerAccount lastVisitServer;
    // Card reads for the card-user chain, one at a time: the first is the one
    // under way, so that no read's results reach another read's member.
    CardUserQueue cardUserJobs;
    std::unique_ptr<webPerson> cardOwner;

    VisitList visits;
    // The history being read and the page it awaits; stopped by the stay's end.
    HistoryPaging historyPaging;

    ScheduledActivityList scheduledActivities;
    std::vector<cModifyLoad> loadChanges;
    std::vector<std::unique_ptr<Tags>> tags;
    QSet<QString> tagPagesAsked;
    // Pictures queued in the current walk over the activity catalogue.
    int imageCounter = 0;
    // Copy of the main worker's latest answer, shown when a step fails.
    kiosk::AnswerBody mainAnswer;
    // The server's text when it refused the new member or the first program;
    // the sign-up shows it when the report reaches it, after later answers.
    QString signUpRefusal;

private:
    friend class ::CommunicationCtrl;

    // What the end of the stay does to the session: stops the visit history,
    // drops the member, the login card and the schedule read for the stay;
    // answers still on their way for this member or login are dropped from
    // now on. Only the controller's one end calls it, with the event that
    // tells the stay's listeners: nothing ends a stay without it.
    void ForgetStay();
    // A new stay number; the stay's requests go to `server`.
    void BeginStay(const ServerAccount &server);

    // The running login chain (0: none) and the member stay, renewed by every
    // login and logout; requests carry both so that late answers are dropped.
    quint64 m_loginChain = 0;
    std::optional<ServerAccount> m_stayServer;
    quint64 m_chainsStarted = 0;
    StayCounter m_stays;
    // Numbers given to requests whose callers wait for their own answer.
    int m_requestsNumbered = 0;
};

}
