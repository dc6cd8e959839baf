#include "SessionState.h"

namespace kiosk {

bool SessionState::StartLoginChain()
{
    if (LoginChainRunning())
        return false;
    m_loginChain = ++m_chainsStarted;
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

bool SessionState::IsStale(const RequestContext &context) const
{
    return (context.chain != 0 && context.chain != m_loginChain)
           || (context.member != 0 && context.member != m_memberStay);
}

}
