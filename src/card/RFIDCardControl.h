#pragma once

#include "CardReaderThread.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace kiosk {

class RFIDConnectionControlThread;
class RfidReader;

// What the RFID thread is told to do next.
namespace RfidCommand {
constexpr std::uint8_t kWatch = 0;
constexpr std::uint8_t kReadUid = 2;
constexpr std::uint8_t kOpen = 4;
}

// The RFID reader's controller: holds the command its thread carries out
// next, the UID text of the card read last and the state the thread reported
// last, tells the main form of every new state and picks the command that
// follows it. Only the GUI thread calls it, except GetCommand and SetUid.
class RFIDCardControl
{
public:
    using Setup = CardReaderSetup;

    // Creates the reader thread and starts it opening the reader.
    explicit RFIDCardControl(Setup setup);
    // Stops and joins the thread, then closes the reader.
    ~RFIDCardControl();
    RFIDCardControl(const RFIDCardControl &) = delete;
    RFIDCardControl &operator=(const RFIDCardControl &) = delete;

    // The one controller, created on the first call with the set-up given to
    // Configure (its reader name is the configured one when empty).
    static RFIDCardControl &GetInstance();
    // The controller when one was created, else null (it is not created).
    static RFIDCardControl *Existing();
    static void DestroyInstance();
    static void Configure(Setup setup);

    // The command byte, under the global Mutex; setting it wakes the thread.
    std::uint8_t GetCommand() const;
    void SetCommand(std::uint8_t command);

    int GetState() const { return m_state; }
    int GetSubState() const { return m_subState; }
    // A state the reader thread reports, run on the GUI thread.
    void SetState(int state, int subState);

    // The UID text, replaced and copied under the global Mutex; empty before
    // the first read and during each read.
    void SetUid(const QByteArray &uid);
    QString GetUid() const;

    // The command that follows a state the main form was told of; none keeps
    // the current one.
    static std::optional<std::uint8_t> FollowUpCommand(int state, int subState);

private:
    Setup m_setup;
    std::uint8_t m_command = RfidCommand::kWatch;
    QString m_uid;
    std::unique_ptr<RfidReader> m_reader;
    std::unique_ptr<RFIDConnectionControlThread> m_thread;
    std::int8_t m_state;
    std::int8_t m_subState;
};

}
