// Merging models: what a selection merges into, the geometry in the merged frame, and the thread with
// its cancel.

#include "vantor/command/CommandManager.h"
#include "vantor/command/SceneStateObserver.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/merge/ModelMergeCommand.h"
#include "vantor/merge/ModelMergePlan.h"
#include "vantor/model/Body.h"
#include "vantor/model/EdgeDetail.h"
#include "vantor/model/Model.h"

#include <gtest/gtest.h>

#include "support/CullScene.h"

#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

using namespace Vantor;

namespace {

osg::ref_ptr<Model> part(const std::string& name, const osg::Vec3d& offset, const osg::Vec4& colour)
{
    osg::ref_ptr<Model> m = new Model;
    m->setName(name);
    m->setMatrix(osg::Matrixd::translate(offset));
    osg::ref_ptr<Body> body = new Body;
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    points->push_back({0, 0, 0});
    points->push_back({1, 0, 0});
    points->push_back({0, 1, 0});
    g->setVertexArray(points);
    auto* normals = new osg::Vec3Array(osg::Array::BIND_PER_VERTEX);
    normals->assign(3, osg::Vec3(0, 0, 1));
    g->setNormalArray(normals);
    auto* colours = new osg::Vec4Array(osg::Array::BIND_OVERALL);
    colours->push_back(colour);
    g->setColorArray(colours);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    body->addDrawable(g);
    m->addChild(body);
    return m;
}

// NodeScene > Top > {A (1,0,0), B (0,2,0), Sub (0,0,5) > {C, D}}; Top is moved by (10,0,0).
struct Scene
{
    Scene()
    {
        scene->setName("NodeScene");
        top->setName("Top");
        top->setMatrix(osg::Matrixd::translate(10, 0, 0));
        sub->setName("Sub");
        sub->setMatrix(osg::Matrixd::translate(0, 0, 5));
        scene->addChild(top);
        top->addChild(a);
        top->addChild(b);
        top->addChild(sub);
        sub->addChild(c);
        sub->addChild(d);
    }
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    osg::ref_ptr<Model> top = new Model;
    osg::ref_ptr<Model> a = part("A", {1, 0, 0}, {1, 0, 0, 1});
    osg::ref_ptr<Model> b = part("B", {0, 2, 0}, {1, 0, 0, 1});
    osg::ref_ptr<Model> sub = new Model;
    osg::ref_ptr<Model> c = part("C", {0, 0, 0}, {0, 1, 0, 1});
    osg::ref_ptr<Model> d = part("D", {3, 0, 0}, {0, 1, 0, 1});
};

std::vector<osg::Vec3> pointsOf(const osg::Node* merged)
{
    std::vector<osg::Vec3> points;
    const auto* group = merged->asGroup();
    for (unsigned int i = 0; group && i < group->getNumChildren(); ++i)
        if (const osg::Geode* geode = group->getChild(i)->asGeode())
            for (unsigned int j = 0; j < geode->getNumDrawables(); ++j)
                if (const auto* v = dynamic_cast<const osg::Vec3Array*>(geode->getDrawable(j)->asGeometry()->getVertexArray()))
                    points.insert(points.end(), v->begin(), v->end());
    return points;
}

unsigned int drawablesOf(const osg::Node* merged)
{
    const osg::Geode* geode = merged->asGroup()->getChild(0)->asGeode();
    return geode ? geode->getNumDrawables() : 0;
}

// How many drawables a view 1,000 pixels wide culling small features below 10 pixels (or none) draws
// of the scene, seen from `eye` towards `centre`.
std::size_t drawnOf(osg::Node* scene, const osg::Vec3d& eye, const osg::Vec3d& centre, bool smallFeatures)
{
    const osg::ref_ptr<osgUtil::StateGraph> graph = nerio_test::cullScene(
        scene, eye, centre, 1000,
        smallFeatures ? osg::CullSettings::DEFAULT_CULLING
                      : osg::CullSettings::DEFAULT_CULLING & ~osg::CullSettings::SMALL_FEATURE_CULLING,
        10.0f);
    std::size_t drawn = 0;
    std::function<void(const osgUtil::StateGraph&)> walk = [&](const osgUtil::StateGraph& node) {
        drawn += node._leaves.size();
        for (const auto& child : node._children)
            walk(*child.second);
    };
    walk(*graph);
    return drawn;
}

struct RecordingListener : MergeListener
{
    void onMergeResult(MergeResultMap& r) override { result = r; ++results; }
    void onMergeBegin() override { ++begins; }
    void onMergeProgress(std::string&, float* value, bool* cancel) override
    {
        lastValue = *value;
        *cancel = cancelAt >= 0 && *value >= cancelAt;
    }
    void onMergeEnd() override { ++ends; }
    void onMergeStopped() override { ++stops; }
    float cancelAt = -1;
    float lastValue = -1;
    MergeResultMap result;
    std::atomic<int> results{0}, begins{0}, ends{0}, stops{0};
};

} // namespace

TEST(ModelMergePlan, SelectionDecidesWhatIsReplaced)
{
    Scene s;
    struct Row
    {
        const char* what;
        std::list<osg::ref_ptr<osg::Node>> selected;
        std::size_t entries;
        osg::Node* replaced; // the node whose id the first entry keeps, or null for a MergeModel
        std::size_t sources;
    };
    const Row rows[] = {
        {"two siblings of three", {s.a, s.b}, 1, nullptr, 2},
        {"every child of Sub", {s.c, s.d}, 1, s.sub.get(), 1},
        {"C with its parent listed: Sub's whole subtree", {s.sub, s.c}, 1, nullptr, 1},
        {"nothing with a parent", {s.top->getParent(0)}, 0, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ModelMergePlan plan = ModelMergePlan::fromSelection(row.selected, false);
        ASSERT_EQ(plan.entries.size(), row.entries);
        if (!row.entries)
            continue;
        const ModelMergePlan::Entry& e = plan.entries.front();
        EXPECT_EQ(e.sources.size(), row.sources);
        if (row.replaced) {
            EXPECT_EQ(e.merged->getModelID(), static_cast<Model*>(row.replaced)->getModelID());
            EXPECT_EQ(e.sources.front().get(), row.replaced);
        } else {
            EXPECT_EQ(e.merged->getName(), "MergeModel");
        }
    }
}

TEST(ModelMergePlan, GeometryLandsWhereItWasAndFacesOfOneLookJoin)
{
    Scene s;
    // A and B into a MergeModel under Top: points in Top's frame.
    MergeResultMap result = runMergePlan(ModelMergePlan::fromSelection({s.a, s.b}, false), nullptr);
    ASSERT_EQ(result.size(), 1u);
    const std::vector<osg::Vec3> points = pointsOf(result.begin()->first.get());
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0], osg::Vec3(1, 0, 0));
    EXPECT_EQ(points[3], osg::Vec3(0, 2, 0));
    EXPECT_EQ(drawablesOf(result.begin()->first.get()), 2u);

    // With faces merged the two red triangles become one drawable; C and D (green) under Sub's frame.
    result = runMergePlan(ModelMergePlan::fromSelection({s.a, s.b}, true), nullptr);
    EXPECT_EQ(drawablesOf(result.begin()->first.get()), 1u);
    result = runMergePlan(ModelMergePlan::fromNode(s.sub.get(), true), nullptr);
    osg::Node* merged = result.begin()->first.get();
    EXPECT_EQ(static_cast<Model*>(merged)->getMatrix(), s.sub->getMatrix());
    EXPECT_EQ(pointsOf(merged).at(3), osg::Vec3(3, 0, 0));
    // The sources are untouched.
    EXPECT_EQ(s.sub->getNumChildren(), 2u);
    EXPECT_EQ(s.a->getParent(0), s.top.get());
}

TEST(ModelMergePlan, MergedGeometryIsDrawnFromBufferObjects)
{
    // As the reader's geometry is: a display list of a whole merged model held the window for seconds
    // at its first frame.
    Scene s;
    for (bool mergeFaces : {false, true}) {
        SCOPED_TRACE(mergeFaces ? "faces merged" : "pieces copied");
        const MergeResultMap result = runMergePlan(ModelMergePlan::fromSelection({s.a, s.b}, mergeFaces), nullptr);
        ASSERT_EQ(result.size(), 1u);
        const osg::Geode* body = result.begin()->first->asGroup()->getChild(0)->asGeode();
        ASSERT_NE(body, nullptr);
        ASSERT_GT(body->getNumDrawables(), 0u);
        for (unsigned int i = 0; i < body->getNumDrawables(); ++i) {
            EXPECT_FALSE(body->getDrawable(i)->getUseDisplayList());
            EXPECT_TRUE(body->getDrawable(i)->getUseVertexBufferObjects());
        }
    }
}

TEST(ModelMergePlan, PiecesSharingAnArrayShareItsCopy)
{
    // A's body gets its edges, drawn from the face's array as the reader builds a body.
    Scene s;
    osg::Geode* body = s.a->getChild(0)->asGeode();
    const osg::Geometry* face = body->getDrawable(0)->asGeometry();
    osg::ref_ptr<osg::Geometry> edges = new osg::Geometry;
    edges->setVertexArray(const_cast<osg::Array*>(face->getVertexArray()));
    edges->addPrimitiveSet(new osg::DrawArrays(GL_LINE_LOOP, 0, 3));
    body->addDrawable(edges.get());

    const MergeResultMap result = runMergePlan(ModelMergePlan::fromSelection({s.a, s.b}, false), nullptr);
    ASSERT_EQ(result.size(), 1u);
    const osg::Geode* merged = result.begin()->first->asGroup()->getChild(0)->asGeode();
    ASSERT_EQ(merged->getNumDrawables(), 3u); // A's face and edges, B's face
    const osg::Geometry* aFace = merged->getDrawable(0)->asGeometry();
    const osg::Geometry* aEdges = merged->getDrawable(1)->asGeometry();
    const osg::Geometry* bFace = merged->getDrawable(2)->asGeometry();
    EXPECT_EQ(aFace->getVertexArray(), aEdges->getVertexArray());
    EXPECT_NE(aFace->getVertexArray(), bFace->getVertexArray()) << "another array, another placement";
    EXPECT_NE(aFace->getVertexArray(), face->getVertexArray()) << "a copy, the source is untouched";
    const auto* points = dynamic_cast<const osg::Vec3Array*>(aEdges->getVertexArray());
    ASSERT_TRUE(points && points->size() == 3u);
    EXPECT_EQ((*points)[1], osg::Vec3(2, 0, 0)); // (1,0,0) moved by A's (1,0,0)
    EXPECT_EQ(aEdges->getNormalArray(), nullptr);
    EXPECT_NE(aFace->getNormalArray(), nullptr);
}

TEST(ModelMergePlan, MergedEdgesKeepTheirDetailBySize)
{
    // Without it every edge line of a merged model is drawn whole however small it is on the screen:
    // the frames after merging the generated model of 4,000 parts took 0.53 s instead of 0.39.
    Scene s;
    osg::Geode* body = s.a->getChild(0)->asGeode();
    osg::ref_ptr<osg::Geometry> edges = new osg::Geometry;
    edges->setVertexArray(const_cast<osg::Array*>(body->getDrawable(0)->asGeometry()->getVertexArray()));
    osg::ref_ptr<osg::DrawElementsUInt> lines = new osg::DrawElementsUInt(GL_LINES);
    for (unsigned int i : {0u, 1u, 1u, 2u, 2u, 0u})
        lines->push_back(i);
    edges->addPrimitiveSet(lines.get());
    osg::ref_ptr<EdgeDetail> detail = new EdgeDetail;
    edges->setDrawCallback(detail.get());
    body->addDrawable(edges.get());

    for (bool mergeFaces : {false, true}) {
        SCOPED_TRACE(mergeFaces ? "faces merged" : "pieces copied");
        const MergeResultMap result = runMergePlan(ModelMergePlan::fromSelection({s.a, s.b}, mergeFaces), nullptr);
        ASSERT_EQ(result.size(), 1u);
        const osg::Geode* merged = result.begin()->first->asGroup()->getChild(0)->asGeode();
        int withDetail = 0;
        for (unsigned int i = 0; i < merged->getNumDrawables(); ++i) {
            const osg::Drawable* d = merged->getDrawable(i);
            const auto* own = dynamic_cast<const EdgeDetail*>(d->getDrawCallback());
            if (!own)
                continue;
            ++withDetail;
            EXPECT_NE(own, detail.get()) << "its levels are built from its own lines";
            EXPECT_EQ(d->asGeometry()->getPrimitiveSet(0)->getMode(), GLenum(GL_LINES));
        }
        EXPECT_EQ(withDetail, 1) << "the edges have it, the faces do not";
    }
}

TEST(ModelMergePlan, MergedPiecesAreCulledBySizeAsTheirPartsWere)
{
    // A view culls nodes too small on the screen but never a drawable: without a test of its own a
    // merged model drew every part however small, and its frames cost a third more than before.
    Scene s;
    s.c->setMatrix(osg::Matrixd::scale(0.001, 0.001, 0.001)); // a speck at (10,0,5), beside D
    struct Case
    {
        const char* name;
        osg::Vec3d eye, centre;
        bool smallFeatures;
        std::size_t drawn; // before the merge
    };
    const osg::Vec3d middle(11.5, 1, 2.5), speck(10.0003, 0, 5.0003);
    const Case cases[] = {
        {"far", middle + osg::Vec3d(0, -30, 0), middle, true, 3},
        {"far, nothing culled by size", middle + osg::Vec3d(0, -30, 0), middle, false, 4},
        {"close to the speck", speck + osg::Vec3d(0, -0.01, 0), speck, true, 1},
        {"close, nothing culled by size", speck + osg::Vec3d(0, -0.01, 0), speck, false, 1},
    };
    osg::ref_ptr<osg::Group> view = new osg::Group;
    view->addChild(s.top.get());
    for (const Case& c : cases)
        ASSERT_EQ(drawnOf(view.get(), c.eye, c.centre, c.smallFeatures), c.drawn) << c.name;

    MergeResultMap result = runMergePlan(ModelMergePlan::fromNode(s.top.get(), false), nullptr);
    ASSERT_EQ(result.size(), 1u);
    osg::ref_ptr<osg::Node> merged = result.begin()->first;
    ASSERT_EQ(drawablesOf(merged.get()), 4u);
    view->replaceChild(s.top.get(), merged.get());
    for (const Case& c : cases)
        EXPECT_EQ(drawnOf(view.get(), c.eye, c.centre, c.smallFeatures), c.drawn) << "merged, " << c.name;

    // Merged once more, the pieces keep the size of the parts they came from, not the merged body's.
    result = runMergePlan(ModelMergePlan::fromNode(merged.get(), false), nullptr);
    ASSERT_EQ(result.size(), 1u);
    view->replaceChild(merged.get(), result.begin()->first.get());
    for (const Case& c : cases)
        EXPECT_EQ(drawnOf(view.get(), c.eye, c.centre, c.smallFeatures), c.drawn) << "merged twice, " << c.name;
}

TEST(ModelMergeCommand, RunsOnItsThreadAndHonoursAnEarlyCancel)
{
    Scene s;
    auto listener = std::make_shared<RecordingListener>();
    {
        ModelMergeCommand merge;
        merge.setListener(listener);
        merge.setSelectedNode(s.top.get());
        EXPECT_FALSE(merge.isUndoable());
        ASSERT_TRUE(merge.Execute());
        merge.wait();
    }
    EXPECT_EQ(listener->begins, 1);
    EXPECT_EQ(listener->results, 1);
    EXPECT_EQ(listener->ends, 1);
    EXPECT_FLOAT_EQ(listener->lastValue, 100.0f);
    ASSERT_EQ(listener->result.size(), 1u);
    EXPECT_EQ(pointsOf(listener->result.begin()->first.get()).size(), 12u);

    // Cancelled at the first progress: stopped, no result.
    auto cancelling = std::make_shared<RecordingListener>();
    cancelling->cancelAt = 0;
    ModelMergeCommand merge;
    merge.setListener(cancelling);
    merge.setSelectedNodeList({s.a, s.b});
    ASSERT_TRUE(merge.Execute());
    merge.wait();
    EXPECT_EQ(cancelling->results, 0);
    EXPECT_EQ(cancelling->stops, 1);
    EXPECT_EQ(cancelling->ends, 0);
}

// When DoCommand returns the merge has only started its thread; the window puts the result into the
// scene when it arrives. Told of a change at the start, the view would draw the unchanged model once
// more while the merge runs: a whole frame of a large model.
TEST(ModelMergeCommand, StartingItTellsTheSceneObserversNothingWhileOtherCommandsStillDo)
{
    struct Counting : SceneStateObserver
    {
        void onSceneChanged(osg::ref_ptr<osg::Node>, osg::ref_ptr<osg::Node>) override { ++changes; }
        int changes = 0;
    };
    struct Plain : Command
    {
        bool Execute() override { return true; }
    };
    Scene s;
    osg::ref_ptr<SceneStateObserverManager> observers = new SceneStateObserverManager;
    osg::ref_ptr<Counting> observer = new Counting;
    observers->addChild(observer);
    auto manager = std::make_shared<CommandManager>();
    manager->setSceneStateObserverManager(observers);

    auto listener = std::make_shared<RecordingListener>();
    auto merge = std::make_shared<ModelMergeCommand>();
    merge->setListener(listener);
    merge->setSelectedNode(s.top.get());
    ASSERT_TRUE(manager->DoCommand(merge));
    merge->wait();
    EXPECT_EQ(listener->results, 1);
    EXPECT_EQ(observer->changes, 0);

    ASSERT_TRUE(manager->DoCommand(std::make_shared<Plain>()));
    EXPECT_EQ(observer->changes, 1);
}

TEST(ModelMergeCommand, ACancelAfterTheLastStepStillDeliversTheResult)
{
    Scene s;
    auto listener = std::make_shared<RecordingListener>();
    listener->cancelAt = 100; // only the final report asks to stop: the merge is complete by then
    ModelMergeCommand merge;
    merge.setListener(listener);
    merge.setSelectedNodeList({s.c, s.d});
    ASSERT_TRUE(merge.Execute());
    merge.wait();
    EXPECT_EQ(listener->results, 1);
    EXPECT_EQ(listener->ends, 1);
    EXPECT_EQ(listener->stops, 0);
}

TEST(ModelMergeCommand, NothingToMergeStartsNoThread)
{
    ModelMergeCommand merge;
    merge.setSelectedNodeList({});
    EXPECT_FALSE(merge.Execute());
    EXPECT_FALSE(merge.isRunning());
}

namespace {

// Every point of the drawables below the node placed in doubles by `world`, the node's own included.
void placedPoints(const osg::Node* node, const osg::Matrixd& world, std::vector<osg::Vec3d>& out)
{
    osg::Matrixd here = world;
    if (const auto* t = dynamic_cast<const osg::MatrixTransform*>(node))
        here = t->getMatrix() * world;
    if (const osg::Geode* geode = node->asGeode()) {
        for (unsigned int i = 0; i < geode->getNumDrawables(); ++i)
            if (const auto* v = dynamic_cast<const osg::Vec3Array*>(geode->getDrawable(i)->asGeometry()->getVertexArray()))
                for (const osg::Vec3& p : *v)
                    out.push_back(osg::Vec3d(p) * here);
        return;
    }
    if (const osg::Group* group = node->asGroup())
        for (unsigned int i = 0; i < group->getNumChildren(); ++i)
            placedPoints(group->getChild(i), here, out);
}

} // namespace

// Parts far from the merged model's origin: its points are held about a point of their own that its
// placement carries, a translation a float holds exactly (the archive stores placements as floats),
// so the merged points stand where the parts' did. Kept as float points in the model's frame, a part at
// 1e7 snapped to a grid of 1.
TEST(ModelMergePlan, FarPiecesAreHeldAboutAPointTheirPlacementCarries)
{
    struct Case
    {
        const char* name;
        osg::Vec3d at;        // where Top's parts A and B stand, off Top's origin
        osg::Matrixd topAt;   // Top's own placement
        bool selection;       // A and B merged into a MergeModel, else Top merged whole
        // Parts placed on the float grid come out as their own points; turned off it, the merged points
        // are offsets of up to half the grid (2 at 3.95e7) and keep a float's precision there.
        double tolerance;
    };
    const osg::Matrixd turned = osg::Matrixd::rotate(0.3, osg::Z_AXIS) * osg::Matrixd::translate(3.5, -2.25, 1.0);
    const Case cases[] = {
        {"merge all at 1e7", {1e7, 3.3e6, 120}, osg::Matrixd(), false, 1e-9},
        {"merge all at 3.95e7, Top turned and moved", {3.95e7, 3.3e6, 120}, turned, false, 2.5e-7},
        {"two parts at 5.2e6 into a MergeModel", {5.2e6, 3.3e6, 120}, osg::Matrixd(), true, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.top->setMatrix(c.topAt);
        // Small parts: 1 mm triangles at the far spot, 3.2 mm apart, and Sub's beside them.
        const osg::Matrixd mm = osg::Matrixd::scale(0.001, 0.001, 0.001);
        s.a->setMatrix(mm * osg::Matrixd::translate(c.at + osg::Vec3d(0.0003, 0, 0)));
        s.b->setMatrix(mm * osg::Matrixd::translate(c.at + osg::Vec3d(0.0035, 0, 0.0001)));
        s.sub->setMatrix(mm * osg::Matrixd::translate(c.at + osg::Vec3d(0.002, 0.001, 0)));
        std::vector<osg::Vec3d> source;
        for (osg::Node* part : {s.a.get(), s.b.get()})
            placedPoints(part, worldMatrixOf(part->getParent(0)), source);
        ASSERT_EQ(source.size(), 6u);

        const ModelMergePlan plan = c.selection ? ModelMergePlan::fromSelection({s.a, s.b}, false)
                                                : ModelMergePlan::fromNode(s.top.get(), false);
        MergeResultMap result = runMergePlan(plan, nullptr);
        ASSERT_EQ(result.size(), 1u);
        auto* merged = static_cast<Model*>(result.begin()->first.get());
        const osg::Vec3d carried = merged->getMatrix().getTrans();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(double(float(carried[i])), carried[i]) << "a float holds the placement's translation";
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(merged->getMatrix()(r, k), c.topAt(r, k)) << "turned and scaled as the model it replaces";

        // A MergeModel stands under Top; a merged Top in its place.
        std::vector<osg::Vec3d> points;
        placedPoints(merged, worldMatrixOf(c.selection ? s.top.get() : s.top->getParent(0)), points);
        if (!c.selection) {
            ASSERT_EQ(points.size(), 12u);
            points.resize(6); // A's and B's come first, then C's and D's
        }
        ASSERT_EQ(points.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_LT((points[i] - source[i]).length(), c.tolerance) << i;
    }
}

// The size a plan names is at least what its merge builds (every array and index list the result
// holds, each counted once), and not far more.
TEST(ModelMergePlan, ItsSizeIsAtLeastWhatTheMergeBuilds)
{
    Scene s;
    // A's body gets its edges, drawn from the face's array as the reader builds a body.
    osg::Geode* body = s.a->getChild(0)->asGeode();
    osg::ref_ptr<osg::Geometry> edges = new osg::Geometry;
    edges->setVertexArray(const_cast<osg::Array*>(body->getDrawable(0)->asGeometry()->getVertexArray()));
    osg::ref_ptr<osg::DrawElementsUInt> lines = new osg::DrawElementsUInt(GL_LINES);
    for (unsigned int i : {0u, 1u, 1u, 2u, 2u, 0u})
        lines->push_back(i);
    edges->addPrimitiveSet(lines.get());
    body->addDrawable(edges.get());
    for (bool mergeFaces : {false, true}) {
        SCOPED_TRACE(mergeFaces ? "faces merged" : "pieces copied");
        const ModelMergePlan plan = ModelMergePlan::fromNode(s.top.get(), mergeFaces);
        const MergeResultMap result = runMergePlan(plan, nullptr);
        ASSERT_EQ(result.size(), 1u);
        std::set<const osg::BufferData*> seen;
        std::uint64_t built = 0;
        unsigned int drawables = 0;
        const osg::Geode* merged = result.begin()->first->asGroup()->getChild(0)->asGeode();
        for (unsigned int i = 0; i < merged->getNumDrawables(); ++i) {
            const osg::Geometry* g = merged->getDrawable(i)->asGeometry();
            ++drawables;
            for (const osg::BufferData* data : {static_cast<const osg::BufferData*>(g->getVertexArray()),
                                                static_cast<const osg::BufferData*>(g->getNormalArray())})
                if (data && seen.insert(data).second)
                    built += data->getTotalDataSize();
            for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p)
                if (seen.insert(g->getPrimitiveSet(p)).second)
                    built += g->getPrimitiveSet(p)->getTotalDataSize();
        }
        EXPECT_GE(plan.bytes(), built);
        EXPECT_LE(plan.bytes(), 2 * built + 1024 * drawables);
    }
}
