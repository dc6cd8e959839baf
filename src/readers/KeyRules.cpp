/*
 * Turns JSON members into model values as the tables of the exercise kinds direct. ReadKindTable
 * walks one table; the ReadKeys and ReadList templates fill the records and come back to IntegerOf
 * or NumberOf for each numeric field. Settings and results go into one webTrprogSettings, settings
 * first, so a result row may overwrite a settings row. The activity receives that record only when
 * every read has succeeded.
 */
#include "KeyRules.h"

#include "platform/Format.h"

#include <cmath>

namespace kiosk {

namespace {

// Ties go away from zero: 1.25 becomes 1.3 and then 13, and -1.25 gives -13.
double SignedTenthsOf(double value)
{
    if (std::isnan(value))
        return 0;
    // The one-decimal value times ten lies next to a whole number; take that number.
    return std::round(RoundHalfAwayFromZero(value, 1) * 10);
}

double TenthsOf(double value)
{
    // The comparison is false for NaN as well, so NaN gives 0 without a test of its own.
    return value > 0 ? SignedTenthsOf(value) : 0;
}

// The body composition scale reports kilojoules; the value and the result are
// single precision.
double KilocaloriesOf(double kilojoules)
{
    // The factor is a double, so the product is formed in double precision and narrowed once at
    // the end; 4184 kJ gives 1000.
    return static_cast<float>(static_cast<float>(kilojoules) * (1 / 4.184));
}

// Times of a server's steps can be anything; the sum saturates like a read.
int SumOfTimes(const SetList &steps)
{
    // A double holds 2147483647 + 1 exactly, so the limit is applied once, to the full sum.
    double sum = 0;
    for (const auto &step : steps)
        sum += step->GetTime();
    return SaturatedInt(sum);
}

double HalfUpTenthsOf(double value)
{
    // Adding 0.5 before the cut treats the signs differently: 1.25 gives 13, but -1.25 gives -12,
    // where SignedTenths gives -13.
    const double tenths = std::trunc(value * 10 + 0.5);
    return std::isnan(tenths) ? 0 : tenths;
}

}

double NumberOf(const JsonNode &node, Conversion conversion)
{
    switch (conversion) {
    case Conversion::Integer:
    case Conversion::NonZeroInteger:
        return IntegerOf(node, conversion);
    case Conversion::Tenths:
        return TenthsOf(node.asDouble());
    case Conversion::SignedTenths:
        return SignedTenthsOf(node.asDouble());
    case Conversion::HalfUpTenths:
        return HalfUpTenthsOf(node.asDouble());
    case Conversion::Kilocalories:
        return KilocaloriesOf(node.asDouble());
    case Conversion::Flag:
        return node.asBool() ? 1 : 0;
    case Conversion::Number:
    case Conversion::Text:
        break;
    }
    return node.asDouble();
}

// IntegerOf and NumberOf hand conversions to each other. This ends because each passes on only
// those the other computes itself; a new conversion must be computed in one of the two, or the
// calls never return.
int IntegerOf(const JsonNode &node, Conversion conversion)
{
    switch (conversion) {
    case Conversion::NonZeroInteger: {
        const int value = node.asInt();
        // Only an exact 0 is replaced; negative numbers pass through.
        return value == 0 ? 1 : value;
    }
    case Conversion::Tenths:
    case Conversion::SignedTenths:
    case Conversion::HalfUpTenths:
    case Conversion::Kilocalories:
    case Conversion::Flag:
        return SaturatedInt(NumberOf(node, conversion));
    case Conversion::Integer:
    case Conversion::Number:
    case Conversion::Text:
        break;
    }
    return node.asInt();
}

JsonNode MemberOf(const JsonNode &object, std::string_view key, bool required)
{
    return required ? object[key] : object.find(key).value_or(JsonNode());
}

// Any status but exactly "N" counts as performed, an empty one included, so the status must be set
// before the activity is read.
bool Performed(const webTrProgActivity &activity)
{
    return activity.GetStatus() != QLatin1String("N");
}

void ReadList(const ListRule &rule, Reader reader, int kind, const JsonNode &object, SetList &into)
{
    ForEachListElement(rule, reader, kind, object, [&](const JsonNode &element) {
        auto item = std::make_unique<webTrprogSet>();
        ReadKeys(rule.itemKeys, reader, kind, element, *item);
        into.push_back(std::move(item));
    });
}

ActivityFate ReadKindTable(const KindTable &table, const KindInput &input)
{
    const Reader reader = input.reader;
    const char *settingsKey = reader == Reader::Template ? "settings_template" : "settings";
    const JsonNode source = MemberOf(input.element, settingsKey, !table.settingsOptionalIn.contains(reader));
    auto settings = std::make_unique<webTrprogSettings>();
    ReadKeys(table.settingsKeys, reader, input.kind, source, *settings);
    ReadList(table.planned, reader, input.kind, source, settings->GetSets());
    // The sum replaces a duration that a settings key may have stored. Without the check for the
    // key, an absent optional list would overwrite that duration with 0; a list that is present
    // but empty does store 0.
    if (table.sumsPlannedTimeIn.contains(reader) && table.planned.kinds.contains(input.kind)
        && source.has(table.planned.key))
        settings->SetDuration(SumOfTimes(settings->GetSets()));
    if (table.keepsSettingsIn.contains(reader))
        settings->SetSettingsObject(JsonDocument(source));
    if (table.resultsReadIn.contains(reader) && Performed(input.activity)) {
        const JsonNode results = MemberOf(input.element, "results", !table.resultsOptionalIn.contains(reader));
        ReadKeys(table.resultKeys, reader, input.kind, results, *settings);
        ReadList(table.performed, reader, input.kind, results, settings->GetResults());
        QList<resultPOMS> samples;
        ReadList(table.samples, reader, input.kind, results, samples);
        // Runs for every performed activity whose results are read, so a table without a samples
        // list stores an empty one.
        settings->SetPoms(samples);
    }
    input.activity.SetSettings(std::move(settings));
    return ActivityFate::Added;
}

}
