/*
 * Builds a dialog for the kiosk's settings and carries them between its controls and Kiosk.ini.
 * Page objects share the dialog's one set of controls and sit in `m_pages`; loops over that list
 * read, write and apply the settings. Construction reads the file into the pages. Save then checks
 * the fields, stores the server list, writes the file and applies the values, and a step that
 * fails ends the save with the dialog still open.
 */
#include "TFrmPreferneces.h"

#include "PreferencesCustomizePage.h"
#include "PreferencesFields.h"
#include "PreferencesLanguagePage.h"
#include "PreferencesLoadQuestionsPage.h"
#include "PreferencesReaderPage.h"
#include "PreferencesRegisterPage.h"
#include "PreferencesServerPage.h"
#include "TErrorFrm.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"
#include "platform/IniFile.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/PasswordMask.h"
#include "ui_TFrmPreferneces.h"

namespace {

QString kioskIni()
{
    // Built on each call, so the path follows the current value of `gSettingsFolder`.
    return gSettingsFolder + QStringLiteral("/Kiosk.ini");
}

}

TFrmPreferneces::TFrmPreferneces(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::FrmPreferneces>())
{
    ui->setupUi(this);
    kiosk::MaskPasswordFields(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The pages need the controls that `setupUi` created, and must all be added before
    // `ReadSettings`, which reaches only those already in `m_pages`.
    m_fields = AddPage<kiosk::PreferencesFields>();
    m_server = AddPage<kiosk::PreferencesServerPage>();
    m_customize = AddPage<kiosk::PreferencesCustomizePage>();
    m_languages = AddPage<kiosk::PreferencesLanguagePage>();
    m_reader = AddPage<kiosk::PreferencesReaderPage>();
    AddPage<kiosk::PreferencesRegisterPage>();
    kiosk::SetUpLoadQuestionsPage(*ui);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrmPreferneces::BtnSaveClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);

    ReadSettings();
    LoadServerList();
    setWindowTitle(QStringLiteral("Vek Kiosk Sotware ") + GetVersionInfoString(QStringLiteral("FileVersion")));
    m_reader->ListAndPreselect();
    // Tabs count from zero, so the dialog opens on the second one.
    ui->PageControl1->setCurrentIndex(1);
}

TFrmPreferneces::~TFrmPreferneces() = default;

template<typename Page>
Page *TFrmPreferneces::AddPage()
{
    m_pages.push_back(std::make_unique<Page>(*ui));
    // `m_pages` owns the page; the returned pointer is a plain view that stays valid while the
    // list grows, because only the owning pointers move.
    return static_cast<Page *>(m_pages.back().get());
}

void TFrmPreferneces::ReadSettings()
{
    const kiosk::IniFile ini(kioskIni());
    for (const auto &page : m_pages)
        page->Read(ini);
}

QString TFrmPreferneces::GetVersionInfoString(const QString &key)
{
    return key == QStringLiteral("FileVersion") ? QStringLiteral(KIOSK_VERSION_TEXT) : QString();
}

void TFrmPreferneces::LoadServerList()
{
    m_server->LoadServerList();
}

bool TFrmPreferneces::IsServerListed(const QString &address) const
{
    return m_server->IsServerListed(address);
}

void TFrmPreferneces::BtnSaveClick()
{
    if (!CheckFields())
        return;
    // The server list comes first: when it cannot be written, Kiosk.ini stays as it was.
    if (!m_server->ListChosenAddress())
        return;
    // Comes after `CheckFields` has compared the two password entries and before `WriteSettings`
    // collects the values.
    m_server->HashNewStaffPassword();
    try {
        WriteSettings();
    } catch (const kiosk::IniFileError &error) {
        kiosk::MessageBox::ShowError(QString::fromStdString(error.what()));
        // Returns before `ApplyGlobalSettings` and `accept`, so settings that did not reach the
        // file are not applied.
        return;
    }
    ApplyGlobalSettings();
    accept();
}

// Stops at the first failed check, so the user sees one error at a time.
bool TFrmPreferneces::CheckFields()
{
    if (!m_server->HasAddress()) {
        ShowFieldError(ui->IPComboBox, QStringLiteral("_NOSERVERADDRESS"));
        return false;
    }
    if (!m_languages->AnyChosen()) {
        ShowFieldError(ui->chkFinland, QStringLiteral("_NOLANGUAGE"));
        return false;
    }
    // Runs ahead of the number check, which then sees the filled-in value.
    m_customize->FillEmptyTimeOut();
    if (QLineEdit *edit = m_fields->FirstNonNumber()) {
        ShowFieldError(edit, QStringLiteral("_NOTANUMBER"));
        return false;
    }
    if (!m_server->StaffPasswordsMatch()) {
        ShowFieldError(ui->txtStaffPasswordRepeat, QStringLiteral("_STAFFPASSWORDMISMATCH"));
        return false;
    }
    return true;
}

void TFrmPreferneces::ShowFieldError(QWidget *field, const QString &key)
{
    // Climbs from the field to the tab page holding it. For a field in a group box on page 2,
    // `indexOf` gives -1 for the field and the box, then 2 for the page.
    for (QWidget *w = field; w; w = w->parentWidget()) {
        const int page = ui->PageControl1->indexOf(w);
        if (page >= 0) {
            ui->PageControl1->setCurrentIndex(page);
            break;
        }
    }
    // Follows the page switch because a field on a hidden page cannot take the focus yet.
    field->setFocus();
    ErrorFrm->ShowModalMessage(TextCtrl::Text(QStringLiteral("FrmPreferneces"), key),
                               TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_ERROR")),
                               TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_OK")), 1, 0);
}

// One rewrite of Kiosk.ini: a save that fails leaves the file as it was.
void TFrmPreferneces::WriteSettings() const
{
    // Gathers the values of all pages first, so the file is written once.
    QList<kiosk::IniFile::IniValue> values;
    for (const auto &page : m_pages)
        page->Write(values);
    kiosk::IniFile(kioskIni()).writeValues(values);
}

void TFrmPreferneces::ApplyGlobalSettings() const
{
    for (const auto &page : m_pages)
        page->Apply();
}
