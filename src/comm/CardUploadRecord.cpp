#include "CardUploadRecord.h"

#include "model/KindMap.h"
#include "model/webTrProgActivity.h"

namespace kiosk {

PlannedUpload PlannedUploadOf(const webTrProgActivity &activity, int exercise, int visitId)
{
    return {exercise, QString::number(activity.GetId()) + QLatin1Char('/'), activity.BuildCardResultJSON(visitId)};
}

QString WhyResultsStay(const webTrProgActivity &activity)
{
    if (activity.GetStatus() == QLatin1String("N"))
        return QStringLiteral("not performed");
    return TakesCardResults(activity.GetExerciseType()) ? QString() : QStringLiteral("marked sent without an upload");
}

bool CardUploadRecord::GiveUp(int exercise, const QString &reason)
{
    return IsSentOrEarlierReads(exercise) || MarkExerciseDropped(exercise, reason);
}

}
