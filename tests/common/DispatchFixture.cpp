/*
 * Surrounds each test with process-wide state and takes it down again. The base fixture fills the
 * globals, loads the English texts and points the controller at two servers; the derived one then
 * registers a recorder as main form. A completion handed to the controller's window comes back as
 * messages in that recorder, which the helpers count and list.
 */
#include "common/DispatchFixture.h"

#include "TestPaths.h"
#include "Waits.h"
#include "platform/MainForm.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QCoreApplication>

namespace kiosktest {

void ControllerFixture::SetUp()
{
    kiosk::ResetGlobalSettings();
    // The first call for an address blocks until that server has printed its port; both were
    // started when the fixture was constructed.
    gAddress = primary.address();
    gAuthUsername = FixtureServer::kUser;
    gAuthPassword = FixtureServer::kPassword;
    gCAFile = FixtureServer::caFile();
    gSettingsFolder = m_settings.path();
    // Saved before the load below overwrites it, for TearDown to put back.
    m_savedTranslation = TextCtrl::GetTranslationText();
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  builtProgramPath("Languages/English.xml"));
    ctrl = CommunicationCtrl::GetInstance();
    ctrl->SetServerAccount(primary.address(), FixtureServer::kUser, FixtureServer::kPassword);
    ctrl->SetAlternativeServerAccount(alternative.address(), FixtureServer::kUser, FixtureServer::kPassword);
}

void ControllerFixture::TearDown()
{
    CommunicationCtrl::DestroyInstance();
    ClearCatalogues();
    TextCtrl::GetTranslationText() = m_savedTranslation;
    kiosk::ResetGlobalSettings();
}

void DispatchTest::SetUp()
{
    ControllerFixture::SetUp();
    kiosk::setMainForm(&mainForm);
}

void DispatchTest::TearDown()
{
    kiosk::setMainForm(nullptr);
    ControllerFixture::TearDown();
}

void DispatchTest::Deliver(unsigned message, int wParam, int status, int kind, const QString &answer, int ticket)
{
    kiosk::RequestContext context = kiosk::RequestContext::NoStay();
    context.ticket = ticket;
    kiosk::RequestDoneEvent done(message, wParam, status, kind, answer, false, std::move(context),
                                 kiosk::ServerAccount{primary.address(), FixtureServer::kUser, FixtureServer::kPassword});
    // sendEvent runs the handler before returning and takes no ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(ctrl->GetWindow(), &done);
    // The results are posted: deliver them.
    QCoreApplication::processEvents();
}

void DispatchTest::WaitForResults(size_t count)
{
    // The count includes results recorded earlier. A failed assertion leaves only this helper, and
    // the calling test runs on.
    ASSERT_TRUE(mainForm.waitFor(count)) << "results: " << mainForm.messages.size();
}

std::vector<int> DispatchTest::Codes() const
{
    std::vector<int> codes;
    for (const RecordedMessage &m : mainForm.messages)
        codes.push_back(static_cast<int>(m.wParam));
    return codes;
}

QString DispatchTest::Text(const char *key)
{
    return TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QString::fromLatin1(key));
}

}
