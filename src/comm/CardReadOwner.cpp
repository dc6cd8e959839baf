#include "CardReadOwner.h"

#include "ServerAddress.h"

namespace kiosk {

namespace {

CardReadStep GoOn(int member, const QString &server, const QString &told,
                  const std::function<bool(const QString &)> &isKioskServer)
{
    if (!isKioskServer(server))
        return {CardReadStep::Wait, member, server,
                QStringLiteral("the server of member %1, whom it was read for, %2, is no longer one of the kiosk's "
                               "servers")
                    .arg(member)
                    .arg(server)};
    return {CardReadStep::GoOn, member, server, told};
}

// Whom the read was noted for, in staff words: the home screen's stay at the
// read, or a member an older kiosk noted.
QString NotedFor(const ReadVisit &stay)
{
    return stay.atRead ? QStringLiteral("it was read on the home screen of member %1").arg(stay.member)
                       : QStringLiteral("it was noted for member %1").arg(stay.member);
}

// A card that names a member is hers: on the server whose record names her,
// else on her home screen's server, else on the server that knows the card.
// An older kiosk's note of another member wins once the card's record names
// her on her server: the card is hers, she logged in by it (that kiosk's card
// login noted her visit) or read it on her own home screen.
CardReadStep ForTheCardsMember(int cardMember, const ReadVisit &stay, const CardRecordAnswer &record,
                               const std::function<bool(const QString &)> &isKioskServer)
{
    if (stay.IsOlderNoteOfAnother(cardMember) && record.holder == stay.member
        && ServerAddress::sameServer(record.server, stay.server))
        return GoOn(stay.member, stay.server,
                    QStringLiteral("its card names member %1, but its card's record on %2 names member %3, whom it "
                                   "was noted for: its results go to member %3")
                        .arg(cardMember)
                        .arg(record.server)
                        .arg(stay.member),
                    isKioskServer);
    const bool herHomeScreen = stay.member == cardMember && !stay.server.isEmpty();
    const QString server = record.holder == cardMember || !herHomeScreen ? record.server : stay.server;
    const QString told = stay.member != 0 && stay.member != cardMember
                             ? QStringLiteral("%1, but its card names member %2: its results go to member %2")
                                   .arg(NotedFor(stay))
                                   .arg(cardMember)
                             : QString();
    return GoOn(cardMember, server, told, isKioskServer);
}

// A card that names nobody is its record's holder's, told when it was read
// on another member's home screen.
CardReadStep ForTheHolder(const ReadVisit &stay, const CardRecordAnswer &record,
                          const std::function<bool(const QString &)> &isKioskServer)
{
    const bool another = stay.member != 0
                         && (record.holder != stay.member || !ServerAddress::sameServer(record.server, stay.server));
    const QString told = another ? QStringLiteral("%1, but its card's record on %2 names member %3: its results go "
                                                  "to member %3")
                                       .arg(NotedFor(stay))
                                       .arg(record.server)
                                       .arg(record.holder)
                                 : QString();
    return GoOn(record.holder, record.server, told, isKioskServer);
}

// No server holds the card: the read is the member its card names, else the
// stay's, on the stay's server when she is the stay's member.
CardReadStep WithNoHolder(int cardMember, const ReadVisit &stay,
                          const std::function<bool(const QString &)> &isKioskServer)
{
    const int member = cardMember != 0 ? cardMember : stay.member;
    if (member == 0)
        return {CardReadStep::Drop, 0, QString(), QStringLiteral("no card user")};
    if (member != stay.member || stay.server.isEmpty())
        return {CardReadStep::Wait, member, QString(),
                QStringLiteral("no server of the kiosk holds its card, so the server of member %1, whom it was read "
                               "for, is not known")
                    .arg(member)};
    return GoOn(member, stay.server, QString(), isKioskServer);
}

}

CardReadStep NextCardReadStep(int cardMember, const std::optional<ReadVisit> &noted,
                              const std::optional<CardRecordAnswer> &record,
                              const std::function<bool(const QString &)> &isKioskServer)
{
    if (noted && noted->SettlesOwner(cardMember))
        return GoOn(noted->member, noted->server, QString(), isKioskServer);
    const ReadVisit stay = noted && noted->member > 0 ? *noted : ReadVisit{};
    if (!record)
        return {CardReadStep::AskTheRecord, 0, stay.server, QString()};
    cardMember = std::max(cardMember, 0);
    if (record->holder == 0)
        return WithNoHolder(cardMember, stay, isKioskServer);
    return cardMember != 0 ? ForTheCardsMember(cardMember, stay, *record, isKioskServer)
                           : ForTheHolder(stay, *record, isKioskServer);
}

}
