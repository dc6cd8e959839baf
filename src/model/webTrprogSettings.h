#pragma once

#include "ResultRecords.h"
#include "webTrprogSet.h"
#include "platform/JsonDocument.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace kiosk {
using SetList = std::vector<std::unique_ptr<webTrprogSet>>;
}

// The planned values and the results of one exercise. Every kind of exercise uses
// its own group of fields and leaves the others at their starting values. Loads
// are grams, durations and times seconds.
class webTrprogSettings
{
public:
    webTrprogSettings() = default;
    // A copy keeps units, rest, prec, initial load, pofm, duration, level, result
    // size and copies of both set lists; everything else starts afresh.
    webTrprogSettings(const webTrprogSettings &other);
    webTrprogSettings &operator=(const webTrprogSettings &) = delete;

    // Common
    QString GetUnits() const { return units; }
    void SetUnits(const QString &value) { units = value; }
    QString GetSpeedUnits() const { return speed_units; }
    void SetSpeedUnits(const QString &value) { speed_units = value; }
    int GetRest() const { return rest; }
    void SetRest(int value) { rest = value; }
    int GetPrec() const { return prec; }
    void SetPrec(int value) { prec = value; }

    // Loads in grams
    int GetInitLoad() const { return init_load; }
    void SetInitLoad(int value) { init_load = value; }
    int GetResultInitLoad() const { return result_init_load; }
    void SetResultInitLoad(int value) { result_init_load = value; }
    int GetPerformances() const { return performances; }
    void SetPerformances(int value) { performances = value; }
    int GetResultPerformances() const { return result_performances; }
    void SetResultPerformances(int value) { result_performances = value; }

    // Cardio control and card data
    int GetPofm() const { return pofm; }
    void SetPofm(int value) { pofm = value; }
    int GetCardParameter() const { return card_parameter; }
    void SetCardParameter(int value) { card_parameter = value; }

    // Balance platform
    int GetMazeSize() const { return maze_size; }
    void SetMazeSize(int value) { maze_size = value; }
    int GetDuration() const { return duration; }
    void SetDuration(int value) { duration = value; }
    int GetBallSize() const { return ball_size; }
    void SetBallSize(int value) { ball_size = value; }
    int GetSpeed() const { return speed; }
    void SetSpeed(int value) { speed = value; }
    int GetCourse() const { return course; }
    void SetCourse(int value) { course = value; }
    int GetDirection() const { return direction; }
    void SetDirection(int value) { direction = value; }
    int GetPattern() const { return pattern; }
    void SetPattern(int value) { pattern = value; }
    int GetPlatform() const { return platform; }
    void SetPlatform(int value) { platform = value; }

    // Balance results
    double GetResult() const { return result; }
    void SetResult(float value) { result = value; }
    int GetResultSize() const { return result_size; }
    void SetResultSize(int value) { result_size = value; }
    int GetResultCourse() const { return result_course; }
    void SetResultCourse(int value) { result_course = value; }
    int GetResultBallSize() const { return result_ball_size; }
    void SetResultBallSize(int value) { result_ball_size = value; }
    int GetResultSpeed() const { return result_speed; }
    void SetResultSpeed(int value) { result_speed = value; }
    int GetResultPattern() const { return result_pattern; }
    void SetResultPattern(int value) { result_pattern = value; }
    int GetResultPlatform() const { return result_platform; }
    void SetResultPlatform(int value) { result_platform = value; }
    int GetResultHeight() const { return result_height; }
    void SetResultHeight(int value) { result_height = value; }

    // Cardio totals
    int GetTotalCalories() const { return total_calories; }
    void SetTotalCalories(int value) { total_calories = value; }
    int GetTotalDistance() const { return total_distance; }
    void SetTotalDistance(int value) { total_distance = value; }
    int GetAvgHR() const { return avg_hr; }
    void SetAvgHR(int value) { avg_hr = value; }
    int GetMaxHR() const { return max_hr; }
    void SetMaxHR(int value) { max_hr = value; }

    // Machine programs
    int GetLevel() const { return level; }
    void SetLevel(int value) { level = value; }
    int GetProgramId() const { return program_id; }
    void SetProgramId(int value) { program_id = value; }
    int GetHR() const { return hr; }
    void SetHR(int value) { hr = value; }
    int GetRes() const { return res; }
    void SetRes(int value) { res = value; }
    int GetRpm() const { return rpm; }
    void SetRpm(int value) { rpm = value; }
    // The planned speed in the program's own units (GetSpeedUnits).
    double GetMachineSpeed() const { return machine_speed; }
    void SetMachineSpeed(double value) { machine_speed = value; }
    double GetMinSpeed() const { return min_speed; }
    void SetMinSpeed(double value) { min_speed = value; }
    double GetMaxSpeed() const { return max_speed; }
    void SetMaxSpeed(double value) { max_speed = value; }
    double GetGrade() const { return grade; }
    void SetGrade(double value) { grade = value; }
    double GetMinGrade() const { return min_grade; }
    void SetMinGrade(double value) { min_grade = value; }
    double GetMaxGrade() const { return max_grade; }
    void SetMaxGrade(double value) { max_grade = value; }

    // Cardio results
    int GetResultDuration() const { return result_duration; }
    void SetResultDuration(int value) { result_duration = value; }
    double GetLinearDistance() const { return linear_distance; }
    void SetLinearDistance(double value) { linear_distance = value; }
    int GetVerticalDistance() const { return vertical_distance; }
    void SetVerticalDistance(int value) { vertical_distance = value; }
    int GetCalories() const { return calories; }
    void SetCalories(int value) { calories = value; }
    int GetMaxWatt() const { return max_watt; }
    void SetMaxWatt(int value) { max_watt = value; }
    int GetAvgWatt() const { return avg_watt; }
    void SetAvgWatt(int value) { avg_watt = value; }
    double GetAvgMets() const { return avg_mets; }
    void SetAvgMets(int value) { avg_mets = value; }
    double GetMaxMets() const { return max_mets; }
    void SetMaxMets(double value) { max_mets = value; }

    // Body composition
    double GetFatPercent() const { return fat_percent; }
    void SetFatPercent(double value) { fat_percent = value; }
    double GetBmi() const { return bmi; }
    void SetBmi(double value) { bmi = value; }
    double GetBmr() const { return bmr; }
    void SetBmr(double value) { bmr = value; }
    double GetWeightInTest() const { return weight_in_test; }
    void SetWeightInTest(double value) { weight_in_test = value; }
    double GetHeightInTest() const { return height_in_test; }
    void SetHeightInTest(double value) { height_in_test = value; }
    double GetFatMass() const { return fat_mass; }
    void SetFatMass(double value) { fat_mass = value; }
    double GetFatFreeMass() const { return fat_free_mass; }
    void SetFatFreeMass(double value) { fat_free_mass = value; }
    double GetTbw() const { return tbw; }
    void SetTbw(double value) { tbw = value; }
    double GetTbwPercent() const { return tbw_percent; }
    void SetTbwPercent(double value) { tbw_percent = value; }
    double GetVisceralScore() const { return visceral_score; }
    void SetVisceralScore(double value) { visceral_score = value; }
    double GetMetabolicAge() const { return metabolic_age; }
    void SetMetabolicAge(double value) { metabolic_age = value; }
    double GetMuscleMass() const { return muscle_mass; }
    void SetMuscleMass(double value) { muscle_mass = value; }
    double GetBoneMass() const { return bone_mass; }
    void SetBoneMass(double value) { bone_mass = value; }
    QString GetGender() const { return gender; }
    void SetGender(const QString &value) { gender = value; }
    int GetAgeInTest() const { return age_in_test; }
    void SetAgeInTest(int value) { age_in_test = value; }

    // Cardio heart-rate abort
    bool GetHRAbort() const { return hr_abort; }
    void SetHRAbort(bool value) { hr_abort = value; }

    // Heart-rate zone training
    int GetMeasureInterval() const { return measure_interval; }
    void SetMeasureInterval(int value) { measure_interval = value; }
    int GetTimeInZone() const { return time_in_zone; }
    void SetTimeInZone(int value) { time_in_zone = value; }
    int GetTargetHR() const { return target_hr; }
    void SetTargetHR(int value) { target_hr = value; }
    int GetStartingWatt() const { return starting_watt; }
    void SetStartingWatt(int value) { starting_watt = value; }

    // Planned and performed sets or steps; readers append through the reference.
    kiosk::SetList &GetSets() { return planned_sets; }
    const kiosk::SetList &GetSets() const { return planned_sets; }
    kiosk::SetList &GetResults() { return performed_sets; }
    const kiosk::SetList &GetResults() const { return performed_sets; }
    QList<Performances> &GetPerformanceList() { return performance_list; }
    const QList<Performances> &GetPerformanceList() const { return performance_list; }
    const QList<resultPOMS> &GetPoms() const { return poms; }
    void SetPoms(const QList<resultPOMS> &samples) { poms = samples; }
    const QList<IsometricPerformances> &GetIsometricPerformances() const { return isometric; }
    void SetIsometricPerformances(const QList<IsometricPerformances> &list) { isometric = list; }
    // The activity's whole "settings" object, sent back unchanged.
    kiosk::JsonDocument GetSettingsObject() const { return settings_object; }
    void SetSettingsObject(const kiosk::JsonDocument &object) { settings_object = object; }

    // Texts and converted values the screens show: loads in the weight unit
    // ("kg", "hg", "lb", "oz"; every significant digit of kilograms and pounds), seconds as
    // minutes and seconds, machine-program speeds in km/h (miles per hour
    // converted and rounded to a whole number).
    QString GetInitLoadText(const QString &weightUnit) const;
    QString GetResultInitLoadText(const QString &weightUnit) const;
    QString GetDurationText() const;
    QString GetResultDurationText() const;
    QString GetTimeInZoneText() const;
    double GetSpeedKmh() const;
    double GetMinSpeedKmh() const;
    double GetMaxSpeedKmh() const;

    // Sum of the planned steps' times.
    int GetTotalTime() const;
    // Sums of load times repetitions, in 64 bits.
    qint64 GetPlannedVolume() const;
    qint64 GetPerformedVolume() const;
    // The largest performed load, 0 without one above 0.
    int GetMaxPerformedLoad() const;
    // Performed set i against planned set i: 1 below the plan (load or
    // repetitions), 2 as planned, 3 above it; 0 when either set is missing.
    int CompareSetResult(int i) const;
    // Sum of loads times sum of repetitions, divided by the number of planned sets
    // (both indexes); 0 without planned sets or repetitions.
    qint64 GetPlannedLoadIndex() const;
    qint64 GetPerformedLoadIndex() const;

private:
    // A stored speed in km/h.
    double Kmh(double speed) const;

    // Common
    QString units;
    QString speed_units;
    int rest = 0;
    int prec = 1;
    // Loads in grams
    int init_load = 0;
    int result_init_load = 0;
    int performances = 0;
    int result_performances = 0;
    // Cardio control and card data
    int pofm = 0;
    int card_parameter = 0;
    // Balance platform
    int maze_size = 0;
    int duration = 0;
    int ball_size = 0;
    int speed = 0;
    int course = 0;
    int direction = 0;
    int pattern = 0;
    int platform = 0;
    // Balance results
    float result = 0;
    int result_size = 0;
    int result_course = 0;
    int result_ball_size = 0;
    int result_speed = 0;
    int result_pattern = 0;
    int result_platform = 0;
    int result_height = 0;
    // Cardio totals
    int total_calories = 0;
    int total_distance = 0;
    int avg_hr = 0;
    int max_hr = 0;
    // Machine programs
    int level = 0;
    int program_id = 0;
    int hr = 0;
    int res = 0;
    int rpm = 0;
    double machine_speed = 0;
    double min_speed = 0;
    double max_speed = 0;
    double grade = 0;
    double min_grade = 0;
    double max_grade = 0;
    // Cardio results
    int result_duration = 0;
    double linear_distance = 0;
    int vertical_distance = 0;
    int calories = 0;
    int max_watt = 0;
    int avg_watt = 0;
    double avg_mets = 0;
    double max_mets = 0;
    // Body composition
    double fat_percent = 0;
    double bmi = 0;
    double bmr = 0;
    double weight_in_test = 0;
    double height_in_test = 0;
    double fat_mass = 0;
    double fat_free_mass = 0;
    double tbw = 0;
    double tbw_percent = 0;
    double visceral_score = 0;
    double metabolic_age = 0;
    double muscle_mass = 0;
    double bone_mass = 0;
    QString gender;
    int age_in_test = 0;
    // Cardio heart-rate abort
    bool hr_abort = false;
    // Heart-rate zone training
    int measure_interval = 0;
    int time_in_zone = 0;
    int target_hr = 0;
    int starting_watt = 0;
    // Sets, samples and raw settings
    kiosk::SetList planned_sets;
    kiosk::SetList performed_sets;
    QList<Performances> performance_list;
    QList<resultPOMS> poms;
    QList<IsometricPerformances> isometric;
    kiosk::JsonDocument settings_object = kiosk::JsonDocument::emptyObject();
};
