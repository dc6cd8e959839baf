/*
 * Copies the measured values of a body composition activity from its JSON into a new settings
 * object, which the activity then takes over. A table pairs each key with a conversion and a
 * setter, and one call applies the whole table.
 */
#include "KindBlocks.h"

// Body composition (38): a measurement with nothing planned, whose values come
// from its "results". Every key is optional.

namespace kiosk {

namespace {

using C = Conversion;
using S = webTrprogSettings;

// The keys are looked up inside "results", not in the activity's own object. The conversion
// belongs to the key: "metabolic_age" is read as a number, "age_in_test" as an integer.
constexpr KeyRule<S> kBodyComposition[] = {
    {kResultReaders, "fat_percent", C::Number, &S::SetFatPercent, Optional},
    {kResultReaders, "bmi", C::Number, &S::SetBmi, Optional},
    {kResultReaders, "bmr", C::Kilocalories, &S::SetBmr, Optional},
    {kResultReaders, "weight_in_test", C::Number, &S::SetWeightInTest, Optional},
    {kResultReaders, "height_in_test", C::Number, &S::SetHeightInTest, Optional},
    {kResultReaders, "fat_mass", C::Number, &S::SetFatMass, Optional},
    {kResultReaders, "fat_free_mass", C::Number, &S::SetFatFreeMass, Optional},
    {kResultReaders, "tbw", C::Number, &S::SetTbw, Optional},
    {kResultReaders, "tbw_percent", C::Number, &S::SetTbwPercent, Optional},
    {kResultReaders, "visceral_score", C::Number, &S::SetVisceralScore, Optional},
    {kResultReaders, "metabolic_age", C::Number, &S::SetMetabolicAge, Optional},
    {kResultReaders, "muscle_mass", C::Number, &S::SetMuscleMass, Optional},
    {kResultReaders, "bone_mass", C::Number, &S::SetBoneMass, Optional},
    {kResultReaders, "age_in_test", C::Integer, &S::SetAgeInTest, Optional},
    {kResultReaders, "gender", C::Text, &S::SetGender, Optional},
};

}

// A measurement not taken, or one without "results", gets no settings.
ActivityFate ReadBodyComposition(const KindInput &input)
{
    // An empty "results" object still passes this test, so the activity then gets a settings
    // object with no measured values read into it.
    if (Performed(input.activity) && input.element.has("results")) {
        auto settings = std::make_unique<webTrprogSettings>();
        ReadKeys<webTrprogSettings>(kBodyComposition, input.reader, input.kind, input.element["results"], *settings);
        // Handed over only after reading, so an exception on the way leaves the activity's
        // settings as they were.
        input.activity.SetSettings(std::move(settings));
    }
    return ActivityFate::Added;
}

}
