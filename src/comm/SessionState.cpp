#include "SessionState.h"

namespace kiosk {

bool SessionState::StartLoginChain(const ServerAccount &server)
{
    if (LoginChainRunning())
        return false;
    m_loginChain = ++m_chainsStarted;
    m_loginServer = server;
    ++m_memberStay;
    lastVisitServer = {};
    return true;
}

void SessionState::ClearUser()
{
    historyStopped = true;
    person.reset();
    lastVisitServer = {};
    loginCard.clear();
    m_loginChain = 0;
    ++m_memberStay;
}

RequestContext SessionState::MemberContext() const
{
    RequestContext context;
    context.chain = m_loginChain;
    context.member = m_memberStay;
    if (LoginChainRunning())
        context.server = m_loginServer;
    return context;
}

bool SessionState::IsStale(const RequestContext &context) const
{
    return (context.chain != 0 && context.chain != m_loginChain)
           || (context.member != 0 && context.member != m_memberStay);
}

}
