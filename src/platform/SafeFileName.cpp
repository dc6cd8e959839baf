#include "SafeFileName.h"

namespace kiosk {

QString SafeFileName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return {};
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    return name.toString();
}

QString FileNameOfServerPath(QStringView path)
{
    return SafeFileName(path.mid(path.lastIndexOf(u'/') + 1));
}

}
