#pragma once

#include "RequestContext.h"

#include <QString>
#include <vector>

// The temporary card releases not yet known to have reached their server, one
// small file each in "CardReleases" of the settings folder (0700, files 0600,
// written whole through a temporary file, a rename and a flush of the
// folder). A release is kept before its request is queued and forgotten by
// the worker that sent it once the server took it or refused it for good, so
// one the kiosk did not get out before it ended (a power cut too) goes at the
// next start; while the kiosk runs, HeldCardReleases tries it again. The same
// release kept twice is one file. A record holds the server's card id, never
// the card's number.
namespace kiosk::CardReleaseRecords {

// A release as it was kept: the address of the server of its stay, and the
// member the card is released from (as the release's body names her).
struct KeptRelease
{
    QString server;
    CardRelease release;
    int member = 0;
};

// Keeps the release for the server; the record's path, which names the
// release while the kiosk runs also when the record could not be written
// (that is told); empty when there is no settings folder.
QString Keep(const CardRelease &release, const QString &server);
// Forgets the record on a 2xx or a final refusal; any other status (0: no
// answer) keeps it to be tried again. Called on the workers.
void Settle(const QString &record, int httpStatus);
// Forgets the record of a release that must not go (its card is another
// member's now).
void Forget(const QString &record);
// The record's path in the settings folder ("CardReleases/<name>.json"), as
// the staff are told to find it.
QString InSettingsFolder(const QString &record);
// The releases an earlier run left; records that cannot be read are told and
// moved aside.
std::vector<KeptRelease> Load();
// Whether the server has the release or refused it for good.
bool IsSettledBy(int httpStatus);

}
