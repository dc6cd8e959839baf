#include "HomeTestSupport.h"

#include "card/CardImages.h"

#include "card/CardControl.h"
#include "card/CardImage.h"
#include "card/CardOperationObserver.h"
#include "card/CardXmlParser.h"
#include "card/forms/CardAnimation.h"
#include "card/forms/TSCAnimationForm.h"
#include "card/publicCardOperations.h"
#include "comm/CommunicationCtrl.h"
#include "common/CardRig.h"
#include "common/Waits.h"
#include "model/webPerson.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"

using namespace kiosk;

namespace {

struct Report
{
    int state;
    int subState;
    bool progressShown; // the progress form, once the other observers had their turn

    bool operator==(const Report &) const = default;
};

// Records each state the controller reports, as the main form would get it.
class ReportRecorder : public CardOperationObserver
{
public:
    ReportRecorder(CardControl &subject, const TSCAnimationForm &progress, QList<Report> &reports)
        : m_subject(subject), m_progress(progress), m_reports(reports)
    {
        subject.Attach(this);
    }
    void Update(CardOperationControl &) override
    {
        m_reports.append({m_subject.GetState(), m_subject.GetSubState(), m_progress.isVisible()});
    }

private:
    CardControl &m_subject;
    const TSCAnimationForm &m_progress;
    QList<Report> &m_reports;
};

// Anna logs in by name at a kiosk with a contact card reader, her empty card
// in it, and has her current program written to the card through pcscd and
// the emulated card.
class CardRigWriteFlow : public hometest::LoginFormTest
{
protected:
    CardRigWriteFlow() : LoginFormTest({}, 1) { CommunicationCtrl::GetInstance()->ClearUser(); }
    ~CardRigWriteFlow() override { CardControl::DestroyInstance(); }

    std::string Pairs() const
    {
        std::string text;
        for (const Report &report : reports)
            text += "(" + std::to_string(report.state) + ", " + std::to_string(report.subState) + ") ";
        return text;
    }
    bool WaitFor(const std::function<bool()> &done) { return hometest::RunUntil(done, 30000); }

    // The controller goes in the destructor's body, before pcscd.
    kiosktest::CardRig rig{kiosktest::CardRig::Options{kiosktest::Bytes(kiosktest::BlankCard())}};
    QList<Report> reports;
};

}

TEST_F(CardRigWriteFlow, AnnasCurrentProgramReachesTheCard)
{
    ASSERT_TRUE(rig.started());
    CardControl::Configure(CardControl::Setup{kiosktest::CardRig::readerName()});
    CardControl &control = CardControl::GetInstance();
    auto *progress = new CardAnimation(control);
    new ReportRecorder(control, progress->form(), reports);
    // The controller reads the card it finds; the write waits until that read is over.
    ASSERT_TRUE(WaitFor([&] { return control.GetState() == 17 || control.GetState() == 10; }))
        << "the card in the reader is never read: " << Pairs();

    ASSERT_NO_FATAL_FAILURE(LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    webPerson *anna = CommunicationCtrl::GetInstance()->GetPerson();
    ASSERT_NE(anna, nullptr);
    const auto &programs = anna->GetTrainingPrograms();
    const auto current = std::find_if(programs.begin(), programs.end(), [](const auto &p) { return p->IsCurrent(); });
    ASSERT_NE(current, programs.end());
    reports.clear();

    publicCardOperations::GetInstance().WriteProgramToCard(*anna, **current, 2);

    ASSERT_TRUE(WaitFor([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports.mid(0, 2), (QList<Report>{{4, 0, true}, {7, 0, false}})) << Pairs();
    const CardImage &parsed = ParsedCardImage();
    ASSERT_GT(parsed.ExerciseCount(), 0);
    const int used = parsed.UsedLength();
    EXPECT_EQ(rig.image().left(used), QByteArray(reinterpret_cast<const char *>(parsed.bytes.data()), used));
}
