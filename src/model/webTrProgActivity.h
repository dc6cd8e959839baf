#pragma once

#include "webTrprogSettings.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <set>
#include <vector>

// One exercise of a program, a visit or a training template.
class webTrProgActivity
{
public:
    webTrProgActivity() = default;
    // A copy keeps the name, activity id, status, type code and machine id, and
    // owns a copy of the settings; everything else starts afresh.
    webTrProgActivity(const webTrProgActivity &other);
    webTrProgActivity &operator=(const webTrProgActivity &) = delete;

    QString GetActivityName() const { return activity_name; }
    void SetActivityName(const QString &value) { activity_name = value; }
    // Available-activity id: the key of the activity catalogue.
    int GetActivity() const { return activity; }
    void SetActivity(int value) { activity = value; }
    // "N" not performed, "U" below the plan, "O" above it, "F" as planned.
    QString GetStatus() const { return status; }
    void SetStatus(const QString &value) { status = value; }
    // The catalogue's activity type: selects settings, result body and view.
    int GetExerciseType() const { return type_code; }
    void SetExerciseType(int value) { type_code = value; }
    int GetTrainingActivity() const { return training_activity; }
    void SetTrainingActivity(int value) { training_activity = value; }
    // May be null.
    webTrprogSettings *GetSettings() const { return settings.get(); }
    void SetSettings(std::unique_ptr<webTrprogSettings> value) { settings = std::move(value); }
    int GetOrderIndex() const { return order_index; }
    void SetOrderIndex(int value) { order_index = value; }
    // Card data: machine number, machine mode and the card's exercise type.
    int GetMachineId() const { return machine_id; }
    int GetMachineMode() const { return machine_mode; }
    int GetExerciseTypeId() const { return card_exercise_type; }
    void SetMachine(int machineId, int machineMode, int exerciseTypeId)
    {
        machine_id = machineId;
        machine_mode = machineMode;
        card_exercise_type = exerciseTypeId;
    }
    void SetExerciseTypeId(int value) { card_exercise_type = value; }
    // Visit-activity id: results go to "visits_activities/<id>".
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    bool IsUploaded() const { return results_sent; }
    void SetUploaded(bool value) { results_sent = value; }
    QString GetInstruction() const { return instruction; }
    void SetInstruction(const QString &value) { instruction = value; }
    QString GetComments() const { return comments; }
    void SetComments(const QString &value) { comments = value; }
    int GetManufacturerId() const { return manufacturer_id; }
    void SetManufacturerId(int value) { manufacturer_id = value; }

    // Result bodies for "visits_activities/<id>/" of a visit (compact JSON,
    // UTF-8): strength sets, a cardio machine program's totals and samples, the
    // steps of a cardio machine with a step program, or the stored settings alone.
    QByteArray BuildStrengthResultJSON(int visitId) const;
    QByteArray BuildCardioResultJSON(int visitId) const;
    QByteArray BuildStepResultJSON(int visitId) const;
    // The one of those three that carries results read from a card for the
    // activity's kind; empty for a kind the server takes no card results for.
    QByteArray BuildCardResultJSON(int visitId) const;
    QByteArray BuildSettingsJSON(int visitId) const;

    // The local file name of the activity's picture from the activity catalogue;
    // empty when the catalogue lacks the id. Defined with the catalogue lookups.
    QByteArray GetPictureFileName() const;

private:
    QString activity_name;
    int activity = 0;
    QString status;
    int type_code = 0;
    int training_activity = 0;
    std::unique_ptr<webTrprogSettings> settings;
    int order_index = 0;
    int machine_id = 0;
    int machine_mode = 0;
    int card_exercise_type = 0;
    int id = 0;
    bool results_sent = false;
    QString instruction;
    QString comments;
    int manufacturer_id = 0;
};

namespace kiosk {

using ActivityList = std::vector<std::unique_ptr<webTrProgActivity>>;

}

// The first activity with the card exercise's machine id, manufacturer id and
// card exercise type and, when `name` is not empty, that name, that is not
// `taken` (by an earlier card exercise of the same machine: a program may
// hold one machine twice); null when none. The machine mode takes no part.
webTrProgActivity *FindActivityForCardExercise(const kiosk::ActivityList &activities,
                                               int machineId, int machineMode,
                                               int cardExerciseType, int manufacturerId,
                                               const QString &name,
                                               const std::set<const webTrProgActivity *> &taken = {});

// Whether an activity with that activity id has a performed load above 0.
bool HasPerformedLoadForActivity(const kiosk::ActivityList &activities, int activityId);
