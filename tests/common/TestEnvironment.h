#pragma once

namespace kiosktest {

// Sets what every test binary expects before the application object exists:
// a /run/pcscd of its own (PrivatePcscdFolder.h), the offscreen platform with
// a 1920 x 1080 screen, a fixed time zone, and the C numeric locale the kiosk
// itself uses. Call first thing in main, before any thread starts.
void prepareTestEnvironment();

}
