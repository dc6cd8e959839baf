#include "TFrmPreferneces.h"

#include "PreferencesFields.h"
#include "PreferencesLanguagePage.h"
#include "TErrorFrm.h"
#include "card/PcscApi.h"
#include "comm/CommunicationCtrl.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/Colours.h"
#include "platform/TextCtrl.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/PasswordMask.h"
#include "ui_TFrmPreferneces.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

using Form = Ui::FrmPreferneces;

const QString kSection = QStringLiteral("FrmPreferneces");

QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

QString kioskIni()
{
    return gSettingsFolder + QStringLiteral("/Kiosk.ini");
}

QString serversList()
{
    return gSettingsFolder + QStringLiteral("/servers.lst");
}

// The result colours in the order of their keys, as Windows colour values
// (red in the low byte).
struct ColourSet
{
    int imagesList;
    std::array<int, 4> colours;
};

const ColourSet kNewColours{1, {0xC0C0C0, 0xB16A00, 0x339966, 0x27D7B0}};
const ColourSet kOldColours{2, {0xC0C0C0, 0x1C1CCC, 0x1AA927, 0xD47C39}};
const std::array<const char *, 4> kColourKeys = {"NotPerformedColor", "UnderPerformedColor",
                                                 "FullPerformedColor", "OverPerformedColor"};
const std::array<int *, 4> kColourGlobals = {&gNotPerformedColor, &gUnderPerformedColor,
                                             &gFullPerformedColor, &gOverPerformedColor};

// Readers proposed when none is stored: the contactless one first.
const QString kPreferredReaders[] = {QStringLiteral("ACS ACR1251 1S CL Reader PICC 0"),
                                     QStringLiteral("ACS ACR122 0")};
constexpr DWORD kReaderListSize = 256;

QColor fromColourRef(int colour)
{
    const kiosk::Rgb rgb = kiosk::ColourToRgb(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void fill(QWidget *widget, int colour)
{
    widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(fromColourRef(colour).name()));
}

const ColourSet &chosenColours(const Form &form)
{
    return form.chkboxNewKioskColors->isChecked() ? kNewColours : kOldColours;
}

std::optional<int> selectedTemplateId(const Form &form)
{
    if (form.cmbBoxTrainingsTemplates->currentIndex() < 0)
        return std::nullopt;
    return form.cmbBoxTrainingsTemplates->currentData().toInt();
}

}

TFrmPreferneces::TFrmPreferneces(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Form>())
{
    ui->setupUi(this);
    m_fields = std::make_unique<kiosk::PreferencesFields>(*this);
    m_languages = std::make_unique<kiosk::PreferencesLanguagePage>(*ui);
    kiosk::MaskPasswordFields(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    const auto *digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit *edit : {ui->txtPageSize, ui->txtFeeling1, ui->txtFeeling2, ui->txtFeeling3,
                            ui->txtFeeling4, ui->txtFeeling5})
        edit->setValidator(digitsOnly);
    for (QToolButton *test : {ui->imgTestServer1, ui->imgTestServer2})
        test->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->Image9->setText(QStringLiteral("\u2605\u2605\u2605\u2605\u2605"));
    ui->Image9->setStyleSheet(QStringLiteral("font-size: 56px; color: #e0a000;"));
    ShowColourSamples();
    ConnectHandlers();

    ReadSettings();
    LoadServerList();
    setWindowTitle(QStringLiteral("Vek Kiosk Sotware ") + GetVersionInfoString(QStringLiteral("FileVersion")));
    if (ListSmartCardReaders())
        PreselectReader();
    ui->PageControl1->setCurrentIndex(1);
}

TFrmPreferneces::~TFrmPreferneces() = default;

void TFrmPreferneces::ConnectHandlers()
{
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrmPreferneces::BtnSaveClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox *box : {ui->ChkTimeOut, ui->chkBoxDontStartVisit, ui->chkShowTrInfoWhenLogged})
        connect(box, &QCheckBox::toggled, this, &TFrmPreferneces::ChkTimeOutClick);
    connect(ui->chkBoxUseLogo, &QCheckBox::toggled, this, &TFrmPreferneces::chkBoxUseLogoClick);
    connect(ui->btnAddLogo, &QPushButton::clicked, this, [this] { AddPicturePath(ui->txtLogoPath); });
    connect(ui->btnAddUpperLogo, &QPushButton::clicked, this, [this] { AddPicturePath(ui->txtUpperLogo); });
    connect(ui->imgTestServer1, &QToolButton::clicked, this, &TFrmPreferneces::imgTestServer1Click);
    connect(ui->imgTestServer2, &QToolButton::clicked, this, &TFrmPreferneces::imgTestServer2Click);
    connect(ui->btnRefreshPics, &QPushButton::clicked, this, &TFrmPreferneces::btnRefreshPicsClick);
    connect(ui->btnRefreshPicsSecondServer, &QPushButton::clicked, this,
            &TFrmPreferneces::btnRefreshPicsSecondServerClick);
    const std::initializer_list<QObject *> watched = {ui->chkboxNewKioskColors, ui->chkboxOldKioskColors,
                                                      ui->IPComboBox, ui->IPComboBox->lineEdit()};
    for (QObject *object : watched)
        object->installEventFilter(this);
}

void TFrmPreferneces::ReadSettings()
{
    const kiosk::IniFile ini(kioskIni());
    m_fields->Read(ini);
    ui->ChkTimeOut->setChecked(ini.readBool(QStringLiteral("Settings"), QStringLiteral("TimeOut"), false));
    ui->cmbBoxSecondayServer->setEditText(
        ini.readString(QStringLiteral("Kiosk"), QStringLiteral("SecondaryAddress"), {}));

    // Until the staff save, the kiosk has the stored address and no other.
    gAddress = ini.readString(QStringLiteral("Kiosk"), QStringLiteral("Address"), {});
    if (!gAddress.isEmpty()) {
        ui->IPComboBox->addItem(gAddress);
        ui->IPComboBox->setCurrentIndex(0);
    }
    fill(ui->shapeOverP, ini.readInteger(QStringLiteral("Settings"), QStringLiteral("OverPerformedColor"), 0));

    m_languages->Read(ini);

    const bool newColours =
        ini.readInteger(QStringLiteral("Settings"), QStringLiteral("UsedClassificationImagesList"), 2) == 1;
    ui->chkboxNewKioskColors->setChecked(newColours);
    ui->chkboxOldKioskColors->setChecked(!newColours);

    gReaderName = ini.readString(QStringLiteral("Settings"), QStringLiteral("ReaderName"), {});
    gTrainingTemplatesID = ini.readInteger(QStringLiteral("Settings"), QStringLiteral("TrainingTemplatesID"), 0);
    LoadTrainingTemplates();
}

void TFrmPreferneces::ShowColourSamples()
{
    const std::array<QLabel *, 4> newSamples = {ui->Image1, ui->Image2, ui->Image3, ui->Image4};
    const std::array<QLabel *, 4> oldSamples = {ui->Image5, ui->Image6, ui->Image7, ui->Image8};
    for (std::size_t i = 0; i < 4; ++i) {
        fill(newSamples[i], kNewColours.colours[i]);
        fill(oldSamples[i], kOldColours.colours[i]);
    }
}

void TFrmPreferneces::LoadTrainingTemplates()
{
    for (const auto &trainingTemplate : gTrainingTemplates)
        ui->cmbBoxTrainingsTemplates->addItem(trainingTemplate->GetName(), trainingTemplate->GetId());
    ui->cmbBoxTrainingsTemplates->setCurrentIndex(-1);
    SelectTemplateById();
}

void TFrmPreferneces::SelectTemplateById()
{
    // Every match is selected in turn, so of two templates with the id the later one stays.
    for (int i = 0; i < ui->cmbBoxTrainingsTemplates->count(); ++i) {
        if (ui->cmbBoxTrainingsTemplates->itemData(i).toInt() == gTrainingTemplatesID)
            ui->cmbBoxTrainingsTemplates->setCurrentIndex(i);
    }
}

bool TFrmPreferneces::ListSmartCardReaders()
{
    kiosk::PcscApi &pcsc = kiosk::PcscApi::Current();
    SCARDCONTEXT context = 0;
    if (pcsc.EstablishContext(SCARD_SCOPE_USER, &context) != SCARD_S_SUCCESS)
        return false;
    char names[kReaderListSize];
    DWORD length = kReaderListSize;
    const LONG listed = pcsc.ListReaders(context, names, &length);
    pcsc.ReleaseContext(context);
    if (listed != SCARD_S_SUCCESS)
        return false;
    ui->SCReaderComboBox->clear();
    ui->SCReaderComboBox->addItems(kiosk::ReaderNamesFromMultiString(names, std::min(length, kReaderListSize)));
    return true;
}

void TFrmPreferneces::PreselectReader()
{
    QComboBox *readers = ui->SCReaderComboBox;
    if (!gReaderName.isEmpty()) {
        readers->setCurrentIndex(readers->findText(gReaderName, Qt::MatchFixedString));
        return;
    }
    readers->setCurrentIndex(-1);
    for (const QString &preferred : kPreferredReaders) {
        const int index = readers->findText(preferred, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            readers->setCurrentIndex(index);
            return;
        }
    }
}

QString TFrmPreferneces::GetVersionInfoString(const QString &key)
{
    return key == QStringLiteral("FileVersion") ? QStringLiteral(KIOSK_VERSION_TEXT) : QString();
}

void TFrmPreferneces::LoadServerList()
{
    for (const QString &line : kiosk::readLines(serversList())) {
        if (!IsServerListed(line))
            ui->IPComboBox->addItem(line);
    }
    while (ui->IPComboBox->count() > 10)
        ui->IPComboBox->removeItem(ui->IPComboBox->count() - 1);
    if (ui->IPComboBox->count() > 0)
        ui->IPComboBox->setCurrentIndex(0);
}

bool TFrmPreferneces::IsServerListed(const QString &address) const
{
    for (int i = 0; i < ui->IPComboBox->count(); ++i) {
        if (QString::localeAwareCompare(ui->IPComboBox->itemText(i), address) == 0)
            return true;
    }
    return false;
}

bool TFrmPreferneces::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Pressing one colour box clears the other before the pressed box toggles itself.
        if (watched == ui->chkboxOldKioskColors)
            ui->chkboxNewKioskColors->setChecked(false);
        else if (watched == ui->chkboxNewKioskColors)
            ui->chkboxOldKioskColors->setChecked(false);
    } else if (event->type() == QEvent::KeyPress
               && (watched == ui->IPComboBox || watched == ui->IPComboBox->lineEdit())) {
        return IPComboBoxKeyDown(static_cast<QKeyEvent *>(event)->key());
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmPreferneces::IPComboBoxKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QComboBox *combo = ui->IPComboBox;
    const QString address = combo->currentText();
    if (!address.isEmpty() && !IsServerListed(address)) {
        combo->addItem(address);
        combo->setCurrentIndex(combo->count() - 1);
        WriteServerList();
    }
    return true;
}

bool TFrmPreferneces::WriteServerList() const
{
    QStringList lines;
    for (int i = 0; i < ui->IPComboBox->count(); ++i)
        lines << ui->IPComboBox->itemText(i);
    try {
        kiosk::writeLines(serversList(), lines);
        return true;
    } catch (const kiosk::IniFileError &error) {
        kiosk::MessageBox::ShowError(QString::fromStdString(error.what()));
        return false;
    }
}

void TFrmPreferneces::BtnSaveClick()
{
    if (!CheckFields())
        return;
    // The server list comes first: when it cannot be written, Kiosk.ini stays as it was.
    if (!IsServerListed(ui->IPComboBox->currentText()))
        ui->IPComboBox->addItem(ui->IPComboBox->currentText());
    if (!WriteServerList())
        return;
    const QString newStaffPassword = ui->txtStaffPassword->text().isEmpty()
                                         ? QString()
                                         : kiosk::PasswordHash::Make(ui->txtStaffPassword->text());
    try {
        WriteSettings(newStaffPassword);
    } catch (const kiosk::IniFileError &error) {
        kiosk::MessageBox::ShowError(QString::fromStdString(error.what()));
        return;
    }
    ApplyGlobalSettings(newStaffPassword);
    accept();
}

bool TFrmPreferneces::CheckFields()
{
    if (ui->IPComboBox->currentText().isEmpty()) {
        ShowFieldError(ui->IPComboBox, QStringLiteral("_NOSERVERADDRESS"));
        return false;
    }
    if (!m_languages->AnyChosen()) {
        ShowFieldError(ui->chkFinland, QStringLiteral("_NOLANGUAGE"));
        return false;
    }
    if (ui->txtTimeOut->text().isEmpty())
        ui->txtTimeOut->setText(QStringLiteral("0"));
    if (QLineEdit *edit = m_fields->FirstNonNumber()) {
        ShowFieldError(edit, QStringLiteral("_NOTANUMBER"));
        return false;
    }
    if (ui->txtStaffPassword->text() != ui->txtStaffPasswordRepeat->text()) {
        ShowFieldError(ui->txtStaffPasswordRepeat, QStringLiteral("_STAFFPASSWORDMISMATCH"));
        return false;
    }
    return true;
}

void TFrmPreferneces::ShowFieldError(QWidget *field, const QString &key)
{
    for (QWidget *w = field; w; w = w->parentWidget()) {
        const int page = ui->PageControl1->indexOf(w);
        if (page >= 0) {
            ui->PageControl1->setCurrentIndex(page);
            break;
        }
    }
    field->setFocus();
    ErrorFrm->ShowModalMessage(TextCtrl::Text(kSection, key), TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_ERROR")),
                               TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_OK")), 1, 0);
}

// One rewrite of Kiosk.ini: a save that fails leaves the file as it was.
void TFrmPreferneces::WriteSettings(const QString &newStaffPassword) const
{
    QList<kiosk::IniFile::IniValue> values;
    const auto put = [&values](const QString &section, const QString &key, const QString &value) {
        values.append({section, key, value});
    };
    const auto putNumber = [&put](const QString &section, const QString &key, int value) {
        put(section, key, QString::number(value));
    };
    m_fields->Write(values);
    put(QStringLiteral("Kiosk"), QStringLiteral("Address"), ui->IPComboBox->currentText());
    put(QStringLiteral("Kiosk"), QStringLiteral("SecondaryAddress"), ui->cmbBoxSecondayServer->currentText());

    const ColourSet &colours = chosenColours(*ui);
    for (std::size_t i = 0; i < kColourKeys.size(); ++i)
        putNumber(QStringLiteral("Settings"), s(kColourKeys[i]), colours.colours[i]);
    putNumber(QStringLiteral("Settings"), QStringLiteral("UsedClassificationImagesList"), colours.imagesList);

    m_languages->Write(values);

    // Nothing selected keeps the stored reader and template.
    const int reader = ui->SCReaderComboBox->currentIndex();
    put(QStringLiteral("Settings"), QStringLiteral("ReaderName"),
        reader >= 0 ? ui->SCReaderComboBox->itemText(reader) : gReaderName);
    if (const std::optional<int> id = selectedTemplateId(*ui))
        putNumber(QStringLiteral("Settings"), QStringLiteral("TrainingTemplatesID"), *id);
    if (!newStaffPassword.isEmpty())
        put(QStringLiteral("Kiosk"), QStringLiteral("StaffPassword"), newStaffPassword);
    kiosk::IniFile(kioskIni()).writeValues(values);
}

void TFrmPreferneces::ApplyGlobalSettings(const QString &newStaffPassword) const
{
    gAddress = ui->IPComboBox->currentText();
    // Kiosk.ini's reload leaves both addresses to start-up: without this the
    // new alternative credentials went to the old alternative address.
    gSecondaryAddress = ui->cmbBoxSecondayServer->currentText();
    m_fields->Apply();
    const ColourSet &colours = chosenColours(*ui);
    for (std::size_t i = 0; i < kColourGlobals.size(); ++i)
        *kColourGlobals[i] = colours.colours[i];
    gUsedClassificationImagesList = colours.imagesList;
    m_languages->Apply();
    if (ui->SCReaderComboBox->currentIndex() >= 0)
        gReaderName = ui->SCReaderComboBox->currentText();
    if (!newStaffPassword.isEmpty())
        gStaffPassword = newStaffPassword;
}

void TFrmPreferneces::ChkTimeOutClick()
{
    if (!ui->ChkTimeOut->isChecked())
        ui->txtTimeOut->setText(QStringLiteral("0"));
}

void TFrmPreferneces::chkBoxUseLogoClick()
{
    ui->txtLogoPath->setEnabled(ui->chkBoxUseLogo->isChecked());
}

void TFrmPreferneces::AddPicturePath(QLineEdit *edit)
{
    const QString file = QFileDialog::getOpenFileName(
        this, {}, {}, QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.ico);;All files (*)"));
    if (!file.isEmpty())
        edit->setText(QFileInfo(file).absoluteFilePath());
}

// The tests use the fields as they stand, saved or not.
void TFrmPreferneces::imgTestServer1Click()
{
    CommunicationCtrl::GetInstance()->TestServer(ui->IPComboBox->currentText(), ui->txtAuthUsername->text(),
                                                 ui->txtAuthPassword->text());
}

void TFrmPreferneces::imgTestServer2Click()
{
    CommunicationCtrl::GetInstance()->TestServer(ui->cmbBoxSecondayServer->currentText(),
                                                 ui->txtSecondaryUsername->text(), ui->txtSecondaryPassword->text());
}

// The refreshes use the servers the controller holds, not the fields.
void TFrmPreferneces::btnRefreshPicsClick()
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->SwitchToPrimaryServer();
    ctrl->DownloadNextActivityImage();
}

void TFrmPreferneces::btnRefreshPicsSecondServerClick()
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->SwitchToAlternativeServer();
    ctrl->DownloadNextActivityImage();
}
