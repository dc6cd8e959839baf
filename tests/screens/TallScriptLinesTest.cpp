#include "WorkoutTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/NamedCase.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "common/ui/TextInk.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/FontFallbacks.h"
#include "screens/member/TClassesForm.h"
#include "screens/member/Tregister_Form.h"
#include "screens/program/TtrainingInfoForm.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"
#include "ui_TtrainingInfoForm.h"
#include "ui_TClassesForm.h"
#include "ui_Tregister_Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStringList>
#include <gtest/gtest.h>

// Thai, Chinese, Japanese and Korean are drawn by fallback fonts whose lines
// are taller than those of the fonts the screens name. Each place below shows
// a member's or the server's text whole: its ink, grabbed from the screen, is
// as tall as the same text drawn with all the room it wants.

namespace {

using formstest::FindInkRows;
using formstest::FreeInkRows;
using formstest::InkRows;

// A script's language file and values at length: a program name, class names
// (one with marks above and below the line in Thai), a first and a last name.
struct Script : kiosktest::NamedCase
{
    const char *file;
    QString program;
    QStringList classes;
    QString firstName;
    QString lastName;
};

const Script kScripts[] = {
    {{"thai"},
     "Thai.xml",
     QStringLiteral("โปรแกรมปั๊มกล้ามเนื้อฤดูหนาวส่วนบนและส่วนล่างของร่างกาย"),
     {QStringLiteral("ปั๊มดี้"), QStringLiteral("โยคะผู้สูงอายุ"), QStringLiteral("ฟิตเนสสวัสดิ์")},
     QStringLiteral("สวัสดิ์"),
     QStringLiteral("ปั๊มดี้ฤทธิ์"),
    },
    {{"chinese"},
     "China.xml",
     QStringLiteral("冬季力量基础训练上半身和下半身慢速"),
     {QStringLiteral("搏击操"), QStringLiteral("瑜伽初级"), QStringLiteral("普拉提")},
     QStringLiteral("王秀英"),
     QStringLiteral("欧阳"),
    },
    {{"japanese"},
     "Japan.xml",
     QStringLiteral("冬の筋力トレーニング上半身と下半身ゆっくり"),
     {QStringLiteral("ボディパンプ"), QStringLiteral("ヨガ初級"), QStringLiteral("ピラティス")},
     QStringLiteral("さくら"),
     QStringLiteral("渡邊"),
    },
    {{"korean"},
     "Korea.xml",
     QStringLiteral("겨울 근력 기초 훈련 상체와 하체 천천히 그리고 스트레칭"),
     {QStringLiteral("바디펌프"), QStringLiteral("요가 초급"), QStringLiteral("필라테스")},
     QStringLiteral("김민준"),
     QStringLiteral("남궁"),
    },
};

class TallScriptLinesTest : public workouttest::WorkoutTest
{
protected:
    ~TallScriptLinesTest() override
    {
        kiosk::InstallFontFallbacks();
        gShowClassesWeek = true;
    }

    static void UseLanguage(const Script &script)
    {
        const QString file = QString::fromLatin1(script.file);
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        kiosk::InstallFontFallbacks(file);
    }

    static std::vector<std::unique_ptr<WebScheduledActivity>> Classes(const QStringList &names)
    {
        std::vector<std::unique_ptr<WebScheduledActivity>> schedule;
        for (int i = 0; i < int(names.size()); ++i) {
            auto activity = std::make_unique<WebScheduledActivity>();
            activity->SetId(31 + i);
            activity->SetName(names[i]);
            activity->SetStartDate(QStringLiteral("2023-12-%1T00:00:00Z").arg(26 + i));
            activity->SetStartTime(QStringLiteral("18:00:00"));
            activity->SetEndTime(QStringLiteral("19:00:00"));
            activity->SetMaxPersons(20);
            schedule.push_back(std::move(activity));
        }
        return schedule;
    }

    // The text's ink in `area` of the grab is as tall as the text drawn with
    // all the room it wants, and keeps off the area's top and bottom rows.
    static void ExpectWholeInk(const QImage &grab, const QRect &area, const QString &text, const QFont &font,
                               const QColor &colour, const std::string &where)
    {
        const InkRows shown = FindInkRows(grab, area);
        const InkRows whole = FreeInkRows(text, font, colour);
        ASSERT_TRUE(shown.Any()) << where;
        EXPECT_NEAR(shown.Height(), whole.Height(), 1) << where << ": " << text.toStdString();
        EXPECT_GT(shown.top, area.top()) << where << ": ink cut at the top";
        EXPECT_LT(shown.bottom, area.bottom()) << where << ": ink cut at the bottom";
    }

    // The first row is chosen and drawn light on dark; the others dark on light.
    static void ExpectWholeRows(kiosk::StringGrid &list, const std::string &where)
    {
        const QImage grab = list.grab().toImage();
        for (int row = 2; row < list.RowCount(); ++row)
            ExpectWholeInk(grab, list.CellRect(0, row), list.Cells(0, row), list.font(), Qt::black,
                           where + " row " + std::to_string(row));
    }

    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2023, 12, 24, 10, 0)};
};

TEST_F(TallScriptLinesTest, ATileNameShowsTwoWholeLinesOrOneAndAnEllipsis)
{
    for (const Script &script : kScripts) {
        SCOPED_TRACE(script.name);
        UseLanguage(script);
        auto program = std::make_unique<webTrProg>();
        program->SetId(1);
        program->SetName(script.program);
        Member().GetTrainingPrograms().clear();
        Member().GetTrainingPrograms().push_back(std::move(program));
        TtrainingInfoForm form(nullptr, &Member(), true, true);
        form.resize(1769, 757);
        form.show();
        auto *name = form.GetTileImage(0)->parentWidget()->findChild<QLabel *>(QStringLiteral("ProgramName"));
        ASSERT_NE(name, nullptr);
        const QStringList lines = name->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 2);
        EXPECT_TRUE(lines.last().endsWith(u'…')) << "the name is longer than a tile shows";
        const QRect area(name->mapTo(&form, QPoint(0, 0)), name->size());
        ExpectWholeInk(form.grab().toImage(), area, name->text(), name->font(), Qt::black, "tile name");
    }
}

TEST_F(TallScriptLinesTest, ListRowsKeepTheMarksAboveAndBelowTheLine)
{
    gShowClassesWeek = false;
    for (const Script &script : kScripts) {
        SCOPED_TRACE(script.name);
        UseLanguage(script);
        TClassesForm classes(nullptr, &Member());
        classes.resize(1769, 757);
        classes.show();
        classes.ShowSchedule(Classes(script.classes));
        ASSERT_EQ(classes.ui->StringGridClasses->RowCount(), int(script.classes.size()) + 1);
        ExpectWholeRows(*classes.ui->StringGridClasses, "class");

        auto program = std::make_unique<webTrProg>();
        program->SetId(1);
        program->SetName(script.program);
        for (const QString &exercise : script.classes)
            program->GetActivities().push_back(workouttest::Exercise(1, exercise));
        Member().GetTrainingPrograms().clear();
        Member().GetTrainingPrograms().push_back(std::move(program));
        TtrainingInfoForm form(nullptr, &Member(), true, true);
        form.resize(1769, 757);
        form.show();
        ASSERT_EQ(form.ui->StringGrid1->RowCount(), int(script.classes.size()) + 1);
        ExpectWholeRows(*form.ui->StringGrid1, "exercise");
    }
}

// The exercise list and the grid of the chosen exercise's sets start on one
// top, on the program screen and on the last workout: their heading bars end
// level in every script, a Latin one keeps its 34 px, and the grid still
// shows each of its rows whole under its taller heading.
TEST_F(TallScriptLinesTest, AListHeadingAndTheSetsGridBesideItEndLevel)
{
    const auto expectLevel = [](kiosk::StringGrid &list, kiosk::StringGrid &sets, bool latin, const char *screen) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(sets.isVisibleTo(sets.window()));
        ASSERT_EQ(list.y(), sets.y());
        EXPECT_EQ(list.RowHeights(0), sets.RowHeights(0));
        if (latin) {
            EXPECT_EQ(list.RowHeights(0), 34);
        } else {
            EXPECT_GT(list.RowHeights(0), 34) << "the script's lines are taller";
        }
        int rows = 0;
        for (int r = 0; r < sets.RowCount(); ++r)
            rows += sets.RowHeights(r) + 1;
        EXPECT_GE(sets.height(), rows);
    };
    // As the home screen hosts the screens, in its face.
    QWidget host;
    host.resize(1769, 757);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPixelSize(23);
    host.setFont(face);
    const std::pair<const char *, const char *> languages[] = {
        {"English.xml", "english"}, {"Thai.xml", "thai"}, {"China.xml", "chinese"},
        {"Japan.xml", "japanese"},   {"Korea.xml", "korean"}};
    for (const auto &[file, name] : languages) {
        SCOPED_TRACE(name);
        const bool latin = QLatin1String(file) == QLatin1String("English.xml");
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(QString::fromLatin1(file));
        kiosk::InstallFontFallbacks(QString::fromLatin1(file));
        const kiosktest::Sets sets{{40000, 10, 120}, {45000, 10, 125}, {50000, 8, 130}};

        auto program = std::make_unique<webTrProg>();
        program->SetId(1);
        program->SetCurrent(true);
        program->GetActivities().push_back(workouttest::Exercise(1, QStringLiteral("Bench press")));
        workouttest::AddSets(*program->GetActivities().back(), sets).GetSettings()->SetUnits(QStringLiteral("kg"));
        Member().GetTrainingPrograms().clear();
        Member().GetTrainingPrograms().push_back(std::move(program));
        TtrainingInfoForm programScreen(&host, &Member(), true, true);
        programScreen.show();
        host.show();
        expectLevel(*programScreen.ui->StringGrid1, *programScreen.ui->StringGridSets, latin, "program");
        // Each choice sizes the grid afresh: choosing again changes nothing.
        bool canSelect = true;
        programScreen.StringGrid1SelectCell(0, 1, canSelect);
        expectLevel(*programScreen.ui->StringGrid1, *programScreen.ui->StringGridSets, latin, "program again");
        workouttest::SaveWorkoutScreenshot(programScreen, QStringLiteral("headings_program_%1").arg(name));
        programScreen.hide();

        auto visit = workouttest::Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
        visit->GetActivities().push_back(workouttest::Exercise(1, QStringLiteral("Bench press"), QStringLiteral("F")));
        workouttest::AddSets(*visit->GetActivities().back(), sets, sets).GetSettings()->SetUnits(QStringLiteral("kg"));
        GiveVisits(std::move(visit), true);
        TLastWorkOutForm workout(&host, &Member(), true);
        workout.show();
        expectLevel(*workout.ui->StringGrid1, *workout.ui->StringGridSets, latin, "last workout");
        workout.StringGrid1SelectCell(0, 1, canSelect);
        expectLevel(*workout.ui->StringGrid1, *workout.ui->StringGridSets, latin, "last workout again");
        workouttest::SaveWorkoutScreenshot(workout, QStringLiteral("headings_workout_%1").arg(name));
    }
}

TEST_F(TallScriptLinesTest, SignUpEditsKeepTheMarksOfTheNamesTyped)
{
    for (const Script &script : kScripts) {
        SCOPED_TRACE(script.name);
        UseLanguage(script);
        Tregister_Form screen(nullptr);
        screen.resize(1920, 1080);
        screen.show();
        const std::pair<QLineEdit *, QString> typed[] = {{screen.ui->txtFirstName, script.firstName},
                                                         {screen.ui->txtLastName, script.lastName},
                                                         {screen.ui->txtUserName, script.firstName + script.lastName}};
        for (const auto &[edit, text] : typed) {
            edit->setText(text);
            edit->clearFocus();
            const QColor colour = edit->palette().color(QPalette::Text);
            ExpectWholeInk(edit->grab().toImage(), edit->rect(), text, edit->font(), colour,
                           edit->objectName().toStdString());
        }
    }
}

// Korean breaks between the words of a class name, not between the syllables
// of one.
TEST_F(TallScriptLinesTest, KoreanWeekCellsBreakBetweenWords)
{
    const Script &korean = kScripts[3];
    UseLanguage(korean);
    TClassesForm classes(nullptr, &Member());
    classes.resize(1769, 757);
    classes.show();
    const QString name = QStringLiteral("중급 필라테스와 코어 컨디셔닝 스트레칭 클래스");
    classes.ShowSchedule(Classes({name}));
    // The class is two days from today, its time on the cell's first line.
    const QStringList lines = classes.WeekCellShown(2, 1, false).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << lines.join(u'|').toStdString();
    const QString nameLines = lines.mid(1, lines.size() - 2).join(u' ');
    EXPECT_TRUE(name.startsWith(nameLines + u' ')) << lines.join(u'|').toStdString();
}

}
