/*
 * Turns a visit exercise into its upload; activity id 12 gives the path "12/".
 */
#include "CardUploadRecord.h"

#include "model/webTrProgActivity.h"

namespace kiosk {

PlannedUpload PlannedUploadOf(const webTrProgActivity &activity, int exercise, int visitId)
{
    return {exercise, QString::number(activity.GetId()) + QLatin1Char('/'), activity.BuildCardResultJSON(visitId)};
}

}
