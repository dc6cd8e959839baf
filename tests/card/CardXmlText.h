#pragma once

#include <string>

namespace cardtest {

// What the card XML parser's message starts with for a text that is no XML.
inline const std::string kParseErrorAtLine1 = "Parse error at line 1:\nError parsing xml: ";

// <name>content</name>
inline std::string Element(const std::string &name, const std::string &content)
{
    return "<" + name + ">" + content + "</" + name + ">";
}

inline std::string Element(const std::string &name, int value)
{
    return Element(name, std::to_string(value));
}

}
