#include "TFrmPreferneces.h"

#include "core/Globals.h"
#include "core/TextCtrl.h"
#include "platform/IniFile.h"
#include "platform/widgets/MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString kioskIni()
{
    return gSettingsFolder + QStringLiteral("/Kiosk.ini");
}

const QString kSection = QStringLiteral("FrmPreferneces");

}

TFrmPreferneces::TFrmPreferneces(QWidget *parent)
    : QDialog(parent)
    , m_address(new QLineEdit(this))
{
    setObjectName(kSection);
    setWindowTitle(TextCtrl::Text(kSection, QStringLiteral("Caption")));
    m_address->setObjectName(QStringLiteral("txtAddress"));

    // The dialog owns the address while it is open: unsaved, the kiosk has none.
    gAddress = kiosk::IniFile(kioskIni()).readString(QStringLiteral("Kiosk"), QStringLiteral("Address"), {});
    m_address->setText(gAddress);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(TextCtrl::Text(kSection, QStringLiteral("btnSave")),
                                           QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnSave"));
    QPushButton *cancel = buttons->addButton(TextCtrl::Text(kSection, QStringLiteral("btnCancel")),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(save, &QPushButton::clicked, this, &TFrmPreferneces::Save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TextCtrl::Text(kSection, QStringLiteral("lblAddress")), this));
    layout->addWidget(m_address);
    layout->addWidget(buttons);
}

void TFrmPreferneces::Save()
{
    const QString address = m_address->text().trimmed();
    if (address.isEmpty()) {
        kiosk::MessageBox::Show(TextCtrl::Text(kSection, QStringLiteral("_NOSERVERADDRESS")));
        return;
    }
    try {
        kiosk::IniFile(kioskIni()).writeString(QStringLiteral("Kiosk"), QStringLiteral("Address"), address);
    } catch (const kiosk::IniFileError &) {
        kiosk::MessageBox::Show(TextCtrl::Text(kSection, QStringLiteral("_SAVEFAILED")));
        return;
    }
    gAddress = address;
    accept();
}
