#include "common/ui/HomeTestSupport.h"
#include "ProgressTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "common/ui/PaintedText.h"
#include "model/WebMail.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/FontFallbacks.h"
#include "screens/member/TClassesForm.h"
#include "screens/member/TContactForm.h"
#include "screens/member/TFormHelp.h"
#include "screens/member/TProgressForm.h"
#include "screens/member/Tregister_Form.h"
#include "screens/program/TtrainingInfoForm.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "settings/Globals.h"
#include "shell/TFormShow_Controller.h"
#include "ui_TClassesForm.h"
#include "ui_TContactForm.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TLastWorkOutForm.h"
#include "ui_TProgressForm.h"
#include "ui_Tregister_Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <tuple>

namespace {

using hometest::CollectOverflows;

// The long class's day in the week, four days from today, and the day of
// one without an event colour.
constexpr int kClassDay = 4;
constexpr int kPlainClassDay = 2;
// The status icon at a week cell's top right, and its margin.
constexpr int kStatusIconRoom = 22;
// The languages whose classes screens the test leaves as pictures to look at.
const QStringList kScreenshotLanguages = {QStringLiteral("English.xml"), QStringLiteral("German.xml"),
                                          QStringLiteral("Russia.xml"),  QStringLiteral("Thai.xml"),
                                          QStringLiteral("China.xml"),   QStringLiteral("Japan.xml"),
                                          QStringLiteral("Korea.xml")};

// The longest values the member screens put together with their texts, as a
// gym's server sends them: names at the sign-up's 30 characters, a program
// and a class named at length, a place with its floor and wing, a class text
// of a few sentences. A gym writes them in its members' script; the Thai
// class name carries tone marks over vowels above the line.
struct LongValues
{
    const char *languageFile;
    QString firstName;
    QString lastName;
    QString program;
    QString exercise;
    QString className;
    QString place;
    QString instructor;
    QString description;
    QString subject;
};

const LongValues kLatinValues{
    nullptr,
    QStringLiteral("Maximiliane-Charlotte Aurelia"),
    QStringLiteral("Vasquez-Oksanen-Lindqvist"),
    QStringLiteral("Strength base winter, upper and lower body"),
    QStringLiteral("Seated leg press, single leg, slow"),
    QStringLiteral("Body Pump and Core Conditioning Intermediate"),
    QStringLiteral("Main studio, 2nd floor, west wing"),
    QStringLiteral("Maximiliane Vasquez-Oksanen"),
    QStringLiteral("Intervals with weights for the whole body, then stretching and a short relaxation. Bring a "
                   "towel and a water bottle; shoes with a firm sole are best for the step parts."),
    QStringLiteral("Your new training program and the group classes of the winter season"),
};

const LongValues kScriptValues[] = {
    {"Russia.xml", QStringLiteral("Александра-Екатерина"), QStringLiteral("Вознесенская-Оксанен"),
     QStringLiteral("Силовая база зимой, верх и низ тела"), QStringLiteral("Жим ногами сидя, одной ногой, медленно"),
     QStringLiteral("Боди-памп и кор-кондиционирование, средний уровень"),
     QStringLiteral("Главный зал, 2-й этаж, западное крыло"), QStringLiteral("Александра Вознесенская"),
     QStringLiteral("Интервалы с отягощениями для всего тела, затем растяжка и короткое расслабление. Возьмите "
                    "полотенце и бутылку воды."),
     QStringLiteral("Ваша новая программа тренировок и групповые занятия зимнего сезона")},
    {"Thai.xml", QStringLiteral("ปิยะวัฒน์ศักดิ์สิทธิ์"), QStringLiteral("ศรีสวัสดิ์วงศ์ไพบูลย์"),
     QStringLiteral("โปรแกรมสร้างความแข็งแรงฤดูหนาว ร่างกายส่วนบนและส่วนล่าง"),
     QStringLiteral("เครื่องดันขาแบบนั่ง ขาเดียว ช้าๆ"), QStringLiteral("บอดี้ปั๊มและคอร์คอนดิชันนิ่ง ระดับกลาง"),
     QStringLiteral("สตูดิโอหลัก ชั้น 2 ปีกตะวันตก"), QStringLiteral("ปิยะวัฒน์ ศรีสวัสดิ์"),
     QStringLiteral("ฝึกเป็นช่วงด้วยน้ำหนักทั้งตัว จากนั้นยืดเหยียดและผ่อนคลายสั้นๆ นำผ้าเช็ดตัวและขวดน้ำมาด้วย"),
     QStringLiteral("โปรแกรมฝึกใหม่ของคุณและคลาสกลุ่มช่วงฤดูหนาวที่จะถึงนี้")},
    {"China.xml", QStringLiteral("欧阳思婷"), QStringLiteral("诸葛明轩"), QStringLiteral("冬季力量基础训练计划，上肢与下肢"),
     QStringLiteral("坐姿腿部推举，单腿，慢速"), QStringLiteral("杠铃操与核心稳定训练中级班"),
     QStringLiteral("主操房，二楼西翼"), QStringLiteral("诸葛明轩"),
     QStringLiteral("全身负重间歇训练，然后拉伸和短暂放松。请带毛巾和水瓶；踏板部分最好穿硬底鞋。"),
     QStringLiteral("您的新训练计划和冬季团体课程安排")},
    {"Japan.xml", QStringLiteral("早百合"), QStringLiteral("小野寺"), QStringLiteral("冬の筋力基礎プログラム、上半身と下半身"),
     QStringLiteral("シーテッドレッグプレス、片脚、ゆっくり"), QStringLiteral("ボディパンプ＆コアコンディショニング中級"),
     QStringLiteral("メインスタジオ 2階 西棟"), QStringLiteral("小野寺 早百合"),
     QStringLiteral("全身のウエイトを使ったインターバルの後、ストレッチと短いリラクゼーション。タオルと水筒をお持ちください。"),
     QStringLiteral("新しいトレーニングプログラムと冬季グループレッスンのご案内")},
    {"Korea.xml", QStringLiteral("서연"), QStringLiteral("남궁"), QStringLiteral("겨울 근력 기초 프로그램, 상체와 하체"),
     QStringLiteral("시티드 레그 프레스, 한쪽 다리, 천천히"), QStringLiteral("바디펌프와 코어 컨디셔닝 중급"),
     QStringLiteral("메인 스튜디오 2층 서관"), QStringLiteral("남궁 서연"),
     QStringLiteral("전신 웨이트 인터벌 후 스트레칭과 짧은 이완. 수건과 물병을 가져오세요."),
     QStringLiteral("새 운동 프로그램과 겨울 시즌 그룹 수업 안내")},
};

const LongValues &ValuesFor(const QString &file)
{
    for (const LongValues &values : kScriptValues)
        if (file == QLatin1String(values.languageFile))
            return values;
    return kLatinValues;
}

class MemberScreensFitTest : public workouttest::WorkoutTest
{
protected:
    MemberScreensFitTest()
    {
        Member().SetPersonalTrainer(7);
        GiveValues(kLatinValues);
        for (int i = 0; i < 12; ++i)
            Member().GetVisits().push_back(progresstest::StrengthVisit(
                QStringLiteral("2023-12-%1T15:00:00Z").arg(10 + i, 2, 10, QLatin1Char('0')), 3));
    }

    // The member's names, programs and messages in the values' script.
    void GiveValues(const LongValues &values)
    {
        Member().SetFirstName(values.firstName);
        Member().SetLastName(values.lastName);
        Member().GetMails().clear();
        for (int id = 1; id <= 2; ++id) {
            auto mail = std::make_unique<WebMail>();
            mail->SetId(id);
            mail->SetSubject(values.subject);
            mail->SetBody(values.description);
            mail->SetSenderFullname(values.instructor);
            mail->SetSentAt("2023-12-20T10:00:00Z");
            mail->SetReadAt(id == 1 ? QByteArray("null") : QByteArray("2023-12-20T10:00:00Z"));
            Member().GetMails().push_back(std::move(mail));
        }
        Member().GetTrainingPrograms().clear();
        for (int id = 1; id <= 5; ++id) {
            auto program = std::make_unique<webTrProg>();
            program->SetId(id);
            program->SetName(values.program + QStringLiteral(" %1").arg(id));
            program->SetCurrent(id == 3);
            program->GetActivities().push_back(workouttest::Exercise(1, values.exercise, QString(), 100 + id));
            Member().GetTrainingPrograms().push_back(std::move(program));
        }
        // The last workout: more exercises than its list shows at once.
        auto last = workouttest::Visit(QStringLiteral("2023-12-21T15:00:00Z"), QStringLiteral("2023-12-21T16:10:00Z"),
                                       values.program);
        for (const char *status : {"F", "O", "U", "N", "F", "F", "O", "U", "F", "N", "F", "O"}) {
            last->GetActivities().push_back(workouttest::Exercise(1, values.exercise, QString::fromLatin1(status)));
            workouttest::AddSets(*last->GetActivities().back(), {{60000, 12, 0}, {60000, 12, 0}, {62500, 10, 0}},
                                 {{60000, 12, 118}, {60000, 11, 124}, {62500, 10, 131}});
        }
        GiveVisits(std::move(last), false,
                   workouttest::Visit(QStringLiteral("2023-11-02T15:00:00Z"), QStringLiteral("2023-11-02T16:00:00Z")));
    }

    // The long class in its event colour, and the same class another day in none.
    static std::vector<std::unique_ptr<WebScheduledActivity>> LongClasses(const LongValues &values)
    {
        std::vector<std::unique_ptr<WebScheduledActivity>> schedule;
        for (const auto &[id, day, colour] : {std::tuple{31, 28, "#3388ff"}, std::tuple{32, 26, ""}}) {
            auto activity = std::make_unique<WebScheduledActivity>();
            activity->SetId(id);
            activity->SetName(values.className);
            activity->SetStartDate(QStringLiteral("2023-12-%1T00:00:00Z").arg(day));
            activity->SetStartTime(QStringLiteral("18:00:00"));
            activity->SetEndTime(QStringLiteral("19:30:00"));
            activity->SetMaxPersons(20);
            activity->SetEventColor(QString::fromLatin1(colour));
            activity->SetLocationName(values.place);
            activity->SetSupervisorName(values.instructor);
            activity->SetDescription(values.description);
            schedule.push_back(std::move(activity));
        }
        return schedule;
    }

    // Every screen in one language, its labels and grids checked where the member sees them.
    void CheckScreens(const QString &file, std::vector<std::string> &overflows)
    {
        const LongValues &values = ValuesFor(file);
        GiveValues(values);
        const QString name = QFileInfo(file).baseName();

        auto program = Host(std::make_unique<TtrainingInfoForm>(Owner(), &Member(), true, true));
        Collect(*program, file, overflows);
        program->ProgramTileClick(4);
        Collect(*program, file, overflows);
        if (kScreenshotLanguages.contains(file))
            Save(*program, QStringLiteral("program_long_names_%1").arg(name));

        Collect(*Host(std::make_unique<TContactForm>(nullptr, &Member(), 0)), file, overflows);
        auto progress = Host(std::make_unique<TProgressForm>(nullptr, &Member()));
        Collect(*progress, file, overflows);
        auto lastWorkout = Host(std::make_unique<TLastWorkOutForm>(Owner(), &Member(), true));
        Collect(*lastWorkout, file, overflows);
        lastWorkout->imgListUpClick();
        Collect(*lastWorkout, file, overflows);
        if (kScreenshotLanguages.contains(file)) {
            formstest::SettleCharts(*progress);
            Save(*progress, QStringLiteral("progress_long_names_%1").arg(name));
            Save(*lastWorkout, QStringLiteral("last_workout_long_names_%1").arg(name));
        }

        for (const bool week : {true, false}) {
            gShowClassesWeek = week;
            auto classes = Host(std::make_unique<TClassesForm>(Owner(), &Member()));
            classes->ShowSchedule(LongClasses(values));
            // The list's fill chooses its first class; the week's a day's first
            // row, which holds the class only on its day.
            if (week) {
                kiosk::StringGrid &grid = *classes->ui->StringGrid1;
                QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(kClassDay, 1).center());
                EXPECT_GE(classes->ClassIndexAt(grid, kPlainClassDay, 1), 0) << file.toStdString();
            }
            EXPECT_NE(classes->GetSelectedClass(), nullptr) << file.toStdString();
            EXPECT_FALSE(classes->ui->lblWhere->text().isEmpty()) << file.toStdString();
            Collect(*classes, file, overflows);
            if (week)
                CollectWeekCellOverflows(*classes, file, overflows);
            if (kScreenshotLanguages.contains(file))
                Save(*classes, QStringLiteral("classes_%1_%2").arg(week ? "week" : "list", name));
        }
    }
    // The labels, as their lines are laid out, and the grids, as their cells
    // are painted.
    static void Collect(QWidget &screen, const QString &file, std::vector<std::string> &overflows)
    {
        CollectOverflows(screen, file, screen.objectName(), overflows);
        for (kiosk::StringGrid *grid : screen.findChildren<kiosk::StringGrid *>()) {
            if (!grid->isVisibleTo(&screen))
                continue;
            const QString where = file + QLatin1Char(' ') + screen.objectName();
            CollectPaintedCellOverflows(*grid, where, overflows);
            CollectLineOverflows(*grid, where, overflows);
        }
    }
    // What the grid paints, cell by cell: each text's ink inside its cell and
    // its clip, and standing out from the colour the cell was filled with.
    // Cells that run past the grid's edge are scrolled, not cut.
    static void CollectPaintedCellOverflows(kiosk::StringGrid &grid, const QString &where,
                                            std::vector<std::string> &overflows)
    {
        const QImage picture = grid.grab().toImage();
        const auto report = [&](QPoint cell, const QString &what) {
            overflows.push_back(QStringLiteral("%1/%2 %3,%4: %5")
                                    .arg(where, grid.objectName())
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(what)
                                    .toStdString());
        };
        QPoint cell(-1, -1);
        QRect cellRect;
        QColor ground;
        for (const formstest::PaintedStep &step : formstest::RecordPainting(grid)) {
            if (step.kind == formstest::PaintedStep::Fill) {
                if (const QPoint filled = CellFilled(grid, step.rect.toRect()); filled.x() >= 0) {
                    cell = filled;
                    cellRect = step.rect.toRect();
                    ground = step.colour;
                } else if (!cellRect.contains(step.rect.toRect())) {
                    cell = QPoint(-1, -1);
                }
                continue;
            }
            if (cell.x() < 0)
                continue;
            const QRectF ink = step.rect;
            const QString text = QStringLiteral("\"%1\"").arg(step.text);
            // Less than a pixel past an edge is the smoothed fringe of a stroke.
            const auto holds = [](const QRectF &room, const QRectF &ink) {
                return room.adjusted(-1, -1, 1, 1).contains(ink);
            };
            if (!holds(cellRect, ink))
                report(cell, text + QStringLiteral(" reaches past its cell: ink %1 px high from %2, cell from %3 to %4")
                                        .arg(ink.height(), 0, 'f', 1)
                                        .arg(ink.top(), 0, 'f', 1)
                                        .arg(cellRect.top())
                                        .arg(cellRect.bottom() + 1));
            else if (step.clip && !holds(*step.clip, ink))
                report(cell, text + QStringLiteral(" cut: ink from %1 to %2, clip from %3 to %4")
                                        .arg(ink.top(), 0, 'f', 1)
                                        .arg(ink.bottom(), 0, 'f', 1)
                                        .arg(step.clip->top())
                                        .arg(step.clip->bottom()));
            // The strokes of a text cover a good part of the box around them.
            const QRect box = ink.toAlignedRect() & cellRect;
            if (ground.isValid() && formstest::InkPixels(picture, box, ground) * 50 < box.width() * box.height())
                report(cell, text + QStringLiteral(" does not show on %1").arg(ground.name()));
        }
    }
    // Each text the grid paints in a cell is set on a line as tall as the
    // fonts that draw it, inside the cell's clip: a row grown only as far as
    // one text's ink puts that ink against the row's edges and cuts the marks
    // another text of the script has above or below where this one has none.
    static void CollectLineOverflows(kiosk::StringGrid &grid, const QString &where,
                                     std::vector<std::string> &overflows)
    {
        for (const formstest::PaintedStep &step : formstest::RecordPainting(grid)) {
            if (step.kind != formstest::PaintedStep::Text || !step.clip)
                continue;
            const QRectF &room = *step.clip;
            if (step.line.top() >= room.top() - 1 && step.line.bottom() <= room.bottom() + 1)
                continue;
            int col = -1;
            int row = -1;
            grid.MouseToCell(room.center().toPoint(), col, row);
            overflows.push_back(QStringLiteral("%1/%2 %3,%4: \"%5\" set on a line from %6 to %7, its room from %8 to %9")
                                    .arg(where, grid.objectName())
                                    .arg(col)
                                    .arg(row)
                                    .arg(step.text)
                                    .arg(step.line.top(), 0, 'f', 1)
                                    .arg(step.line.bottom(), 0, 'f', 1)
                                    .arg(room.top(), 0, 'f', 1)
                                    .arg(room.bottom(), 0, 'f', 1)
                                    .toStdString());
        }
    }
    // What a line edit paints of its text: inside the edit's clip from top to
    // bottom, marks above and below the line included (a text wider than the
    // edit scrolls).
    static void CollectPaintedEditOverflows(QLineEdit &edit, const QString &where,
                                            std::vector<std::string> &overflows)
    {
        for (const formstest::PaintedStep &step : formstest::RecordPainting(edit))
            if (step.kind == formstest::PaintedStep::Text && step.clip
                && (step.rect.top() < step.clip->top() - 1 || step.rect.bottom() > step.clip->bottom() + 1))
                overflows.push_back(QStringLiteral("%1/%2: \"%3\" cut: ink from %4 to %5, clip from %6 to %7")
                                        .arg(where, edit.objectName(), step.text)
                                        .arg(step.rect.top(), 0, 'f', 1)
                                        .arg(step.rect.bottom(), 0, 'f', 1)
                                        .arg(step.clip->top())
                                        .arg(step.clip->bottom())
                                        .toStdString());
    }
    // The cell wholly inside the grid whose rectangle this is; -1, -1 for none.
    static QPoint CellFilled(const kiosk::StringGrid &grid, const QRect &rect)
    {
        if (!grid.rect().contains(rect))
            return {-1, -1};
        int col = -1;
        int row = -1;
        grid.MouseToCell(rect.center(), col, row);
        return col >= 0 && row >= 0 && grid.CellRect(col, row) == rect ? QPoint(col, row) : QPoint(-1, -1);
    }
    // The week grid writes each class cell's text shortened to the cell's
    // lines: a text shortened must end in "…", and no line may be wider than
    // the room beside the status icon.
    static void CollectWeekCellOverflows(const TClassesForm &classes, const QString &file,
                                         std::vector<std::string> &overflows)
    {
        const kiosk::StringGrid &week = *classes.ui->StringGrid1;
        const auto report = [&](int col, int row, const QString &what) {
            const QString cell = QStringLiteral("%1 ClassesForm/StringGrid1 %2,%3").arg(file).arg(col).arg(row);
            overflows.push_back((cell + QStringLiteral(": ") + what).toStdString());
        };
        for (int col = 0; col < week.ColCount(); ++col) {
            for (int row = 1; row < week.RowCount(); ++row) {
                if (classes.ClassIndexAt(week, col, row) < 0)
                    continue;
                for (const bool selected : {false, true}) {
                    const QFontMetrics metrics(classes.WeekCellFont(selected));
                    const QString shown = classes.WeekCellShown(col, row, selected);
                    const int width = week.ColWidths(col) - kStatusIconRoom;
                    for (const QString &line : shown.split(QLatin1Char('\n')))
                        if (metrics.horizontalAdvance(line) > width)
                            report(col, row, QStringLiteral("\"%1\" wider than %2 px").arg(line).arg(width));
                    if (WithoutBlanks(shown) != WithoutBlanks(week.Cells(col, row)) && !shown.endsWith(u'…'))
                        report(col, row, QStringLiteral("\"%1\" cut without an ellipsis").arg(shown));
                }
            }
        }
    }
    // A text as painted, with the face that draws it.
    static QString Face(const formstest::PaintedStep &step)
    {
        return QStringLiteral("\"%1\" ").arg(step.text) + formstest::DrawnFace(step);
    }
    static std::string Lines(const std::vector<std::string> &overflows)
    {
        std::string lines;
        for (const std::string &overflow : overflows)
            lines += overflow + '\n';
        return lines;
    }
    static QString WithoutBlanks(QString text)
    {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    static void Save(QWidget &screen, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
        QDir().mkpath(folder);
        EXPECT_TRUE(screen.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    // The owner the home screen gives the screens it makes with one.
    QWidget *Owner() { return &home; }
    // As the home screen hosts a member screen: in its content area, in its font.
    template <class Screen>
    std::unique_ptr<Screen> Host(std::unique_ptr<Screen> screen)
    {
        QWidget &area = *home.ui->pnlForm;
        screen->setParent(&area);
        screen->setGeometry(area.rect());
        screen->show();
        home.show();
        return screen;
    }

    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2023, 12, 24, 10, 0)};
    TFormShow_Controller home{nullptr};
};

// A case a shipped language: all of them in one test took 81 s alone under
// the sanitizers and ran past the test's cap on a loaded machine.
class MemberScreensLanguageFitTest : public MemberScreensFitTest, public testing::WithParamInterface<QString>
{
};

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MemberScreensLanguageFitTest,
                         testing::ValuesIn(kiosktest::shippedLanguageFiles()), kiosktest::LanguageCaseName{});

TEST_P(MemberScreensLanguageFitTest, FitsTheMemberScreensWithTheirLongestValues)
{
    const QString &file = GetParam();
    const auto restore = qScopeGuard([] {
        kiosk::InstallFontFallbacks();
        gShowClassesWeek = true;
    });
    TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
    // As the kiosk does when the member picks the language.
    kiosk::InstallFontFallbacks(file);
    std::vector<std::string> overflows;
    CheckScreens(file, overflows);
    EXPECT_TRUE(overflows.empty()) << Lines(overflows);
}

// The check sees a program name cut at a tile's edges, as the tiles showed
// long names before they took a second line.
TEST_F(MemberScreensFitTest, ANameWiderThanItsTileIsFound)
{
    auto program = Host(std::make_unique<TtrainingInfoForm>(Owner(), &Member(), true, true));
    std::vector<std::string> overflows;
    Collect(*program, QStringLiteral("English.xml"), overflows);
    ASSERT_THAT(overflows, testing::IsEmpty());
    auto *name = program->GetTileImage(0)->parentWidget()->findChild<QLabel *>(QStringLiteral("ProgramName"));
    ASSERT_NE(name, nullptr);
    name->setText(kLatinValues.program);
    Collect(*program, QStringLiteral("English.xml"), overflows);
    EXPECT_THAT(overflows, testing::ElementsAre(testing::HasSubstr("trainingInfoForm/ProgramName")));
}

// The check sees a place that runs past the screen's edge, as the place and
// the time of a class did on one line.
TEST_F(MemberScreensFitTest, APlaceWiderThanTheScreenIsFound)
{
    gShowClassesWeek = true;
    auto classes = Host(std::make_unique<TClassesForm>(Owner(), &Member()));
    classes->ShowSchedule(LongClasses(kLatinValues));
    std::vector<std::string> overflows;
    Collect(*classes, QStringLiteral("English.xml"), overflows);
    ASSERT_THAT(overflows, testing::IsEmpty());
    classes->ui->lblWhere->setText(kLatinValues.place + QStringLiteral("  18:00 - 19:30"));
    Collect(*classes, QStringLiteral("English.xml"), overflows);
    EXPECT_THAT(overflows, testing::ElementsAre(testing::HasSubstr("ClassesForm/lblWhere")));
}

// The check sees what a grid paints wrong in a cell: text in the cell's own
// colour, text running past the cell, text its clip cuts.
TEST_F(MemberScreensFitTest, PaintedCellFaultsAreFound)
{
    using Painting = std::function<void(QPainter &, const QRect &, const QString &)>;
    const struct
    {
        const char *fault;
        Painting paint;
    } cases[] = {
        {"does not show",
         [](QPainter &painter, const QRect &cell, const QString &text) {
             painter.fillRect(cell, Qt::white);
             painter.setPen(QColor(250, 250, 250));
             painter.drawText(cell, Qt::AlignCenter, text);
         }},
        {"reaches past its cell",
         [](QPainter &painter, const QRect &cell, const QString &text) {
             painter.fillRect(cell, Qt::white);
             painter.setPen(Qt::black);
             painter.drawText(cell.translated(0, cell.height() / 2), Qt::AlignCenter, text);
         }},
        {"cut",
         [](QPainter &painter, const QRect &cell, const QString &text) {
             painter.fillRect(cell, Qt::white);
             painter.setPen(Qt::black);
             painter.setClipRect(cell.adjusted(0, cell.height() / 2, 0, 0));
             painter.drawText(cell, Qt::AlignCenter, text);
         }},
    };
    for (const auto &c : cases) {
        kiosk::StringGrid grid;
        grid.resize(400, 200);
        grid.SetColCount(2);
        grid.SetRowCount(2);
        grid.SetDefaultColWidth(150);
        grid.SetDefaultRowHeight(40);
        grid.SetCell(1, 1, QStringLiteral("Body Pump"));
        grid.SetOnDrawCell([&](kiosk::StringGrid &drawn, QPainter &painter, int col, int row, const QRect &rect,
                               kiosk::StringGrid::DrawState) {
            painter.fillRect(rect, Qt::white);
            if (col == 1 && row == 1)
                c.paint(painter, rect, drawn.Cells(col, row));
        });
        std::vector<std::string> overflows;
        CollectPaintedCellOverflows(grid, QStringLiteral("Case"), overflows);
        EXPECT_THAT(overflows, testing::ElementsAre(testing::AllOf(testing::HasSubstr("1,1: \"Body Pump\""),
                                                                   testing::HasSubstr(c.fault))))
            << c.fault;
    }
}

// The progress screen's hint window takes its look without touching any
// other window's: a screen built after it paints its texts in the faces its
// form gives, as when built before it. The messages screen's topics show in
// their 27 px face from the first paint, the chosen one bold and underlined
// before any tap.
TEST_F(MemberScreensFitTest, TheProgressScreenChangesNoOtherScreensFonts)
{
    const auto restore = qScopeGuard([] { gShowClassesWeek = true; });
    const auto paintedFaces = [this] {
        std::vector<std::string> faces;
        const auto add = [&faces](const char *screen, QWidget &shown) {
            for (const formstest::PaintedStep &step : formstest::RecordPainting(shown))
                if (step.kind == formstest::PaintedStep::Text)
                    faces.push_back(std::string(screen) + ": " + Face(step).toStdString());
        };
        add("program", *Host(std::make_unique<TtrainingInfoForm>(Owner(), &Member(), true, true)));
        add("last workout", *Host(std::make_unique<TLastWorkOutForm>(Owner(), &Member(), true)));
        for (const bool week : {true, false}) {
            gShowClassesWeek = week;
            auto classes = Host(std::make_unique<TClassesForm>(Owner(), &Member()));
            classes->ShowSchedule(LongClasses(kLatinValues));
            add(week ? "classes week" : "classes list", *classes);
        }
        add("messages", *Host(std::make_unique<TContactForm>(Owner(), &Member(), 0)));
        TFormHelp help(&home);
        help.ShowTopicsForPage(3);
        help.Show();
        add("help", *help.VisiblePage());
        help.Hide();
        QWidget login;
        login.resize(1920, 1080);
        Tregister_Form signUp(&login);
        login.show();
        add("sign-up", signUp);
        return faces;
    };
    const std::vector<std::string> before = paintedFaces();
    Host(std::make_unique<TProgressForm>(Owner(), &Member()));
    const std::vector<std::string> after = paintedFaces();
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i)
        if (i >= before.size() || i >= after.size() || before[i] != after[i])
            changed.push_back((i < before.size() ? before[i] : "-") + "  became  " + (i < after.size() ? after[i] : "-"));
    EXPECT_TRUE(changed.empty()) << Lines(changed);

    auto messages = Host(std::make_unique<TContactForm>(Owner(), &Member(), 0));
    ASSERT_GT(messages->TopicCount(), 1);
    for (int i = 0; i < messages->TopicCount(); ++i) {
        const QString chosen = i == 0 ? QStringLiteral(" bold underlined") : QString();
        for (const formstest::PaintedStep &step : formstest::RecordPainting(*messages->GetTopicLabel(i))) {
            if (step.kind == formstest::PaintedStep::Text) {
                EXPECT_EQ(Face(step), QStringLiteral("\"%1\" Liberation Sans 27 px%2").arg(step.text, chosen));
            }
        }
    }
}

// The check sees a text set on a line taller than its row even where the
// text's own ink fits, as a heading in a row too low for its font would be.
TEST_F(MemberScreensFitTest, ALineTallerThanItsRowIsFound)
{
    for (const int rowHeight : {20, 40}) {
        SCOPED_TRACE(rowHeight);
        kiosk::StringGrid grid;
        grid.resize(400, 200);
        grid.SetColCount(1);
        grid.SetRowCount(2);
        grid.SetDefaultColWidth(300);
        grid.SetDefaultRowHeight(rowHeight);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(24);
        grid.setFont(font);
        grid.SetCell(0, 1, QStringLiteral("Body Pump"));
        grid.SetOnDrawCell([](kiosk::StringGrid &drawn, QPainter &painter, int col, int row, const QRect &rect,
                              kiosk::StringGrid::DrawState state) {
            const QRect textArea = drawn.PaintCellBackground(painter, rect, row, state);
            kiosk::StringGrid::PaintElidedText(painter, textArea, QPoint(8, 2), drawn.Cells(col, row));
        });
        std::vector<std::string> overflows;
        CollectLineOverflows(grid, QStringLiteral("Case"), overflows);
        if (rowHeight < QFontMetrics(font).height()) {
            EXPECT_THAT(overflows, testing::ElementsAre(testing::HasSubstr("1: \"Body Pump\" set on a line")));
        } else {
            EXPECT_THAT(overflows, testing::IsEmpty());
        }
    }
}

// A visitor signs up with names in the script of the language picked: the
// edits show each name's marks whole, and the screen, built alone as under
// the login screen, paints every text in the face its form gives, so that
// what is checked and pictured here is what the kiosk shows.
TEST_F(MemberScreensFitTest, TheSignUpShowsNamesInEachScriptWhole)
{
    const auto restore = qScopeGuard([] { kiosk::InstallFontFallbacks(); });
    std::vector<std::string> overflows;
    std::vector<std::string> otherFaces;
    for (const char *file : {"Thai.xml", "China.xml", "Japan.xml", "Korea.xml"}) {
        const QString language = QString::fromLatin1(file);
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(language);
        kiosk::InstallFontFallbacks(language);
        const LongValues &values = ValuesFor(language);
        QWidget login;
        login.resize(1920, 1080);
        Tregister_Form screen(&login);
        login.show();
        screen.ui->txtFirstName->setText(values.firstName);
        screen.ui->txtLastName->setText(values.lastName);
        screen.ui->txtAge->setText(QStringLiteral("34"));
        screen.ui->txtUserName->setText(QStringLiteral("sign.up.long.user.name"));
        screen.ui->txtPassword->setText(QStringLiteral("Abc123"));
        for (QLineEdit *edit : screen.findChildren<QLineEdit *>())
            CollectPaintedEditOverflows(*edit, language + QStringLiteral(" register_Form"), overflows);
        for (const formstest::PaintedStep &step : formstest::RecordPainting(screen))
            if (step.kind == formstest::PaintedStep::Text && QFontInfo(step.font).family() != u"Liberation Sans")
                otherFaces.push_back((language + QStringLiteral(": ") + Face(step)).toStdString());
        Save(screen, QStringLiteral("signup_long_names_%1").arg(QFileInfo(language).baseName()));
    }
    EXPECT_TRUE(overflows.empty()) << Lines(overflows);
    EXPECT_TRUE(otherFaces.empty()) << Lines(otherFaces);
}

// Every caption of the sign-up, in every language, ends a gap before the
// frame of its field (or the circle of the choice after it) and is drawn
// whole inside its own place: the Thai user name ran under its frame, and
// others ended touching theirs.
TEST_P(MemberScreensLanguageFitTest, EndsEverySignUpCaptionClearOfItsField)
{
    constexpr int kLeastGap = 6;
    const std::pair<const char *, const char *> captions[] = {
        {"lblFirstName", "Image2"}, {"lblLastName", "Image6"}, {"lblAge", "Image7"},      {"lblDateOfBirth", "Image7"},
        {"lblUsername", "Image8"},  {"lblPassword", "Image9"}, {"lblSex", "imgMaleGrey"}, {"lblMale", "imgFemaleGrey"},
    };
    const QString &file = GetParam();
    const auto restore = qScopeGuard([] { kiosk::InstallFontFallbacks(); });
    std::vector<std::string> overflows;
    TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
    kiosk::InstallFontFallbacks(file);
    QWidget login;
    login.resize(1920, 1080);
    Tregister_Form screen(&login);
    login.show();
    for (const auto &[captionName, frameName] : captions) {
        QLabel &caption = *screen.findChild<QLabel *>(QLatin1String(captionName));
        const int frameLeft = formstest::DrawnLeft(*screen.findChild<QLabel *>(QLatin1String(frameName)));
        if (auto overflow = formstest::CaptionOverflow(
                caption, frameLeft, kLeastGap, QFileInfo(file).baseName() + QLatin1Char(' ') + QLatin1String(captionName)))
            overflows.push_back(*overflow);
    }
    if (kScreenshotLanguages.contains(QFileInfo(file).fileName()))
        Save(screen, QStringLiteral("signup_captions_%1").arg(QFileInfo(file).baseName()));
    EXPECT_TRUE(overflows.empty()) << Lines(overflows);
}

}
