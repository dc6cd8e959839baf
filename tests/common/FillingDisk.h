#pragma once

#include "card/CardResultOutbox.h"
#include "platform/IniFile.h"

namespace kiosktest {

// How the outbox writes its files on a disk that is full while `full` says so.
inline kiosk::CardResultOutbox::Writer WritesUnlessFull(const bool &full)
{
    return [&full](const QString &path, const QByteArray &bytes) {
        if (full)
            return false;
        kiosk::writePrivateFile(path, bytes);
        return true;
    };
}

}
