/*
 * Checks that a name is accepted only as a single path segment, and that a server path is cut down
 * to such a name or to an empty text.
 */
#include "platform/SafeFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFileName, OnlySingleSegmentsPass)
{
    EXPECT_EQ(kiosk::SafeFileName(u"yoga.png"), "yoga.png");
    EXPECT_EQ(kiosk::SafeFileName(u"..png"), "..png");
    // Control characters are refused as well, including DEL and U+0085.
    for (const char16_t *bad : {u"", u".", u"..", u"a/b", u"a\\b", u"a\nb", u"a\tb", u"\x7f", u"a\u0085" u"b"})
        EXPECT_EQ(kiosk::SafeFileName(bad), "") << QString::fromUtf16(bad).toStdString();
}

TEST(SafeFileName, ServerPathGivesItsLastSegment)
{
    EXPECT_EQ(kiosk::FileNameOfServerPath(u"media/classes/yoga.png"), "yoga.png");
    EXPECT_EQ(kiosk::FileNameOfServerPath(u"yoga.png"), "yoga.png");
    EXPECT_EQ(kiosk::FileNameOfServerPath(u"media/classes/"), "");
    EXPECT_EQ(kiosk::FileNameOfServerPath(u"media/.."), "");
    // The last segment is checked too, and its backslash makes it fail.
    EXPECT_EQ(kiosk::FileNameOfServerPath(u"media/..\\Kiosk.ini"), "");
}

}
