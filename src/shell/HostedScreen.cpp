#include "HostedScreen.h"

#include <array>

namespace kiosk {

// The screens lie on top of each other in the home screen's content area:
// like a form, each covers the ones beneath it.
HostedScreen::HostedScreen(QWidget *owner) : QWidget(owner)
{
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
