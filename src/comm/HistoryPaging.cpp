/*
 * Each stop, including the one inside Restart, raises the generation, which ends a page read still
 * under way.
 */
#include "HistoryPaging.h"

namespace kiosk {

void HistoryPaging::Restart(int memberId)
{
    Stop();
    m_memberId = memberId;
    m_asked.clear();
}

void HistoryPaging::Stop()
{
    m_page.Drop();
    ++m_generation;
}

bool HistoryPaging::Ask(const QString &path)
{
    if (m_asked.size() >= kMaxPages || m_asked.contains(path))
        return false;
    m_asked.insert(path);
    return true;
}

}
