/*
 * Builds the message form of one member and checks what its grid, text area, topic tiles and
 * scroller show after taps, a language change or a hide. A test first fills the member with mails
 * or swaps the program-wide texts, and then calls Form(), since the form is expected to show that
 * state as soon as it is made. Painting is judged in three ways: by pixels of the rendered grid,
 * by recorded painting steps, and by a paint device that keeps just the texts drawn on it.
 */
#include "common/ui/HomeTestSupport.h"

#include "common/KioskFolders.h"
#include "common/LanguageFiles.h"
#include "common/ScopedRegional.h"
#include "common/ScopedTimeZone.h"
#include "common/ui/PaintedText.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "screens/member/TContactForm.h"
#include "ScrollerNub.h"
#include "ui_TContactForm.h"

#include <QFileInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace {

// A paint device that keeps the texts drawn on it, in order, and draws nothing.
class TextRecorder : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    QStringList Texts() const { return engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The device claims 2000 by 2000 pixels at 96 dpi and 32 bits, enough for a painter to lay
        // out text as on a screen. Metrics not named here answer 0.
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same scale to get the ratio back, so the bare scale
            // stands for a ratio of exactly 1 and agrees with the case above.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Of all the drawing calls only drawTextItem() leaves a trace; the empty overrides swallow the
    // rest. begin() has to return true, or the painter would not become active and no text would
    // arrive.
    struct Engine : QPaintEngine
    {
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return User; }

        QStringList texts;
    };
    // Mutable because paintEngine() is const in QPaintDevice and yet has to hand out an engine the
    // painter can change.
    mutable Engine engine;
};

// The messages screen of one member, without a server: what the member sees
// and touches that sends nothing.
class ContactFormTest : public testing::Test
{
protected:
    // The text table outlives a test, so loading English here also undoes what an earlier test put
    // into it. The body runs after the members are built, so the folders exist by then.
    ContactFormTest() { LoadTexts(folders.programFolder() + QStringLiteral("/Languages/English.xml")); }

    static void LoadTexts(const QString &path) { TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(), path); }
    // A language file whose messages section holds only the topics numbered.
    void LoadTopics(std::initializer_list<int> numbers)
    {
        // The number replaces all three markers of a line: 5 gives the key _TEMPMSG5 with the text
        // "Topic 5". The section name has to stay ContactForm, the one the topics are looked up
        // under.
        QByteArray xml = "<?xml version=\"1.0\"?>\n<KioskTranslation Language=\"Test\">\n<Control Name=\"ContactForm\">\n";
        for (int n : numbers)
            xml += QStringLiteral("  <_TEMPMSG%1>Topic %1</_TEMPMSG%1>\n").arg(n).toUtf8();
        xml += "</Control>\n</KioskTranslation>\n";
        // The same file is written anew on each call, so a test can load several sets of topics
        // one after another.
        LoadTexts(folders.writeFile(folders.settingsFolder() + QStringLiteral("/Topics.xml"), xml));
    }
    // Appends a mail and returns it, so that a test can change single fields, such as an overlong
    // subject. The default for readAt is the word null, which stands for a mail not yet read; a
    // test that wants a read mail passes a time.
    WebMail &AddMail(int id, const QByteArray &sentAt, const QByteArray &readAt = "null")
    {
        auto mail = std::make_unique<WebMail>();
        mail->SetId(id);
        mail->SetSubject(QStringLiteral("Subject %1").arg(id));
        mail->SetSenderFullname(QStringLiteral("Trainer Tina"));
        mail->SetBody(QStringLiteral("Body %1").arg(id));
        mail->SetSentAt(sentAt);
        mail->SetReadAt(readAt);
        member.GetMails().push_back(std::move(mail));
        // The local pointer is empty after the move, so the mail is reached through the list. The
        // list holds pointers, so the reference stays good when more mails are added.
        return *member.GetMails().back();
    }
    TContactForm &Form()
    {
        // The new form is complete before the old one is destroyed. References taken from the old
        // form, such as Grid(), are dead afterwards and must be fetched again.
        form = std::make_unique<TContactForm>(nullptr, &member, 0);
        form->resize(1810, 914);
        return *form;
    }
    kiosk::StringGrid &Grid() { return *form->ui->StringGridMessages; }
    // The colour the grid paints at the middle of a cell.
    QColor PaintedAt(int col, int row)
    {
        QImage image(Grid().size(), QImage::Format_RGB32);
        Grid().render(&image);
        // The sample lies 12 px under the middle, so the row has to be more than 24 px high for it
        // to fall inside the cell; the 34 px heading leaves 17 px below its middle.
        return image.pixelColor(Grid().CellRect(col, row).center() + QPoint(0, 12));
    }
    void Touch(int row) { QTest::mouseClick(&Grid(), Qt::LeftButton, {}, Grid().CellRect(1, row).center()); }

    // Members are destroyed from the last to the first: the form goes before the member it points
    // to, and the folders go last.
    kiosktest::KioskFolders folders;
    webPerson member;
    std::unique_ptr<TContactForm> form;
};

TEST_F(ContactFormTest, WithoutMessagesTheHeadingRowIsNoLongerFixed)
{
    Form();
    EXPECT_EQ(Grid().RowCount(), 1);
    // A grid with one row cannot hold that row fixed and still have a row to be current, so the
    // fixed heading is given up.
    EXPECT_EQ(Grid().FixedRowsInEffect(), 0);
    EXPECT_TRUE(form->ui->Memo1->toPlainText().isEmpty());
    // The lone row is the current row, yet it shows in the grid's own colour.
    EXPECT_EQ(PaintedAt(2, 0), kiosk::ToQColor(Grid().Color()));
}

TEST_F(ContactFormTest, RowsShowSubjectSenderAndWhenReceived)
{
    kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    kiosktest::ScopedRegional regional(kiosk::Regional{});
    AddMail(1, "2024-03-04T22:00:00Z"); // local midnight
    AddMail(2, "2024-03-05T08:30:15Z", "2024-03-05T09:00:00Z");
    Form();
    ASSERT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(0, 0), QStringLiteral("Message"));
    EXPECT_EQ(Grid().Cells(0, 1), QStringLiteral("Subject 1"));
    EXPECT_EQ(Grid().Cells(1, 1), QStringLiteral("Trainer Tina"));
    // Helsinki is two hours ahead of UTC in early March, so 22:00 on the 4th is 00:00 on the 5th.
    // At exactly midnight the cell shows the date alone, while 08:30:15 becomes 10:30:15 and is
    // shown with its time.
    EXPECT_EQ(Grid().Cells(2, 1), QStringLiteral("2024-03-05"));
    EXPECT_EQ(Grid().Cells(2, 2), QStringLiteral("2024-03-05 10:30:15"));
    // The first message is open from the start, without a touch.
    EXPECT_EQ(form->ui->Memo1->toPlainText(), QStringLiteral("Body 1"));
}

// The heading keeps its 34 px in a Latin language and its texts stay inside
// its frame, clear of the line under it, however the screen was made: the home
// screen makes it without an owner and places it later.
TEST_F(ContactFormTest, TheHeadingKeepsItsHeightWithItsTextInsideItsFrame)
{
    AddMail(1, "2024-03-04T10:00:00Z");
    AddMail(2, "2024-03-04T12:00:00Z");
    Form();
    QWidget home;
    // Set before the form moves in, so the form takes up the font through its new parent.
    home.setFont(QFont(QStringLiteral("Liberation Sans")));
    form->setParent(&home);
    // While the form is a child of home, home would delete it too, besides the fixture's pointer.
    // The guard is declared after home and so runs first, giving the form back before home is
    // destroyed.
    const auto unparent = qScopeGuard([this] { form->setParent(nullptr); });
    home.show();
    EXPECT_EQ(Grid().RowHeights(0), 34);
    int headings = 0;
    for (const formstest::PaintedStep &step : formstest::RecordPainting(Grid())) {
        int col = -1;
        int row = -1;
        Grid().MouseToCell(step.rect.center().toPoint(), col, row);
        if (step.kind != formstest::PaintedStep::Text || row != 0)
            continue;
        ++headings;
        // One pixel on each side belongs to the frame: in a heading that spans 0 to 34, the ink
        // has to lie between 1 and 33.
        const QRectF inside = QRectF(Grid().CellRect(col, 0)).adjusted(1, 1, -1, -1);
        EXPECT_TRUE(inside.contains(step.rect)) << step.text.toStdString() << ": ink from " << step.rect.top()
                                                << " to " << step.rect.bottom() << ", frame inside to "
                                                << inside.bottom();
    }
    // Without this count the loop would also pass if no heading text were painted at all.
    EXPECT_EQ(headings, 3);
}

// Subjects and senders are the server's: a long one ends in an ellipsis at its
// column's edge, so the member sees there is more of it.
TEST_F(ContactFormTest, TextsLongerThanTheirColumnEndInAnEllipsis)
{
    const QString longSubject = QStringLiteral("Your new training program for the spring season is ready");
    const QString longSender = QStringLiteral("Personal trainer Tina-Maria Virtanen-Lindqvist");
    AddMail(1, "2024-03-04T10:00:00Z").SetSubject(longSubject);
    AddMail(2, "2024-03-04T10:00:00Z").SetSenderFullname(longSender);
    Form();
    const QFontMetrics metrics(Grid().font());
    // textLeft is where the text starts within its cell, so the room for it is the cell's width
    // less that: a subject column 300 px wide would leave 300 - 32 = 268. The last two cases are
    // short texts that should stay whole.
    const struct
    {
        int col;
        int row;
        QString full;
        int textLeft;
    } cases[] = {
        {0, 1, longSubject, 32},
        {1, 2, longSender, 5},
        {0, 2, QStringLiteral("Subject 2"), 32},
        {1, 1, QStringLiteral("Trainer Tina"), 5},
    };
    for (const auto &c : cases) {
        TextRecorder recorder;
        QPainter painter(&recorder);
        painter.setFont(Grid().font());
        const QRect cell = Grid().CellRect(c.col, c.row);
        // The draw handler is called directly with the recording painter, so the text is caught as
        // a string and not as pixels. The painter has the grid's font, the same one the widths are
        // measured in.
        form->StringGridMessagesDrawCell(Grid(), painter, c.col, c.row, cell, 0);
        painter.end();
        // An assertion that stops the test, because the next line reads the first text.
        ASSERT_EQ(recorder.Texts().size(), 1) << c.col << "," << c.row;
        const QString shown = recorder.Texts()[0];
        EXPECT_LE(metrics.horizontalAdvance(shown), cell.width() - c.textLeft) << shown.toStdString();
        // The measured width decides which check applies, so the table does not have to say which
        // texts are too long.
        if (metrics.horizontalAdvance(c.full) <= cell.width() - c.textLeft) {
            EXPECT_EQ(shown, c.full);
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Without its last character, the ellipsis, the shown text must be an unchanged start
            // of the full one.
            EXPECT_TRUE(c.full.startsWith(shown.chopped(1))) << shown.toStdString();
        }
    }
}

TEST_F(ContactFormTest, TouchingAReadMessageShowsItsBodyAndSendsNothing)
{
    AddMail(1, "2024-03-04T10:00:00Z", "2024-03-04T11:00:00Z");
    AddMail(2, "2024-03-04T12:00:00Z", "2024-03-04T13:00:00Z");
    // With the count at 0, a touch that wrongly took the message for an unread one and counted it
    // down would show as a change below.
    member.SetInboxUnreadCount(0);
    Form();
    Touch(2);
    EXPECT_EQ(form->ui->Memo1->toPlainText(), QStringLiteral("Body 2"));
    EXPECT_EQ(member.GetInboxUnreadCount(), 0);
    // The heading leaves the text as it was.
    Touch(0);
    EXPECT_EQ(form->ui->Memo1->toPlainText(), QStringLiteral("Body 2"));
}

TEST_F(ContactFormTest, TopicTilesFollowTheTranslatedKeys)
{
    struct Case
    {
        std::initializer_list<int> keys;
        int tiles;
        bool firstSelected;
    };
    // A tile's index is its place among the keys found, not the key's number: with keys 2 and 5,
    // tile 0 is "Topic 2". Only key 1 is selected from the start, so that set begins with nothing
    // selected. The set of nine has to come last, as the layout check below uses the form it
    // leaves.
    for (const Case &c : {Case{{2, 5}, 2, false}, Case{{1}, 1, true}, Case{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, true}}) {
        LoadTopics(c.keys);
        Form();
        ASSERT_EQ(form->TopicCount(), c.tiles);
        EXPECT_EQ(form->IsTopicSelected(0), c.firstSelected);
        EXPECT_EQ(form->GetSelectedTopic(), c.firstSelected ? QStringLiteral("Topic 1") : QString());
        EXPECT_EQ(form->GetTopicLabel(0)->font().bold(), c.firstSelected);
        EXPECT_EQ(form->GetTopicLabel(0)->font().underline(), c.firstSelected);
        for (int i = 1; i < c.tiles; ++i)
            EXPECT_FALSE(form->IsTopicSelected(i));
    }
    // Nine tiles: three rows of three.
    std::set<int> lefts;
    std::set<int> tops;
    for (int i = 0; i < 9; ++i) {
        const QWidget *tile = form->GetTopicImage(i)->parentWidget();
        // The sets keep distinct positions only, so nine tiles in a three by three layout leave
        // three left edges and three top edges.
        lefts.insert(tile->x());
        tops.insert(tile->y());
        EXPECT_LE(tile->geometry().bottom(), form->ui->FlowPanel1->height()) << i;
    }
    EXPECT_EQ(lefts.size(), 3u);
    EXPECT_EQ(tops.size(), 3u);
}

TEST_F(ContactFormTest, ATouchedTopicIsTheOnlySelectedOne)
{
    // Keys 2, 5 and 7 become tiles 0, 1 and 2. One tap goes to a label and the other to a picture,
    // as both parts of a tile have to select it.
    LoadTopics({2, 5, 7});
    Form();
    QTest::mouseClick(form->GetTopicLabel(1), Qt::LeftButton);
    EXPECT_EQ(form->GetSelectedTopic(), QStringLiteral("Topic 5"));
    QTest::mouseClick(form->GetTopicImage(2), Qt::LeftButton);
    EXPECT_EQ(form->GetSelectedTopic(), QStringLiteral("Topic 7"));
    EXPECT_FALSE(form->IsTopicSelected(1));
    EXPECT_TRUE(form->IsTopicSelected(2));
    EXPECT_FALSE(form->GetTopicLabel(1)->font().bold());
    EXPECT_TRUE(form->GetTopicLabel(2)->font().underline());
}

// A topic too long for one line in the bold face of a selected tile takes two
// lines, broken the same way in both faces, inside its tile.
TEST_F(ContactFormTest, ALongTopicKeepsItsLinesWhenSelected)
{
    Form();
    const QString booking = QStringLiteral("Booking a personal training session");
    // Makes sure that tile 1 really carries the long text, so that the checks below do not pass on
    // a shorter one.
    ASSERT_EQ(TextCtrl::Text(QStringLiteral("ContactForm"), QStringLiteral("_TEMPMSG2")), booking);
    QLabel &label = *form->GetTopicLabel(1);
    const QString lines = label.text();
    EXPECT_EQ(lines.count(QLatin1Char('\n')), 1) << lines.toStdString();
    // The line break stands in the place of a space, so putting the space back has to give the
    // topic as written.
    EXPECT_EQ(QString(lines).replace(QLatin1Char('\n'), QLatin1Char(' ')), booking);
    EXPECT_TRUE(label.parentWidget()->rect().contains(label.geometry()));
    form->TopicClick(1);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.text(), lines);
    EXPECT_EQ(hometest::Overflow(label, QStringLiteral("_TEMPMSG2")), std::nullopt);
    EXPECT_EQ(form->GetSelectedTopic(), booking) << "the trainer gets the topic as written";
}

// Every shipped language's topics fit their tiles in the bold face of a
// selected tile, the widest they get.
TEST_F(ContactFormTest, EveryLanguageFitsTheTopicTilesWhenSelected)
{
    // The texts are shared by the whole program, so the ones in use are kept here and put back
    // after the loop.
    const QString shownLanguage = TextCtrl::GetTranslationText();
    std::vector<std::string> overflows;
    for (const QString &file : kiosktest::shippedLanguageFiles()) {
        // Swapped before Form(), so that the tiles are built from this language.
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        Form();
        for (int i = 0; i < form->TopicCount(); ++i) {
            form->TopicClick(i);
            QLabel &label = *form->GetTopicLabel(i);
            // The form is never shown here, so the style's font has to be applied by hand before
            // the label is measured.
            label.ensurePolished();
            const QString where = QFileInfo(file).fileName() + QStringLiteral(" ContactForm/_TEMPMSG%1").arg(i + 1);
            if (auto overflow = hometest::Overflow(label, where))
                overflows.push_back(*overflow);
        }
    }
    TextCtrl::GetTranslationText() = shownLanguage;
    EXPECT_THAT(overflows, testing::IsEmpty());
}

TEST_F(ContactFormTest, WithoutATrainerTheDisabledPictureTakesTheSendTap)
{
    for (const int trainer : {0, 7}) {
        member.SetPersonalTrainer(trainer);
        Form();
        const QPoint send = form->ui->imgSendUp->geometry().center();
        // childAt() gives the topmost child that is not hidden, the one a tap would reach. With
        // trainer 0 that is the disabled picture lying over the send button; with trainer 7 it is
        // the button itself.
        EXPECT_EQ(form->childAt(send), trainer > 0 ? form->ui->imgSendUp : form->ui->imgMsgDisabled) << trainer;
    }
}

TEST_F(ContactFormTest, HidingDropsTheScrollerAndShowingGivesANewOneAtTheTop)
{
    for (int id = 1; id <= 12; ++id)
        AddMail(id, "2024-03-04T10:00:00Z", "2024-03-04T11:00:00Z");
    Form();
    form->show();
    // Opens the third message first, so that a scroller starting at the top after the next show is
    // no accident.
    Touch(3);
    ASSERT_NE(form->GetScroller(), nullptr);
    form->hide();
    EXPECT_EQ(form->GetScroller(), nullptr);
    // A touch without a scroller only opens the message.
    form->StringGridMessagesMouseDown(Qt::LeftButton, Grid().CellRect(1, 2).center());
    EXPECT_EQ(form->ui->Memo1->toPlainText(), QStringLiteral("Body 2"));
    form->show();
    // Fetched again after show(), since the scroller from before the hide no longer belongs to the
    // form.
    TScroller *scroller = form->GetScroller();
    ASSERT_NE(scroller, nullptr);
    // Position 0 of 12 is the top, although message 2 is the open one.
    EXPECT_EQ(scroller->ui->imgNub->y(), screentest::NubTopAt(*scroller, 12, 0));
    scroller->SetPosition(6);
    EXPECT_EQ(scroller->ui->imgNub->y(), screentest::NubTopAt(*scroller, 12, 6));
}

}
