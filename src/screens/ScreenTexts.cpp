#include "ScreenTexts.h"

#include "platform/TextCtrl.h"

namespace kiosk {

QString LastWorkOutText(const QString &key)
{
    return TextCtrl::Text(QStringLiteral("LastWorkOutForm"), key);
}

QString TrainingInfoText(const QString &key)
{
    return TextCtrl::Text(QStringLiteral("trainingInfoForm"), key);
}

QString LoggedUserText(const QString &key)
{
    return TextCtrl::Text(QStringLiteral("LoggedUserForm"), key);
}

QString ContactText(const QString &key)
{
    return TextCtrl::Text(QStringLiteral("ContactForm"), key);
}

QString ProgressText(const QString &key)
{
    return TextCtrl::Text(QStringLiteral("ProgressForm"), key);
}

QString ClassesText(const QString &key)
{
    return TextCtrl::Text(QStringLiteral("ClassesForm"), key);
}

}
