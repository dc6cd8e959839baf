#pragma once

namespace kiosk {

// The process entry: creates the application object and runs the kiosk.
int runKiosk(int argc, char **argv);

// The kiosk's start-up and message loop on an existing application object;
// returns the process exit code. Tests call it directly.
int kioskMain();

}
