#pragma once

#include "comm/AwaitedAnswer.h"
#include "platform/VclTimer.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLineEdit;
class TKeybForm;
class TScroller;
class TSCAccessForm;
class WebTrainingTemplate;
namespace Ui {
class register_Form;
}
namespace kiosk {
class HelpOverlay;
class WindowMessageEvent;
}

// The sign-up screen over the login screen: a visitor types names, age, user
// name and password on the embedded keyboard, picks a gender and interest
// tags, and registers. The screen then creates the member's first program
// from the kiosk's template, hands out a card (a smart card written with the
// program, or an RFID card assigned in the card dialog), starts the first
// visit, logs the new member out and closes. The login screen forwards the
// server's results and the card messages to it while it is shown.
class Tregister_Form : public QWidget
{
    Q_OBJECT
public:
    explicit Tregister_Form(QWidget *owner);
    ~Tregister_Form() override;

    enum Field { FirstName = 1, LastName, Age, UserName, Password };

    // The visitor leaves after the member was created when nothing happens
    // for this long (tests shorten it).
    static void SetIdleTimeout(int ms);

    void OnKeyboardKey(const QString &key);
    void SetTargetField(int code);
    int TargetField() const { return targetField; }
    QString Gender() const { return gender; }

    void imgRegisterUpClick();
    void Image3Click();

    // Tags.
    void btnTagsClick();
    void imgSelectTagClick();
    void imgRemoveTagClick();
    void imgTagSelectedClick();
    void imgCloseTagsClick();
    void AddSelectedTag(const QString &name);
    void RemoveSelectedTag(const QString &name);
    const QStringList &SelectedTags() const { return selectedTags; }
    bool TagsConfirmed() const { return tagsConfirmed; }

    const std::unique_ptr<Ui::register_Form> ui;
    TKeybForm *keyboard() const { return keybForm; }
    kiosk::VclTimer TimerShowInfoMsg;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // How far the sign-up has come.
    enum class Stage { Entering, CreatingMember, CreatingProgram, HandingOutCard };

    void TranslateTexts();
    void ConnectControls();
    void CreateKeyboard();
    void SetupPasswordRules();
    void ShowPasswordRules(bool shown);
    void ChooseGender(const QString &chosen);
    void imgHelpUpClick();
    void imgCloseHelpUpClick();
    void OnHelpClosed(int);
    void TimerShowInfoMsgTimer();
    QLineEdit *TargetEdit() const;
    bool HandleUserNameKey(int key, const QString &text);

    void HandleWebResponse(long code, long lParam);
    void HandleCardMessage(int state, int subState);
    void HandleRfidMessage();
    const WebTrainingTemplate *TrainingTemplate() const;
    void SendNewMember(const WebTrainingTemplate &trainingTemplate);
    // The failure notice with the server's reason, when it gave one.
    void ShowRegisterFailure(const QString &reason);
    void CreateProgram();
    void ProgramCreated();
    void RunCardDialog();
    void AssignSmartCard(const QString &cardNumber);
    void WriteAssignedCard();
    void WriteCardOfMember(const QString &card);
    void CardAssignmentFailed();
    void CardWriteFailed();
    void ForgetCardInReader();
    void AskToInsertCardAgain();
    // The member exists but got no card, or the visitor walked away.
    void LeaveWithoutCard();
    void CloseForm();
    void RestartIdleTimer();

    // Tags.
    void SetUpTags();
    void TagsArrived();
    void FillTagGrid();
    void FillSelectedTagGrid();
    void ShowTagsPanel(bool shown);
    void TagGridPressed(QPoint pos);

    TKeybForm *keybForm = nullptr;
    int targetField = FirstName;
    QString gender = QStringLiteral("M");
    int age = 0;
    // The kiosk's template, looked up at each use: a reconnect reads the
    // catalogue again and replaces the templates.
    int trainingTemplateId = 0;
    std::unique_ptr<kiosk::HelpOverlay> helpForm;
    QPointer<TSCAccessForm> cardDialog;
    Stage stage = Stage::Entering;
    // The member or program request whose answer the sign-up waits for:
    // another request's failure (a reconnect's catalogue, an earlier member's
    // visit end) is not the sign-up's, and its own answer is taken once.
    kiosk::AwaitedAnswer signUpRequest;
    // The stay the sign-up began with its member request, in which its
    // requests wait; none before it.
    kiosk::StayMark signUpStay;
    // The server holds the new member from the first 108 on.
    bool memberCreated = false;
    kiosk::VclTimer idleTimer;
    // The smart card handled last (until it leaves the reader), one waiting
    // for the member's program, the one whose assignment the server has not
    // answered yet (with the answer awaited: an earlier card's, or another
    // request's failure, never passes for it), and the one the server gave to
    // the member that left the reader before it was written.
    QString handledCard;
    QString waitingCard;
    QString assigningCard;
    kiosk::AwaitedAnswer assignment;
    QString cardToWrite;
    // A program went to the card and its outcome has not been reported.
    bool writingCard = false;

    QStringList offeredTags;
    QStringList selectedTags;
    bool tagsConfirmed = false;
    TScroller *tagScroller = nullptr;
    TScroller *selectedTagScroller = nullptr;
};
