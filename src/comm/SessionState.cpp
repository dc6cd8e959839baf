/*
 * Starts and ends member stays and stamps requests with the chain and stay they belong to, so that
 * IsStale can tell late answers by comparing numbers.
 */
#include "SessionState.h"

namespace kiosk {

bool SessionState::StartLoginChain(const ServerAccount &server)
{
    if (LoginChainRunning())
        return false;
    // The counter only grows, so an ended chain's number is not handed out again.
    m_loginChain = ++m_chainsStarted;
    BeginStay(server);
    return true;
}

void SessionState::StartSignUpStay(const ServerAccount &server)
{
    BeginStay(server);
}

void SessionState::BeginStay(const ServerAccount &server)
{
    Q_ASSERT(!StayUnderWay());
    m_stays.Begin();
    m_stayServer = server;
    lastVisitServer = {};
}

void SessionState::ForgetStay()
{
    historyPaging.Stop();
    person.reset();
    scheduledActivities.clear();
    lastVisitServer = {};
    loginCard.clear();
    m_loginChain = 0;
    m_stayServer.reset();
    m_stays.End();
}

int SessionState::NumberRequest(RequestContext &context)
{
    // Counting starts at 1, as 0 means no number.
    return context.ticket = ++m_requestsNumbered;
}

RequestContext SessionState::MemberContext() const
{
    return RequestContext::OfStay(m_loginChain, MemberStay(), m_stayServer);
}

bool SessionState::IsStale(const RequestContext &context) const
{
    // Zero matches anything. Once EndLoginChain has run, requests stamped with that chain are
    // stale even though their stay goes on.
    return (context.chain != 0 && context.chain != m_loginChain)
           || (context.member != 0 && context.member != MemberStay());
}

}
