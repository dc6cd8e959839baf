/*
 * Checks how colours given as integers or as text become red, green and blue parts, and how a
 * chart model orders its points and reports changes. Text goes through EventColourFromText to a
 * TColor first, and ColourToRgb does the rest. The chart tests keep the reference AddSeries
 * returned and change the series through it, while the model announces the changes until
 * TakeChanges collects them.
 */
#include "platform/ChartModel.h"
#include "platform/Colours.h"

#include <gtest/gtest.h>

namespace {

using kiosk::Rgb;

TEST(ColoursTest, PlainAndSystemColours)
{
    // Red is the lowest byte: 0xD1 is 209, 0xEC is 236 and 0xFF is 255, so the hex digits read
    // blue, green, red.
    EXPECT_EQ(kiosk::ColourToRgb(0xFFECD1), (Rgb{209, 236, 255}));
    // As 32 bits this is 0xFF00001A: the top byte marks a system colour and the low byte, 26,
    // picks it.
    EXPECT_EQ(kiosk::ColourToRgb(-16777190), (Rgb{0, 102, 204})); // a setting holding clHotLight
    EXPECT_EQ(kiosk::ColourToRgb(kiosk::clHighlight), (Rgb{0, 120, 215}));
    EXPECT_EQ(kiosk::ColourToRgb(int(0x80000010u)), (Rgb{160, 160, 160})); // the older system flag
    EXPECT_EQ(kiosk::ColourToRgb(kiosk::clInfoBk), (Rgb{255, 255, 225}));
}

TEST(ColoursTest, EventColourTexts)
{
    const struct
    {
        const char16_t *text;
        std::optional<Rgb> colour;
    } cases[] = {
        {u"FF0000", Rgb{255, 0, 0}}, {u"#2f9e44", Rgb{47, 158, 68}}, {u"", std::nullopt},
        {u"red", std::nullopt},      {u"12G456", std::nullopt},      {u"##2f9e44", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<kiosk::TColor> colour = kiosk::EventColourFromText(c.text);
        // This must stop the test on a mismatch, or the comparison below could read an empty
        // optional.
        ASSERT_EQ(colour.has_value(), c.colour.has_value()) << QString::fromUtf16(c.text).toStdString();
        if (colour) {
            EXPECT_EQ(kiosk::ColourToRgb(*colour), *c.colour);
        }
    }
}

TEST(ChartModelTest, PointsStayInAscendingXWithEqualXAfterwards)
{
    kiosk::ChartModel model;
    kiosk::ChartSeries &series = model.AddSeries(QStringLiteral("SeriesHR"), kiosk::SeriesKind::Line);
    series.Add(60, 1, QStringLiteral("first"));
    series.Add(0, 2);
    series.Add(60, 3, QStringLiteral("second"));
    ASSERT_EQ(series.Points().size(), 3);
    EXPECT_EQ(series.Points()[0].x, 0);
    EXPECT_EQ(series.Points()[1].label, QStringLiteral("first"));
    EXPECT_EQ(series.Points()[2].label, QStringLiteral("second"));
    // The name alone identifies a series: asking for another kind still returns the existing one.
    EXPECT_EQ(&model.AddSeries(QStringLiteral("SeriesHR"), kiosk::SeriesKind::Bar), &series);
}

TEST(ChartModelTest, ABatchOfChangesSignalsOnce)
{
    kiosk::ChartModel model;
    int changes = 0;
    QObject::connect(&model, &kiosk::ChartModel::changed, [&] { ++changes; });
    kiosk::ChartSeries &series = model.AddSeries(QStringLiteral("S"), kiosk::SeriesKind::Line);
    for (int i = 0; i < 100; ++i)
        series.Add(i, i);
    series.SetTitle(QStringLiteral("Speed"));
    EXPECT_EQ(changes, 1);
    // Collecting the changes arms the signal again, which is why SetActive below raises the count
    // to 2.
    EXPECT_TRUE(model.TakeChanges());
    series.SetTitle(QStringLiteral("Speed")); // no change
    EXPECT_FALSE(model.TakeChanges());
    series.SetActive(false);
    EXPECT_EQ(changes, 2);
}

}
