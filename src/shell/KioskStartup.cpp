/*
 * Brings the kiosk up, runs its message loop and takes it down again. runKiosk supplies the
 * application object; kioskMain takes the instance lock, reads the settings and passes them to
 * runForms. There a local RunForms creates the global forms and the card readers, and its
 * destructor removes them when runForms returns, before the lock is released.
 */
#include "KioskStartup.h"

#include "ErrorFrmNotice.h"
#include "KioskApplication.h"
#include "TConnectionForm.h"
#include "TErrorFrm.h"
#include "TMainClientLoginForm.h"
#include "TShowMessageForm.h"
#include "card/forms/KioskCardReaders.h"
#include "comm/CommunicationCtrl.h"
#include "settings/Globals.h"
#include "settings/StartupSettings.h"
#include "platform/InstanceLock.h"
#include "platform/KioskError.h"
#include "platform/MainForm.h"
#include "platform/widgets/FontFallbacks.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>

namespace kiosk {

namespace {

const QString kInstanceName = QStringLiteral("Kiosk_Tallowmere_Software_mutex");

// The forms that live for the whole run, in the order they are created.
struct RunForms
{
    RunForms()
    {
        MainClientLoginForm = new TMainClientLoginForm;
        setMainForm(MainClientLoginForm);
        ConnectionForm = new TConnectionForm;
        ShowMessageForm = new TShowMessageForm;
        ErrorFrm = new TErrorFrm;
        Notice::Set(&notice);
        // Created last, since the card threads report to the main form, which has to exist by
        // then.
        cardReaders = std::make_unique<KioskCardReaders>();
    }
    ~RunForms()
    {
        // The card threads report to the main form: they are joined first.
        cardReaders.reset();
        // Withdrawn while ErrorFrm still exists; the notice member itself is destroyed only after
        // this body has ended.
        Notice::Set(nullptr);
        destroy(ErrorFrm);
        destroy(ShowMessageForm);
        destroy(ConnectionForm);
        destroy(MainClientLoginForm);
        // The controller's workers talk to the run's server: they end with the run.
        CommunicationCtrl::DestroyInstance();
    }
    RunForms(const RunForms &) = delete;
    RunForms &operator=(const RunForms &) = delete;

private:
    template<typename Form>
    static void destroy(Form *&form)
    {
        // Taking the pointer by reference clears the global itself, so null tests elsewhere, such
        // as those on ShowMessageForm, see that the form is gone.
        delete form;
        form = nullptr;
    }

    ErrorFrmNotice notice;
    std::unique_ptr<KioskCardReaders> cardReaders;
};

bool noAddress()
{
    return gAddress.isEmpty() || gAddress == QStringLiteral("0");
}

int runForms(const StartupValues &startup)
{
    RunForms forms;
    if (startup.firstStart || startup.addressFound.isEmpty()) {
        MainClientLoginForm->ShowSettingsDialog();
        // Leaving the dialog with an address that is empty or "0" ends the run here, before the
        // login screen shows or the message loop starts.
        if (noAddress())
            return 0;
        MainClientLoginForm->LayoutFlags();
    }
    // Queued, so that a close signalled before exec() runs still ends the loop: a direct quit()
    // would have no loop to stop and be lost.
    QObject::connect(MainClientLoginForm, &TMainClientLoginForm::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    MainClientLoginForm->showFullScreen();
    QApplication::exec();
    return 0;
}

}

int runKiosk(int argc, char **argv)
{
    KioskApplication app(argc, argv);
    return kioskMain();
}

int kioskMain()
{
    InstanceLock lock(kInstanceName);
    if (!lock.isHeld()) {
        MessageBox::Show(QStringLiteral(
            "Kiosk already running! You can only have one instance running at the same time!"));
        return 1;
    }
    try {
        PrepareSettingsFolder();
        const StartupValues startup = ReadStartupSettings();
        InstallFontFallbacks(gLanguageFile);
        QApplication::setApplicationDisplayName(QStringLiteral("VEK Tallowmere Kiosk"));
        return runForms(startup);
    } catch (const std::exception &e) {
        MessageBox::ShowError(QString::fromStdString(e.what()));
    } catch (...) {
        MessageBox::ShowError(QString());
    }
    // A failure that was shown also exits with 0; only a second instance gets 1.
    return 0;
}

}
