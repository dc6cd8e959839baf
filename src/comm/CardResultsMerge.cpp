/*
 * Copies what a card recorded into the server's exercises and gives each matched one a status.
 * MergeCardResults walks the card exercises in order and finds each its server exercise; MergeInto
 * then picks a merge and a judge by that exercise's type. The merge must run first, because the
 * judge looks only at the server settings just filled. The server visit is changed in place, the
 * card visit is only read.
 */
#include "CardResultsMerge.h"

#include "model/ExerciseKinds.h"
#include "model/ResultStatus.h"
#include "model/webVisit.h"

namespace kiosk {

namespace {

// Each set is cloned, since a list owns its sets and the card's must stay intact. Sets already in
// the target remain, so merging one card twice into the same exercise would double them.
void AppendCopies(const SetList &from, SetList &to)
{
    for (const auto &set : from)
        to.push_back(std::make_unique<webTrprogSet>(*set));
}

void MergeStrength(const webTrprogSettings &card, webTrprogSettings &server)
{
    AppendCopies(card.GetResults(), server.GetResults());
}

QString JudgeStrength(const webTrprogSettings &server)
{
    return StrengthResultStatus(server);
}

// Every value listed overwrites the server's, zeros included. The planned duration is left alone,
// as the judge compares against it.
void MergeMachineProgram(const webTrprogSettings &card, webTrprogSettings &server)
{
    server.SetResultDuration(card.GetResultDuration());
    server.SetMaxHR(card.GetMaxHR());
    server.SetAvgHR(card.GetAvgHR());
    server.SetCalories(card.GetCalories());
    server.SetPoms(card.GetPoms());
    server.SetLinearDistance(card.GetLinearDistance());
    server.SetVerticalDistance(card.GetVerticalDistance());
    server.SetCardParameter(card.GetCardParameter());
    server.SetMaxWatt(card.GetMaxWatt());
    server.SetAvgWatt(card.GetAvgWatt());
}

QString JudgeMachineProgram(const webTrprogSettings &server)
{
    // Empty Poms settle it as "N", however long the result lasted.
    if (server.GetPoms().isEmpty())
        return QStringLiteral("N");
    return ResultAgainstPlan(server.GetDuration(), server.GetResultDuration());
}

void MergeStepProgram(const webTrprogSettings &card, webTrprogSettings &server)
{
    AppendCopies(card.GetResults(), server.GetResults());
    server.SetResultDuration(card.GetResultDuration());
    server.SetMaxHR(card.GetMaxHR());
    // Not taken from the card: 0 replaces whatever the server exercise held.
    server.SetAvgHR(0);
    server.SetTotalCalories(card.GetTotalCalories());
    server.SetTotalDistance(card.GetTotalDistance());
}

QString JudgeStepProgram(const webTrprogSettings &server)
{
    // The plan here is the total time, where the flat machine programs use the duration.
    return ResultAgainstPlan(server.GetTotalTime(), server.GetResultDuration());
}

// The card's results go into the server exercise, whose type decides what
// they mean; any other kind, the machine step programs among them (the card
// carries no program of theirs), is judged "N".
void MergeInto(const webTrProgActivity &card, webTrProgActivity &server)
{
    const int type = server.GetExerciseType();
    webTrprogSettings *settings = server.GetSettings();
    const webTrprogSettings *results = card.GetSettings();
    // With settings missing on either side nothing is copied, and the exercise still gets a
    // status.
    if (settings == nullptr || results == nullptr) {
        server.SetStatus(QStringLiteral("N"));
        return;
    }
    if (type == kinds::Strength) {
        MergeStrength(*results, *settings);
        server.SetStatus(JudgeStrength(*settings));
    } else if (kinds::FlatMachinePrograms.contains(type)) {
        MergeMachineProgram(*results, *settings);
        server.SetStatus(JudgeMachineProgram(*settings));
    } else if (kinds::StepPrograms.contains(type)) {
        MergeStepProgram(*results, *settings);
        server.SetStatus(JudgeStepProgram(*settings));
    } else {
        server.SetStatus(QStringLiteral("N"));
    }
}

}

// The server's exercises carry the manufacturer of their machine, and so does
// each card exercise: a card exercise finds the server exercise of the very
// machine that wrote it.
MergedCardExercises MergeCardResults(const webVisit &cardVisit, webVisit &lastVisit,
                                     const std::vector<int> &exerciseNumbers)
{
    MergedCardExercises merged;
    std::set<const webTrProgActivity *> taken;
    const auto &cardExercises = cardVisit.GetActivities();
    for (size_t i = 0; i < cardExercises.size(); ++i) {
        const webTrProgActivity &card = *cardExercises[i];
        // Numbers {4, 7} for three card exercises give 4, 7 and then 2, the third one's position.
        const int number = i < exerciseNumbers.size() ? exerciseNumbers[i] : int(i);
        webTrProgActivity *server = FindActivityForCardExercise(
            lastVisit.GetActivities(), card.GetMachineId(), card.GetMachineMode(), card.GetExerciseTypeId(),
            card.GetManufacturerId(), card.GetActivityName(), taken);
        if (server != nullptr) {
            MergeInto(card, *server);
            taken.insert(server);
        }
        // A card exercise without a match is listed too, with a null pointer, so the result has
        // one entry per card exercise. The other pointers lead into lastVisit and are good only as
        // long as its exercises live.
        merged.push_back({number, server});
    }
    return merged;
}

}
