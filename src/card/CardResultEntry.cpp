/*
 * Keeps one card read as a JSON object, changes it in place and answers questions from it. An
 * entry comes from OfRead or is parsed by FromStored; calls such as Confirm, Refuse, Plan and
 * NoteVisit alter m_stored, and Stored turns it into bytes that the outbox writes. Reads go
 * through value() with a default and a type check, so a missing key or a value of another shape
 * gives an empty answer, not an exception. The list "dropped" is both text for staff and data:
 * ResultsGivenUpSince and IsEarlierReads read its notes back, so their wording is part of the file
 * format.
 */
#include "CardResultEntry.h"

#include "CardImage.h"
#include "CardResults.h"
#include "comm/ServerClock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

// These texts stand in the stored files: with another spelling, IsSound would turn down entries
// kept before.
const char *const kPending = "pending";
const char *const kDone = "done";
const char *const kDropped = "dropped";
// The read's moment on each server's clock (ms since the epoch), by server address.
const char *const kReadOnServers = "readOnServers";
// What entries kept before the moment itself was: an offset to the kiosk's
// clock of the read, by server address.
const char *const kClockOffsets = "clockOffsets";
// The read's number in the outbox's count of the reads it kept, which orders
// the reads of a card whatever the kiosk's clock did; entries of an older
// kiosk have none.
const char *const kKeptNumber = "keptNumber";
// The card part of an entry id whose card gave no number.
const QLatin1String kNoCardNumber("card");

std::string Std(const QString &text)
{
    return text.toStdString();
}

QString TextOf(const Json &value)
{
    // get would throw on a number, null or object, so the type is asked first.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

std::span<const std::uint8_t> Bytes(const QByteArray &image)
{
    // Only a view: the byte array must outlive it and stay unchanged meanwhile.
    return {reinterpret_cast<const std::uint8_t *>(image.constData()), std::size_t(image.size())};
}

bool Contains(const Json &list, const Json &value)
{
    // Compares JSON values, so the number 3 does not match the text "3".
    return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// A list of an entry; one of another shape (a damaged file) holds nothing.
Json ListIn(const Json &entry, const char *key)
{
    // A copy: what is pushed to it never reaches the entry. ListOf gives the list itself.
    Json list = entry.value(key, Json());
    return list.is_array() ? list : Json::array();
}

// A list an entry of any shape can take one more of.
Json &ListOf(Json &entry, const char *key)
{
    // A missing key is created here as null and becomes a list below. The reference holds only
    // until another key is added to the entry, since ordered_json keeps an object's members in a
    // vector that may move them.
    Json &list = entry[key];
    if (!list.is_array())
        list = Json::array();
    return list;
}

// The whole numbers of an entry's object `key`, by server address.
std::map<QString, qint64> NumbersByServer(const Json &entry, const char *key)
{
    std::map<QString, qint64> numbers;
    const Json byServer = entry.value(key, Json::object());
    if (byServer.is_object()) {
        for (const auto &[server, number] : byServer.items()) {
            // Each number is judged alone, so a bad one does not cost the others.
            if (number.is_number_integer())
                numbers.emplace(QString::fromStdString(server), number.get<qint64>());
        }
    }
    return numbers;
}

QString Note(int exerciseIndex, const QString &reason)
{
    // Index 3 and "refused with 422" give "exercise 3: refused with 422". ResultsGivenUpSince cuts
    // the index out again between the first word and the colon. The reason is filled in last, so a
    // "%1" inside it stays as it is.
    return QStringLiteral("exercise %1: %2").arg(exerciseIndex).arg(reason);
}

// IsEarlierReads compares the whole note, so a changed wording would no longer match the notes in
// stored entries.
const QLatin1String kEarlierReads("results of an earlier read of its card");

}

CardResultEntry CardResultEntry::OfRead(const QByteArray &image, const QString &serial, const QString &memberId,
                                        qint64 keptNumber, const QString &readUtc,
                                        const std::map<QString, qint64> &readOnServers)
{
    Json entry;
    entry["serial"] = Std(serial);
    entry["member"] = Std(memberId);
    entry[kKeptNumber] = keptNumber;
    entry["read"] = Std(readUtc);
    // With no server clock known the key is left out; KeepReadOnServerMs can add it later.
    if (!readOnServers.empty()) {
        Json onServers = Json::object();
        for (const auto &[server, moment] : readOnServers)
            onServers[Std(server)] = moment;
        entry[kReadOnServers] = std::move(onServers);
    }
    // The image is arbitrary bytes, while JSON text must be UTF-8: dump throws on anything else.
    // Hence Base64.
    entry["image"] = image.toBase64().toStdString();
    entry["state"] = kPending;
    entry["confirmed"] = Json::array();
    entry["dropped"] = Json::array();
    entry["uploads"] = Json::array();
    return CardResultEntry(std::move(entry));
}

std::optional<CardResultEntry> CardResultEntry::FromStored(const QByteArray &stored)
{
    // With exceptions off, a parse error gives a discarded value, which is no object either, so
    // the one test below catches both. Every other method relies on m_stored being an object, as
    // value() throws on any other type.
    Json entry = Json::parse(stored.toStdString(), nullptr, false);
    if (!entry.is_object())
        return std::nullopt;
    return CardResultEntry(std::move(entry));
}

std::optional<CardResultEntry> CardResultEntry::FromFile(const QString &path)
{
    QFile file(path);
    // PathOf in the outbox gives an empty path for an id that is not well formed.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return FromStored(file.readAll());
}

QByteArray CardResultEntry::Stored() const
{
    return QByteArray::fromStdString(m_stored.dump());
}

QString CardResultEntry::IdOf(const QByteArray &image, const QString &serial)
{
    QString hex;
    for (const QChar c : serial) {
        const QChar lower = c.toLower();
        // Drops separators and keeps the case: "04:A2:1f" becomes "04A21f". No "-" can get
        // through, so the first one in an id always ends the card part.
        if (c.isDigit() || (lower >= QLatin1Char('a') && lower <= QLatin1Char('f')))
            hex.append(c);
    }
    // The first 32 hex digits are 16 bytes of the digest. An image no longer than the header
    // leaves nothing to hash, so such reads of one card share an id.
    const QByteArray digest =
        QCryptographicHash::hash(image.mid(CardLayout::kHeaderSize), QCryptographicHash::Sha256).toHex().left(32);
    return (hex.isEmpty() ? QString(kNoCardNumber) : hex) + QLatin1Char('-') + QString::fromLatin1(digest);
}

bool CardResultEntry::IsId(const QString &id)
{
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), [](const QChar c) {
        // isLetterOrNumber also accepts letters outside ASCII, hence the limit of 128. Dots and
        // path separators fail both tests.
        return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-');
    });
}

QString CardResultEntry::CardOf(const QString &id)
{
    const QString card = id.section(QLatin1Char('-'), 0, 0);
    // No real number can equal "card", because "r" is not a hex digit and IdOf would have dropped
    // it.
    return card == kNoCardNumber ? QString() : card;
}

QString CardResultEntry::Text(const char *key) const
{
    return TextOf(m_stored.value(key, Json()));
}

QByteArray CardResultEntry::Image() const
{
    // Decoded anew at each call, so callers that need the image more than once hold on to the
    // result.
    return QByteArray::fromBase64(Text("image").toLatin1());
}

int CardResultEntry::ExerciseCountOf(const QByteArray &image)
{
    return int(LoadLe(Bytes(image), CardHeader::kExerciseCount, 1));
}

bool CardResultEntry::IsSound() const
{
    const QString state = State();
    // Only the types of image and serial are checked; both may be empty. A record made by
    // UncleanedRecord has no image and is therefore not sound, and Snapshot gives nothing for it.
    return (state == QLatin1String(kPending) || state == QLatin1String(kDone) || state == QLatin1String(kDropped))
        && m_stored.value("image", Json()).is_string() && m_stored.value("serial", Json()).is_string();
}

QString CardResultEntry::State() const
{
    // For a text that is none of the three known states, IsPending, IsDone and IsDropped are all
    // false.
    return Text("state");
}

bool CardResultEntry::IsPending() const
{
    return State() == QLatin1String(kPending);
}

bool CardResultEntry::IsDone() const
{
    return State() == QLatin1String(kDone);
}

bool CardResultEntry::IsDropped() const
{
    return State() == QLatin1String(kDropped);
}

QString CardResultEntry::Serial() const
{
    return Text("serial");
}

QString CardResultEntry::ReadMoment() const
{
    return Text("read");
}

// A number of another shape, below 0 or past the count's last, comes from a
// damaged file: it counts as none.
std::optional<qint64> CardResultEntry::KeptNumber() const
{
    const Json number = m_stored.value(kKeptNumber, Json());
    // A number parsed from a file is unsigned unless it has a minus sign, but one set by OfRead
    // stays signed until the entry is stored and parsed again, so both kinds are handled.
    // 9223372036854775808 fits the unsigned type but is one past the last qint64, and counts as
    // none.
    if (number.is_number_unsigned() && number.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(number.get<std::uint64_t>());
    if (number.is_number_integer() && !number.is_number_unsigned() && number.get<qint64>() >= 0)
        return number.get<qint64>();
    return std::nullopt;
}

ExerciseResultDigests CardResultEntry::ResultDigests() const
{
    return ResultDigestsOf(Image());
}

ExerciseResultDigests CardResultEntry::ResultDigestsOf(const QByteArray &image)
{
    return DigestExerciseResults(Bytes(image));
}

std::optional<ReadCardSnapshot> CardResultEntry::Snapshot(const QString &id) const
{
    if (!IsSound())
        return std::nullopt;
    ReadCardSnapshot read;
    read.serial = Serial();
    read.memberIdText = Text("member");
    read.image = Image();
    read.usedLength = int(read.image.size());
    // The view is taken of the snapshot's own copy; Image() returns a temporary that would be gone
    // after this statement.
    const auto bytes = Bytes(read.image);
    read.kind = int(LoadLe(bytes, CardHeader::kCardType, 1));
    read.exerciseCount = ExerciseCountOf(read.image);
    read.performedCount = int(ReadCardResults(bytes).size());
    // The entry does not hold its own id, so the caller passes it in.
    read.outboxEntry = id;
    return read;
}

bool CardResultEntry::IsConfirmed(int exerciseIndex) const
{
    return Contains(m_stored.value("confirmed", Json::array()), exerciseIndex);
}

void CardResultEntry::Confirm(int exerciseIndex)
{
    // An exercise confirmed twice is listed once.
    if (!IsConfirmed(exerciseIndex))
        ListOf(m_stored, "confirmed").push_back(exerciseIndex);
}

void CardResultEntry::Refuse(int exerciseIndex, int httpStatus)
{
    // Refuse(3, 422) leaves {"exercise": 3, "status": 422} here, which UnconfirmedUploads and
    // WasRefused read, and the note "exercise 3: refused with 422" for staff. The state stays as
    // it is until MarkDone.
    ListOf(m_stored, "refused").push_back({{"exercise", exerciseIndex}, {"status", httpStatus}});
    DropExercise(exerciseIndex, QStringLiteral("refused with %1").arg(httpStatus));
}

bool CardResultEntry::WasRefused() const
{
    return !ListIn(m_stored, "refused").empty();
}

// The same exercise given up again for the same reason (a read merged again
// after a kill before its plan was written) is one note, told once.
void CardResultEntry::DropExercise(int exerciseIndex, const QString &reason)
{
    Json &dropped = ListOf(m_stored, "dropped");
    const Json note = Std(Note(exerciseIndex, reason));
    // The same exercise with another reason is a second note.
    if (!Contains(dropped, note))
        dropped.push_back(note);
}

void CardResultEntry::Drop(const QString &reason)
{
    // Added without a look for duplicates. ResultsGivenUpSince counts a note that does not begin
    // with "exercise " as giving up the whole read.
    ListOf(m_stored, "dropped").push_back(Std(reason));
    m_stored["state"] = kDropped;
}

void CardResultEntry::MarkDone()
{
    // The state is chosen at this moment, so refusals have to be noted first: a later Refuse would
    // not turn "done" into "dropped".
    m_stored["state"] = WasRefused() ? kDropped : kDone;
}

QStringList CardResultEntry::DropNotes() const
{
    QStringList notes;
    // A note that is not text becomes an empty one instead of being skipped, so that the count
    // matches the list; ResultsGivenUpSince goes by that count.
    for (const Json &note : ListIn(m_stored, "dropped"))
        notes << TextOf(note);
    return notes;
}

QStringList CardResultEntry::ResultsGivenUpSince(const CardResultEntry &before) const
{
    // Notes are only ever appended, so those past the old count are new: with 2 before and 3 now,
    // mid(2) is the third. `before` must be an earlier state of this same entry.
    QStringList added = DropNotes().mid(before.DropNotes().size());
    if (added.isEmpty())
        return added;
    const QLatin1String exercise("exercise ");
    const QByteArray image = Image();
    const auto givesResultsUp = [&](const QString &note) {
        if (!note.startsWith(exercise))
            return true;
        bool isIndex = false;
        // "exercise 3: refused with 422" loses its first 9 characters, and what stands before the
        // colon is "3". If that is no number, the note counts as one that gives results up.
        const int index = note.mid(exercise.size()).section(QLatin1Char(':'), 0, 0).toInt(&isIndex);
        // The image decides whether there was a result to lose. An exercise noted as an earlier
        // read's is left out whatever the new note says, a refusal included.
        return !isIndex
            || (ReadExerciseResult(Bytes(image), CardLayout::kHeaderSize + CardLayout::kEntrySize * index)
                && !IsEarlierReads(index));
    };
    added.removeIf([&](const QString &note) { return !givesResultsUp(note); });
    return added;
}

void CardResultEntry::Plan(const CardResultPlan &plan)
{
    Json planned = Json::array();
    // The body is kept as plain text, not Base64, so it has to be UTF-8 for Stored to write it.
    for (const PlannedUpload &upload : plan.uploads)
        planned.push_back({{"exercise", upload.exerciseIndex}, {"path", Std(upload.path)},
                           {"body", upload.body.toStdString()}});
    // Replaces any former plan whole but leaves "confirmed" and "refused" alone, so a plan stored
    // again does not bring settled exercises back.
    m_stored["uploads"] = std::move(planned);
    // Set for an empty plan too, which tells a read planned with nothing to send from one not
    // planned yet.
    m_stored["planned"] = true;
    m_stored["server"] = Std(plan.server);
}

// An outbox written before plans were marked took a read's uploads as
// planned once there were any.
bool CardResultEntry::IsPlanned() const
{
    // Once the key is there it alone decides, and only a JSON true counts; the uploads are not
    // looked at.
    if (m_stored.contains("planned"))
        return m_stored.value("planned", Json()) == Json(true);
    const Json uploads = m_stored.value("uploads", Json());
    return uploads.is_array() && !uploads.empty();
}

QString CardResultEntry::Server() const
{
    return Text("server");
}

QString CardResultEntry::ServerWaitedFor() const
{
    if (const QString planned = Server(); !planned.isEmpty())
        return planned;
    const Json visit = m_stored.value("visit", Json());
    return visit.is_object() ? TextOf(visit.value("server", Json())) : QString();
}

int CardResultEntry::LeaveOutStrayUploads()
{
    const Json planned = m_stored.value("uploads", Json());
    if (!planned.is_array())
        return 0;
    const qint64 exercises = ExerciseCountOf(Image());
    Json kept = Json::array();
    for (const Json &upload : planned) {
        const Json index = upload.is_object() ? upload.value("exercise", Json()) : Json();
        // With 5 exercises the indexes 0 to 4 stay and 5 goes. Compared as qint64, since
        // 4294967297 cut to an int would pass as 1.
        if (index.is_number_integer() && index.get<qint64>() >= 0 && index.get<qint64>() < exercises)
            kept.push_back(upload);
    }
    const int strays = int(planned.size() - kept.size());
    // Nothing has been changed so far, and the outbox writes the file only for a count above 0.
    if (strays == 0)
        return 0;
    // Planned it stays, also when an earlier kiosk's mark of the plan was
    // the uploads themselves and none is left: merged again, its results
    // would go into whatever visit is its card user's last by then.
    const bool wasPlanned = IsPlanned();
    m_stored["uploads"] = std::move(kept);
    if (wasPlanned)
        m_stored["planned"] = true;
    return strays;
}

std::vector<PlannedUpload> CardResultEntry::UnconfirmedUploads() const
{
    std::vector<PlannedUpload> uploads;
    const Json planned = m_stored.value("uploads", Json());
    if (!planned.is_array())
        return uploads;
    // Flattens the refusals for Contains: [{"exercise": 3, "status": 422}] becomes [3]. A refusal
    // without an exercise adds a null, which matches no upload, as only whole numbers get that
    // far.
    Json refused = Json::array();
    for (const Json &refusal : ListIn(m_stored, "refused")) {
        if (refusal.is_object())
            refused.push_back(refusal.value("exercise", Json()));
    }
    for (const Json &upload : planned) {
        const Json index = upload.is_object() ? upload.value("exercise", Json()) : Json();
        if (!index.is_number_integer() || IsConfirmed(index.get<int>()) || Contains(refused, index))
            continue;
        // An upload without a usable path or body is still returned, with that part empty.
        const Json body = upload.value("body", Json());
        uploads.push_back({index.get<int>(), TextOf(upload.value("path", Json())),
                           body.is_string() ? QByteArray::fromStdString(body.get<std::string>()) : QByteArray()});
    }
    return uploads;
}

std::optional<ReadVisit> CardResultEntry::Visit() const
{
    const Json visit = m_stored.value("visit", Json());
    // The visit is const here, and operator[] on a const object requires the key to exist; this
    // check guarantees it for the two reads below.
    if (!visit.is_object() || !visit.value("id", Json()).is_number_integer()
        || !visit.value("member", Json()).is_number_integer())
        return std::nullopt;
    return ReadVisit{visit["id"].get<int>(),
                     visit["member"].get<int>(),
                     TextOf(visit.value("server", Json())),
                     visit.value("ended", Json()) == Json(true),
                     visit.value("atRead", Json()) == Json(true),
                     !KeptNumber().has_value()};
}

bool CardResultEntry::NoteVisit(const ReadVisit &visit)
{
    const std::optional<ReadVisit> was = Visit();
    const bool same = was && was->id == visit.id && was->member == visit.member;
    // An ended visit stays ended: if visit 7 of member 12 is noted as ended and comes again as not
    // ended, it keeps the mark. A different id or member starts with the mark it brings.
    const bool ended = visit.ended || (same && was->ended);
    if (same && was->server == visit.server && was->ended == ended && was->atRead == visit.atRead)
        return false;
    // The object is replaced whole, which also removes an earlier "atRead".
    m_stored["visit"] = {{"id", visit.id}, {"member", visit.member}, {"server", Std(visit.server)}, {"ended", ended}};
    // Written only while true: a note that names the owner reads in an older
    // kiosk as it always did.
    if (visit.atRead)
        m_stored["visit"]["atRead"] = true;
    return true;
}

bool CardResultEntry::NoteVisitEnded()
{
    const std::optional<ReadVisit> was = Visit();
    if (!was || was->ended)
        return false;
    // Visit() gave a value, so "visit" is known to be an object that can take the key.
    m_stored["visit"]["ended"] = true;
    return true;
}

// Entries written before the moment itself was kept hold an offset to the
// kiosk's clock of the time, the best they have.
std::optional<qint64> CardResultEntry::ReadOnServerMs(const QString &server) const
{
    if (const std::optional<qint64> moment = ServerClock::Among(NumbersByServer(m_stored, kReadOnServers), server))
        return moment;
    const std::optional<qint64> offset = ServerClock::Among(NumbersByServer(m_stored, kClockOffsets), server);
    const QDateTime read = QDateTime::fromString(ReadMoment(), Qt::ISODateWithMs);
    // A read at 1000000 ms with an offset of -2500 gives 997500. Without an offset, or with a read
    // time that does not parse, there is no moment.
    return offset && read.isValid() ? std::optional(read.toMSecsSinceEpoch() + *offset) : std::nullopt;
}

bool CardResultEntry::ReadBeforeOnAServersClock(const CardResultEntry &other) const
{
    for (const char *const key : {kReadOnServers, kClockOffsets}) {
        for (const auto &known : NumbersByServer(m_stored, key)) {
            const std::optional<qint64> mine = ReadOnServerMs(known.first);
            const std::optional<qint64> theirs = other.ReadOnServerMs(known.first);
            // One server that shows this read earlier is enough, and equal moments do not count.
            // False may therefore also mean that the order is unknown, not that this read came
            // later.
            if (mine && theirs && *mine < *theirs)
                return true;
        }
    }
    return false;
}

void CardResultEntry::KeepReadOnServerMs(const QString &server, qint64 readOnServerMs)
{
    // A missing key, created as null by the lookup, and a value of another shape both become an
    // empty object.
    if (!m_stored[kReadOnServers].is_object())
        m_stored[kReadOnServers] = Json::object();
    m_stored[kReadOnServers][Std(server)] = readOnServerMs;
}

void CardResultEntry::NoteCleanUp(bool cleaned)
{
    m_stored["cleaned"] = cleaned;
}

bool CardResultEntry::IsCleaned() const
{
    // A missing key and a stored false both mean not cleaned.
    return m_stored.value("cleaned", Json()) == Json(true);
}

void CardResultEntry::NoteEarlierReads(int exerciseIndex)
{
    if (!IsEarlierReads(exerciseIndex))
        DropExercise(exerciseIndex, kEarlierReads);
}

bool CardResultEntry::IsEarlierReads(int exerciseIndex) const
{
    return DropNotes().contains(Note(exerciseIndex, kEarlierReads));
}

bool CardResultEntry::MayBeOnItsCard() const
{
    // A read that MarkDone settled as dropped because of a refusal is not done, so this is false
    // for it.
    return IsDone() && !IsCleaned();
}

CardResultEntry CardResultEntry::UncleanedRecord() const
{
    // Built afresh, so the image, the uploads and the notes stay behind. State and "cleaned" are
    // set regardless of this entry's own, which makes MayBeOnItsCard true for the record.
    Json record;
    record["serial"] = m_stored.value("serial", Json());
    record["read"] = m_stored.value("read", Json());
    record["state"] = kDone;
    record["cleaned"] = false;
    return CardResultEntry(std::move(record));
}

}
