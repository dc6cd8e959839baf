#pragma once

#include "comm/Notice.h"

namespace kiosk {

// The notices of the core code, shown on the shared message form `ErrorFrm`
// (nothing while it does not exist). Start-up sets one with Notice::Set.
class ErrorFrmNotice : public Notice
{
public:
    void ShowMessageText(const QString &text) override;
    void Close() override;
    void ShowModalMessage(const QString &text) override;
};

}
