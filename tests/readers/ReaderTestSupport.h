#pragma once

#include "model/webTrProgActivity.h"
#include "platform/JsonDocument.h"
#include "readers/KindReaders.h"
#include "catalogue/Catalogues.h"
#include "common/NamedCase.h"

#include <gtest/gtest.h>

namespace readertest {

inline kiosk::JsonDocument Json(const char *text)
{
    return kiosk::JsonDocument::parse(std::string_view(text));
}

// Activity id N is of exercise kind N (1 to 63); activity 1001 runs on machine
// 20 (manufacturer 5) in the main catalogue and on machine 22 (manufacturer 6)
// in the card-user worker's; ids not listed are unknown.
class CatalogueFixture : public ::testing::Test
{
protected:
    static constexpr int kMachineActivity = 1001;

    void SetUp() override
    {
        for (int kind = 1; kind < 64; ++kind)
            gAvailableActivities[kind] = Entry(kind, kind, 0);
        gAvailableActivities[kMachineActivity] = Entry(kMachineActivity, 1, 77);
        gEquipment = {Machine(77, 20, 5)};
        gAvailableActivitiesCardUser = gAvailableActivities;
        gEquipmentCardUser = {Machine(77, 22, 6)};
    }
    void TearDown() override { ClearCatalogues(); }

private:
    static webAvailable_Activity Entry(int id, int kind, int machine)
    {
        webAvailable_Activity entry;
        entry.SetId(id);
        entry.SetActivityType(kind);
        entry.SetMachine(machine);
        entry.SetFacility(1);
        entry.SetExerciseTypeId(3);
        return entry;
    }
    static WebMachine Machine(int machine, int machineId, int manufacturer)
    {
        WebMachine m;
        m.SetMachine(machine);
        m.SetFacility(1);
        m.SetMachineId(machineId);
        m.SetManufacturerId(manufacturer);
        return m;
    }
};

// Reads one activity element by kind; the activity carries the status (by
// default not performed, so that only the settings are read) and the machine id.
struct KindRead
{
    kiosk::ActivityFate fate;
    std::unique_ptr<webTrProgActivity> activity;
    webTrprogSettings *settings() const { return activity->GetSettings(); }
};

inline KindRead ReadKind(kiosk::Reader reader, int kind, const char *element, const char *status = "N",
                         int machineId = 0)
{
    KindRead read{kiosk::ActivityFate::Dropped, std::make_unique<webTrProgActivity>()};
    read.activity->SetStatus(QString::fromLatin1(status));
    read.activity->SetMachine(machineId, 0, 0);
    const kiosk::JsonDocument json = Json(element);
    read.fate = kiosk::ReadActivityByKind(reader, kind, json.root(), *read.activity);
    return read;
}

// One row of a table of kind cases: its name, the reader, the exercise kind,
// the activity element and its status; each table adds what it expects.
struct KindCase : kiosktest::NamedCase
{
    kiosk::Reader reader;
    int kind;
    const char *element;
    const char *status;
};

inline KindRead ReadKind(const KindCase &c)
{
    return ReadKind(c.reader, c.kind, c.element, c.status);
}

// A row of a table of stored values: the value taken from the settings record
// the reader made, and what it must be.
struct ValueCase : KindCase
{
    double (*value)(const webTrprogSettings &);
    double expected;
};

inline void ExpectStored(const ValueCase &c)
{
    const auto read = ReadKind(c);
    ASSERT_NE(read.settings(), nullptr);
    EXPECT_DOUBLE_EQ(c.value(*read.settings()), c.expected);
}

inline const char *NameOf(kiosk::Reader reader)
{
    switch (reader) {
    case kiosk::Reader::Program:
        return "program";
    case kiosk::Reader::CreatedProgram:
        return "created program";
    case kiosk::Reader::Template:
        return "template";
    case kiosk::Reader::NewVisit:
        return "new visit";
    case kiosk::Reader::LastVisit:
        return "last visit";
    case kiosk::Reader::CardUserVisit:
        return "card user";
    case kiosk::Reader::ProgramVisits:
        return "program visits";
    case kiosk::Reader::AllVisits:
        return "all visits";
    case kiosk::Reader::VisitHistory:
        return "history";
    }
    return "?";
}

}
