#include "ClassScheduleReader.h"

#include <span>
#include <string_view>
#include <variant>

namespace kiosk {

namespace {

using Class = WebScheduledActivity;

// A JSON value goes to the setter by its type: integers and flags as read,
// texts with a JSON null as "null" (the date and time setters read that as
// none); a reader function takes the value itself.
using ClassSetter = std::variant<void (Class::*)(int), void (Class::*)(bool), void (Class::*)(const QString &),
                                 void (*)(Class &, const JsonNode &)>;

struct ClassKey
{
    std::string_view key;
    ClassSetter setter;
};

// The picture's "null" means no picture of its own: the classes screen then
// shows the catalogue picture of the class's activity.
void SetPictureOrNone(Class &record, const JsonNode &value)
{
    const QString text = value.asString();
    record.SetPicture(text == QLatin1String("null") ? QString() : text);
}

constexpr ClassKey kClassKeys[] = {
    {"id", &Class::SetId},
    {"facility", &Class::SetFacility},
    {"name", &Class::SetName},
    {"event_color", &Class::SetEventColor},
    {"start_date", &Class::SetStartDate},
    {"start_time", &Class::SetStartTime},
    {"end_date", &Class::SetEndDate},
    {"end_time", &Class::SetEndTime},
    {"max_persons", &Class::SetMaxPersons},
    {"persons_signed", &Class::SetPersonsSigned},
    {"available_activity", &Class::SetAvailableActivity},
    {"location_name", &Class::SetLocationName},
    {"supervisor_name", &Class::SetSupervisorName},
    {"description", &Class::SetDescription},
    {"picture", &SetPictureOrNone},
    {"cancellations_by", &Class::SetCancellationsBy},
    {"reservations_at", &Class::SetReservationsAt},
    {"reservations_by", &Class::SetReservationsBy},
    {"reservation_expires", &Class::SetReservationExpires},
    {"reservation_facility_restrict", &Class::SetReservationFacilityRestrict},
    {"prevent_client_signup", &Class::SetPreventClientSignup},
    {"visability", &Class::SetVisability},
};

// A booking's "available_scheduled_activity" is the booked class's id.
constexpr ClassKey kBookingKeys[] = {
    {"id", &Class::SetId},
    {"user", &Class::SetUser},
    {"event_color", &Class::SetEventColor},
    {"available_scheduled_activity", &Class::SetAvailableActivity},
};

void Store(Class *record, const ClassSetter &setter, const JsonNode &value)
{
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, void (Class::*)(int)>)
                (record->*member)(value.asInt());
            else if constexpr (std::is_same_v<Member, void (Class::*)(bool)>)
                (record->*member)(value.asBool());
            else if constexpr (std::is_same_v<Member, void (Class::*)(const QString &)>)
                (record->*member)(value.asString());
            else
                member(*record, value);
        },
        setter);
}

std::unique_ptr<Class> ReadRecord(std::span<const ClassKey> keys, const JsonNode &object)
{
    auto record = std::make_unique<Class>();
    for (const ClassKey &k : keys) {
        if (object.has(k.key))
            Store(record.get(), k.setter, object[k.key]);
    }
    return record;
}

// Replaces the list with one record per element; false when there is none.
bool ReadList(std::span<const ClassKey> keys, const JsonNode &answer, ScheduledActivityList &list)
{
    list.clear();
    for (int i = 0; i < answer.size(); ++i)
        list.push_back(ReadRecord(keys, answer[i]));
    return answer.size() > 0;
}

}

bool ParseClassSchedule(const JsonNode &answer, ScheduledActivityList &classes)
{
    return ReadList(kClassKeys, answer, classes);
}

bool ParseBookings(const JsonNode &answer, BookingList &bookings)
{
    return ReadList(kBookingKeys, answer, bookings);
}

void ParseBookingAnswer(const JsonNode &answer, BookingList &bookings)
{
    bookings.push_back(ReadRecord(kBookingKeys, answer));
}

}
