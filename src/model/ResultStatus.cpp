#include "ResultStatus.h"

#include "webTrprogSettings.h"

namespace kiosk {

QString StrengthResultStatus(const webTrprogSettings &settings)
{
    QString status = QStringLiteral("N");
    bool over = false;
    for (int i = 0; i < int(settings.GetResults().size()); ++i) {
        switch (settings.CompareSetResult(i)) {
        case 1:
            return QStringLiteral("U");
        case 2:
            if (!over)
                status = QStringLiteral("F");
            break;
        default:
            // More was done than planned, and the exercise must still be
            // uploaded: a set beyond the plan is no reason to drop it.
            status = QStringLiteral("O");
            over = true;
            break;
        }
    }
    return status;
}

QString ResultAgainstPlan(int planned, int performed)
{
    if (planned > performed)
        return QStringLiteral("U");
    return planned < performed ? QStringLiteral("O") : QStringLiteral("F");
}

}
