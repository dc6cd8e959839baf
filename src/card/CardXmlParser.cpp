/*
 * Parses card XML with Expat and encodes it into one static card image while the text is still
 * coming in. A start tag records its name by depth, character data is collected, and the end tag
 * hands the collected text to the encoder according to the path of open names. The first refusal
 * stops Expat and sets a flag that turns later callbacks into no-ops. Both entry points share the
 * static image and error text, so each parse overwrites the image of the one before, and two
 * parses must not run at the same time.
 */
#include "CardXmlParser.h"

#include "CardAreaEncoder.h"

#include <QFile>
#include <expat.h>

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace kiosk {

namespace {

constexpr int kChunkSize = 512;
// Size of the name stack. The deepest field handled, one of a repetition, sits at level 5 and so
// takes the sixth place.
constexpr int kMaxLevels = 7;
constexpr std::size_t kMaxNameLength = 49;
constexpr std::size_t kErrorSize = 256;
const char *const kOutOfMemory = "Error parsing xml: out of memory!";

CardImage g_parsedImage;
std::string g_error;

// One parse: the Expat parser, the open element names and the text of the
// element being read; the layout itself is the encoder's.
class CardXmlParse
{
public:
    // Empties the image before the first byte, so a failed parse leaves only what it built itself.
    // The error text is not cleared and keeps an earlier failure's message after a success.
    CardXmlParse(CardImage &image, std::string &error)
        : m_image(image), m_error(error), m_encoder(image, error, [this] { return Line(); })
    {
        image.Clear();
    }

    ~CardXmlParse()
    {
        if (m_parser)
            XML_ParserFree(m_parser);
    }

    // Has to succeed before Feed is called. Expat keeps this object's address for the handlers, so
    // the object must stay where it is during the parse.
    bool Start()
    {
        m_parser = XML_ParserCreate(nullptr);
        if (!m_parser)
            return Fail(kOutOfMemory);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CardXmlParse::CardXmlStartElement, &CardXmlParse::CardXmlEndElement);
        XML_SetCharacterDataHandler(m_parser, &CardXmlParse::CardXmlCharacterData);
        return true;
    }

    // One chunk; false once the parse has failed.
    bool Feed(const char *data, int length, bool final)
    {
        if (XML_Parse(m_parser, data, length, final) == XML_STATUS_OK)
            return !m_failed;
        // A stop made by Stop also comes back as an Expat error. Its generic text must not replace
        // the message of the refusal that caused it.
        if (!m_failed) {
            m_error = "Parse error at line " + std::to_string(Line()) + ":\n";
            m_error += XML_ErrorString(XML_GetErrorCode(m_parser));
        }
        return false;
    }

private:
    unsigned long Line() const { return static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser)); }

    bool Fail(const std::string &message)
    {
        m_error = message;
        return Stop(-1);
    }

    // Stops Expat at once after a refusal; the refusal's message stands.
    bool Stop(int result)
    {
        // The encoder answers 0 for accepted, which lets the parse go on. Callers therefore read
        // !Stop(...) as "refused".
        if (result == 0)
            return true;
        m_failed = true;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
        return false;
    }

    // The bound includes level m_depth because a start tag stores its name before the depth is
    // raised. The view points into m_names and ends with that name.
    std::string_view Name(int level) const
    {
        return level < m_depth + 1 && level < kMaxLevels ? std::string_view(m_names[level]) : std::string_view();
    }

    // Expat passes names and values in turn, closed by a null pointer.
    static const char *Attribute(const char **attributes, const char *name)
    {
        for (int i = 0; attributes[i]; i += 2) {
            if (std::strcmp(attributes[i], name) == 0)
                return attributes[i + 1];
        }
        return nullptr;
    }

    void StartElement(const char *name, const char **attributes)
    {
        // Expat can still deliver a few callbacks after it was stopped, such as the end of an
        // empty element.
        if (m_failed)
            return;
        // Guards the write into m_names below: with seven elements open, the eighth is refused.
        if (m_depth >= kMaxLevels)
            return void(Stop(m_encoder.Refuse("elements are nested deeper than 7 levels!")));
        if (std::strlen(name) > kMaxNameLength)
            return void(Stop(m_encoder.Refuse("element name is longer than 49 bytes!")));
        m_names[m_depth] = name;
        // Text in front of a child element is dropped here, so only an element without children
        // keeps all its text.
        m_text.clear();
        if (m_names[0] != "VekSmartCard")
            return void(Fail("Error parsing xml: Root element should be VekSmartCard!"));
        const std::string_view element(name);
        if (element == "VekSmartCard") {
            // A root without a version attribute is accepted; one that has it must pass the
            // encoder's check.
            if (const char *version = Attribute(attributes, "ver"); version && !Stop(m_encoder.CheckCardXmlVersion(version)))
                return;
        }
        if (element == "Exercise") {
            const char *exercise = Attribute(attributes, "Name");
            if (!Stop(exercise ? m_encoder.ReadExerciseNameAttribute(exercise)
                               : m_encoder.Refuse("Exercise element without Name attribute!")))
                return;
        }
        if (m_depth == 2 && Name(1) == "OtherSections") {
            const char *exercise = Attribute(attributes, "ExerciseName");
            if (exercise && !Stop(m_encoder.ReadOtherSectionsExerciseName(element, exercise)))
                return;
        }
        ++m_depth;
    }

    // The field that ends goes to its encoder by the path of open elements.
    int Dispatch(int level, std::string_view text)
    {
        // Levels count from the root at 0. For OtherSections, VekSetsArea, a record and its field,
        // the field ends at level 4 and goes to EncodeRecordField. The record's own end at level 3
        // goes through EncodeAreaField like an area's field.
        const std::string_view section = Name(1);
        if (level == 2 && section == "CardHeader")
            return m_encoder.EncodeCardHeader(Name(2), text);
        if (level == 3 && section == "ExercisesFAT" && Name(2) == "Exercise")
            return m_encoder.EncodeExerciseEntry(Name(3), text);
        // Elements on paths not listed here are accepted and ignored.
        if (section != "OtherSections")
            return 0;
        if (level == 3)
            return m_encoder.EncodeAreaField(Name(2), Name(3), text);
        if (level == 4)
            return m_encoder.EncodeRecordField(Name(2), Name(3), Name(4), text);
        if (level == 5 && Name(3) == "VekPowerResultSet" && Name(4) == "VekPowerResultRep")
            return m_encoder.EncodeVekPowerRepetition(Name(5), text);
        return 0;
    }

    void EndElement()
    {
        if (m_failed)
            return;
        const int level = m_depth - 1;
        // This view points into m_names, so the name may be cleared only after EndArea and
        // EndRecord have used it.
        const std::string_view element = m_names[level];
        if (!Stop(Dispatch(level, m_text)))
            return;
        m_text.clear();
        if (level == 2 && Name(1) == "OtherSections" && !Stop(m_encoder.EndArea(element)))
            return;
        // Tested at each end tag, so a document too large for the card stops at the element that
        // passes the limit.
        if (m_image.UsedLength() > CardLayout::kMaxUsedLength)
            return void(Stop(m_encoder.RefuseTooMuchData()));
        m_encoder.EndRecord(element);
        m_names[level].clear();
        --m_depth;
    }

    void CharacterData(const char *data, int length)
    {
        // Expat may deliver one text in several calls, so the pieces are joined until the end tag.
        if (!m_failed)
            m_text.append(data, std::size_t(length));
    }

    // No exception may cross Expat's C frames: exhausted memory ends the parse.
    template <typename Handler>
    static void Guarded(void *state, Handler handler)
    {
        auto *parse = static_cast<CardXmlParse *>(state);
        try {
            handler(*parse);
        } catch (const std::bad_alloc &) {
            parse->Stop(-1);
            // Setting the message can run out of memory too. Clearing it first leaves an empty
            // text in that case, not one from an earlier parse.
            parse->m_error.clear();
            try {
                parse->m_error = kOutOfMemory;
            } catch (const std::bad_alloc &) {
            }
        }
    }

    static void XMLCALL CardXmlStartElement(void *state, const XML_Char *name, const XML_Char **attributes)
    {
        Guarded(state, [&](CardXmlParse &parse) { parse.StartElement(name, attributes); });
    }
    static void XMLCALL CardXmlEndElement(void *state, const XML_Char *)
    {
        Guarded(state, [](CardXmlParse &parse) { parse.EndElement(); });
    }
    static void XMLCALL CardXmlCharacterData(void *state, const XML_Char *data, int length)
    {
        Guarded(state, [&](CardXmlParse &parse) { parse.CharacterData(data, length); });
    }

    CardImage &m_image;
    std::string &m_error;
    CardAreaEncoder m_encoder;
    XML_Parser m_parser = nullptr;
    bool m_failed = false;
    int m_depth = 0;
    std::array<std::string, kMaxLevels> m_names;
    std::string m_text;
};

int Finish(bool parsed)
{
    // Keeps the message to 255 bytes, on every way out of a parse.
    if (g_error.size() >= kErrorSize)
        g_error.resize(kErrorSize - 1);
    return parsed ? 0 : -1;
}

}

int ParseCardXmlBuffer(const char *text, std::uint32_t length)
{
    CardXmlParse parse(g_parsedImage, g_error);
    if (!parse.Start())
        return Finish(false);
    for (std::uint32_t offset = 0;;) {
        // The sum is made in 64 bits so that it cannot wrap near the top of the 32-bit range. With
        // 1000 bytes the first chunk is 512 and the second, final one 488. A length of 0 gives one
        // empty final chunk, which Expat reports as an error.
        const bool final = std::uint64_t(offset) + kChunkSize >= length;
        const int chunk = final ? int(length - offset) : kChunkSize;
        if (!parse.Feed(text + offset, chunk, final))
            return Finish(false);
        if (final)
            return Finish(true);
        offset += std::uint32_t(chunk);
    }
}

int ParseCardXmlFile(const char *path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        // No CardXmlParse exists yet to empty the image, so the last card would otherwise still be
        // there after the failure.
        g_parsedImage.Clear();
        g_error = std::string("Cannot open input file: ") + path + ".";
        return Finish(false);
    }
    CardXmlParse parse(g_parsedImage, g_error);
    if (!parse.Start())
        return Finish(false);
    char piece[kChunkSize];
    for (;;) {
        const qint64 read = file.read(piece, kChunkSize);
        if (read < 0) {
            g_error = std::string("Cannot read input file: ") + path + ".";
            return Finish(false);
        }
        // An empty read also counts as the end, so Expat gets its final call and can report a
        // document that breaks off.
        const bool final = file.atEnd() || read == 0;
        if (!parse.Feed(piece, int(read), final))
            return Finish(false);
        if (final)
            return Finish(true);
    }
}

// The pointer leads into the shared error text and must not be kept across another parse.
const char *GetCardXmlError()
{
    return g_error.c_str();
}

// A reference to the shared image: the next parse changes it under whoever still holds it.
const CardImage &ParsedCardImage()
{
    return g_parsedImage;
}

}
