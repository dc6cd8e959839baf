#pragma once

#include <QString>

// One planned or performed set (strength) or step (cardio) of an exercise.
class webTrprogSet
{
public:
    webTrprogSet() = default;
    // A copy drops the repetition condition and the step parameter, as the merge
    // of card results expects.
    webTrprogSet(const webTrprogSet &other);
    webTrprogSet &operator=(const webTrprogSet &) = delete;

    // Grams (strength) or level.
    int GetLoad() const { return load; }
    void SetLoad(int value) { load = value; }
    int GetReps() const { return reps; }
    void SetReps(int value) { reps = value; }
    int GetHR() const { return hr; }
    void SetHR(int value) { hr = value; }
    // Load step in grams after the set, or speed increment of a treadmill step.
    int GetUpdate() const { return update; }
    void SetUpdate(int value) { update = value; }
    int GetRepsCond() const { return reps_cond; }
    void SetRepsCond(int value) { reps_cond = value; }
    double GetUpIncElevation() const { return up_inc_elevation; }
    void SetUpIncElevation(double value) { up_inc_elevation = value; }
    // Cadence or speed (performed treadmill steps: tenths).
    double GetRpm() const { return rpm; }
    void SetRpm(double value) { rpm = value; }
    // Resistance, elevation, grade or rate (performed treadmill steps: tenths).
    double GetRes() const { return res; }
    void SetRes(double value) { res = value; }
    // Seconds.
    int GetTime() const { return time; }
    void SetTime(int value) { time = value; }
    double GetParameter() const { return parameter; }
    void SetParameter(int value) { parameter = value; }

    // The load or the load step as a weight text in the unit named ("kg", "hg",
    // "lb", "oz"; any other gives ""), always with one decimal.
    QString GetLoadText(const QString &unit) const;
    QString GetUpdateText(const QString &unit) const;
    // The step's time as minutes and seconds.
    QString GetTimeText() const;

private:
    int load = 0;
    int reps = 0;
    int hr = 0;
    int update = 0;
    int reps_cond = 0;
    double up_inc_elevation = 0;
    double rpm = 0;
    double res = 0;
    int time = 0;
    int parameter = 0;
};
