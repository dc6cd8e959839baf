#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace kiosk {

// The results of each exercise of a card image that carries some, by the
// exercise's place in the card's table: a digest of its entry and its areas,
// which a machine changes only when it writes new results there.
using ExerciseResultDigests = std::map<int, QString>;
ExerciseResultDigests DigestExerciseResults(std::span<const std::uint8_t> image);

// The exercise results of each card that an earlier read settled, sent (the
// server confirmed them) or given up, kept while the card may still hold
// them. A card the kiosk does not clean, or one pulled before its clean-up and
// trained on again, brings them back beside new ones, and then its read is
// another read: these say which of its exercises an earlier read has had.
//
// One small file a card in the folder "Confirmed" (the name of the stored
// format: an older kiosk treats all of it as sent, which is what a later read
// is to do with it), named by the card's part of its entry ids, with an
// exercise's place and digest per result, never the results. Its owner says
// at each read, clean-up and settling which results the card may still hold,
// and the rest goes, so a card keeps at most what its reads hold; the file of
// a card that holds none goes.
//
// Not thread-safe: the outbox calls it under its lock.
class SettledCardResults
{
public:
    using Writer = std::function<bool(const QString &path, const QByteArray &bytes)>;
    // An exercise's place in the card's table and the digest of its results.
    using Result = std::pair<int, QString>;
    using Results = std::set<Result>;

    SettledCardResults(QString folder, Writer writer);

    // A card's file: its results, or nothing when the file is not one.
    static std::optional<Results> ParseRecord(const QByteArray &bytes);
    static QByteArray RecordBytes(const Results &results);

    // What an earlier start left; the files that could not be read, which
    // the owner sets aside.
    QStringList Load();
    bool Holds(const QString &card, const Result &result) const;
    // False when they could not be stored; memory follows only what reached the disk.
    bool Add(const QString &card, const Results &results);
    // Forgets every result of the card but those kept.
    void KeepOnly(const QString &card, const Results &kept);

private:
    bool Store(const QString &card, const Results &results);
    QString PathOf(const QString &card) const;

    QString m_folder;
    Writer m_write;
    std::map<QString, Results> m_cards;
};

}
