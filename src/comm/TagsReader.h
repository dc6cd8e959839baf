#pragma once

#include "model/Tags.h"
#include "platform/JsonNode.h"

#include <QString>
#include <memory>
#include <vector>

namespace kiosk {
using TagList = std::vector<std::unique_ptr<Tags>>;
inline constexpr size_t kMaxTags = 10000;
}

// Appends the tags of one page ("results") to `tags` and sets `nextPage` to the
// request path of the next page ("null" or "" when there is none; see
// kiosk::NextPagePath). A page without "next" leaves `nextPage` as it was; a
// tag without "id", "name" or "slug" ends the page, keeping the tags before it.
// Once the list holds kiosk::kMaxTags tags no further page is asked for.
// Returns true whatever the page held, as a page read in part keeps its tags:
// only an answer that is no JSON, found before this runs, fails the read.
bool ParseTags(QString &nextPage, kiosk::TagList &tags, const kiosk::JsonNode &answer);
