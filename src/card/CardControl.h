#pragma once

#include "CardImage.h"
#include "CardReaders.h"
#include "CardOperationControl.h"
#include "CardReaderThread.h"
#include "CardWriteTarget.h"

#include <memory>
#include <optional>

namespace kiosk {

class ConnectionControlThread;

// What the reader thread is told to do next.
namespace CardCommand {
constexpr std::uint8_t kWatch = 0;
constexpr std::uint8_t kWrite = 1;
constexpr std::uint8_t kRead = 2;
constexpr std::uint8_t kReportStatus = 3;
constexpr std::uint8_t kConnect = 4;
constexpr std::uint8_t kCleanUp = 5;
}

// The meeting point of the contact card reader thread and the screens: holds
// the command the thread carries out next and the state it reported last,
// picks the command that follows each new state and tells the observers. Only
// the GUI thread calls it, except GetCommand and TakeImageToWrite.
class CardControl : public CardOperationControl, public CardWriteTarget
{
public:
    using Setup = CardReaderSetup;

    // Creates the reader thread and starts it connecting.
    explicit CardControl(Setup setup);
    // Stops and joins the thread (its connection goes with it), then deletes
    // the observers.
    ~CardControl() override;

    // The one controller, created on the first call with the configured
    // reader name and the set-up given to Configure.
    static CardControl &GetInstance();
    // The controller when one was created, else null (it is not created).
    static CardControl *Existing();
    static void DestroyInstance();
    // The set-up of the controller GetInstance creates (its reader name is the
    // configured one when empty).
    static void Configure(Setup setup);

    // Stores the command and wakes the thread.
    void SetCommand(std::uint8_t command) override;
    // Starts the thread when no command has started it yet.
    void Resume();
    // Command 1 with the image to write (after the read, when one is asked
    // for); the thread copies it into the global image when the write begins.
    void WriteCard(const CardImage &image) override;
    // The image a write waits for, once (reader thread, under the Mutex).
    std::optional<CardImage> TakeImageToWrite();

    int GetState() const { return m_state; }
    int GetSubState() const override { return m_subState; }
    // A state the reader thread reports, run on the GUI thread.
    void SetState(int state, int subState);

    // The card as the last "Card Is Read" found it.
    const ReadCardSnapshot &LastRead() const { return m_lastRead; }

    // The command that follows a notified state; none keeps the current one.
    static std::optional<std::uint8_t> FollowUpCommand(int state, int subState);

private:
    // Copied before the observers hear of the read, so whatever they start
    // works on this card even when the thread reads another meanwhile.
    void TakeSnapshot();
    // Forgets a write that has not begun; whether there was one.
    bool DropWaitingWrite();

    Setup m_setup;
    std::unique_ptr<ConnectionControlThread> m_thread;
    std::int8_t m_state;
    std::int8_t m_subState;
    std::unique_ptr<CardImage> m_imageToWrite;
    // A write was asked for while a read was: it follows the read's outcome.
    bool m_writeAfterRead = false;
    ReadCardSnapshot m_lastRead;
};

}
