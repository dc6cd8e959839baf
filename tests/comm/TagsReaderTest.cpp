/*
 * Feeds tag pages built as text through the JSON parser into ParseTags, and checks the tags
 * gathered and the link to the next page. A Page keeps both from one Read to the next, as a run of
 * pages does. The link's cutting to a server path is also tested alone, on NextPagePath.
 */
#include "comm/TagsReader.h"
#include "platform/JsonDocument.h"
#include "readers/NextPageLink.h"

#include <gtest/gtest.h>

namespace {

struct Page
{
    QString next;
    kiosk::TagList tags;
    bool Read(const std::string &answer)
    {
        // The parsed document is a temporary that lives until this call returns, so its root must
        // not be used afterwards.
        return ParseTags(next, tags, kiosk::JsonDocument::parse(std::string_view(answer)).root());
    }
};

// `next` goes in as raw JSON, so a caller quotes an address itself and passes null bare.
std::string TagsPage(const std::string &next, int count, int firstId = 1)
{
    std::string text = R"({"count": 137, "next": )";
    text += next;
    text += R"(, "results": [)";
    for (int i = 0; i < count; ++i) {
        text += i ? "," : "";
        text += R"({"id": )";
        text += std::to_string(firstId + i);
        text += R"(, "name": "N", "slug": "s"})";
    }
    text += "]}";
    return text;
}

TEST(TagsReader, TwoPagesAndTheFullAddressOfTheSecond)
{
    Page page;
    ASSERT_TRUE(page.Read(TagsPage(R"("https://gym.example:8443/mach-api/v1/tags/?page=2&page_size=100")", 100)));
    EXPECT_EQ(page.next, "mach-api/v1/tags/?page=2&page_size=100");
    ASSERT_TRUE(page.Read(TagsPage("null", 37, 101)));
    EXPECT_EQ(page.next, "null");
    ASSERT_EQ(page.tags.size(), 137u);
    // Ids run on from 101 on the second page, so 137 in the last place shows that its tags were
    // added behind the first 100.
    EXPECT_EQ(page.tags[136]->id, 137);
}

TEST(TagsReader, AMalformedTagKeepsTheTagsBeforeIt)
{
    Page page;
    EXPECT_TRUE(page.Read(R"({"next": "", "results": [{"id": 1, "name": "a", "slug": "a"},
        {"id": 2, "name": "b", "slug": "b"}, {"id": 3, "name": "c"}, {"id": 4, "name": "d", "slug": "d"}]})"));
    // Tag 3 has no slug and ends the reading: tag 4 is left out although it is complete.
    EXPECT_EQ(page.tags.size(), 2u);
    EXPECT_EQ(page.next, "");
    EXPECT_TRUE(page.Read(R"({"next": "mach-api/v1/tags/?page=3"})"));
    EXPECT_EQ(page.next, "mach-api/v1/tags/?page=3");
    page.next = "";
    EXPECT_TRUE(page.Read(R"({"results": [{"id": 9, "name": "x", "slug": "x"}]})"));
    EXPECT_EQ(page.next, "");
    // Still 2: an answer without `next` adds no tags, not even the well-formed tag 9.
    EXPECT_EQ(page.tags.size(), 2u);
}

TEST(TagsReader, AnEndlessRunOfPagesStops)
{
    Page page;
    // Each page repeats ids 1 to 100 and all of them count. kMaxTags must be a multiple of 100 for
    // the pages to reach it exactly.
    for (size_t i = 0; i < kiosk::kMaxTags / 100; ++i)
        page.Read(TagsPage(R"("mach-api/v1/tags/?page=2")", 100));
    EXPECT_EQ(page.tags.size(), kiosk::kMaxTags);
    // The last page named another one; at the limit the link is emptied.
    EXPECT_EQ(page.next, "");
}

// An empty path means that there is no page to ask for, while "null" passes through unchanged.
TEST(NextPageLink, CutsToTheServerPathAndRefusesOthers)
{
    const struct
    {
        const char *next;
        const char *path;
    } cases[] = {
        {"https://gym.example/mach-api/v1/visits/?page=2", "mach-api/v1/visits/?page=2"},
        {"mach-api/v1/tags/?page=2", "mach-api/v1/tags/?page=2"},
        {"null", "null"},
        {"", ""},
        {"https://elsewhere.example/x?page=2", ""},
        {"https://gym.example/mach-api/../admin/", ""},
        {"https://gym.example/mach-api/v1/tags/?page=2&next=http://x", ""},
        {"https://gym.example/mach-api/v1/ tags/", ""},
        {"https://gym.example/mach-api/v1/tags/\n", ""},
        {"/mach-apix/tags", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kiosk::NextPagePath(QString::fromUtf8(c.next)), QString::fromUtf8(c.path)) << c.next;
}

}
