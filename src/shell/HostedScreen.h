#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class webPerson;

class QFont;

namespace kiosk {

// The face of the home screen and of every screen it hosts.
QFont HomeScreenFont();

// A member screen shown in the content area of the member home screen. The
// screens override what the home screen asks of them; a screen whose own class
// is not installed opens as an empty page of this class.
class HostedScreen : public QWidget
{
public:
    explicit HostedScreen(QWidget *owner = nullptr);

    // The training-program screen shows this sentence on the member's progress.
    virtual void SetProgressInfo(const QString &text);
    // The training-program screen: saving the member's change of the current
    // program failed; the screen offers the change again.
    virtual void ProgramSaveFailed();
    // The last-workout screen: its sentence on the progress of the last visit,
    // and whether it shows its graphs (the home screen's help page depends on it).
    virtual QString GetVisitProgressText() const;
    virtual bool IsGraphPanelVisible() const;
    // Another screen now lies over this one in the content area.
    virtual void Covered();
};

enum class HostedScreenKind {
    TrainingInfo, // flag: the program-change control is offered
    LastWorkout,  // flag: the list and plus buttons and the cardio progress are offered
    Progress,
    Classes, // takes the class answers forwarded to it as window messages
    Contact,
};

// What the home screen hands a screen's constructor: the owner (null where the
// screen has none), the logged-in member, which the controller owns, and the
// screen's flag.
struct HostedScreenArgs
{
    QWidget *owner = nullptr;
    webPerson *member = nullptr;
    bool flag = false;
};

using HostedScreenMaker = std::function<std::unique_ptr<HostedScreen>(const HostedScreenArgs &args)>;

namespace HostedScreens {

// Installs the maker of one kind of screen (the screens at start-up, tests
// their fakes); an empty maker puts the empty page back.
void SetMaker(HostedScreenKind kind, HostedScreenMaker maker);
std::unique_ptr<HostedScreen> Make(HostedScreenKind kind, const HostedScreenArgs &args);

}

}
