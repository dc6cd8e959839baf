#pragma once

#include "AwaitedAnswer.h"

#include <QSet>
#include <QString>

namespace kiosk {

// Keeps the pages of one visit history apart from those of any other. A
// history asks for one page at a time and knows it by the number of its
// request: a page of an earlier history, or one that comes after the history
// stopped (its member left), is not the page awaited and is dropped, whatever
// became of the pages before it, so that no member's page lands in the next
// member's history and no page the frame dropped holds up a later history.
// Also bounds the paging: a "next" link that was already asked for, or one
// page too many, ends it.
class HistoryPaging
{
public:
    static constexpr int kMaxPages = 1000;

    // A new history of the member; the page awaited for an earlier one is
    // dropped.
    void Restart(int memberId);
    // The history is no longer wanted: the page awaited is dropped, and a page
    // being read stops.
    void Stop();
    // Records a request of the page; false (ask nothing) when the path was asked
    // before in this history or the bound is reached.
    bool Ask(const QString &path);
    // The page asked last went as the request numbered `number`. The
    // session stops the history when its stay ends; a history read between
    // stays is of none.
    void Awaits(int number) { m_page.Expect(number, OfNoStay()); }
    // A page has come back with its request's number: true when it is the page
    // this history awaits, whose wait it ends.
    bool Arrived(long number) { return m_page.Take(number); }

    // The member whose history is being read.
    int MemberId() const { return m_memberId; }
    // Tells a page read in parts whether its history is still the current one.
    int Generation() const { return m_generation; }

private:
    int m_generation = 0;
    int m_memberId = 0;
    QSet<QString> m_asked;
    AwaitedAnswer m_page;
};

}
