/*
 * Drives the connection dialog through its widgets and checks what it leaves in the servers file
 * and the ini. The fixture shows the form on construction, and showing it loads the address list.
 * A test that needs its own list therefore hides the form, writes the file and shows it again.
 */
#include "PreferencesFixture.h"

#include "shell/TConnectionForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

class ConnectionFormTest : public settingstest::PreferencesFixture
{
protected:
    ConnectionFormTest() { form.show(); }

    QComboBox *addresses() { return combo(&form, "IPComboBox"); }
    QPushButton *button(const char *name) { return control<QPushButton>(&form, name); }

    TConnectionForm form;
};

TEST_F(ConnectionFormTest, ShowsAtMostTenAddressesWithNoneSelected)
{
    form.hide();
    QByteArray lines;
    for (int i = 1; i <= 12; ++i)
        lines += "server" + QByteArray::number(i) + "\r\n";
    writeServers(lines);
    form.show();
    EXPECT_EQ(addresses()->count(), 10);
    EXPECT_EQ(addresses()->currentIndex(), -1);
    EXPECT_EQ(form.size(), QSize(331, 218));

    button("CancelButton")->click();
    EXPECT_EQ(kiosk::readLines(serversPath()).size(), 10) << "closing writes the items back";
}

TEST_F(ConnectionFormTest, TypedAddressGoesToTheTopEvenWhenListed)
{
    form.hide();
    writeServers("A\r\nB\r\n");
    form.show();
    addresses()->lineEdit()->setFocus();
    // B is already in the list, but typed text is put on top without removing its older entry, so
    // A, B becomes B, A, B.
    QTest::keyClicks(addresses()->lineEdit(), "B");
    button("ConnectButton")->click();
    EXPECT_EQ(serversContent(), "B\r\nA\r\nB\r\n");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ConnectionFormTest, PickedAddressIsNotAddedAgain)
{
    form.hide();
    writeServers("A\r\nB\r\n");
    form.show();
    // Index 1 is B, taken from the list instead of typed: closing neither adds it again nor moves
    // it to the top.
    addresses()->setCurrentIndex(1);
    form.close();
    EXPECT_EQ(serversContent(), "A\r\nB\r\n");
}

TEST_F(ConnectionFormTest, EscapeClosesAndStillKeepsTheTypedAddress)
{
    QTest::keyClicks(addresses()->lineEdit(), "typed.example");
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(serversContent(), "typed.example\r\n");
}

TEST_F(ConnectionFormTest, AlwaysUseWritesAutoLog)
{
    QCheckBox *use = box(&form, "CheckBoxUse");
    use->setChecked(true);
    EXPECT_EQ(ini().readString("Kiosk", "AutoLog", {}), "1");
    use->setChecked(false);
    EXPECT_EQ(ini().readString("Kiosk", "AutoLog", {}), "0");
}

TEST_F(ConnectionFormTest, PreferencesOpensTheSettingsDialog)
{
    bool opened = false;
    // The click below returns only once the dialog has closed, so this timer is queued first and
    // fires inside the dialog's own event loop. Without the reject the test would hang there.
    QTimer::singleShot(0, [&opened] {
        auto *dialog = qobject_cast<TFrmPreferneces *>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    button("BtnPref")->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(form.isVisible()) << "the connection dialog stays";
}

}
