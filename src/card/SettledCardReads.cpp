#include "SettledCardReads.h"

#include "CardResultLedger.h"
#include "platform/IniFile.h"
#include "settings/KioskLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiosk {

namespace {

const QLatin1String kSettled("Settled");
const QLatin1String kUncleaned("Uncleaned");
constexpr qint64 kKeptSettledDays = 30;

}

SettledCardReads::SettledCardReads(QString outboxFolder, Writer writer)
    : m_folder(std::move(outboxFolder)), m_write(std::move(writer))
{
}

QString SettledCardReads::PathOf(const QString &folder, const QString &outboxEntry) const
{
    return CardResultEntry::IsId(outboxEntry)
        ? m_folder + QLatin1Char('/') + folder + QLatin1Char('/') + outboxEntry + QStringLiteral(".json")
        : QString();
}

void SettledCardReads::Load()
{
    for (const QLatin1String kept : {kSettled, kUncleaned})
        tidyPrivateFolder(m_folder + QLatin1Char('/') + kept);
    std::set<QString> uncleaned;
    const QDir records(m_folder + QLatin1Char('/') + kUncleaned);
    for (const QFileInfo &record : records.entryInfoList({QStringLiteral("*.json")}, QDir::Files))
        uncleaned.insert(record.completeBaseName());
    std::lock_guard lock(m_lock);
    m_uncleaned.merge(uncleaned);
}

void SettledCardReads::Take(const QString &entryPath, const QString &outboxEntry)
{
    std::lock_guard lock(m_lock);
    moveFileInto(entryPath, m_folder + QLatin1Char('/') + kSettled);
    if (m_settledSinceStart)
        m_settledSinceStart->insert(outboxEntry);
}

void SettledCardReads::TakeLeftBehind(const QString &entryPath)
{
    std::lock_guard lock(m_lock);
    moveFileInto(entryPath, m_folder + QLatin1Char('/') + kSettled);
}

bool SettledCardReads::Holds(const QString &outboxEntry) const
{
    std::lock_guard lock(m_lock);
    return m_uncleaned.count(outboxEntry) != 0 || QFileInfo::exists(PathOf(kSettled, outboxEntry));
}

std::optional<CardResultEntry> SettledCardReads::Find(const QString &outboxEntry) const
{
    if (std::optional<CardResultEntry> settled = CardResultEntry::FromFile(PathOf(kSettled, outboxEntry)))
        return settled;
    return CardResultEntry::FromFile(PathOf(kUncleaned, outboxEntry));
}

void SettledCardReads::ForgetUncleanedReadsBesides(const QString &outboxEntry)
{
    const QString card = CardResultEntry::CardOf(outboxEntry);
    if (card.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    for (auto read = m_uncleaned.lower_bound(card + QLatin1Char('-'));
         read != m_uncleaned.end() && CardResultEntry::CardOf(*read) == card;) {
        if (*read != outboxEntry && QFile::remove(PathOf(kUncleaned, *read)))
            read = m_uncleaned.erase(read);
        else
            ++read;
    }
}

void SettledCardReads::NoteCleaned(const QString &outboxEntry)
{
    std::lock_guard lock(m_lock);
    if (m_uncleaned.count(outboxEntry) != 0 && QFile::remove(PathOf(kUncleaned, outboxEntry)))
        m_uncleaned.erase(outboxEntry);
}

// The folder is listed without the lock, which a settling on the GUI thread
// would wait for; each file is looked at again under it before it goes. What
// did not reach the server (dropped, refused) stays until staff have seen it.
void SettledCardReads::Sweep(const std::atomic<bool> &stopping)
{
    const QDir settled(m_folder + QLatin1Char('/') + kSettled);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-kKeptSettledDays);
    const auto isOld = [&oldest](const QFileInfo &file) {
        return file.exists() && file.lastModified().toUTC() < oldest;
    };
    for (const QFileInfo &file : settled.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        if (stopping)
            return;
        if (!isOld(file))
            continue;
        std::lock_guard lock(m_lock);
        const std::optional<CardResultEntry> entry = CardResultEntry::FromFile(file.filePath());
        if (!isOld(QFileInfo(file.filePath())) || !entry || !entry->IsDone())
            continue;
        if (entry->MayBeOnItsCard())
            KeepUncleanedRecord(file.completeBaseName(), *entry);
        else
            QFile::remove(file.filePath());
    }
}

// Reads given up for good are kept until staff remove them by hand: each
// start tells how many there are, as the moment each was given up may have
// passed unseen. Those given up since the start were told as it happened.
// Reads still waiting from an earlier start are counted beside them: a server
// that never answers leaves them waiting for good.
void SettledCardReads::TellUnsentReads(int waitingAtStart, const std::atomic<bool> &stopping)
{
    int dropped = 0;
    int refused = 0;
    const QDir settled(m_folder + QLatin1Char('/') + kSettled);
    for (const QFileInfo &file : settled.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        if (stopping)
            return;
        {
            std::lock_guard lock(m_lock);
            if (m_settledSinceStart && m_settledSinceStart->count(file.completeBaseName()) != 0)
                continue;
        }
        const std::optional<CardResultEntry> entry = CardResultEntry::FromFile(file.filePath());
        if (entry && entry->IsDropped())
            ++(entry->WasRefused() ? refused : dropped);
    }
    if (dropped + refused + waitingAtStart > 0)
        TellOperator(QStringLiteral("Card results: reads that did not reach the server: %1 waiting to be sent again; "
                                    "in %2/%3 for the staff %4 dropped, %5 refused by the server")
                         .arg(waitingAtStart)
                         .arg(QFileInfo(m_folder).fileName(), kSettled)
                         .arg(dropped)
                         .arg(refused));
    std::lock_guard lock(m_lock);
    m_settledSinceStart.reset();
}

// Of a read the card may still hold, only what names it stays; the settled
// file goes only once the record is on the disk.
void SettledCardReads::KeepUncleanedRecord(const QString &outboxEntry, const CardResultEntry &entry)
{
    if (!makeOwnerOnlyFolder(m_folder + QLatin1Char('/') + kUncleaned)
        || !m_write(PathOf(kUncleaned, outboxEntry), entry.UncleanedRecord().Stored()))
        return;
    QFile::remove(PathOf(kSettled, outboxEntry));
    m_uncleaned.insert(outboxEntry);
}

}
