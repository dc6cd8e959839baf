/*
 * Moves the two server addresses, the server list and the staff password between the ini file,
 * servers.lst, the dialog's fields and the globals. Read puts the stored address into the box and
 * LoadServerList adds the file's lines after it, so the order of these two calls decides what gets
 * trimmed. On saving, HashNewStaffPassword has to run before Write and Apply, which both use
 * m_newStaffPassword. The test and refresh buttons go straight to CommunicationCtrl.
 */
#include "PreferencesServerPage.h"

#include "PreferencesFields.h"
#include "comm/CommunicationCtrl.h"
#include "settings/Globals.h"
#include "platform/PasswordHash.h"
#include "platform/widgets/MessageBox.h"
#include "ui_TFrmPreferneces.h"

#include <QKeyEvent>
#include <QStyle>

namespace kiosk {

namespace {

QString serverListPath()
{
    return gSettingsFolder + QStringLiteral("/servers.lst");
}

constexpr int kMostListedServers = 10;

}

PreferencesServerPage::PreferencesServerPage(Ui::FrmPreferneces &form)
    : PreferencesPage(form)
{
    for (QToolButton *test : {ui.imgTestServer1, ui.imgTestServer2})
        test->setIcon(test->style()->standardIcon(QStyle::SP_DialogApplyButton));
    AcceptDigitsOnly(ui.txtPageSize);
    connect(ui.imgTestServer1, &QToolButton::clicked, this, &PreferencesServerPage::imgTestServer1Click);
    connect(ui.imgTestServer2, &QToolButton::clicked, this, &PreferencesServerPage::imgTestServer2Click);
    connect(ui.btnRefreshPics, &QPushButton::clicked, this, &PreferencesServerPage::btnRefreshPicsClick);
    connect(ui.btnRefreshPicsSecondServer, &QPushButton::clicked, this,
            &PreferencesServerPage::btnRefreshPicsSecondServerClick);
    // A key press can reach the box or its line edit, so both are watched.
    ui.IPComboBox->installEventFilter(this);
    ui.IPComboBox->lineEdit()->installEventFilter(this);
}

void PreferencesServerPage::Read(const IniFile &ini)
{
    ui.cmbBoxSecondayServer->setEditText(
        ini.readString(QStringLiteral("Kiosk"), QStringLiteral("SecondaryAddress"), {}));
    gAddress = ini.readString(QStringLiteral("Kiosk"), QStringLiteral("Address"), {});
    // An empty address is left out, as it would show up as a blank first entry.
    if (!gAddress.isEmpty()) {
        ui.IPComboBox->addItem(gAddress);
        ui.IPComboBox->setCurrentIndex(0);
    }
}

void PreferencesServerPage::LoadServerList() const
{
    // The check runs against the box as it grows, so it skips the stored address and also lines
    // repeated within the file.
    for (const QString &line : readLines(serverListPath())) {
        if (!IsServerListed(line))
            ui.IPComboBox->addItem(line);
    }
    // Trimming from the end keeps the stored address at index 0: with it and 12 other addresses
    // the count is 13, and the last three go.
    while (ui.IPComboBox->count() > kMostListedServers)
        ui.IPComboBox->removeItem(ui.IPComboBox->count() - 1);
    if (ui.IPComboBox->count() > 0)
        ui.IPComboBox->setCurrentIndex(0);
}

bool PreferencesServerPage::IsServerListed(const QString &address) const
{
    for (int i = 0; i < ui.IPComboBox->count(); ++i) {
        if (QString::localeAwareCompare(ui.IPComboBox->itemText(i), address) == 0)
            return true;
    }
    return false;
}

bool PreferencesServerPage::HasAddress() const
{
    return !ui.IPComboBox->currentText().isEmpty();
}

bool PreferencesServerPage::StaffPasswordsMatch() const
{
    return ui.txtStaffPassword->text() == ui.txtStaffPasswordRepeat->text();
}

bool PreferencesServerPage::ListChosenAddress() const
{
    // A new address goes to the end, even as an eleventh. Once saved as Address it comes first at
    // the next Read, so LoadServerList then drops a different one.
    if (!IsServerListed(ui.IPComboBox->currentText()))
        ui.IPComboBox->addItem(ui.IPComboBox->currentText());
    return WriteServerList();
}

void PreferencesServerPage::HashNewStaffPassword()
{
    const QString typed = ui.txtStaffPassword->text();
    // An emptied field drops the hash of an earlier call, so Write and Apply leave the stored
    // password alone.
    m_newStaffPassword = typed.isEmpty() ? QString() : PasswordHash::Make(typed);
}

void PreferencesServerPage::Write(QList<IniFile::IniValue> &values) const
{
    // Takes the box's text, not its selected item, so an address that was typed but never listed
    // is saved too.
    values.append({QStringLiteral("Kiosk"), QStringLiteral("Address"), ui.IPComboBox->currentText()});
    values.append(
        {QStringLiteral("Kiosk"), QStringLiteral("SecondaryAddress"), ui.cmbBoxSecondayServer->currentText()});
    if (!m_newStaffPassword.isEmpty())
        values.append({QStringLiteral("Kiosk"), QStringLiteral("StaffPassword"), m_newStaffPassword});
}

void PreferencesServerPage::Apply() const
{
    gAddress = ui.IPComboBox->currentText();
    // Kiosk.ini's reload leaves both addresses to start-up: without this the
    // new alternative credentials went to the old alternative address.
    gSecondaryAddress = ui.cmbBoxSecondayServer->currentText();
    if (!m_newStaffPassword.isEmpty())
        gStaffPassword = m_newStaffPassword;
}

bool PreferencesServerPage::eventFilter(QObject *watched, QEvent *event)
{
    // The result decides whether the key goes on: true swallows Enter, false lets other keys reach
    // the field.
    if (event->type() == QEvent::KeyPress)
        return IPComboBoxKeyDown(static_cast<QKeyEvent *>(event)->key());
    return QObject::eventFilter(watched, event);
}

bool PreferencesServerPage::IPComboBoxKeyDown(int key) const
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QComboBox *combo = ui.IPComboBox;
    const QString address = combo->currentText();
    if (!address.isEmpty() && !IsServerListed(address)) {
        combo->addItem(address);
        combo->setCurrentIndex(combo->count() - 1);
        // WriteServerList has already reported a failure, so its result is not needed here.
        WriteServerList();
    }
    // Enter is consumed even when nothing was added, so it does not go on to a default button of
    // the dialog.
    return true;
}

bool PreferencesServerPage::WriteServerList() const
{
    QStringList lines;
    for (int i = 0; i < ui.IPComboBox->count(); ++i)
        lines << ui.IPComboBox->itemText(i);
    // writeLines reports a failure by throwing; turned into false here, it reaches the caller of
    // ListChosenAddress as a plain result.
    try {
        writeLines(serverListPath(), lines);
        return true;
    } catch (const IniFileError &error) {
        MessageBox::ShowError(QString::fromStdString(error.what()));
        return false;
    }
}

// The tests use the fields as they stand, saved or not.
void PreferencesServerPage::imgTestServer1Click() const
{
    CommunicationCtrl::GetInstance()->TestServer(ui.IPComboBox->currentText(), ui.txtAuthUsername->text(),
                                                 ui.txtAuthPassword->text());
}

void PreferencesServerPage::imgTestServer2Click() const
{
    CommunicationCtrl::GetInstance()->TestServer(ui.cmbBoxSecondayServer->currentText(),
                                                 ui.txtSecondaryUsername->text(), ui.txtSecondaryPassword->text());
}

// The refreshes use the servers the controller holds, not the fields. They
// move the main group, so a member's stay under way (a login the dialog was
// opened over) has them wait for its end.
void PreferencesServerPage::btnRefreshPicsClick()
{
    CommunicationCtrl::GetInstance()->RefreshActivityPictures(false);
}

void PreferencesServerPage::btnRefreshPicsSecondServerClick()
{
    CommunicationCtrl::GetInstance()->RefreshActivityPictures(true);
}

}
