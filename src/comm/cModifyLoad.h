#pragma once

#include "RequestContext.h"

#include <QByteArray>
#include <QString>

// One queued upload of an activity's adjusted settings after a rated visit
// start: the JSON body, the rest of its path (the visit-activity id and "/")
// and the server that holds the visit.
struct cModifyLoad
{
    QByteArray body;
    QString path;
    kiosk::ServerAccount server;
    bool sent = false; // handed to the upload worker
};
