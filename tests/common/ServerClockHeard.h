#pragma once

#include <QString>

namespace kiosktest {

// One answer of the server at `address` (a fixture server) heard as a
// worker hears it: its Date tells the kiosk the server's clock, as the
// catalogues a kiosk loads at start do before any card is read. False when
// the answer gave no Date.
bool HearServersClock(const QString &address);

}
