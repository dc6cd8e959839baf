#include "common/ui/FormsTestSupport.h"

#include "shell/TShowMessageForm.h"
#include "ui_TShowMessageForm.h"

#include <QPushButton>
#include <QTest>

namespace {

class ShowMessageFormTest : public formstest::FormsTest
{
protected:
    std::unique_ptr<TShowMessageForm> form = std::make_unique<TShowMessageForm>();
};

TEST_F(ShowMessageFormTest, OkButtonAnswersOk)
{
    form->SetMessageText(QStringLiteral("You have 3 unread messages."));
    formstest::runSoon([this] {
        EXPECT_EQ(form->ui->lblUnreadMsg->text(), QStringLiteral("You have 3 unread messages."));
        EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(10000));
        formstest::saveScreenshot(QStringLiteral("show-message"), {form.get()});
        QTest::mouseClick(form->ui->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(form->ShowModal(), kiosk::KioskForm::ModalOk);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer1.enabled());
}

TEST_F(ShowMessageFormTest, CountdownClosesWithCancel)
{
    EXPECT_EQ(form->ShowModal(), kiosk::KioskForm::ModalCancel);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ShowMessageFormTest, EscapeDoesNotCloseIt)
{
    formstest::runSoon([this] {
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
    });
    EXPECT_EQ(form->ShowModal(), kiosk::KioskForm::ModalCancel);
}

}
