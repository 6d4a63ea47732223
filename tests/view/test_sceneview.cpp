/*
 * Tests for SceneView that build a view and check what it builds and how it behaves. They check
 * the seven scene-group children and their masks, the wiring of handlers, selection and commands,
 * the background gradient, the grid and axis geometry, node transparency, the lazily read pivot
 * signs, the cached scene box and homing far from the origin. Tests that draw skip without a
 * display, then check pixels and frame counts of the on-demand view. Most tests first hold a
 * DataPathScope so sign models resolve from the program's folder. The view is built after that
 * scope and destroyed before it, by declaration order.
 */
#include "osgqt/GraphicsWindowQt.h"
#include "support/FarPlacement.h"
#include "support/FrameWait.h"
#include "support/TestSupport.h"
#include "support/ViewCamera.h"
#include "view/CombineCommandHandler.h"
#include "view/FileProgressWidget.h"
#include "view/ISelectionDecorator.h"
#include "view/PickingHandler.h"
#include "view/SceneCallbacks.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "view/SceneViewSceneStateObserver.h"
#include "view/SelectionManager.h"
#include "vantor/command/CameraTransition.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/NerioViewerManipulatorState.h"
#include "vantor/command/SceneStateObserver.h"
#include "vantor/model/Model.h"

#include <gtest/gtest.h>

#include <osg/BlendColor>
#include <osg/Depth>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Projection>
#include <osg/ShapeDrawable>
#include <osgDB/FileUtils>
#include <osgDB/Registry>
#include <osgViewer/ViewerEventHandlers>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <cfloat>
#include <functional>

namespace {

// Exposes the colour inputs of the background so the gradient can be checked for any colour.
struct GradientView : SceneView
{
    // The colour is stored before the gradient is rebuilt, so the rebuild sees the new colour; the
    // test then reads the same colour array the quad draws.
    void recolour(const osg::Vec4f& c)
    {
        m_backgroundColor = c;
        updateBackgroundGradient();
    }
    // Lets the grid test rebuild the grid on a live view and check that the transform node in the
    // scene group is kept while its children are replaced.
    void rebuildGrid() { createGrid(); }
};

// Points OSG's data-file search at the given folders for the life of the object.
struct DataPathScope
{
    // The current list is copied into saved before being replaced, so the destructor can put back
    // exactly what was in force, even when scopes nest.
    explicit DataPathScope(const osgDB::FilePathList& paths)
        : saved(osgDB::Registry::instance()->getDataFilePathList())
    {
        osgDB::Registry::instance()->setDataFilePathList(paths);
    }
    ~DataPathScope() { osgDB::Registry::instance()->setDataFilePathList(saved); }
    // The search list in force when the scope began; written once in the constructor and restored
    // on destruction.
    osgDB::FilePathList saved;
};

// The program's folder is on the search path at start-up; the sign models are copied there.
DataPathScope programDataPath()
{
    // NERIO_BIN_DIR is a build-time path; tests that never call this run with whatever search list
    // the process already has.
    return DataPathScope({NERIO_BIN_DIR});
}

// Returns null both for a node that is not a Geode and for an empty Geode, so callers can
// ASSERT_NE on the result instead of indexing blindly.
osg::Geometry* firstGeometry(osg::Node* node)
{
    auto* geode = dynamic_cast<osg::Geode*>(node);
    // asGeometry yields null when the first drawable is some other Drawable, such as a
    // ShapeDrawable, so such a geode also gives null.
    return geode && geode->getNumDrawables() ? geode->getDrawable(0)->asGeometry() : nullptr;
}

} // namespace

// Pins the layout callers depend on: child indices, class names, names and starting masks, plus
// the accessors that must return those same nodes.
TEST(SceneView, SceneGroupHoldsItsSevenChildrenInOrder)
{
    // The scope must be held in a named variable: an unnamed temporary would restore the old
    // search list at the end of this statement.
    auto paths = programDataPath();
    SceneView view;
    osg::Group* group = view.getSceneGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "sceneGroup");
    EXPECT_EQ(view.getView()->getSceneData(), group);

    // Grid and axis start with mask 0, hidden until switched on; every other child starts fully
    // visible.
    const struct { const char* className; const char* name; unsigned mask; } expected[] = {
        {"ClearNode", "backdrop", ~0u},
        {"Projection", "", ~0u},
        {"MatrixTransform", "transformGrid", 0u},
        {"MatrixTransform", "transformAxis", 0u},
        {"ShadowedScene", "rootNode", ~0u},
        {"SceneStateObserverManager", "", ~0u},
        {"AutoTransform", "", ~0u},
    };
    // Asserting the count first keeps the loop's getChild(i) inside the child list.
    ASSERT_EQ(group->getNumChildren(), 7u);
    for (unsigned i = 0; i < 7; ++i) {
        osg::Node* child = group->getChild(i);
        EXPECT_STREQ(child->className(), expected[i].className) << "child " << i;
        EXPECT_EQ(child->getName(), expected[i].name) << "child " << i;
        EXPECT_EQ(child->getNodeMask(), expected[i].mask) << "child " << i;
    }
    EXPECT_EQ(group->getChild(0), view.getBackdrop());
    EXPECT_EQ(group->getChild(1), view.getBackground());
    EXPECT_EQ(group->getChild(2), view.getGrid());
    EXPECT_EQ(group->getChild(3), view.getAxis());
    EXPECT_EQ(group->getChild(4), view.getRootNode());
    EXPECT_EQ(group->getChild(5), view.getSceneStateObservers());
    EXPECT_EQ(group->getChild(6), view.getPivotSign());

    // This default grey is also the first colour of the gradient test, whose bottom and top come
    // from it.
    EXPECT_EQ(view.getBackdrop()->getClearColor(), osg::Vec4(0.33f, 0.33f, 0.33f, 1.0f));

    osgShadow::ShadowedScene* root = view.getRootNode();
    // Receivers use traversal mask 1 and casters mask 2; no shadow technique is attached at start.
    EXPECT_EQ(root->getReceivesShadowTraversalMask(), 1u);
    EXPECT_EQ(root->getCastsShadowTraversalMask(), 2u);
    EXPECT_EQ(root->getShadowTechnique(), nullptr);
    EXPECT_EQ(root->getDataVariance(), osg::Object::DYNAMIC);
    EXPECT_EQ(root->getNumChildren(), 0u);

    // The observer group carries the view's own observer, which knows its view.
    ASSERT_EQ(view.getSceneStateObservers()->getNumChildren(), 1u);
    auto* observer = dynamic_cast<SceneViewSceneStateObserver*>(view.getSceneStateObservers()->getChild(0));
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->getSceneView(), &view);

    // Background HUD: projection -> absolute transform -> geode drawn first, unlit, without depth test.
    auto* projection = dynamic_cast<osg::Projection*>(view.getBackground());
    ASSERT_NE(projection, nullptr);
    // A fixed 0..1024 orthographic projection, so the background quad does not depend on the
    // window's size.
    EXPECT_EQ(projection->getMatrix(), osg::Matrix::ortho2D(0, 1024, 0, 1024));
    auto* absolute = dynamic_cast<osg::MatrixTransform*>(projection->getChild(0));
    ASSERT_NE(absolute, nullptr);
    // ABSOLUTE_RF makes the transform ignore the camera's view matrix, so the backdrop does not
    // move with the camera.
    EXPECT_EQ(absolute->getReferenceFrame(), osg::Transform::ABSOLUTE_RF);
    osg::Node* geode = absolute->getChild(0);
    EXPECT_EQ(geode->getName(), "Background");
    const osg::StateSet* state = geode->getStateSet();
    ASSERT_NE(state, nullptr);
    // Depth test and lighting are not switched on; bin -1 draws before the default bin 0, so the
    // gradient lies behind everything.
    EXPECT_EQ(state->getMode(GL_DEPTH_TEST) & osg::StateAttribute::ON, 0u);
    EXPECT_EQ(state->getMode(GL_LIGHTING) & osg::StateAttribute::ON, 0u);
    EXPECT_EQ(state->getBinNumber(), -1);
    EXPECT_EQ(state->getBinName(), "RenderBin");
    osg::Geometry* quad = firstGeometry(geode);
    ASSERT_NE(quad, nullptr);
    // Pointer equality: getBackgroundColors returns the very array bound to the quad, so editing
    // it recolours what is drawn.
    EXPECT_EQ(quad->getColorArray(), view.getBackgroundColors());
    EXPECT_EQ(quad->getColorArray()->getBinding(), osg::Array::BIND_PER_VERTEX);
}

// Checks the constructor's wiring, then that deleting the view leaves a surviving handler neither
// pointing at it nor keeping extra references.
TEST(SceneView, ConstructorWiresHandlersSelectionAndCommands)
{
    auto paths = programDataPath();
    QWidget parent;
    // Made on the heap with a parent because the test deletes it explicitly later; deleting a
    // QObject removes it from its parent, so it is not deleted twice.
    auto* view = new SceneView(&parent);

    // Event handlers in the order they see events; the manipulator is set on its own.
    const osgViewer::View::EventHandlers& handlers = view->getView()->getEventHandlers();
    // Exactly two handlers: the command pump first, the screen capture last; the picking handler
    // is not among them but is the manipulator.
    ASSERT_EQ(handlers.size(), 2u);
    auto* pump = dynamic_cast<CombineCommandHandler*>(handlers.front().get());
    ASSERT_NE(pump, nullptr);
    EXPECT_NE(dynamic_cast<osgViewer::ScreenCaptureHandler*>(handlers.back().get()), nullptr);
    EXPECT_EQ(view->getView()->getCameraManipulator(), view->getPickingHandler().get());
    EXPECT_EQ(view->getPickingHandler()->getSceneView(), view);
    EXPECT_FALSE(view->getPickingHandler()->getAllowThrow());
    EXPECT_EQ(view->getKeyEventSetsDone(), 0);
    EXPECT_EQ(view->getView()->getCamera()->getSmallFeatureCullingPixelSize(),
              Vantor::NerioViewerManipulatorState::SmallFeatureCullSize);
    ASSERT_NE(view->getView()->getDisplaySettings(), nullptr);
    // The view asks for 8 multisamples through its own display settings, which must therefore
    // exist.
    EXPECT_EQ(view->getView()->getDisplaySettings()->getNumMultiSamples(), 8u);

    // Selection: the view's own manager with both decorators, known to the command manager.
    auto* selection = dynamic_cast<SelectionManager*>(view->getSelectionManager());
    ASSERT_NE(selection, nullptr);
    EXPECT_NE(dynamic_cast<DefaultSelectionDecorator*>(selection->getSelectionDecorator()), nullptr);
    EXPECT_NE(dynamic_cast<DefaultPreSelectionDecorator*>(selection->getPreSelectionDecorator()), nullptr);
    EXPECT_EQ(view->GetSelectionDecoratorManager().get(), selection->getSelectionDecorator());
    EXPECT_EQ(view->GetPreselectionDecoratorManager().get(), selection->getPreSelectionDecorator());
    // Two listeners: one from the view and one for commands; a third would mean the constructor
    // registered twice.
    EXPECT_EQ(selection->listeners().size(), 2u); // the view's listener and the command listener
    std::shared_ptr<Vantor::CommandManager> commands = view->getCommandManager();
    ASSERT_TRUE(commands);
    EXPECT_EQ(pump->getCommandManager(), commands);
    EXPECT_EQ(commands->getSelectionManager(), selection);
    EXPECT_EQ(commands->getSceneStateObserverManager().get(), view->getSceneStateObservers());

    // The view's listener turns a cleared selection into clearPicked(nullptr).
    int cleared = 0;
    // Counts only calls with a null node, so a clearPicked for a real node would not satisfy the
    // check.
    QObject::connect(view, &SceneView::clearPicked, [&](osg::Node* n) { cleared += (n == nullptr); });
    selection->clearSelection();
    EXPECT_EQ(cleared, 1);

    // Another kind of manager is refused; the view's own is taken back.
    EXPECT_EQ(view->setSelectionManager(nullptr), nullptr);
    EXPECT_EQ(view->getSelectionManager(), nullptr);
    // setSelectionManager returns the manager it took, or null when it refuses; giving back the
    // view's own manager restores it.
    EXPECT_EQ(view->setSelectionManager(selection), selection);

    FileProgressWidget* progress = view->getProgressWidget();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), view);
    EXPECT_TRUE(progress->autoFillBackground());
    EXPECT_EQ(progress->maximumHeight(), 20);
    EXPECT_TRUE(progress->isHidden());
    // The last directory starts at the process's current directory.
    EXPECT_EQ(view->getLastDirectory(), QDir::currentPath());
    EXPECT_EQ(view->contextMenuPolicy(), Qt::DefaultContextMenu);

    // Qt deletes the view with its parent, once: the handler holds no counted reference to it, and a
    // handler that outlives the view no longer points at it.
    osg::ref_ptr<PickingHandler> handler = view->getPickingHandler();
    // QPointer clears itself when the object is destroyed, which shows the delete really took the
    // view.
    QPointer<SceneView> watch(view);
    delete view;
    EXPECT_TRUE(watch.isNull());
    // After the view is gone the handler's back pointer reads null rather than pointing at freed
    // memory.
    EXPECT_EQ(handler->getSceneView(), nullptr);
    // Only the test's ref_ptr still holds the handler, so the view left no counted reference
    // behind.
    EXPECT_EQ(handler->referenceCount(), 1);
}

// What the picking handler announces reaches the view once, also when the same scene model is set again.
TEST(SceneView, HandlerSignalsReachTheViewOnce)
{
    // Setting the same model twice must not double any connection; each emit below is expected to
    // arrive exactly once.
    auto paths = programDataPath();
    SceneView view;
    SceneModel scene;
    view.setSceneModel(&scene);
    view.setSceneModel(&scene);
    PickingHandler* handler = view.getPickingHandler().get();
    ASSERT_NE(handler, nullptr);

    // Each handler signal is paired with the index of the pivot sign it should leave as the only
    // one switched on.
    const struct
    {
        const char* what;
        std::function<void()> announce;
        unsigned sign;
    } moves[] = {{"rotate", [&] { emit handler->rotateView(); }, 0},
                 {"zoom in", [&] { emit handler->zoomViewIn(); }, 1},
                 {"zoom out", [&] { emit handler->zoomViewOut(); }, 2},
                 {"drag", [&] { emit handler->dragView(); }, 3}};
    osg::Switch* signs = view.getPivotSwitch();
    ASSERT_NE(signs, nullptr);
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        move.announce();
        // After the first announcement the switch holds all four signs read from the program's
        // folder, so indices 0 to 3 are valid.
        ASSERT_EQ(signs->getNumChildren(), 4u);
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(signs->getValue(i), i == move.sign) << i;
    }
    // A recentre moves the pivot sign to the given point without any frame being drawn.
    emit handler->recenterViewTo(1.0, 2.0, 3.0);
    EXPECT_EQ(view.getPivotSign()->getPosition(), osg::Vec3d(1.0, 2.0, 3.0));

    osg::ref_ptr<osg::Node> node = new osg::Group;
    int picked = 0, cleared = 0;
    // Each counter only counts calls carrying this node, so a forward with a different node would
    // leave it at zero.
    QObject::connect(&view, &SceneView::picked, [&](osg::Node* n) { picked += n == node.get(); });
    QObject::connect(&view, &SceneView::clearPicked, [&](osg::Node* n) { cleared += n == node.get(); });
    emit handler->picked(node.get());
    emit handler->clearPicked(node.get());
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(cleared, 1);
}

TEST(SceneView, BackgroundGradientFollowsTheColourAndClamps)
{
    auto paths = programDataPath();
    GradientView view;
    const struct { osg::Vec4f colour, bottom, top; } cases[] = {
        {{0.33f, 0.33f, 0.33f, 1}, {0.23f, 0.23f, 0.23f, 1}, {0.53f, 0.53f, 0.53f, 1}},
        {{0.05f, 0.95f, 0.5f, 1}, {0.0f, 0.85f, 0.4f, 1}, {0.25f, 1.0f, 0.7f, 1}},
        {{0.0f, 1.0f, 0.0f, 0.2f}, {0.0f, 0.9f, 0.0f, 1}, {0.2f, 1.0f, 0.2f, 1}},
    };
    // The first case checks the gradient the constructor built from the default grey, so recolour
    // is called only from the second case on.
    bool first = true;
    for (const auto& c : cases) {
        if (!first)
            view.recolour(c.colour);
        first = false;
        const osg::Vec4Array* colours = view.getBackgroundColors();
        ASSERT_EQ(colours->size(), 4u);
        for (unsigned i = 0; i < 4; ++i) {
            // Vertices 0 and 1 take the bottom colour and 2 and 3 the top colour.
            const osg::Vec4f& want = i < 2 ? c.bottom : c.top;
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR((*colours)[i][k], want[k], 1e-6) << "vertex " << i << " component " << k;
        }
    }
}

TEST(SceneView, GridAndAxisGeometry)
{
    auto paths = programDataPath();
    GradientView view;
    // Pass 0 checks the grid as built; pass 1 rebuilds it and expects the same transform, still at
    // child 2, with new equal children.
    for (int pass = 0; pass < 2; ++pass) { // a rebuild replaces the children, not the transform
        if (pass == 1)
            view.rebuildGrid();
        osg::MatrixTransform* grid = view.getGrid();
        EXPECT_EQ(view.getSceneGroup()->getChild(2), grid);
        EXPECT_EQ(view.getSceneGroup()->getNumChildren(), 7u);
        EXPECT_EQ(grid->getName(), "transformGrid");
        ASSERT_EQ(grid->getNumChildren(), 2u);

        // First the invisible pick plane, fully transparent.
        osg::Geometry* plane = grid->getChild(0)->asGeometry();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getVertexArray()->getNumElements(), 4u);
        const osg::StateSet* ps = plane->getStateSet();
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->getName(), "TransparentDeleteMe");
        EXPECT_EQ(ps->getRenderingHint(), int(osg::StateSet::TRANSPARENT_BIN));
        auto* blend = dynamic_cast<const osg::BlendColor*>(ps->getAttribute(osg::StateAttribute::BLENDCOLOR));
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->getConstantColor().a(), 0.0f);

        // Then 21 + 21 lines from -10 to 10 in two draw ranges, coloured per range.
        osg::Geometry* lines = firstGeometry(grid->getChild(1));
        ASSERT_NE(lines, nullptr);
        const auto* v = dynamic_cast<const osg::Vec3Array*>(lines->getVertexArray());
        ASSERT_NE(v, nullptr);
        // 84 vertices give 42 line segments: 21 in each direction, spanning -10..10 in the z = 0
        // plane.
        EXPECT_EQ(v->size(), 84u);
        osg::BoundingBox extent;
        for (const osg::Vec3& p : *v)
            extent.expandBy(p);
        EXPECT_EQ(extent._min, osg::Vec3(-10, -10, 0));
        EXPECT_EQ(extent._max, osg::Vec3(10, 10, 0));
        ASSERT_EQ(lines->getNumPrimitiveSets(), 2u);
        auto* r0 = dynamic_cast<osg::DrawArrays*>(lines->getPrimitiveSet(0));
        auto* r1 = dynamic_cast<osg::DrawArrays*>(lines->getPrimitiveSet(1));
        ASSERT_TRUE(r0 && r1);
        EXPECT_EQ(r0->getMode(), GLenum(GL_LINES));
        EXPECT_EQ(r0->getFirst(), 0);
        // The first range covers 6 vertices (3 lines) and the second the other 78 (39 lines); 6 +
        // 78 = 84, each range drawn in its own colour.
        EXPECT_EQ(r0->getCount(), 6);
        EXPECT_EQ(r1->getFirst(), 6);
        EXPECT_EQ(r1->getCount(), 78);
        ASSERT_EQ(lines->getColorArray()->getNumElements(), 2u);
        EXPECT_EQ(lines->getColorArray()->getBinding(), osg::Array::BIND_PER_PRIMITIVE_SET);
    }

    // The axis geometry has three primitive sets coloured red, green and blue in that order.
    osg::Geometry* axis = firstGeometry(view.getAxis()->getChild(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->getNumPrimitiveSets(), 3u);
    const auto* colours = dynamic_cast<const osg::Vec4Array*>(axis->getColorArray());
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ((*colours)[0], osg::Vec4(1, 0, 0, 1));
    EXPECT_EQ((*colours)[1], osg::Vec4(0, 1, 0, 1));
    EXPECT_EQ((*colours)[2], osg::Vec4(0, 0, 1, 1));
}

TEST(SceneView, NodeTransparencyKeepsAnExistingStateSet)
{
    // A null node is refused with false rather than dereferenced.
    EXPECT_FALSE(SceneView::setNodeTransparency(nullptr, 0.5f));
    osg::ref_ptr<osg::Geode> node = new osg::Geode;
    osg::ref_ptr<osg::StateSet> own = new osg::StateSet;
    own->setName("own");
    node->setStateSet(own);
    // An existing state set is reused, not replaced: same object, same name, now with a blend
    // colour whose alpha is the opacity and a blend function.
    EXPECT_TRUE(SceneView::setNodeTransparency(node.get(), 0.25f));
    EXPECT_EQ(node->getStateSet(), own.get());
    EXPECT_EQ(own->getName(), "own");
    auto* blend = dynamic_cast<osg::BlendColor*>(own->getAttribute(osg::StateAttribute::BLENDCOLOR));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->getConstantColor(), osg::Vec4(0, 0, 0, 0.25f));
    EXPECT_NE(own->getAttribute(osg::StateAttribute::BLENDFUNC), nullptr);
}

// Checks that sign models are read only when a sign is first shown, in a fixed order, and that
// missing or unreadable files are skipped.
TEST(SceneView, PivotSignReadsTheSignModelsWhenFirstShownInOrderAndSkipsMissingOnes)
{
    // The program's folder on the search path resolves the names the view asks for.
    {
        auto paths = programDataPath();
        // The leading slash still resolves against the search path; canonical paths are compared
        // so links or relative parts in the folder don't matter.
        const std::string found = osgDB::findDataFile("/data/signmodel/rotate_pivot.osg");
        EXPECT_EQ(QFileInfo(QString::fromStdString(found)).canonicalFilePath(),
                  QFileInfo(QStringLiteral(NERIO_BIN_DIR "/data/signmodel/rotate_pivot.osg")).canonicalFilePath());
    }

    // A folder with the zoom-in and drag signs, a damaged rotate sign and no zoom-out sign.
    const QString partial = nerio_test::scratchDir() + QStringLiteral("/partial");
    ASSERT_TRUE(QDir().mkpath(partial + QStringLiteral("/data/signmodel")));
    // Copies only the zoom-in and drag signs, so the partial folder has no zoom-out sign at all.
    for (const char* name : {"scale_in_pivot.osg", "drag_pivot.osg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(NERIO_BIN_DIR "/data/signmodel/") + name,
                                partial + QStringLiteral("/data/signmodel/") + name));
    {
        QFile damaged(partial + QStringLiteral("/data/signmodel/rotate_pivot.osg"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The length is given explicitly because the literal holds a zero byte; the file exists
        // under the rotate name but is not a readable scene.
        damaged.write("\x89PNG this is not a scene graph \x00\x01\x02", 33);
    }

    // The full folder yields four signs in rotate, zoom-in, zoom-out, drag order; the partial one
    // only the two readable ones in the same order; an empty path none.
    const struct { osgDB::FilePathList path; std::vector<std::string> names; } cases[] = {
        {{NERIO_BIN_DIR}, {"rotate_pivot", "scale_in_pivot", "scale_out_pivot", "drag_pivot"}},
        {{partial.toStdString()}, {"scale_in_pivot", "drag_pivot"}},
        {{nerio_test::scratchDir().toStdString() + "/nothing-here"}, {}},
    };
    for (const auto& c : cases) {
        // Each case sets its own search path, and it is restored at the end of the iteration after
        // the view declared below it is destroyed.
        DataPathScope scope(c.path);
        SceneView view;
        osg::Switch* signs = view.getPivotSwitch();
        ASSERT_NE(signs, nullptr);
        // Start-up reads none of them (reading loads a plugin); the first sign shown reads them all.
        EXPECT_EQ(signs->getNumChildren(), 0u);
        view.showPivot();
        ASSERT_EQ(signs->getNumChildren(), c.names.size()) << c.path.front();
        for (unsigned i = 0; i < signs->getNumChildren(); ++i) {
            osg::Node* sign = signs->getChild(i);
            EXPECT_EQ(sign->getName(), c.names[i]);
            // Only the first sign read is switched on, whichever signs are present.
            EXPECT_EQ(signs->getValue(i), i == 0) << "the pivot's sign is the one on";
            const osg::StateSet* s = sign->getStateSet();
            ASSERT_NE(s, nullptr);
            auto* depth = dynamic_cast<const osg::Depth*>(s->getAttribute(osg::StateAttribute::DEPTH));
            ASSERT_NE(depth, nullptr);
            // Depth function ALWAYS and no lighting, so signs draw over the model in flat colour.
            EXPECT_EQ(depth->getFunction(), osg::Depth::ALWAYS);
            EXPECT_EQ(s->getMode(GL_LIGHTING) & osg::StateAttribute::ON, 0u);
        }
        // The fade works on the switch's own blend colour.
        auto* fade = dynamic_cast<FadingUpdateCallback*>(signs->getUpdateCallback());
        ASSERT_NE(fade, nullptr);
        const osg::StateSet* ss = signs->getStateSet();
        ASSERT_NE(ss, nullptr);
        // The fade drives the blend colour on the switch's own state set, so fading it dims every
        // sign together; the switch is in the transparent bin with blending on.
        EXPECT_EQ(fade->blendColor(), ss->getAttribute(osg::StateAttribute::BLENDCOLOR));
        EXPECT_EQ(ss->getRenderingHint(), int(osg::StateSet::TRANSPARENT_BIN));
        EXPECT_NE(ss->getMode(GL_BLEND) & osg::StateAttribute::ON, 0u);
    }
}

// Checks the scene box: empty without a model, a fallback cube for a model with no bound,
// world-space values otherwise, and caching.
TEST(SceneView, SceneBoundingBoxFollowsTheTopModel)
{
    auto paths = programDataPath();
    SceneView view;

    // No model: the empty starting box.
    const osg::BoundingBoxd& none = view.getSceneBoundingBox();
    // With no model the box is still the empty starting box, min FLT_MAX and max -FLT_MAX.
    EXPECT_EQ(none.xMin(), double(FLT_MAX));
    EXPECT_EQ(none.xMax(), double(-FLT_MAX));

    // A model without geometry has no valid bound: the 200-unit cube around the origin.
    osg::ref_ptr<Vantor::Model> model = new Vantor::Model;
    view.getRootNode()->addChild(model.get());
    const osg::BoundingBoxd cube = view.getSceneBoundingBox();
    // A model with no geometry has no valid bound, so the box falls back to a 200-unit cube around
    // the origin.
    EXPECT_EQ(cube._min, osg::Vec3d(-100, -100, -100));
    EXPECT_EQ(cube._max, osg::Vec3d(100, 100, 100));

    // Geometry arrives: the box is recomputed in world space (the model's own matrix included).
    model->setMatrix(osg::Matrix::translate(10, 0, 0));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), 2.0f, 4.0f, 6.0f)));
    model->addChild(geode.get());
    const osg::BoundingBoxd box = view.getSceneBoundingBox();
    // A 2 x 4 x 6 box centred at the origin and moved 10 along x gives x 9..11, y -2..2 and z
    // -3..3.
    EXPECT_NEAR(box.xMin(), 9, 1e-5);
    EXPECT_NEAR(box.xMax(), 11, 1e-5);
    EXPECT_NEAR(box.yMin(), -2, 1e-5);
    EXPECT_NEAR(box.zMax(), 3, 1e-5);

    // The bound changes again: so does the box; the same bound gives the cached box back.
    model->setMatrix(osg::Matrix::translate(0, 0, 5));
    const osg::BoundingBoxd moved = view.getSceneBoundingBox();
    EXPECT_NEAR(moved.xMin(), -1, 1e-5);
    EXPECT_NEAR(moved.zMin(), 2, 1e-5);
    EXPECT_NEAR(moved.zMax(), 8, 1e-5);
    // The same reference comes back on each call, so the box is a cached member and not a fresh
    // value.
    EXPECT_EQ(&view.getSceneBoundingBox(), &view.getSceneBoundingBox());
    EXPECT_EQ(view.getSceneBoundingBox()._min, moved._min);
}

// A bed of 0.31 placed as survey and plant models place theirs: the home view looks at its centre from
// the side and the distance (in bed sizes) it does at the origin, the grid lies under that centre and
// the clip range follows the bed's size. Boxed in floats it was framed too close at 5.2e6 (a width of 0)
// and off its centre at 1e7.
TEST(SceneView, HomeGridAndClipRangeFrameASmallPartFarFromTheOriginAsAtTheOrigin)
{
    // For each far placement the framing, grid position and clip range must match what the same
    // bed gets at the origin, scaled by its radius.
    auto paths = programDataPath();
    SceneView view;
    SceneModel scene;
    view.setSceneModel(&scene);
    view.setGridShow(true);
    for (const nerio_test::FarPlacement& row : nerio_test::farPlacements()) {
        SCOPED_TRACE(row.name);
        const osg::Matrixd placement = osg::Matrixd::translate(row.at);
        osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
        osg::ref_ptr<Vantor::Model> bed = new Vantor::Model;
        bed->setMatrix(placement);
        bed->addChild(nerio_test::bedGeode());
        top->addChild(bed.get());
        // Order as a load runs it: set the model, reset the view and the home, then force the
        // scene-box update that places the grid.
        scene.setModel(top.get());
        view.resetView(); // a load homes the view
        view.resetHome();
        view.updateWhenSceneBoxChanged(true);

        // The box is computed in doubles by the test, so a far offset keeps its width and centre
        // for the comparison.
        const osg::BoundingBoxd expected = nerio_test::placedBedBox(placement);
        const osg::BoundingBoxd& box = view.getSceneBoundingBox();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box._min[axis], expected._min[axis], 1e-6) << "axis " << axis;
            EXPECT_NEAR(box._max[axis], expected._max[axis], 1e-6) << "axis " << axis;
        }
        const double r = expected.radius();
        osg::ref_ptr<PickingHandler> handler = view.getPickingHandler();
        osg::Vec3d eye, centre, up;
        handler->getTransformation(eye, centre, up);
        EXPECT_NEAR((centre - expected.center()).length(), 0.0, 1e-6);
        // The eye sits at (1.5, -3, 1.5) radii from the centre, about 3.67 radii away, at any
        // distance from the origin.
        EXPECT_NEAR(((eye - centre) / r - osg::Vec3d(1.5, -3.0, 1.5)).length(), 0.0, 1e-6) << "seen from afar";
        // The picking handler's scene radius equals the bed's radius; the test reads it as the
        // clip range.
        EXPECT_NEAR(handler->getSceneRadius() / r, 1.0, 1e-6) << "the clip range";
        const osg::Vec3d gridAt = view.getGrid()->getMatrix().getTrans();
        EXPECT_NEAR(gridAt.x(), expected.center().x(), 1e-6);
        EXPECT_NEAR(gridAt.y(), expected.center().y(), 1e-6);
        // The grid sits under the bed's centre in x and y, at the bed's lowest z.
        EXPECT_NEAR(gridAt.z(), expected.zMin(), 1e-6) << "the grid lies under the bed";
    }
}

// Draws a real window and checks pixel colours: the gradient first, then grid and axis once their
// masks are switched on.
TEST(SceneView, RendersTheGradientAndShownGridAndAxis)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    auto paths = programDataPath();
    SceneView view;
    view.resize(400, 300);
    view.show();
    // Waits until the window is on screen and a few frames are drawn before reading pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    nerio_test::waitFrames(view);
    auto* gl = qobject_cast<osgQt::GLWidget*>(view.graphicsWidget());
    ASSERT_NE(gl, nullptr);

    // Gradient: 0.23 grey at the bottom, 0.53 at the top.
    QImage img;
    (void)QTest::qWaitFor(
        [&] {
            // Polls until the top row is brighter than 100 in red, showing the gradient frame has
            // actually been drawn and not just cleared.
            img = gl->grabFramebuffer();
            return !img.isNull() && img.pixelColor(img.width() / 2, 1).red() > 100;
        },
        5000);
    ASSERT_FALSE(img.isNull());
    // 0.23 * 255 is about 59 at the bottom and 0.53 * 255 about 135 at the top, so row 1 of the
    // image is the top.
    EXPECT_NEAR(img.pixelColor(img.width() / 2, img.height() - 2).red(), 59, 4);
    EXPECT_NEAR(img.pixelColor(img.width() / 2, 1).red(), 135, 4);
    const int midGrey = img.pixelColor(img.width() / 2, img.height() / 2).red();
    EXPECT_GT(midGrey, 70);
    EXPECT_LT(midGrey, 125);

    // Grid and axis, once switched on, are drawn over the background.
    view.getGrid()->setNodeMask(~0u);
    view.getAxis()->setNodeMask(~0u);
    view.getAxis()->setMatrix(osg::Matrix::scale(8, 8, 8));
    // An eye above and to the side keeps the grid and the enlarged axis lines in view.
    view.getPickingHandler()->setTransformation(osg::Vec3d(18, -30, 22), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
    nerio_test::waitFrames(view);
    int gridPixels = 0, red = 0, green = 0, blue = 0;
    (void)QTest::qWaitFor(
        [&] {
            img = gl->grabFramebuffer();
            gridPixels = red = green = blue = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    // Near-white pixels count as grid; strongly single-channel pixels count toward
                    // the red, green and blue axes.
                    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                        ++gridPixels;
                    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                        ++red;
                    if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
                        ++green;
                    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                        ++blue;
                }
            return gridPixels > 200 && red > 10 && green > 10 && blue > 10;
        },
        5000);
    EXPECT_GT(gridPixels, 200);
    EXPECT_GT(red, 10);
    EXPECT_GT(green, 10);
    EXPECT_GT(blue, 10);
    // Writes the last frame only when NERIO_KEEP_SHOTS is set.
    if (qEnvironmentVariableIsSet("NERIO_KEEP_SHOTS"))
        img.save(QStringLiteral("/tmp/sceneview_grid.png"));
}

// The grid hides while the eye looks up at it from below, decided in the frame that shows that eye: a
// view that draws only on demand keeps its last frame, which must not be ruled by the camera before.
TEST(SceneView, TheGridFollowsTheCameraOfTheFrameThatShowsIt)
{
    // Checks that the grid's visibility is decided from the camera of the frame that is drawn,
    // since an idle view keeps showing its last frame.
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    SceneModel model;
    osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 10.0f)));
    top->addChild(geode.get());
    model.setModel(top.get());
    SceneView view;
    view.setSceneModel(&model);
    view.setGridShow(true);
    // The grid is placed under the model before the first frame, so its children exist to check.
    view.updateGrid();
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    osg::MatrixTransform* grid = view.getGrid();
    ASSERT_TRUE(grid && grid->getNumChildren() > 0);

    const struct
    {
        const char* name;
        osg::Vec3d eye;
        bool shown;
    } jumps[] = {
        {"from above", {40, -60, 50}, true},
        {"from below", {40, -60, -80}, false},
        {"from above again", {-40, 60, 50}, true},
    };
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.name);
        nerio_test::lookAtOrigin(view, jump.eye);
        // A frame is asked for explicitly because the view draws only on demand; the check waits
        // until the view rests.
        view.requestFrame();
        ASSERT_TRUE(nerio_test::waitUntilResting(view));
        for (unsigned i = 0; i < grid->getNumChildren(); ++i)
            EXPECT_EQ(grid->getChild(i)->getNodeMask(), jump.shown ? ~0u : 0u) << "child " << i;
    }
}

// Each kind of change asks the view for the frames it needs; once they are drawn the view rests.
TEST(SceneView, EachChangeDrawsItsFramesThenTheViewRests)
{
    // For each kind of change, the view must draw at least the frames it needs and then stop
    // drawing.
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    auto paths = programDataPath();
    SceneView view;
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    SceneModel scene;
    osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
    osg::ref_ptr<Vantor::Model> part = new Vantor::Model;
    osg::ref_ptr<osg::Geode> box = new osg::Geode;
    box->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 2.0f)));
    part->addChild(box.get());
    top->addChild(part.get());
    view.setSceneModel(&scene);
    scene.setModel(top.get());
    view.resetHome();
    // The load's own frames must end first, or they would count toward the first case.
    ASSERT_TRUE(nerio_test::waitUntilResting(view));

    osg::Switch* signs = view.getPivotSwitch();
    ASSERT_NE(signs, nullptr);
    // A second window to receive a key and a click, which must still make the view draw one frame.
    QWidget elsewhere;
    elsewhere.resize(80, 40);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    ASSERT_TRUE(nerio_test::waitUntilResting(view));

    // The transition target: a pose built from the given vectors and a distance of 30, compared
    // with the handler's distance once done.
    const Vantor::CameraTransition::Pose target = Vantor::CameraTransition::lookFrom(
        osg::Vec3d(1, 0, 0), osg::Vec3d(0, -1, 1), osg::Vec3d(0, 0, 1), 30.0);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        unsigned atLeast; // frames
        std::function<bool()> done;
    } cases[] = {
        // The fade keeps its time, not its count of frames: a loaded machine draws fewer of them.
        {"the pivot sign fades", [&] { view.showPivot(); }, 2, [&] { return signs->getNodeMask() == 0u; }},
        {"a camera transition",
         [&] { ASSERT_TRUE(Vantor::CameraTransition::start(view.getView().get(), target, 0.3)); }, 3,
         [&] {
             auto* t = Vantor::CameraTransition::of(view.getView().get(), false);
             // Done means the transition exists, has stopped, and the handler's distance has
             // reached the target exactly.
             return t && !t->isRunning() && view.getPickingHandler()->getDistance() == target.distance;
         }},
        {"a selection", [&] { view.getSelectionManager()->addSelected(part.get()); }, 1, nullptr},
        {"a selection cleared", [&] { view.getSelectionManager()->clearSelection(); }, 1, nullptr},
        {"a command's change of the scene",
         [&] { view.getSceneStateObservers()->notifyNodeVisibleChanged(part.get(), top.get()); }, 1, nullptr},
        {"the background colour", [&] { view.setBgColor(QColor(10, 20, 30)); }, 1, nullptr},
        {"a key in another window", [&] { QTest::keyClick(&elsewhere, Qt::Key_A); }, 1, nullptr},
        {"a click in another window", [&] { QTest::mouseClick(&elsewhere, Qt::LeftButton); }, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames are counted from just before the change, so only the change's own frames satisfy
        // atLeast.
        const unsigned before = view.framesDrawn();
        c.change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.framesDrawn() >= before + c.atLeast; }, 10000));
        ASSERT_TRUE(nerio_test::waitUntilResting(view));
        if (c.done) {
            EXPECT_TRUE(c.done());
        }
        const unsigned drawn = view.framesDrawn();
        // No new frame may appear within 150 ms, several 30 ms repaint ticks, or the view did not
        // rest after the change.
        EXPECT_FALSE(QTest::qWaitFor([&] { return view.framesDrawn() != drawn; }, 150)) // several 30 ms ticks
            << "the view rests once the change is drawn";
    }
}
