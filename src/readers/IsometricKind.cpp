#include "KindBlocks.h"

#include "catalogue/Catalogues.h"

// Kind 12, the isometric test: a sequence of named performances, each with its
// number of measurements and lever-arm position from "performances_defaults";
// in a visit also the values measured, from the results' "performances".

namespace kiosk {

namespace {

bool SameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

// The first member whose name matches, ASCII letters compared without case.
JsonNode MemberNamed(const JsonNode &object, const QString &name)
{
    for (int i = 0; i < object.size(); ++i) {
        const JsonNode member = object[i];
        if (SameName(member.name(), name))
            return member;
    }
    throw JsonError(QStringLiteral("no member named \"%1\"").arg(name));
}

QList<IsometricPerformances> Sequence(const JsonNode &settings)
{
    QList<IsometricPerformances> sequence;
    if (!settings.has("performances_sequence"))
        return sequence;
    const JsonNode names = settings["performances_sequence"];
    for (int i = 0; i < names.size(); ++i) {
        IsometricPerformances performance;
        performance.sequence_number = i + 1;
        performance.performance_key = names[i].asString();
        sequence.append(performance);
    }
    return sequence;
}

// The training program takes the lever arm only from a default that also
// gives the number of measurements; the last visit takes each on its own.
constexpr ReaderSet kArmNeedsCount{Reader::Program};

// Runs `read` on the member of `object` named like each performance; a
// performance without one, or whose reading fails, keeps what it has.
template <class Read>
void ForEachNamed(QList<IsometricPerformances> &sequence, const JsonNode &object, Read read)
{
    for (IsometricPerformances &performance : sequence) {
        try {
            read(performance, MemberNamed(object, performance.performance_key));
        } catch (const JsonError &) {
        }
    }
}

void ApplyDefaults(QList<IsometricPerformances> &sequence, const JsonNode &defaults, const KindInput &input)
{
    const bool armNeedsCount = kArmNeedsCount.contains(input.reader);
    const int activityId = input.activity.GetActivity();
    ForEachNamed(sequence, defaults, [&](IsometricPerformances &performance, const JsonNode &own) {
        const bool hasCount = own.has("number_of_measurements");
        if (hasCount)
            performance.number_of_measurements = own["number_of_measurements"].asInt();
        if (own.has("arm_position_m") && (hasCount || !armNeedsCount)) {
            performance.arm_position_m = own["arm_position_m"].asInt();
            performance.arm_position_name = GetArmSettingName(activityId, performance.arm_position_m);
        }
    });
}

void ApplyMeasurements(QList<IsometricPerformances> &sequence, const JsonNode &performances)
{
    ForEachNamed(sequence, performances, [](IsometricPerformances &performance, const JsonNode &own) {
        if (!own.has("measurements"))
            return;
        const JsonNode values = own["measurements"];
        for (int i = 0; i < values.size(); ++i)
            performance.measurements.append(values[i].asInt());
    });
}

}

ActivityFate ReadIsometric(const KindInput &input)
{
    const JsonNode source = input.element["settings"];
    QList<IsometricPerformances> sequence = Sequence(source);
    if (source.has("performances_defaults"))
        ApplyDefaults(sequence, source["performances_defaults"], input);
    if (kResultReaders.contains(input.reader) && Performed(input.activity)) {
        const JsonNode results = input.element["results"];
        if (results.has("performances"))
            ApplyMeasurements(sequence, results["performances"]);
    }
    auto settings = std::make_unique<webTrprogSettings>();
    settings->SetIsometricPerformances(sequence);
    input.activity.SetSettings(std::move(settings));
    return ActivityFate::Added;
}

}
