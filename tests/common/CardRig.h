#pragma once

#include "Waits.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kiosktest {

// A contact card behind a real pcscd: pcscd in the foreground with only the
// virtual reader configured, and the card emulator
// (tests/fixtures/card_emulator.py) as its card. Both are stopped by process
// id when the rig goes. pcscd always serves /run/pcscd/pcscd.comm; the test
// program's main gives the process a /run/pcscd of its own
// (PrivatePcscdFolder.h), so the rig runs beside the machine's pcscd and
// leaves it alone. The rig refuses to start beside another pcscd in its
// folder. vpcd listens on fixed loopback ports, so every test that uses the
// rig holds the "pcscd" resource lock.
class CardRig
{
public:
    // How long a test waits for the kiosk to see a change on the rig's readers.
    static constexpr int kReaderTimeoutMs = kEventTimeoutMs;

    struct Options
    {
        QByteArray image;                                   // the data file; zeros when empty
        QByteArray serial = QByteArray::fromHex("0011223344556677");
        bool inserted = true;
        // A contactless card in the second virtual reader, its UID the serial.
        bool rfid = false;
    };

    CardRig();
    explicit CardRig(const Options &options);
    ~CardRig();
    CardRig(const CardRig &) = delete;
    CardRig &operator=(const CardRig &) = delete;

    // Both services run (a failure was reported when not).
    bool started() const { return m_started; }
    static QString readerName();
    static QString rfidReaderName();

    void insert();
    void remove();
    void load(const QByteArray &image, const QByteArray &serial);
    // The card's data file as it is now.
    QByteArray image();
    // Adds a fault: the control request's fields beside "cmd" (see the emulator).
    void fault(const QJsonObject &fault);
    void clearFaults();

    // Commands the card received since the last clear, as upper-case hex,
    // with " -> " and the reply.
    QStringList apduLog() const;
    QStringList commands() const; // the commands alone
    void clearLog();

private:
    bool startPcscd();
    bool startEmulator(const Options &options);
    QJsonObject control(const QJsonObject &request);

    QTemporaryDir m_folder;
    QProcess m_pcscd;
    QProcess m_emulator;
    int m_control = -1; // the emulator's control socket
    QByteArray m_controlInput;
    bool m_started = false;
};

}
