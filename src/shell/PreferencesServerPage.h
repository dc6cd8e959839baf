#pragma once

#include "platform/IniFile.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

// The settings dialog's page of servers: the two addresses with their test and
// picture-refresh buttons, the list of known servers (servers.lst), and the
// staff password.
class PreferencesServerPage : public QObject
{
public:
    PreferencesServerPage(Ui::FrmPreferneces &ui, QWidget &dialog);

    // Until the staff save, the kiosk has the stored address and no other.
    void Read(const IniFile &ini) const;
    void LoadServerList() const;
    bool IsServerListed(const QString &address) const;

    bool HasAddress() const;
    bool StaffPasswordsMatch() const;
    // Lists the chosen address and writes servers.lst; false, after telling
    // the staff, when the file cannot be written.
    bool ListChosenAddress() const;
    // Empty when no new password was typed.
    QString NewStaffPasswordHash() const;
    void Write(QList<IniFile::IniValue> &values, const QString &newStaffPassword) const;
    void Apply(const QString &newStaffPassword) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::FrmPreferneces &ui;

    bool IPComboBoxKeyDown(int key) const;
    bool WriteServerList() const;
    void imgTestServer1Click() const;
    void imgTestServer2Click() const;
    static void btnRefreshPicsClick();
    static void btnRefreshPicsSecondServerClick();
};

}
