/*
 * Takes the place of the notice display and collects the calls in public lists and a counter,
 * which a test reads afterwards.
 */
#pragma once

#include "comm/Notice.h"

#include <QStringList>

namespace kiosktest {

// Records what the server communication shows; set as the notice while it lives.
class NoticeRecorder : public kiosk::Notice
{
public:
    NoticeRecorder() { kiosk::Notice::Set(this); }
    // Leaves no notice set instead of putting back an earlier one, so recorders must not be
    // nested.
    ~NoticeRecorder() override { kiosk::Notice::Set(nullptr); }

    void ShowMessageText(const QString &text) override { shown.append(text); }
    void Close() override { ++closed; }
    void ShowRequestOutcome(int requestKind, const QString &text) override
    {
        // Plain messages share this list, so after one message and one outcome, shown has two
        // entries and outcomeKinds has one.
        shown.append(text);
        outcomeKinds.append(requestKind);
    }
    void CloseRequestOutcome(int requestKind) override { closedOutcomes.append(requestKind); }
    void ShowModalMessage(const QString &text) override { modal.append(text); }

    QStringList shown;
    QStringList modal;
    int closed = 0;
    QList<int> outcomeKinds;
    QList<int> closedOutcomes;
};

}
