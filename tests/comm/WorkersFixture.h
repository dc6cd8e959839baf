#pragma once

#include "ControllerAccess.h"
#include "common/DispatchFixture.h"

#include <QTest>

namespace kiosktest {

// The dispatcher on the fixture server, with a member logged in and a catalogue
// that knows the activities of the fixture's started visit.
class WorkersTest : public DispatchTest
{
protected:
    static constexpr int kMemberId = 42;
    static constexpr int kCardId = 17;
    // A card's release, answered as a fault's `With` says.
    static inline const Fault kCardRelease{.method = "DELETE", .path = "mach-api/cards/*"};

    void SetUp() override;

    // Logs a member in with a last visit (of program 12) that is also the
    // first visit of the current program.
    webPerson &LogIn();

    // Waits until the server has logged count requests.
    bool WaitForRequests(const FixtureServer &server, size_t count);
    // The method and path (with the query) of each logged request but the
    // markers, in order.
    static std::vector<std::string> RequestLines(const FixtureServer &server);

    static QString ErrorFrmText(const char *key);
};

}
