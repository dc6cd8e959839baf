/*
 * Clicks the server-test and picture-refresh buttons of the preferences dialog and checks which of
 * two fixture servers gets the request, with which path and which credentials. The fixture's
 * constructor points the start-up globals and the CommunicationCtrl singleton at the servers
 * before a dialog opens, and its destructor takes the singleton and the catalogues down again, so
 * that no test inherits them. The test buttons go by the dialog's fields, the refresh buttons by
 * the controller's accounts. Requests arrive asynchronously, so the tests wait before they read a
 * server's log.
 */
#include "PreferencesFixture.h"

#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "common/FixtureServer.h"
#include "catalogue/Catalogues.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

namespace {

using kiosktest::FixtureServer;

// The picture is a path relative to the server's media folder: "pics/a.png" is asked for as
// "media/pics/a.png".
webAvailable_Activity activityWithPicture(int id, const QString &picture)
{
    webAvailable_Activity activity;
    activity.SetId(id);
    activity.SetDisplayPicture(picture);
    return activity;
}

// The dialog's server buttons against two fixture servers: the controller's
// primary server and its alternative.
class ServerButtonsTest : public settingstest::PreferencesFixture
{
protected:
    ServerButtonsTest()
    {
        // Kiosk.ini and gAddress name the same server, so a changed Address in the file can only
        // come from the dialog.
        writeIni("[Kiosk]\nAddress=" + primary.address().toUtf8() + "\n[Flags]\nFinland=1\n");
        gAddress = primary.address();
        gAuthUsername = primary.options().user;
        gAuthPassword = primary.options().password;
        gCAFile = FixtureServer::caFile();
        QDir(folders.settingsFolder()).mkpath("activity_images");
        CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
        ctrl->SetServerAccount(gAddress, gAuthUsername, gAuthPassword);
        ctrl->SetAlternativeServerAccount(
            alternative.address(), alternative.options().user, alternative.options().password);
    }
    ~ServerButtonsTest() override
    {
        // The body of a destructor runs before the members go, so the controller is gone while
        // both servers still exist.
        CommunicationCtrl::DestroyInstance();
        ClearCatalogues();
    }

    static void click(const QWidget *dialog, const char *button) { control<QAbstractButton>(dialog, button)->click(); }
    // Waits with the event loop running and gives false on a timeout. Requests logged earlier
    // count too, so this only tells something about a server whose log was empty before the click.
    static bool arrived(const FixtureServer &server)
    {
        return QTest::qWaitFor([&server] { return !server.requests().empty(); }, kiosktest::kEventTimeoutMs);
    }

    // Declared before the servers, so it is in force before they are built and until after they
    // are destroyed.
    kiosktest::ScopedExchangeTimeout exchangeTimeout;
    FixtureServer primary;
    FixtureServer alternative;
};

TEST_F(ServerButtonsTest, TestAsksTheTypedServerWithTheTypedCredentials)
{
    const auto dialog = openDialog();
    // The stored address is the primary's, so a request at the alternative with these credentials
    // can only come from the typed fields.
    combo(dialog.get(), "IPComboBox")->setEditText(alternative.address());
    edit(dialog.get(), "txtAuthUsername")->setText("typed-user");
    edit(dialog.get(), "txtAuthPassword")->setText("typed-password");
    click(dialog.get(), "imgTestServer1");

    ASSERT_TRUE(arrived(alternative));
    const kiosktest::LoggedRequest request = alternative.requests().front();
    EXPECT_EQ(request.path, "mach-api/version/");
    EXPECT_EQ(request.user, "typed-user");
    EXPECT_EQ(request.password, "typed-password");
    EXPECT_TRUE(primary.requests().empty());
    EXPECT_EQ(ini().readString("Kiosk", "Address", {}), primary.address()) << "nothing is saved";
}

TEST_F(ServerButtonsTest, SecondTestUsesTheSecondaryFields)
{
    const auto dialog = openDialog();
    combo(dialog.get(), "cmbBoxSecondayServer")->setEditText(alternative.address());
    edit(dialog.get(), "txtSecondaryUsername")->setText("second-user");
    edit(dialog.get(), "txtSecondaryPassword")->setText("second-password");
    click(dialog.get(), "imgTestServer2");

    ASSERT_TRUE(arrived(alternative));
    EXPECT_EQ(alternative.requests().front().path, "mach-api/version/");
    EXPECT_EQ(alternative.requests().front().user, "second-user");
    EXPECT_EQ(alternative.requests().front().password, "second-password");
}

// One refresh button and the server it has to use. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct RefreshCase
{
    const char *name;
    const char *button;
    bool alternativeServer;
};

class RefreshPictures : public ServerButtonsTest, public testing::WithParamInterface<RefreshCase>
{
};

TEST_P(RefreshPictures, DownloadFromTheControllersServerNotTheFields)
{
    // Each catalogue names another picture, so the requested path also shows which catalogue was
    // read: a.png for the primary, b.png for the alternative.
    gAvailableActivitiesPrimary = {{1, activityWithPicture(1, "pics/a.png")}};
    gAvailableActivitiesAlternative = {{2, activityWithPicture(2, "pics/b.png")}};
    const auto dialog = openDialog();
    // Names under .invalid never resolve. A refresh that went by the fields would reach neither
    // server, and the wait below would time out.
    combo(dialog.get(), "IPComboBox")->setEditText("ignored.invalid");
    combo(dialog.get(), "cmbBoxSecondayServer")->setEditText("ignored.invalid");
    click(dialog.get(), GetParam().button);

    const FixtureServer &expected = GetParam().alternativeServer ? alternative : primary;
    const FixtureServer &other = GetParam().alternativeServer ? primary : alternative;
    ASSERT_TRUE(arrived(expected));
    EXPECT_EQ(expected.requests().front().path, GetParam().alternativeServer ? "media/pics/b.png" : "media/pics/a.png");
    EXPECT_TRUE(other.requests().empty());
}

// A refresh moves the main group: a member's stay under way (a login the
// dialog was opened over) has it wait for the stay's end.
TEST_P(RefreshPictures, WaitsForTheMembersStayToEnd)
{
    gAvailableActivitiesPrimary = {{1, activityWithPicture(1, "pics/a.png")}};
    gAvailableActivitiesAlternative = {{2, activityWithPicture(2, "pics/b.png")}};
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ASSERT_TRUE(ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    // The login sends requests of its own. Its chain must be over before the log is cleared, or a
    // late one would pass for a refresh.
    ASSERT_TRUE(QTest::qWaitFor([ctrl] { return !ctrl->LoginChainRunning(); }, kiosktest::kEventTimeoutMs));
    primary.clearRequests();
    const auto dialog = openDialog();
    click(dialog.get(), GetParam().button);
    // An empty log proves nothing until the worker has got past the click. The marker's own
    // requests are left out of the comparison by RequestsBesidesMarkers.
    kiosktest::WorkerMarker::Settle(*ctrl);
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(primary).empty());
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(alternative).empty());
    EXPECT_FALSE(CommunicationCtrl::GetInstance()->MainGroupOnAlternative());

    // No second click follows: the end of the stay alone must release the waiting refresh.
    ctrl->EndCurrentStay();
    const FixtureServer &expected = GetParam().alternativeServer ? alternative : primary;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kiosktest::RequestsBesidesMarkers(expected).empty(); },
                                kiosktest::kEventTimeoutMs));
    EXPECT_EQ(kiosktest::RequestsBesidesMarkers(expected).front().path,
              GetParam().alternativeServer ? "media/pics/b.png" : "media/pics/a.png");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefreshPictures,
                         testing::Values(RefreshCase{"primary", "btnRefreshPics", false},
                                         RefreshCase{"alternative", "btnRefreshPicsSecondServer", true}),
                         [](const testing::TestParamInfo<RefreshCase> &info) { return std::string(info.param.name); });

}
