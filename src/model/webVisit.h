#pragma once

#include "webTrProgActivity.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>

// One visit of the member to the gym: when it began and ended, which program it
// followed and which activities were planned and performed. Open while logout
// is 0.
class webVisit
{
public:
    webVisit() = default;
    // An independent copy: every field, and a copy of each activity (made by the
    // activity's own copy rule) in list order.
    webVisit(const webVisit &other);
    webVisit &operator=(const webVisit &) = delete;

    // Visit id: the visit end goes to "visits/<id>/".
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    // 1 ordinary, 2 fast mode.
    int GetVisitType() const { return visit_type; }
    void SetVisitType(int value) { visit_type = value; }
    int GetFacility() const { return facility; }
    void SetFacility(int value) { facility = value; }
    int GetUser() const { return user; }
    void SetUser(int value) { user = value; }

    // Local moments; 0 when none (logout 0: the visit is open). The setters read
    // the server's UTC texts and throw kiosk::KioskError for a text that is no
    // date and time. SetLogin also keeps the text itself, which the visit end
    // sends back unchanged; "null" or an empty text leave that text as it was.
    kiosk::DateTime GetLogin() const { return login; }
    void SetLogin(const QString &serverText);
    kiosk::DateTime GetLogout() const { return logout; }
    void SetLogout(const QString &serverText);
    // No end is known: the server showed none, and the kiosk sent none.
    bool IsOpen() const { return !(logout > kiosk::DateTime()); }
    QString GetLoginText() const { return login_text; }
    // That text's moment on the UTC scale with the server's milliseconds, as
    // compared with other moments of the server (ServerMomentUtc); 0 while
    // no text was kept.
    kiosk::DateTime GetLoginMoment() const { return login_moment; }

    // Program the visit followed; 0 when none.
    int GetTrainingProgram() const { return training_program; }
    void SetTrainingProgram(int value) { training_program = value; }
    // Readers and the card-result conversion append.
    kiosk::ActivityList &GetActivities() { return activities; }
    const kiosk::ActivityList &GetActivities() const { return activities; }
    QString GetComments() const { return comments; }
    void SetComments(const QString &value) { comments = value; }
    QString GetTrainingProgramName() const { return training_program_name; }
    void SetTrainingProgramName(const QString &value) { training_program_name = value; }

    // Logout minus login, in days.
    double GetDuration() const;
    // The duration's time of day as "hh:mm" with the regional time separator.
    QString GetDurationText() const;
    // Performed against planned strength volume, each cut to whole hectograms:
    // "125 %"; "0 %" when nothing was planned.
    QString GetPerformedPercentText() const;
    // The strength activities' load indexes, each divided by the number of all
    // activities, summed and shown in whole kilograms (cut).
    qint64 GetPlannedLoadIndex() const;
    qint64 GetPerformedLoadIndex() const;

    // Whether an activity with that activity id has a performed load above 0.
    bool HasPerformedLoadForActivity(int activityId) const;

    // Closes the visit: logout becomes now, or login + 2 hours once 2 whole
    // hours or more lie between login and now (now when there is no login).
    // Returns the body that closes the visit on the server.
    QByteArray BuildVisitEndJSON();

private:
    int id = 0;
    int visit_type = 0;
    int facility = 0;
    int user = 0;
    kiosk::DateTime login;
    kiosk::DateTime logout;
    QString login_text;
    kiosk::DateTime login_moment;
    int training_program = 0;
    kiosk::ActivityList activities;
    QString comments;
    QString training_program_name;
};
