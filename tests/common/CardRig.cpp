/*
 * Runs a pcscd of the test's own with a virtual reader, and a Python card emulator that plays the
 * card in it. The constructor gives up if the system socket already answers; otherwise it starts
 * pcscd, waits for the reader, and only then starts the emulator. From then on card changes, image
 * reads and faults go through control(), one JSON line out and one back over a Unix socket. The
 * configuration, the logs, the socket and the start image all live in the rig's one folder, and
 * the APDU log is read from there as a file.
 */
#include "CardRig.h"

#include "ChildProcess.h"
#include "PrivatePcscdFolder.h"
#include "TestPaths.h"
#include "Waits.h"

#include "card/PcscLite.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kiosktest {

namespace {

const char *const kSystemSocket = "/run/pcscd/pcscd.comm";

// A connected Unix stream socket, or -1.
int ConnectUnix(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the zeroed address supplies. With
    // Linux's 108-byte sun_path, 107 bytes is the longest path accepted.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// vpcd listens on this port and the next (its RFID slot). The kernel hands
// out ports of its local range to the other tests' clients and port-0
// servers, so a port in that range was now and then taken when vpcd bound it,
// and its reader never showed; the two ports just below the range are free
// of that.
int VpcdPort()
{
    // Worked out once per process, so the reader configuration and the emulator's port argument
    // agree.
    static const int port = [] {
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        // A range of "32768 60999", tab or space between, gives first = 32768, so the ports are
        // 32766 and 32767. An unreadable file gives 0, which falls back to 32768 as well.
        const int first = range.open(QIODevice::ReadOnly) ? range.readAll().simplified().split(' ').value(0).toInt() : 0;
        return (first > 1024 ? first : 32768) - 2;
    }();
    return port;
}

// Asks by connecting, not by looking for the file: a socket file left behind with no listener
// refuses the connection and counts as no pcscd.
bool AnotherPcscdRuns()
{
    const int probe = ConnectUnix(kSystemSocket);
    if (probe >= 0)
        ::close(probe);
    return probe >= 0;
}

// The last few kilobytes of a child's log, for a failure message.
QByteArray LogTail(const QString &path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return "(no log)";
    // A log shorter than 4096 bytes would give a negative offset, so it is read from its start.
    log.seek(std::max<qint64>(0, log.size() - 4096));
    return log.readAll();
}

// Opens and releases a context of its own on each call. While pcscd is still coming up the context
// cannot be had, which counts as not listed, so startPcscd can simply ask again.
bool ReaderListed()
{
    kiosk::PcscLite pcsc;
    SCARDCONTEXT context = 0;
    if (pcsc.EstablishContext(SCARD_SCOPE_USER, &context) != SCARD_S_SUCCESS)
        return false;
    QStringList names;
    kiosk::ListReaderNames(pcsc, context, names);
    pcsc.ReleaseContext(context);
    return names.contains(CardRig::readerName());
}

}

CardRig::CardRig() : CardRig(Options()) {}

CardRig::CardRig(const Options &options)
{
    if (AnotherPcscdRuns()) {
        if (HasPrivatePcscdFolder())
            ADD_FAILURE() << "a pcscd serves this process's own " << kSystemSocket << " already";
        else
            ADD_FAILURE() << "another pcscd serves " << kSystemSocket
                          << ", and this process could not give itself a /run/pcscd of its own ("
                          << WhyNoPrivatePcscdFolder()
                          << "); the card tests start their own pcscd and need that right or the machine's stopped";
        return;
    }
    // The order matters: the emulator connects to the port that vpcd opens inside pcscd, so it is
    // not started unless the reader has been listed.
    m_started = startPcscd() && startEmulator(options);
}

// Takes things down in the reverse order of their start, the emulator before the pcscd it is
// connected to. The check covers a rig that never got as far as its control socket.
CardRig::~CardRig()
{
    if (m_control >= 0)
        ::close(m_control);
    StopChild(m_emulator);
    StopChild(m_pcscd);
}

// pcscd builds this from the FRIENDLYNAME in the configuration plus two numbers, the reader's and
// the slot's. Changing the name in startPcscd means changing it here, or the wait for the reader
// runs out.
QString CardRig::readerName()
{
    return QStringLiteral("Virtual PCD 00 00");
}

QString CardRig::rfidReaderName()
{
    return QStringLiteral("Virtual PCD 00 01");
}

bool CardRig::startPcscd()
{
    // Only the virtual reader, on its own configuration folder: nothing of
    // the machine's reader set-up is used or changed.
    const QString config = m_folder.filePath(QStringLiteral("reader.conf.d"));
    QDir().mkpath(config);
    QFile conf(config + QStringLiteral("/vpcd"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // Both %1 are filled by the one arg call with the port in hex: 32766 becomes 7ffe, in the
    // device name and the channel alike.
    conf.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\n"
                              "DEVICENAME /dev/null:0x%1\n"
                              "LIBPATH /usr/lib/pcsc/drivers/serial/libifdvpcd.so\n"
                              "CHANNELID 0x%1\n")
                   .arg(VpcdPort(), 0, 16)
                   .toLatin1());
    // Flushes the text to disk before pcscd reads it.
    conf.close();

    // In the foreground pcscd stays this process's child, so the destructor can stop it and its
    // output lands in the log quoted on failure.
    m_pcscd.setProgram(QStringLiteral("pcscd"));
    m_pcscd.setArguments({QStringLiteral("--foreground"), QStringLiteral("--config"), config});
    m_pcscd.setStandardOutputFile(m_folder.filePath(QStringLiteral("pcscd.log")));
    m_pcscd.setProcessChannelMode(QProcess::MergedChannels);
    m_pcscd.start();
    if (!m_pcscd.waitForStarted(kEventTimeoutMs)) {
        ADD_FAILURE() << "pcscd did not start (is it installed?)";
        return false;
    }
    // A started process has not yet loaded its driver, so the reader is polled for, with a fresh
    // time limit apart from the one for starting.
    const QDeadlineTimer deadline(kEventTimeoutMs);
    while (!ReaderListed()) {
        if (deadline.hasExpired() || m_pcscd.state() == QProcess::NotRunning) {
            ADD_FAILURE() << "pcscd did not list " << qPrintable(readerName()) << "; the end of its log:\n"
                          << LogTail(m_folder.filePath(QStringLiteral("pcscd.log"))).constData();
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

bool CardRig::startEmulator(const Options &options)
{
    // vpcd serves its second reader on the next port.
    const int port = options.rfid ? VpcdPort() + 1 : VpcdPort();
    QStringList arguments{fixturePath("card_emulator.py"),
                          QStringLiteral("--port"), QString::number(port),
                          QStringLiteral("--state"), m_folder.path(),
                          QStringLiteral("--serial"), QString::fromLatin1(options.serial.toHex())};
    if (!options.image.isEmpty()) {
        // The file closes at the end of this block, so the whole image is written out before the
        // emulator is started with its name.
        QFile image(m_folder.filePath(QStringLiteral("start.bin")));
        if (!image.open(QIODevice::WriteOnly) || image.write(options.image) != options.image.size())
            return false;
        arguments << QStringLiteral("--image") << image.fileName();
    }
    if (!options.inserted)
        arguments << QStringLiteral("--removed");
    if (options.rfid)
        arguments << QStringLiteral("--rfid");
    StartPythonHelper(m_emulator, arguments);
    // The connection below is tried once only, so the emulator must be listening on control.sock
    // by the time it prints READY.
    if (ReadStartLine(m_emulator) != "READY") {
        ADD_FAILURE() << "card emulator did not start";
        return false;
    }
    m_control = ConnectUnix(QFile::encodeName(m_folder.filePath(QStringLiteral("control.sock"))));
    if (m_control < 0) {
        ADD_FAILURE() << "card emulator's control socket does not answer";
        return false;
    }
    return true;
}

// Sends one command and waits for its answer line. A failure is reported to the running test here,
// which is why callers such as insert() can ignore the result.
QJsonObject CardRig::control(const QJsonObject &request)
{
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    // MSG_NOSIGNAL turns a write to an emulator that has gone into an error; without it SIGPIPE
    // would end the test process. A partly sent line counts as not sent.
    bool sent = m_control >= 0 && ::send(m_control, line.constData(), size_t(line.size()), MSG_NOSIGNAL) == line.size();
    const QDeadlineTimer deadline(kEventTimeoutMs);
    while (sent && !m_controlInput.contains('\n') && !deadline.hasExpired()) {
        pollfd ready{m_control, POLLIN, 0};
        // Waits at most 100 ms at a time so that the deadline is looked at again. A quiet round
        // leaves revents at 0 and appends nothing.
        if (::poll(&ready, 1, 100) < 0)
            break;
        char buffer[65536];
        const ssize_t got = ready.revents ? ::recv(m_control, buffer, sizeof buffer, 0) : 0;
        // Ready with nothing to read means that the emulator closed the socket or the read failed.
        if (ready.revents && got <= 0)
            break;
        m_controlInput.append(buffer, int(got));
    }
    const int end = int(m_controlInput.indexOf('\n'));
    const QJsonObject answer = QJsonDocument::fromJson(end >= 0 ? m_controlInput.left(end) : QByteArray()).object();
    // Drops the answer with its newline: for an answer of 20 characters end is 20 and 21 go.
    // Without a newline end is -1 and nothing is removed.
    m_controlInput.remove(0, end + 1);
    // An empty object counts as a failure, so the emulator has to put something into each answer,
    // even for commands that return no data.
    if (answer.isEmpty() || answer.contains(QStringLiteral("error")))
        ADD_FAILURE() << "card emulator did not do " << line.constData();
    return answer;
}

void CardRig::insert()
{
    control({{QStringLiteral("cmd"), QStringLiteral("insert")}});
}

void CardRig::remove()
{
    control({{QStringLiteral("cmd"), QStringLiteral("remove")}});
}

// JSON cannot carry raw bytes, so image and serial travel as hex, and image() decodes the same
// form on the way back.
void CardRig::load(const QByteArray &image, const QByteArray &serial)
{
    control({{QStringLiteral("cmd"), QStringLiteral("load")},
             {QStringLiteral("image"), QString::fromLatin1(image.toHex())},
             {QStringLiteral("serial"), QString::fromLatin1(serial.toHex())}});
}

QByteArray CardRig::image()
{
    const QJsonObject answer = control({{QStringLiteral("cmd"), QStringLiteral("save")}});
    return QByteArray::fromHex(answer.value(QStringLiteral("image")).toString().toLatin1());
}

void CardRig::fault(const QJsonObject &fault)
{
    QJsonObject request = fault;
    // Set last, so it replaces any "cmd" the caller's object holds.
    request.insert(QStringLiteral("cmd"), QStringLiteral("fault"));
    control(request);
}

void CardRig::clearFaults()
{
    control({{QStringLiteral("cmd"), QStringLiteral("clear_faults")}});
}

// A log that cannot be opened gives an empty list, the same as one without entries.
QStringList CardRig::apduLog() const
{
    QFile log(m_folder.filePath(QStringLiteral("apdu.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList CardRig::commands() const
{
    QStringList result;
    // Keeps what stands before the first " -> "; a line without that arrow is kept whole.
    for (const QString &line : apduLog())
        result << line.section(QStringLiteral(" -> "), 0, 0);
    return result;
}

// Empties only the log; the card's contents and any faults set stay as they are.
void CardRig::clearLog()
{
    QFile::resize(m_folder.filePath(QStringLiteral("apdu.log")), 0);
}

}
