#include "Tregister_Form.h"

#include "SignUpRules.h"
#include "card/CardReaders.h"
#include "card/CardStatus.h"
#include "card/forms/TSCAccessForm.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "comm/WebResultCodes.h"
#include "model/WebCard.h"
#include "model/WebTrainingTemplate.h"
#include "model/webPerson.h"
#include "model/webTrProg.h"
#include "platform/TextCtrl.h"
#include "platform/WindowMessage.h"
#include "platform/widgets/ClickableLabel.h"
#include "platform/widgets/EditLines.h"
#include "platform/widgets/PasswordMask.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/TextFit.h"
#include "screens/ScreenControls.h"
#include "settings/Globals.h"
#include "shell/KeyboardEditing.h"
#include "shell/MemberScreens.h"
#include "shell/TErrorFrm.h"
#include "shell/TKeybForm.h"
#include "shell/TScroller.h"
#include "shell/TShowMessageForm.h"
#include "ui_TKeybForm.h"
#include "ui_Tregister_Form.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPoint>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <utility>

namespace {

constexpr int kSignUpHelpPage = 6;
constexpr int kWelcomeDelay = 500;
constexpr int kMaxNameLength = 30;
constexpr int kMaxAgeLength = 3;
int gIdleTimeoutMs = 120000;

const QString kUserNameCharacters =
    QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-.");

const kiosk::FormPicture kSignUpPictures[] = {
    {"imgBack", "BackgroundPics//screen_background.png"},
    {"Image1", "BackgroundPics//home_box_1800x930.png"},
    {"Image4", "BackgroundPics//login_banner_865x83.png"},
    {"Image2", "BackgroundPics//textBox.png"},
    {"Image6", "BackgroundPics//textBox.png"},
    {"Image7", "BackgroundPics//textBox.png"},
    {"Image8", "BackgroundPics//textBox.png"},
    {"Image9", "BackgroundPics//textBox.png"},
    {"imgMaleBlue", "BackgroundPics//gender_chosen_30.png"},
    {"imgMaleGrey", "BackgroundPics//gender_free_30.png"},
    {"imgFemaleBlue", "BackgroundPics//gender_chosen_30.png"},
    {"imgFemaleGrey", "BackgroundPics//gender_free_30.png"},
    {"imgRegisterUp", "BackgroundPics//register_110.png"},
    {"imgRegisterDisabled", "BackgroundPics//register_disabled_110.png"},
    {"imgHelpUp", "BackgroundPics//help_up_80.png"},
    {"imgHelpDown", "BackgroundPics//help_down_80.png"},
    {"imgCloseHelpUp", "BackgroundPics//close_help_80.png"},
    {"Image3", "BackgroundPics//logout_up_110.png"},
    {"imgSelectTag", "BackgroundPics//tag_add_110.png"},
    {"imgRemoveTag", "BackgroundPics//tag_remove_110.png"},
    {"imgCloseTags", "BackgroundPics//no_110.png"},
    {"imgTagSelected", "BackgroundPics//yes_110.png"},
};

const char *const kTranslatedControls[] = {
    "lblHeaderCaption", "lblFirstName", "lblLastName",        "lblDateOfBirth",  "lblUsername",     "lblPassword",
    "lblSex",           "lblMale",      "lblFemale",          "lblregister",     "lblHelp",         "lblExit",
    "lblAge",           "lblPleaseSelectTag", "lblSelectedTags", "btnTags",      "lblValidPassCaption",
};

// Each caption and the picture right of it that draws its field's frame, or
// the circle of the choice after it.
const std::pair<const char *, const char *> kCaptionsBeforeFrames[] = {
    {"lblFirstName", "Image2"}, {"lblLastName", "Image6"}, {"lblAge", "Image7"},    {"lblDateOfBirth", "Image7"},
    {"lblUsername", "Image8"},  {"lblPassword", "Image9"}, {"lblSex", "imgMaleGrey"}, {"lblMale", "imgFemaleGrey"},
};

constexpr int kCaptionGap = 12;
constexpr int kSmallestCaptionPixels = 14;

// Where a picture's drawn part begins: the field frames and the choice
// circles have a see-through margin.
int DrawnLeft(const QLabel &picture)
{
    const QImage image = picture.pixmap().toImage();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0)
                return picture.x() + x * picture.width() / image.width();
    return picture.x();
}

int TextWidth(const QLabel &caption)
{
    const QFontMetrics metrics(caption.font());
    return std::max(metrics.horizontalAdvance(caption.text()), metrics.boundingRect(caption.text()).right() + 1);
}

// A caption ends a gap before the frame right of it; one too wide for the
// room left of that gap in its language takes a smaller size instead of
// running under the frame. The marks a Thai caption stacks above and below
// its letters reach past the row's height: the caption grows about its middle
// to its drawn line's height.
void FitCaption(QLabel &caption, const QLabel &frame)
{
    QRect place = caption.geometry();
    place.setRight(DrawnLeft(frame) - kCaptionGap - 1);
    caption.setGeometry(place);
    caption.ensurePolished();
    const QString sheet = caption.styleSheet();
    for (int pixelSize = caption.font().pixelSize() - 1;
         pixelSize >= kSmallestCaptionPixels && TextWidth(caption) > place.width(); --pixelSize) {
        caption.setStyleSheet(sheet + QStringLiteral(" font-size: %1px;").arg(pixelSize));
        caption.ensurePolished();
    }
    const int lineHeight = kiosk::DrawnLine(caption.text(), caption.font()).Height();
    if (lineHeight > place.height()) {
        const int grown = lineHeight - place.height();
        caption.setGeometry(place.adjusted(0, -grown / 2, 0, grown - grown / 2));
    }
}

void FitCaptions(QWidget &form)
{
    for (const auto &[caption, frame] : kCaptionsBeforeFrames)
        FitCaption(*form.findChild<QLabel *>(QLatin1String(caption)), *form.findChild<QLabel *>(QLatin1String(frame)));
}

QString Text(const char *section, const char *key)
{
    return TextCtrl::Text(QString::fromLatin1(section), QString::fromLatin1(key));
}

QString SignUpText(const char *key)
{
    return Text("register_Form", key);
}

// The shared message forms exist from start-up on; a screen built without
// them (a test of its own) shows nothing.
template <typename Show>
void OnErrorForm(Show show)
{
    if (ErrorFrm != nullptr)
        show(*ErrorFrm);
}

void CloseErrorForm()
{
    OnErrorForm([](TErrorFrm &form) { form.Close(); });
}

void ShowModalError(const char *key)
{
    OnErrorForm([key](TErrorFrm &form) {
        form.ShowModalMessage(Text("ErrorFrm", key), Text("ErrorFrm", "_ERROR"), Text("ErrorFrm", "_OK"), 0, 0);
    });
}

CommunicationCtrl &Controller()
{
    return *CommunicationCtrl::GetInstance();
}

int CardTypeOfKiosk()
{
    return kiosk::SignUpCardType(gReaderType == kSmartCardReader, gCreateTemporaryCard);
}

}

void Tregister_Form::SetIdleTimeout(int ms)
{
    gIdleTimeoutMs = ms;
}

Tregister_Form::Tregister_Form(QWidget *owner)
    : QWidget(owner), ui(std::make_unique<Ui::register_Form>()), TimerShowInfoMsg(this, kWelcomeDelay, false),
      idleTimer(this, gIdleTimeoutMs, false)
{
    // Before the controls exist: a control with a style sheet of its own
    // takes its family from the form when it is first polished, and no later
    // change of the form's font reaches it.
    QFont formFont(QStringLiteral("Liberation Sans"));
    formFont.setPixelSize(23);
    setFont(formFont);
    ui->setupUi(this);
    kiosk::MaskPasswordFields(*this);
    kiosk::CentreEditLines(*this);
    // Taps on the screen's bare places must not reach the login screen beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    if (owner != nullptr)
        setGeometry(owner->rect());
    kiosk::showPictures(*this, kSignUpPictures);
    // The keyboard's own background must not cover the field frame's rim.
    ui->pnlKeyb->stackUnder(ui->Image1);
    kiosk::PaintPanelColour(*ui->pnlPassHelp, QColor(255, 255, 225));
    kiosk::PaintPanelColour(*ui->pnlTags, Qt::white);
    TranslateTexts();
    SetupPasswordRules();
    CreateKeyboard();
    trainingTemplateId = gTrainingTemplatesID;
    ui->imgRegisterUp->raise();
    SetUpTags();
    // Once the rows stand where the tags setting puts them.
    FitCaptions(*this);
    ConnectControls();
    TimerShowInfoMsg.setOnTimer([this] { TimerShowInfoMsgTimer(); });
    idleTimer.setOnTimer([this] { LeaveWithoutCard(); });
    qApp->installEventFilter(this);
}

Tregister_Form::~Tregister_Form()
{
    qApp->removeEventFilter(this);
    delete cardDialog.data();
}

void Tregister_Form::TranslateTexts()
{
    for (const char *name : kTranslatedControls)
        findChild<QWidget *>(QLatin1String(name))->setProperty("text", SignUpText(name));
}

void Tregister_Form::ConnectControls()
{
    using kiosk::ClickableLabel;
    connect(ui->imgMaleGrey, &ClickableLabel::clicked, this, [this] { ChooseGender(QStringLiteral("M")); });
    connect(ui->lblMale, &ClickableLabel::clicked, this, [this] { ChooseGender(QStringLiteral("M")); });
    connect(ui->imgFemaleGrey, &ClickableLabel::clicked, this, [this] { ChooseGender(QStringLiteral("F")); });
    connect(ui->lblFemale, &ClickableLabel::clicked, this, [this] { ChooseGender(QStringLiteral("F")); });
    connect(ui->imgRegisterUp, &ClickableLabel::clicked, this, &Tregister_Form::imgRegisterUpClick);
    connect(ui->imgHelpUp, &ClickableLabel::clicked, this, &Tregister_Form::imgHelpUpClick);
    connect(ui->imgCloseHelpUp, &ClickableLabel::clicked, this, &Tregister_Form::imgCloseHelpUpClick);
    connect(ui->Image3, &ClickableLabel::clicked, this, &Tregister_Form::Image3Click);
    connect(ui->imgBack, &ClickableLabel::clicked, this, [this] { ShowPasswordRules(false); });
    connect(ui->btnTags, &QPushButton::clicked, this, &Tregister_Form::btnTagsClick);
    connect(ui->imgSelectTag, &ClickableLabel::clicked, this, &Tregister_Form::imgSelectTagClick);
    connect(ui->imgRemoveTag, &ClickableLabel::clicked, this, &Tregister_Form::imgRemoveTagClick);
    connect(ui->imgTagSelected, &ClickableLabel::clicked, this, &Tregister_Form::imgTagSelectedClick);
    connect(ui->imgCloseTags, &ClickableLabel::clicked, this, &Tregister_Form::imgCloseTagsClick);
    for (QLineEdit *edit : {ui->txtFirstName, ui->txtLastName, ui->txtUserName, ui->txtPassword})
        kiosk::LimitTypedLength(*edit, kMaxNameLength);
    ui->txtAge->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaxAgeLength)), ui->txtAge));
}

void Tregister_Form::CreateKeyboard()
{
    // The keyboard covers its panel; its background is shifted so that it
    // lines up with the screen's own.
    keybForm = new TKeybForm(ui->pnlKeyb);
    keybForm->move(0, 0);
    keybForm->ui->BckImage->move(-ui->pnlKeyb->x(), keybForm->ui->BckImage->y());
    keybForm->SetOnKey([this](const QString &key) { OnKeyboardKey(key); });
    keybForm->show();
    if (const std::optional<int> layout = kiosk::KeyboardLayoutForLanguage(gLanguageFile))
        keybForm->SetKeyboardLayout(*layout);
}

// ---------------------------------------------------------------- fields and keys

QLineEdit *Tregister_Form::TargetEdit() const
{
    switch (targetField) {
    case FirstName: return ui->txtFirstName;
    case LastName: return ui->txtLastName;
    case Age: return ui->txtAge;
    case UserName: return ui->txtUserName;
    case Password: return ui->txtPassword;
    default: return nullptr;
    }
}

void Tregister_Form::SetTargetField(int code)
{
    if (code >= FirstName && code <= Password)
        targetField = code;
}

void Tregister_Form::OnKeyboardKey(const QString &key)
{
    QLineEdit *edit = TargetEdit();
    if (edit == nullptr || key == QLatin1String("KE_Caps"))
        return;
    if (key == QLatin1String("KE_Enter") || key == QLatin1String("KE_Tab")) {
        if (targetField == Password)
            return;
        SetTargetField(targetField + 1);
        TargetEdit()->setFocus();
        return;
    }
    const bool keyName = key == QLatin1String("KE_Back") || key == QLatin1String("KE_Space");
    if (targetField == UserName && !keyName && !kUserNameCharacters.contains(key))
        return;
    kiosk::TypeOnScreenKey(*edit, key);
}

bool Tregister_Form::HandleUserNameKey(int key, const QString &text)
{
    SetTargetField(UserName);
    if (key == Qt::Key_Backspace) {
        kiosk::TypeOnScreenKey(*ui->txtUserName, QStringLiteral("KE_Back"));
        return true;
    }
    // Keys without a character (arrows, Home) move the caret as usual.
    return !text.isEmpty() && !kUserNameCharacters.contains(text);
}

bool Tregister_Form::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (idleTimer.enabled() && (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin))
        RestartIdleTimer();
    if (watched == ui->txtUserName && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        return HandleUserNameKey(key->key(), key->text());
    }
    if (watched == ui->txtPassword && (type == QEvent::FocusIn || type == QEvent::FocusOut))
        ShowPasswordRules(type == QEvent::FocusIn);
    if (type == QEvent::MouseButtonPress) {
        const QLineEdit *fields[] = {ui->txtFirstName, ui->txtLastName, ui->txtAge, ui->txtUserName, ui->txtPassword};
        for (int i = 0; i < 5; ++i) {
            if (watched == fields[i])
                SetTargetField(FirstName + i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tregister_Form::ChooseGender(const QString &chosen)
{
    gender = chosen;
    const bool male = chosen == QLatin1String("M");
    (male ? ui->imgMaleBlue : ui->imgMaleGrey)->raise();
    (male ? ui->imgFemaleGrey : ui->imgFemaleBlue)->raise();
}

// ---------------------------------------------------------------- password rules

void Tregister_Form::SetupPasswordRules()
{
    const kiosk::PasswordRules rules = kiosk::PasswordRules::Current();
    QLabel *const lines[] = {ui->lblpass1, ui->lblpass2, ui->lblpass3};
    int next = 0;
    const auto addLine = [&](const QString &text) {
        lines[next]->setText(text);
        lines[next]->show();
        ++next;
    };
    if (rules.needsUppercase)
        addLine(SignUpText("lblUpperCase"));
    if (rules.needsDigit)
        addLine(SignUpText("lblContainNumber"));
    if (rules.minLength != 0)
        addLine(SignUpText("lblMinimumLenght") + QString::number(rules.minLength));
}

void Tregister_Form::ShowPasswordRules(bool shown)
{
    const kiosk::PasswordRules rules = kiosk::PasswordRules::Current();
    const bool anyRule = rules.needsDigit || rules.needsUppercase || rules.minLength >= 1;
    // Every spot near the fields holds one the member still reads or taps:
    // the user name, the gender choice, the tags. Beside the keyboard's space
    // bar, at its right end, the rules cover no field and no key, and stand
    // where the member looks while typing.
    QWidget &panel = *ui->pnlPassHelp;
    const QWidget &keys = *ui->pnlKeyb;
    const int spaceBarTop = keybForm->ui->imgSpaceUp->mapTo(this, QPoint(0, 0)).y();
    panel.move(keys.x() + keys.width() - panel.width(), spaceBarTop);
    panel.raise();
    panel.setVisible(shown && anyRule);
}

// ---------------------------------------------------------------- welcome and help

// Taps anywhere (the card dialog, the notices) keep the visitor here, so the
// filter watches the whole application, but not once the screen has closed:
// the login screen's taps and keys are none of its business.
void Tregister_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
    raise();
    TimerShowInfoMsg.setEnabled(true);
}

void Tregister_Form::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void Tregister_Form::TimerShowInfoMsgTimer()
{
    TimerShowInfoMsg.setEnabled(false);
    try {
        OnErrorForm([](TErrorFrm &form) { form.ShowLongText(SignUpText("REGISTERHELP")); });
    } catch (const std::exception &) {
        // The welcome is a courtesy; the screen works without it.
    }
}

void Tregister_Form::imgHelpUpClick()
{
    if (!helpForm)
        helpForm = kiosk::MemberScreens::MakeHelp(this);
    if (!helpForm)
        return;
    ui->lblHelp->setText(Text("FormShow_Controller", "_CloseHelp"));
    ui->imgCloseHelpUp->raise();
    helpForm->ShowTopicsForPage(kSignUpHelpPage);
    helpForm->SetOnClose([this](int code) { OnHelpClosed(code); });
    helpForm->Show();
}

void Tregister_Form::imgCloseHelpUpClick()
{
    ui->lblHelp->setText(Text("FormShow_Controller", "lblHelp"));
    ui->imgHelpUp->raise();
}

void Tregister_Form::OnHelpClosed(int)
{
    ui->lblHelp->setText(SignUpText("lblHelp"));
    ui->imgHelpUp->raise();
}

// ---------------------------------------------------------------- register

const WebTrainingTemplate *Tregister_Form::TrainingTemplate() const
{
    return FindTrainingTemplateById(trainingTemplateId);
}

void Tregister_Form::imgRegisterUpClick()
{
    // The server may still answer the member or program request under way:
    // a second one would make a second member or program.
    if (signUpRequest.Waiting())
        return;
    try {
        const WebTrainingTemplate *trainingTemplate = TrainingTemplate();
        if (trainingTemplate == nullptr) {
            OnErrorForm([](TErrorFrm &form) { form.ShowMessageText(Text("ErrorFrm", "_NO_TEMPLATE_FOUND")); });
            return;
        }
        // The member exists on the server for good: only the program is missing.
        if (memberCreated) {
            ui->imgRegisterDisabled->raise();
            CreateProgram();
            return;
        }
        for (const QLineEdit *field : {ui->txtFirstName, ui->txtLastName, ui->txtUserName, ui->txtPassword, ui->txtAge}) {
            if (field->text().isEmpty())
                return;
        }
        const std::optional<int> typedAge = kiosk::ParseSignUpAge(ui->txtAge->text());
        if (!typedAge) {
            ShowModalError("_REG_AGE_ERROR");
            return;
        }
        if (!kiosk::PasswordRules::Current().Accepts(ui->txtPassword->text())) {
            ShowModalError("_INVALID_PASSWORD");
            return;
        }
        age = *typedAge;
        SendNewMember(*trainingTemplate);
    } catch (const std::exception &) {
        ui->imgRegisterUp->raise();
    }
}

void Tregister_Form::SendNewMember(const WebTrainingTemplate &trainingTemplate)
{
    ui->imgRegisterDisabled->raise();
    OnErrorForm([](TErrorFrm &form) { form.ShowLockedMessage(Text("DataAnimFrm", "_PLEASE_WAIT"), false, false); });
    kiosk::NewMember member;
    member.userName = ui->txtUserName->text();
    member.firstName = ui->txtFirstName->text();
    member.lastName = ui->txtLastName->text();
    member.password = ui->txtPassword->text();
    member.gender = gender;
    member.dateOfBirth = kiosk::DateOfBirthText(kiosk::DateTime::Now(), age);
    member.language = gNewPersonLanguage;
    member.facility = trainingTemplate.GetFacility();
    if (tagsConfirmed)
        member.tags = selectedTags;
    stage = Stage::CreatingMember;
    const int registration = Controller().RegisterUser(QString(), kiosk::BuildNewUserBody(member), "POST");
    signUpStay = Controller().CurrentStay();
    signUpRequest.Expect(registration, signUpStay);
}

// The visitor may try again; a member the server already holds stays, and the
// next press creates only the program.
void Tregister_Form::ShowRegisterFailure(const QString &reason)
{
    stage = Stage::Entering;
    CloseErrorForm();
    ui->imgRegisterUp->raise();
    QString text = Text("ErrorFrm", "_REG_ERROR");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    // Last: the screen may be closed while the notice shows.
    if (ShowMessageForm != nullptr) {
        ShowMessageForm->SetMessageText(text);
        ShowMessageForm->ShowModal();
    }
}

void Tregister_Form::CreateProgram()
{
    const webPerson *member = Controller().GetPerson();
    const WebTrainingTemplate *trainingTemplate = TrainingTemplate();
    if (member == nullptr)
        return;
    if (trainingTemplate == nullptr) {
        ShowRegisterFailure(Text("ErrorFrm", "_NO_TEMPLATE_FOUND"));
        return;
    }
    stage = Stage::CreatingProgram;
    ui->imgRegisterDisabled->show();
    ui->imgRegisterDisabled->raise();
    signUpRequest.Expect(Controller().CreateTrainingProgram(
                             QString(), trainingTemplate->BuildProgramJSON(member->GetId(), gender, age), "POST"),
                         signUpStay);
}

// ---------------------------------------------------------------- results and cards

bool Tregister_Form::event(QEvent *event)
{
    if (event->type() != kiosk::WindowMessageEvent::eventType())
        return QWidget::event(event);
    const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
    switch (message.msg()) {
    case WM_KIOSK_WEB_RESULT:
        HandleWebResponse(long(message.wParam()), long(message.lParam()));
        return true;
    case WM_KIOSK_CARD:
        HandleCardMessage(int(message.lParam()), int(message.wParam()));
        return true;
    case WM_KIOSK_RFID:
        HandleRfidMessage();
        return true;
    default:
        return QWidget::event(event);
    }
}

void Tregister_Form::HandleWebResponse(long code, long lParam)
{
    RestartIdleTimer();
    switch (code) {
    case kiosk::WebResult::VisitStartSent:
    case -REQ_START_VISIT:
        CloseForm();
        break;
    case -REQ_REGISTER_USER:
    case -REQ_CREATE_TRAINING_PROGRAM:
        if (signUpRequest.Take(lParam))
            ShowRegisterFailure(Controller().GetSignUpRefusal());
        break;
    case REQ_REGISTER_USER:
        if (!signUpRequest.Take(lParam))
            break;
        memberCreated = true;
        idleTimer.setEnabled(true);
        CreateProgram();
        break;
    case REQ_CREATE_TRAINING_PROGRAM:
        if (signUpRequest.Take(lParam))
            ProgramCreated();
        break;
    case REQ_ASSIGN_CARD:
        if (assignment.Take(lParam))
            WriteAssignedCard();
        break;
    case -REQ_ASSIGN_CARD:
        if (assignment.Take(lParam))
            CardAssignmentFailed();
        break;
    case REQ_TAGS:
        TagsArrived();
        break;
    default:
        break;
    }
}

void Tregister_Form::ProgramCreated()
{
    stage = Stage::HandingOutCard;
    if (gReaderType != kSmartCardReader) {
        RunCardDialog();
        return;
    }
    // The please-wait is over; its lock must not keep the invitation from closing.
    CloseErrorForm();
    OnErrorForm([](TErrorFrm &form) { form.ShowInfoText(SignUpText("_MEMBER_ADDED")); });
    if (!waitingCard.isEmpty())
        AssignSmartCard(std::exchange(waitingCard, QString()));
}

void Tregister_Form::RunCardDialog()
{
    webPerson *member = Controller().GetPerson();
    if (member == nullptr)
        return;
    if (cardDialog.isNull())
        cardDialog = new TSCAccessForm(this, member->GetId(), CardTypeOfKiosk(), member);
    CloseErrorForm();
    const QPointer<Tregister_Form> self(this);
    const QPointer<TSCAccessForm> dialog = cardDialog;
    dialog->ShowModal();
    // The screen may have been closed (or the dialog replaced) meanwhile.
    if (self.isNull() || dialog.isNull() || dialog != cardDialog)
        return;
    const bool completed = dialog->IsCompleted();
    cardDialog = nullptr;
    dialog->deleteLater();
    if (!completed)
        LeaveWithoutCard();
}

void Tregister_Form::HandleCardMessage(int state, int subState)
{
    RestartIdleTimer();
    const QString name = kiosk::CardStatusText(state, subState, kiosk::CardReaderKind::SmartCard);
    if (name == QLatin1String("No Card in Reader")) {
        ForgetCardInReader();
        return;
    }
    const webPerson *member = Controller().GetPerson();
    if (!memberCreated || member == nullptr)
        return;
    if (name == QLatin1String("Data Written to Card Successfully")) {
        writingCard = false;
        Controller().SendVisitStart(QString(), member->BuildVisitStartJSON(), "POST");
        return;
    }
    if (name == QLatin1String("Writing to Card Failed")) {
        CardWriteFailed();
        return;
    }
    // The reader reports a card as read where a change of the card is not
    // reported again, so both states stand for a card just inserted.
    if (name != QLatin1String("Card In Reader") && name != QLatin1String("Card Is Read"))
        return;
    try {
        kiosk::CardReaders *readers = kiosk::CardReaders::Get();
        const QString number = readers != nullptr ? readers->SmartCardNumber() : QString();
        // A card reported in but not read came in unseen (out and in between
        // two watches): it may be the card handled last, put back. It is read
        // first, and its read decides.
        if (number.isEmpty() && name == QLatin1String("Card In Reader") && readers != nullptr) {
            ForgetCardInReader();
            readers->ReadSmartCardAgain();
            return;
        }
        if (number.isEmpty() || number == handledCard)
            return;
        handledCard = number;
        CloseErrorForm();
        if (stage == Stage::CreatingProgram)
            waitingCard = number;
        else if (number == cardToWrite)
            WriteCardOfMember(std::exchange(cardToWrite, QString()));
        else if (assigningCard.isEmpty() && cardToWrite.isEmpty())
            AssignSmartCard(number);
        else
            AskToInsertCardAgain();
    } catch (const std::exception &) {
        // The card is read again on its next state.
    }
}

void Tregister_Form::AssignSmartCard(const QString &cardNumber)
{
    const webPerson *member = Controller().GetPerson();
    if (member == nullptr)
        return;
    assigningCard = cardNumber;
    assignment.Expect(Controller().AssignCard(QString::number(member->GetId()),
                                              WebCard::BuildAssignmentJSON(member->GetId(), cardNumber,
                                                                           CardTypeOfKiosk()),
                                              "POST"),
                      signUpStay);
}

// Only a card the server has given to the member is written, so a refused
// card (another member's) is left as it was; and only while that card is the
// one in the reader, so a card put in meanwhile never gets this member's
// program.
void Tregister_Form::WriteAssignedCard()
{
    const QString card = std::exchange(assigningCard, QString());
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    if (card.isEmpty() || readers == nullptr)
        return;
    if (readers->SmartCardNumber() == card) {
        WriteCardOfMember(card);
        return;
    }
    cardToWrite = card;
    AskToInsertCardAgain();
}

void Tregister_Form::WriteCardOfMember(const QString &card)
{
    webPerson *member = Controller().GetPerson();
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    if (member == nullptr || readers == nullptr || readers->SmartCardNumber() != card)
        return;
    if (const webTrProg *program = member->GetCurrentProgram()) {
        writingCard = true;
        readers->WriteProgramToCard(*member, *program, CardTypeOfKiosk());
    }
}

// A card the server refused, or did not answer for, is neither the member's
// nor written; put in again (even the same card, and even seen only as a new
// read), it is asked for again.
void Tregister_Form::CardAssignmentFailed()
{
    if (assigningCard.isEmpty())
        return;
    assigningCard.clear();
    handledCard.clear();
    AskToInsertCardAgain();
}

// The card holds no program: the write failed, or never began because the
// card came in unread. The visitor reads so; put in again (even seen only as
// a new read), the card is assigned and written again.
void Tregister_Form::CardWriteFailed()
{
    if (!std::exchange(writingCard, false))
        return;
    handledCard.clear();
    AskToInsertCardAgain();
}

void Tregister_Form::ForgetCardInReader()
{
    handledCard.clear();
    waitingCard.clear();
}

// The sign-up hands out one card at a time: another card is neither assigned
// nor written while the server decides on the first, or once it has given
// the first to the member; the visitor reads that the card goes in again, as
// after an assignment that failed.
void Tregister_Form::AskToInsertCardAgain()
{
    OnErrorForm([](TErrorFrm &form) { form.ShowMessageText(Text("ErrorFrm", "_FAILED_TO_WRITE")); });
}

void Tregister_Form::HandleRfidMessage()
{
    RestartIdleTimer();
    if (!cardDialog.isNull() && cardDialog->isVisible())
        cardDialog->UpdateRfidNumber();
}

void Tregister_Form::RestartIdleTimer()
{
    if (!idleTimer.enabled())
        return;
    idleTimer.setEnabled(false);
    idleTimer.setInterval(gIdleTimeoutMs);
    idleTimer.setEnabled(true);
}

// ---------------------------------------------------------------- leaving

void Tregister_Form::Image3Click()
{
    if (memberCreated)
        LeaveWithoutCard();
    else
        CloseForm();
}

void Tregister_Form::LeaveWithoutCard()
{
    // The dialog's modal show ends first; its caller comes back here.
    if (!cardDialog.isNull() && cardDialog->IsShownModally()) {
        cardDialog->Close();
        return;
    }
    CloseErrorForm();
    OnErrorForm([](TErrorFrm &form) { form.ShowMessageText(Text("CommunicationCtrl", "_NEW_MEMBER_ADDED")); });
    CloseForm();
}

// However the sign-up ends, its stay ends with it (never a later one), and
// its requests still on their way with the stay; the next visitor's login is
// left alone.
void Tregister_Form::CloseForm()
{
    Controller().EndStay(std::exchange(signUpStay, {}));
    idleTimer.setEnabled(false);
    TimerShowInfoMsg.setEnabled(false);
    if (!cardDialog.isNull()) {
        TSCAccessForm *dialog = std::exchange(cardDialog, nullptr);
        dialog->Close();
        dialog->deleteLater();
    }
    delete std::exchange(tagScroller, nullptr);
    ui->txtPassword->clear();
    stage = Stage::Entering;
    hide();
}
