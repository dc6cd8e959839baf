#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

namespace kiosk {

// Where each server's clock stands, learnt from the Date of the server's answers and measured
// against the kiosk's steady clock (SteadyClockMs), which no setting of the kiosk's wall clock
// moves. A visit's begin is written by the server (or by a device with a clock of its own), a card
// read by the kiosk: the two compare only on one clock, and a kiosk's may be minutes off, or hours
// when its zone is set wrong, and set anew at any time. Thread safe: the workers note, the GUI and
// card threads ask.
class ServerClock
{
public:
    // An answer's Date (whole seconds, in ms since the epoch) and the kiosk's
    // steady clock when the request went and when the Date arrived.
    static void Note(const QString &server, qint64 dateMs, qint64 sentSteadyMs, qint64 receivedSteadyMs);
    // The server's clock (ms since the epoch, UTC) at the moment `steadyMs`
    // of the kiosk's steady clock; nothing while no answer of that server
    // gave its Date.
    static std::optional<qint64> OnServerMs(const QString &server, qint64 steadyMs);
    // The clock of every server heard from, now, by the address it was noted with.
    static std::map<QString, qint64> NowOnEveryServer();
    // The value among `byServer` (as NowOnEveryServer gave them) of `server`.
    static std::optional<qint64> Among(const std::map<QString, qint64> &byServer, const QString &server);
    // Tests start from no knowledge.
    static void Forget();
};

}
