#pragma once

#include "CardImage.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kiosk {

struct AreaSpec;
struct FieldRule;

// Lays out a card image from the finished fields of a card XML document: the
// header, the exercise table and the areas of the exercises, with the checks
// and scaling of every field. The card XML parser calls it at the start and
// end tags it meets; every refusal leaves its message and gives -1.
class CardAreaEncoder
{
public:
    // line gives the document line the parser is at, for the messages.
    CardAreaEncoder(CardImage &image, std::string &error, std::function<unsigned long()> line);

    // Attributes.
    int CheckCardXmlVersion(std::string_view version);
    int ReadExerciseNameAttribute(std::string_view name);
    // A child of OtherSections starts; exerciseName is its ExerciseName
    // attribute. Elements that are no area are left alone.
    int ReadOtherSectionsExerciseName(std::string_view element, std::string_view exerciseName);

    // Fields, at their end tags.
    int EncodeCardHeader(std::string_view name, std::string_view text);
    int EncodeExerciseEntry(std::string_view name, std::string_view text);
    // A field directly inside the open area (parameters, a results header,
    // the instruction text).
    int EncodeAreaField(std::string_view area, std::string_view name, std::string_view text);
    // A field of a record of the open area.
    int EncodeRecordField(std::string_view area, std::string_view record, std::string_view name,
                          std::string_view text);
    // A field of a repetition of a VekPower result set.
    int EncodeVekPowerRepetition(std::string_view name, std::string_view text);

    // End tags of records and areas.
    void EndRecord(std::string_view element);
    int EndArea(std::string_view element);

    // The capacity refusal for data past the card's last byte.
    int RefuseTooMuchData();
    // A refusal with the line prefix.
    int Refuse(std::string_view message);

private:
    struct OpenArea
    {
        const AreaSpec *spec = nullptr;
        int entry = 0;
        int offset = 0;
        int length = 0;
    };

    int Store(long long at, int width, long long value);
    int EncodeFields(std::span<const FieldRule> fields, long long start, int end, std::string_view name,
                     std::string_view text);
    bool OpenAreaIs(std::string_view element) const;
    int PlannedSets() const;
    int PlannedPoints() const;
    int PlannedRepetitions(int sets) const;
    int FindEntry(std::string_view name, CardArea kind) const;

    CardImage &m_image;
    std::string &m_error;
    std::function<unsigned long()> m_line;
    int m_exerciseIndex = -1;
    int m_recordIndex = 0;
    int m_repetitionIndex = 0;
    OpenArea m_area;
};

}
