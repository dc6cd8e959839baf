#pragma once

// The two parses behind JsonDocument::parse (internal to the JSON adapter).
// Both feed the same store builder, so a text both accept gives one store.

#include "JsonDocument.h"
#include "JsonStore.h"

#include <memory>
#include <string_view>

namespace kiosk {

// The JSON library's parse, the reference: reads every text the library
// accepts (numbers beyond 64 bits, any depth); throws JsonError otherwise.
std::unique_ptr<JsonStore> ParseJsonWithLibrary(std::string_view utf8);

// The SIMD parse, several times faster on large answers. Null for a text it
// refuses: malformed text, and the valid texts it cannot read as the library
// does (integers beyond 64 bits, nesting deeper than it allows). The text is
// read in place when `readable` bytes from its start (kJsonPadding past its
// end at least) may be read, else from a copy.
std::unique_ptr<JsonStore> ParseJsonWithSimd(std::string_view utf8, std::size_t readable = 0);

// Room for the values of a text of this size, so that the store's arrays grow
// without copying while a parse fills them.
std::unique_ptr<JsonStore> MakeStoreFor(std::string_view utf8);

}
