#pragma once

#include "StayMark.h"

#include <map>
#include <optional>
#include <utility>
#include <variant>

namespace kiosk {

// Says that a wait belongs to no member stay: it lasts until it is taken or
// dropped, whoever stands at the kiosk by then (a card result's upload).
struct OfNoStay
{
};

// The stay a wait belongs to, or none.
class WaitStay
{
public:
    WaitStay(StayMark stay) : m_stay(std::move(stay)), m_ofNoStay(false) {}
    WaitStay(OfNoStay) : m_ofNoStay(true) {}

    bool Lasts() const { return m_ofNoStay || m_stay.Current(); }
    bool Is(const StayMark &ended) const { return m_stay.Is(ended); }

private:
    StayMark m_stay;
    bool m_ofNoStay;
};

// The answer a caller waits for, known by the number the controller gave its
// request (RequestContext::ticket), in the member stay it was asked for. The
// wait ends once: the answer is taken, the caller drops it (it asked anew, it
// gave up), or its stay ends, which ends the wait by itself. Neither another
// request's answer nor one that comes after the end is ever taken for it.
// An ended wait is not waiting and tells no number (Number() is 0); one that
// its stay ended still keeps the number it waited for, so that EndedWith can
// tell its holder which stay ended it, until it is asked anew or dropped.
class AwaitedAnswer
{
public:
    // Waits for the answer numbered `number`, asked in `stay`, instead of any
    // awaited before.
    void Expect(int number, WaitStay stay)
    {
        m_number = number;
        m_stay = std::move(stay);
    }
    bool Waiting() const { return m_number != 0 && m_stay.Lasts(); }
    // The number awaited; 0 when none.
    int Number() const { return Waiting() ? m_number : 0; }
    // Ends the wait when the answer numbered `number` is the one awaited.
    bool Take(long number)
    {
        if (!Waiting() || number != m_number)
            return false;
        m_number = 0;
        return true;
    }
    // Ends the wait without its answer; false when none was awaited.
    bool Drop() { return std::exchange(m_number, 0) != 0 && m_stay.Lasts(); }
    // The wait was still on when `ended`, its stay, ended.
    bool EndedWith(const StayMark &ended) const { return m_number != 0 && m_stay.Is(ended); }

private:
    int m_number = 0;
    WaitStay m_stay = OfNoStay();
};

// Several answers awaited at once by one walk, each with what the walk keeps
// for it until it comes (nothing, by default). Each ends as one AwaitedAnswer
// does; dropping the walk ends them all.
template <class Kept = std::monostate>
class AwaitedAnswers
{
public:
    void Expect(int number, WaitStay stay, Kept kept = {})
    {
        m_awaited.insert_or_assign(number, Awaited{std::move(stay), std::move(kept)});
    }
    bool Waiting() const
    {
        return Any([](const Kept &) { return true; });
    }
    // What was kept for the answer numbered `number`, which ends its wait;
    // none when it is not one of the walk's or its stay has ended.
    std::optional<Kept> Take(long number)
    {
        const auto found = m_awaited.find(int(number));
        if (number == 0 || found == m_awaited.end())
            return std::nullopt;
        Awaited awaited = std::move(found->second);
        m_awaited.erase(found);
        if (!awaited.stay.Lasts())
            return std::nullopt;
        return std::move(awaited.kept);
    }
    // Whether one of the answers still awaited was kept with something that
    // holds.
    template <class Holds>
    bool Any(Holds holds) const
    {
        for (const auto &[number, awaited] : m_awaited) {
            if (awaited.stay.Lasts() && holds(awaited.kept))
                return true;
        }
        return false;
    }
    void DropAll() { m_awaited.clear(); }

private:
    struct Awaited
    {
        WaitStay stay;
        Kept kept;
    };
    std::map<int, Awaited> m_awaited;
};

}
