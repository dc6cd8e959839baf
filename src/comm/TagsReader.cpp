#include "TagsReader.h"

#include "readers/NextPageLink.h"

bool ParseTags(QString &nextPage, kiosk::TagList &tags, const kiosk::JsonNode &answer)
{
    try {
        nextPage = kiosk::NextPagePath(answer["next"].asString());
        const kiosk::JsonNode results = answer["results"];
        for (int i = 0; i < results.size(); ++i) {
            const kiosk::JsonNode element = results[i];
            auto tag = std::make_unique<Tags>();
            tag->SetId(element["id"].asInt());
            tag->SetName(element["name"].asString());
            tag->SetSlug(element["slug"].asString());
            tags.push_back(std::move(tag));
        }
    } catch (...) {
        // What was read of the page stays; the paging goes on as "next" says.
    }
    // A server that keeps linking pages cannot fill the kiosk's memory.
    if (tags.size() >= kiosk::kMaxTags)
        nextPage.clear();
    return true;
}
