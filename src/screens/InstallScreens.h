#pragma once

namespace kiosk {

// Installs the member screens' makers into the home screen's table; the kiosk
// calls it at start-up, the benchmarks and GUI tests before a home screen opens.
void InstallScreens();

}
