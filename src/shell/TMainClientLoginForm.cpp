#include "TMainClientLoginForm.h"

#include "CardLoginUpload.h"
#include "KeyboardEditing.h"
#include "LanguageFlags.h"
#include "LoginResultHandler.h"
#include "TDataAnimFrm.h"
#include "TErrorFrm.h"
#include "TFrmPreferneces.h"
#include "TKeybForm.h"
#include "card/CardReaders.h"
#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "settings/KioskSettings.h"
#include "platform/TextCtrl.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/KioskError.h"
#include "platform/PasswordHash.h"
#include "platform/WindowMessage.h"
#include "platform/widgets/FontFallbacks.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/PasswordMask.h"
#include "platform/widgets/PictureFile.h"
#include "shell/MemberScreens.h"
#include "ui_TMainClientLoginForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

TMainClientLoginForm *MainClientLoginForm = nullptr;

namespace {

const QString kShutdown = QStringLiteral("shutdown");
const QString kSettings = QStringLiteral("settings");
constexpr int kMaxTypedLength = 30;
constexpr int kLoginHelpPage = 4;
constexpr int kFlagSlots = 15;
constexpr int kReconnectInterval = 40000;

const QString kTextBox = QStringLiteral("BackgroundPics//textBox.png");
const QString kTextBoxLighted = QStringLiteral("BackgroundPics//textBox_lighted2.png");

// The pictures of the form's design, which no handler changes.
const kiosk::FormPicture kLoginFormPictures[] = {
    {"BckImage", "BackgroundPics//screen_background.png"},
    {"imgMemberPanel", "BackgroundPics//login_member_panel.png"},
    {"imgLoginUp", "BackgroundPics//login_up.png"},
    {"imgLoginDown", "BackgroundPics//login_down.png"},
    {"imgRegister", "BackgroundPics//register_110.png"},
    {"imgHelpUp", "BackgroundPics//help_up_80.png"},
    {"imgHelpDown", "BackgroundPics//help_down_80.png"},
    {"imgCloseHelpUp", "BackgroundPics//close_help_80.png"},
    {"Image1", "BackgroundPics//login_corner_300x162.png"},
    {"Image2", "BackgroundPics//login_banner_865x83.png"},
    {"imgNoReaderConnected", "BackgroundPics//no_reader_86x74.png"},
};

// A picture file named in the settings: absolute, or relative to the program
// folder. False when there is none or it does not load.
bool loadSettingsPicture(QLabel *image, const QString &path)
{
    if (path.isEmpty())
        return false;
    QPixmap picture;
    if (!picture.load(QFileInfo(path).isAbsolute() ? path : kiosk::pictureFilePath(path)))
        return false;
    image->setPixmap(picture);
    return true;
}

struct FlagSlot
{
    QLabel *normal;
    QLabel *pressed;
};

FlagSlot flagSlot(const QWidget &form, int slot)
{
    return {form.findChild<QLabel *>(QStringLiteral("imgFlag%1").arg(slot)),
            form.findChild<QLabel *>(QStringLiteral("imgFlagDown%1").arg(slot))};
}

}

TMainClientLoginForm::TMainClientLoginForm(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MainClientLoginForm>())
    , TimerReconnectToServer(this, kReconnectInterval, false)
{
    ui->setupUi(this);
    kiosk::MaskPasswordFields(*this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QFont formFont(QStringLiteral("Liberation Sans"));
    formFont.setPixelSize(23);
    setFont(formFont);
    kiosk::showPictures(*this, kLoginFormPictures);
    kiosk::LimitTypedLength(*ui->LoginEdit, kMaxTypedLength);
    kiosk::LimitTypedLength(*ui->PasswordEdit, kMaxTypedLength);
    ConnectControls();

    LoadSettings();
    UseServersOfSettings();
    CommunicationCtrl::GetInstance()->SendKeptCardReleases();
    ApplyTranslations();
    LoadLogos();
    ActivateLoginEdit();
    CreateKeyboard();
    LayoutFlags();
    loginResults = std::make_unique<kiosk::LoginResultHandler>(*this);
    cardResults = std::make_unique<kiosk::CardLoginUpload>(*this, loginResults->Completion());
    dataAnimFrm = new TDataAnimFrm(this);
    // What the login screen keeps for a member's stay (a login under way, a
    // save walk, the card's results walk) goes with the stay, however it ends.
    CommunicationCtrl::GetInstance()->ListenToStayEnds(this, [this](const kiosk::EndedStay &ended) {
        loginResults->StayEnded(ended);
        cardResults->StayEnded(ended);
    });
}

TMainClientLoginForm::~TMainClientLoginForm() = default;

void TMainClientLoginForm::ConnectControls()
{
    using kiosk::ClickableLabel;
    for (ClickableLabel *login : {ui->imgLoginUp, ui->imgLoginDown}) {
        connect(login, &ClickableLabel::mouseDown, this, [this] { ui->imgLoginDown->raise(); });
        connect(login, &ClickableLabel::mouseUp, this, [this] { ui->imgLoginUp->raise(); });
        connect(login, &ClickableLabel::clicked, this, &TMainClientLoginForm::LoginButtonClick);
    }
    connect(ui->imgHelpUp, &ClickableLabel::clicked, this, &TMainClientLoginForm::imgHelpUpClick);
    connect(ui->imgCloseHelpUp, &ClickableLabel::clicked, this, &TMainClientLoginForm::imgCloseHelpUpClick);
    for (ClickableLabel *join : {ui->lblJoin, ui->imgRegister})
        connect(join, &ClickableLabel::clicked, this, &TMainClientLoginForm::lblJoinClick);
    for (int slot = 1; slot <= kFlagSlots; ++slot) {
        auto *flag = qobject_cast<ClickableLabel *>(flagSlot(*this, slot).normal);
        connect(flag, &ClickableLabel::clicked, this, [this, flag] { imgFlag1Click(flag); });
    }
    ui->LoginEdit->installEventFilter(this);
    ui->PasswordEdit->installEventFilter(this);
    TimerReconnectToServer.setOnTimer([this] { TimerReconnectToServerTimer(); });
}

void TMainClientLoginForm::LoadLogos()
{
    loadSettingsPicture(ui->imgLogo, gUpperLogoImage);
    if (gShowVersion != 0 && gShowVersion != 1)
        return;
    if (gShowVersion == 1) {
        ui->lblJoin->hide();
        ui->imgRegister->hide();
    }
    if (gUseLogo && loadSettingsPicture(ui->imgCompanyLogo, gLogoImage))
        ui->imgCompanyLogo->show();
}

void TMainClientLoginForm::CreateKeyboard()
{
    // The keyboard fills the panel, so its background lines up with the screen's.
    keybForm = new TKeybForm(ui->pnlKeyb);
    keybForm->move(0, 0);
    keybForm->SetOnKey([this](const QString &key) { OnKeyboardKey(key); });
    keybForm->show();
}

void TMainClientLoginForm::LoadSettings()
{
    kiosk::KioskSettings::Load();
}

void TMainClientLoginForm::WriteDefaultSettings()
{
    kiosk::KioskSettings::WriteDefaults();
}

void TMainClientLoginForm::UseServersOfSettings()
{
    const bool alternativeNamed =
        !gSecondaryAddress.isEmpty() && !gSecondaryUsername.isEmpty() && !gSecondaryPassword.isEmpty();
    // Servers read anew: the alternative is given its chance again.
    const CommunicationCtrl::ServerAccount alternative =
        alternativeNamed ? CommunicationCtrl::ServerAccount{gSecondaryAddress, gSecondaryUsername, gSecondaryPassword}
                         : CommunicationCtrl::ServerAccount{};
    CommunicationCtrl::GetInstance()->UseServerAccounts({gAddress, gAuthUsername, gAuthPassword}, alternative);
}

void TMainClientLoginForm::ShowSettingsDialog()
{
    TFrmPreferneces dialog(this);
    dialog.exec();
    LoadSettings();
    UseServersOfSettings();
    // Reads that waited for a server the kiosk has again go now.
    cardResults->ResendUnconfirmed();
}

// ---------------------------------------------------------------- login

void TMainClientLoginForm::LoginButtonClick()
{
    // Keys reach the login screen under a home screen when the window system
    // leaves it the focus: what was typed there blind is nobody's, not even a
    // staff word.
    if (HomeScreenShown()) {
        ui->LoginEdit->clear();
        ui->PasswordEdit->clear();
        return;
    }
    ui->LoginEdit->setFocus();
    ActivateLoginEdit();
    const QString user = ui->LoginEdit->text();
    if (user == kShutdown || user == kSettings) {
        const bool staffConfirmed = StaffPasswordTyped();
        ui->PasswordEdit->clear();
        if (!staffConfirmed)
            return;
        if (user == kShutdown) {
            CloseConfirmed();
            return;
        }
        ShowSettingsDialog();
        ui->LoginEdit->clear();
        LayoutFlags();
        CommunicationCtrl::GetInstance()->RestoreServers();
        return;
    }
    const QString password = ui->PasswordEdit->text();
    if (user.isEmpty() || password.isEmpty())
        return;
    // The request goes first so that the server works while the overlay
    // paints; its answer is read only after this returns. While another login
    // runs this one is refused and the typed words stay.
    if (!TakesALogin() || !CommunicationCtrl::GetInstance()->RequestUserByName(user, password))
        return;
    loggedInByCard = false;
    loginResults->LoginStarted();
    ShowPleaseWait();
    ui->LoginEdit->clear();
    ui->PasswordEdit->clear();
}

bool TMainClientLoginForm::StaffPasswordTyped() const
{
    return gStaffPassword.isEmpty() || kiosk::PasswordHash::Verify(ui->PasswordEdit->text(), gStaffPassword);
}

void TMainClientLoginForm::ShowPleaseWait(const char *key)
{
    if (dataAnimFrm == nullptr)
        return;
    dataAnimFrm->ShowWithText(TextCtrl::Text(QStringLiteral("DataAnimFrm"), QLatin1String(key)), true);
    dataAnimFrm->repaint();
    dataAnimFrm->raise();
}

// ---------------------------------------------------------------- keyboard and edits

void TMainClientLoginForm::OnKeyboardKey(const QString &key)
{
    if (ui->LoginEdit->text() == TextCtrl::Text(objectName(), QStringLiteral("LoginEdit")))
        ui->LoginEdit->clear();
    QLineEdit *active = loginEditActive ? ui->LoginEdit : ui->PasswordEdit;
    if (kiosk::TypeOnScreenKey(*active, key))
        return;
    const bool enter = key == QLatin1String("KE_Enter");
    if (loginEditActive && (enter || key == QLatin1String("KE_Tab"))) {
        ui->PasswordEdit->setFocus();
        ActivatePasswordEdit();
    } else if (!loginEditActive && enter) {
        LoginButtonClick();
    }
}

void TMainClientLoginForm::HighlightEdit(int which)
{
    const bool userName = which == 1;
    ui->imgUsernameBox->setPixmap(kiosk::loadPicture(userName ? kTextBoxLighted : kTextBox));
    ui->imgPasswordBox->setPixmap(kiosk::loadPicture(userName ? kTextBox : kTextBoxLighted));
}

void TMainClientLoginForm::ActivateLoginEdit()
{
    loginEditActive = true;
    HighlightEdit(1);
}

void TMainClientLoginForm::ActivatePasswordEdit()
{
    loginEditActive = false;
    HighlightEdit(2);
}

bool TMainClientLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool login = watched == ui->LoginEdit;
    if (!login && watched != ui->PasswordEdit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        login ? ActivateLoginEdit() : ActivatePasswordEdit();
        break;
    case QEvent::MouseButtonPress:
        if (login && ui->LoginEdit->text() == TextCtrl::Text(objectName(), QStringLiteral("LoginEdit")))
            ui->LoginEdit->clear();
        login ? ActivateLoginEdit() : ActivatePasswordEdit();
        break;
    case QEvent::KeyPress: {
        // The form sees every key before the edit does.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (FormKeyDown(key))
            return true;
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            break;
        login ? LoginEditKeyDown(key) : PasswordEditKeyDown(key);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainClientLoginForm::LoginEditKeyDown(int)
{
    ui->PasswordEdit->setFocus();
    ActivatePasswordEdit();
}

void TMainClientLoginForm::PasswordEditKeyDown(int)
{
    LoginButtonClick();
}

void TMainClientLoginForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key()))
        QWidget::keyPressEvent(event);
}

bool TMainClientLoginForm::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    if (ExitConfirmed())
        CloseConfirmed();
    return true;
}

bool TMainClientLoginForm::ExitConfirmed()
{
    const bool staffConfirmed = StaffPasswordTyped();
    if (!gStaffPassword.isEmpty())
        ui->PasswordEdit->clear();
    if (!staffConfirmed) {
        ui->PasswordEdit->setFocus();
        ActivatePasswordEdit();
        return false;
    }
    return kiosk::MessageBox::AskYesNo(QApplication::applicationDisplayName(),
                                       TextCtrl::Text(objectName(), QStringLiteral("_Exit")));
}

void TMainClientLoginForm::CloseConfirmed()
{
    exitConfirmed = true;
    close();
}

// ---------------------------------------------------------------- captions, help, sign-up

void TMainClientLoginForm::ApplyTranslations()
{
    const QString section = objectName();
    for (QLabel *label : {ui->lblUsername, ui->lblPassword})
        label->setText(TextCtrl::Text(section, label->objectName()));
    ui->LoginEdit->clear();
    for (QLabel *label : {ui->lblHelp, ui->lblMember, ui->lblLogin, static_cast<QLabel *>(ui->lblJoin)})
        label->setText(TextCtrl::Text(section, label->objectName()));
}

void TMainClientLoginForm::imgHelpUpClick()
{
    if (!helpForm)
        helpForm = kiosk::MemberScreens::MakeHelp(this);
    if (!helpForm)
        return;
    ui->imgCloseHelpUp->show();
    ui->imgCloseHelpUp->raise();
    ui->lblHelp->setText(TextCtrl::Text(objectName(), QStringLiteral("_CLOSE_HELP")));
    helpForm->ShowTopicsForPage(kLoginHelpPage);
    helpForm->SetOnClose([this](int code) { HelpFormClosed(code); });
    helpForm->TranslateTexts();
    // The overlay lies over the whole screen, this form's close-help picture
    // too: the member closes it with its own close picture at that place.
    helpForm->Show();
}

void TMainClientLoginForm::imgCloseHelpUpClick()
{
    ui->imgHelpUp->raise();
    ui->lblHelp->setText(TextCtrl::Text(objectName(), QStringLiteral("lblHelp")));
}

void TMainClientLoginForm::HelpFormClosed(int)
{
    ui->lblHelp->setText(TextCtrl::Text(objectName(), QStringLiteral("lblHelp")));
    ui->imgHelpUp->raise();
}

// The sign-up is one more way in: its new member would replace the member of
// a login under way.
void TMainClientLoginForm::lblJoinClick()
{
    if (!TakesALogin())
        return;
    delete registerForm;
    registerForm = kiosk::MemberScreens::MakeSignUp(this);
    if (registerForm)
        registerForm->show();
}

// ---------------------------------------------------------------- language flags

void TMainClientLoginForm::LayoutFlags()
{
    ClearFlagImages();
    int slot = 1;
    int shown = 0;
    for (const kiosk::LanguageFlag &flag : kiosk::SwitchedOnLanguageFlags()) {
        const FlagSlot images = flagSlot(*this, slot);
        if (images.normal == nullptr)
            continue;
        QPixmap normal;
        QPixmap pressed;
        try {
            normal = kiosk::loadPicture(flag.picture);
            if (images.pressed != nullptr)
                pressed = kiosk::loadPicture(flag.pressedPicture);
        } catch (const kiosk::KioskError &) {
            // A language without its flag picture is left out; the next takes the slot.
            continue;
        }
        images.normal->setPixmap(normal);
        images.normal->setProperty("tag", flag.code);
        // A slot keeps its stacking from the last layout; a language that is
        // not the current one must show, and take taps on, its normal picture.
        images.normal->raise();
        if (images.pressed != nullptr) {
            images.pressed->setPixmap(pressed);
            images.pressed->setProperty("tag", flag.code);
        }
        ++slot;
        if (gLanguageFile == flag.languageFile) {
            if (images.pressed != nullptr)
                images.pressed->raise();
            ApplyKeyboardLayout(flag.keyboardLayout);
        }
        ++shown;
    }
    const FlagSlot first = flagSlot(*this, 1);
    first.normal->setVisible(shown >= 2);
    first.pressed->setVisible(shown >= 2);
}

void TMainClientLoginForm::ClearFlagImages()
{
    for (int slot = 1; slot <= kFlagSlots; ++slot) {
        const FlagSlot images = flagSlot(*this, slot);
        images.normal->setPixmap(QPixmap());
        images.pressed->setPixmap(QPixmap());
    }
}

void TMainClientLoginForm::imgFlag1Click(QObject *sender)
{
    auto *image = qobject_cast<QLabel *>(sender);
    // An emptied slot keeps the tag of its last language but shows nothing to tap.
    if (image == nullptr || image->pixmap().isNull())
        return;
    const QString name = image->objectName();
    const int slot = name.mid(name.indexOf(QLatin1String("Flag")) + 4).toInt();
    if (const auto flag = kiosk::LanguageFlagByCode(image->property("tag").toInt())) {
        const QString languages = kiosk::Folders::programFolder() + QStringLiteral("/Languages");
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      kiosk::Folders::findCaseInsensitive(languages, flag->languageFile));
        kiosk::InstallFontFallbacks(flag->languageFile);
        ApplyTranslations();
        SaveLanguage(flag->languageFile);
        ApplyKeyboardLayout(flag->keyboardLayout);
        if (QLabel *pressed = flagSlot(*this, slot).pressed)
            pressed->raise();
    }
    for (int other = 0; other <= 16; ++other) {
        if (other == slot)
            continue;
        if (QLabel *normal = flagSlot(*this, other).normal)
            normal->raise();
    }
}

void TMainClientLoginForm::SaveLanguage(const QString &fileName)
{
    kiosk::IniFile ini(gSettingsFolder + QStringLiteral("/Kiosk.ini"));
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("Language"), fileName);
    gLanguageFile = fileName;
}

void TMainClientLoginForm::ApplyKeyboardLayout(int code)
{
    if (keybForm != nullptr)
        keybForm->SetKeyboardLayout(code);
}

// ---------------------------------------------------------------- background messages

bool TMainClientLoginForm::event(QEvent *event)
{
    if (event->type() != kiosk::WindowMessageEvent::eventType())
        return QWidget::event(event);
    const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
    switch (message.msg()) {
    case WM_KIOSK_RFID:
        HandleRfidMessage(message);
        return true;
    case WM_KIOSK_CARD:
        HandleCardMessage(message);
        return true;
    case WM_KIOSK_WEB_RESULT:
        HandleWebResponse(message);
        return true;
    default:
        return QWidget::event(event);
    }
}

bool TMainClientLoginForm::ForwardToVisibleForm(const kiosk::WindowMessageEvent &message)
{
    // The sign-up form lies over the home screen when both are open.
    for (QWidget *form : {registerForm.data(), homeScreen.data()}) {
        if (form != nullptr && form->isVisible()) {
            kiosk::sendMessage(form, message.msg(), message.wParam(), message.lParam());
            return true;
        }
    }
    return false;
}

void TMainClientLoginForm::HandleCardMessage(const kiosk::WindowMessageEvent &message)
{
    const QString status = kiosk::CardStatusText(int(message.lParam()), int(message.wParam()),
                                                 kiosk::CardReaderKind::SmartCard);
    // The reader thread may have kept a read before it reported: wherever
    // the read goes next, its resend is timed.
    cardResults->TimeTheNextResend();
    if (ForwardToVisibleForm(message))
        return;
    if (status == QLatin1String("Card Is Read") || status == QLatin1String("Card In Reader")) {
        try {
            kiosk::CardReaders *readers = kiosk::CardReaders::Get();
            const QString cardNumber = readers != nullptr ? readers->SmartCardNumber() : QString();
            if (!cardNumber.isEmpty()) {
                LoginBySmartCard(cardNumber);
                ResetEditsAfterCardLogin();
            }
        } catch (const std::exception &) {
            // A card that cannot be read now is read again on its next state.
        }
        // A card at the login screen also sends what earlier cards could not;
        // only now, so that its own results are left to its login.
        cardResults->ResendUnconfirmed();
        return;
    }
    if (status != QLatin1String("No Card in Reader"))
        return;
    // A member who takes her card before her home screen opens has left.
    loginResults->LoginCardTakenOut();
    if (ErrorFrm != nullptr)
        ErrorFrm->Close();
}

void TMainClientLoginForm::HandleRfidMessage(const kiosk::WindowMessageEvent &message)
{
    const QString status =
        kiosk::CardStatusText(int(message.lParam()), int(message.wParam()), kiosk::CardReaderKind::Rfid);
    if (status != QLatin1String("No Device Present"))
        ui->imgNoReaderConnected->hide();
    if (status != QLatin1String("Exercises Read from Card Successfully"))
        return;
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    const QString uid = readers != nullptr ? readers->RfidUid() : QString();
    if (ForwardToVisibleForm(message))
        return;
    // A card whose number was not read cannot name a member.
    if (uid.isEmpty())
        return;
    LoginByRfidCard(uid);
    ResetEditsAfterCardLogin();
}

void TMainClientLoginForm::ResetEditsAfterCardLogin()
{
    ui->LoginEdit->clear();
    ui->PasswordEdit->clear();
    ui->LoginEdit->setFocus();
    ActivateLoginEdit();
}

void TMainClientLoginForm::HandleWebResponse(const kiosk::WindowMessageEvent &message)
{
    loginResults->HandleWebResponse(message);
}

void TMainClientLoginForm::LoginBySmartCard(const QString &cardNumber)
{
    LoginByCard(cardNumber);
}

void TMainClientLoginForm::LoginByRfidCard(const QString &cardNumber)
{
    LoginByCard(cardNumber);
}

bool TMainClientLoginForm::TakesALogin() const
{
    return !loginResults->LoginUnderWay() && !HomeScreenShown();
}

bool TMainClientLoginForm::HomeScreenShown() const
{
    return homeScreen != nullptr && homeScreen->isVisible();
}

void TMainClientLoginForm::LoginByCard(const QString &cardNumber)
{
    if (!TakesALogin())
        return;
    try {
        if (!CommunicationCtrl::GetInstance()->RequestUserByCard(cardNumber.toLatin1()))
            return;
        // From the request on, the chain's end is this login's.
        loginResults->LoginStarted();
        loggedInByCard = true;
        cardResults->CardLoginStarted(cardNumber);
        ShowPleaseWait();
    } catch (const std::exception &) {
        ui->LoginEdit->clear();
        ui->PasswordEdit->clear();
        if (dataAnimFrm != nullptr)
            dataAnimFrm->Close();
    }
}

// ---------------------------------------------------------------- show, timer, close

void TMainClientLoginForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// White where the background picture leaves the form uncovered. Painted here,
// not given by a style sheet: a sheet on the form would put the home screen
// and every member screen under it through the style sheet engine, and they
// would lose the fonts their forms give.
void TMainClientLoginForm::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

void TMainClientLoginForm::FormShow()
{
    CommunicationCtrl::GetInstance()->RequestEquipmentsAsLogged();
    cardResults->ResendUnconfirmed();
}

void TMainClientLoginForm::TimerReconnectToServerTimer()
{
    CommunicationCtrl::GetInstance()->ReconnectAll(gAddress, gAuthUsername, gAuthPassword);
}

void TMainClientLoginForm::closeEvent(QCloseEvent *event)
{
    // A window manager's close (Alt+F4) is an exit like Escape: with a staff
    // password set, a member must not end the kiosk with it.
    if (!exitConfirmed && !gStaffPassword.isEmpty() && !(exitConfirmed = ExitConfirmed())) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
    emit closed();
}

void TMainClientLoginForm::FormClose()
{
    // The program ends whatever fails here.
    try {
        delete homeScreen;
        delete registerForm;
        delete std::exchange(dataAnimFrm, nullptr);
        helpForm.reset();
        delete std::exchange(keybForm, nullptr);
        ClearCatalogues();
    } catch (...) {
    }
}
