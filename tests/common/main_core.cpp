/*
 * Runs the tests under a QCoreApplication, without a GUI.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <clocale>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    kiosktest::prepareTestEnvironment();
    QCoreApplication app(argc, argv);
    // Qt's application object adopts the user's locale, so this must follow it.
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
