/*
 * Builds the messages and progress screens at fixed sizes from made-up member data, drives them
 * with clicks and writes what they show as PNG files. Each test fills the member first, then
 * creates the form over it, brings it to the wanted state and hands it to Save. The pictures are
 * not compared with anything here: the assertions check that the screen reached the state to be
 * pictured and that the file was written.
 */
#include "ProgressTestSupport.h"

#include "common/ScopedTimeZone.h"
#include "common/Waits.h"
#include "platform/widgets/ChartView.h"
#include "screens/member/TContactForm.h"
#include "screens/member/TProgressForm.h"
#include "ui_TContactForm.h"
#include "ui_TProgressForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolTip>

namespace {

// The messages and progress screens as a member sees them; the pictures go to
// screenshots/member beside the test program.
class MemberScreenshotsTest : public workouttest::WorkoutTest
{
protected:
    static void Save(QWidget &screen, const QString &name, QWidget *hint = nullptr)
    {
        // The chart drops the previous build's axes by deferred deletes, which
        // only the top level of an event loop would run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Events posted by the deletes are handled here too, so that the grab below sees the
        // settled screen.
        QCoreApplication::processEvents();
        QPixmap picture = screen.grab();
        // The hint is a window of its own, which may reach past the screen's
        // edge: it is laid over the screen where it shows, the picture grown
        // to hold it.
        if (hint != nullptr) {
            // The hint's position is in global coordinates and has to be mapped into the screen's
            // own before the two can be combined.
            const QRect shown(screen.mapFromGlobal(hint->pos()), hint->size());
            // For a screen 1810 wide, a hint 150 wide that starts at x 1700 gives a picture 1850
            // wide.
            QPixmap both(screen.rect().united(shown).size());
            // A new pixmap has undefined content, and the strip beside the hint is covered by
            // neither drawing.
            both.fill(Qt::white);
            QPainter painter(&both);
            painter.drawPixmap(0, 0, picture);
            painter.drawPixmap(shown.topLeft(), hint->grab());
            painter.end();
            picture = both;
        }
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }
    void AddMail(int id, const QString &subject, const QString &body, const QByteArray &sentAt, bool read)
    {
        auto mail = std::make_unique<WebMail>();
        mail->SetId(id);
        mail->SetSubject(subject);
        mail->SetBody(body);
        mail->SetSenderFullname(QStringLiteral("Tina Trainer"));
        mail->SetSentAt(sentAt);
        // An unread message carries the word "null" as its read time, not an empty value; a read
        // one counts as read the moment it was sent.
        mail->SetReadAt(read ? sentAt : QByteArray("null"));
        Member().GetMails().push_back(std::move(mail));
    }

    // Fixes local time for the test: 22:00 UTC on 27 February, used below, is already midnight on
    // the 28th in Helsinki.
    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
};

TEST_F(MemberScreenshotsTest, MessagesWithNineTopicsAndAnOpenMessage)
{
    Member().SetPersonalTrainer(7);
    AddMail(1, QStringLiteral("Welcome"), QStringLiteral("Good luck with the new program!"), "2024-03-01T10:00:00Z",
            false);
    AddMail(2, QStringLiteral("Classes in March"), QStringLiteral("Spinning moves to Tuesdays at 18:00."),
            "2024-02-27T22:00:00Z", true);
    AddMail(3, QStringLiteral("Your fitness test"), QStringLiteral("See you on Friday."), "2024-02-20T08:15:00Z",
            true);
    TContactForm screen(nullptr, &Member(), 0);
    screen.resize(1810, 914);
    screen.show();
    kiosk::StringGrid &grid = *screen.ui->StringGridMessages;
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 2).center());
    QTest::mouseClick(screen.GetTopicLabel(4), Qt::LeftButton);
    ASSERT_EQ(screen.TopicCount(), 9);
    Save(screen, QStringLiteral("messages"));
}

TEST_F(MemberScreenshotsTest, ProgressByYearAndAll)
{
    auto program = std::make_unique<webTrProg>();
    program->SetId(3);
    program->SetName(QStringLiteral("Strength basics"));
    Member().GetTrainingPrograms().push_back(std::move(program));
    const QDateTime start = QDateTime::fromString(QStringLiteral("2023-01-10T15:00:00Z"), Qt::ISODate);
    for (int i = 0; i < 60; ++i) {
        // Loads climb with a ripple, and the done value strays up to 12000 either way: i = 4 gives
        // load 60000 and done 64000.
        const int load = 50000 + 500 * i + (i % 5) * 2000;
        const int done = load + ((i % 7) - 3) * 4000;
        Member().GetVisits().push_back(progresstest::StrengthVisit(
            start.addDays(i * 12 + i % 4).toString(Qt::ISODate), 3, load, 12, done, 11 + i % 3));
    }
    TProgressForm screen(nullptr, &Member());
    screen.resize(1810, 711);
    screen.show();
    screen.ui->Chart4->Refresh();
    Save(screen, QStringLiteral("progress_year"));
    screen.imgAllClick();
    screen.ui->Chart4->Refresh();
    Save(screen, QStringLiteral("progress_all"));
    kiosk::StringGrid &grid = *screen.ui->StringGridVisits;
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 2).center());
    ASSERT_FALSE(screen.GetShownHint().isEmpty());
    // The tooltip window comes up through the event loop, so it is waited for, up to the timeout.
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, kiosktest::kEventTimeoutMs));
    // Qt gives its tooltip label this object name; the search finds it as a descendant of the
    // screen.
    auto *hint = screen.findChild<QLabel *>(QStringLiteral("qtooltip_label"));
    ASSERT_NE(hint, nullptr);
    Save(screen, QStringLiteral("progress_hint"), hint);
    // The tooltip belongs to the whole application and would otherwise outlast this screen.
    QToolTip::hideText();
}

}
