// Which of the kiosk's windows the X server keeps mapped after the member's
// turn ends under a modal notice. A window Qt calls hidden can still be on the
// display: only the X server can say that nothing of the member's stay is left.

#include "common/ui/HomeTestSupport.h"

#include "common/Waits.h"
#include "model/webPerson.h"
#include "shell/LoginResultHandler.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace {

using hometest::LoginFormTest;

xcb_connection_t *Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The top-level windows the X server shows (no window manager reparents them).
// Each request waits for its reply, which comes after every request the
// application sent before it: the list is the display as the application left it.
QList<WId> ViewableTopLevels()
{
    xcb_connection_t *connection = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    QList<WId> viewable;
    if (!tree)
        return viewable;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
            &std::free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            viewable.append(children[i]);
    }
    return viewable;
}

bool Viewable(const QWidget *window)
{
    return window != nullptr && window->windowHandle() != nullptr && window->windowHandle()->handle() != nullptr
        && ViewableTopLevels().contains(window->windowHandle()->winId());
}

// Mapped windows of ours that no shown Qt window stands for.
QList<WId> Ghosts()
{
    QList<WId> shown;
    for (const QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && window->isVisible())
            shown.append(window->winId());
    }
    QList<WId> ghosts = ViewableTopLevels();
    ghosts.removeIf([&shown](WId id) { return shown.contains(id); });
    return ghosts;
}

// Runs an action once, right after the next show of the watched form.
class AfterShow : public QObject
{
public:
    explicit AfterShow(std::function<void()> action) : m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_action)
            QTimer::singleShot(0, watched, std::exchange(m_action, nullptr));
        return false;
    }

private:
    std::function<void()> m_action;
};

class MappedWindowsTest : public LoginFormTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "Xvfb is not installed: there is no X display to look at";
    }
};

// The unread-messages notice runs its own event loop over the shown home
// screen; a logout or the visit start's end of the turn comes meanwhile.
TEST_F(MappedWindowsTest, TheTurnEndingDuringTheUnreadNoticeLeavesNoWindowMapped)
{
    form->showFullScreen();
    ASSERT_TRUE(hometest::RunUntil([this] { return Viewable(form.get()); }, kiosktest::kEventTimeoutMs));
    for (const bool visitStart : {false, true}) {
        SCOPED_TRACE(visitStart ? "visit start sent" : "logout");
        LogInJane();
        Member().SetInboxUnreadCount(2);
        bool homeMappedUnderNotice = false;
        bool noticeMapped = false;
        bool turnEnded = false;
        AfterShow whileUp([&] {
            homeMappedUnderNotice = Viewable(Home());
            noticeMapped = Viewable(ShowMessageForm);
            if (visitStart)
                ResultOfStay(-5);
            else
                Home()->imgLogoutUpClick();
            turnEnded = true;
        });
        ShowMessageForm->installEventFilter(&whileUp);
        form->loginResults->LoginStarted();
        ResultOfStay(0);
        ASSERT_TRUE(hometest::RunUntil([&] { return turnEnded && !ShowMessageForm->isVisible(); },
                                       kiosktest::kEventTimeoutMs));
        ShowMessageForm->removeEventFilter(&whileUp);
        EXPECT_TRUE(homeMappedUnderNotice);
        EXPECT_TRUE(noticeMapped);

        QList<WId> ghosts;
        EXPECT_TRUE(hometest::RunUntil([&] { return (ghosts = Ghosts()).isEmpty(); }, kiosktest::kEventTimeoutMs))
            << ghosts.size() << " window(s) mapped that the kiosk does not show";
        EXPECT_TRUE(Viewable(form.get())) << "the login screen is what the display shows";
    }
}

}
