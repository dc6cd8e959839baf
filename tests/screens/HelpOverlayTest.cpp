/*
 * Opens the help overlay over a plain white screen and checks its pages, its folding topics, its
 * backdrop and its closing. A page is picked by a number with ShowTopicsForPage(), and Show() then
 * brings up the overlay with its backdrop. Taps are sent to the widgets themselves, while
 * childAt() tells which widget would get a tap at a given point. The last test compares texts and
 * needs English to be the language loaded last.
 */
#include "common/KioskFolders.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/ClickableLabel.h"
#include "screens/member/TFormHelp.h"
#include "ui_TFormHelp.h"

#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The overlay over a white screen of the kiosk's size, with the English texts.
class HelpOverlayTest : public testing::Test
{
protected:
    HelpOverlayTest()
    {
        // The texts are loaded before the overlay is made, so that they are in place when its
        // labels are built.
        LoadTexts(QStringLiteral("English.xml"));
        screen.setGeometry(0, 0, 1920, 1080);
        // White gives the dimming test a known colour of 255 to start from.
        screen.setStyleSheet(QStringLiteral("background: white;"));
        screen.setAutoFillBackground(true);
        help = std::make_unique<TFormHelp>(&screen);
        screen.show();
    }

    // Returns a reference to an entry of the overlay's topics, so it must not be used once the
    // overlay is gone. A page without topics throws, which fails the test instead of handing back
    // something unusable.
    const TFormHelp::Topic &FirstTopicOf(const QWidget *page) const
    {
        for (const TFormHelp::Topic &topic : help->Topics()) {
            if (topic.page == page)
                return topic;
        }
        throw std::runtime_error("no topic");
    }

    void LoadTexts(const QString &file)
    {
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/") + file);
    }

    // The name has to be that of an existing label, as the result of the search is used unchecked.
    QString TextOf(const char *label) const { return help->findChild<QLabel *>(QLatin1String(label))->text(); }

    kiosktest::KioskFolders folders;
    QWidget screen;
    // Declared after the screen and so destroyed before it. The overlay is also the screen's
    // child, and in the other order the screen would delete it first and this pointer a second
    // time.
    std::unique_ptr<TFormHelp> help;
};

TEST_F(HelpOverlayTest, PagesSwitchOnlyForTheirCodes)
{
    help->ShowTopicsForPage(6);
    EXPECT_EQ(help->VisiblePage(), help->ui->pnlRegister);
    // Neither 9 nor -1 is the code of a page, so the register page from code 6 stays.
    help->ShowTopicsForPage(9);
    help->ShowTopicsForPage(-1);
    EXPECT_EQ(help->VisiblePage(), help->ui->pnlRegister);
    help->ShowTopicsForPage(4);
    EXPECT_EQ(help->VisiblePage(), help->ui->pnlLogin);
}

TEST_F(HelpOverlayTest, TopicFoldsOnTheSecondTapAndKeepsItsStateThroughClose)
{
    help->ShowTopicsForPage(4);
    help->Show();
    const TFormHelp::Topic &topic = FirstTopicOf(help->ui->pnlLogin);
    EXPECT_FALSE(topic.text->isVisible());
    QTest::mouseClick(topic.title, Qt::LeftButton);
    EXPECT_TRUE(topic.text->isVisible());
    EXPECT_EQ(help->ui->pnlLogin->childAt(topic.title->geometry().center()), topic.title) << "the title stays on top";
    // A tap works on the pictures as well as on the title: the one behind the text folds the
    // topic, and the one behind the title opens it again just before the close.
    QTest::mouseClick(topic.textImage, Qt::LeftButton);
    EXPECT_FALSE(topic.text->isVisible());
    QTest::mouseClick(topic.titleImage, Qt::LeftButton);
    help->CloseHelp();
    help->ShowTopicsForPage(4);
    help->Show();
    // Neither closing nor choosing the page again folds the topic that was left open.
    EXPECT_TRUE(topic.text->isVisible());
}

// Taps outside the tiles meet the backdrop, never the screen beneath; the
// close picture takes its own.
TEST_F(HelpOverlayTest, BackdropDimsAndTakesTheTapsAroundTheTiles)
{
    help->ShowTopicsForPage(6);
    help->Show();
    EXPECT_EQ(help->closeImage()->pos(), QPoint(1712, 23));
    // The point is 40 px in from the corner of the close picture at (1712, 23), while (1000, 900)
    // in the next line lies clear of the tiles.
    EXPECT_EQ(help->childAt(QPoint(1752, 63)), help->closeImage());
    EXPECT_EQ(help->childAt(QPoint(1000, 900)), help->backdrop());
    const TFormHelp::Topic &topic = FirstTopicOf(help->ui->pnlRegister);
    EXPECT_EQ(help->childAt(topic.title->geometry().center()), topic.title);
    const QImage shot = screen.grab().toImage();
    // White under black at alpha 130 keeps 255 - 130 = 125 of its 255; the margin of 2 allows for
    // rounding.
    EXPECT_NEAR(qRed(shot.pixel(1000, 900)), 255 * (255 - 130) / 255, 2) << "white dimmed by black at alpha 130";
}

TEST_F(HelpOverlayTest, ClosingReportsOneOrOnlyHides)
{
    help->Show();
    help->CloseHelp();
    EXPECT_FALSE(help->isVisible());
    // Asked relative to the overlay, which is hidden itself by now, so this shows that the
    // backdrop was hidden on its own account.
    EXPECT_FALSE(help->backdrop()->isVisibleTo(help.get()));
    std::vector<int> closes;
    help->SetOnClose([&](int code) { closes.push_back(code); });
    help->Show();
    EXPECT_TRUE(help->backdrop()->isVisibleTo(help.get()));
    QTest::mouseClick(help->closeImage(), Qt::LeftButton);
    // Exactly one report with code 1: the earlier close came before the handler was set and is not
    // in the list.
    EXPECT_EQ(closes, std::vector<int>{1});
    EXPECT_FALSE(help->isVisible());
}

// Labels named apart from their keys show the texts of the pages before.
TEST_F(HelpOverlayTest, EveryTileHasItsTextAndSharedTopicsMatch)
{
    // English comes last because the comparisons after the loop read the texts this loop leaves
    // behind.
    for (const char *language : {"Finnish.xml", "English.xml"}) {
        LoadTexts(QString::fromLatin1(language));
        help->TranslateTexts();
        QSet<QString> names;
        for (const TFormHelp::Topic &topic : help->Topics()) {
            for (const QLabel *label : {static_cast<QLabel *>(topic.title), static_cast<QLabel *>(topic.text)}) {
                EXPECT_FALSE(label->text().isEmpty()) << language << " " << label->objectName().toStdString();
                names.insert(label->objectName());
            }
        }
        EXPECT_EQ(help->Topics().size(), 33u);
        // 33 topics with a title and a text each make 66 labels; a name used twice would make the
        // set smaller.
        EXPECT_EQ(names.size(), 66);
    }
    const std::pair<const char *, const char *> copies[] = {
        {"lblTrTypeListHelp1", "lblTrTypeHelp1"},         {"lblTrLevelListHelp2", "lblTrLevelHelp2"},
        {"lblProogressListHelp1", "lblProgressHelp1"},    {"lblDurationListHelp2", "lblDurationHelp2"},
        {"lblPageMenuChartHelp1", "lblPageMenuHelp1"},    {"lblPageMenuProgressHelp2", "lblPageMenuHelp2"},
        {"lblWriteMsgHelp1", "lblWriteHelp1"},            {"lblProgressTypeHelp1", "lblTrTypeHelp1"},
    };
    for (const auto &[copy, source] : copies)
        EXPECT_EQ(TextOf(copy), TextOf(source)) << copy;
    // The titles of these two topics match in the table above, but their explanations have to
    // differ.
    EXPECT_NE(TextOf("lblProgressTypeHelp2"), TextOf("lblTrTypeHelp2"));
}

}
