/*
 * Checks the window masks of the three bubble forms and the size and place of the notice's OK
 * button. The forms are built but not shown, so shape and layout must be ready when the
 * constructor returns.
 */
#include "common/ui/FormsTestSupport.h"

#include "shell/TDataAnimFrm.h"
#include "shell/TErrorFrm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TShowMessageForm.h"

#include <QPushButton>
#include <QRegion>

namespace {

class SpeechBubbleTest : public formstest::FormsTest
{
};

// Without a compositing manager a translucent window background shows black:
// the bubble forms are shaped to the bubble instead.
TEST_F(SpeechBubbleTest, BubbleFormsAreShapedToTheBubble)
{
    // Must outlive the form it is the parent of: declared later, it would delete that form first
    // and the unique_ptr would delete it again.
    QWidget owner;
    const std::pair<const char *, std::unique_ptr<QWidget>> forms[] = {
        {"notice", std::make_unique<TShowMessageForm>()},
        {"message", std::make_unique<TErrorFrm>()},
        {"please wait", std::make_unique<TDataAnimFrm>(&owner)},
    };
    for (const auto &[name, form] : forms) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(form->testAttribute(Qt::WA_TranslucentBackground));
        const QRegion shape = form->mask();
        EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "a corner outside the bubble";
        EXPECT_FALSE(shape.contains(QPoint(form->width() - 1, form->height() - 1)));
        // A form without a mask gives an empty region, which passes both corner checks and fails
        // only here.
        EXPECT_TRUE(shape.contains(form->rect().center()));
    }
}

TEST_F(SpeechBubbleTest, TheNoticesOkButtonIsAComfortableTouchTarget)
{
    TShowMessageForm form;
    EXPECT_GE(form.ui->OkButton->width(), 80);
    EXPECT_GE(form.ui->OkButton->height(), 60);
    EXPECT_TRUE(form.mask().contains(form.ui->OkButton->geometry()));
}

}
