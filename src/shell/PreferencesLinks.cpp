/*
 * Returns an empty template list and ignores the other two requests.
 */
#include "PreferencesLinks.h"

namespace kiosk::PreferencesLinks {

QList<TemplateChoice> TrainingTemplates()
{
    return {};
}

void TestServer(const QString &, const QString &, const QString &)
{
}

void RefreshPictures(bool)
{
}

}
