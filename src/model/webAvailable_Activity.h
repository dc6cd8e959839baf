#pragma once

#include <QList>
#include <QString>

// One arm position of isometric measurements.
struct ArmSettings
{
    int id = 0;
    QString name;
};

// One activity the gym offers: an entry of the activity catalogue.
class webAvailable_Activity
{
public:
    void SetId(int value) { id = value; }
    // The exercise type code of activities with this id.
    int GetActivityType() const { return activity_type; }
    void SetActivityType(int value) { activity_type = value; }
    // Refers to an equipment record's machine.
    int GetMachine() const { return machine; }
    void SetMachine(int value) { machine = value; }
    int GetFacility() const { return facility; }
    void SetFacility(int value) { facility = value; }
    // Refers to an equipment mode's id.
    int GetMachineMode() const { return machine_mode; }
    void SetMachineMode(int value) { machine_mode = value; }
    // The exercise type written to the smart card.
    int GetExerciseTypeId() const { return exercise_type_id; }
    void SetExerciseTypeId(int value) { exercise_type_id = value; }
    QString GetPicture() const { return picture; }
    void SetPicture(const QString &value) { picture = value; }
    // The picture the screens show and the kiosk downloads.
    QString GetDisplayPicture() const { return display_picture; }
    void SetDisplayPicture(const QString &value) { display_picture = value; }
    // In the answer's order; the reader appends.
    QList<ArmSettings> &GetArmSettings() { return arm_settings; }
    const QList<ArmSettings> &GetArmSettings() const { return arm_settings; }

private:
    int id = 0;
    int activity_type = 0;
    int machine = 0;
    int facility = 0;
    int machine_mode = 0;
    int exercise_type_id = 0;
    QString picture;
    QString display_picture;
    QList<ArmSettings> arm_settings;
};
