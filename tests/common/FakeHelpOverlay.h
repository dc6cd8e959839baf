#pragma once

#include "shell/MemberScreens.h"

#include <QStringList>
#include <functional>

namespace kiosktest {

// A help overlay recording the calls made on it ("page 4", "translate",
// "show", "hide") and keeping the close callback for the test to call.
class FakeHelpOverlay : public kiosk::HelpOverlay
{
public:
    explicit FakeHelpOverlay(QStringList &calls) : m_calls(calls) {}

    void ShowTopicsForPage(int page) override { m_calls << QStringLiteral("page %1").arg(page); }
    bool SetOnClose(std::function<void(int)> callback) override
    {
        onClose = std::move(callback);
        return true;
    }
    void TranslateTexts() override { m_calls << QStringLiteral("translate"); }
    void Show() override { m_calls << QStringLiteral("show"); }
    void Hide() override { m_calls << QStringLiteral("hide"); }

    std::function<void(int)> onClose;

private:
    QStringList &m_calls;
};

}
