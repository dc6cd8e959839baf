#pragma once

#include "platform/JsonNode.h"

class webTrProgActivity;

// Reading an activity's "settings" (and, in a visit, its "results") by exercise
// kind: one set of per-kind readers shared by every program and visit reader.
//
// How it is built, and how to extend it:
//
// - `kiosk::Reader` names the readers. The readers agree on most keys of a kind
//   and differ in a few: a key required in one is optional with a default in
//   another, a value is rounded to tenths in one and read whole in another.
//   Those differences are data, never copied branches.
//
// - KeyRules.h holds the data types. A `kiosk::KeyRule` is one row of a key
//   table: the readers (and, where it matters, the kinds) it applies to, the
//   JSON key, the conversion, the setter (or, for a plain value record such
//   as a sample or a performance, the field) it fills and what an absent key
//   does (fail, leave the field, give a default, or not look: `Always`). When
//   readers differ on a key, the key has one row per variation, each naming
//   its readers; a reader with no row for a key does not read it.
//   `kiosk::KindTable` puts the rows of one kind together: settings keys, the
//   planned list ("sets" / "steps") with its item rows, and the results side
//   with its performed list and its samples ("poms" of the machine programs),
//   plus which readers keep a copy of the "settings" value, read "results" at
//   all and store the sum of the planned steps' times as the duration.
//
// - Each kind family has its file (StrengthKinds.cpp, CardioKinds.cpp, ...)
//   holding its tables and its block: a function that reads the activity with
//   `kiosk::ReadKindTable` and adds code only where the shape of the answer is
//   not a flat table (isometric sequences, ergometer steps through
//   ParseLodeSteps, posture measures) or where a reader stores no settings at
//   all (a balance game not planned, a test not performed). A block may pick
//   one of several tables: the machine programs of a visit take the table of
//   the machine's group.
//
// - KindDispatch.cpp routes (kind, reader) to a block, named by
//   `kiosk::KindBlock`, in the order the readers test the kinds; what no route
//   takes is added without settings. Kinds and their groups are named in
//   model/ExerciseKinds.h.
//
// To add a reader: add its enumerator, give it rows in the tables of the kinds
// it reads (or add it to the ReaderSets of existing rows that it reads alike),
// and add it to the routes. To add a kind or the visit side of a kind: add
// rows (settings rows for the visit readers, `resultKeys` and `performed` for
// what they read of "results") or a table in its family file, and a route.
// A reader without a route for a kind adds the activity without settings, so
// a reader is routed to a kind only once its rows for that kind are complete.
// Where a reader's frame picks activities before any key is read (the new
// visit keeps strength and ergometer kinds only), the frame does that.
namespace kiosk {

enum class Reader {
    Program,        // training programs, also today's programs
    CreatedProgram, // the program the server created from a template
    Template,       // training templates
    NewVisit,       // the visit of a rated start
    LastVisit,      // the member's last visit
    CardUserVisit,  // the last visit of the member whose card was read
    ProgramVisits,  // first visit of the current program
    AllVisits,      // all visits of the member
    VisitHistory,   // one page of the visit history
};

// Whether the reader puts the activity into its program or visit.
enum class ActivityFate { Added, Dropped };

// The block that reads a kind's part of an activity (one per kind family's
// reading; KindBlocks.h). None: the activity is added without settings;
// Drop: it is left out.
enum class KindBlock {
    None,
    Drop,
    Strength,
    InitialLoad,
    Isometric,
    CadenceSteps,
    SpeedSteps,
    RateSteps,
    HeartRateZone,
    Balance,
    PlatformTest,
    MachineProgram,
    BodyComposition,
    TimeRepsLoad,
    Ergometer,
    ScaledSteps,
};

// The block the reader runs for an activity of the kind.
KindBlock RouteOf(Reader reader, int kind);

// Reads the activity's kind-dependent part from its JSON element into a new
// settings record on the activity (or none, as the kind and reader say).
// Throws what the JSON reads throw for a malformed answer; the calling reader
// settles it by its own failure rule. The activity must already hold its status
// (visits), activity id and machine data.
ActivityFate ReadActivityByKind(Reader reader, int kind, const JsonNode &element,
                                webTrProgActivity &activity);

}

// The per-kind step of the training program readers.
kiosk::ActivityFate ReadActivitySettings(int kind, const kiosk::JsonNode &activityNode,
                                         webTrProgActivity &activity);
