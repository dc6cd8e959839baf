#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

namespace kiosk {

// How far each server's clock stands from the kiosk's, learnt from the Date
// of the server's answers. A visit's begin is written by the server (or by a
// device with a clock of its own), a card read by the kiosk: the two compare
// only on one clock, and a kiosk's may be minutes off, or hours when its zone
// is set wrong. Thread safe: the workers note, the GUI and card threads ask.
class ServerClock
{
public:
    // An answer's Date (whole seconds, in ms since the epoch) and the kiosk's
    // clock when the request went and when the Date arrived.
    static void Note(const QString &server, qint64 dateMs, qint64 sentMs, qint64 receivedMs);
    // Milliseconds to add to a moment of the kiosk's clock to have it on the
    // server's; nothing while no answer of that server gave its Date.
    static std::optional<qint64> OffsetMs(const QString &server);
    // The offset of every server heard from, by the address it was noted with.
    static std::map<QString, qint64> Offsets();
    // The offset among `offsets` (as Offsets gave them) of `server`.
    static std::optional<qint64> OffsetAmong(const std::map<QString, qint64> &offsets, const QString &server);
    // Tests start from no knowledge.
    static void Forget();
};

}
