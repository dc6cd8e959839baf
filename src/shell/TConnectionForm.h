#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class ConnectionForm;
}

// The connection dialog: a server address picked from servers.lst, kept in that
// list when the dialog closes. Created hidden at start-up; nothing shows it.
class TConnectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConnectionForm(QWidget *parent = nullptr);
    ~TConnectionForm() override;

    // Every way of closing (Connect, Cancel, Escape, the close box) ends here.
    void done(int result) override;

    // The form's controls under their design names.
    const std::unique_ptr<Ui::ConnectionForm> ui;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void ForgetSelectionOnEdit(const QString &text);
    void CheckBoxUseClick(bool checked);
    void BtnPrefClick();
};

extern TConnectionForm *ConnectionForm;
