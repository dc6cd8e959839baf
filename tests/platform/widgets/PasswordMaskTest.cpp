#include "platform/widgets/PasswordMask.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The application's style sheet for the test's length: with one, every widget
// is drawn through the style sheet engine.
class ScopedAppStyleSheet
{
public:
    explicit ScopedAppStyleSheet(const QString &sheet) : saved(qApp->styleSheet()) { qApp->setStyleSheet(sheet); }
    ~ScopedAppStyleSheet() { qApp->setStyleSheet(saved); }

private:
    QString saved;
};

TEST(PasswordMaskTest, PasswordFieldsShowHashesUnderAnApplicationStyleSheet)
{
    const ScopedAppStyleSheet appSheet(QStringLiteral("QToolTip { border: none; }"));
    QWidget form;
    auto *name = new QLineEdit(&form);
    auto *password = new QLineEdit(&form);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("font-size: 40px; font-style: italic;"));
    kiosk::MaskPasswordFields(form);
    name->setText(QStringLiteral("anna"));
    password->setText(QStringLiteral("Abc1"));
    EXPECT_EQ(password->displayText(), QStringLiteral("####"));
    EXPECT_EQ(password->text(), QStringLiteral("Abc1"));
    EXPECT_EQ(name->displayText(), QStringLiteral("anna"));

    // Another sheet later re-polishes every widget; the mask stays.
    const ScopedAppStyleSheet laterSheet(QStringLiteral("QToolTip { border: none; } QLabel { color: black; }"));
    form.show();
    password->setText(QStringLiteral("Abc12"));
    EXPECT_EQ(password->displayText(), QStringLiteral("#####"));
}

}
