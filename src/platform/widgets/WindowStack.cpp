/*
 * Keeps the stacking order of the application's top-level windows by listening to their events,
 * and answers which windows are visible and which lie beneath a given one. Watch() installs an
 * application-wide event filter that moves a window to the end of a list when it is shown or
 * raised. The queries sort by a key made from that list and the stay-on-top flag, so Watch() has
 * to run early, once the QApplication exists.
 */
#include "WindowStack.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

namespace kiosk::WindowStack {

namespace {

class Recorder : public QObject
{
public:
    using QObject::QObject;

    // Position from the bottom; -1 for a window never seen shown or raised.
    qsizetype Rank(const QWidget *window) const { return order.indexOf(window); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool raised = event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange;
        if (raised && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            MoveToTop(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void MoveToTop(QWidget *window)
    {
        // Removing the old entry first keeps one entry per window: raising A in A, B, C gives B,
        // C, A. Entries of deleted windows go in the same pass.
        order.removeIf([window](const QPointer<QWidget> &entry) { return entry.isNull() || entry == window; });
        order.append(window);
    }

    QList<QPointer<QWidget>> order;
};

QPointer<Recorder> &recorder()
{
    // The application owns the recorder; the QPointer turns null when it is deleted, and ranks
    // then fall back to -1.
    static QPointer<Recorder> instance;
    return instance;
}

// Where a window lies: stay-on-top windows above the others, then the order
// recorded; a window about to be shown counts as the newest of its group.
std::pair<bool, qsizetype> StackingKey(const QWidget *window, bool rising = false)
{
    const Recorder *record = recorder();
    const qsizetype rank = rising             ? std::numeric_limits<qsizetype>::max()
                           : record != nullptr ? record->Rank(window)
                                               : -1;
    return {window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), rank};
}

}

void Watch()
{
    if (recorder() == nullptr && qApp != nullptr) {
        recorder() = new Recorder(qApp);
        qApp->installEventFilter(recorder());
    }
}

QList<QWidget *> VisibleBottomToTop()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget);
    }
    // Windows never recorded share rank -1; the stable sort leaves them in the order Qt lists
    // them.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget *a, const QWidget *b) { return StackingKey(a) < StackingKey(b); });
    return windows;
}

QList<QWidget *> Beneath(const QWidget *window)
{
    // The flag compares first, so a hidden ordinary window still ranks below a stay-on-top one:
    // (false, max) < (true, -1).
    const auto place = StackingKey(window, !window->isVisible());
    QList<QWidget *> below;
    for (QWidget *other : VisibleBottomToTop()) {
        if (other != window && StackingKey(other) < place)
            below.append(other);
    }
    return below;
}

}
