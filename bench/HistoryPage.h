/*
 * Builds one page of JSON by appending to a single string: HistoryPage writes the page and visit
 * wrappers and has AppendStrength or AppendBike add each activity in place. The shape's values are
 * pasted in unescaped, so the text stays valid JSON only while next holds no quote or backslash.
 * Nothing but the shape affects the output, so equal shapes give identical pages.
 */
#pragma once

// A long visit-history page as the server sends it: 200 visits of 10
// activities each, two of them bike workouts with 300 samples, about 6.5 MB.

#include <string>

struct HistoryPageShape
{
    int member = 42;
    int strengthActivity = 1; // an activity of kind 1 in the catalogue
    int bikeActivity = 13;    // an activity of kind 13
    std::string next = "https://gym.example/mach-api/v1/visits/?o=login&page=2";
    int firstVisitId = 1000;
};

inline void AppendStrength(std::string &out, int activity, int id)
{
    out += R"({"activity_name": "Chest press", "status": "F", "activity": )" + std::to_string(activity)
           + R"(, "id": )" + std::to_string(id)
           + R"(, "training_activity": 9, "settings": {"units": "kg", "prec": 1, "sets": [)";
    // The comma goes before every set but the first, since JSON allows none after the last.
    for (int s = 0; s < 4; ++s)
        out += std::string(s ? "," : "") + R"({"load": 25000, "reps": 10, "HR": 0, "update": 1})";
    out += R"(]}, "results": {"sets": [)";
    for (int s = 0; s < 4; ++s)
        out += std::string(s ? "," : "") + R"({"load": 27500, "reps": 9, "max_hr": 131})";
    out += "]}}";
}

inline void AppendBike(std::string &out, int activity, int id)
{
    out += R"({"activity_name": "Bike", "status": "F", "activity": )" + std::to_string(activity)
           + R"(, "id": )" + std::to_string(id) + R"(, "settings": {"units": "km", "pofm": 300, "steps": [)";
    for (int s = 0; s < 5; ++s)
        out += std::string(s ? "," : "") + R"({"rpm": 80, "res": 120, "time": 120, "HR": 0})";
    out += R"(]}, "results": {"total_calories": 210, "total_distance": 8400, "poms": [)";
    // The samples cycle so that neighbours differ: heart rate runs 110 to 149, rpm 75 to 84, and
    // time goes up in twos from 0 to 598.
    for (int s = 0; s < 300; ++s)
        out += std::string(s ? "," : "") + "{\"HR\": " + std::to_string(110 + s % 40) + ", \"res\": 120, \"rpm\": "
               + std::to_string(75 + s % 10) + ", \"time\": " + std::to_string(2 * s) + "}";
    out += "]}}";
}

inline std::string HistoryPage(const HistoryPageShape &shape = {})
{
    // An empty next becomes a bare null; any other value is put in quotes here, so the shape holds
    // it without them.
    const std::string next = shape.next.empty() ? "null" : "\"" + shape.next + "\"";
    std::string page = R"({"count": 600, "next": )" + next + R"(, "results": [)";
    for (int v = 0; v < 200; ++v) {
        page += std::string(v ? "," : "") + "{\"id\": " + std::to_string(shape.firstVisitId + v)
                + R"(, "visit_type": 1, "facility": 1, "user": )" + std::to_string(shape.member)
                + R"(, "login": "2024-03-01T08:00:00Z",
                   "logout": "2024-03-01T09:05:00Z", "training_program": 12, "comments": "", "activities": [)";
        for (int a = 0; a < 10; ++a) {
            if (a)
                page += ",";
            // Ten ids are set aside for each visit, so none repeats within the page: visit 1003's
            // activity 8 gets 10038.
            const int id = (shape.firstVisitId + v) * 10 + a;
            if (a < 8)
                AppendStrength(page, shape.strengthActivity, id);
            else
                AppendBike(page, shape.bikeActivity, id);
        }
        page += "]}";
    }
    return page + "]}";
}
