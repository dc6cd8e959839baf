#include "KioskStartup.h"

#include <QApplication>

namespace kiosk {

int runKiosk(int argc, char **argv)
{
    QApplication app(argc, argv);
    return kioskMain();
}

int kioskMain()
{
    return 0;
}

}
