/*
 * Checks the mail and card models from the outside: server texts go in through the setters, and
 * the tests compare what the getters and the built body give back. Times arrive in UTC and are
 * kept local, while a card's expiry is a plain day that no zone may move. Where the result depends
 * on the clock or the zone, a scoped object fixes it until the end of its block.
 */
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "model/WebCard.h"
#include "model/WebMail.h"
#include "platform/KioskError.h"

#include <gtest/gtest.h>

using kiosk::DateTime;
using kiosktest::LocalAt;

namespace {

TEST(WebMail, StartsEmptyAndUnread)
{
    const WebMail mail;
    EXPECT_EQ(mail.GetId(), 0);
    EXPECT_TRUE(mail.GetSubject().isEmpty());
    EXPECT_TRUE(mail.GetSentAt().IsNone());
    EXPECT_TRUE(mail.GetReadAt().IsNone());
}

TEST(WebMail, TimesAreReadAsUtcAndKeptLocal)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    WebMail mail;
    // Helsinki is three hours ahead of UTC in June, so 08:15:30Z is kept as 11:15:30.
    mail.SetSentAt("2020-06-12T08:15:30Z");
    mail.SetReadAt("null");
    EXPECT_EQ(mail.GetSentAt(), LocalAt(2020, 6, 12, 11, 15, 30));
    EXPECT_TRUE(mail.GetReadAt().IsNone());
    // A bad text leaves the stored time as it was.
    EXPECT_THROW(mail.SetSentAt("sometime"), kiosk::KioskError);
    EXPECT_EQ(mail.GetSentAt(), LocalAt(2020, 6, 12, 11, 15, 30));
}

TEST(WebMail, ReadMarkSendsUtcWithMillisecondsAndKeepsLocalSeconds)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    kiosktest::ScopedFixedNow now(LocalAt(2020, 6, 12, 11, 15, 30, 123));
    WebMail mail;
    mail.SetId(42);
    mail.SetSubject(QStringLiteral("Hyvää \"päivää\""));
    mail.SetReadAt("null");
    // Building the body also marks the mail as read: the read time was none before the call and is
    // the fixed now after it. The 123 ms go out in the body but are dropped from the stored time.
    EXPECT_EQ(mail.BuildReadJSON(),
              QByteArray(R"({"subject":"Hyvää \"päivää\"","id":42,"read_at":"2020-06-12T08:15:30.123Z"})"));
    EXPECT_EQ(mail.GetReadAt(), LocalAt(2020, 6, 12, 11, 15, 30));
}

TEST(WebCard, StartsAsATemporaryRfidCardWithoutExpiry)
{
    const WebCard card;
    EXPECT_EQ(card.GetCardType(), 1);
    EXPECT_EQ(card.GetId(), 0);
    EXPECT_TRUE(card.GetRfidNumber().isEmpty());
    EXPECT_TRUE(card.GetExpiryDate().IsNone());
}

TEST(WebCard, ExpiryIsTheDayWritten)
{
    WebCard card;
    // One card serves all zones and texts, so a later call must replace the day set by an earlier
    // one. Converted to local time, 23:30Z would fall on 1 January in a zone east of UTC; the
    // expiry must stay 31 December at local midnight.
    for (const char *zone : kiosktest::DateTestZones) {
        const kiosktest::ScopedTimeZone inZone(zone);
        for (const char *text : {"2020-12-31", "2020-12-31T00:00:00Z", "2020-12-31T23:30:00Z"}) {
            card.SetExpiryDate(QString::fromLatin1(text));
            EXPECT_EQ(card.GetExpiryDate(), LocalAt(2020, 12, 31)) << zone << " " << text;
        }
    }
    card.SetExpiryDate(QStringLiteral("null"));
    EXPECT_TRUE(card.GetExpiryDate().IsNone());
    // A real day is set first, so that the empty text has something to clear.
    card.SetExpiryDate(QStringLiteral("2021-03-01T10:00:00Z"));
    card.SetExpiryDate(QString());
    EXPECT_TRUE(card.GetExpiryDate().IsNone());
    EXPECT_THROW(card.SetExpiryDate(QStringLiteral("never")), kiosk::KioskError);
}

}
