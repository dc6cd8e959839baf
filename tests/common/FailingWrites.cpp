/*
 * Refuses or performs each write by the switches set.
 */
#include "FailingWrites.h"

#include "platform/IniFile.h"

namespace kiosktest {

bool FailingWrites::Write(const QString &path, const QByteArray &bytes)
{
    if (full || (!failHolding.isEmpty() && bytes.contains(failHolding))
        || (!failUnder.isEmpty() && path.contains(failUnder)))
        return false;
    // Starting at 2, two writes pass and the third fails; writes refused above use up nothing.
    if (leftBeforeFull && (*leftBeforeFull)-- <= 0)
        return false;
    kiosk::writePrivateFile(path, bytes);
    return true;
}

}
