#include "shell/KioskStartup.h"

int main(int argc, char **argv)
{
    return kiosk::runKiosk(argc, argv);
}
