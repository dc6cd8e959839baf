#include "CardUserJob.h"

namespace kiosk {

// A record names its read for good, so the name taken at the push is the
// one to forget at the pop.
void CardUserQueue::push_back(CardUserJob job)
{
    if (const QString name = NameOf(job); !name.isEmpty())
        m_readIds.insert(name);
    m_jobs.push_back(std::move(job));
}

void CardUserQueue::pop_front()
{
    m_readIds.remove(NameOf(m_jobs.front()));
    m_jobs.pop_front();
}

}
