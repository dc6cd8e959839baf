#pragma once

#include <QtGlobal>
#include <memory>

namespace kiosk {

class StayCounter;

// A member stay as whoever waits in it knows it: taken at the stay's start,
// it tells whether that stay is still under way, and whether a stay that
// ended (or a report naming one) is this one. A mark of no stay (the default)
// is never current and is no ended stay's. A mark outlives its session
// safely: once the session is gone, so is its stay.
//
// Of the GUI thread, as the stays are: Current reads a number the GUI thread
// renews with no lock, so it is asked there alone. Another thread may carry a
// mark; it hands it back to the GUI thread to be asked.
class StayMark
{
public:
    StayMark() = default;

    // The stay is still under way.
    bool Current() const
    {
        const std::shared_ptr<const quint64> now = m_session.lock();
        return m_stay != 0 && now != nullptr && *now == m_stay;
    }
    // `other` marks the same stay (never when either marks none).
    bool Is(const StayMark &other) const
    {
        return m_stay != 0 && m_stay == other.m_stay && !m_session.owner_before(other.m_session)
               && !other.m_session.owner_before(m_session);
    }

private:
    friend class StayCounter;
    StayMark(quint64 stay, std::weak_ptr<const quint64> session) : m_stay(stay), m_session(std::move(session)) {}

    quint64 m_stay = 0;
    std::weak_ptr<const quint64> m_session;
};

// The member stays of one session, one after the other. Its number is renewed
// by every begin and end and never reused, so that the time between two stays
// has one of its own too. GUI thread only (see StayMark).
class StayCounter
{
public:
    void Begin() { Renew(true); }
    void End() { Renew(false); }
    bool UnderWay() const { return m_underWay; }
    // The stay under way, or the time between stays; what a request carries.
    quint64 Number() const { return *m_number; }
    // The mark of the stay under way; a mark of no stay between stays.
    StayMark Mark() const { return m_underWay ? StayMark(*m_number, m_number) : StayMark(); }

private:
    void Renew(bool underWay)
    {
        ++*m_number;
        m_underWay = underWay;
    }

    std::shared_ptr<quint64> m_number = std::make_shared<quint64>(1);
    bool m_underWay = false;
};

}
