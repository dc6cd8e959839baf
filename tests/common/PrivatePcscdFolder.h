#pragma once

#include <string>

namespace kiosktest {

// Gives this process a /run/pcscd of its own, an empty folder in a mount
// namespace of its own, so that the card rig's pcscd and the kiosk code under
// test meet on a socket no pcscd of the machine serves; the machine's pcscd,
// which a Debian machine with systemd starts by its socket, is neither seen
// nor touched. Call first thing in main: a thread keeps the namespace it had
// when it started, and only threads and children started after this call get
// the private folder. Needs the right to mount (CAP_SYS_ADMIN), which a
// container may withhold even from root; without it the process goes on with
// the machine's folder, and a pcscd of the machine keeps the card rig from
// starting.
void UsePrivatePcscdFolder();

// Whether the call above gave the process its own folder.
bool HasPrivatePcscdFolder();

// Why it did not, for a failure message: the step that failed with the
// system's word for it, and the right it needs. Empty when it did.
std::string WhyNoPrivatePcscdFolder();

}
