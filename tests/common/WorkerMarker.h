#pragma once

#include "comm/CommunicationCtrl.h"
#include "common/FixtureServer.h"

#include <vector>

namespace kiosktest {

// Proves that a worker of the controller has nothing left to send and that
// every answer it had is handled, without waiting a fixed time: a marker
// request completes only after every request queued on the worker before it,
// and a second one after any request that their answers queued. The markers'
// answers never reach the controller.
struct WorkerMarker
{
    static void Settle(CommunicationCtrl &ctrl, CommunicationCtrl::Worker which = CommunicationCtrl::MainWorker);
    static bool IsMarker(const LoggedRequest &request);
};

// The requests a server logged, without the markers.
std::vector<LoggedRequest> RequestsBesidesMarkers(const FixtureServer &server);

}
