#include "TestEnvironment.h"

#include <QApplication>
#include <clocale>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    kiosktest::prepareTestEnvironment();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
