#include "PictureFile.h"

#include "platform/Folders.h"
#include "platform/KioskError.h"

#include <QDir>
#include <QFileInfo>

namespace kiosk {

QString pictureFilePath(const QString &relativePath)
{
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo file(QDir::cleanPath(Folders::programFolder() + QLatin1Char('/') + path));
    return Folders::findCaseInsensitive(file.path(), file.fileName());
}

QPixmap loadPicture(const QString &relativePath)
{
    QPixmap picture;
    if (!picture.load(pictureFilePath(relativePath)))
        throw KioskError(QStringLiteral("Cannot load the picture \"%1\"").arg(relativePath));
    return picture;
}

}
