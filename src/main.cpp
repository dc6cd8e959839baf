/*
 * Installs the screens, then runs the kiosk, whose result becomes the exit code.
 */
#include "screens/InstallScreens.h"
#include "shell/KioskStartup.h"

int main(int argc, char **argv)
{
    kiosk::InstallScreens();
    return kiosk::runKiosk(argc, argv);
}
