#include "CardImages.h"

#include "card/Card.h"
#include "card/CardReadKeeping.h"
#include "card/CardResultOutbox.h"
#include "common/KeptEntry.h"
#include "common/FailingWrites.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiosk;

namespace {

const QString kKeptCardSerial = QStringLiteral("0A1B2C3D4E5F6071");

// What a card read leaves on the card thread for the rest of the kiosk: its
// entry, whether its results exist nowhere but on the card, and whether the
// outbox held them already, waiting (the card was read before and not
// cleaned), which sends them on as that earlier read.
struct KeptRead
{
    const char *name;
    bool heldWaiting; // the same results were kept by an earlier read
    bool diskFull;    // when this read is kept
    bool kept;
    bool readBefore;
    bool resultsUnstored;
};

const KeptRead kKeptReads[] = {
    {"a new read", false, false, true, false, false},
    {"a read held waiting", true, false, true, true, false},
    // Held already, it needs no write.
    {"a read held waiting, the disk full now", true, true, true, true, false},
    {"a new read that could not be stored", false, true, false, false, true},
};

TEST(CardReadKeeping, TheCardTellsWhetherItsReadWasHeldWaitingAlready)
{
    for (const KeptRead &c : kKeptReads) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        kiosktest::FailingWrites disk;
        CardResultOutbox outbox(folder.path(), disk.Writer());
        const CardImage card = kiosktest::ProgramCard(0);
        const QByteArray read = kiosktest::Bytes(card).left(card.UsedLength());
        if (c.heldWaiting) {
            ASSERT_TRUE(kiosktest::KeptEntry(outbox, read, kKeptCardSerial, QStringLiteral("42")).has_value());
        }
        disk.full = c.diskFull;

        // Each read starts from a card the reader has forgotten.
        gCard.Reset();
        EXPECT_EQ(KeepCardRead(outbox, read, kKeptCardSerial, QStringLiteral("42")), c.kept);
        EXPECT_EQ(gCard.readBefore, c.readBefore);
        EXPECT_EQ(gCard.resultsUnstored, c.resultsUnstored);
        EXPECT_EQ(gCard.outboxEntry.isEmpty(), !c.kept);
    }
    gCard.Reset();
}

}
