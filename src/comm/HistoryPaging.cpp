#include "HistoryPaging.h"

namespace kiosk {

void HistoryPaging::Restart(int memberId)
{
    m_stale = m_inFlight;
    ++m_generation;
    m_memberId = memberId;
    m_asked.clear();
}

bool HistoryPaging::Ask(const QString &path)
{
    if (m_asked.size() >= kMaxPages || m_asked.contains(path))
        return false;
    m_asked.insert(path);
    ++m_inFlight;
    return true;
}

bool HistoryPaging::Arrived()
{
    if (m_inFlight > 0)
        --m_inFlight;
    if (m_stale == 0)
        return true;
    --m_stale;
    return false;
}

}
