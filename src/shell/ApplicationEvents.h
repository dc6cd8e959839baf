#pragma once

#include <QObject>
#include <functional>

namespace kiosk {

class WindowMessageEvent;

// Watches the whole application for signs of the member at the kiosk: real
// input (key press, mouse button press, wheel, mouse move, touch) and the
// window messages the caller counts, on any window, are reported to OnMessage before they
// reach their receiver; the application becoming active to OnActivate; and
// every moment the event queue has run empty (the application goes idle) to
// OnIdle. Releases, typed characters and other messages are not reported.
class ApplicationEvents : public QObject
{
    Q_OBJECT
public:
    using MessageFilter = std::function<bool(const WindowMessageEvent &)>;
    explicit ApplicationEvents(MessageFilter countsAsActivity, QObject *parent = nullptr);
    ~ApplicationEvents() override;

    std::function<void()> OnIdle;
    std::function<void()> OnMessage;
    std::function<void()> OnActivate;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool CountsAsActivity(const QEvent &event) const;

    MessageFilter m_countsMessage;
};

}
