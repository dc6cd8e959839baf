/*
 * Lists a member's mails in a grid, shows the touched one's body and posts a chosen topic as a
 * message. The constructor loads pictures and columns, connects handlers, then fills rows, tiles
 * and scroller in that order, because each step uses what the earlier ones set up. Grid row r
 * stands for mail r - 1 of the member's list, and painting and touching go back to that list for
 * the read state. Requests leave through CommunicationCtrl. The scroller comes and goes with
 * showing and hiding, while the notice about a sent message is also closed on covering and
 * destruction.
 */
#include "TContactForm.h"

#include "comm/CommunicationCtrl.h"
#include "comm/Notice.h"
#include "comm/RequestKinds.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/widgets/ClickableLabel.h"
#include "platform/widgets/PictureFile.h"
#include "screens/ScreenControls.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenTexts.h"
#include "shell/TScroller.h"
#include "ui_TContactForm.h"

#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStringList>
#include <QTextLayout>
#include <functional>

namespace {

constexpr int kContactTopics = 9;
// The text gets what the picture and the margin leave of a tile: 460 - 60 - 8 = 392 px.
constexpr int kTileWidth = 460;
constexpr int kTopicTileHeight = 65;
constexpr int kTileImageWidth = 60;
// The topic text stops short of the next tile's picture.
constexpr int kTileTextMargin = 8;
constexpr int kTopicFontPixels = 27;
// These index ImageList2, so they must match the order in which SetUpResource fills it.
constexpr int kUnreadIcon = 0;
constexpr int kReadIcon = 1;
// The messages' texts start this far below their row's top.
constexpr int kTextTop = 2;
const QColor kFlowColour(247, 247, 247);
const QColor kTileColour(252, 252, 252);

}

// The member is not owned here and may be null: the list then keeps its heading alone, and touches
// and the send button do nothing.
TContactForm::TContactForm(QWidget *owner, webPerson *member, int)
    : kiosk::HostedScreen(owner), ui(std::make_unique<Ui::ContactForm>())
{
    // Must come first, since every later step reaches through ui to the controls this creates.
    ui->setupUi(this);
    SetUpResource();
    ConnectControls();
    Member = member;
    kiosk::StringGrid &grid = *ui->StringGridMessages;
    // A provisional count; FillMessageGrid replaces it with the number of mails plus the heading.
    grid.SetRowCount(11);
    grid.SetCell(0, 0, kiosk::ContactText(QStringLiteral("_Message")));
    grid.SetCell(1, 0, kiosk::ContactText(QStringLiteral("_From")));
    grid.SetCell(2, 0, kiosk::ContactText(QStringLiteral("_Received")));
    // Without a trainer the disabled picture lies over the send button and takes its taps.
    if (Member != nullptr && Member->GetPersonalTrainer() > 0) {
        ui->imgMsgDisabled->hide();
    } else {
        ui->imgMsgDisabled->show();
        ui->imgMsgDisabled->raise();
    }
    FillMessageGrid();
    BuildTopicTiles();
    // Follows FillMessageGrid because the scroller's maximum is taken from the final row count.
    ShowScroller();
    TranslateCaptions();
}

TContactForm::~TContactForm()
{
    // Once this destructor has run, the class's own hideEvent can no longer be reached, so the
    // notice is closed here as well.
    CloseSendOutcome();
}

void TContactForm::SetUpResource()
{
    kiosk::ShowScreenBackground(*ui->imgBack, *ui->Image2);
    using kiosk::showPicture;
    showPicture(*ui->imgSendUp, QStringLiteral("BackgroundPics//send_up_110.png"));
    showPicture(*ui->imgSendDown, QStringLiteral("BackgroundPics//send_down_110.png"));
    showPicture(*ui->imgMsgDisabled, QStringLiteral("BackgroundPics//send_disabled_110.png"));
    ImageList2 = {kiosk::loadPicture(QStringLiteral("BackgroundPics//message_unread_22.png")),
                  kiosk::loadPicture(QStringLiteral("BackgroundPics//message_read_22.png"))};
    TopicPicture = kiosk::loadPicture(QStringLiteral("BackgroundPics//request_topic.png"));
    SelectedTopicPicture = kiosk::loadPicture(QStringLiteral("BackgroundPics//request_topic_dark.png"));
    kiosk::PaintPanelColour(*ui->FlowPanel1, kFlowColour);

    kiosk::StringGrid &grid = *ui->StringGridMessages;
    grid.SetColCount(3);
    grid.SetColWidth(0, 267);
    grid.SetColWidth(1, 334);
    grid.SetColWidth(2, 522);
    grid.SetDefaultRowHeight(34);
    grid.SetColor(kiosk::clBtnHighlight);
    grid.SetFixedColor(kiosk::clHotLight);
    grid.SetOptions(kiosk::StringGrid::DrawFocusSelected | kiosk::StringGrid::RowSelect);
}

void TContactForm::ConnectControls()
{
    using kiosk::ClickableLabel;
    ClickableLabel *send = ui->imgSendUp;
    connect(send, &ClickableLabel::clicked, this, &TContactForm::imgSendUpClick);
    connect(send, &ClickableLabel::mouseDown, this, &TContactForm::imgSendUpMouseDown);
    connect(send, &ClickableLabel::mouseUp, this, &TContactForm::imgSendUpMouseUp);
    ui->StringGridMessages->SetOnDrawCell(std::bind_front(&TContactForm::StringGridMessagesDrawCell, this));
    ui->StringGridMessages->SetOnMouseDown(std::bind_front(&TContactForm::StringGridMessagesMouseDown, this));
}

// Covers the four labels only; the grid's headings and the topic tiles get their texts in the
// constructor.
void TContactForm::TranslateCaptions()
{
    using kiosk::ContactText;
    ui->lblReceivedMsg->setText(ContactText(QStringLiteral("lblReceivedMsg")));
    ui->lblSelectTopic->setText(ContactText(QStringLiteral("lblSelectTopic")));
    ui->lblSend->setText(ContactText(QStringLiteral("lblSend")));
    ui->lblMessage->setText(ContactText(QStringLiteral("lblMessage")));
}

// ---------------------------------------------------------------- messages

void TContactForm::FillMessageGrid()
{
    kiosk::StringGrid &grid = *ui->StringGridMessages;
    // Blanks the rows under the old count and starts at 1, so the headings in row 0 stay.
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            grid.SetCell(c, r, QString());
            grid.SetObject(c, r, 0);
        }
    ui->Memo1->clear();
    if (Member == nullptr) {
        grid.SetRowCount(1);
        return;
    }
    const kiosk::MailList &mails = Member->GetMails();
    // One row more than there are mails: three mails give 4 rows, and row 3 shows mails[2].
    grid.SetRowCount(int(mails.size()) + 1);
    for (int r = 1; r <= int(mails.size()); ++r) {
        const WebMail &mail = *mails[std::size_t(r - 1)];
        grid.SetCell(0, r, mail.GetSubject());
        grid.SetCell(1, r, mail.GetSenderFullname());
        grid.SetCell(2, r, kiosk::DateTimeToText(mail.GetSentAt()));
    }
    // A subject or a sender's name in Thai takes taller lines than the grid's font.
    grid.FitRowsToText(kTextTop, {}, kTextTop);
    // Previews the first mail without marking it read; that takes a touch on its row.
    if (!mails.empty())
        ui->Memo1->setPlainText(mails.front()->GetBody());
}

void TContactForm::StringGridMessagesDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                              const QRect &rect, kiosk::StringGrid::DrawState state)
{
    const QRect textArea = grid.PaintCellBackground(painter, rect, row, state);
    // A heading row left alone in the list is no longer fixed; it keeps the heading's white text.
    if (row == 0 && !(state & kiosk::StringGrid::Fixed)) {
        painter.fillRect(rect, kiosk::ToQColor(grid.Color()));
        painter.setPen(Qt::white);
    }
    // A one-pixel outline reaches 1 px past the rectangle's width and height, so both are cut by
    // one to keep the frame inside the cell.
    if (state & kiosk::StringGrid::Focused)
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QString text = grid.Cells(col, row);
    if (text.isEmpty())
        return;
    // The mail list is read at paint time, so the row is checked against its present size and not
    // against the grid's row count.
    if (col == 0 && row > 0 && Member != nullptr && row <= int(Member->GetMails().size())) {
        const bool unread = Member->GetMails()[std::size_t(row - 1)]->GetReadAt().Days() < 1;
        const QPixmap &icon = ImageList2[unread ? kUnreadIcon : kReadIcon];
        painter.drawPixmap(rect.topLeft() + QPoint(5, 6), icon);
        // The icon stands 5 px in, so its width plus 10 leaves 5 px before the text: a 22 px icon
        // puts the text at 32.
        kiosk::StringGrid::PaintElidedText(painter, textArea, QPoint(icon.width() + 10, kTextTop), text);
        return;
    }
    // Every text starts 2 px below its row's top, the heading's too (its
    // frame's upper pixel among them), so that a 27 px line fits the 34 px
    // heading above the frame's lower pixel.
    const QPoint offset = QPoint(5, kTextTop) - (textArea.topLeft() - rect.topLeft());
    // The offset counts from the text area, not the cell. An area starting 1 px in and 1 px down
    // gives (4, 1), which still lands at (5, 2) from the cell's corner.
    kiosk::StringGrid::PaintElidedText(painter, textArea, offset, text);
}

void TContactForm::StringGridMessagesMouseDown(Qt::MouseButton, QPoint pos)
{
    int col = -1;
    int row = -1;
    ui->StringGridMessages->MouseToCell(pos, col, row);
    if (row > 0 && MessageScroller != nullptr)
        MessageScroller->SetPosition(row - 1);
    if (row < 1 || Member == nullptr)
        return;
    // Cleared before the row is checked against the mails, so a row without a mail leaves the text
    // empty.
    ui->Memo1->clear();
    kiosk::MailList &mails = Member->GetMails();
    if (row > int(mails.size()))
        return;
    WebMail &mail = *mails[std::size_t(row - 1)];
    ui->Memo1->setPlainText(mail.GetBody());
    // A mail that has a read time ends here, so neither the server update nor the lowering of the
    // unread count runs for it.
    if (!mail.GetReadAt().IsNone())
        return;
    const QByteArray body = mail.BuildReadJSON();
    // The mail is addressed by its id and a slash: mail 42 gives 42/.
    CommunicationCtrl::GetInstance()->UpdateMessage(QString::number(mail.GetId()) + QLatin1Char('/'), body, "PUT");
    Member->SetInboxUnreadCount(Member->GetInboxUnreadCount() - 1);
}

void TContactForm::MessageListScrolled(int position)
{
    // Position 0 would be the heading and leaves the selection as it is; with 4 rows, positions 1
    // to 3 select a row.
    if (position > 0 && position <= ui->StringGridMessages->RowCount() - 1)
        ui->StringGridMessages->SetRow(position);
}

// ---------------------------------------------------------------- topics

void TContactForm::BuildTopicTiles()
{
    // Topics is appended to and not emptied here, so a second call would add the tiles again; the
    // constructor is the one caller.
    SelectedTopic.clear();
    for (int n = 1; n <= kContactTopics; ++n) {
        const QString text = kiosk::ContactText(QStringLiteral("_TEMPMSG") + QString::number(n));
        if (text.isEmpty())
            continue;
        AddTopicTile(text, n == 1);
        if (n == 1)
            SelectedTopic = text;
    }
}

// The tiles flow left to right and wrap at the panel's edge.
void TContactForm::AddTopicTile(const QString &text, bool selected)
{
    // The index counts the tiles made, not the topic numbers, so a skipped text leaves no gap:
    // with topic 3 empty, topic 4 gets index 2.
    const int index = int(Topics.size());
    // At least one tile per row, which also keeps the divisions below from dividing by zero when
    // the panel is narrower than a tile.
    const int perRow = std::max(1, ui->FlowPanel1->width() / kTileWidth);
    auto *panel = new QWidget(ui->FlowPanel1);
    // With two tiles per row, index 3 goes to column 1 and row 1, that is to x 460 and y 65.
    panel->setGeometry(index % perRow * kTileWidth, index / perRow * kTopicTileHeight, kTileWidth, kTopicTileHeight);
    kiosk::PaintPanelColour(*panel, kTileColour);
    auto *image = new kiosk::ClickableLabel(panel);
    image->setGeometry(0, 0, kTileImageWidth, kTopicTileHeight);
    const int textWidth = kTileWidth - kTileImageWidth - kTileTextMargin;
    auto *label = new kiosk::ClickableLabel(BreakAsSelected(text, textWidth), panel);
    // Plain text keeps the line breaks put in by BreakAsSelected and shows any markup characters
    // as they are.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(kTileImageWidth, 0, textWidth, kTopicTileHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The captured index stays valid because Topics never shrinks or changes its order.
    for (kiosk::ClickableLabel *part : {image, label})
        connect(part, &kiosk::ClickableLabel::clicked, this, [this, index] { TopicClick(index); });
    panel->show();
    // Stores the text without the added line breaks, since this is what gets sent; only the label
    // holds the broken form.
    Topics.push_back({text, image, label, false});
    SetTopicLook(Topics.back(), selected);
}

// Both the labels and the line measuring in BreakAsSelected take their font from here, so the
// measured breaks fit what is drawn.
QFont TContactForm::TopicFont(bool selected)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kTopicFontPixels);
    font.setBold(selected);
    font.setUnderline(selected);
    return font;
}

// A long topic takes two lines. They break where the bold font of a selected
// tile breaks them, so that the text does not reflow when it is touched.
QString TContactForm::BreakAsSelected(const QString &text, int width)
{
    QTextLayout layout(text, TopicFont(true));
    QStringList lines;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimming drops the space left at the point where a line breaks.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void TContactForm::SetTopicLook(Topic &topic, bool selected)
{
    topic.selected = selected;
    topic.image->setPixmap(selected ? SelectedTopicPicture : TopicPicture);
    topic.label->setFont(TopicFont(selected));
    topic.label->setStyleSheet(QStringLiteral("color: #000000;"));
}

// A tap on a tile's picture or its text: that topic is the one sent.
void TContactForm::TopicClick(int index)
{
    // Rewrites every tile, so that the one selected before loses its look and its flag.
    for (int i = 0; i < int(Topics.size()); ++i)
        SetTopicLook(Topics[std::size_t(i)], i == index);
    SelectedTopic = Topics.at(std::size_t(index)).text;
}

// ---------------------------------------------------------------- send

void TContactForm::imgSendUpClick()
{
    if (Member == nullptr)
        return;
    CommunicationCtrl::GetInstance()->SendMessage(QString(), Member->BuildMessageJSON(SelectedTopic), "POST");
}

void TContactForm::imgSendUpMouseDown()
{
    // Qt keeps sending the mouse to the pressed widget until release, so imgSendUp still gets its
    // mouse-up while the pressed picture lies over it.
    ui->imgSendDown->raise();
}

void TContactForm::imgSendUpMouseUp()
{
    ui->imgSendUp->raise();
}

// ---------------------------------------------------------------- show and close

void TContactForm::ShowScroller()
{
    kiosk::ShowListScroller(MessageScroller, *ui->pnlExListScroller_Quiro, ui->StringGridMessages->RowCount() - 1,
                            [this](int position) { MessageListScrolled(position); });
}

// The home screen hides the screen to close it, which drops the scroller;
// the next show gives the list a new one at the top.
void TContactForm::FormShow()
{
    // On the first show the constructor's scroller is still there and is kept.
    if (MessageScroller != nullptr)
        return;
    ShowScroller();
    MessageScroller->SetPosition(0);
}

void TContactForm::FormClose()
{
    // The member is null before the deletion starts, so a repeated close deletes nothing and
    // FormShow knows to build a new scroller.
    delete std::exchange(MessageScroller, nullptr);
}

// The answer to a sent message is this screen's news: it must not stay over
// the screen the member goes on to.
void TContactForm::CloseSendOutcome()
{
    kiosk::Notice::Get().CloseRequestOutcome(REQ_SEND_MESSAGE);
}

void TContactForm::Covered()
{
    // The scroller stays, as covering does not close the form.
    CloseSendOutcome();
}

void TContactForm::showEvent(QShowEvent *event)
{
    kiosk::HostedScreen::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window; the
    // list then keeps its scroller and position.
    if (!event->spontaneous())
        FormShow();
}

void TContactForm::hideEvent(QHideEvent *event)
{
    kiosk::HostedScreen::hideEvent(event);
    if (event->spontaneous())
        return;
    FormClose();
    CloseSendOutcome();
}
