#pragma once

#include "webTrProgActivity.h"

#include <QByteArray>
#include <QString>

// A ready-made strength program kept on the server, owning its activities.
class WebTrainingTemplate
{
public:
    WebTrainingTemplate() = default;
    WebTrainingTemplate(const WebTrainingTemplate &) = delete;
    WebTrainingTemplate &operator=(const WebTrainingTemplate &) = delete;

    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    QString GetName() const { return name; }
    void SetName(const QString &value) { name = value; }
    int GetFacility() const { return facility; }
    void SetFacility(int value) { facility = value; }
    bool GetFastMode() const { return fast_mode; }
    void SetFastMode(bool value) { fast_mode = value; }
    bool GetUpdate1rmValues() const { return update_1rm_values; }
    void SetUpdate1rmValues(bool value) { update_1rm_values = value; }
    bool GetActive() const { return active; }
    void SetActive(bool value) { active = value; }
    // In the template's order; the reader appends.
    kiosk::ActivityList &GetActivities() { return activities; }
    const kiosk::ActivityList &GetActivities() const { return activities; }
    int GetUsePerformedLoad() const { return use_performed_load; }
    void SetUsePerformedLoad(int value) { use_performed_load = value; }
    int GetUpdateType() const { return update_type; }
    void SetUpdateType(int value) { update_type = value; }
    bool GetCircuitTraining() const { return circuit_training; }
    void SetCircuitTraining(bool value) { circuit_training = value; }

    // The body that creates a new member's first program from the template, each
    // planned load adjusted to the member: x 0.8 for a woman ("F"), and by age
    // x 0.8 from 31, x 0.75 from 50, x 0.5 over 65 (each product cut to grams).
    QByteArray BuildProgramJSON(int userId, const QString &gender, int age) const;

private:
    int id = 0;
    QString name;
    int facility = 0;
    bool fast_mode = false;
    bool update_1rm_values = false;
    bool active = false;
    kiosk::ActivityList activities;
    int use_performed_load = 0;
    int update_type = 0;
    bool circuit_training = false;
};
