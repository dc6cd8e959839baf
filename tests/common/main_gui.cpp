/*
 * Runs widget tests under a QApplication, with the font fallbacks installed before the first test.
 */
#include "TestEnvironment.h"
#include "platform/widgets/FontFallbacks.h"

#include <QApplication>
#include <clocale>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    kiosktest::prepareTestEnvironment();
    QApplication app(argc, argv);
    // Must follow the application object, which adopts the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    kiosk::InstallFontFallbacks();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
