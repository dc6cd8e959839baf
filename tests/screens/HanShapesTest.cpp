#include "WorkoutTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/ui/HanShapes.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/FontFallbacks.h"
#include "screens/member/TClassesForm.h"
#include "screens/member/TContactForm.h"
#include "screens/member/TProgressForm.h"
#include "screens/program/TtrainingInfoForm.h"
#include "settings/Globals.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Chinese and Korean write many Han characters as Japanese does not; a label
// that takes the Japanese shapes reads as foreign. Every label of the member
// screens, whichever family its form names, takes the language's own, after
// each change of the language.
class HanShapesTest : public workouttest::WorkoutTest
{
};

TEST_F(HanShapesTest, EveryLabelOfTheMemberScreensTakesTheLanguagesHanShapes)
{
    const auto restore = qScopeGuard([] { kiosk::InstallFontFallbacks(); });
    // The screens of the language before have drawn in the application's font,
    // as a kiosk's screens have before a member picks a language.
    formstest::HanFamily(QGuiApplication::font());
    const struct
    {
        const char *file;
        const char *family;
    } languages[] = {{"China.xml", "Noto Sans CJK SC"}, {"Korea.xml", "Noto Sans CJK KR"},
                     {"Japan.xml", "Noto Sans CJK JP"}};
    for (const auto &language : languages) {
        const QString file = QString::fromLatin1(language.file);
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        kiosk::InstallFontFallbacks(file);
        const QString family = QString::fromLatin1(language.family);

        TContactForm contact(nullptr, &Member(), 0);
        TProgressForm progress(nullptr, &Member());
        TtrainingInfoForm program(nullptr, &Member(), true, true);
        QWidget *screens[] = {&contact, &progress, &program, &Form()};
        for (QWidget *screen : screens)
            EXPECT_EQ(formstest::WidgetsWithOtherHanShapes(*screen, family), QStringList())
                << language.file << " " << screen->objectName().toStdString();
        for (const bool week : {true, false}) {
            gShowClassesWeek = week;
            TClassesForm classes(nullptr, &Member());
            EXPECT_EQ(formstest::WidgetsWithOtherHanShapes(classes, family), QStringList())
                << language.file << (week ? " classes week" : " classes list");
        }
    }
}

}
