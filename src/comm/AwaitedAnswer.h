#pragma once

#include <map>
#include <optional>
#include <utility>
#include <variant>

namespace kiosk {

// The answer a caller waits for, known by the number the controller gave its
// request (RequestContext::ticket). The wait ends once: the answer is taken,
// or the caller drops it (its member left, it asked anew, it gave up). Neither
// another request's answer nor one that comes after the end is ever taken for
// it, and nothing of the wait is left once it has ended either way.
class AwaitedAnswer
{
public:
    // Waits for the answer numbered `number` from now on, instead of any
    // awaited before (0: waits for none).
    void Expect(int number) { m_number = number; }
    bool Waiting() const { return m_number != 0; }
    // The number awaited; 0 when none.
    int Number() const { return m_number; }
    // Whether the answer numbered `number` is the one awaited; the wait goes
    // on (a step of the answer that more steps follow).
    bool IsMine(long number) const { return m_number != 0 && number == m_number; }
    // Ends the wait when the answer numbered `number` is the one awaited.
    bool Take(long number)
    {
        if (!IsMine(number))
            return false;
        m_number = 0;
        return true;
    }
    // Ends the wait without its answer; false when none was awaited.
    bool Drop() { return std::exchange(m_number, 0) != 0; }

private:
    int m_number = 0;
};

// Several answers awaited at once by one walk, each with what the walk keeps
// for it until it comes (nothing, by default). Each ends as one AwaitedAnswer
// does; dropping the walk ends them all.
template <class Kept = std::monostate>
class AwaitedAnswers
{
public:
    void Expect(int number, Kept kept = {}) { m_awaited.insert_or_assign(number, std::move(kept)); }
    bool Waiting() const { return !m_awaited.empty(); }
    // What was kept for the answer numbered `number`, which ends its wait;
    // none when it is not one of the walk's.
    std::optional<Kept> Take(long number)
    {
        const auto found = m_awaited.find(int(number));
        if (number == 0 || found == m_awaited.end())
            return std::nullopt;
        Kept kept = std::move(found->second);
        m_awaited.erase(found);
        return kept;
    }
    // Whether one of the answers awaited was kept with something that holds.
    template <class Holds>
    bool Any(Holds holds) const
    {
        for (const auto &[number, kept] : m_awaited) {
            if (holds(kept))
                return true;
        }
        return false;
    }
    void DropAll() { m_awaited.clear(); }

private:
    std::map<int, Kept> m_awaited;
};

}
