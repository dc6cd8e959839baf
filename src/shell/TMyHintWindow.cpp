#include "TMyHintWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

namespace {

// 14 points at the kiosk screen's 96 dots per inch.
constexpr int kHintFontPixels = 19;

// The platform style frames a hint; this one fills it and draws no border.
class BorderlessHintStyle : public QProxyStyle
{
public:
    BorderlessHintStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelTipLabel) {
            painter->fillRect(option->rect, option->palette.toolTipBase());
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Qt makes a new window for each hint it shows: each takes the borderless
// style as it is polished, before it is sized and shown.
class HintLook : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->inherits("QTipLabel")) {
            auto *hint = static_cast<QWidget *>(watched);
            // A widget does not own the style it is given.
            auto *style = new BorderlessHintStyle;
            style->setParent(hint);
            hint->setStyle(style);
        }
        return false;
    }
};

}

void TMyHintWindow::Install()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kHintFontPixels);
    QToolTip::setFont(font);
    static QPointer<HintLook> look;
    QCoreApplication *app = QCoreApplication::instance();
    if (app != nullptr && look == nullptr) {
        look = new HintLook(app);
        app->installEventFilter(look);
    }
}
