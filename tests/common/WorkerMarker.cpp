/*
 * Settles a controller's worker by sending marker requests through it and catching their
 * completions on the controller's window. The kind tells a marker among the completions, the path
 * tells it in the fixture server's log.
 */
#include "WorkerMarker.h"

#include "comm/RequestDoneEvent.h"
#include "common/Waits.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace kiosktest {

namespace {

// No answer branch knows this kind.
constexpr int kMarkerKind = -4242;
const QString kMarkerPath = QStringLiteral("marker/");

// Keeps the completions of marker requests from the controller, counting them.
class MarkerCatcher : public QObject
{
public:
    int caught = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *done = dynamic_cast<const kiosk::RequestDoneEvent *>(event);
        if (done == nullptr || done->kind() != kMarkerKind)
            return QObject::eventFilter(watched, event);
        // Returning true after the count ends the event here, so the window never handles a
        // marker's completion.
        ++caught;
        return true;
    }
};

}

void WorkerMarker::Settle(CommunicationCtrl &ctrl, CommunicationCtrl::Worker which)
{
    MarkerCatcher catcher;
    ctrl.GetWindow()->installEventFilter(&catcher);
    // The second marker is queued only once the first is back, so it lines up behind the requests
    // that earlier answers caused.
    for (int marker = 1; marker <= 2; ++marker) {
        ctrl.QueueGet(which, kMarkerKind, kMarkerPath.toLatin1(), QByteArray(), kiosk::RequestContext::NoStay());
        EXPECT_TRUE(QTest::qWaitFor([&] { return catcher.caught == marker; }, kEventTimeoutMs))
            << "the marker request never came back";
    }
    // The catcher lives on this stack frame, and no marker is expected any more.
    ctrl.GetWindow()->removeEventFilter(&catcher);
    // What the last answers before the markers posted.
    QCoreApplication::processEvents();
}

bool WorkerMarker::IsMarker(const LoggedRequest &request)
{
    return request.path == kMarkerPath;
}

std::vector<LoggedRequest> RequestsBesidesMarkers(const FixtureServer &server)
{
    std::vector<LoggedRequest> requests = server.requests();
    std::erase_if(requests, WorkerMarker::IsMarker);
    return requests;
}

}
