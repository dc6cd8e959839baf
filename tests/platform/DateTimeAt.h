#pragma once

#include "platform/DateTime.h"

namespace kiosktest {

// A moment by its fields; the fields must name one.
inline kiosk::DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return kiosk::DateTime::Encode({y, m, d, h, n, s, ms}).value();
}

}
