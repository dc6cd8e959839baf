/*
 * Holds the process-wide notice pointer. It starts at a do-nothing object and is never null, so
 * Get can dereference it without a check.
 */
#include "Notice.h"

namespace kiosk {

namespace {

class SilentNotice : public Notice
{
public:
    void ShowMessageText(const QString &) override {}
    void Close() override {}
    void ShowRequestOutcome(int, const QString &) override {}
    void CloseRequestOutcome(int) override {}
    void ShowModalMessage(const QString &) override {}
};

SilentNotice gSilent;
Notice *gNotice = &gSilent;

}

Notice &Notice::Get()
{
    return *gNotice;
}

void Notice::Set(Notice *notice)
{
    gNotice = notice ? notice : &gSilent;
}

}
