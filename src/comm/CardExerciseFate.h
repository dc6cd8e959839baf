#pragma once

#include "CardUploadRecord.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class webTrProgActivity;
class webVisit;

namespace kiosk {

// Why a read's results, or one exercise's, go nowhere: the visit they went
// into holds no exercise of theirs, or none left that another exercise of the
// card did not take. The same words on every road.
inline const QString kNoMatchingExercise = QStringLiteral("no matching exercise");

// One exercise of a card read, numbered by its place in the card's table, and
// the visit exercise its results were merged into; null when the visit held
// none that matches it and that no earlier exercise of the card had taken.
struct MergedCardExercise
{
    int exercise = 0;
    webTrProgActivity *into = nullptr;
};
using MergedCardExercises = std::vector<MergedCardExercise>;

// What becomes of one exercise of a card read.
struct CardExerciseFate
{
    enum Kind {
        Send,          // its results go up into the visit exercise they went into, under its own number
        GiveUp,        // its results go nowhere, for `reason`: noted in the read's file and told once
        NotThisReads,  // the server took them from this read already, or an earlier read of the card carries them
    };
    Kind kind = NotThisReads;
    QString reason;
};

// The one rule of every road, the card login's and the home screen's: an
// exercise the read has nothing of its own to send of (`sentOrEarlierReads`)
// is left alone; one that found no visit exercise is given up, "no matching
// exercise", and so is one whose visit exercise is of a kind that takes no
// card results, or was not performed; any other goes up. A visit exercise no
// card exercise went into is asked with exercise -1: it goes up as the walk
// over the visit sends it, or is passed over.
CardExerciseFate FateOf(const MergedCardExercise &merged, bool sentOrEarlierReads);

// A visit exercise the walk over the visit sends, with the card exercise
// whose results it carries; -1 for one no card exercise went into.
struct VisitUpload
{
    webTrProgActivity *activity = nullptr;
    int exercise = -1;
};

// What a read does with its results, decided once, after its merge and before
// anything of it is noted or sent.
struct ReadFates
{
    // No exercise of the read's own (none the server took from it already,
    // none an earlier read's) found a visit exercise: the read goes nowhere as
    // a whole, "no matching exercise", one note for all of it.
    bool nothingMatched = false;
    // The card exercises given up, each with why, in card order.
    std::vector<std::pair<int, QString>> givenUp;
    // What the walk sends, in the visit's order.
    std::vector<VisitUpload> uploads;

    // Notes each exercise given up in the read's file, told once by its
    // keeper. False when a note could not be stored: then nothing of the read
    // may go on; it waits unplanned, and is merged again, noted, later.
    [[nodiscard]] bool NoteGivenUp(CardUploadRecord &record) const;
    // The uploads of the card's exercises, noted before the first goes.
    std::vector<PlannedUpload> Planned(int visitId) const;
    // The walk's next upload: the first exercise of the visit not yet marked
    // sent that the read sends. Every exercise the walk passes is marked
    // sent, as the one it sends is; nothing once none is left.
    std::optional<VisitUpload> NextUpload(webVisit &visit) const;
};

// Decides the fate of each exercise of the read (`merged`, in card order)
// against the visit its results were merged into.
ReadFates DecideReadFates(const webVisit &visit, const MergedCardExercises &merged,
                          const std::function<bool(int)> &sentOrEarlierReads);

}
