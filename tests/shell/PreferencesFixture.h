/*
 * Sets up the surroundings in which tests open the kiosk's settings dialog, with short ways to
 * work its controls. A test writes Kiosk.ini and servers.lst and sets up the fake readers, then
 * calls openDialog, changes controls, calls save, and compares the file, the settings globals and
 * the collected messages. Files and readers have to be ready first, because the dialog fills its
 * controls from them while opening. The message handler, the countdown scale and ErrorFrm outlive
 * a single test, so the destructor resets them. The settings globals are not reset, so a test that
 * needs a certain starting value must set it.
 */
#pragma once

#include "common/FakePcsc.h"
#include "common/KioskFolders.h"
#include "platform/IniFile.h"
#include "platform/widgets/MessageBox.h"
#include "shell/TErrorFrm.h"
#include "shell/TFrmPreferneces.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace settingstest {

// Records the text of every message the shared message form shows.
class ShownMessages : public QObject
{
public:
    explicit ShownMessages(QStringList &messages) : m_messages(messages) {}
    // Reads Label1 at the moment the form is shown, so the text has to be set before that. The
    // watched object must be a widget holding a QLabel of that name, since the result is used
    // directly.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_messages << static_cast<QWidget *>(watched)->findChild<QLabel *>("Label1")->text();
        // False passes the event on, so the form still shows as usual.
        return false;
    }

private:
    QStringList &m_messages;
};

// A settings folder with Kiosk.ini and servers.lst, the English texts, a fake
// PC/SC layer, the shared message form with short countdowns, and a recorder of
// the messages the dialogs show there or in the error display.
class PreferencesFixture : public testing::Test
{
protected:
    PreferencesFixture()
    {
        // Answers true at once, so a dialog under test does not wait for a user.
        kiosk::MessageBox::SetHandler([this](kiosk::MessageBox::Kind, const QString &, const QString &text) {
            messages << text;
            return true;
        });
        // With this factor a countdown of 10 seconds lasts 10 milliseconds.
        kiosk::KioskForm::SetCountdownScale(0.001);
        ErrorFrm = new TErrorFrm;
        ErrorFrm->installEventFilter(&shownMessages);
        gSettingsFolder = folders.settingsFolder();
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + "/Languages/English.xml");
        // An empty file is the starting point: a dialog opened without further set-up finds no
        // stored keys.
        writeIni("");
    }
    ~PreferencesFixture() override
    {
        // Must happen in this body: the members, among them the event filter installed on the
        // form, are destroyed only afterwards.
        delete ErrorFrm;
        ErrorFrm = nullptr;
        kiosk::KioskForm::SetCountdownScale(1);
        kiosk::MessageBox::SetHandler({});
    }

    QString iniPath() const { return folders.settingsFolder() + "/Kiosk.ini"; }
    QString serversPath() const { return folders.settingsFolder() + "/servers.lst"; }
    void writeIni(const QByteArray &content) const { folders.writeFile(iniPath(), content); }
    void writeServers(const QByteArray &content) const { folders.writeFile(serversPath(), content); }
    QByteArray iniContent() const { return folders.readFile(iniPath()); }
    QByteArray serversContent() const { return folders.readFile(serversPath()); }
    kiosk::IniFile ini() const { return kiosk::IniFile(iniPath()); }
    // Puts (empty but valid) language files beside English and Finnish.
    void addLanguageFiles(const QStringList &names) const
    {
        for (const QString &name : names)
            folders.writeFile(folders.programFolder() + "/Languages/" + name, "KioskTranslation");
    }

    // Takes shipped language files out of this kiosk's program folder.
    void removeLanguageFiles(const QStringList &names) const
    {
        for (const QString &name : names)
            QFile::remove(folders.programFolder() + "/Languages/" + name);
    }

    std::unique_ptr<TFrmPreferneces> openDialog()
    {
        return std::make_unique<TFrmPreferneces>();
    }

    template<typename T = QWidget>
    static T *control(const QWidget *dialog, const char *name)
    {
        // googletest's ASSERT macros need a function returning void, so a wrong name is reported
        // with EXPECT and the null pointer still goes back to the caller.
        T *found = dialog->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QCheckBox *box(const QWidget *dialog, const char *name) { return control<QCheckBox>(dialog, name); }
    static QLineEdit *edit(const QWidget *dialog, const char *name) { return control<QLineEdit>(dialog, name); }
    static QComboBox *combo(const QWidget *dialog, const char *name) { return control<QComboBox>(dialog, name); }
    static int page(const QWidget *dialog) { return control<QTabWidget>(dialog, "PageControl1")->currentIndex(); }
    static QStringList items(const QComboBox *combo)
    {
        QStringList result;
        for (int i = 0; i < combo->count(); ++i)
            result << combo->itemText(i);
        return result;
    }
    static void save(const QWidget *dialog) { control<QPushButton>(dialog, "BtnSave")->click(); }

    kiosktest::KioskFolders folders;
    kiosktest::FakePcsc pcsc;
    // Declared before shownMessages, which keeps a reference to it, so the list is destroyed last.
    QStringList messages;
    ShownMessages shownMessages{messages};
};

}
