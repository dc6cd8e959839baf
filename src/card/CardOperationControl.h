#pragma once

#include <cstdint>
#include <vector>

namespace kiosk {

class CardOperationObserver;

// The subject of the card observers and holder of the command the reader
// thread carries out next.
class CardOperationControl
{
public:
    CardOperationControl() = default;
    // Deletes every attached observer.
    virtual ~CardOperationControl();
    CardOperationControl(const CardOperationControl &) = delete;
    CardOperationControl &operator=(const CardOperationControl &) = delete;

    // Tells every observer once, in the order they were attached.
    virtual void Notify();
    // Takes ownership; attaching an observer twice keeps the first place.
    virtual void Attach(CardOperationObserver *observer);
    // Gives ownership back to the caller.
    virtual void Detach(CardOperationObserver *observer);

    // The command byte, read and written under the global Mutex because the
    // reader thread reads it at every pass.
    virtual std::uint8_t GetCommand() const;
    virtual void SetCommand(std::uint8_t command);

private:
    std::uint8_t m_command = 0;
    std::vector<CardOperationObserver *> m_observers;
};

}
