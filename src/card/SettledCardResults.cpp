#include "SettledCardResults.h"

#include "CardImage.h"
#include "CardResults.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <iterator>
#include <optional>
#include <nlohmann/json.hpp>

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

const QLatin1String kRecordSuffix(".json");

// A card's part of an entry id names its file: ASCII letters and digits
// only, so it can be no path. Entry ids give it the card number's hex digits;
// the check asks no more, as a record it refused would be set aside as damaged.
bool IsCardName(const QString &card)
{
    return !card.isEmpty()
        && std::all_of(card.begin(), card.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// The bytes of an area the entry points to, as far as they lie in the image.
QByteArray AreaBytes(std::span<const std::uint8_t> image, int entry, CardArea area)
{
    const auto offset = std::size_t(LoadLe(image, entry + AreaDescriptor(area), 2));
    const auto length = std::size_t(LoadLe(image, entry + AreaDescriptor(area) + 2, 2));
    if (offset >= image.size())
        return {};
    const auto bytes = image.subspan(offset, std::min(length, image.size() - offset));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

}

// The whole entry counts, not only the results it points to: a machine that
// writes new results into the same area also changes the entry's count of
// performed sets or its status.
ExerciseResultDigests DigestExerciseResults(std::span<const std::uint8_t> image)
{
    ExerciseResultDigests digests;
    const int count = int(LoadLe(image, CardHeader::kExerciseCount, 1));
    for (int i = 0; i < count; ++i) {
        const int entry = CardLayout::kHeaderSize + CardLayout::kEntrySize * i;
        if (!ReadExerciseResult(image, entry))
            continue;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.data()) + entry, CardLayout::kEntrySize));
        for (int area = 0; area < kCardAreaKinds; ++area)
            hash.addData(AreaBytes(image, entry, static_cast<CardArea>(area)));
        digests[i] = QString::fromLatin1(hash.result().toHex().left(32));
    }
    return digests;
}

SettledCardResults::SettledCardResults(QString folder, Writer writer)
    : m_folder(std::move(folder)), m_write(std::move(writer))
{
}

std::optional<SettledCardResults::Results> SettledCardResults::ParseRecord(const QByteArray &bytes)
{
    const Json record = Json::parse(bytes.toStdString(), nullptr, false);
    const auto results = record.is_object() ? record.find("results") : record.end();
    if (results == record.end() || !results->is_array())
        return std::nullopt;
    Results parsed;
    for (const Json &result : *results) {
        const Json exercise = result.is_object() ? result.value("exercise", Json()) : Json();
        const Json digest = result.is_object() ? result.value("digest", Json()) : Json();
        if (!exercise.is_number_integer() || !digest.is_string())
            return std::nullopt;
        parsed.emplace(exercise.get<int>(), QString::fromStdString(digest.get<std::string>()));
    }
    return parsed;
}

QByteArray SettledCardResults::RecordBytes(const Results &results)
{
    Json record;
    record["results"] = Json::array();
    for (const auto &[exercise, digest] : results)
        record["results"].push_back({{"exercise", exercise}, {"digest", digest.toStdString()}});
    return QByteArray::fromStdString(record.dump());
}

QStringList SettledCardResults::Load()
{
    QStringList unreadable;
    const QDir folder(m_folder);
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QString card = name.chopped(kRecordSuffix.size());
        QFile file(folder.filePath(name));
        const std::optional<Results> results =
            IsCardName(card) && file.open(QIODevice::ReadOnly) ? ParseRecord(file.readAll()) : std::nullopt;
        if (results)
            m_cards[card] = *results;
        else
            unreadable << file.fileName();
    }
    return unreadable;
}

bool SettledCardResults::Holds(const QString &card, const Result &result) const
{
    const auto found = m_cards.find(card);
    return found != m_cards.end() && found->second.count(result) != 0;
}

bool SettledCardResults::Add(const QString &card, const Results &results)
{
    Results together = m_cards.count(card) != 0 ? m_cards[card] : Results();
    const size_t before = together.size();
    together.insert(results.begin(), results.end());
    return together.size() == before || Store(card, together);
}

void SettledCardResults::KeepOnly(const QString &card, const Results &kept)
{
    const auto found = m_cards.find(card);
    if (found == m_cards.end())
        return;
    Results left;
    std::set_intersection(found->second.begin(), found->second.end(), kept.begin(), kept.end(),
                          std::inserter(left, left.end()));
    if (left != found->second)
        Store(card, left);
}

// A card that holds nothing settled has no file. What could not be
// forgotten on the disk is kept in memory too, so both say the same; it goes
// at a later read.
bool SettledCardResults::Store(const QString &card, const Results &results)
{
    const QString path = PathOf(card);
    if (path.isEmpty())
        return false;
    if (results.empty()) {
        // Without the flush a power cut can bring the record back, and with
        // it results of earlier reads the card no longer holds.
        if ((!QFile::remove(path) && QFile::exists(path)) || !flushFolder(m_folder))
            return false;
        m_cards.erase(card);
        return true;
    }
    if (!m_write(path, RecordBytes(results)))
        return false;
    m_cards[card] = results;
    return true;
}

QString SettledCardResults::PathOf(const QString &card) const
{
    return IsCardName(card) ? m_folder + QLatin1Char('/') + card + kRecordSuffix : QString();
}

}
