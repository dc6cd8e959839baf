#include "CardResultLedger.h"

#include "settings/KioskLog.h"

#include <cstdio>

namespace kiosk {

namespace {
CardResultLedger *installedLedger = nullptr;
}

CardResultLedger *CardResultLedger::Get()
{
    return installedLedger;
}

void CardResultLedger::Set(CardResultLedger *ledger)
{
    installedLedger = ledger;
}

QString DigestPartOf(const QString &entryId)
{
    return entryId.contains(QLatin1Char('-')) ? entryId.section(QLatin1Char('-'), -1) : QString();
}

void TellOperator(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    WriteLog(line);
}

}
