#include "KindBlocks.h"

#include "shell/core/Catalogues.h"

// Kind 12, the isometric test: a sequence of named performances, each with its
// number of measurements and lever-arm position from "performances_defaults".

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

// A performance without defaults keeps what it has; the others go on.
void ApplyDefaults(QList<IsometricPerformances> &sequence, const JsonNode &defaults, int activityId)
{
    for (IsometricPerformances &performance : sequence) {
        try {
            const JsonNode own = MemberNamed(defaults, performance.performance_key);
            if (own.has("number_of_measurements"))
                performance.number_of_measurements = own["number_of_measurements"].asInt();
            if (own.has("arm_position_m")) {
                performance.arm_position_m = own["arm_position_m"].asInt();
                performance.arm_position_name = GetArmSettingName(activityId, performance.arm_position_m);
            }
        } catch (const JsonError &) {
        }
    }
}

}

ActivityFate ReadIsometric(const KindInput &input)
{
    const JsonNode source = input.element["settings"];
    QList<IsometricPerformances> sequence = Sequence(source);
    if (source.has("performances_defaults"))
        ApplyDefaults(sequence, source["performances_defaults"], input.activity.GetActivity());
    auto settings = std::make_unique<webTrprogSettings>();
    settings->SetIsometricPerformances(sequence);
    input.activity.SetSettings(std::move(settings));
    return ActivityFate::Added;
}

}
