#pragma once

#include <QDialog>
#include <memory>
#include <vector>

namespace Ui {
class FrmPreferneces;
}
namespace kiosk {
class PreferencesCustomizePage;
class PreferencesFields;
class PreferencesLanguagePage;
class PreferencesPage;
class PreferencesReaderPage;
class PreferencesServerPage;
}

// The staff settings dialog: Kiosk.ini and servers.lst on six pages (servers,
// home-screen buttons and looks, card reader, language flags, sign-up, and the
// how-are-you-feeling questionnaire). The constructor reads everything; only
// Save writes, after every field has been checked. The fields that show one
// key each follow the key table; each page's own behaviour is in its helper.
class TFrmPreferneces : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPreferneces(QWidget *owner = nullptr);
    ~TFrmPreferneces() override;

    // The form's controls under their design names.
    const std::unique_ptr<Ui::FrmPreferneces> ui;

    // Server list of the address combo box.
    void LoadServerList();
    bool IsServerListed(const QString &address) const;

private:
    // In the order they read, write and apply; the fields that show one key
    // each first, as their check boxes' handlers reset other fields.
    std::vector<std::unique_ptr<kiosk::PreferencesPage>> m_pages;
    kiosk::PreferencesFields *m_fields;
    kiosk::PreferencesServerPage *m_server;
    kiosk::PreferencesCustomizePage *m_customize;
    kiosk::PreferencesLanguagePage *m_languages;
    kiosk::PreferencesReaderPage *m_reader;

    template<typename Page>
    Page *AddPage();
    void ReadSettings();
    static QString GetVersionInfoString(const QString &key);

    void BtnSaveClick();
    bool CheckFields();
    void WriteSettings() const;
    void ApplyGlobalSettings() const;
    void ShowFieldError(QWidget *field, const QString &key);
};
