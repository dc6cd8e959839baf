#include "HomeTestSupport.h"
#include "PaintedText.h"

#include "card/CardStatus.h"

#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "comm/SessionState.h"
#include "comm/StayReportEvent.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/MainForm.h"
#include "platform/WindowMessage.h"
#include "platform/WindowMessageIds.h"
#include "platform/widgets/KioskForm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"
#include "ui_TErrorFrm.h"
#include "ui_TMainClientLoginForm.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <memory>

// The controller's member, which only the answer readers fill.
struct kiosktest::ControllerAccess
{
    // A new member is a new stay, as a login makes it (unless a login chain
    // runs, which has made it already), on the server the main group stands
    // on; a stay still under way ends first, as at a login's start.
    static void SetPerson(CommunicationCtrl &c, std::unique_ptr<webPerson> p)
    {
        if (c.m_session->StayUnderWay() && !c.m_session->LoginChainRunning())
            c.EndCurrentStay();
        if (c.m_session->StartLoginChain(c.AccountOf(CommunicationCtrl::MainWorker)))
            c.m_session->EndLoginChain();
        c.m_session->person = std::move(p);
    }
    static std::unique_ptr<webPerson> TakePerson(CommunicationCtrl &c) { return std::move(c.m_session->person); }
    static void SetCardText(CommunicationCtrl &c, const QByteArray &card) { c.m_session->loginCard = card; }
};

namespace hometest {

kiosktest::FixtureServer *HomeTest::server = nullptr;

namespace {

// Records each text the shared message form shows: at each show, and when a
// new text replaced the one showing (a failure over a please-wait, say), which
// makes no show. The form's shortened countdown may close it before a test
// looks again, but that countdown is a timer, and every timer is a look. Only
// timers, which fire from the event loop alone: a look in the middle of a call
// that goes on to show the form anew (modally) would count its text twice.
class ErrorFormWatch : public QObject
{
public:
    explicit ErrorFormWatch(QStringList &shows) : shows(shows) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (ErrorFrm == nullptr)
            return false;
        const QString text = ErrorFrm->ui->Label1->text();
        const bool shown = watched == ErrorFrm && event->type() == QEvent::Show;
        const bool replaced = event->type() == QEvent::Timer && ErrorFrm->isVisible() && text != showing;
        if (shown || replaced) {
            shows.append(text);
            showing = text;
        }
        return false;
    }

private:
    QStringList &shows;
    QString showing;
};

constexpr kiosk::HostedScreenKind kKinds[] = {
    kiosk::HostedScreenKind::TrainingInfo, kiosk::HostedScreenKind::LastWorkout,
    kiosk::HostedScreenKind::Progress,     kiosk::HostedScreenKind::Classes,
    kiosk::HostedScreenKind::Contact,
};

}

FakeScreen::FakeScreen(kiosk::HostedScreenKind kind, const kiosk::HostedScreenArgs &args)
    : kiosk::HostedScreen(args.owner), kind(kind), args(args)
{
}

bool FakeScreen::event(QEvent *event)
{
    if (event->type() != kiosk::WindowMessageEvent::eventType())
        return kiosk::HostedScreen::event(event);
    const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
    webResults.emplace_back(long(message.wParam()), long(message.lParam()));
    return true;
}

void HomeTest::SetUpTestSuite()
{
    server = new kiosktest::FixtureServer;
}

void HomeTest::TearDownTestSuite()
{
    delete std::exchange(server, nullptr);
}

HomeTest::HomeTest()
{
    kiosk::KioskForm::SetCountdownScale(0.001);
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  folders.programFolder() + QStringLiteral("/Languages/English.xml"));
    gAddress = server->address();
    gAuthUsername = server->options().user;
    gAuthPassword = server->options().password;
    gCAFile = kiosktest::FixtureServer::caFile();
    gTrInfoBtn = gLastWorkBtn = gReportBtn = gMsgBtn = gClassesBtn = gTrProgChangeBtn = true;
    gReaderType = 1;
    CommunicationCtrl::GetInstance();
    // The suite shares its server: the routes and faults an earlier test left
    // would answer this one.
    server->setControl("{}");
    server->clearRequests();
    ShowMessageForm = new TShowMessageForm;
    ErrorFrm = new TErrorFrm;
    for (const auto kind : kKinds)
        kiosk::HostedScreens::SetMaker(kind, [this, kind](const kiosk::HostedScreenArgs &args) {
            auto screen = std::make_unique<FakeScreen>(kind, args);
            fakes.emplace_back(screen.get());
            return screen;
        });
    LogInJane();
}

HomeTest::~HomeTest()
{
    home.reset();
    for (const auto kind : kKinds)
        kiosk::HostedScreens::SetMaker(kind, nullptr);
    delete std::exchange(ShowMessageForm, nullptr);
    delete std::exchange(ErrorFrm, nullptr);
    CommunicationCtrl::DestroyInstance();
    kiosk::KioskForm::SetCountdownScale(1.0);
}

webPerson &HomeTest::Member()
{
    return *CommunicationCtrl::GetInstance()->GetPerson();
}

webPerson &HomeTest::LogIn(std::unique_ptr<webPerson> member)
{
    kiosktest::ControllerAccess::SetPerson(*CommunicationCtrl::GetInstance(), std::move(member));
    return Member();
}

webPerson &HomeTest::LogInWhereTheMemberWas()
{
    std::unique_ptr<webPerson> storage = kiosktest::ControllerAccess::TakePerson(*CommunicationCtrl::GetInstance());
    std::destroy_at(storage.get());
    std::construct_at(storage.get());
    storage->SetFirstName(QStringLiteral("Rick"));
    storage->SetLastName(QStringLiteral("Roe"));
    storage->SetId(43);
    storage->SetActive(true);
    storage->SetVisitsLeft(-1);
    return LogIn(std::move(storage));
}

webPerson &HomeTest::LogInJane()
{
    auto member = std::make_unique<webPerson>();
    member->SetFirstName(QStringLiteral("Jane"));
    member->SetLastName(QStringLiteral("Doe"));
    member->SetId(42);
    member->SetActive(true);
    member->SetVisitsLeft(-1);
    return LogIn(std::move(member));
}

void HomeTest::SetCardLogin(const QByteArray &cardNumber)
{
    kiosktest::ControllerAccess::SetCardText(*CommunicationCtrl::GetInstance(), cardNumber);
}

std::vector<QString> HomeTest::MainWorkerRequests()
{
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
    std::vector<QString> sent;
    for (const auto &request : kiosktest::RequestsBesidesMarkers(*server))
        sent.push_back(request.method + QLatin1Char(' ') + request.path);
    return sent;
}

void HomeTest::GiveLastVisit()
{
    Member().SetLastVisit(std::make_unique<webVisit>());
}

TFormShow_Controller &HomeTest::Make(bool loggedInByCard, bool visitInProgress)
{
    home = std::make_unique<TFormShow_Controller>(nullptr, &Member(), loggedInByCard, visitInProgress);
    return *home;
}

QList<FakeScreen *> HomeTest::Screens(kiosk::HostedScreenKind kind) const
{
    QList<FakeScreen *> found;
    for (const auto &fake : fakes)
        if (fake != nullptr && fake->kind == kind)
            found.append(fake.data());
    return found;
}

QWidget *HomeTest::FrontAt(const QWidget *control) const
{
    return control->parentWidget()->childAt(control->geometry().center());
}

int HomeTest::RequestsTo(const QString &pathPrefix) const
{
    int count = 0;
    for (const auto &request : server->requests())
        count += request.path.startsWith(pathPrefix) ? 1 : 0;
    return count;
}

void HomeTest::ClearRequests()
{
    server->clearRequests();
}

AlternativeServerLoginTest::AlternativeServerLoginTest() : LoginFormTest({}, kSmartCardReader)
{
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"},
                                       "body": []}]})");
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->EndCurrentStay();
    ctrl->SetAlternativeServerAccount(alternative.address(), kiosktest::FixtureServer::kUser,
                                      kiosktest::FixtureServer::kPassword);
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    form->showFullScreen();
}

// The alternative's holds let go first, so that no exchange of hers outlasts
// the test on a worker.
AlternativeServerLoginTest::~AlternativeServerLoginTest()
{
    alternative.setControl("{}");
    server->setControl("{}");
    gTimeOut = 0;
}

bool AlternativeServerLoginTest::HomeShown() const
{
    return Home() != nullptr && Home()->isVisible();
}

void AlternativeServerLoginTest::Card(int state)
{
    readers.smartCard = state == kiosk::CardState::kNoCard ? QString() : QStringLiteral("04A1B2C3");
    Send(form.get(), WM_KIOSK_CARD, 0, state);
}

void Send(QObject *receiver, unsigned msg, long wParam, long lParam)
{
    kiosk::sendMessage(receiver, msg, wParam, lParam);
}

void MoveMouse(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

bool RunUntil(const std::function<bool()> &done, int timeoutMs, const std::function<void()> &tick)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    // What was seen, not asked again after the loop: the events the loop still
    // delivers after quit() may undo it (a late window activation stops the
    // idle countdown that was just seen running). Nor asked again by the poll:
    // a handler among those events may spin a loop of its own, in which the
    // poll would fire once more and take back what it saw.
    bool seen = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tick)
            tick();
        seen = done();
        if (seen) {
            poll.stop();
            loop.quit();
        }
    });
    poll.start(10);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return seen;
}

LoginFormTest::LoginFormTest(const QByteArray &settings, int readerType)
{
    const QByteArray ini = "[Kiosk]\nAutoWrite=0\nFStart=0\nAddress=" + server->address().toUtf8() + "\nCAFile="
        + kiosktest::FixtureServer::caFile().toUtf8() + "\n[Settings]\nLanguage=English.xml\nAuthUsername="
        + server->options().user.toUtf8() + "\nAuthPassword=" + server->options().password.toUtf8() + "\n" + settings
        + "[Reader_Settings]\nType=" + QByteArray::number(readerType) + "\n[Flags]\nEngland=1\n";
    folders.writeFile(folders.settingsFolder() + QStringLiteral("/Kiosk.ini"), ini);
    errorFormWatch = std::make_unique<ErrorFormWatch>(errorFormShows);
    kiosk::CardReaders::Set(&readers);
    form = std::make_unique<TMainClientLoginForm>();
    kiosk::setMainForm(form.get());
}

LoginFormTest::~LoginFormTest()
{
    home.reset();
    kiosk::setMainForm(nullptr);
    form.reset();
    kiosk::CardReaders::Set(nullptr);
    ClearCatalogues();
}

void LoginFormTest::Result(long code, long lParam)
{
    Send(form.get(), WM_KIOSK_WEB_RESULT, code, lParam);
}

void LoginFormTest::ResultOfStay(long code)
{
    kiosk::StayReportEvent report(int(code), 0, CommunicationCtrl::GetInstance()->CurrentStay());
    QCoreApplication::sendEvent(form.get(), &report);
}

TFormShow_Controller *LoginFormTest::Home() const
{
    return qobject_cast<TFormShow_Controller *>(form->homeScreen.data());
}

QString LoginFormTest::ErrorFormText() const
{
    return ErrorFrm->isVisible() ? ErrorFrm->ui->Label1->text() : QString();
}

void LoginFormTest::LogInByName(const QString &user, const QString &password)
{
    form->showFullScreen();
    form->ui->LoginEdit->setText(user);
    form->ui->PasswordEdit->setText(password);
    form->LoginButtonClick();
    ASSERT_TRUE(RunUntil([this] { return Home() != nullptr && Home()->isVisible(); }, kiosktest::kEventTimeoutMs))
        << ErrorFormShows().join(QLatin1Char('|')).toStdString();
}

int LoginFormTest::OwnMessageForms() const
{
    int forms = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *message = qobject_cast<TErrorFrm *>(window); message != nullptr && message != ErrorFrm)
            ++forms;
    return forms;
}

std::optional<std::string> Overflow(const QLabel &label, const QString &where)
{
    if (label.text().isEmpty())
        return std::nullopt;
    const auto tooHigh = [&](int needed, int room) {
        return QStringLiteral("%1: %2 px high, %3 px room").arg(where).arg(needed).arg(room).toStdString();
    };
    if (label.wordWrap()) {
        const int needed = label.heightForWidth(label.width());
        if (needed <= label.height())
            return std::nullopt;
        return tooHigh(needed, label.height());
    }
    // What the parent shows of the label: a label reaching past its parent's
    // edge is cut there.
    QRect room = label.contentsRect();
    if (const QWidget *parent = label.parentWidget())
        room &= parent->rect().translated(-label.pos());
    const QFontMetrics metrics = label.fontMetrics();
    const QStringList lines = label.text().split(QLatin1Char('\n'));
    int needed = 0;
    for (const QString &line : lines)
        needed = std::max(needed, metrics.horizontalAdvance(line));
    if (needed > room.width())
        return QStringLiteral("%1: %2 px wide, %3 px room").arg(where).arg(needed).arg(room.width()).toStdString();
    // Lines of a script that falls back to another font are as tall as that font's.
    const int height = formstest::LaidOutHeight(label.font(), label.text());
    if (lines.size() > 1 && height > room.height())
        return tooHigh(height, room.height());
    return std::nullopt;
}

void CollectOverflows(const QWidget &form, const QString &file, const QString &section,
                      std::vector<std::string> &overflows)
{
    for (QLabel *label : form.findChildren<QLabel *>()) {
        label->ensurePolished();
        if (!label->isVisibleTo(&form))
            continue;
        if (auto overflow = Overflow(*label, file + QLatin1Char(' ') + section + QLatin1Char('/') + label->objectName()))
            overflows.push_back(*overflow);
    }
}

}
