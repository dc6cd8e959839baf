#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class MainClientLoginForm;
}

// The main form and login screen: the first form start-up creates; closing it
// ends the program.
class TMainClientLoginForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMainClientLoginForm(QWidget *parent = nullptr);
    ~TMainClientLoginForm() override;

    static void LoadSettings();
    static void WriteDefaultSettings();

    void ShowSettingsDialog();
    void LayoutFlags();
    void ApplyTranslations();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::MainClientLoginForm> ui;
};

extern TMainClientLoginForm *MainClientLoginForm;
