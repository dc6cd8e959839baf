/*
 * Writes a member and a training program as card XML, feeds that text straight to the parser and
 * checks both the text and the bytes it leaves on the card. Write does this round trip and returns
 * a Written; WriteOne does it for a program of one activity. Values that the writer does not limit
 * come back as the parser's refusal, so some cases expect a certain text together with an error.
 * The kind number of an activity chooses its areas, for example 1 for Vek, 13 for MonarkBasic, 14
 * for HPCosmos and 30 for SCIFIT.
 */
#include "CardPrograms.h"
#include "CardXmlText.h"
#include "common/ScopedFixedNow.h"

#include "card/CardXmlParser.h"
#include "card/CardXmlWriter.h"
#include "common/TestPaths.h"
#include "platform/KioskError.h"

#include <QFile>
#include <gtest/gtest.h>
#include <string>

using namespace kiosk;
using namespace cardtest;

namespace {

// The writer's text and what the parser made of it.
struct Written
{
    std::string xml;
    int result;
    std::string error;
    // Refers to what ParsedCardImage() returns, so finish the checks on one Written before making
    // the next.
    const CardImage &image;

    bool Has(const std::string &piece) const { return xml.find(piece) != std::string::npos; }
    std::uint32_t At(int offset, int width = 1) const { return image.Get(offset, width); }
    static int Entry(int exercise) { return CardLayout::kHeaderSize + CardLayout::kEntrySize * exercise; }
    // Offset and length of an area of an exercise.
    std::pair<int, int> Area(int exercise, CardArea kind) const
    {
        const int descriptor = Entry(exercise) + AreaDescriptor(kind);
        return {int(At(descriptor, 2)), int(At(descriptor + 2, 2))};
    }
    // Make sure the area exists before relying on this: a missing one has offset 0, and the read
    // would come from the card header instead.
    int AreaAt(int exercise, CardArea kind, int byte, int width = 1) const
    {
        return int(At(Area(exercise, kind).first + byte, width));
    }
    QByteArray Bytes(int offset, int length) const
    {
        return QByteArray(reinterpret_cast<const char *>(image.bytes.data()) + offset, length);
    }
    QByteArray EntryName(int exercise) const
    {
        // A name shorter than its field is followed by zero bytes, which are dropped here.
        return Bytes(Entry(exercise), ExerciseEntry::kNameSize).replace('\0', "");
    }
    QByteArray Instruction(int exercise) const
    {
        const auto [offset, length] = Area(exercise, CardArea::Instructions);
        return Bytes(offset, length);
    }
};

Written Write(const webPerson &member, const webTrProg &program, int cardType = 2, const QString &unit = "kg")
{
    std::string xml = WriteCardXml(member, program, cardType, unit, kiosktest::LocalAt(2026, 12, 14, 10, 30));
    const int result = ParseCardXmlBuffer(xml.data(), std::uint32_t(xml.size()));
    // The text may be moved away only now, since the parser has read it through xml.data() above.
    return {std::move(xml), result, GetCardXmlError(), ParsedCardImage()};
}

Written WriteOne(int kind, const Fill &fill, const QString &name = QStringLiteral("E"),
                 const QString &instruction = {}, const QString &comments = {})
{
    // One program serves all calls, so the activity of the call before has to go first, or the
    // card would hold both.
    static webTrProg program;
    program.GetActivities().clear();
    webTrProgActivity &activity = AddActivity(program, kind, name, fill);
    activity.SetInstruction(instruction);
    activity.SetComments(comments);
    return Write(*Member(), program);
}

}

// The whole text is compared, so the fixture fixes element order, white space and number formats
// alike. The checks behind it show that the parser reads the same values back.
TEST(CardXmlWriter, LegPressExampleIsTheFixtureByteForByte)
{
    QFile fixture(kiosktest::fixturePath("card_xml/leg_press.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    webTrProg program;
    AddLegPress(program);

    const Written w = Write(*Member(), program);

    EXPECT_EQ(w.xml, fixture.readAll().toStdString());
    ASSERT_EQ(w.result, 0) << w.error;
    EXPECT_EQ(w.EntryName(0), "Leg press");
    EXPECT_EQ(w.At(Written::Entry(0) + ExerciseEntry::kMachineID, 2), 12u);
    EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 0, 2), 50);
    EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 4, 2), 60);
    EXPECT_EQ(w.Instruction(0), "Keep the back flat");
}

// Weights are held in grams and written in the kiosk's unit together with a code for it. Fractions
// of a kilogram are dropped: 12999 g gives 12. 45000 g is 450 hg or 99 lb. An unknown unit such as
// stone is written as kg, N keeps its code but has load 0, and no unit gives 0 for both.
TEST(CardXmlWriter, UnitsAndLoadsByKioskWeightUnit)
{
    const struct
    {
        const char *unit;
        int grams;
        int units;
        // Ounces are not a direct conversion of the grams: 1000 g would be 35.3 and 20000 g 705.5,
        // but 36 and 704 are expected. 704 is 44 lb times 16.
        int load;
    } cases[] = {
        {"kg", 45000, 1, 45}, {"hg", 45000, 5, 450}, {"lb", 45000, 2, 99}, {"N", 45000, 4, 0},
        {"", 45000, 0, 0},    {"stone", 45000, 1, 45}, {"kg", 12999, 1, 12}, {"oz", 1000, 6, 36},
        {"oz", 20000, 6, 704},
    };
    for (const auto &c : cases) {
        webTrProg program;
        AddActivity(program, 1, "E", [&](webTrprogSettings &s) { AddSet(s, c.grams, 10, 0); });
        const Written w = Write(*Member(), program, 2, QString::fromLatin1(c.unit));
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.grams));
        ASSERT_EQ(w.result, 0) << w.error;
        EXPECT_TRUE(w.Has(Element("Units", c.units) + "<TimeBetweenSets>"));
        EXPECT_TRUE(w.Has("<VekSet>" + Element("Load", c.load)));
        EXPECT_EQ(w.AreaAt(0, CardArea::Parameters, 0), c.units);
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 0, 2), c.load);
    }
}

TEST(CardXmlWriter, HeaderOfTheCard)
{
    webTrProg program;
    AddLegPress(program);
    // For these four types the card gets the lowest bit: 3 and 1 are written as 1, 2 and 0 as 0.
    const struct
    {
        int cardType;
        int written;
    } types[] = {{3, 1}, {2, 0}, {1, 1}, {0, 0}};
    for (const auto &t : types) {
        const Written w = Write(*Member(), program, t.cardType);
        ASSERT_EQ(w.result, 0) << w.error;
        EXPECT_TRUE(w.Has(Element("CardType", t.written))) << t.cardType;
        EXPECT_EQ(w.image.CardType(), t.written) << t.cardType;
    }

    auto member = Member();
    // Checked to the end before `own` is written below, because its image refers to the parser's
    // card and another parse may change that.
    const Written standard = Write(*member, program);
    EXPECT_TRUE(standard.Has("<CardID>U1234</CardID>"));
    EXPECT_TRUE(standard.Has(Element("MaxHR", 190)));
    EXPECT_FALSE(standard.Has("LAU"));
    EXPECT_EQ(standard.At(CardHeader::kMemberId, 4), 1234u);
    EXPECT_EQ(standard.At(CardHeader::kBirthDay), 14u);
    EXPECT_EQ(standard.At(CardHeader::kBirthMonth), 12u);
    EXPECT_EQ(standard.At(CardHeader::kBirthYear, 2), 2026u);
    EXPECT_EQ(standard.At(CardHeader::kWeight, 2), 70u);
    EXPECT_EQ(standard.At(CardHeader::kHeight), 170u);
    EXPECT_EQ(standard.At(CardHeader::kSex), std::uint32_t('F'));
    EXPECT_EQ(standard.At(CardHeader::kFastMode), 0u);

    member->SetMaxHr(175);
    program.SetFastMode(true);
    const Written own = Write(*member, program);
    EXPECT_EQ(own.At(CardHeader::kMaxHR), 175u);
    EXPECT_EQ(own.At(CardHeader::kFastMode), 1u);
}

// The name is cut to 15 characters, characters outside the code page become ?, and the result goes
// out as UTF-8, where the ä takes two bytes, C3 A4. The cut counts UTF-16 units but the parser
// counts bytes, so a name can pass the one and fail the other.
TEST(CardXmlWriter, MemberNamesInTheCardsCodePage)
{
    webTrProg program;
    AddLegPress(program);
    // Fifteen euro signs survive the cut and are written unchanged, but at 3 bytes each they make
    // 45 bytes, and the parser refuses them.
    const QString euros(15, QChar(0x20AC));
    const struct
    {
        // The emoji rows show that the cut comes before the replacement. Behind 14 letters its two
        // units would reach position 16, so it is dropped, though a single ? would have fitted.
        // Behind 13 it stays and becomes one ?.
        QString name;
        QByteArray onCard; // empty: refused
    } cases[] = {
        {"Abcdefghijklmnopqrst", "Abcdefghijklmno"},
        {QStringLiteral("Mäkinen"), QByteArray::fromHex("4DC3A46B696E656E")},
        {QStringLiteral("Łukasz"), "?ukasz"},
        // The cut keeps a surrogate pair whole, so the emoji goes as a whole.
        {QString(14, 'a') + QString::fromUcs4(U"\U0001F600"), QByteArray(14, 'a')},
        {QString(13, 'a') + QString::fromUcs4(U"\U0001F600"), QByteArray(13, 'a') + "?"},
        {"Anna & <Bo>", "Anna & <Bo>"},
        {euros, {}},
    };
    for (const auto &c : cases) {
        const Written w = Write(*Member(c.name), program);
        SCOPED_TRACE(c.name.toStdString());
        if (c.onCard.isEmpty()) {
            EXPECT_TRUE(w.Has("<MemberName>" + euros.toStdString() + "</MemberName>"));
            EXPECT_EQ(w.error, kParseErrorAtLine1 + "MemberName element size should be less then 15 characters!");
            continue;
        }
        ASSERT_EQ(w.result, 0) << w.error;
        EXPECT_EQ(w.Bytes(CardHeader::kMemberName, CardHeader::kMemberNameSize).replace('\0', ""), c.onCard);
    }
    // The > may stay as it is here, unlike the one that ends ]]> in the instruction text further
    // down.
    EXPECT_TRUE(Write(*Member("Anna & <Bo>"), program).Has("<MemberName>Anna &amp; &lt;Bo></MemberName>"));
    EXPECT_EQ(CardMemberName("Abcdefghijklmnopqrst"), "Abcdefghijklmno");
}

TEST(CardXmlWriter, StrengthRestAndInstructions)
{
    // The rest is stored in one byte and the parser refuses more than 255, so a longer one is
    // written as 0 and the card is still accepted.
    const struct
    {
        int rest;
        int written;
    } rests[] = {{60, 60}, {255, 255}, {256, 0}, {300, 0}};
    for (const auto &r : rests) {
        const Written w = WriteOne(1, [&](webTrprogSettings &s) { s.SetRest(r.rest); });
        ASSERT_EQ(w.result, 0) << w.error;
        EXPECT_TRUE(w.Has(Element("TimeBetweenSets", r.written))) << r.rest;
        EXPECT_EQ(w.AreaAt(0, CardArea::Parameters, 1), r.written) << r.rest;
    }

    // 260 characters whose tail shows where the cut falls: 254 keeps the 250 x and ABCD.
    const QString longText = QString(250, 'x') + "ABCDEFGHIJ";
    const Written cut = WriteOne(1, {}, "E", longText);
    ASSERT_EQ(cut.result, 0) << cut.error;
    EXPECT_EQ(cut.Instruction(0), longText.left(254).toLatin1());

    // An empty instruction writes no area at all, so its descriptor stays at zero.
    const Written none = WriteOne(1, {}, "E", "");
    ASSERT_EQ(none.result, 0) << none.error;
    EXPECT_FALSE(none.Has("InstructionsArea"));
    EXPECT_EQ(none.Area(0, CardArea::Instructions), std::make_pair(0, 0));

    // Texts reach the card as they were, whatever XML makes of them on the way.
    const QString tricky = QStringLiteral("Heels < toes & ]]> back 'straight'");
    const Written escaped = WriteOne(1, [](webTrprogSettings &s) { AddSet(s, 20000, 5, 0); },
                                     QStringLiteral("Farmer's walk"), tricky);
    ASSERT_EQ(escaped.result, 0) << escaped.error;
    EXPECT_TRUE(escaped.Has("<Exercise Name='Farmer&apos;s walk'>"));
    EXPECT_TRUE(escaped.Has("<VekSetsArea ExerciseName='Farmer&apos;s walk'>"));
    EXPECT_TRUE(escaped.Has("Heels &lt; toes &amp; ]]&gt; back 'straight'"));
    EXPECT_EQ(escaped.EntryName(0), "Farmer's walk");
    EXPECT_EQ(escaped.AreaAt(0, CardArea::Sets, 0, 2), 20);
    EXPECT_EQ(escaped.Instruction(0), tricky.toUtf8());
}

TEST(CardXmlWriter, BikeSteps)
{
    // Fractions are cut off and not rounded: resistance 3.9 goes out as 3 and 70.5 RPM as 70.
    const Written w = WriteOne(13, [](webTrprogSettings &s) {
        s.SetPofm(10);
        s.SetHRAbort(true);
        AddStep(s, 120, 2, 60, 110);
        AddStep(s, 300, 3.9, 70.5, 130);
    });
    ASSERT_EQ(w.result, 0) << w.error;
    EXPECT_TRUE(w.Has("<ManufactureID>5</ManufactureID><MachineMode>3</MachineMode><NumberOfSets>2</NumberOfSets>"));
    // The results area is self-closing, while an empty sets area further down has an opening and a
    // closing tag. These are text comparisons, so the form matters.
    EXPECT_TRUE(w.Has("<MonarkBasicParametersArea ExerciseName='E'><MaximalHRControl>1</MaximalHRControl>"
                      "<PointsOfMeasurement>10</PointsOfMeasurement></MonarkBasicParametersArea>"
                      "<MonarkBasicSetsArea ExerciseName='E'>"
                      "<MonarkBasicSet><Time>120</Time><Resistance>2</Resistance><RPM>60</RPM><TargetHR>110</TargetHR></MonarkBasicSet>"
                      "<MonarkBasicSet><Time>300</Time><Resistance>3</Resistance><RPM>70</RPM><TargetHR>130</TargetHR></MonarkBasicSet>"
                      "</MonarkBasicSetsArea><MonarkBasicResultsArea ExerciseName='E'/>"));
    EXPECT_EQ(w.AreaAt(0, CardArea::Parameters, 1, 2), 10);
    EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 6, 2), 300);
    EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 10), 70);
    // Room for ten points of measurement.
    EXPECT_EQ(w.Area(0, CardArea::Results).second, 7 + 6 * 10);

    // Bike and treadmill values go out as 16-bit numbers.
    const Written narrowed = WriteOne(15, [](webTrprogSettings &s) { AddStep(s, 70000, 0, 0, 0); });
    // The low 16 bits of 70000 are kept: 70000 - 65536 = 4464.
    EXPECT_TRUE(narrowed.Has("<Time>4464</Time>"));

    // An exercise without steps still goes on the card: its sets area is written empty, and the
    // parser accepts the count of 0.
    for (int kind : {13, 14}) {
        const Written empty = WriteOne(kind, {});
        ASSERT_EQ(empty.result, 0) << empty.error;
        EXPECT_TRUE(empty.Has(Element("NumberOfSets", 0))) << kind;
        EXPECT_TRUE(empty.Has(kind == 13 ? "<MonarkBasicSetsArea ExerciseName='E'></MonarkBasicSetsArea>"
                                         : "<HPCosmosBasicSetsArea ExerciseName='E'></HPCosmosBasicSetsArea>"));
    }
}

// Elevation and speed are held in tenths: 55 and 125 are written as 5.5 and 12.5, and the parser
// stores them as 55 and 125 again, one byte each. The writer applies no limits, so 300 goes out as
// 30.0 and it is the parser that refuses it.
TEST(CardXmlWriter, TreadmillTenths)
{
    const struct
    {
        double elevation;
        double speed;
        const char *texts; // Elevation and Speed elements
        int onCardElevation;
        const char *refusal;
    } cases[] = {
        {55, 125, "<Elevation>5.5</Elevation><Speed>12.5</Speed>", 55, nullptr},
        {0, 60, "<Elevation>0.0</Elevation><Speed>6.0</Speed>", 0, nullptr},
        {240, 60, "<Elevation>24.0</Elevation>", 240, nullptr},
        {300, 60, "<Elevation>30.0</Elevation>", 0, "Elevation element should be not bigger than 24.0%!"},
        {-5, 60, "<Elevation>-0.5</Elevation>", 0, "Elevation element should be not bigger than 24.0%!"},
        {55, 221, "<Speed>22.1</Speed>", 0, "Speed element should be not bigger than 22.0 km/h!"},
    };
    for (const auto &c : cases) {
        const Written w = WriteOne(14, [&](webTrprogSettings &s) { AddStep(s, 600, c.elevation, c.speed, 140); });
        SCOPED_TRACE(c.texts);
        EXPECT_TRUE(w.Has(c.texts));
        EXPECT_TRUE(w.Has("<ManufactureID>5</ManufactureID><MachineMode>1</MachineMode>"));
        if (c.refusal) {
            EXPECT_EQ(w.error, kParseErrorAtLine1 + c.refusal);
            continue;
        }
        ASSERT_EQ(w.result, 0) << w.error;
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 2), c.onCardElevation);
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 3), int(c.speed));
    }
    // The sign must not get lost when the whole part is 0, as for the -5 above, which is expected
    // as -0.5.
    for (const auto &[tenths, text] : {std::pair{125, "12.5"}, {7, "0.7"}, {0, "0.0"}, {300, "30.0"}, {-15, "-1.5"}})
        EXPECT_EQ(FormatTenths(tenths), text);
}

// The kind decides what the three parameters hold. Levels, heart rates and resistance are written
// as they are, while RPM, speeds and grades go out in tenths: 60 RPM as 600 and 6.5 km/h as 65.
// Parameters that a kind does not use are 0.
TEST(CardXmlWriter, MachineProgramParametersByKind)
{
    const struct
    {
        int kind;
        Fill fill;
        MachineProgramParameters expected;
    } cases[] = {
        {26, [](webTrprogSettings &s) { s.SetLevel(35); }, {0, 0, 35, 0, 0}},
        {28, [](webTrprogSettings &s) { s.SetLevel(40); s.SetProgramId(7); }, {7, 0, 40, 0, 0}},
        {30, [](webTrprogSettings &s) { s.SetHR(130); }, {0, 0, 130, 0, 0}},
        {31, [](webTrprogSettings &s) { s.SetRes(12); }, {0, 0, 12, 0, 0}},
        {32, [](webTrprogSettings &s) { s.SetRpm(60); }, {0, 0, 600, 0, 0}},
        {33, [](webTrprogSettings &s) { s.SetMachineSpeed(6.5); s.SetGrade(2.5); }, {0, 0, 65, 25, 0}},
        {35, [](webTrprogSettings &s) { s.SetMachineSpeed(6.5); s.SetHR(140); }, {0, 0, 65, 140, 0}},
        {36, [](webTrprogSettings &s) { s.SetMachineSpeed(6.5); s.SetMinGrade(2); s.SetMaxGrade(8); s.SetProgramId(4); },
         {4, 0, 65, 20, 80}},
        // 3 and 5 mph are 5 and 8 km/h as the model rounds them.
        {37, [](webTrprogSettings &s) {
             // Here the grade goes between the lowest and the highest speed, while kind 36 has the
             // speed first and then its two grades.
             s.SetUnits("mph"); s.SetSpeedUnits("mph"); s.SetMinSpeed(3); s.SetMaxSpeed(5); s.SetGrade(1.5); s.SetProgramId(2);
         }, {2, 0, 50, 15, 80}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const Written w = WriteOne(c.kind, [&](webTrprogSettings &s) {
            // These come before the row's own fill, so that a row can override them, as the mph
            // one does.
            s.SetUnits("km/h"); s.SetSpeedUnits("km/h"); s.SetDuration(1200);
            c.fill(s);
        });
        ASSERT_EQ(w.result, 0) << w.error;
        const MachineProgramParameters &e = c.expected;
        EXPECT_TRUE(w.Has("<ManufactureID>8</ManufactureID><MachineMode>0</MachineMode><NumberOfSets>1</NumberOfSets>"));
        EXPECT_TRUE(w.Has("<SCIFITParametersArea ExerciseName='E'><Reserved>0</Reserved></SCIFITParametersArea>"
                          "<SCIFITSetsArea ExerciseName='E'><SCIFITSet>"
                          + Element("HillSpeedAndGradeProgramID", e.programId) + Element("ReversibleMotion", 0)
                          + Element("Parameter1", e.parameter1) + Element("Parameter2", e.parameter2)
                          + Element("Parameter3", e.parameter3) + Element("Time", 1200)
                          + "</SCIFITSet></SCIFITSetsArea><SCIFITResultsArea ExerciseName='E'/>"));
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 0), e.programId);
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 2, 2), e.parameter1);
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 4, 2), e.parameter2);
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 6, 2), e.parameter3);
        EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 8, 2), 1200);
    }
}

// Kind 30 falls back to the comments when the instruction is empty; 13 and 14 do not. An
// instruction wins over the comments. The 300 characters are kept in full, unlike the strength
// text, which is cut at 254.
TEST(CardXmlWriter, MachineInstructions)
{
    const QString longText(300, 'x');
    const struct
    {
        int kind;
        QString instruction;
        QString comments;
        QString written; // empty: no instructions area
    } cases[] = {
        {30, "", "Easy pace", "Easy pace"}, {30, "Climb", "Easy pace", "Climb"}, {30, "", "", ""},
        {13, "", "Easy pace", ""},          {14, "", "Easy pace", ""},           {14, "Warm up", "", "Warm up"},
        {13, longText, "", longText},       {30, longText, "", longText},
    };
    for (const auto &c : cases) {
        const Written w = WriteOne(c.kind, {}, "E", c.instruction, c.comments);
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(w.result, 0) << w.error;
        EXPECT_EQ(w.Has("InstructionsArea"), !c.written.isEmpty());
        EXPECT_EQ(w.Instruction(0), c.written.toUtf8());
    }
}

// Kinds 12 and 45 do not go on the card: they are neither counted nor written, and the others
// close up in program order. Stretch has no settings either, which is no error because it is left
// out.
TEST(CardXmlWriter, OnlyCardKindsGoOnTheCardInProgramOrder)
{
    webTrProg program;
    AddActivity(program, 1, "Press");
    AddActivity(program, 14, "Walk");
    AddActivity(program, 12, "Balance");
    AddActivity(program, 30, "Climb");
    AddActivity(program, 45, "Stretch", {}, false);
    EXPECT_EQ(CountCardExercises(program), 3);
    const Written w = Write(*Member(), program);
    ASSERT_EQ(w.result, 0) << w.error;
    EXPECT_TRUE(w.Has(Element("NumberOfExercises", 3)));
    EXPECT_FALSE(w.Has("Balance"));
    EXPECT_EQ(w.EntryName(0), "Press");
    EXPECT_EQ(w.EntryName(1), "Walk");
    EXPECT_EQ(w.EntryName(2), "Climb");
    EXPECT_EQ(w.image.ExerciseCount(), 3);

    webTrProg none;
    AddActivity(none, 18, "Isometric");
    AddActivity(none, 10, "Platform");
    EXPECT_EQ(CountCardExercises(none), 0);
    // With nothing for the card the writer still gives a complete document with count 0, and the
    // parser refuses it.
    const Written refused = Write(*Member(), none);
    EXPECT_TRUE(refused.Has("<NumberOfExercises>0</NumberOfExercises></CardHeader>"
                            "<ExercisesFAT></ExercisesFAT><OtherSections></OtherSections>"));
    EXPECT_EQ(refused.error, kParseErrorAtLine1 + "wrong NumberOfExercises element!");
}

// Both areas carry the same ExerciseName, so their order is what ties them to their exercises:
// load 10 belongs to the first entry, 20 and the 2 * 4 = 8 bytes to the second.
TEST(CardXmlWriter, TwoExercisesOfOneNameKeepTheirOwnSets)
{
    webTrProg program;
    AddActivity(program, 1, "Press", [](webTrprogSettings &s) { AddSet(s, 10000, 10, 0); });
    AddActivity(program, 1, "Press", [](webTrprogSettings &s) { AddSet(s, 20000, 8, 0); AddSet(s, 30000, 6, 0); });
    const Written w = Write(*Member(), program);
    ASSERT_EQ(w.result, 0) << w.error;
    EXPECT_EQ(w.EntryName(0), "Press");
    EXPECT_EQ(w.EntryName(1), "Press");
    EXPECT_EQ(w.AreaAt(0, CardArea::Sets, 0, 2), 10);
    EXPECT_EQ(w.AreaAt(1, CardArea::Sets, 0, 2), 20);
    EXPECT_EQ(w.Area(1, CardArea::Sets).second, 8);
}

// Kind 30 does go on the card, so here missing settings throw, and the message names the exercise.
TEST(CardXmlWriter, CardExerciseWithoutSettingsIsAnError)
{
    webTrProg program;
    AddActivity(program, 30, "Climb", {}, false);
    try {
        WriteCardXml(*Member(), program, 2, "kg", kiosktest::LocalAt(2026, 12, 14));
        // Reached only when nothing was thrown; without it the test would pass in that case.
        FAIL() << "no error";
    } catch (const KioskError &error) {
        EXPECT_EQ(error.message(), "Exercise Climb has no settings!");
    }
}
