#include "VisitHint.h"

#include "model/ExerciseKinds.h"
#include "model/webVisit.h"
#include "platform/Format.h"
#include "screens/ScreenTexts.h"

#include <QStringBuilder>
#include <QTextDocument>
#include <cmath>

namespace kiosk {

namespace {

// The translated words of the sample lines, looked up once per hint.
struct SampleLabels
{
    QString time = LoggedUserText(QStringLiteral("lblTime_Quiro"));
    QString speed = LastWorkOutText(QStringLiteral("_PERF_SPEED"));
    QString kmh = LastWorkOutText(QStringLiteral("_KMH"));
    QString mph = LastWorkOutText(QStringLiteral("_MPH"));
    QString elevation = TrainingInfoText(QStringLiteral("_PERF_ELEV"));
    QString level = TrainingInfoText(QStringLiteral("_LEVEL"));
    QString cadence = TrainingInfoText(QStringLiteral("_RPM"));
    QString watts = TrainingInfoText(QStringLiteral("_WATT"));
    QString heartRate = LastWorkOutText(QStringLiteral("_BPM"));
};

void AppendStrengthSets(QString &text, const webTrprogSettings &settings)
{
    const kiosk::SetList &planned = settings.GetSets();
    const kiosk::SetList &performed = settings.GetResults();
    const QString dash = QStringLiteral("-");
    for (std::size_t k = 0; k < planned.size(); ++k) {
        const webTrprogSet *target = planned[k].get();
        if (target == nullptr)
            continue;
        QString load = dash;
        QString reps = dash;
        QString hr = dash;
        if (k < performed.size()) {
            const webTrprogSet *done = performed[k].get();
            load = done ? done->GetLoadText(settings.GetUnits()) : QString();
            reps = done ? QString::number(done->GetReps()) : QString();
            hr = done ? QString::number(done->GetHR()) : QString();
        }
        text += QStringLiteral("\n\tSet ") + QString::number(k + 1) + QStringLiteral(": Load:") + load
                + QLatin1Char('/') + target->GetLoadText(settings.GetUnits()) + QStringLiteral(" Repetitions:")
                + reps + QLatin1Char('/') + QString::number(target->GetReps()) + QStringLiteral(" BPM:") + hr;
    }
}

// A sample value in general form; whole values, the common case, skip the
// general formatting.
QString SampleNumber(double value, const Regional &regional)
{
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return FloatToText(value, regional);
}

// Hours of samples make tens of thousands of lines: the words around the
// values are put together once per exercise.
void AppendSamples(QString &text, const webTrProgActivity &exercise, const webTrprogSettings &settings,
                   const SampleLabels &words, const Regional &regional)
{
    const auto number = [&regional](double value) { return SampleNumber(value, regional); };
    const int machine = exercise.GetMachineId();
    const bool speedMachine = machine == 20 || machine == 22 || machine == 30;
    const QString speedUnit = settings.GetSpeedUnits() == u"km/h" ? words.kmh : words.mph;
    const QString time = QLatin1Char(':') + words.time;
    const QString first = speedMachine ? QLatin1Char(' ') + words.speed + QLatin1Char(':')
                          : machine == 16 ? QStringLiteral(" Steps:")
                                          : QLatin1Char(' ') + words.level + QLatin1Char(':');
    const QString second = speedMachine ? QLatin1Char(' ') + speedUnit + QLatin1Char(' ') + words.elevation
                                              + QLatin1Char(':')
                                        : QLatin1Char(' ') + words.cadence + QLatin1Char(':');
    const QString third = QLatin1Char(' ') + words.watts + QLatin1Char(':');
    const QString heartRate = QLatin1Char(' ') + words.heartRate + QLatin1Char(':');
    const QList<resultPOMS> &samples = settings.GetPoms();
    text += QLatin1Char('\n');
    // A builder appended straight to the long text doubles its room whenever
    // the text is over half full; a line of its own keeps to the room reserved.
    QString line;
    int s = 0;
    for (const resultPOMS &sample : samples) {
        line.resize(0);
        line += QString::number(++s) % time % QString::number(sample.time) % first % number(sample.speed_or_level)
                % second % number(sample.elevation_or_steps_or_rpm);
        if (!speedMachine)
            line += third % number(sample.watt);
        line += heartRate % QString::number(sample.hr) % QLatin1Char('\n');
        text += line;
    }
}

// The hint window reads a text as markup, and then word-wraps it at a width
// of its own guess, when the text's first line holds a tag or "&lt;". A zero
// width space after each '<' and '&', which the hint's face draws as nothing,
// keeps a server's name plain text: shown as written, each line on one line.
QString KeptPlain(QString text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    const QChar zeroWidthSpace(0x200B);
    return text.replace(QLatin1Char('<'), QLatin1Char('<') + zeroWidthSpace)
        .replace(QLatin1Char('&'), QLatin1Char('&') + zeroWidthSpace);
}

// Room for the whole hint at once: growing a text of megabytes step by step
// copies it into fresh pages each time, and fresh pages are what costs.
qsizetype EstimatedLength(const kiosk::ActivityList &exercises)
{
    constexpr qsizetype kSampleLine = 80;
    constexpr qsizetype kExercise = 64;
    qsizetype length = 0;
    for (const auto &exercise : exercises) {
        const webTrprogSettings *settings = exercise->GetSettings();
        length += kExercise + (settings != nullptr ? settings->GetPoms().size() * kSampleLine : 0);
    }
    return length;
}

}

QString VisitHintText(const webVisit &visit, const Regional &regional)
{
    const kiosk::ActivityList &exercises = visit.GetActivities();
    QString text;
    if (exercises.empty())
        return text;
    const SampleLabels words;
    text.reserve(EstimatedLength(exercises));
    for (const auto &exercise : exercises) {
        text += exercise->GetActivityName();
        text += QLatin1Char(':');
        const webTrprogSettings *settings = exercise->GetSettings();
        const int kind = exercise->GetExerciseType();
        if (settings != nullptr && kind == kinds::Strength)
            AppendStrengthSets(text, *settings);
        else if (settings != nullptr && kinds::MachinePrograms.contains(kind))
            AppendSamples(text, *exercise, *settings, words, regional);
        text += QLatin1Char('\n');
    }
    return text;
}

QString HintLinesShown(const QString &text, int maxLines)
{
    qsizetype end = 0;
    int lines = 0;
    while (end < text.size() && lines < maxLines) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), end);
        end = feed < 0 ? text.size() : feed + 1;
        ++lines;
    }
    QString shown = text.left(end);
    if (end < text.size()) {
        // The last line that fits makes room for the mark of the cut.
        shown.chop(1);
        shown.truncate(shown.lastIndexOf(QLatin1Char('\n')) + 1);
        shown += QStringLiteral("…");
    }
    return KeptPlain(shown.replace(QLatin1Char('\t'), QStringLiteral("    ")));
}

}
