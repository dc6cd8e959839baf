#pragma once

#include "CardImage.h"

#include <cstdint>

namespace kiosk {

// Turns a whole card XML document (root VekSmartCard) into a card image in one
// pass. 0 on success, -1 with a message for GetCardXmlError otherwise. The
// image goes to ParsedCardImage, never to the image a card read fills, so a
// parse cannot disturb a card being read or written.
int ParseCardXmlBuffer(const char *text, std::uint32_t length);
int ParseCardXmlFile(const char *path);

// The message of the last failed parse.
const char *GetCardXmlError();

// The image of the last parse: complete after a success, what was built up to
// the failure otherwise.
const CardImage &ParsedCardImage();

}
