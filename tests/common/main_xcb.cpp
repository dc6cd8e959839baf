#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gmock/gmock.h>
#include <memory>

// Runs the tests on a display of their own Xvfb server through the xcb
// platform, where windows look as on a kiosk's X display. Without Xvfb the
// tests run offscreen and skip themselves (see XvfbDisplay::Installed).
int main(int argc, char **argv)
{
    kiosktest::prepareTestEnvironment();
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<kiosktest::XvfbDisplay> display;
    if (!listing && kiosktest::XvfbDisplay::Installed()) {
        display = std::make_unique<kiosktest::XvfbDisplay>();
        if (display->name().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(display->error()));
            return 1;
        }
        setenv("DISPLAY", display->name().constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        testing::InitGoogleMock(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
