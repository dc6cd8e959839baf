/*
 * Builds the card XML for a member and her training programme as one string. First every activity
 * that has a place on the card is gathered with its escaped name, parameters and records; an
 * activity without settings throws there, before any text is written. The header, the exercise
 * table and the areas are then written from that one list, so counts and order agree between them.
 * Values travel as plain integer lists and meet their element names only by position in the card
 * layout, so the order in the value functions must follow the layout's fields.
 */
#include "CardXmlWriter.h"

#include "CardAreaLayout.h"
#include "model/KindMap.h"
#include "model/Units.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/KioskError.h"

#include <QList>
#include <initializer_list>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace kiosk {

namespace {

// Counted in UTF-16 units, as CutToUnits counts.
constexpr int kStrengthInstructionUnits = 254;
constexpr int kDefaultMaxHR = 190;
// The card header carries a body weight and height the machines expect; the
// kiosk knows neither, so it writes the values every card has had.
constexpr int kCardWeight = 7000;
constexpr int kCardHeight = 170;

// The code points Windows-1252 puts at 0x80 to 0x9F (0: none there).
constexpr std::array<char16_t, 32> kAnsiHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF keep their own code points; between them only the characters of the table
// count. U+20AC passes, while U+0085, a control character, does not and ends as "?".
bool InAnsiCodePage(char32_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF)
        || (c != 0 && std::find(kAnsiHighControls.begin(), kAnsiHighControls.end(), c) != kAnsiHighControls.end());
}

// The text as it comes back from the kiosk's 8-bit code page: what the code
// page lacks becomes "?".
QString ThroughAnsiCodePage(const QString &text)
{
    // Works on whole code points, so a character outside the basic plane becomes one "?" and not
    // two.
    QList<uint> characters = text.toUcs4();
    std::replace_if(characters.begin(), characters.end(), [](uint c) { return !InAnsiCodePage(c); }, uint('?'));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

// Cuts to a number of UTF-16 units without splitting a surrogate pair. With a limit of 254 and a
// high surrogate at index 253, only 253 units remain. The limit must be at least 1, because the
// unit before it is looked at.
QString CutToUnits(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    return text.left(text.at(units - 1).isHighSurrogate() ? units - 1 : units);
}

// XML text of UTF-8 bytes: "&" and "<" always, the apostrophe that delimits
// attribute values, and the ">" that would close a "]]>" in element text.
std::string Escaped(const QByteArray &utf8, bool attribute)
{
    std::string out;
    out.reserve(std::size_t(utf8.size()));
    // Going byte by byte is sound in UTF-8, because no byte of a multi-byte character equals an
    // ASCII one. The text "a]]>b" becomes "a]]&gt;b", while a ">" elsewhere stays as it is.
    for (const char c : utf8) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '\'' && attribute)
            out += "&apos;";
        else if (c == '>' && out.ends_with("]]"))
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Units codes by the kiosk's weight unit; any other name keeps kilograms.
int UnitsCode(const QString &weightUnit)
{
    static const std::array<std::pair<const char *, int>, 7> codes = {
        {{"", 0}, {"kg", 1}, {"lb", 2}, {"Nm", 3}, {"N", 4}, {"hg", 5}, {"oz", 6}}};
    // The comparison is exact: "lb" gives 2, but "LB" is not found and gives 1.
    const auto found = std::find_if(codes.begin(), codes.end(),
                                    [&](const auto &code) { return weightUnit == QLatin1String(code.first); });
    return found == codes.end() ? 1 : found->second;
}

// Types 3 and 2 are written as 1 and 0, and others pass unchanged, so on the card 3 cannot be told
// from 1, nor 2 from 0.
int CardTypeOnCard(int cardType)
{
    if (cardType == 3)
        return 1;
    if (cardType == 2)
        return 0;
    return cardType;
}

// Values of one area's fields or one record, in the order of the layout's fields.
using Values = std::vector<int>;

// The code goes onto the card; the rounding of loads needs the name as well.
struct LoadUnit
{
    int code = 1;
    QString name;
};

// How InstructionOf picks the text: cut to the strength limit, taken whole, or taken whole with
// the activity's comments standing in for an empty instruction.
enum class InstructionText { CutForStrength, Whole, WholeOrComments };

// The areas of one kind of card exercise and what its exercise entry says
// about the machine.
struct AreaFormat
{
    // The parameter and set names are looked up in the card layout and must exist there. The
    // results name is only written out, as an empty element.
    std::string_view parameters;
    std::string_view sets;
    std::string_view results;
    int manufacturer;
    std::optional<int> machineMode; // none: the activity's own
    bool narrow16;                  // integers go out as signed 16-bit values
    InstructionText instruction;
    // Both functions return values in the order of the layout's fields. A list in another order
    // would put values under the wrong element names without any error.
    Values (*parameterValues)(const webTrprogSettings &, const LoadUnit &);
    std::vector<Values> (*recordValues)(const webTrProgActivity &, const LoadUnit &);
};

// Gives the settings or throws, so the value functions need no null check. Nothing in this file
// catches the error, so it ends the writing of the whole card.
const webTrprogSettings &SettingsOf(const webTrProgActivity &activity)
{
    const webTrprogSettings *settings = activity.GetSettings();
    if (!settings)
        throw KioskError(QStringLiteral("Exercise %1 has no settings!").arg(activity.GetActivityName()));
    return *settings;
}

Values StrengthParameters(const webTrprogSettings &settings, const LoadUnit &units)
{
    // A rest above 255 is written as 0, not capped: 255 stays 255, and 256 becomes 0.
    return {units.code, settings.GetRest() > 255 ? 0 : settings.GetRest()};
}

std::vector<Values> StrengthSets(const webTrProgActivity &activity, const LoadUnit &units)
{
    std::vector<Values> sets;
    // Loads are kept in grams and rounded into the card's unit here. The order is load,
    // repetitions, heart rate.
    for (const auto &set : SettingsOf(activity).GetSets())
        sets.push_back({RoundWeightFromGrams(set->GetLoad(), units.code, units.name), set->GetReps(), set->GetHR()});
    return sets;
}

Values StepParameters(const webTrprogSettings &settings, const LoadUnit &)
{
    return {settings.GetHRAbort() ? 1 : 0, settings.GetPofm()};
}

// Bikes: time, resistance, cadence, heart rate; the treadmill: time, elevation
// and speed in tenths, heart rate.
std::vector<Values> Steps(const webTrProgActivity &activity, const LoadUnit &)
{
    std::vector<Values> steps;
    for (const auto &step : SettingsOf(activity).GetSets())
        steps.push_back({step->GetTime(), SaturatedInt(step->GetRes()), SaturatedInt(step->GetRpm()), step->GetHR()});
    return steps;
}

// These programmes have no parameters of their own in this area; the single 0 fills its first
// field.
Values MachineProgramArea(const webTrprogSettings &, const LoadUnit &)
{
    return {0};
}

// Gives exactly one record, so the entry of such an exercise names one set.
std::vector<Values> MachineProgramSet(const webTrProgActivity &activity, const LoadUnit &)
{
    const MachineProgramParameters p = GetMachineProgramParameters(activity);
    return {{p.programId, p.reversibleMotion, p.parameter1, p.parameter2, p.parameter3, p.time}};
}

// The one format without a fixed machine mode: the entry takes the activity's own.
constexpr AreaFormat kStrength{"VekParametersArea", "VekSetsArea", "VekResultsArea", 1, std::nullopt, false,
                               InstructionText::CutForStrength, StrengthParameters, StrengthSets};
constexpr AreaFormat kBike{"MonarkBasicParametersArea", "MonarkBasicSetsArea", "MonarkBasicResultsArea", 5, 3, true,
                           InstructionText::Whole, StepParameters, Steps};
// Shares the bike's manufacturer and value functions; only the area names and the machine mode
// tell the two apart on the card.
constexpr AreaFormat kTreadmill{"HPCosmosBasicParametersArea", "HPCosmosBasicSetsArea", "HPCosmosBasicResultsArea",
                                5, 1, true, InstructionText::Whole, StepParameters, Steps};
constexpr AreaFormat kMachineProgram{"SCIFITParametersArea", "SCIFITSetsArea", "SCIFITResultsArea", 8, 0, false,
                                     InstructionText::WholeOrComments, MachineProgramArea, MachineProgramSet};

// The areas of an exercise kind; null for kinds that stay off the card.
const AreaFormat *AreasOf(int kind)
{
    // Both the count and the gathering of exercises ask here, so a kind given areas in this switch
    // appears in both at once.
    switch (CardAreasOf(kind)) {
    case CardAreas::Strength: return &kStrength;
    case CardAreas::Bike: return &kBike;
    case CardAreas::Treadmill: return &kTreadmill;
    case CardAreas::MachineProgram: return &kMachineProgram;
    case CardAreas::None: break;
    }
    return nullptr;
}

QString InstructionOf(const webTrProgActivity &activity, InstructionText rule)
{
    switch (rule) {
    case InstructionText::CutForStrength:
        return CutToUnits(activity.GetInstruction(), kStrengthInstructionUnits);
    case InstructionText::Whole:
        return activity.GetInstruction();
    case InstructionText::WholeOrComments:
        return activity.GetInstruction().isEmpty() ? activity.GetComments() : activity.GetInstruction();
    }
    return {};
}

// What the three parameters of a machine program hold, by kind; values
// multiplied by 10 are cut after the multiplication.
using ProgramValue = int (*)(const webTrprogSettings &);

// The multiplication comes first so that one decimal survives the cut: 7.25 becomes 72.5 and then
// 72.
int Tenfold(double value)
{
    return SaturatedInt(value * 10);
}

// Fills the unused places of a row, so all three functions can be called without a null check.
constexpr ProgramValue kNothing = [](const webTrprogSettings &) { return 0; };
constexpr ProgramValue kLevel = [](const webTrprogSettings &s) { return s.GetLevel(); };
constexpr ProgramValue kTargetHR = [](const webTrprogSettings &s) { return s.GetHR(); };
constexpr ProgramValue kResistance = [](const webTrprogSettings &s) { return s.GetRes(); };
constexpr ProgramValue kCadence = [](const webTrprogSettings &s) { return Tenfold(s.GetRpm()); };
constexpr ProgramValue kSpeed = [](const webTrprogSettings &s) { return Tenfold(s.GetSpeedKmh()); };
constexpr ProgramValue kMinSpeed = [](const webTrprogSettings &s) { return Tenfold(s.GetMinSpeedKmh()); };
constexpr ProgramValue kMaxSpeed = [](const webTrprogSettings &s) { return Tenfold(s.GetMaxSpeedKmh()); };
constexpr ProgramValue kGrade = [](const webTrprogSettings &s) { return Tenfold(s.GetGrade()); };
constexpr ProgramValue kMinGrade = [](const webTrprogSettings &s) { return Tenfold(s.GetMinGrade()); };
constexpr ProgramValue kMaxGrade = [](const webTrprogSettings &s) { return Tenfold(s.GetMaxGrade()); };

// Describes how one group of exercise kinds fills the machine's three parameters. Their meaning
// changes from row to row, so a value's place matters as much as the value.
struct MachineProgramRow
{
    KindSet kinds;
    bool numbered; // the machine runs the program of the settings' number
    ProgramValue parameter1;
    ProgramValue parameter2;
    ProgramValue parameter3;
};

// The first row that holds the kind decides.
constexpr MachineProgramRow kMachinePrograms[] = {
    {{kinds::HillProgram}, true, kLevel, kNothing, kNothing},
    {kinds::LevelPrograms, false, kLevel, kNothing, kNothing},
    {{kinds::HeartRateProgram}, false, kTargetHR, kNothing, kNothing},
    {{kinds::WattProgram}, false, kResistance, kNothing, kNothing},
    {{kinds::PedalRateProgram}, false, kCadence, kNothing, kNothing},
    {kinds::SpeedAndGradePrograms, false, kSpeed, kGrade, kNothing},
    {{kinds::SpeedAndHeartRateProgram}, false, kSpeed, kTargetHR, kNothing},
    {{kinds::GradeProgram}, true, kSpeed, kMinGrade, kMaxGrade},
    {{kinds::SpeedProgram}, true, kMinSpeed, kGrade, kMaxSpeed},
};

// One exercise of the card with everything its entry and areas hold.
struct CardExercise
{
    // Not owned: it points into the training programme, which must outlive the list of exercises.
    const webTrProgActivity *activity;
    const AreaFormat *areas;
    std::string name; // escaped for an attribute
    Values parameters;
    std::vector<Values> records;
};

// Collects the text and checks nothing. Callers pass values already escaped and close what they
// open.
class CardXml
{
public:
    void Append(std::initializer_list<std::string_view> pieces)
    {
        for (const std::string_view piece : pieces)
            m_text += piece;
    }
    void Element(std::string_view name, std::string_view value) { Append({"<", name, ">", value, "</", name, ">"}); }
    void Element(std::string_view name, int value) { Element(name, std::to_string(value)); }
    // With empty set the element closes itself and needs no end tag; otherwise the caller has to
    // write one.
    void OpenArea(std::string_view element, const std::string &exerciseName, bool empty = false)
    {
        Append({"<", element, " ExerciseName='", exerciseName, empty ? "'/>" : "'>"});
    }

    // An area with its fields and records as the card layout names them.
    void Area(std::string_view element, const CardExercise &exercise, const Values &fields,
              const std::vector<Values> &records)
    {
        // The lookup result is used without a check, so the element must be an area the layout
        // knows.
        const AreaSpec &spec = *FindAreaSpec(element);
        const bool narrow16 = exercise.areas->narrow16;
        OpenArea(element, exercise.name);
        Fields(spec.fields, fields, narrow16);
        for (const Values &record : records) {
            Append({"<", spec.record.element, ">"});
            Fields(spec.record.fields, record, narrow16);
            Append({"</", spec.record.element, ">"});
        }
        Append({"</", element, ">"});
    }

    // Moves the text out, so this is the last call on the object.
    std::string Take() { return std::move(m_text); }

private:
    void Fields(std::span<const FieldRule> rules, const Values &values, bool narrow16)
    {
        // Pairs rules and values by position and stops at the shorter list. An area given no
        // values therefore writes no fields, which WriteAreas relies on for the sets area.
        for (std::size_t i = 0; i < rules.size() && i < values.size(); ++i) {
            // Tenths are written as a decimal, 55 as "5.5", and are not narrowed. Other values of
            // a 16-bit area wrap into the signed range: 40000 goes out as -25536.
            if (rules[i].conversion == FieldConversion::Tenths)
                Element(rules[i].name, FormatTenths(values[i]));
            else
                Element(rules[i].name, narrow16 ? std::int16_t(values[i]) : values[i]);
        }
    }

    std::string m_text;
};

void WriteHeader(CardXml &xml, const webPerson &member, const webTrProg &program, int cardType, DateTime now,
                 int exercises)
{
    const DateTime::Fields today = now.Decode();
    xml.Append({"<CardHeader>"});
    xml.Append({"<CardID>U", std::to_string(member.GetId()), "</CardID>"});
    xml.Element("CardType", CardTypeOnCard(cardType));
    // The order matters: cut, then replace, then escape. A cut after the escaping could split an
    // "&amp;" and leave broken XML.
    xml.Element("MemberName", Escaped(ThroughAnsiCodePage(CardMemberName(member.GetWelcomeName())).toUtf8(), false));
    xml.Element("Sex", Escaped(ThroughAnsiCodePage(member.GetGender()).toUtf8(), false));
    xml.Element("DateOfBirthDay", today.day);
    xml.Element("DateOfBirthMonth", today.month);
    xml.Element("DateOfBirthYear", today.year);
    xml.Element("Weight", kCardWeight);
    xml.Element("Height", kCardHeight);
    // A maximum heart rate below 1 counts as not known and gets the default of 190.
    xml.Element("MaxHR", member.GetMaxHR() >= 1 ? member.GetMaxHR() : kDefaultMaxHR);
    xml.Element("FastMode", program.GetFastMode() ? 1 : 0);
    xml.Element("NumberOfExercises", exercises);
    xml.Append({"</CardHeader>"});
}

void WriteEntry(CardXml &xml, const CardExercise &exercise)
{
    const webTrProgActivity &activity = *exercise.activity;
    xml.Append({"<Exercise Name='", exercise.name, "'>"});
    xml.Element("ExerciseTypeID", activity.GetExerciseTypeId());
    xml.Element("MachineID", activity.GetMachineId());
    xml.Element("ManufactureID", exercise.areas->manufacturer);
    xml.Element("MachineMode", exercise.areas->machineMode.value_or(activity.GetMachineMode()));
    // Taken from the same records that WriteAreas writes later, so the announced number of sets
    // and the sets themselves cannot differ.
    xml.Element("NumberOfSets", int(exercise.records.size()));
    // A newly written card has nothing performed yet, so this count and the status start at 0.
    xml.Element("NumberOfPerformedSets", 0);
    xml.Element("Status", 0);
    xml.Append({"</Exercise>"});
}

void WriteAreas(CardXml &xml, const CardExercise &exercise)
{
    const AreaFormat &areas = *exercise.areas;
    xml.Area(areas.parameters, exercise, exercise.parameters, {});
    // The sets area gets records and no fields of its own, the reverse of the parameters area
    // above.
    xml.Area(areas.sets, exercise, {}, exercise.records);
    xml.OpenArea(areas.results, exercise.name, true);
    const QString instruction = InstructionOf(*exercise.activity, areas.instruction);
    // Without an instruction the whole area is left out, not written empty.
    if (instruction.isEmpty())
        return;
    xml.OpenArea("InstructionsArea", exercise.name);
    xml.Element("Instruction", Escaped(instruction.toUtf8(), false));
    xml.Append({"</InstructionsArea>"});
}

std::vector<CardExercise> CardExercises(const webTrProg &program, const LoadUnit &units)
{
    std::vector<CardExercise> exercises;
    for (const auto &activity : program.GetActivities()) {
        // Kinds without card areas are skipped before their settings are asked for, so such an
        // activity may lack settings without stopping the card.
        const AreaFormat *areas = AreasOf(activity->GetExerciseType());
        if (!areas)
            continue;
        // The name is escaped once here, because the entry and each area repeat it as an
        // attribute.
        exercises.push_back({activity.get(), areas, Escaped(activity->GetActivityName().toUtf8(), true),
                             areas->parameterValues(SettingsOf(*activity), units),
                             areas->recordValues(*activity, units)});
    }
    return exercises;
}

}

QString CardMemberName(const QString &welcomeName)
{
    return CutToUnits(welcomeName, kCardMemberNameUnits);
}

// Uses the same test as the writing, so it gives the number the header will carry. It does not
// look at the settings and so does not throw for an activity without them.
int CountCardExercises(const webTrProg &program)
{
    const auto &activities = program.GetActivities();
    return int(std::count_if(activities.begin(), activities.end(),
                             [](const auto &activity) { return AreasOf(activity->GetExerciseType()) != nullptr; }));
}

// Looks up the activity's kind in the programme table and lets that row read the settings. A speed
// programme with minimum 4.5, grade 1.5 and maximum 9 gives 45, 15 and 90. A kind in no row gets
// only its time; the other values keep their defaults. Throws when the activity has no settings.
MachineProgramParameters GetMachineProgramParameters(const webTrProgActivity &activity)
{
    const webTrprogSettings &settings = SettingsOf(activity);
    MachineProgramParameters parameters;
    parameters.time = settings.GetDuration();
    const int kind = activity.GetExerciseType();
    for (const MachineProgramRow &row : kMachinePrograms) {
        if (!row.kinds.contains(kind))
            continue;
        // Only numbered rows pass on the settings' programme number; the others write 0 even when
        // the settings hold one.
        parameters.programId = row.numbered ? settings.GetProgramId() : 0;
        parameters.parameter1 = row.parameter1(settings);
        parameters.parameter2 = row.parameter2(settings);
        parameters.parameter3 = row.parameter3(settings);
        break;
    }
    return parameters;
}

std::string FormatTenths(int tenths)
{
    // Widened before taking the magnitude, because that of the smallest int does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(tenths));
    // The sign is written on its own, since whole-number division would lose it: -5 tenths has a
    // whole part of 0 and still has to read "-0.5".
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += std::to_string(magnitude % 10);
    return text;
}

std::string WriteCardXml(const webPerson &member, const webTrProg &program, int cardType, const QString &weightUnit,
                         DateTime now)
{
    // Gathering comes first because the header already needs the number of exercises.
    const std::vector<CardExercise> exercises = CardExercises(program, {UnitsCode(weightUnit), weightUnit});
    CardXml xml;
    // The root name is the one the card XML parser insists on, and the version is what it hands to
    // its encoder's check.
    xml.Append({"<?xml version='1.0'?><VekSmartCard ver='1.17'>"});
    WriteHeader(xml, member, program, cardType, now, int(exercises.size()));
    xml.Append({"<ExercisesFAT>"});
    for (const CardExercise &exercise : exercises)
        WriteEntry(xml, exercise);
    xml.Append({"</ExercisesFAT><OtherSections>"});
    // A second pass over the same list: the table of all exercises has to be closed before the
    // first area begins.
    for (const CardExercise &exercise : exercises)
        WriteAreas(xml, exercise);
    xml.Append({"</OtherSections></VekSmartCard>"});
    return xml.Take();
}

}
