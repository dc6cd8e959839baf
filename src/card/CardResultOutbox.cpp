#include "CardResultOutbox.h"

#include "CardImage.h"
#include "CardResults.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <span>
#include <nlohmann/json.hpp>

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

const char *const kPending = "pending";
const char *const kDone = "done";
const char *const kDropped = "dropped";
const QLatin1String kSuffix(".json");

std::string Std(const QString &text)
{
    return text.toStdString();
}

QString Text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Entry ids become file names, so only letters, digits and "-" pass.
bool IsEntryId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

QString NewEntryId(const QString &serial)
{
    static std::atomic<unsigned> sequence{0};
    QString hex;
    for (const QChar c : serial) {
        if (c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            hex.append(c);
    }
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('-')
        + (hex.isEmpty() ? QStringLiteral("card") : hex) + QLatin1Char('-') + QString::number(sequence++);
}

bool CarriesResults(const QByteArray &image)
{
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(image.constData()), std::size_t(image.size()));
    return !ReadCardResults(bytes).empty();
}

bool Contains(const Json &list, const Json &value)
{
    return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

}

CardResultOutbox::CardResultOutbox(QString folder) : m_folder(std::move(folder))
{
    Folders::makePrivateFolder(m_folder);
}

QString CardResultOutbox::PathOf(const QString &outboxEntry) const
{
    return IsEntryId(outboxEntry) ? m_folder + QLatin1Char('/') + outboxEntry + kSuffix : QString();
}

namespace {

std::optional<Json> LoadEntry(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Json entry = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!entry.is_object())
        return std::nullopt;
    return entry;
}

bool SaveEntry(const QString &path, const Json &entry)
{
    try {
        writePrivateFile(path, QByteArray::fromStdString(entry.dump()));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}

std::optional<QString> CardResultOutbox::Keep(const QByteArray &image, const QString &serial, const QString &memberId)
{
    if (!CarriesResults(image))
        return QString();
    const QString id = NewEntryId(serial);
    Json entry;
    entry["serial"] = Std(serial);
    entry["member"] = Std(memberId);
    entry["read"] = Std(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    entry["image"] = image.toBase64().toStdString();
    entry["state"] = kPending;
    entry["confirmed"] = Json::array();
    entry["dropped"] = Json::array();
    entry["uploads"] = Json::array();
    if (!Folders::makePrivateFolder(m_folder) || !SaveEntry(PathOf(id), entry))
        return std::nullopt;
    return id;
}

// Each change reads the entry, changes it and writes it back whole; a
// missing or unreadable entry changes nothing.
template<class Change>
static void Update(const QString &path, Change &&change)
{
    if (std::optional<Json> entry = LoadEntry(path)) {
        change(*entry);
        SaveEntry(path, *entry);
    }
}

bool CardResultOutbox::IsConfirmed(const QString &outboxEntry, int exerciseIndex)
{
    const std::optional<Json> entry = LoadEntry(PathOf(outboxEntry));
    return entry && Contains(entry->value("confirmed", Json::array()), exerciseIndex);
}

void CardResultOutbox::Confirm(const QString &outboxEntry, int exerciseIndex)
{
    Update(PathOf(outboxEntry), [&](Json &entry) {
        if (!Contains(entry["confirmed"], exerciseIndex))
            entry["confirmed"].push_back(exerciseIndex);
    });
}

void CardResultOutbox::MarkDropped(const QString &outboxEntry, const QString &reason)
{
    Update(PathOf(outboxEntry), [&](Json &entry) {
        entry["dropped"].push_back(Std(reason));
        entry["state"] = kDropped;
    });
}

void CardResultOutbox::MarkExerciseDropped(const QString &outboxEntry, int exerciseIndex, const QString &reason)
{
    Update(PathOf(outboxEntry), [&](Json &entry) {
        entry["dropped"].push_back(Std(QStringLiteral("exercise %1: %2").arg(exerciseIndex).arg(reason)));
    });
}

void CardResultOutbox::MarkDone(const QString &outboxEntry)
{
    Update(PathOf(outboxEntry), [](Json &entry) { entry["state"] = kDone; });
}

void CardResultOutbox::PlanUpload(const QString &outboxEntry, int exerciseIndex, const QString &path,
                                  const QByteArray &body)
{
    Update(PathOf(outboxEntry), [&](Json &entry) {
        Json &uploads = entry["uploads"];
        // A later plan for the same exercise replaces the earlier one.
        for (auto it = uploads.begin(); it != uploads.end(); ++it) {
            if ((*it)["exercise"] == exerciseIndex) {
                uploads.erase(it);
                break;
            }
        }
        uploads.push_back({{"exercise", exerciseIndex}, {"path", Std(path)}, {"body", body.toStdString()}});
    });
}

QStringList CardResultOutbox::PendingEntries()
{
    QStringList pending;
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString id = file.chopped(kSuffix.size());
        if (IsEntryId(id) && State(id) == QLatin1String(kPending))
            pending << id;
    }
    return pending;
}

bool CardResultOutbox::IsPlanned(const QString &outboxEntry)
{
    const std::optional<Json> entry = LoadEntry(PathOf(outboxEntry));
    const Json uploads = entry ? entry->value("uploads", Json()) : Json();
    return uploads.is_array() && !uploads.empty();
}

std::optional<ReadCardSnapshot> CardResultOutbox::Read(const QString &outboxEntry) const
{
    const std::optional<Json> entry = LoadEntry(PathOf(outboxEntry));
    if (!entry)
        return std::nullopt;
    ReadCardSnapshot read;
    read.serial = Text(entry->value("serial", Json()));
    read.memberIdText = Text(entry->value("member", Json()));
    read.image = QByteArray::fromBase64(Text(entry->value("image", Json())).toLatin1());
    read.usedLength = int(read.image.size());
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(read.image.constData()),
                                 std::size_t(read.image.size()));
    read.kind = int(LoadLe(bytes, CardHeader::kCardType, 1));
    read.exerciseCount = int(LoadLe(bytes, CardHeader::kExerciseCount, 1));
    read.performedCount = int(ReadCardResults(bytes).size());
    read.outboxEntry = outboxEntry;
    return read;
}

std::vector<PlannedUpload> CardResultOutbox::UnconfirmedUploads(const QString &outboxEntry)
{
    std::vector<PlannedUpload> uploads;
    const std::optional<Json> entry = LoadEntry(PathOf(outboxEntry));
    if (!entry || !entry->contains("uploads") || !(*entry)["uploads"].is_array())
        return uploads;
    const Json &confirmed = entry->value("confirmed", Json::array());
    for (const Json &upload : (*entry)["uploads"]) {
        const Json index = upload.value("exercise", Json());
        if (!index.is_number_integer() || Contains(confirmed, index))
            continue;
        uploads.push_back({index.get<int>(), Text(upload.value("path", Json())),
                           QByteArray::fromStdString(upload.value("body", std::string()))});
    }
    return uploads;
}

QString CardResultOutbox::State(const QString &outboxEntry) const
{
    const std::optional<Json> entry = LoadEntry(PathOf(outboxEntry));
    return entry ? Text(entry->value("state", Json())) : QString();
}

QStringList CardResultOutbox::DropNotes(const QString &outboxEntry) const
{
    QStringList notes;
    if (const std::optional<Json> entry = LoadEntry(PathOf(outboxEntry))) {
        for (const Json &note : entry->value("dropped", Json::array()))
            notes << Text(note);
    }
    return notes;
}

}
