/*
 * Prints Qt strings, string lists and byte arrays as quoted, readable text in GoogleTest messages.
 * The PrintTo overloads sit in the global namespace beside the Qt types, where argument-dependent
 * lookup finds them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace {

// Quotes text and escapes what a terminal would not show as itself; with
// escapeHigh, every byte above ASCII too (bytes that are not UTF-8).
void PrintQuoted(std::string_view text, bool escapeHigh, std::ostream &out)
{
    static const char kHex[] = "0123456789abcdef";
    out << '"';
    for (const char c : text) {
        // Where char is signed, a byte above ASCII would be negative, pass for a control character
        // and index kHex out of bounds.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c == '\n')
            out << "\\n";
        else if (c == '\t')
            out << "\\t";
        else if (byte < 0x20 || byte == 0x7f || (escapeHigh && byte >= 0x80))
            out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
        else
            out << c;
    }
    out << '"';
}

}

void PrintTo(const QString &text, std::ostream *out)
{
    const QByteArray utf8 = text.toUtf8();
    PrintQuoted(std::string_view(utf8.constData(), size_t(utf8.size())), false, *out);
}

void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i == 0 ? " " : ", ");
        PrintTo(texts[i], out);
    }
    *out << (texts.isEmpty() ? "}" : " }");
}

void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    // Bytes that are not UTF-8 decode to replacement characters and do not come back the same: a
    // lone 0xff returns as three other bytes, so it is printed escaped.
    const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
    PrintQuoted(std::string_view(bytes.constData(), size_t(bytes.size())), !utf8, *out);
}
