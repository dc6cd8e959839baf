#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace kiosk {

// What the login screen and the member home screen ask of the help overlay.
class HelpOverlay
{
public:
    virtual ~HelpOverlay() = default;

    // Shows the help topics of one page (the login screen's page is 4).
    virtual void ShowTopicsForPage(int page) = 0;
    // Called with 1 after the overlay closed itself with its own close picture.
    virtual bool SetOnClose(std::function<void(int)> callback) = 0;
    // Sets every caption from the translation section "FormHelp".
    virtual void TranslateTexts() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// The member screens that the shell opens without knowing their classes: the
// member screens install their makers at start-up, tests install fakes. A
// screen whose maker is not installed does not open.
namespace MemberScreens {

using HelpMaker = std::function<std::unique_ptr<HelpOverlay>(QWidget *owner)>;
// The sign-up form, a child of its owner; it takes the card and result
// messages forwarded to it through its own event handling.
using SignUpMaker = std::function<QWidget *(QWidget *owner)>;

void SetHelpMaker(HelpMaker maker);
void SetSignUpMaker(SignUpMaker maker);

std::unique_ptr<HelpOverlay> MakeHelp(QWidget *owner);
QWidget *MakeSignUp(QWidget *owner);

}

}
