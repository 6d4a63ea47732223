// What the program keeps while one action is repeated on a whole model: each action a user or a host
// can repeat, run as the window runs it, 1,000 times over on the opened model. After 1, 100, 400 and
// 1,000 runs it prints the resident size (VmRSS), the heap in use (mallinfo2) and the undo steps kept.
// A history that keeps a full copy of the model's state per step grows by megabytes a run; a bounded
// one levels off.
//
//   bench_history <model.dazo> <action> [runs]
//   actions: transparency colour visibility (host records on the top model: 24, 22, 20),
//            part-colour (host record 22 on one part), notes (host record 30, a note each),
//            view (the saved view applied again: record 45), direction (front and back view in
//            turn), select (every part selected and unselected in turn), move (every part moved a
//            little, one step), explode (one drag of the explosion tool each)
//   prints "runs<TAB>rss kB<TAB>heap kB<TAB>undo steps" after 1, 100, 400 and 1,000 runs (or the runs given)
//
// Needs a display: bench/history_memory.sh runs every action under a private Xvfb, each in a process
// of its own, and prints a markdown table.

#include "ProcessStatus.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "dialogs/SystemSetting.h"
#include "app/ViewEvents.h"
#include "support/FrameWait.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/explode/ExplodeCommands.h"
#include "vantor/model/Model.h"
#include "vantor/property/TransformModelsCommand.h"

#include <osgManipulator/Command>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

const int Hour = 3600 * 1000;

struct Quiet : Prompts
{
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return QMessageBox::Cancel;
    }
    void information(QWidget*, const QString&, const QString& text) override { tell(text); }
    void warning(QWidget*, const QString&, const QString& text) override { tell(text); }
    void critical(QWidget*, const QString&, const QString& text) override { tell(text); }
    static void tell(const QString& text) { std::fprintf(stderr, "said: %s\n", qPrintable(text)); }
};

bool waitFor(const std::function<bool()>& done, const char* what)
{
    if (QTest::qWaitFor(done, Hour))
        return true;
    std::fprintf(stderr, "bench_history: gave up waiting for %s\n", what);
    return false;
}

const char* NoteJson = R"({"note_list": [{"Type": "Note", "Text": "again", "Anchor": [0, 0, 0]}]})";

int run(const QString& path, const std::string& action, int runs, const QString& scratch)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch + "/settings");
    SystemSetting::setConfigDirectory(scratch);
    Quiet quiet;
    Prompts::set(&quiet);

    MainWindow window;
    window.resize(1280, 900);
    window.show();
    SceneView* view = window.sceneView();
    if (!waitFor([&] { return view->getViewerFrameStamp() && view->getViewerFrameStamp()->getFrameNumber() > 0; },
                 "the first frame"))
        return 1;
    if (!window.loadFile(path) || !waitFor([&] { return !window.isBusy(); }, "the model") ||
        !nerio_test::waitFrames(*view, 1, Hour)) {
        std::fprintf(stderr, "bench_history: cannot open %s\n", qPrintable(path));
        return 1;
    }
    osg::ref_ptr<osg::Node> model = window.sceneModel()->getModel();
    NodePtrList parts;
    Vantor::OsgHelper::GetBottomNode(model.get(), parts, 1);
    std::vector<osg::ref_ptr<osg::MatrixTransform>> movable;
    for (const auto& part : parts)
        if (auto* transform = dynamic_cast<osg::MatrixTransform*>(part.get()))
            movable.push_back(transform);
    Vantor::ISelectionManager* selection = view->getSelectionManager();
    std::shared_ptr<Vantor::CommandManager> commands = view->getCommandManager();
    if (!selection || !commands || parts.empty())
        return 1;
    const auto* firstPart = dynamic_cast<const Vantor::Model*>(parts.front().get());
    const quint64 partId = firstPart ? firstPart->getModelID() : 0;
    std::fprintf(stderr, "%zu parts\n", parts.size());

    quint64 viewId = 0;
    if (action == "view") {
        const QString ids = window.addViewsFromValue(
            0, R"({"userview_list": [{"ViewID": 77, "ViewName": "again"}]})");
        viewId = ids.split(' ', Qt::SkipEmptyParts).value(0).toULongLong();
        if (!viewId)
            return 1;
    }
    std::shared_ptr<Vantor::ExplodeTransformDraggerCommand> tool;
    if (action == "explode") {
        window.on_actionCenterExplodeDragger_triggerd(true);
        view_events::send(view_events::pumpOf(view), view->getView(), osgGA::GUIEventAdapter::MOVE,
                          osg::Vec2d(0.9, 0.9));
        tool = std::dynamic_pointer_cast<Vantor::ExplodeTransformDraggerCommand>(commands->getCurrentCommand());
        if (!tool || !tool->getDragger())
            return 1;
    }

    const std::set<int> reports = {1, 100, 400, 1000, runs};
    for (int i = 0; i < runs; ++i) {
        if (action == "transparency") {
            window.setModelTransparent(0, i % 7 == 6 ? 1.0f : 0.1f + 0.1f * float(i % 7));
        } else if (action == "colour") {
            window.setModelColor(0, float(i % 256), float(255 - i % 256), 128.0f);
        } else if (action == "part-colour") {
            window.setModelColor(partId, float(i % 256), 64.0f, 128.0f);
        } else if (action == "visibility") {
            window.setModelVisible(0, i % 2 == 1);
        } else if (action == "notes") {
            window.addNotesFromValue(-1, NoteJson);
        } else if (action == "view") {
            window.loadView(viewId);
        } else if (action == "direction") {
            if (i % 2)
                window.on_actionBackView_triggered();
            else
                window.on_actionFrontView_triggered();
        } else if (action == "select") {
            if (i % 2)
                selection->unselectNodes(parts, true);
            else
                selection->selectNodes(parts, true);
        } else if (action == "move") {
            auto step = std::make_shared<Vantor::TransformModelsCommand>();
            for (const auto& part : movable) {
                const osg::Matrixd before = part->getMatrix();
                step->add(part.get(), before, before * osg::Matrixd::translate(i % 2 ? -0.001 : 0.001, 0, 0));
            }
            commands->DoCommand(step);
        } else if (action == "explode") {
            const osg::Matrixd at = osg::Matrixd::translate(tool->getCenter());
            const osg::Vec3d by(tool->getRadius() * (i % 2 ? -0.01 : 0.01), 0, 0);
            for (auto stage : {osgManipulator::MotionCommand::START, osgManipulator::MotionCommand::MOVE,
                               osgManipulator::MotionCommand::FINISH}) {
                osg::ref_ptr<osgManipulator::TranslateInLineCommand> step =
                    new osgManipulator::TranslateInLineCommand(osg::Vec3d(), osg::Vec3d(1, 0, 0));
                if (stage != osgManipulator::MotionCommand::FINISH)
                    step->setTranslation(by);
                step->setLocalToWorldAndWorldToLocal(at, osg::Matrixd::inverse(at));
                step->setStage(stage);
                tool->motion(*step);
            }
        } else {
            std::fprintf(stderr, "bench_history: no action %s\n", action.c_str());
            return 2;
        }
        QCoreApplication::processEvents();
        if (reports.count(i + 1)) {
            nerio_test::waitFrames(*view, 1, Hour);
            std::printf("%d\t%ld\t%zu\t%zu\n", i + 1, statusKb("VmRSS"), std::size_t(mallinfo2().uordblks / 1024),
                        commands->undoCount());
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_history <model.dazo> <action> [runs]\n");
        return 2;
    }
    QTemporaryDir scratch;
    const int runs = args.size() > 3 ? args[3].toInt() : 1000;
    return run(args[1], args[2].toStdString(), runs > 0 ? runs : 1000, scratch.path());
}
