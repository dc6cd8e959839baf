#pragma once

#include "webTrProgActivity.h"

#include <QString>

// One training program of the member, owning its activities.
class webTrProg
{
public:
    webTrProg() = default;
    webTrProg(const webTrProg &) = delete;
    webTrProg &operator=(const webTrProg &) = delete;

    QString GetName() const { return name; }
    void SetName(const QString &value) { name = value; }
    void SetActive(int value) { active = value != 0; }
    // The current program is the one written to the card.
    bool IsCurrent() const { return current; }
    void SetCurrent(bool value) { current = value; }
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    int GetTrainingCategory() const { return training_category; }
    void SetTrainingCategory(int value) { training_category = value; }
    int GetFacility() const { return facility; }
    void SetFacility(int value) { facility = value; }
    // Visits of a fast-mode program are sent with visit type 2.
    bool GetFastMode() const { return fast_mode; }
    void SetFastMode(bool value) { fast_mode = value; }
    // In the server's order; readers append.
    kiosk::ActivityList &GetActivities() { return activities; }
    const kiosk::ActivityList &GetActivities() const { return activities; }
    // Listed among today's programs.
    bool GetForToday() const { return for_today; }
    void SetForToday(bool value) { for_today = value; }

private:
    QString name;
    bool active = false;
    bool current = false;
    int id = 0;
    int training_category = 0;
    int facility = 0;
    bool fast_mode = false;
    kiosk::ActivityList activities;
    bool for_today = false;
};
