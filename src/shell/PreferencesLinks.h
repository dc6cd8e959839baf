#pragma once

#include <QList>
#include <QString>

// What the staff settings dialog needs of the request controller and of the
// training-template catalogue.
namespace kiosk::PreferencesLinks {

struct TemplateChoice
{
    QString name;
    int id = 0;
};

// The templates of the global catalogue, in catalogue order.
QList<TemplateChoice> TrainingTemplates();

// Asks the server's version with these credentials; the main form hears 999 or -999.
void TestServer(const QString &address, const QString &username, const QString &password);

// Moves the workers to the primary (or alternative) server and starts the
// activity-picture download there.
void RefreshPictures(bool alternativeServer);

}
