#pragma once

#include "comm/Notice.h"

#include <QString>

namespace kiosk {

// The notices of the core code, shown on the shared message form `ErrorFrm`
// (nothing while it does not exist). Start-up sets one with Notice::Set.
class ErrorFrmNotice : public Notice
{
public:
    void ShowMessageText(const QString &text) override;
    void Close() override;
    void ShowRequestOutcome(int requestKind, const QString &text) override;
    void CloseRequestOutcome(int requestKind) override;
    void ShowModalMessage(const QString &text) override;

private:
    int outcomeKind = 0;
    QString outcomeText;
};

}
