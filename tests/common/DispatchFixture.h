#pragma once

#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "comm/RequestDoneEvent.h"
#include "common/CompletionRecorder.h"
#include "common/FixtureServer.h"
#include "common/NoticeRecorder.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kiosktest {

// The controller on a primary fixture server with an alternative one beside
// it, a temporary settings folder, the English translation and a recorder of
// what is shown to the member.
class ControllerFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // See WorkerMarker.
    void Settle(CommunicationCtrl::Worker which = CommunicationCtrl::MainWorker)
    {
        WorkerMarker::Settle(*ctrl, which);
    }

    QString SettingsFolder() const { return m_settings.path(); }

    ScopedExchangeTimeout exchangeTimeout;
    FixtureServer primary;
    FixtureServer alternative;
    NoticeRecorder notice;
    CommunicationCtrl *ctrl = nullptr;

private:
    QTemporaryDir m_settings;
    QString m_savedTranslation;
};

// The controller's answer dispatch, with a recorder standing in for the main
// form.
class DispatchTest : public ControllerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Hands the controller a completion as a worker on the primary server
    // would post it, of the request numbered `ticket` (0: unnumbered).
    void Deliver(unsigned message, int wParam, int status, int kind, const QString &answer = QString(),
                 int ticket = 0);
    // Runs the event loop until the main form has count results.
    void WaitForResults(size_t count);
    // The codes (wParam) reported to the main form so far.
    std::vector<int> Codes() const;
    // The translated text of section "CommunicationCtrl".
    static QString Text(const char *key);

    CompletionRecorder mainForm;
};

}
