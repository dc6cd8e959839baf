/*
 * Checks the decision of whose a card read is as a table of inputs and expected steps. Each row
 * gives NextCardReadStep the member the card names, what was noted at the read and, once asked,
 * the answer of the card's record, together with a test of which servers the kiosk still has. The
 * step that comes back is compared by kind, member and server, and by whether it carries a note.
 * Asking and answering are separate rows, as the function is called once per row and nothing is
 * carried from one row to the next.
 */
#include "comm/CardReadOwner.h"

#include <gtest/gtest.h>

namespace {

using kiosk::CardReadStep;
using kiosk::CardRecordAnswer;
using kiosk::ReadVisit;

const QString kGym = QStringLiteral("gym.example");
const QString kOther = QStringLiteral("other.example");
// Left out of IsKioskServer on purpose: rows noting this host must end in Wait, with the member
// and the host kept in the step.
const QString kGone = QStringLiteral("gone.example");

bool IsKioskServer(const QString &host)
{
    return host == kGym || host == kOther;
}

// The stay at the read: anna (42) on her home screen at the gym, with or
// without her visit 500.
ReadVisit AnnasStay(int visit = 500)
{
    // The last flag marks a stay, which leaves the owner open: with a card naming nobody this asks
    // the record, while the unflagged {0, 43, kOther} goes on at once.
    return {visit, 42, kGym, false, true};
}

// What an older kiosk noted, which numbered no reads: anna's visit 500 at
// the gym, as her home screen's stay at the read or her card login's visit.
ReadVisit OlderKiosksNote(int member = 42)
{
    ReadVisit note{500, member, kGym};
    // Without this flag the same three values are a settled owner. With card member 43, {500, 42,
    // kGym} goes on for 42 unasked, but the flagged note asks the record first.
    note.keptByOlderKiosk = true;
    return note;
}

struct Row
{
    const char *name;
    // 0 when the card names nobody.
    int cardMember;
    std::optional<ReadVisit> noted;
    // No value means the record was not asked yet; an empty CardRecordAnswer{} means it was asked
    // and nobody holds the card.
    std::optional<CardRecordAnswer> record;
    CardReadStep::Kind kind;
    int member;
    // For AskTheRecord the server to ask, empty for wherever the worker stands; for Wait, empty
    // when the member's server is not known.
    QString server;
    // Compared for GoOn rows only; the false in Wait and Drop rows is not looked at.
    bool told;
};

// Whose a read is, row by row: what its file says, and what its card's
// record answered once asked.
TEST(CardReadOwnerTest, WhoseReadItIsFollowsTheFileThenTheRecordsFirstAnswer)
{
    // Rows sharing a card and a note show what the answer changes. Card 43 with the older kiosk's
    // note of 42 asks first; then {42, kGym} gives 42, {42, kOther} gives 43 on kOther, and an
    // empty answer makes 43 wait.
    const Row rows[] = {
        {"a settled owner goes on without asking", 0, ReadVisit{0, 43, kOther}, std::nullopt, CardReadStep::GoOn, 43,
         kOther, false},
        {"a settled owner whose server is gone waits", 0, ReadVisit{600, 43, kGone}, std::nullopt, CardReadStep::Wait,
         43, kGone, false},
        {"a settled owner stays whatever the record says", 0, ReadVisit{0, 43, kOther}, CardRecordAnswer{44, kGym},
         CardReadStep::GoOn, 43, kOther, false},
        {"an unsettled read asks the record on the stay's server", 0, AnnasStay(), std::nullopt,
         CardReadStep::AskTheRecord, 0, kGym, false},
        {"a read with nothing noted asks where the worker stands", 0, std::nullopt, std::nullopt,
         CardReadStep::AskTheRecord, 0, QString(), false},
        {"an older kiosk's visit with no server settles nothing", 0, ReadVisit{500, 42, QString()}, std::nullopt,
         CardReadStep::AskTheRecord, 0, QString(), false},
        {"a card naming nobody is its holder's, told", 0, AnnasStay(), CardRecordAnswer{43, kGym}, CardReadStep::GoOn,
         43, kGym, true},
        {"the stay's own card is hers, untold", 0, AnnasStay(), CardRecordAnswer{42, kGym}, CardReadStep::GoOn, 42,
         kGym, false},
        {"her id on another server is another member, told", 0, AnnasStay(), CardRecordAnswer{42, kOther},
         CardReadStep::GoOn, 42, kOther, true},
        {"a card naming nobody read on no home screen is its holder's", 0, std::nullopt, CardRecordAnswer{43, kOther},
         CardReadStep::GoOn, 43, kOther, false},
        {"nobody holds it: the stay's member without a visit", 0, AnnasStay(0), CardRecordAnswer{},
         CardReadStep::GoOn, 42, kGym, false},
        {"nobody holds it and nobody was known: dropped", 0, std::nullopt, CardRecordAnswer{}, CardReadStep::Drop, 0,
         QString(), false},
        {"a card naming a member is hers on the server whose record names her", 43, AnnasStay(),
         CardRecordAnswer{43, kOther}, CardReadStep::GoOn, 43, kOther, true},
        {"a card naming its stay's member stays on her server", 42, AnnasStay(), CardRecordAnswer{43, kOther},
         CardReadStep::GoOn, 42, kGym, false},
        {"a card naming a member goes to the server that knows the card", 43, std::nullopt,
         CardRecordAnswer{44, kOther}, CardReadStep::GoOn, 43, kOther, false},
        {"a card naming a member no server holds, her server not known, waits", 43, AnnasStay(), CardRecordAnswer{},
         CardReadStep::Wait, 43, QString(), false},
        {"a card naming the stay's member no server holds is hers there", 42, AnnasStay(), CardRecordAnswer{},
         CardReadStep::GoOn, 42, kGym, false},
        {"nobody holds it and the stay's server is gone: waits", 0, ReadVisit{0, 42, kGone, false, true},
         CardRecordAnswer{}, CardReadStep::Wait, 42, kGone, false},
        {"this kiosk's card login of a card given on to her settles it for her", 43, ReadVisit{500, 42, kGym},
         std::nullopt, CardReadStep::GoOn, 42, kGym, false},
        {"an older kiosk's note of the card's member settles it", 42, OlderKiosksNote(), std::nullopt,
         CardReadStep::GoOn, 42, kGym, false},
        {"an older kiosk's note, the card naming nobody, settles it", 0, OlderKiosksNote(), std::nullopt,
         CardReadStep::GoOn, 42, kGym, false},
        {"an older kiosk's note of another member than the card names asks the record", 43, OlderKiosksNote(),
         std::nullopt, CardReadStep::AskTheRecord, 0, kGym, false},
        {"an older kiosk's read of bert's card on anna's home screen is his", 43, OlderKiosksNote(),
         CardRecordAnswer{43, kGym}, CardReadStep::GoOn, 43, kGym, true},
        {"an older kiosk's card login of a card given on to anna is hers", 43, OlderKiosksNote(),
         CardRecordAnswer{42, kGym}, CardReadStep::GoOn, 42, kGym, true},
        {"an older kiosk's note, her id on another server: the card's member's", 43, OlderKiosksNote(),
         CardRecordAnswer{42, kOther}, CardReadStep::GoOn, 43, kOther, true},
        {"an older kiosk's note, nobody holding the card: the card's member waits", 43, OlderKiosksNote(),
         CardRecordAnswer{}, CardReadStep::Wait, 43, QString(), false},
        {"this kiosk's stay at the read with the record naming her: the card's member's", 43, AnnasStay(),
         CardRecordAnswer{42, kGym}, CardReadStep::GoOn, 43, kGym, true},
    };
    for (const Row &row : rows) {
        // The expectations below don't stop the loop, so a failure needs the row's name to be
        // found.
        SCOPED_TRACE(row.name);
        const CardReadStep step = kiosk::NextCardReadStep(row.cardMember, row.noted, row.record, IsKioskServer);
        EXPECT_EQ(step.kind, row.kind);
        EXPECT_EQ(step.member, row.member);
        EXPECT_EQ(step.server, row.server);
        if (row.kind == CardReadStep::GoOn) {
            // Only the presence of a note is checked, so its wording can change freely; the text
            // is printed on failure.
            EXPECT_EQ(!step.note.isEmpty(), row.told) << step.note.toStdString();
        } else if (row.kind != CardReadStep::AskTheRecord) {
            // A read that waits or is dropped must always say so.
            EXPECT_FALSE(step.note.isEmpty());
        }
    }
}

}
