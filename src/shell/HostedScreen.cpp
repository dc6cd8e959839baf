#include "HostedScreen.h"

#include <QFont>
#include <array>

namespace kiosk {

QFont HomeScreenFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(23);
    return font;
}

// The screens lie on top of each other in the home screen's content area:
// like a form, each covers the ones beneath it. A screen has the home screen's
// face before it makes its controls: a control with a style sheet of its own
// takes its family from the screen when it is first polished, which may come
// before the screen moves into the home screen, and no later change of the
// screen's font reaches it.
HostedScreen::HostedScreen(QWidget *owner) : QWidget(owner)
{
    setFont(HomeScreenFont());
    setAutoFillBackground(true);
}

void HostedScreen::SetProgressInfo(const QString &) {}

void HostedScreen::ProgramSaveFailed() {}

QString HostedScreen::GetVisitProgressText() const
{
    return {};
}

bool HostedScreen::IsGraphPanelVisible() const
{
    return false;
}

void HostedScreen::Covered() {}

namespace HostedScreens {

namespace {

constexpr std::size_t kKinds = std::size_t(HostedScreenKind::Contact) + 1;

std::array<HostedScreenMaker, kKinds> &makers()
{
    static std::array<HostedScreenMaker, kKinds> table;
    return table;
}

}

void SetMaker(HostedScreenKind kind, HostedScreenMaker maker)
{
    makers()[std::size_t(kind)] = std::move(maker);
}

std::unique_ptr<HostedScreen> Make(HostedScreenKind kind, const HostedScreenArgs &args)
{
    const HostedScreenMaker &maker = makers()[std::size_t(kind)];
    return maker ? maker(args) : std::make_unique<HostedScreen>(args.owner);
}

}

}
