/*
 * Sets up a logged-in member and an activity catalogue for worker tests, and reads back what the
 * fixture server logged. SetUp fills the global catalogue before each test; a test then calls
 * LogIn itself, waits for its requests and compares their lines.
 */
#include "WorkersFixture.h"

#include "catalogue/Catalogues.h"
#include "common/Waits.h"
#include "platform/TextCtrl.h"

namespace kiosktest {

void WorkersTest::SetUp()
{
    DispatchTest::SetUp();
    for (const auto &[id, kind] : {std::pair{201, 1}, {250, 50}, {257, 57}}) {
        webAvailable_Activity entry;
        entry.SetId(id);
        entry.SetActivityType(kind);
        gAvailableActivities[id] = entry;
    }
}

webPerson &WorkersTest::LogIn()
{
    auto member = std::make_unique<webPerson>();
    member->SetId(kMemberId);
    member->SetCardId(kCardId);
    auto program = std::make_unique<webTrProg>();
    // The id 12 ties three things together: the program, the member's current program and the last
    // visit's program. Change them together.
    program->SetId(12);
    program->SetCurrent(true);
    member->GetTrainingPrograms().push_back(std::move(program));
    member->SetCurrentProgramId(12);
    auto lastVisit = std::make_unique<webVisit>();
    lastVisit->SetId(4000);
    lastVisit->SetTrainingProgram(12);
    member->SetLastVisit(std::move(lastVisit));
    member->SetFirstVisitToLastVisit();
    // Taken before the move: moving the unique_ptr leaves the person where it is, so the reference
    // stays good while the controller keeps it.
    webPerson &person = *member;
    ControllerAccess::SetPerson(*ctrl, std::move(member));
    return person;
}

bool WorkersTest::WaitForRequests(const FixtureServer &server, size_t count)
{
    // Counts markers too, unlike RequestLines.
    return QTest::qWaitFor([&] { return server.requests().size() >= count; }, kiosktest::kEventTimeoutMs);
}

std::vector<std::string> WorkersTest::RequestLines(const FixtureServer &server)
{
    std::vector<std::string> lines;
    for (const LoggedRequest &r : RequestsBesidesMarkers(server)) {
        const QString target = r.rawQuery.isEmpty() ? r.rawPath : r.rawPath + QLatin1Char('?') + r.rawQuery;
        lines.push_back((r.method + QLatin1Char(' ') + target).toStdString());
    }
    return lines;
}

QString WorkersTest::ErrorFrmText(const char *key)
{
    return TextCtrl::Text(QStringLiteral("ErrorFrm"), QString::fromLatin1(key));
}

}
