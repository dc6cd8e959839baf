#pragma once

#include "PreferencesPage.h"

#include <QObject>
#include <QString>

namespace kiosk {

// The settings dialog's page of servers: the two addresses with their test and
// picture-refresh buttons, the list of known servers (servers.lst), and the
// staff password.
class PreferencesServerPage : public QObject, public PreferencesPage
{
public:
    explicit PreferencesServerPage(Ui::FrmPreferneces &ui);

    // Until the staff save, the kiosk has the stored address and no other.
    void Read(const IniFile &ini) override;
    void LoadServerList() const;
    bool IsServerListed(const QString &address) const;

    bool HasAddress() const;
    bool StaffPasswordsMatch() const;
    // Lists the chosen address and writes servers.lst; false, after telling
    // the staff, when the file cannot be written.
    bool ListChosenAddress() const;
    // Hashes a newly typed staff password once per save: the hash is salted,
    // and the file and the global must get the same one.
    void HashNewStaffPassword();
    void Write(QList<IniFile::IniValue> &values) const override;
    void Apply() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_newStaffPassword; // empty: none typed

    bool IPComboBoxKeyDown(int key) const;
    bool WriteServerList() const;
    void imgTestServer1Click() const;
    void imgTestServer2Click() const;
    static void btnRefreshPicsClick();
    static void btnRefreshPicsSecondServerClick();
};

}
