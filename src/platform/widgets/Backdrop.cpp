/*
 * Dims other windows by laying one child widget over each, and turns a left tap on such a layer
 * into the backdrop's signal. Showing creates the layers from the windows visible at that moment;
 * hiding or destroying the backdrop removes them. Each layer is owned by the window it covers, so
 * the list holds guarded pointers that turn null when that window is destroyed first.
 */
#include "Backdrop.h"

#include "WindowStack.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <utility>

namespace kiosk {

namespace {

constexpr QColor kDimming(0, 0, 0, 130);

// The backdrop's share of one window: covers it whole and stays above the
// window's other children, also those added while it is up, so that no tap
// reaches them.
class DimLayer : public QWidget
{
public:
    DimLayer(QWidget *window, Backdrop *backdrop) : QWidget(window), m_backdrop(backdrop)
    {
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent *event) override { QPainter(this).fillRect(event->rect(), kDimming); }

    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // The release decides: a finger that slides off the layer before lifting reports nothing.
        if (m_backdrop->isEnabled() && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()))
            emit m_backdrop->clicked();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child() != this)
                raise();
        }
        // False lets the window go on to handle the event itself.
        return false;
    }

private:
    Backdrop *m_backdrop;
};

}

Backdrop::Backdrop(QWidget *owner) : QObject(owner), m_owner(owner)
{
    WindowStack::Watch();
}

Backdrop::~Backdrop()
{
    // A layer that went with its window is null here, and deleting null does nothing.
    for (const auto &layer : std::as_const(m_layers))
        delete layer;
}

void Backdrop::show()
{
    // A second pass would lay another layer over each window and darken it twice.
    if (m_visible)
        return;
    m_visible = true;
    const QWidget *own = m_owner->window();
    for (QWidget *window : WindowStack::VisibleBottomToTop()) {
        if (window == own || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        auto *layer = new DimLayer(window, this);
        layer->show();
        m_layers.append(layer);
    }
}

void Backdrop::hide()
{
    m_visible = false;
    // A layer may be the widget whose tap is closing the message.
    for (const auto &layer : std::exchange(m_layers, {})) {
        if (layer != nullptr) {
            // The dimming vanishes at once, while the deletion waits for the event loop.
            layer->hide();
            layer->deleteLater();
        }
    }
}

QList<QWidget *> Backdrop::layers() const
{
    QList<QWidget *> shown;
    for (const auto &layer : m_layers) {
        if (layer != nullptr)
            shown.append(layer);
    }
    return shown;
}

}
