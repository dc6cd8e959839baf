#pragma once

// Exercise kinds: the catalogue's activity_type of an activity, which decides
// how its settings and results are read, which view shows it, what goes onto
// the card for it and which body carries its results to the server. (The
// card's exercise type id is another number.) Everything outside the readers'
// key tables names a kind or a group of kinds here; KindMap.h says what each
// kind gets.

#include <cstdint>
#include <initializer_list>

namespace kiosk {

// Exercise kinds 0 to 63 (the catalogue's activity types), or every kind.
class KindSet
{
public:
    constexpr KindSet(std::initializer_list<int> kinds)
    {
        for (const int k : kinds)
            m_bits |= Bit(k);
    }
    static constexpr KindSet Range(int first, int last)
    {
        KindSet set{};
        for (int k = first; k <= last; ++k)
            set.m_bits |= Bit(k);
        return set;
    }
    static constexpr KindSet Any()
    {
        KindSet set{};
        set.m_any = true;
        return set;
    }
    constexpr bool contains(int kind) const { return m_any || (m_bits & Bit(kind)) != 0; }
    constexpr KindSet operator|(KindSet other) const
    {
        KindSet set{};
        set.m_bits = m_bits | other.m_bits;
        set.m_any = m_any || other.m_any;
        return set;
    }

private:
    static constexpr std::uint64_t Bit(int kind) { return kind >= 0 && kind < 64 ? std::uint64_t{1} << kind : 0; }
    std::uint64_t m_bits = 0;
    bool m_any = false;
};

// Single kinds are singular names (int), groups plural (KindSet).
namespace kinds {

inline constexpr int None = 0; // also the kind of an activity the catalogue lacks

// Strength and the small kinds.
inline constexpr int Strength = 1;
inline constexpr int NoSettings = 3;
inline constexpr int InitialLoad = 6;
inline constexpr int Time = 7;
inline constexpr int Repetitions = 8;
inline constexpr int RepetitionsWithLoad = 9;
inline constexpr KindSet TimeRepsLoad{Time, Repetitions, RepetitionsWithLoad};
inline constexpr int LeftOut = 10; // never listed in a program or visit
inline constexpr int Isometric = 12;

// Step programs of the cardio machines that write point records onto the
// card: bikes by resistance and cadence, the treadmill by speed and elevation.
inline constexpr int TreadmillSteps = 14;
inline constexpr KindSet BikeStepPrograms{13, 15, 16, 17};
inline constexpr KindSet StepPrograms = BikeStepPrograms | KindSet{TreadmillSteps};
inline constexpr int RateSteps = 47;
inline constexpr int HeartRateZone = 59;
// What the cardio chart shows: the step programs, the rate steps and the zone.
inline constexpr KindSet CardioCharted = StepPrograms | KindSet{RateSteps, HeartRateZone};

// The step program kind of a card machine's point records (MachineID 1 to 5);
// 0 for a machine without one.
constexpr int StepProgramOfCardMachine(int machineId)
{
    switch (machineId) {
    case 1: return 13;
    case 2: return TreadmillSteps;
    case 3: return 16;
    case 4: return 17;
    case 5: return 15;
    default: return None;
    }
}

// The balance platform: games and a weighing that report one value, and
// tests that report a list of performances. 44 is the posture test as the
// last visit reports it.
inline constexpr int Maze = 18;
inline constexpr int TargetBall = 19;
inline constexpr int Pattern = 20;
inline constexpr int Platform = 21;
inline constexpr int Weighing = 22;
inline constexpr int TimedTest = 23;
inline constexpr int PostureTest = 24;
inline constexpr int LeanTest = 25;
inline constexpr int LastVisitPostureTest = 44;
inline constexpr KindSet BalanceGames = KindSet::Range(Maze, TimedTest);
inline constexpr KindSet PostureTests{PostureTest, LastVisitPostureTest};
inline constexpr KindSet PlatformTests = PostureTests | KindSet{LeanTest};
// What a program plans on the platform; 44 only comes back from a visit.
inline constexpr KindSet PlannedBalance = KindSet::Range(Maze, LeanTest);
inline constexpr KindSet Balance = PlannedBalance | KindSet{LastVisitPostureTest};

// Machine programs. A flat program holds one target (a level, a heart rate,
// a speed...) for its whole duration; a step program (45, 46) plans steps.
// "Machine program" means both; the card takes the flat ones only.
inline constexpr KindSet LevelPrograms = KindSet::Range(26, 29);
inline constexpr int HillProgram = 28; // a level program that runs a numbered hill program
inline constexpr int HeartRateProgram = 30;
inline constexpr int WattProgram = 31;
inline constexpr int PedalRateProgram = 32;
inline constexpr KindSet SpeedAndGradePrograms{33, 34};
inline constexpr int SpeedAndHeartRateProgram = 35;
inline constexpr int GradeProgram = 36; // the grade follows a program at a set speed
inline constexpr int SpeedProgram = 37; // the speed follows a program at a set grade
inline constexpr KindSet FlatMachinePrograms = KindSet::Range(26, 37);
inline constexpr int LevelSteps = 45;
inline constexpr int SpeedSteps = 46;
inline constexpr KindSet MachineStepPrograms{LevelSteps, SpeedSteps};
inline constexpr KindSet MachinePrograms = FlatMachinePrograms | MachineStepPrograms;
// By the machine's drive: levels, watts or pedal rate, or speed and grade.
inline constexpr KindSet LevelMachinePrograms = KindSet::Range(26, 32) | KindSet{LevelSteps};
inline constexpr KindSet SpeedMachinePrograms = KindSet::Range(33, 37) | KindSet{SpeedSteps};

inline constexpr int BodyComposition = 38;

// Lode ergometers: by resistance and cadence (49, 57), by speed and grade (50).
inline constexpr int SpeedErgometer = 50;
inline constexpr KindSet ResistanceErgometers{49, 57};
inline constexpr KindSet Ergometers = ResistanceErgometers | KindSet{SpeedErgometer};

}

}
