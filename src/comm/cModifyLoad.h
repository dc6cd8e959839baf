#pragma once

#include <QByteArray>
#include <QString>

// One queued upload of an activity's adjusted settings after a rated visit
// start: the JSON body and the rest of its path (the visit-activity id and "/").
struct cModifyLoad
{
    QByteArray body;
    QString path;
    bool sent = false; // handed to the upload worker
};
