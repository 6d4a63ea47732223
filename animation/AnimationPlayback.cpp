/*
 * Free functions that sit between the window's animation controls and the keyframe editor. They
 * map the speed box's index to a play rate, convert between the 0..100 time slider and timeline
 * seconds, and step, reverse, stop and fill or apply the timeline dialog. They also read and write
 * ".Animation" files. Each function that takes an editor, UI, dialog or slider returns without
 * effect when given null. The slider conversions scale by the editor's timeline range and do
 * nothing when that range is zero. writeFile only writes text that parses as JSON, and re-indents
 * it first.
 */
#include "animation/AnimationPlayback.h"

#include "animation/AnimationEditorUI.h"
#include "animation/TimelineDialog.h"
#include "vantor/animation/AnimationKeyFrameEditor.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "vantor/util/FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include "vantor/util/JsonParse.h"

namespace AnimationPlayback {

double speedForIndex(int index)
{
    // Index 1 and any index outside 0..5 fall to the default rate of 1.0; for example, index 3
    // gives 3.0 and index 9 gives 1.0.
    switch (index) {
    case 0: return 0.5;
    case 2: return 2.0;
    case 3: return 3.0;
    case 4: return 4.0;
    case 5: return 5.0;
    default: return 1.0;
    }
}

void setPlaySpeed(Vantor::AnimationKeyFrameEditor* editor, int index)
{
    if (!editor)
        return;
    const double speed = speedForIndex(index);
    // The rate is set on the animation manager, when the editor has one, and on the editor in
    // either case.
    if (osg::ref_ptr<Vantor::AnimationManager> manager = editor->GetAnimationManager())
        manager->setPlaySpeed(speed);
    editor->setPlaySpeed(speed);
}

void followPlayTime(QSlider* slider, const Vantor::AnimationKeyFrameEditor* editor, float time)
{
    if (!slider || !editor)
        return;
    const float range = editor->getAnimationTimeLineRange();
    if (range == 0.0f)
        return;
    // Signals are blocked so that moving the slider here does not emit valueChanged. The value is
    // a percentage of the range: time 3 over a range of 12 gives 25.
    const QSignalBlocker block(slider);
    slider->setValue(int(time / range * 100));
}

void seekToSlider(Vantor::AnimationKeyFrameEditor* editor, int value)
{
    if (!editor)
        return;
    const float range = editor->getAnimationTimeLineRange();
    if (range == 0.0f)
        return;
    // This is the inverse of followPlayTime: slider 25 over a range of 12 gives 3.0 seconds. A
    // negative result is not played to.
    const float time = float(value) * range / 100.0f;
    if (time >= 0.0f)
        editor->playToKeyframe(time);
}

float stepForwardTarget(float current)
{
    // Moves one unit ahead and wraps once past 5: 4.0 gives 5.0, 5.0 gives 6.0, and 5.5 gives 1.0.
    return current > 5.0f ? 1.0f : current + 1.0f;
}

void stepForward(Vantor::AnimationKeyFrameEditor* editor)
{
    if (editor)
        editor->playToKeyframe(stepForwardTarget(editor->getCurrentKeyframeTime()));
}

void toggleReversePlay(Vantor::AnimationKeyFrameEditor* editor)
{
    if (editor)
        editor->setReversePlay(!editor->getReversePlay());
}

void toggleCameraPlay(Vantor::AnimationEditorUI* ui)
{
    if (!ui || !ui->keyframeEditor.valid())
        return;
    if (osg::ref_ptr<Vantor::AnimationManager> manager = ui->keyframeEditor->GetAnimationManager())
        manager->setCameraPlay(!ui->getCameraPlayMode());
}

void stop(Vantor::AnimationKeyFrameEditor* editor)
{
    if (!editor)
        return;
    // Plays back to the valid start time when that time is not negative; the animation is stopped
    // either way.
    const float s = editor->getAnimationValidStartTime();
    if (s >= 0.0f)
        editor->playToKeyframe(s);
    editor->stopAnimation();
}

void fillTimelineDialog(TimelineDialog* dialog, const Vantor::AnimationEditorUI* ui)
{
    if (!dialog || !ui)
        return;
    // Without a time axis the dialog shows a start and length of 0. An axis from 2 to 12 shows
    // start 2 and length 10.
    const QCPRange range = ui->timeAxis() ? ui->timeAxis()->range() : QCPRange(0, 0);
    const float animation = ui->keyframeEditor.valid() ? ui->keyframeEditor->getAnimationValidTimeLineRange() : 0.0f;
    dialog->ui.startTimeEdit->setText(QStringLiteral("%1").arg(float(range.lower)));
    dialog->ui.lineEdit_3->setText(QStringLiteral("%1").arg(float(range.upper - range.lower)));
    dialog->ui.lineEdit_4->setText(QStringLiteral("%1").arg(animation));
}

bool applyTimelineDialog(const TimelineDialog* dialog, Vantor::AnimationEditorUI* ui)
{
    if (!dialog || !ui)
        return false;
    float start = 0, duration = 0, animation = 0;
    dialog->getTimeValues(start, duration, animation);
    return ui->applyTimeline(start, duration, animation);
}

QString defaultFileName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QStringLiteral(".Animation");
}

QString withSuffix(const QString& path)
{
    if (path.endsWith(QLatin1String(".Animation"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".Animation");
}

QString fileFilter()
{
    return QStringLiteral("Animation (*.[Aa][Nn][Ii][Mm][Aa][Tt][Ii][Oo][Nn])");
}

bool writeFile(const QString& path, const std::string& json, QString* error)
{
    Vantor::JsonText parsed;
    // Empty or unparsable text is refused before any file is touched, so the target file is left
    // as it was.
    if (json.empty() || !parsed.parse(json).ok()) {
        if (error)
            *error = QStringLiteral("the animation is not valid JSON");
        return false;
    }
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(sb);
    // The parsed document is written back out pretty-printed with four-space indents, so the file
    // holds this form rather than the exact input text.
    writer.SetIndent(' ', 4);
    parsed.document().Accept(writer);
    std::string why;
    if (!Vantor::FileUtil::WriteWhole(QFile::encodeName(path).toStdString(), std::string(sb.GetString(), sb.GetSize()),
                                      why)) {
        if (error)
            *error = QString::fromLocal8Bit(why.c_str());
        return false;
    }
    return true;
}

bool readFile(const QString& path, QString* text, QString* error)
{
    QFile file(path);
    // Text mode converts line endings. A failure to open or to read leaves text untouched and puts
    // the device's error string in error when one is given.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (text)
        *text = QString::fromUtf8(bytes);
    return true;
}

} // namespace AnimationPlayback
