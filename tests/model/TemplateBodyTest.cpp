/*
 * Checks the JSON text that turns a training template into a member's program. Each test builds a
 * one-activity template and asks BuildProgramJSON for the body with a user id, a gender and an
 * age. The first compares the whole text, so field order counts as well as values; the second
 * looks only at the load, which gender and age reduce.
 */
#include "common/ModelBuilders.h"
#include "model/WebTrainingTemplate.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<WebTrainingTemplate> Template(int plannedLoad)
{
    auto t = std::make_unique<WebTrainingTemplate>();
    t->SetId(4);
    t->SetName(QStringLiteral("Aloittelija"));
    t->SetFacility(3);
    t->SetFastMode(true);
    t->SetUsePerformedLoad(1);
    t->SetUpdateType(2);
    auto activity = kiosktest::Strength(12, {{plannedLoad, 10}});
    activity->SetActivityName(QStringLiteral("Leg press"));
    activity->SetOrderIndex(1);
    activity->GetSettings()->SetUnits(QStringLiteral("kg"));
    activity->GetSettings()->SetRest(60);
    // Must come before the activity is moved into the template, which leaves the local pointer
    // empty.
    webTrprogSet &set = *activity->GetSettings()->GetSets()[0];
    set.SetHR(120);
    set.SetUpdate(2500);
    set.SetRepsCond(8);
    t->GetActivities().push_back(std::move(activity));
    return t;
}

TEST(WebTrainingTemplate, ProgramBodyForANewMember)
{
    // A man of 25 gets the planned load unreduced, so 50000 appears as it was set.
    EXPECT_EQ(Template(50000)->BuildProgramJSON(1234, QStringLiteral("M"), 25),
              R"({"facility":3,"fast_mode":true,"current":"true","update_1rm_values":false,)"
              R"("user":1234,"active":"true","training_category":1,"name":"Aloittelija",)"
              R"("parameters":{"use_performed_load":1,"update_type":2,"circuit_training":false},)"
              R"("activities":[{"comments":"","order_index":1,"activity":12,"active":"true",)"
              R"("activity_name":"Leg press","settings":{"units":"kg","rest":60,"prec":1,"sets":[)"
              R"({"load":50000,"HR":120,"reps":10,"update":2500,"reps_cond":8,"load_cond":0}]}}]})");

    WebTrainingTemplate empty;
    EXPECT_TRUE(empty.BuildProgramJSON(1, QStringLiteral("F"), 40).endsWith(R"("activities":[]})"));
}

// Up to 30 years the load stays whole, from 31 it is x 0.8, from 50 x 0.75 and from 66 x 0.5; "F"
// takes a further x 0.8 first. A woman of 40 gets 50000 x 0.8 x 0.8 = 32000. The lower-case "f"
// brings no reduction.
TEST(WebTrainingTemplate, LoadsAdjustedByGenderAndAge)
{
    struct Case
    {
        const char *gender;
        int age;
        int load;
    };
    const Case cases[] = {
        {"M", 25, 50000}, {"F", 25, 40000}, {"M", 40, 40000}, {"F", 40, 32000}, {"M", 66, 25000},
        {"F", 70, 20000}, {"M", 30, 50000}, {"M", 31, 40000}, {"M", 49, 40000}, {"M", 50, 37500},
        {"M", 65, 37500}, {"F", 55, 30000}, {"f", 25, 50000},
    };
    for (const Case &c : cases) {
        const QByteArray body = Template(50000)->BuildProgramJSON(1, QString::fromLatin1(c.gender), c.age);
        EXPECT_TRUE(body.contains("{\"load\":" + QByteArray::number(c.load) + ",\"HR\""))
            << c.gender << c.age << ": " << body.constData();
    }
    // Each product is cut to whole grams: 12345 x 0.8 = 9876, x 0.75 = 7407.
    EXPECT_TRUE(Template(12345)->BuildProgramJSON(1, QStringLiteral("F"), 55).contains("\"load\":7407,"));
}

}
