/*
 * Drives the notice window through its modal loop. ShowModal returns only once the form has
 * closed, so whatever a test does to the open form is queued beforehand with runSoon. A click on
 * OK answers ModalOk, while the countdown ends in ModalCancel. The language test paints the button
 * once per shipped language and collects the deviations, so that one run names them all.
 */
#include "common/ui/FormsTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/ui/PaintedText.h"
#include "platform/TextCtrl.h"

#include "shell/TShowMessageForm.h"
#include "ui_TShowMessageForm.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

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
        // Both sides go through Countdown, so the check holds whatever it makes of the 10000.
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
    // Nothing is queued, so only the countdown can end this call.
    EXPECT_EQ(form->ShowModal(), kiosk::KioskForm::ModalCancel);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ShowMessageFormTest, EscapeDoesNotCloseIt)
{
    formstest::runSoon([this] {
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
    });
    // The countdown still has to close the form after the ignored key, hence ModalCancel.
    EXPECT_EQ(form->ShowModal(), kiosk::KioskForm::ModalCancel);
}

// A member reads the OK of the notice as its text: in the notice's face and
// size, in the kiosk's language, which may change between two notices.
TEST_F(ShowMessageFormTest, OkIsInTheNoticesFaceAndTheKiosksLanguage)
{
    std::vector<std::string> wrong;
    for (const QString &file : kiosktest::shippedLanguageFiles()) {
        // The texts change under a form that already exists, so the button must take its word anew
        // for each showing.
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        const QString ok = TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_OK"));
        form->SetMessageText(TextCtrl::Text(QStringLiteral("ShowMessageForm"), QStringLiteral("TextMemo")));
        formstest::runSoon([&] {
            QPushButton &button = *form->ui->OkButton;
            int drawnTexts = 0;
            for (const formstest::PaintedStep &step : formstest::RecordPainting(button)) {
                if (step.kind != formstest::PaintedStep::Text)
                    continue;
                const QString drawn = formstest::DrawnFace(step);
                ++drawnTexts;
                // Three things can go wrong: the face, the word, or a drawing that does not fit
                // the button, as with a long translation.
                if (drawn != QStringLiteral("Liberation Sans 32 px bold") || step.text != ok || !QRectF(button.rect()).contains(step.rect))
                    wrong.push_back(QStringLiteral("%1: \"%2\" in %3, ink %4,%5 %6 x %7")
                                        .arg(QFileInfo(file).baseName(), step.text, drawn)
                                        .arg(step.rect.x())
                                        .arg(step.rect.y())
                                        .arg(step.rect.width())
                                        .arg(step.rect.height())
                                        .toStdString());
            }
            // Without this count a button that draws no text would pass, as the loop would find
            // nothing to object to.
            if (drawnTexts != 1)
                wrong.push_back(QStringLiteral("%1: %2 texts on the button").arg(file).arg(drawnTexts).toStdString());
            if (file.endsWith(QStringLiteral("Thai.xml")))
                formstest::saveScreenshot(QStringLiteral("show-message-thai"), {form.get()});
            // Ends the modal loop at once, so that no language has to wait for the countdown.
            form->Close();
        });
        form->ShowModal();
    }
    EXPECT_THAT(wrong, testing::IsEmpty());
}

}
