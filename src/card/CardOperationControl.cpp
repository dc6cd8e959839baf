/*
 * Keeps the observers and the command byte; gMutex guards the byte alone, so the observer list
 * must stay on one thread.
 */
#include "CardOperationControl.h"

#include "Card.h"
#include "CardOperationObserver.h"

#include <algorithm>
#include <mutex>

namespace kiosk {

CardOperationControl::~CardOperationControl()
{
    for (CardOperationObserver *observer : m_observers)
        delete observer;
}

void CardOperationControl::Notify()
{
    // An observer's handler may attach another; it is told from the next state on.
    const std::vector<CardOperationObserver *> observers = m_observers;
    // Looping over the copy matters because Attach may reallocate m_observers. The copy still
    // holds the pointer of an observer detached meanwhile, so a handler must not delete one.
    for (CardOperationObserver *observer : observers)
        observer->Update(*this);
}

void CardOperationControl::Attach(CardOperationObserver *observer)
{
    // A second entry for the same observer would be deleted twice by the destructor.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CardOperationControl::Detach(CardOperationObserver *observer)
{
    std::erase(m_observers, observer);
}

std::uint8_t CardOperationControl::GetCommand() const
{
    std::lock_guard lock(gMutex);
    return m_command;
}

void CardOperationControl::SetCommand(std::uint8_t command)
{
    std::lock_guard lock(gMutex);
    m_command = command;
}

}
