#include "common/ui/HomeTestSupport.h"

#include "common/LanguageFiles.h"
#include "common/ui/PaintedText.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/FontFallbacks.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"

#include "ui_TDataAnimFrm.h"
#include "ui_TErrorFrm.h"
#include "ui_TMainClientLoginForm.h"
#include "ui_TShowMessageForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QTextLayout>
#include <functional>
#include <gmock/gmock.h>

namespace {

using hometest::CollectOverflows;
using hometest::LoginFormTest;
using hometest::Overflow;

// How many characters of the text the label's font and its fallbacks have no
// glyph for: each would show as the missing-glyph box.
qsizetype MissingGlyphs(const QLabel &label, const QString &text)
{
    QTextLayout layout(text, label.font());
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    qsizetype missing = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        missing += run.glyphIndexes().count(0);
    return missing;
}

void SaveScreenshot(QWidget &form, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/languages");
    QDir().mkpath(folder);
    EXPECT_TRUE(form.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

class LanguageScreensTest : public LoginFormTest
{
protected:
    ~LanguageScreensTest() override { kiosk::InstallFontFallbacks(); }

    // Loads a shipped language with its font fallbacks as a flag tap does,
    // for screens made from now on.
    void UseLanguage(const QString &file)
    {
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        kiosk::InstallFontFallbacks(file);
        form->ApplyTranslations();
    }

    // One text of the section in the label, with the place it would need when
    // it does not fit.
    static void CheckText(QLabel &label, const QString &file, const QString &section, const QString &key,
                          std::vector<std::string> &overflows)
    {
        label.setText(TextCtrl::Text(section, key));
        if (auto overflow = Overflow(label, file + QLatin1Char(' ') + section + QLatin1Char('/') + key))
            overflows.push_back(*overflow);
    }

    // Every text of a section, one after another in the label.
    static void CheckTexts(QLabel &label, const QString &file, const QString &section,
                           std::vector<std::string> &overflows)
    {
        QStringList problems;
        const kiosktest::LanguageKeys keys = kiosktest::languageFileKeys(TextCtrl::GetTranslationText(), problems);
        for (const QString &key : keys.at(section))
            CheckText(label, file, section, key, overflows);
    }

    // Every text of a section as the message form shows it: alone, with the
    // OK tick and as a question. Its drawn lines, fallback fonts' included,
    // end inside the label and above the picture shown under the text.
    static void CheckNoticeTexts(const QString &file, const QString &section, std::vector<std::string> &overflows)
    {
        Ui::ErrorFrm &ui = *ErrorFrm->ui;
        const struct
        {
            const char *name;
            std::function<void(const QString &)> show;
            const QWidget *picture;
        } layouts[] = {
            {"alone", [](const QString &text) { ErrorFrm->ShowMessageText(text); }, nullptr},
            {"with the OK tick", [](const QString &text) { ErrorFrm->ShowMessageWithOk(text, true); }, ui.imgOk},
            {"as a question", [](const QString &text) { ErrorFrm->PrepareQuestion(text); }, ui.Image1},
        };
        QStringList problems;
        const kiosktest::LanguageKeys keys = kiosktest::languageFileKeys(TextCtrl::GetTranslationText(), problems);
        for (const auto &layout : layouts) {
            for (const QString &key : keys.at(section)) {
                layout.show(TextCtrl::Text(section, key));
                const int end = layout.picture != nullptr ? layout.picture->y() : ui.Label1->geometry().bottom() + 1;
                qreal drawnEnd = 0;
                for (const formstest::PaintedStep &step : formstest::RecordPainting(*ui.Label1))
                    if (step.kind == formstest::PaintedStep::Text)
                        drawnEnd = std::max({drawnEnd, step.line.bottom(), step.rect.bottom()});
                if (ui.Label1->y() + drawnEnd > end)
                    overflows.push_back(QStringLiteral("%1 %2/%3 %4: its text ends at %5, its room at %6")
                                            .arg(file, section, key, QLatin1String(layout.name))
                                            .arg(ui.Label1->y() + drawnEnd, 0, 'f', 1)
                                            .arg(end)
                                            .toStdString());
            }
            ErrorFrm->Close();
        }
    }

    // The captions a button label takes while its panel is open.
    static void CheckOpenCaptions(QWidget &form, const QString &file,
                                  std::initializer_list<std::pair<const char *, const char *>> labelKeys,
                                  std::vector<std::string> &overflows)
    {
        for (const auto &[name, key] : labelKeys)
            CheckText(*form.findChild<QLabel *>(QString::fromLatin1(name)), file, form.objectName(),
                      QString::fromLatin1(key), overflows);
    }
};

// A case a shipped language: all of them in one test took 91 s under the
// sanitizers on a loaded machine, near the test's cap.
class LanguageFitTest : public LanguageScreensTest, public testing::WithParamInterface<QString>
{
};

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageFitTest, testing::ValuesIn(kiosktest::shippedLanguageFiles()),
                         kiosktest::LanguageCaseName{});

TEST_P(LanguageFitTest, FitsTheLoginHomeAndMessageForms)
{
    const QString &file = GetParam();
    const QString name = QFileInfo(file).baseName();
    std::vector<std::string> overflows;
    TDataAnimFrm dataAnim;
    UseLanguage(file);
    CollectOverflows(*form, file, form->objectName(), overflows);
    SaveScreenshot(*form, name + QStringLiteral("-login"));
    CheckOpenCaptions(*form, file, {{"lblHelp", "_CLOSE_HELP"}}, overflows);

    TFormShow_Controller &home = Make();
    CollectOverflows(home, file, home.objectName(), overflows);
    SaveScreenshot(home, name + QStringLiteral("-home"));
    CheckOpenCaptions(home, file, {{"lblContact", "_CLOSE_CONTACT"}, {"lblHelp", "_CloseHelp"}}, overflows);

    for (const char *section : {"ErrorFrm", "CommunicationCtrl"})
        CheckNoticeTexts(file, QString::fromLatin1(section), overflows);
    CheckTexts(*ShowMessageForm->ui->lblUnreadMsg, file, QStringLiteral("ShowMessageForm"), overflows);
    CheckTexts(*dataAnim.ui->Label3, file, QStringLiteral("DataAnimFrm"), overflows);
    EXPECT_THAT(overflows, testing::IsEmpty());
}

// The login's captions, in every language and whichever field is lit, end a
// gap before their field as the flag tap sets them: the colon of "Username:"
// lay inside the lit field's halo, and "Password:" ended 4 px before its
// frame. The lit field's halo reaches further left than the plain frame.
TEST_F(LanguageScreensTest, TheLoginCaptionsEndClearOfTheirFields)
{
    constexpr int kLeastGap = 6;
    Ui::MainClientLoginForm &ui = *form->ui;
    const std::pair<QLabel *, QLabel *> captions[] = {{ui.lblUsername, ui.imgUsernameBox},
                                                      {ui.lblPassword, ui.imgPasswordBox}};
    std::vector<std::string> overflows;
    for (const QString &file : kiosktest::shippedLanguageFiles()) {
        UseLanguage(file);
        for (const int lit : {1, 2}) {
            form->HighlightEdit(lit);
            for (const auto &[caption, field] : captions)
                if (auto overflow = formstest::CaptionOverflow(
                        *caption, formstest::DrawnLeft(*field), kLeastGap,
                        QStringLiteral("%1 %2 (field %3 lit)").arg(QFileInfo(file).baseName(), caption->objectName()).arg(lit)))
                    overflows.push_back(*overflow);
        }
    }
    EXPECT_THAT(overflows, testing::IsEmpty());
}

// One text per script the flag bar offers; the shipped files' own texts are
// checked as well, so a new language's script shows up here.
const char *const kScriptSamples[] = {
    "ÅÄÖ åäö ÆØ æø ß É é À à Ç ç Ñ ñ Ł ł Ą ą Ś ś",
    "УЧАСТНИК, ВОЙДИТЕ В СИСТЕМУ",
    "会員の方はログインしてください",
    "会员请登录",
    "회원님, 로그인해 주세요",
    "สมาชิก กรุณาเข้าสู่ระบบ",
};

TEST_F(LanguageScreensTest, EveryScriptHasGlyphsInTheWelcomeLabel)
{
    QLabel &welcome = *form->findChild<QLabel *>(QStringLiteral("lblMember"));
    welcome.ensurePolished();
    QStringList texts;
    for (const char *sample : kScriptSamples)
        texts << QString::fromUtf8(sample);
    for (const QString &file : kiosktest::shippedLanguageFiles()) {
        UseLanguage(file);
        texts << TextCtrl::Text(QStringLiteral("MainClientLoginForm"), QStringLiteral("lblMember"));
    }
    for (const QString &text : texts)
        EXPECT_EQ(MissingGlyphs(welcome, text), 0) << text.toStdString();
}

}
