/*
 * Writes a text into a label and shrinks its font one pixel at a time until the wrapped lines fit.
 */
#include "NoticeText.h"

#include <QLabel>
#include <QString>

namespace kiosk {

namespace {

constexpr int kNoticePixelSize = 32;
constexpr int kSmallestNoticePixelSize = 14;

void SetNoticePixelSize(QLabel &label, int pixelSize)
{
    label.setStyleSheet(QStringLiteral("color: white; font: bold %1px \"Liberation Sans\";").arg(pixelSize));
    // The style sheet's font must be in force before heightForWidth measures the label.
    label.ensurePolished();
}

}

void SetNoticeText(QLabel &label, const QString &text, int roomHeight)
{
    label.setText(text);
    for (int pixelSize = kNoticePixelSize; pixelSize >= kSmallestNoticePixelSize; --pixelSize) {
        SetNoticePixelSize(label, pixelSize);
        if (label.heightForWidth(label.width()) <= roomHeight)
            return;
    }
}

}
