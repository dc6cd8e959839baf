#include "PictureFile.h"

#include "platform/Folders.h"
#include "platform/KioskError.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmapCache>
#include <algorithm>

namespace kiosk {

namespace {

constexpr int kPictureCacheKiB = 64 * 1024;

// Nothing beneath an opaque picture that fills the label shows, so nothing
// beneath is painted: a full-screen background is then one plain copy.
void MarkOpaqueWhenFilled(QLabel &label)
{
    const QPixmap picture = label.pixmap();
    label.setAttribute(Qt::WA_OpaquePaintEvent, label.hasScaledContents() && !picture.isNull()
                                                    && !picture.hasAlphaChannel() && label.contentsRect() == label.rect());
}

// Keeps the mark true to the label's shape: a label laid out or given margins
// after its picture was set would otherwise keep a stale decision, and leave
// stale pixels where it lets what lies beneath show.
class OpaqueMarkFollower : public QObject
{
public:
    static void Follow(QLabel &label)
    {
        if (label.findChild<QObject *>(kName, Qt::FindDirectChildrenOnly) == nullptr)
            new OpaqueMarkFollower(label);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange)
            MarkOpaqueWhenFilled(*static_cast<QLabel *>(watched));
        return false;
    }

private:
    static constexpr QLatin1String kName{"opaque mark follower"};

    explicit OpaqueMarkFollower(QLabel &label) : QObject(&label)
    {
        setObjectName(kName);
        label.installEventFilter(this);
    }
};

}

QString pictureFilePath(const QString &relativePath)
{
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo file(QDir::cleanPath(Folders::programFolder() + QLatin1Char('/') + path));
    return Folders::findCaseInsensitive(file.path(), file.fileName());
}

QPixmap loadPicture(const QString &relativePath)
{
    // QPixmap::load keeps decoded files in the pixmap cache; the screens'
    // full-screen backgrounds alone outgrow its default size, and decoding them
    // again at every screen costs more than the rest of opening the screen.
    static const bool cacheSized = [] {
        QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), kPictureCacheKiB));
        return true;
    }();
    Q_UNUSED(cacheSized);
    QPixmap picture;
    if (!picture.load(pictureFilePath(relativePath)))
        throw KioskError(QStringLiteral("Cannot load the picture \"%1\"").arg(relativePath));
    return picture;
}

void showPicture(QLabel &label, const QString &relativePath)
{
    QPixmap picture = loadPicture(relativePath);
    const QSize size = label.size();
    if (label.hasScaledContents() && picture.size() != size && !size.isEmpty()) {
        const QString key = QStringLiteral("stretched %1x%2 %3")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(pictureFilePath(relativePath));
        QPixmap stretched;
        if (!QPixmapCache::find(key, &stretched)) {
            stretched = QPixmap::fromImage(
                picture.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            QPixmapCache::insert(key, stretched);
        }
        picture = stretched;
    }
    label.setPixmap(picture);
    MarkOpaqueWhenFilled(label);
    OpaqueMarkFollower::Follow(label);
}

void showPictures(QWidget &form, std::span<const FormPicture> pictures)
{
    for (const FormPicture &design : pictures) {
        auto *label = form.findChild<QLabel *>(QLatin1String(design.label));
        if (!label)
            throw KioskError(QStringLiteral("The form has no picture label \"%1\"").arg(QLatin1String(design.label)));
        showPicture(*label, QString::fromLatin1(design.picture));
    }
}

}
