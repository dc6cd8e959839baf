#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kiosk {

// The dimmed screen behind a message: black at alpha 130 over every window
// that does not stay on top, the message's own window excepted. Each of those
// windows paints the dimming itself, as a child laid over its controls, so it
// looks the same without a compositing manager and costs no full-screen
// window of its own. No tap reaches a control beneath it; disabled, it
// ignores taps, enabled it reports them. Owned by the message.
class Backdrop : public QObject
{
    Q_OBJECT
public:
    explicit Backdrop(QWidget *owner);
    ~Backdrop() override;

    // Dims the windows visible now; windows shown later come up above it.
    void show();
    void hide();
    bool isVisible() const { return m_visible; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The dimming over each window while shown, bottom to top.
    QList<QWidget *> layers() const;

signals:
    void clicked();

private:
    QWidget *m_owner;
    QList<QPointer<QWidget>> m_layers;
    bool m_visible = false;
    bool m_enabled = true;
};

}
