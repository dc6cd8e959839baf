/*
 * Sends message boxes through ask, which prefers an installed handler and otherwise opens a modal
 * QMessageBox that blocks until it is answered. Show and ShowError drop the result, while AskYesNo
 * returns it.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace kiosk::MessageBox {

namespace {

Handler &handler()
{
    // A function-local static is built on first use, so a handler can be installed even while
    // other static objects are still being initialised.
    static Handler installed;
    return installed;
}

bool platformDialog(Kind kind, const QString &caption, const QString &text)
{
    switch (kind) {
    case Kind::Question:
        return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    case Kind::Error:
        QMessageBox::critical(nullptr, caption, text);
        return true;
    case Kind::Information:
        QMessageBox::information(nullptr, caption, text);
        return true;
    }
    return false;
}

bool ask(Kind kind, const QString &caption, const QString &text)
{
    return handler() ? handler()(kind, caption, text) : platformDialog(kind, caption, text);
}

QString title()
{
    return QApplication::applicationDisplayName();
}

}

void Show(const QString &text)
{
    ask(Kind::Information, title(), text);
}

void ShowError(const QString &text)
{
    ask(Kind::Error, title(), text);
}

bool AskYesNo(const QString &caption, const QString &text)
{
    return ask(Kind::Question, caption, text);
}

void SetHandler(Handler h)
{
    handler() = std::move(h);
}

}
