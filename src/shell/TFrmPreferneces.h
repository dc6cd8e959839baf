#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class FrmPreferneces;
}
namespace kiosk {
class PreferencesFields;
class PreferencesLanguagePage;
}

// The staff settings dialog: Kiosk.ini and servers.lst on six pages (servers,
// home-screen buttons and looks, card reader, language flags, sign-up, and the
// how-are-you-feeling questionnaire). The constructor reads everything; only
// Save writes, after every field has been checked.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<kiosk::PreferencesFields> m_fields;
    std::unique_ptr<kiosk::PreferencesLanguagePage> m_languages;

    void ConnectHandlers();
    void ReadSettings();
    void ShowColourSamples();
    void LoadTrainingTemplates();
    void SelectTemplateById();
    bool ListSmartCardReaders();
    void PreselectReader();
    static QString GetVersionInfoString(const QString &key);

    void BtnSaveClick();
    bool CheckFields();
    bool WriteServerList() const;
    void WriteSettings(const QString &newStaffPassword) const;
    void ApplyGlobalSettings(const QString &newStaffPassword) const;
    void ShowFieldError(QWidget *field, const QString &key);

    void ChkTimeOutClick();
    void chkBoxUseLogoClick();
    void AddPicturePath(class QLineEdit *edit);
    bool IPComboBoxKeyDown(int key);
    void imgTestServer1Click();
    void imgTestServer2Click();
    void btnRefreshPicsClick();
    void btnRefreshPicsSecondServerClick();
};
