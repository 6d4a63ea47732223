// The actions that work on the whole model, run as the ribbon runs them in the real main window, on
// a model and on one four times its size: open, merge all, explode, select every part, hide all and
// show all, isolate, make a section, interference of the model against itself, save and close (and
// one frame drawn with nothing changed, the share of a frame in each figure). Work that grows as the
// model does shows a ratio of about 4 between the sizes; more is work that grows faster.
//
// Each action runs in a process of its own after the open it needs, so no action pays for what an
// earlier one left. It is timed from the action until the window has taken its result and drawn the
// next frame (save: until the file is written), and its memory is the rise of the process's peak
// resident size during it (the peak is reset through /proc/self/clear_refs when the action starts).
//
//   bench_whole_model table [--limit SECONDS] <model.dazo> <model four times larger.dazo>
//                         every action at both sizes, each in a process of its own; a markdown table
//   bench_whole_model run <file.dazo> <action>
//                         one action; prints "row<TAB>label<TAB>seconds<TAB>peak kB<TAB>frames<TAB>longest
//                         freeze in seconds" per figure
//   actions: open frame merge explode select-hide-show isolate section interference save close, and
//   copies: the read and the first frame apart, then every part selected and one more frame
//   paste: every assembly under the top copied in the structure tree and pasted into the top 50 times,
//   as a held Ctrl+V does; after the 1st, 10th and 50th paste the paste with the frame after it, the
//   models and placed triangles the scene then holds, its resident size, and one more frame;
//   paste-one: the same with the top's first model alone
//   copy-all, cut-all: every part selected, then copied (or cut) in the structure tree; cut-all then
//   undoes the cut
//   select-undo: every part selected, the selection undone and redone, then cleared as a click on
//   empty space clears it
//   bom: the model's structure written as a host's bill of materials asks for it
//   bench_whole_model memory [--cycles N] <file.dazo>
//                         what a close gives back: resident memory before the open, with the model, after
//                         closing it (once the loader let go too) and after a trim by hand; then N open and
//                         close cycles (30 by default) with the resident memory and the heap in use
//                         (mallinfo2) after each close, and their growth per cycle from the second on
//
// Needs a display: bench/whole_model.sh runs the table under a private Xvfb.

#include "ProcessStatus.h"
#include "app/MainWindow.h"
#include "app/ProcessHeap.h"
#include "app/ViewEvents.h"
#include "common/Prompts.h"
#include "dialogs/CollisionDialog.h"
#include "dialogs/SystemSetting.h"
#include "support/FrameWait.h"
#include "panels/OsgTreeModel.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/collision/CollisionManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/explode/ExplodeCommands.h"
#include "vantor/model/Model.h"
#include "vantor/section/SectionManager.h"

#include <osgManipulator/Command>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/observer_ptr>

#include <malloc.h>
#include <set>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const int Hour = 3600 * 1000;

// A field of /proc/self/status in kB.
// Times one action and the rise of the peak resident size while it runs, and counts the frames the
// view drew meanwhile. A timer of the window's thread pings every PingMs: the longest time between two
// pings (from the start to the first, and from the last to the end, included) is the longest the
// window left input unanswered during the action.
class Meter
{
public:
    static const int PingMs = 50;

    explicit Meter(osgViewer::ViewerBase& viewer) : m_viewer(viewer)
    {
        m_ping.setTimerType(Qt::PreciseTimer);
        m_ping.setInterval(PingMs);
        QObject::connect(&m_ping, &QTimer::timeout, [this] { pinged(); });
    }
    void start()
    {
        m_frameBefore = frameNumber();
        // Resident size first, then the peak starts again from what is resident then: read the other way
        // round, a heap trimmed during the action (close) could show a peak below the size before it.
        m_before = statusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        m_startedAt = monotonic();
        m_timer.start();
        m_lastPing = 0;
        m_longestGap = 0;
        m_ping.start();
    }
    void stop(const char* label)
    {
        const qint64 now = m_timer.nsecsElapsed();
        const double seconds = double(now) / 1e9;
        noteGap(now);
        m_ping.stop();
        std::printf("row\t%s\t%.3f\t%ld\t%u\t%.3f\n", label, seconds, std::max(0L, statusKb("VmHWM") - m_before),
                    frameNumber() - m_frameBefore, double(m_longestGap) / 1e9);
        std::fflush(stdout);
        // For `perf record -k CLOCK_MONOTONIC` and `perf report --time <from>,<to>`.
        std::fprintf(stderr, "span %s: %.6f,%.6f\n", label, m_startedAt, monotonic());
        for (const auto& gap : m_gaps)
            std::fprintf(stderr, "freeze %s: %.6f,%.6f\n", label, m_startedAt + double(gap.first) / 1e9,
                         m_startedAt + double(gap.second) / 1e9);
        m_gaps.clear();
    }

private:
    void pinged()
    {
        const qint64 now = m_timer.nsecsElapsed();
        noteGap(now);
        m_lastPing = now;
    }
    // Stretches over 0.1 s are kept to be printed with the span, to look at in a profile.
    void noteGap(qint64 now)
    {
        m_longestGap = std::max(m_longestGap, now - m_lastPing);
        if (now - m_lastPing > 100000000)
            m_gaps.emplace_back(m_lastPing, now);
    }
    unsigned int frameNumber() const
    {
        return m_viewer.getViewerFrameStamp() ? m_viewer.getViewerFrameStamp()->getFrameNumber() : 0;
    }
    static double monotonic()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

    osgViewer::ViewerBase& m_viewer;
    QElapsedTimer m_timer;
    QTimer m_ping;
    qint64 m_lastPing = 0;
    qint64 m_longestGap = 0;
    std::vector<std::pair<qint64, qint64>> m_gaps;
    double m_startedAt = 0;
    long m_before = 0;
    unsigned int m_frameBefore = 0;
};

// The bytes of a model's vertex arrays and index lists, each counted once however many drawables share it.
std::size_t geometryBytes(osg::Node* model)
{
    struct Visitor : osg::NodeVisitor
    {
        Visitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Geometry& g) override
        {
            for (const osg::Array* array : {g.getVertexArray(), g.getNormalArray(), g.getColorArray()})
                if (array && seen.insert(array).second)
                    bytes += array->getTotalDataSize();
            for (unsigned int i = 0; i < g.getNumPrimitiveSets(); ++i)
                if (seen.insert(g.getPrimitiveSet(i)).second)
                    bytes += g.getPrimitiveSet(i)->getTotalDataSize();
        }
        std::set<const void*> seen;
        std::size_t bytes = 0;
    } visitor;
    if (model)
        model->accept(visitor);
    return visitor.bytes;
}

// The models below a node and the triangles its bodies draw, a shared body counted at each place.
std::pair<std::size_t, std::uint64_t> modelsAndTriangles(osg::Node* node)
{
    struct Visitor : osg::NodeVisitor
    {
        Visitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Node& n) override
        {
            models += dynamic_cast<Vantor::Model*>(&n) != nullptr;
            traverse(n);
        }
        void apply(osg::Geometry& g) override
        {
            for (unsigned int i = 0; i < g.getNumPrimitiveSets(); ++i)
                if (g.getPrimitiveSet(i)->getMode() == GL_TRIANGLES)
                    triangles += g.getPrimitiveSet(i)->getNumIndices() / 3;
        }
        std::size_t models = 0;
        std::uint64_t triangles = 0;
    } visitor;
    if (node)
        node->accept(visitor);
    return {visitor.models, visitor.triangles};
}

// Answers as a user going through with each action would, and says what else was asked.
struct Answers : Prompts
{
    QString savePath;
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString& text,
                                         QMessageBox::StandardButtons buttons) override
    {
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::Save, QMessageBox::Ok})
            if (buttons & b)
                return b;
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return QMessageBox::Cancel;
    }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return savePath; }
    void information(QWidget*, const QString&, const QString& text) override { tell("information", text); }
    void warning(QWidget*, const QString&, const QString& text) override { tell("warning", text); }
    void critical(QWidget*, const QString&, const QString& text) override { tell("critical", text); }
    static void tell(const char* kind, const QString& text) { std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text)); }
};

bool waitFor(const std::function<bool()>& done, const char* what)
{
    if (QTest::qWaitFor(done, 6 * Hour))
        return true;
    std::fprintf(stderr, "bench_whole_model: gave up waiting for %s\n", what);
    return false;
}

// The user's settings stay untouched: this process keeps its own in a scratch folder.
void keepSettingsIn(const QString& scratch)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch + "/settings");
    SystemSetting::setConfigDirectory(scratch);
}

// Shows the window and waits for its first frame.
bool showAndDrawFirstFrame(MainWindow& window)
{
    window.resize(1280, 900);
    window.show();
    SceneView* view = window.sceneView();
    return waitFor([&] { return view->getViewerFrameStamp() && view->getViewerFrameStamp()->getFrameNumber() > 0; },
                   "the first frame");
}

int runAction(const QString& path, const std::string& action, const QString& scratch)
{
    keepSettingsIn(scratch);
    Answers answers;
    answers.savePath = scratch + "/saved.dazo";
    Prompts::set(&answers);

    MainWindow window;
    if (!showAndDrawFirstFrame(window))
        return 1;
    SceneView* view = window.sceneView();
    auto frame = [&] { return nerio_test::waitFrames(*view, 1, 6 * Hour); };

    Meter meter(*view);
    meter.start();
    if (action == "copies") {
        // The read (until the window holds the model) and the first frame of it apart.
        if (!window.loadFile(path) || !waitFor([&] { return !window.isBusy(); }, "the model")) {
            std::fprintf(stderr, "bench_whole_model: cannot open %s\n", qPrintable(path));
            return 1;
        }
        meter.stop("read");
        if (!window.sceneModel()->getModel()) {
            std::printf("refused\n");
            return 0;
        }
        meter.start();
    } else if (!window.loadFile(path) || !waitFor([&] { return !window.isBusy(); }, "the model")) {
        std::fprintf(stderr, "bench_whole_model: cannot open %s\n", qPrintable(path));
        return 1;
    }
    if (!frame())
        return 1;
    meter.stop(action == "copies" ? "first frame" : "open");
    osg::ref_ptr<osg::Node> model = window.sceneModel()->getModel();
    NodePtrList parts;
    Vantor::OsgHelper::GetBottomNode(model.get(), parts, 1);
    std::printf("parts\t%zu\n", parts.size());
    Vantor::ISelectionManager* selection = view->getSelectionManager();
    std::shared_ptr<Vantor::CommandManager> commands = view->getCommandManager();
    CombineCommandHandler* pump = view_events::pumpOf(view);
    if (!selection || !commands || !pump)
        return 1;

    if (action == "open") {
    } else if (action == "frame") {
        meter.start();
        frame();
        meter.stop("one frame, nothing changed");
    } else if (action == "paste" || action == "paste-one") {
        auto* top = dynamic_cast<Vantor::Model*>(model.get());
        auto* tree = window.findChild<QTreeView*>("treeViewStructure");
        auto* treeModel = tree ? qobject_cast<OsgTreeModel*>(tree->model()) : nullptr;
        if (!top || top->getModelChildrenNum() == 0 || !treeModel)
            return 1;
        // The top itself cannot be copied: every assembly under it.
        NodePtrList list;
        std::size_t copied = 0;
        const unsigned int first = action == "paste-one" ? std::min(1u, top->getModelChildrenNum()) : top->getModelChildrenNum();
        for (unsigned int i = 0; i < first; ++i) {
            list.push_back(top->getModelChild(i));
            copied += modelsAndTriangles(top->getModelChild(i)).first;
        }
        selection->clearSelection();
        selection->selectNodes(list, false);
        window.on_actionCopyNode_triggered();
        selection->clearSelection();
        tree->setCurrentIndex(treeModel->findIndex(top));
        std::printf("copied\t%zu models\tcurrent row valid %d\n", copied, int(tree->currentIndex().isValid()));
        for (int n = 1; n <= 50; ++n) {
            const bool shown = n == 1 || n == 10 || n == 50;
            // The tree may lose its current row when it is read again: the top is chosen again, as a user would.
            if (tree->currentIndex() != treeModel->findIndex(top)) {
                std::fprintf(stderr, "paste %d: the top row is no longer the current row\n", n);
                tree->setCurrentIndex(treeModel->findIndex(top));
            }
            meter.start();
            window.on_actionPasteNode_triggered();
            frame();
            if (!shown)
                continue;
            const std::string label = "paste " + std::to_string(n) + " and its frame";
            meter.stop(label.c_str());
            const auto counts = modelsAndTriangles(top);
            std::printf("scene\tafter %d pastes\t%zu models\t%llu triangles\t%ld kB resident\n", n, counts.first,
                        static_cast<unsigned long long>(counts.second), statusKb("VmRSS"));
            std::fflush(stdout);
            meter.start();
            frame();
            const std::string frameLabel = "one frame after " + std::to_string(n) + " pastes";
            meter.stop(frameLabel.c_str());
        }
    } else if (action == "copy-all" || action == "cut-all") {
        selection->clearSelection();
        selection->selectNodes(parts, false);
        if (!frame())
            return 1;
        meter.start();
        if (action == "cut-all")
            window.on_actionCutNode_triggered();
        else
            window.on_actionCopyNode_triggered();
        frame();
        meter.stop(action == "cut-all" ? "cut every part" : "copy every part");
        if (action == "cut-all") {
            meter.start();
            commands->Undo();
            frame();
            meter.stop("undo the cut");
        }
    } else if (action == "select-undo") {
        const auto step = [&](const char* label, const std::function<void()>& act) {
            meter.start();
            act();
            frame();
            meter.stop(label);
        };
        step("select every part", [&] { selection->selectNodes(parts, true); });
        step("undo the selection", [&] { commands->Undo(); });
        step("redo the selection", [&] { commands->Redo(); });
        step("clear the selection", [&] { selection->clearSelection(); });
    } else if (action == "bom") {
        meter.start();
        const QString bom = window.saveRemoteBom();
        meter.stop("bill of materials");
        std::printf("bom\t%lld characters\n", static_cast<long long>(bom.size()));
    } else if (action == "merge") {
        // Held by the window alone, as it would be: the merge lets the old model go.
        const osg::Node* before = model.get();
        model = nullptr;
        parts.clear();
        meter.start();
        window.on_actionModelAutoCombine_triggered();
        if (!waitFor([&] { return window.sceneModel()->getModel() != before; }, "the merged model") || !frame())
            return 1;
        meter.stop("merge all");
        std::printf("geometry\t%ld\n", long(geometryBytes(window.sceneModel()->getModel()) / 1024));
        // What the view now draws in each frame: the merged model's is drawn without small-feature
        // culling unless its pieces carry it.
        meter.start();
        frame();
        meter.stop("one frame, merged");
    } else if (action == "explode") {
        meter.start();
        window.on_actionCenterExplodeDragger_triggerd(true);
        // The tool starts at the view's next event, on the whole model since nothing is selected.
        view_events::send(pump, view->getView(), osgGA::GUIEventAdapter::MOVE, osg::Vec2d(0.9, 0.9));
        auto tool = std::dynamic_pointer_cast<Vantor::ExplodeTransformDraggerCommand>(commands->getCurrentCommand());
        if (!tool || !tool->getDragger()) {
            std::fprintf(stderr, "bench_whole_model: the explosion tool did not start\n");
            return 1;
        }
        // One drag of its arrow by the model's radius: each assembly of the top one moves once more its
        // offset from the centre (the generated model's sub-assemblies; their parts go with them).
        const osg::Matrixd at = osg::Matrixd::translate(tool->getCenter());
        const osg::Vec3d by(tool->getRadius(), 0, 0);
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
        frame();
        meter.stop("explode (centre, one drag)");
        std::fprintf(stderr, "explode: %zu assemblies moved\n", tool->getTargets().size());
    } else if (action == "select-hide-show") {
        meter.start();
        selection->selectNodes(parts, true); // as a box around everything selects
        frame();
        meter.stop("select every part");
        meter.start();
        window.on_actionDisableNode_triggered();
        frame();
        meter.stop("hide all");
        meter.start();
        window.on_actionEnableNode_triggered();
        frame();
        meter.stop("show all");
    } else if (action == "copies") {
        // Every part selected as a box around everything selects, then shown as the view shows it.
        meter.start();
        selection->selectNodes(parts, true);
        frame();
        meter.stop("select every part");
        meter.start();
        frame();
        meter.stop("one frame, all selected");
    } else if (action == "isolate") {
        selection->selectNode(parts.back().get(), true);
        frame();
        meter.start();
        window.on_actionIsolateNode_triggered();
        frame();
        meter.stop("isolate one part");
    } else if (action == "section") {
        osg::ref_ptr<Vantor::SectionManager> sections = window.sceneModel()->getSectionManager();
        meter.start();
        window.on_actionAddSection_triggerd(true);
        // Return places it through the model's centre, across the view.
        view_events::send(pump, view->getView(), osgGA::GUIEventAdapter::KEYDOWN, osg::Vec2d(),
                          osgGA::GUIEventAdapter::KEY_Return);
        if (!sections || sections->getNumChildren() == 0) {
            std::fprintf(stderr, "bench_whole_model: no section was made\n");
            return 1;
        }
        frame();
        meter.stop("make a section");
        // Each frame with it open caps every closed body the section cuts.
        meter.start();
        frame();
        meter.stop("one frame, section open");
    } else if (action == "interference") {
        auto* dialog = window.findChild<CollisionDialog*>();
        if (!dialog)
            return 1;
        dialog->modeSelector()->setCurrentIndex(1); // object 1 vs all
        meter.start();
        selection->selectNode(model.get(), true);
        dialog->on_ButtonOneAdd_checked(); // the whole model brings every part
        dialog->on_ButtonCompute_checked(); // runs until the check ends
        frame();
        meter.stop("interference, model vs all");
        const auto s = view->GetCollisionManager()->GetLastStatistics();
        std::fprintf(stderr,
                     "interference: %zu parts, %zu triangles, %zu pairs kept, %zu tested, %zu found; %.2f s in the "
                     "check (triangles %.2f, broad phase %.2f, search trees %.2f, pairs %.2f)\n",
                     s.parts, s.triangles, s.candidatePairs, s.pairsTested, s.results, s.seconds, s.gatherSeconds,
                     s.broadPhaseSeconds, s.buildSeconds, s.pairSeconds);
    } else if (action == "save") {
        meter.start();
        window.on_actionSaveAs_triggered();
        if (!waitFor([&] { return !window.isBusy(); }, "the save"))
            return 1;
        meter.stop("save as");
        if (!QFileInfo(answers.savePath).isFile()) {
            std::fprintf(stderr, "bench_whole_model: nothing was saved\n");
            return 1;
        }
    } else if (action == "close") {
        model = nullptr;
        parts.clear();
        meter.start();
        window.on_actionUnload_triggered();
        frame();
        meter.stop("close");
    } else {
        std::fprintf(stderr, "bench_whole_model: no action %s\n", action.c_str());
        return 2;
    }
    Prompts::set(nullptr);
    return 0;
}

long heapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

// The slope of the least-squares line through the values, per step.
double slope(const std::vector<long>& v)
{
    const double n = double(v.size());
    if (v.size() < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sx += double(i);
        sy += double(v[i]);
        sxx += double(i) * double(i);
        sxy += double(i) * double(v[i]);
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Watches every object of a model (nodes, drawables, state sets and their attributes, arrays,
// primitive sets) without holding it, to tell which outlive a close.
class ModelWatch : public osg::NodeVisitor
{
public:
    ModelWatch() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Node& node) override
    {
        watchState(node.getStateSet());
        watch(&node);
        traverse(node);
    }
    void apply(osg::Geode& geode) override
    {
        for (unsigned i = 0; i < geode.getNumDrawables(); ++i)
            apply(*geode.getDrawable(i));
        apply(static_cast<osg::Node&>(geode));
    }
    void apply(osg::Drawable& drawable) override
    {
        if (!watch(&drawable))
            return;
        watchState(drawable.getStateSet());
        if (osg::Geometry* g = drawable.asGeometry()) {
            for (osg::Array* a : {g->getVertexArray(), g->getNormalArray(), g->getColorArray()})
                watch(a);
            for (unsigned i = 0; i < g->getNumPrimitiveSets(); ++i)
                watch(g->getPrimitiveSet(i));
        }
    }
    // The survivors by class, with how many there are.
    std::map<std::string, int> alive() const
    {
        std::map<std::string, int> counts;
        for (const auto& w : m_watched) {
            osg::ref_ptr<osg::Referenced> object;
            if (w.second.lock(object))
                ++counts[w.first];
        }
        return counts;
    }
    size_t watched() const { return m_watched.size(); }

private:
    template <typename T>
    bool watch(T* object)
    {
        if (!object || !m_seen.insert(object).second)
            return false;
        m_watched.emplace_back(std::string(object->libraryName()) + "::" + object->className(),
                               osg::observer_ptr<osg::Referenced>(object));
        return true;
    }
    void watchState(osg::StateSet* state)
    {
        if (!watch(state))
            return;
        for (const auto& a : state->getAttributeList())
            watch(a.second.first.get());
    }
    std::set<const void*> m_seen;
    std::vector<std::pair<std::string, osg::observer_ptr<osg::Referenced>>> m_watched;
};

int runMemory(const QString& path, int cycles, const QString& scratch)
{
    keepSettingsIn(scratch);
    Answers answers;
    Prompts::set(&answers);

    MainWindow window;
    if (!showAndDrawFirstFrame(window))
        return 1;
    SceneView* view = window.sceneView();
    auto frames = [&] { return nerio_test::waitFrames(*view, 2, 6 * Hour); };
    // The next frames let go of what the last frame drew; the rest of what a close queued runs meanwhile.
    auto settle = [&] {
        frames();
        QTest::qWait(500);
        frames();
    };
    auto open = [&] {
        if (!window.loadFile(path) || !waitFor([&] { return !window.isBusy(); }, "the model") || !frames()) {
            std::fprintf(stderr, "bench_whole_model: cannot open %s\n", qPrintable(path));
            return false;
        }
        return true;
    };
    auto close = [&] {
        window.on_actionUnload_triggered();
        settle();
    };

    settle();
    const long before = statusKb("VmRSS");
    const long heapBefore = heapInUseKb();
    if (!open())
        return 1;
    settle();
    const long opened = statusKb("VmRSS");
    ModelWatch watch;
    if (osg::Node* model = window.sceneModel()->getModel())
        model->accept(watch);
    close();
    const long closed = statusKb("VmRSS");
    const long heapClosed = heapInUseKb();
    for (const auto& [name, count] : watch.alive())
        std::printf("alive after the close\t%s\t%d\n", name.c_str(), count);
    std::printf("watched\t%zu objects of the model\n", watch.watched());
    malloc_trim(0);
    const long trimmed = statusKb("VmRSS");
    std::printf("memory\t%s\ttuning %s\n", qPrintable(QFileInfo(path).fileName()), memoryTuning() ? "on" : "off");
    std::printf("resident MB\tbefore open %.1f\topen %.1f\tafter close %.1f\tafter a trim by hand %.1f\n",
                before / 1024.0, opened / 1024.0, closed / 1024.0, trimmed / 1024.0);
    std::printf("heap in use MB\tbefore open %.1f\tafter close %.1f\n", heapBefore / 1024.0, heapClosed / 1024.0);
    std::fflush(stdout);

    std::vector<long> rss, heap;
    for (int i = 0; i < cycles; ++i) {
        if (!open())
            return 1;
        close();
        rss.push_back(statusKb("VmRSS"));
        heap.push_back(heapInUseKb());
        std::printf("cycle %d\tresident %.1f MB\theap in use %.1f MB\n", i + 1, rss.back() / 1024.0,
                    heap.back() / 1024.0);
        std::fflush(stdout);
    }
    if (rss.size() > 2) {
        // The first cycle fills what every later one reuses.
        const std::vector<long> r(rss.begin() + 1, rss.end()), h(heap.begin() + 1, heap.end());
        std::printf("growth per cycle over cycles 2 to %d\tresident %.3f MB\theap in use %.3f MB\t"
                    "(resident %.1f to %.1f MB)\n",
                    cycles, slope(r) / 1024.0, slope(h) / 1024.0, r.front() / 1024.0, r.back() / 1024.0);
    }
    Prompts::set(nullptr);
    return 0;
}

struct Figure
{
    double seconds = -1;
    long peakKb = -1;
    long frames = -1;
    bool stopped = false;
    double freeze = -1; // longest time the window's thread left its ping unanswered
};

// One action in a process of its own: its rows, or the limit when it ran past it.
std::map<std::string, Figure> runChild(const QString& file, const QString& action, int limitSeconds, std::string& parts,
                                       std::vector<std::string>& order, long& geometryKb)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"run", file, action});
    const bool ended = child.waitForFinished(limitSeconds * 1000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    std::map<std::string, Figure> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 2 && f[0] == "parts")
            parts = f[1].toStdString();
        if (f.size() == 2 && f[0] == "geometry")
            geometryKb = f[1].toLong();
        if (f.size() != 6 || f[0] != "row" || (action != "open" && f[1] == "open"))
            continue;
        const std::string label = f[1].toStdString();
        figures[label] = {f[2].toDouble(), f[3].toLong(), f[4].toLong(), false, f[5].toDouble()};
        if (std::find(order.begin(), order.end(), label) == order.end())
            order.push_back(label);
    }
    if (!ended || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_whole_model: %s on %s %s\n", qPrintable(action), qPrintable(file),
                     ended ? "failed" : "ran past the limit");
        figures["(" + action.toStdString() + ")"] = {double(limitSeconds), -1, -1, !ended, -1};
        order.push_back("(" + action.toStdString() + ")");
    }
    return figures;
}

std::string cell(const Figure& f, bool time)
{
    char text[32];
    if (f.seconds < 0)
        return "-";
    if (time)
        std::snprintf(text, sizeof text, f.stopped ? "> %.0f" : "%.2f", f.seconds);
    else if (f.peakKb < 0)
        return "?";
    else
        std::snprintf(text, sizeof text, "%.0f", double(f.peakKb) / 1024.0);
    return text;
}

std::string freezeCell(const Figure& f)
{
    char text[32];
    if (f.freeze < 0)
        return "-";
    std::snprintf(text, sizeof text, "%.2f", f.freeze);
    return text;
}

std::string ratio(double small, double large, bool stopped)
{
    char text[32];
    if (small <= 0 || large < 0)
        return "-";
    std::snprintf(text, sizeof text, stopped ? "> %.1f" : "%.1f", large / small);
    return text;
}

int table(const QString& small, const QString& large, int limitSeconds)
{
    const QStringList actions = {"open",    "frame",   "merge",        "explode", "select-hide-show",
                                 "isolate", "section", "interference", "save",    "close"};
    std::vector<std::string> order;
    std::map<std::string, Figure> figures[2];
    std::string parts[2] = {"?", "?"};
    long mergedKb[2] = {-1, -1};
    for (const QString& action : actions) {
        int i = 0;
        for (const QString& file : {small, large}) {
            std::string counted;
            for (auto& [label, figure] : runChild(file, action, limitSeconds, counted, order, mergedKb[i]))
                figures[i][label] = figure;
            if (!counted.empty())
                parts[i] = counted;
            ++i;
        }
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("\nWhole-model actions, %s and %s parts (%s, %s); each in a process of its own, after its open.\n"
                "Time: from the action until the window has its result and drew the next frame (save: the file "
                "written). Peak: the rise of peak resident memory during the action. Frames: those the view drew "
                "during it. Longest freeze: the longest the window's thread left a timer pinging every %d ms unanswered "
                "during the action. Load average now %.1f on %d cores.\n\n",
                parts[0].c_str(), parts[1].c_str(), qPrintable(QFileInfo(small).fileName()),
                qPrintable(QFileInfo(large).fileName()), Meter::PingMs, load[0], QThread::idealThreadCount());
    std::printf("| action | time (s), %s | time (s), %s | time ratio | longest freeze (s), %s | longest freeze (s), %s "
                "| peak (MB), %s | peak (MB), %s | peak ratio | frames |\n",
                parts[0].c_str(), parts[1].c_str(), parts[0].c_str(), parts[1].c_str(), parts[0].c_str(), parts[1].c_str());
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& label : order) {
        const Figure a = figures[0].count(label) ? figures[0][label] : Figure{};
        const Figure b = figures[1].count(label) ? figures[1][label] : Figure{};
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %ld, %ld |\n", label.c_str(), cell(a, true).c_str(),
                    cell(b, true).c_str(), ratio(a.seconds, b.seconds, b.stopped).c_str(), freezeCell(a).c_str(),
                    freezeCell(b).c_str(), cell(a, false).c_str(), cell(b, false).c_str(),
                    ratio(double(a.peakKb), double(b.peakKb), false).c_str(), a.frames, b.frames);
    }
    // What merge all's peak is measured against: the geometry the merged model holds.
    const Figure merged[2] = {figures[0]["merge all"], figures[1]["merge all"]};
    if (mergedKb[0] > 0 && mergedKb[1] > 0 && merged[0].peakKb >= 0 && merged[1].peakKb >= 0)
        std::printf("\nThe merged model's geometry (its arrays and index lists, each counted once): %.0f MB and %.0f MB; "
                    "merge all's peak rise is %.2f and %.2f times it.\n",
                    double(mergedKb[0]) / 1024.0, double(mergedKb[1]) / 1024.0,
                    double(merged[0].peakKb) / double(mergedKb[0]), double(merged[1].peakKb) / double(mergedKb[1]));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // As the viewer's main does; the memory figures are asked for with and without.
    if (mode != "memory" || memoryTuning())
        prepareProcessHeap();
    if (mode == "run" && argc == 4) {
        QTemporaryDir scratch;
        qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (scratch.path() + "/data").toUtf8());
        QApplication app(argc, argv);
        return runAction(QString::fromLocal8Bit(argv[2]), argv[3], scratch.path());
    }
    if (mode == "memory" && argc >= 3) {
        int cycles = 30;
        int first = 2;
        if (argc > 4 && std::string(argv[2]) == "--cycles") {
            cycles = std::max(0, std::atoi(argv[3]));
            first = 4;
        }
        if (argc == first + 1) {
            QTemporaryDir scratch;
            qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
            qputenv("XDG_DATA_HOME", (scratch.path() + "/data").toUtf8());
            QApplication app(argc, argv);
            return runMemory(QFileInfo(QString::fromLocal8Bit(argv[first])).absoluteFilePath(), cycles, scratch.path());
        }
    }
    if (mode == "table") {
        int limit = 3600;
        int first = 2;
        if (argc > 3 && std::string(argv[2]) == "--limit") {
            limit = std::max(1, std::atoi(argv[3]));
            first = 4;
        }
        if (argc == first + 2) {
            QCoreApplication app(argc, argv);
            return table(QFileInfo(QString::fromLocal8Bit(argv[first])).absoluteFilePath(),
                         QFileInfo(QString::fromLocal8Bit(argv[first + 1])).absoluteFilePath(), limit);
        }
    }
    std::fprintf(stderr, "usage: bench_whole_model table [--limit SECONDS] <model.dazo> <model four times larger.dazo>\n"
                         "       bench_whole_model run <file.dazo> open|frame|merge|explode|select-hide-show|isolate|"
                         "section|interference|save|close|copies\n"
                         "       bench_whole_model memory [--cycles N] <file.dazo>\n");
    return 2;
}
