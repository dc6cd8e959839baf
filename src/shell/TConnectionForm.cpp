/*
 * Lets a server address be picked or typed and keeps the list of them in servers.lst. FormShow
 * reloads the box when the dialog is shown; done runs FormClose first, which puts a typed address
 * at the front and writes the file, on Cancel as well as on Connect. ForgetSelectionOnEdit sets
 * the current index to -1 for typed text, which is how FormClose tells it from a picked item.
 */
#include "TConnectionForm.h"

#include "TFrmPreferneces.h"
#include "settings/Globals.h"
#include "platform/IniFile.h"
#include "platform/widgets/MessageBox.h"
#include "ui_TConnectionForm.h"

#include <QLineEdit>
#include <QStyle>

TConnectionForm *ConnectionForm = nullptr;

namespace {

constexpr int kMaxAddresses = 10;

QString serversList()
{
    return gSettingsFolder + QStringLiteral("/servers.lst");
}

}

TConnectionForm::TConnectionForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ConnectionForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(96, 96));
    connect(ui->ConnectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->BtnPref, &QPushButton::clicked, this, &TConnectionForm::BtnPrefClick);
    connect(ui->CheckBoxUse, &QCheckBox::toggled, this, &TConnectionForm::CheckBoxUseClick);
    // textEdited reports only the user's typing, so the setEditText inside the handler does not
    // call it again.
    connect(ui->IPComboBox->lineEdit(), &QLineEdit::textEdited, this, &TConnectionForm::ForgetSelectionOnEdit);
}

TConnectionForm::~TConnectionForm() = default;

void TConnectionForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising;
    // reloading the list then would wipe what was typed.
    if (!event->spontaneous())
        FormShow();
}

void TConnectionForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TConnectionForm::FormShow()
{
    QComboBox *combo = ui->IPComboBox;
    combo->clear();
    combo->addItems(kiosk::readLines(serversList()).mid(0, kMaxAddresses));
    combo->setCurrentIndex(-1);
}

void TConnectionForm::FormClose()
{
    QComboBox *combo = ui->IPComboBox;
    const QString typed = combo->currentText();
    // With 10 items the new one makes 11, and all are written; the next FormShow takes the first
    // 10, so the last one drops out.
    if (combo->currentIndex() < 0 && !typed.isEmpty()) {
        combo->insertItem(0, typed);
        combo->setCurrentIndex(0);
    }
    QStringList lines;
    for (int i = 0; i < combo->count(); ++i)
        lines << combo->itemText(i);
    try {
        kiosk::writeLines(serversList(), lines);
    } catch (const kiosk::IniFileError &error) {
        kiosk::MessageBox::ShowError(QString::fromStdString(error.what()));
    }
}

// A typed address is a new one even when it spells an item.
void TConnectionForm::ForgetSelectionOnEdit(const QString &text)
{
    QComboBox *combo = ui->IPComboBox;
    if (combo->currentIndex() < 0)
        return;
    // Setting the index to -1 empties the line edit, so the text and the cursor position are put
    // back afterwards.
    const int cursor = combo->lineEdit()->cursorPosition();
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(cursor);
}

void TConnectionForm::CheckBoxUseClick(bool checked)
{
    try {
        kiosk::IniFile(gSettingsFolder + QStringLiteral("/Kiosk.ini"))
            .writeBool(QStringLiteral("Kiosk"), QStringLiteral("AutoLog"), checked);
    } catch (const kiosk::IniFileError &error) {
        kiosk::MessageBox::ShowError(QString::fromStdString(error.what()));
    }
}

void TConnectionForm::BtnPrefClick()
{
    TFrmPreferneces preferences(this);
    preferences.exec();
}
