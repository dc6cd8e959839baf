#pragma once

#include "platform/DateTime.h"

#include <QString>

// One group class of the gym's schedule, or one booking of the member.
class WebScheduledActivity
{
public:
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    QString GetName() const { return name; }
    void SetName(const QString &value) { name = value; }

    // Day of the class (local); the setters read the server's UTC date-time texts.
    kiosk::DateTime GetStartDate() const { return start_date; }
    void SetStartDate(const QString &serverText);
    void SetEndDate(const QString &serverText);
    // Times of day as the server writes them, without zone conversion.
    kiosk::DateTime GetStartTime() const { return start_time; }
    void SetStartTime(const QString &serverText);
    kiosk::DateTime GetEndTime() const { return end_time; }
    void SetEndTime(const QString &serverText);

    int GetVisability() const { return visability; }
    void SetVisability(int value) { visability = value; }
    // 1 signed up, 2 full, 3 places free.
    int GetSignUpState() const { return sign_up_state; }
    void SetSignUpState(int value) { sign_up_state = value; }
    int GetMaxPersons() const { return max_persons; }
    void SetMaxPersons(int value) { max_persons = value; }
    int GetPersonsSigned() const { return persons_signed; }
    void SetPersonsSigned(int value) { persons_signed = value; }
    QString GetDescription() const { return description; }
    void SetDescription(const QString &value) { description = value; }
    QString GetEventColor() const { return event_color; }
    void SetEventColor(const QString &value) { event_color = value; }
    void SetFacility(int value) { facility = value; }
    QString GetLocationName() const { return location_name; }
    void SetLocationName(const QString &value) { location_name = value; }
    int GetAvailableActivity() const { return available_activity; }
    void SetAvailableActivity(int value) { available_activity = value; }
    QString GetSupervisorName() const { return supervisor_name; }
    void SetSupervisorName(const QString &value) { supervisor_name = value; }
    // The member a booking belongs to.
    int GetUser() const { return user; }
    void SetUser(int value) { user = value; }

    // Folder below the server's "media/" and local file name of the class picture,
    // both empty when the server's text does not give a safe name.
    QString GetPictureFileName() const { return picture_file_name; }
    QString GetPicturePath() const { return picture_path; }
    void SetPicture(const QString &picture);

    bool IsSignedUp() const { return signed_up; }
    void SetSignedUp(bool value) { signed_up = value; }
    void SetCancellationsBy(int minutes) { cancellations_by = minutes; }
    void SetReservationsAt(int minutes) { reservations_at = minutes; }
    void SetReservationsBy(int minutes) { reservations_by = minutes; }
    void SetReservationExpires(int value) { reservation_expires = value; }
    void SetReservationFacilityRestrict(bool value) { reservation_facility_restrict = value; }
    void SetPreventClientSignup(bool value) { prevent_client_signup = value; }

    // Whether the member may book the class now, at a kiosk of the given facility.
    bool CanReserve(int kioskFacility) const;
    // Whether a booking of the class may be cancelled now.
    bool CanCancel() const;

private:
    kiosk::DateTime ClassStart() const;

    int id = 0;
    QString name;
    kiosk::DateTime start_date;
    kiosk::DateTime end_date;
    kiosk::DateTime start_time;
    kiosk::DateTime end_time;
    int visability = 0;
    int sign_up_state = 0;
    int max_persons = 0;
    int persons_signed = 0;
    QString description;
    QString event_color;
    int facility = 0;
    QString location_name;
    int available_activity = 0;
    QString supervisor_name;
    int user = 0;
    QString picture_file_name;
    QString picture_path;
    bool signed_up = false;
    int cancellations_by = 0;
    int reservations_at = 0;
    int reservations_by = 0;
    int reservation_expires = 0;
    bool reservation_facility_restrict = false;
    bool prevent_client_signup = false;
};
