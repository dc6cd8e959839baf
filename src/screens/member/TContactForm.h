#pragma once

#include "platform/widgets/StringGrid.h"
#include "shell/HostedScreen.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>
#include <memory>
#include <vector>

class TScroller;
class webPerson;
class QLabel;
namespace Ui {
class ContactForm;
}

// The member's inbox and the contact request to the personal trainer: the
// messages loaded at login in a list, the touched one's text beside it (an
// unread one is marked read on the server), and up to nine prepared topics,
// one of which the send button mails to the trainer.
class TContactForm : public kiosk::HostedScreen
{
public:
    // `tag` is kept for the home screen's sake and not used.
    TContactForm(QWidget *owner, webPerson *member, int tag);
    ~TContactForm() override;

    void TranslateCaptions();

    // Handlers of the form's controls.
    void FormShow();
    void FormClose();
    void StringGridMessagesDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                                    kiosk::StringGrid::DrawState state);
    void StringGridMessagesMouseDown(Qt::MouseButton button, QPoint pos);
    void MessageListScrolled(int position);
    void TopicClick(int index);
    void imgSendUpClick();
    void imgSendUpMouseDown();
    void imgSendUpMouseUp();

    int TopicCount() const { return int(Topics.size()); }
    bool IsTopicSelected(int index) const { return Topics.at(std::size_t(index)).selected; }
    QLabel *GetTopicImage(int index) const { return Topics.at(std::size_t(index)).image; }
    QLabel *GetTopicLabel(int index) const { return Topics.at(std::size_t(index)).label; }
    QString GetSelectedTopic() const { return SelectedTopic; }
    TScroller *GetScroller() const { return MessageScroller; }

    void Covered() override;

    // The form's controls under their design names.
    const std::unique_ptr<Ui::ContactForm> ui;
    // The read-state icons of the list: unread, read.
    QList<QPixmap> ImageList2;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Topic
    {
        QString text;
        QLabel *image = nullptr;
        QLabel *label = nullptr;
        bool selected = false;
    };

    void SetUpResource();
    void ConnectControls();
    void FillMessageGrid();
    void BuildTopicTiles();
    void AddTopicTile(const QString &text, bool selected);
    void SetTopicLook(Topic &topic, bool selected);
    static QFont TopicFont(bool selected);
    static QString BreakAsSelected(const QString &text, int width);
    void ShowScroller();
    void CloseSendOutcome();

    webPerson *Member = nullptr;
    TScroller *MessageScroller = nullptr;
    QString SelectedTopic;
    std::vector<Topic> Topics;
    QPixmap TopicPicture;
    QPixmap SelectedTopicPicture;
};
