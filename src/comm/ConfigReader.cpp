/*
 * Copies one configuration answer into globals: the weight unit and language fall back to defaults
 * when their keys are missing, while the password rules keep their earlier values.
 */
#include "ConfigReader.h"

#include "settings/Globals.h"

namespace kiosk {

namespace {

// Decimals pick the smaller unit: "SI" with 1 gives "hg", with 0 "kg". Any other units text gives
// "kg" whatever the decimals.
QString WeightUnit(const QString &units, int decimals)
{
    if (units == QLatin1String("SI"))
        return decimals > 0 ? QStringLiteral("hg") : QStringLiteral("kg");
    if (units == QLatin1String("US"))
        return decimals > 0 ? QStringLiteral("oz") : QStringLiteral("lb");
    return QStringLiteral("kg");
}

// A rule is switched on by the text "True" only, and never off again.
void SwitchOnRule(const JsonNode &answer, std::string_view key, bool &rule)
{
    if (answer.has(key) && answer[key].asString() == QLatin1String("True"))
        rule = true;
}

}

bool ParseConfig(const JsonNode &answer)
{
    // An empty answer leaves even the unit and language alone, whereas a non-empty one without
    // "UNITS" sets "kg".
    if (answer.size() == 0)
        return true;
    const QString units = answer.has("UNITS") ? answer["UNITS"].asString() : QString();
    const int decimals = answer.has("DECIMALS") ? answer["DECIMALS"].asInt() : 0;
    gWeightUnit = WeightUnit(units, decimals);
    gNewPersonLanguage = answer.has("NEW_PERSON_LANGUAGE") ? answer["NEW_PERSON_LANGUAGE"].asString()
                                                          : QStringLiteral("en");
    SwitchOnRule(answer, "CLIENT_PASSWORD_MANDATORY_UPPERCASE", gPasswordNeedsUppercase);
    SwitchOnRule(answer, "CLIENT_PASSWORD_MANDATORY_NUMBERS", gPasswordNeedsDigit);
    // Unlike the switches above, a later answer can lower this again.
    if (answer.has("CLIENT_PASSWORD_MIN_LENGTH"))
        gPasswordMinLength = answer["CLIENT_PASSWORD_MIN_LENGTH"].asInt();
    return true;
}

}
