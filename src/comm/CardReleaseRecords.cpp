/*
 * Turns a card release into a small JSON file and back. Keep writes the file under a name hashed
 * from its content and hands out the path; Settle and Forget find the file by that path, and Load
 * puts it back on each release it reads. Nothing is held in memory here: the folder is the whole
 * state, worked out from gSettingsFolder at each call, so that must be set before Keep or Load can
 * do anything.
 */
#include "CardReleaseRecords.h"

#include "AnswerBranch.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <nlohmann/json.hpp>

namespace kiosk::CardReleaseRecords {

namespace {

using Json = nlohmann::ordered_json;

constexpr QLatin1String kReleasesFolder("CardReleases");

QString ReleaseFolder()
{
    return gSettingsFolder.isEmpty() ? QString() : gSettingsFolder + u'/' + kReleasesFolder;
}

// Named by what it sends, so the same release kept again is the same file.
QString RecordName(const CardRelease &release, const QString &server)
{
    // The newlines keep the parts apart: without them card 1 with a body starting "2" would hash
    // like card 12. The body comes last because it may hold newlines itself.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(server.toUtf8() + '\n' + QByteArray::number(release.cardId) + '\n' + release.body);
    return QString::fromLatin1(hash.result().toHex().left(32)) + QStringLiteral(".json");
}

QByteArray RecordBytes(const CardRelease &release, const QString &server)
{
    // The body goes in as one JSON string, not as a nested object, so that ParseRecord gives back
    // the same bytes that were sent.
    const Json record{{"server", server.toStdString()}, {"card", release.cardId}, {"body", release.body.toStdString()}};
    return QByteArray::fromStdString(record.dump());
}

bool WriteRecord(const QString &path, const QByteArray &bytes)
{
    try {
        writePrivateFile(path, bytes);
        return true;
    } catch (const IniFileError &) {
        return false;
    }
}

// The body is the kiosk's own release, kept as it was sent.
int MemberOf(const Json &body)
{
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no
    // object, and value() would throw on a non-object. So {"user":7} gives 7, while {"user":"7"}
    // or a broken body gives 0.
    const Json release = Json::parse(body.get<std::string>(), nullptr, false);
    const Json user = release.is_object() ? release.value("user", Json()) : Json();
    return user.is_number_integer() ? user.get<int>() : 0;
}

std::optional<KeptRelease> ParseRecord(const QByteArray &bytes)
{
    const Json record = Json::parse(bytes.toStdString(), nullptr, false);
    if (!record.is_object())
        return std::nullopt;
    // A missing key reads as null, so the type check below turns away missing and mistyped fields
    // alike.
    const Json server = record.value("server", Json());
    const Json card = record.value("card", Json());
    const Json body = record.value("body", Json());
    if (!server.is_string() || !card.is_number_integer() || !body.is_string())
        return std::nullopt;
    return KeptRelease{QString::fromStdString(server.get<std::string>()),
                       {card.get<int>(), QByteArray::fromStdString(body.get<std::string>()), QString()},
                       MemberOf(body)};
}

}

QString Keep(const CardRelease &release, const QString &server)
{
    const QString folder = ReleaseFolder();
    if (folder.isEmpty())
        return {};
    const QString path = folder + QLatin1Char('/') + RecordName(release, server);
    // When the folder cannot be made private, nothing is written into it.
    if (!Folders::makePrivateFolder(folder) || !WriteRecord(path, RecordBytes(release, server)))
        TellOperator(QStringLiteral("A temporary card's release could not be kept on disk: it goes now and is tried "
                                    "again while the kiosk runs, but not at the next start should the kiosk end "
                                    "before the server has it."));
    return path;
}

QString InSettingsFolder(const QString &record)
{
    return QString(kReleasesFolder) + u'/' + QFileInfo(record).fileName();
}

bool IsSettledBy(int httpStatus)
{
    return GoodStatus(httpStatus) || IsFinalRefusal(httpStatus);
}

void Settle(const QString &record, int httpStatus)
{
    if (IsSettledBy(httpStatus))
        Forget(record);
}

void Forget(const QString &record)
{
    // Keep returns an empty path when there is no settings folder; then no file exists to remove.
    if (record.isEmpty())
        return;
    // Without the flush a power cut can bring the record back, and the
    // release would go once more.
    QFile::remove(record);
    flushFolder(QFileInfo(record).absolutePath());
}

// One that cannot be read goes to "Damaged" for the staff, so it is told
// once, not at every start.
std::vector<KeptRelease> Load()
{
    std::vector<KeptRelease> kept;
    const QString folder = ReleaseFolder();
    if (folder.isEmpty())
        return kept;
    const QDir dir(folder);
    // The list is complete before the loop starts, so moving files away does not disturb it, and
    // files already in the Damaged subfolder are not listed.
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        std::optional<KeptRelease> release = file.open(QIODevice::ReadOnly) ? ParseRecord(file.readAll()) : std::nullopt;
        if (!release) {
            file.close();
            const bool moved = moveFileInto(file.fileName(), dir.filePath(QStringLiteral("Damaged")));
            TellOperator(moved ? QStringLiteral("The kept card release %1 cannot be read and is not sent: moved to "
                                                "CardReleases/Damaged.").arg(name)
                               : QStringLiteral("The kept card release %1 cannot be read and is not sent.").arg(name));
            continue;
        }
        // ParseRecord sees only the bytes, so the path is added here; without it Settle could not
        // remove the file.
        release->release.record = file.fileName();
        kept.push_back(std::move(*release));
    }
    return kept;
}

}
