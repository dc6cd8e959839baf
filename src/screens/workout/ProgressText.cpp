/*
 * Builds two progress texts for the last-workout screen: the change between two loads as a
 * percentage, and a sentence about the visit drawn from the exercise list and the progress label.
 */
#include "TLastWorkOutForm.h"

#include "model/Units.h"
#include "platform/Format.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

QByteArray TLastWorkOutForm::GetChangePercentText(float firstLoad, float lastLoad)
{
    // The converted weights only decide whether there is something to compare; if either shows as
    // zero the result is a dash.
    const float first = ConvertWeightFromGrams(kiosk::SaturatedInt(firstLoad), 0, gWeightUnit);
    const float last = ConvertWeightFromGrams(kiosk::SaturatedInt(lastLoad), 0, gWeightUnit);
    if (first == 0 || last == 0)
        return QByteArrayLiteral("-");
    // The percentage uses the unconverted loads: 40000 then 50000 gives 10000 / 40000 * 100, so
    // "25%".
    const double change = (double(lastLoad) - double(firstLoad)) / double(firstLoad) * 100;
    return QByteArray::number(kiosk::SaturatedInt(kiosk::RoundHalfAwayFromZero(change, 0))) + '%';
}

QString TLastWorkOutForm::GetVisitProgressText() const
{
    if (ProgressPercent < 1)
        return {};
    const kiosk::StringGrid &list = *ui->StringGrid1;
    int overPerformed = 0;
    // Row 0 is the heading; each later row keeps its result flag in column 0.
    for (int r = 1; r < list.RowCount(); ++r)
        if (list.Objects(0, r) == 3)
            ++overPerformed;
    const auto text = kiosk::LastWorkOutText;
    QString sentence;
    if (overPerformed > 0)
        sentence = text(QStringLiteral("_VISITPROGRESS1")) + kiosk::FormatDateTime(u"ddddd", LastVisitDate)
                   + QStringLiteral(") ") + text(QStringLiteral("_VISITPROGRESS12")) + QString::number(overPerformed)
                   + text(QStringLiteral("_VISITPROGRESS2")) + QLatin1Char('\n');
    const QString caption = ui->lblProgressPercent->text();
    if (!caption.isEmpty())
        sentence += text(QStringLiteral("_VISITPROGRESS3")) + caption + text(QStringLiteral("_VISITPROGRESS4"));
    return sentence;
}
