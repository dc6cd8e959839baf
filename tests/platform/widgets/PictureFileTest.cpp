#include "common/ui/FormsTestSupport.h"

#include "platform/KioskError.h"
#include "platform/widgets/PictureFile.h"

#include <QLabel>

namespace {

using PictureFileTest = formstest::FormsTest;

const QString kBackground = QStringLiteral("BackgroundPics//screen_background.png");

QImage Shown(QLabel &label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A stretching label shows the picture stretched once for the run, looking as
// if it had stretched the picture itself; other labels show it as it is.
TEST_F(PictureFileTest, AStretchedPictureLooksAsTheLabelWouldStretchItAndIsStretchedOnce)
{
    const QPixmap original = kiosk::loadPicture(kBackground);
    ASSERT_EQ(original.size(), QSize(1920, 1080));

    QLabel stretching;
    stretching.setScaledContents(true);
    stretching.resize(1920, 1082);
    QLabel selfStretched;
    selfStretched.setScaledContents(true);
    selfStretched.resize(1920, 1082);
    selfStretched.setPixmap(original);

    kiosk::showPicture(stretching, kBackground);
    EXPECT_EQ(stretching.pixmap().size(), QSize(1920, 1082));
    EXPECT_EQ(Shown(stretching), Shown(selfStretched));

    QLabel another;
    another.setScaledContents(true);
    another.resize(1920, 1082);
    kiosk::showPicture(another, kBackground);
    EXPECT_EQ(another.pixmap().cacheKey(), stretching.pixmap().cacheKey()) << "stretched once";

    for (const bool scaled : {false, true}) {
        QLabel plain;
        plain.setScaledContents(scaled);
        plain.resize(scaled ? original.size() : QSize(300, 200));
        kiosk::showPicture(plain, kBackground);
        EXPECT_EQ(plain.pixmap().size(), original.size()) << scaled;
    }
}

// Only a label that an opaque picture covers whole hides what lies beneath it;
// marked opaque otherwise, it would leave stale pixels where it lets them show.
TEST_F(PictureFileTest, OnlyAnOpaquePictureFillingItsLabelMarksTheLabelOpaque)
{
    const struct
    {
        const char *picture;
        bool stretching;
        QSize size;
        bool opaque;
    } cases[] = {
        {"BackgroundPics//screen_background.png", true, QSize(1920, 1082), true},
        {"BackgroundPics//screen_background.png", false, QSize(1920, 1082), false},
        {"BackgroundPics//home_box_1800x930.png", true, QSize(1800, 930), false},
    };
    for (const auto &c : cases) {
        QLabel label;
        label.setAttribute(Qt::WA_OpaquePaintEvent, !c.opaque);
        label.setScaledContents(c.stretching);
        label.resize(c.size);
        kiosk::showPicture(label, QLatin1String(c.picture));
        EXPECT_EQ(label.testAttribute(Qt::WA_OpaquePaintEvent), c.opaque) << c.picture << " " << c.stretching;
    }
}

// The mark follows the label's shape after the picture is set: a label laid
// out later, or given margins, must not keep the first decision.
TEST_F(PictureFileTest, TheOpaqueMarkFollowsTheLabelsLaterSizeAndMargins)
{
    QLabel label;
    label.setScaledContents(true);
    kiosk::showPicture(label, kBackground);
    const struct
    {
        const char *step;
        QSize size;
        int margin;
        bool opaque;
    } steps[] = {
        {"laid out", QSize(1920, 1080), 0, true},
        {"given margins", QSize(1920, 1080), 8, false},
        {"resized with margins", QSize(1000, 600), 8, false},
        {"margins removed", QSize(1000, 600), 0, true},
    };
    for (const auto &step : steps) {
        label.resize(step.size);
        label.setContentsMargins(step.margin, step.margin, step.margin, step.margin);
        EXPECT_EQ(label.testAttribute(Qt::WA_OpaquePaintEvent), step.opaque) << step.step;
    }
}

TEST_F(PictureFileTest, AMissingPictureIsNamedAndLeavesTheLabelAlone)
{
    QLabel label;
    label.setScaledContents(true);
    label.setText(QStringLiteral("before"));
    try {
        kiosk::showPicture(label, QStringLiteral("BackgroundPics//no_such_picture.png"));
        FAIL() << "no error";
    } catch (const kiosk::KioskError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no_such_picture.png")));
    }
    EXPECT_EQ(label.text(), QStringLiteral("before"));
}

// A form's design table names its labels: a name the form lacks is an error
// that names it, not a crash on the pictures after it.
TEST_F(PictureFileTest, FormPicturesGoToTheirLabelsByNameAndAMissingLabelIsNamed)
{
    QWidget form;
    auto *first = new QLabel(&form);
    first->setObjectName(QStringLiteral("first"));
    auto *second = new QLabel(&form);
    second->setObjectName(QStringLiteral("second"));
    const kiosk::FormPicture pictures[] = {
        {"first", "BackgroundPics//help_up_80.png"},
        {"second", "BackgroundPics//close_help_80.png"},
    };
    kiosk::showPictures(form, pictures);
    EXPECT_EQ(first->pixmap().toImage(), kiosk::loadPicture(QStringLiteral("BackgroundPics//help_up_80.png")).toImage());
    EXPECT_EQ(second->pixmap().toImage(),
              kiosk::loadPicture(QStringLiteral("BackgroundPics//close_help_80.png")).toImage());

    const kiosk::FormPicture missing[] = {{"third", "BackgroundPics//help_up_80.png"}};
    try {
        kiosk::showPictures(form, missing);
        FAIL() << "no error";
    } catch (const kiosk::KioskError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("third")));
    }
}

}

