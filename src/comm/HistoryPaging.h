#pragma once

#include <QSet>
#include <QString>

namespace kiosk {

// Keeps the pages of one visit history apart from those of an earlier one. The
// history worker answers in the order it was asked, so when a new history
// starts, the pages still on their way are exactly the next ones to come back,
// and they are dropped (a member who logged out must not see a page land in
// the next member's history). Also bounds the paging: a "next" link that was
// already asked for, or one page too many, ends it.
class HistoryPaging
{
public:
    static constexpr int kMaxPages = 1000;

    // A new history of the member; pages of the earlier one become stale.
    void Restart(int memberId);
    // Records a request of the page; false (ask nothing) when the path was asked
    // before in this history or the bound is reached.
    bool Ask(const QString &path);
    // A page has come back; false when it belongs to an earlier history.
    bool Arrived();

    // The member whose history is being read.
    int MemberId() const { return m_memberId; }
    // Tells a page read in parts whether its history is still the current one.
    int Generation() const { return m_generation; }

private:
    int m_generation = 0;
    int m_inFlight = 0;
    int m_stale = 0;
    int m_memberId = 0;
    QSet<QString> m_asked;
};

}
