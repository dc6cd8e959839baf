/*
 * Refuses an unsuitable name outright instead of repairing it.
 */
#include "SafeFileName.h"

namespace kiosk {

QString SafeFileName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return {};
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return {};
    }
    return name.toString();
}

QString FileNameOfServerPath(QStringView path)
{
    // Without a slash, -1 + 1 keeps the whole path; a trailing slash gives empty.
    return SafeFileName(path.mid(path.lastIndexOf(u'/') + 1));
}

}
