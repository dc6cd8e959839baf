#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <mutex>

namespace kiosk {

// What the kiosk knows of the card last read in the contact reader. The card
// reader thread fills it during a read; the screens read it on the GUI thread,
// both under the global Mutex.
class Card
{
public:
    // The state between two reads: an empty card, nothing known.
    void Reset();

    std::uint8_t cardType = 0; // 0 private, 1 public, 3 empty
    QString memberId;          // decimal digits, or empty
    QString cardSerial;        // 16 upper-case hexadecimal digits, or empty
    std::uint8_t exerciseCount = 0;
    std::uint8_t performedCount = 0; // exercise entries carrying results
    // The card's bytes in use as read, before the clean-up wrote its header
    // back: the results the screens convert come from here.
    QByteArray readImage;
    // The durable outbox entry that holds this read; empty when none does.
    QString outboxEntry;
    // The read carries results the outbox could not store: they stay on the
    // card, and nothing may replace them there.
    bool resultsUnstored = false;
    // The outbox held these results already, waiting: the card was read
    // before and not cleaned. The read is that earlier one, with its moment
    // and its visit.
    bool readBefore = false;
};

// Serialises every access to what the card threads share with the GUI thread.
// Recursive, because a card operation that holds it calls helpers that take it
// again.
class Mutex
{
public:
    virtual ~Mutex() = default;
    void Lock() { m_section.lock(); }
    void Unlock() { m_section.unlock(); }
    // For std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_section;
};

extern Card gCard;
extern Mutex gMutex;

}
