// The effect manager's render modes and toggles, one-sided drawing of closed bodies, and the material
// command with its undo.
#include <gtest/gtest.h>

#include "vantor/command/CommandManager.h"
#include "vantor/effect/EffectManager.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/model/Body.h"
#include "vantor/model/Model.h"
#include "vantor/model/PMI.h"
#include "vantor/model/PieceCull.h"
#include "vantor/property/SetMaterialCommand.h"

#include "support/CullScene.h"

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/ColorMask>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/PolygonMode>
#include <osg/Viewport>
#include <osgUtil/StateGraph>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Vantor;

namespace {

// A unit cube as a body: six quads with their own corners (split where the normals differ), one colour.
osg::ref_ptr<Body> cubeBody(const osg::Vec4& colour, bool withEdges = false)
{
    // Builds a cube spanning -1..1 on each axis, so every side is 2 long. For each axis a and sign
    // s the face's normal is ±axes[a], and u and w are the other two axes taken cyclically. Each
    // face gets four corners of its own, 24 vertices in all. For example, a = 0 and s = -1 give
    // (-1,-1,-1), (-1,1,-1), (-1,1,1) and (-1,-1,1).
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    const osg::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float s : {-1.0f, 1.0f}) {
            const osg::Vec3 normal = axes[a] * s;
            const osg::Vec3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            // The corners run n-u-w, n+u-w, n+u+w, n-u+w, so the polygon's normal is u×w =
            // +axes[a] whatever s is. Faces with s = +1 are therefore counter-clockwise seen from
            // outside, and faces with s = -1 are clockwise.
            for (const osg::Vec3& p : {normal - u - w, normal + u - w, normal + u + w, normal - u + w})
                v->push_back(p);
        }
    }
    g->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    c->push_back(colour);
    g->setColorArray(c.get(), osg::Array::BIND_OVERALL);
    // One GL_QUADS set over all 24 vertices draws the six faces. The single colour is bound
    // overall.
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, GLsizei(v->size())));
    osg::ref_ptr<Body> body = new Body;
    body->addDrawable(g.get());
    // The optional second drawable stands for edges kept by a reader. It shares the face vertices
    // and loops over only the first four, which is the outline of the -x face. The effect is
    // expected to leave such a body without crease lines of its own.
    if (withEdges) {
        osg::ref_ptr<osg::Geometry> e = new osg::Geometry;
        e->setVertexArray(v.get());
        e->addPrimitiveSet(new osg::DrawArrays(GL_LINE_LOOP, 0, 4));
        body->addDrawable(e.get());
    }
    return body;
}

// Wraps one cube body in a named Model. The helpers below reach that body as the model's child 0
// and treat it as a geode.
osg::ref_ptr<Model> part(const char* name, const osg::Vec4& colour, bool withEdges = false)
{
    osg::ref_ptr<Model> m = new Model;
    m->setName(name);
    m->addChild(cubeBody(colour, withEdges).get());
    return m;
}

// Asks the drawable's own cull callback, with no visitor and no render info, whether it would skip
// the drawable. A drawable with no callback, or with a callback that is not a drawable cull
// callback, counts as shown.
bool culled(osg::Drawable* d)
{
    auto* cb = d->getCullCallback() ? d->getCullCallback()->asDrawableCullCallback() : nullptr;
    return cb && cb->cull(nullptr, d, static_cast<osg::RenderInfo*>(nullptr));
}

// Takes the first drawable of the model's first child, which for part() is the face geometry added
// before any edges.
osg::Drawable* faces(osg::Node* model) { return model->asGroup()->getChild(0)->asGeode()->getDrawable(0); }

// Finds the crease lines by the name EffectManager gives them, so a reader's own unnamed edge
// drawable is never taken for them. Returns null when the effect added none.
osg::Drawable* creases(osg::Node* model)
{
    osg::Geode* geode = model->asGroup()->getChild(0)->asGeode();
    for (unsigned int i = 0; i < geode->getNumDrawables(); ++i)
        if (geode->getDrawable(i)->getName() == EffectManager::CreaseEdgesName)
            return geode->getDrawable(i);
    return nullptr;
}

// Returns the FRONT polygon mode set on the node itself, or -1 when the node has no state set or
// no PolygonMode attribute. Inherited state is not looked at.
int polygonMode(osg::Node* node)
{
    const osg::StateSet* ss = node->getStateSet();
    auto* pm = ss ? dynamic_cast<const osg::PolygonMode*>(ss->getAttribute(osg::StateAttribute::POLYGONMODE)) : nullptr;
    return pm ? int(pm->getMode(osg::PolygonMode::FRONT)) : -1;
}

// Counts the node as masked only when a ColorMask attribute is present and its red channel is off.
// The other channels are not read.
bool colourMasked(osg::Node* node)
{
    const osg::StateSet* ss = node->getStateSet();
    auto* mask = ss ? dynamic_cast<const osg::ColorMask*>(ss->getAttribute(osg::StateAttribute::COLORMASK)) : nullptr;
    return mask && !mask->getRedMask();
}

// Requires GL_LIGHTING to be listed in the node's own mode list with the ON bit clear. A mode that
// is simply absent, and so inherited, does not count as unlit.
bool unlit(osg::Node* node)
{
    const osg::StateSet* ss = node->getStateSet();
    return ss && (ss->getMode(GL_LIGHTING) & osg::StateAttribute::ON) == 0 &&
           ss->getModeList().count(GL_LIGHTING) != 0;
}

// A listener that counts change notifications, so the tests can check that each real change is
// reported exactly once.
struct Counter : EffectManagerListener
{
    int calls = 0;
    void onEffectChanged(EffectManager*) override { ++calls; }
};

} // namespace

// Gives one bare cube and one cube with reader edges to the effect, and checks that creases are
// generated only for the bare one. It also checks that a second pass adds no duplicates and that
// clearing removes everything the effect added.
TEST(Effects, CreaseLinesOnlyWhereTheReaderKeptNoEdges)
{
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    osg::ref_ptr<Model> top = new Model;
    osg::ref_ptr<Model> bare = part("bare", {1, 0, 0, 1});
    osg::ref_ptr<Model> edged = part("edged", {0, 1, 0, 1}, true);
    top->addChild(bare.get());
    top->addChild(edged.get());
    // Setting the effect node runs the pass at once: crease lines are expected right after this
    // call, with no refresh.
    effects->setEffectNode(top.get());

    // The cube's twelve edges, each once, though every corner is split over three faces.
    osg::Drawable* lines = creases(bare.get());
    ASSERT_NE(lines, nullptr);
    const osg::Geometry* g = lines->asGeometry();
    const auto* points = dynamic_cast<const osg::Vec3Array*>(g->getVertexArray());
    ASSERT_TRUE(points && g->getNumPrimitiveSets() == 1u);
    const osg::PrimitiveSet* segments = g->getPrimitiveSet(0);
    ASSERT_EQ(segments->getMode(), GLenum(GL_LINES));
    // Twelve segments of two ends each make 24 indices.
    ASSERT_EQ(segments->getNumIndices(), 24u);
    std::set<std::pair<osg::Vec3, osg::Vec3>> distinct;
    for (unsigned int i = 0; i < 24; i += 2) {
        osg::Vec3 a = (*points)[segments->index(i)], b = (*points)[segments->index(i + 1)];
        // Each crease must be a whole side of the cube, which is 2 long because the corners lie at
        // ±1.
        EXPECT_FLOAT_EQ((a - b).length(), 2.0f);
        // minmax orders the two ends, so one side listed once from each of its two faces collapses
        // to one key. Twelve keys then show that no side was drawn twice.
        distinct.insert(std::minmax(a, b));
    }
    EXPECT_EQ(distinct.size(), 12u);
    EXPECT_EQ(creases(edged.get()), nullptr);
    // The edged body keeps exactly its faces and the reader's loop.
    EXPECT_EQ(edged->getChild(0)->asGeode()->getNumDrawables(), 2u);

    // A second pass (another toggle) adds nothing more.
    effects->setShowBox(true);
    // Still faces plus one crease drawable after the re-run pass.
    EXPECT_EQ(bare->getChild(0)->asGeode()->getNumDrawables(), 2u);

    // Clearing must take off the creases and the cull callbacks on both the faces and the reader's
    // own edges.
    effects->clearEffect();
    EXPECT_EQ(creases(bare.get()), nullptr);
    EXPECT_EQ(bare->getChild(0)->asGeode()->getNumDrawables(), 1u);
    EXPECT_EQ(faces(bare.get())->getCullCallback(), nullptr);
    EXPECT_EQ(edged->getChild(0)->asGeode()->getDrawable(1)->getCullCallback(), nullptr);
}

namespace {

// A cube as indexed triangles, each face with corners of its own (as a reader splits them where
// normals differ). Faces are numbered 0..5; `flipped` faces wind the other way round, `missing` ones
// are left out; `ulps` moves each face's copy of the corners that many float steps, as faces
// tessellated apart meet only up to rounding.
struct CubeSpec
{
    // Position of the cube's centre; each corner is centre + corner * half, so half is half the
    // side.
    osg::Vec3 centre;
    float half = 1.0f;
    // Winds every face the other way, which makes the whole cube face inward.
    bool inward = false;
    // Index 0..5 of one face to wind opposite to the rest; -1 for none.
    int flipped = -1;
    // Index 0..5 of one face to leave out; -1 for none.
    int missing = -1;
    // When set, a face's corners are moved f % 3 float steps, so the shared corners of
    // neighbouring faces differ by 0 to 2 steps.
    bool ulps = false;
};

// Appends one cube's 24 vertices and 36 indices to shared arrays. Indices are offset by the
// array's size at the start of each face, so several cubes can live in one primitive set. Faces
// are numbered f = 2a + (s > 0): 0 is -x, 1 is +x, 2 is -y, 3 is +y, 4 is -z and 5 is +z.
void addCube(osg::Vec3Array& v, osg::DrawElementsUInt& t, const CubeSpec& spec)
{
    const osg::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int face = 0;
    for (int a = 0; a < 3; ++a) {
        for (float s : {-1.0f, 1.0f}) {
            const int f = face++;
            // The face counter has already advanced, so leaving a face out does not renumber the
            // faces after it.
            if (f == spec.missing)
                continue;
            const osg::Vec3 n = axes[a] * s, u = axes[(a + 1) % 3], w = n ^ u; // u x w = n: counter-clockwise from outside
            const unsigned int first = unsigned(v.size());
            // With w = n×u, u×w equals n, so this corner order is counter-clockwise seen from
            // outside for every face.
            for (const osg::Vec3& corner : {n - u - w, n + u - w, n + u + w, n - u + w}) {
                osg::Vec3 p = spec.centre + corner * spec.half;
                // Each step moves x, y and z to the next float toward +1e9. Faces 0 and 3 stay
                // put, faces 1 and 4 move one step, and faces 2 and 5 move two, so no face's
                // corners match its neighbour's bit for bit.
                for (int step = 0; spec.ulps && step < f % 3; ++step)
                    p.set(std::nextafter(p.x(), 1e9f), std::nextafter(p.y(), 1e9f), std::nextafter(p.z(), 1e9f));
                v.push_back(p);
            }
            // Both lists split the quad 0-1-2-3 along its 0-2 diagonal. cw swaps the last two
            // corners of each triangle, which reverses the winding.
            static const unsigned int ccw[6] = {0, 1, 2, 0, 2, 3}, cw[6] = {0, 2, 1, 0, 3, 2};
            // The two flags combine by exclusive or. A face named as flipped on an inward cube
            // therefore ends up counter-clockwise again.
            const bool reverse = spec.inward != (f == spec.flipped);
            for (unsigned int i : reverse ? cw : ccw)
                t.push_back(first + i);
        }
    }
}

// Puts every cube into one geometry with a single triangle set, so several cubes become several
// shells of one body. An empty list gives a body whose geometry has no triangles at all.
osg::ref_ptr<Body> bodyOf(const std::vector<CubeSpec>& cubes)
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawElementsUInt> t = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (const CubeSpec& c : cubes)
        addCube(*v, *t, c);
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back(osg::Vec4(0.8f, 0.2f, 0.2f, 1.0f));
    g->setColorArray(colour.get(), osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(t.get());
    osg::ref_ptr<Body> body = new Body;
    body->addDrawable(g.get());
    return body;
}

using Facing = EffectManager::SurfaceFacing;

// Culls the scene as seen from `eye` towards the origin and returns, for each drawable drawn, the
// side its accumulated state culls: GL_BACK, GL_FRONT, or 0 for none.
std::vector<GLenum> culledSides(osg::Node* scene, const osg::Vec3d& eye)
{
    // nerio_test::cullScene culls the scene from eye toward the origin and returns the root of the
    // state graph that was left to draw.
    osg::ref_ptr<osgUtil::StateGraph> graph = nerio_test::cullScene(scene, eye, osg::Vec3d());
    std::vector<GLenum> sides;
    // Carries the cull side down the state graph. A node whose state set lists GL_CULL_FACE
    // replaces the inherited side: the CullFace mode when the mode is on and the attribute is
    // present, otherwise 0. Nodes that do not list the mode pass their parent's side on. Each
    // leaf, that is each drawable left to draw, adds one entry.
    std::function<void(const osgUtil::StateGraph&, GLenum)> walk = [&](const osgUtil::StateGraph& node, GLenum side) {
        if (const osg::StateSet* ss = node.getStateSet()) {
            if (ss->getModeList().count(GL_CULL_FACE)) {
                const auto* face = dynamic_cast<const osg::CullFace*>(ss->getAttribute(osg::StateAttribute::CULLFACE));
                side = (ss->getMode(GL_CULL_FACE) & osg::StateAttribute::ON) && face ? GLenum(face->getMode()) : 0;
            }
        }
        for (std::size_t i = 0; i < node._leaves.size(); ++i)
            sides.push_back(side);
        // Children are kept keyed by state set pointer, so the order of the entries need not
        // follow the scene. The callers only compare lists whose entries are all equal.
        for (const auto& child : node._children)
            walk(*child.second, side);
    };
    walk(*graph, 0);
    return sides;
}

} // namespace

// facingOf classifies a body's triangles as Outward, Inward or Open. Every case below that is not
// a single consistently wound closed surface, or several shells all of one sign, must come out
// Open.
TEST(OneSided, ClosedBodiesAreToldByTheirWinding)
{
    // Five units away on x, a second unit cube cannot touch the first one, whose side is 2.
    const osg::Vec3 far(5, 0, 0);
    struct Case
    {
        const char* name;
        std::vector<CubeSpec> cubes;
        Facing expected;
    } cases[] = {
        {"outward cube", {CubeSpec{}}, Facing::Outward},
        {"inward cube", {CubeSpec{{}, 1.0f, true}}, Facing::Inward},
        {"faces meeting only up to rounding", {CubeSpec{{}, 1.0f, false, -1, -1, true}}, Facing::Outward},
        {"one face missing", {CubeSpec{{}, 1.0f, false, -1, 4}}, Facing::Open},
        {"one face wound the other way", {CubeSpec{{}, 1.0f, false, 2}}, Facing::Open},
        {"two outward shells", {CubeSpec{}, CubeSpec{far}}, Facing::Outward},
        {"a solid with a cavity: shells of both signs", {CubeSpec{{}, 3.0f}, CubeSpec{{}, 1.0f, true}}, Facing::Open},
        {"shells wound apart", {CubeSpec{}, CubeSpec{far, 1.0f, true}}, Facing::Open},
        {"no triangles", {}, Facing::Open},
    };
    for (const Case& c : cases) {
        osg::ref_ptr<Body> body = bodyOf(c.cubes);
        // Compared as ints so a failure prints numbers rather than enum values.
        EXPECT_EQ(int(EffectManager::facingOf(*body)), int(c.expected)) << c.name;
    }

    // A flat sheet with both sides wound is closed, but encloses nothing: both sides may show.
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    for (const osg::Vec3& p : {osg::Vec3(0, 0, 0), osg::Vec3(1, 0, 0), osg::Vec3(1, 1, 0), osg::Vec3(0, 1, 0)})
        v->push_back(p);
    // The same two triangles listed once each way: every edge is met in both directions, so the
    // sheet is closed, yet it bounds no volume and must not be called outward or inward.
    const GLuint both[] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    osg::ref_ptr<osg::Geometry> sheet = new osg::Geometry;
    sheet->setVertexArray(v.get());
    sheet->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES, 12, both));
    osg::ref_ptr<Body> body = new Body;
    body->addDrawable(sheet.get());
    EXPECT_EQ(EffectManager::facingOf(*body), Facing::Open);
}

// hiddenSide decides which face side may be culled for one body under one placement. An outward
// body hides GL_BACK and an inward one GL_FRONT, and a mirroring placement swaps the two. A zero
// scale, a clip plane left on, a depth-sorted bin, a transparent hint or blending all give 0,
// meaning both sides are drawn.
TEST(OneSided, TheHiddenSideFollowsPlacementSectionsAndTransparency)
{
    osg::ref_ptr<Body> body = bodyOf({CubeSpec{}});
    osg::ref_ptr<Model> model = new Model;
    model->addChild(body.get());
    const osg::NodePath path{model.get(), body.get()};
    // mirror has determinant -1, so triangles seen through it reverse their winding. flat has
    // determinant 0, which squashes the body into a plane.
    const osg::Matrix mirror = osg::Matrix::scale(-1, 1, 1), flat = osg::Matrix::scale(1, 0, 1);
    struct Case
    {
        const char* name;
        Facing facing;
        osg::Matrix placement;
        std::function<void(osg::StateSet& model, osg::StateSet& faces)> state;
        GLenum expected;
    } cases[] = {
        {"outward", Facing::Outward, {}, nullptr, GL_BACK},
        {"outward, mirrored", Facing::Outward, mirror, nullptr, GL_FRONT},
        {"inward", Facing::Inward, {}, nullptr, GL_FRONT},
        {"inward, mirrored", Facing::Inward, mirror, nullptr, GL_BACK},
        {"open", Facing::Open, {}, nullptr, 0},
        {"flattened to nothing", Facing::Outward, flat, nullptr, 0},
        {"cut by a section", Facing::Outward, {},
         [](osg::StateSet& m, osg::StateSet&) { m.setMode(GL_CLIP_PLANE0 + 2, osg::StateAttribute::ON); }, 0},
        {"a section switched off", Facing::Outward, {},
         [](osg::StateSet& m, osg::StateSet&) { m.setMode(GL_CLIP_PLANE0, osg::StateAttribute::OFF); }, GL_BACK},
        {"see-through part", Facing::Outward, {},
         [](osg::StateSet& m, osg::StateSet&) { m.setRenderBinDetails(10, "DepthSortedBin"); }, 0},
        {"see-through faces", Facing::Outward, {},
         [](osg::StateSet&, osg::StateSet& f) { f.setRenderingHint(osg::StateSet::TRANSPARENT_BIN); }, 0},
        {"blended part", Facing::Outward, {},
         [](osg::StateSet& m, osg::StateSet&) { m.setMode(GL_BLEND, osg::StateAttribute::ON); }, 0},
    };
    for (const Case& c : cases) {
        // Fresh state sets in each case keep the modes set by one case from leaking into the next.
        model->setStateSet(new osg::StateSet);
        body->getDrawable(0)->setStateSet(new osg::StateSet);
        if (c.state)
            c.state(*model->getStateSet(), *body->getDrawable(0)->getStateSet());
        // With OSG's row-vector convention a vertex goes through the placement first and then
        // through the view from (0, -6, 0) toward the origin.
        const osg::Matrix modelView = c.placement * osg::Matrix::lookAt(osg::Vec3d(0, -6, 0), {}, {0, 0, 1});
        EXPECT_EQ(EffectManager::hiddenSide(path, *body, modelView, c.facing), c.expected) << c.name;
    }
}

// Checks the side actually culled in a cull traversal, for both the faces and the creases, under
// each render mode. It also checks that clearing leaves no culling and no callback behind.
TEST(OneSided, CulledAsTheModeAllowsAndTakenOffWithTheEffect)
{
    osg::ref_ptr<Model> top = new Model;
    osg::ref_ptr<Model> part = new Model;
    part->addChild(bodyOf({CubeSpec{}}).get());
    top->addChild(part.get());
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    effects->setEffectNode(top.get());
    const osg::Vec3d eye(0, -6, 2);
    // Two entries, because the effect adds crease lines beside the faces and both inherit the
    // body's cull side.
    const std::vector<GLenum> back{GL_BACK, GL_BACK}, front{GL_FRONT, GL_FRONT}, none{0, 0}; // faces, creases

    EXPECT_EQ(culledSides(top.get(), eye), back);
    // scale(1, -1, 1) mirrors the part, so the same cube now hides GL_FRONT.
    part->setMatrix(osg::Matrix::scale(1, -1, 1));
    EXPECT_EQ(culledSides(top.get(), eye), front);
    part->setMatrix(osg::Matrix::identity());

    effects->setEffectType(EFFECT_BLANKING);
    EXPECT_EQ(culledSides(top.get(), eye), back) << "hidden line fills depth from the outside only";
    effects->setEffectType(EFFECT_POINT);
    // Only one drawable is left to draw in point mode, because the creases are culled out; the
    // faces that remain are not one-sided.
    EXPECT_EQ(culledSides(top.get(), eye), std::vector<GLenum>{0}) << "points (no edges) show the far side too";
    effects->setEffectType(EFFECT_FLAT);
    effects->setTransparent(true);
    // A transparent effect keeps both drawables but culls neither side.
    EXPECT_EQ(culledSides(top.get(), eye), none) << "a see-through model shows its parts' insides";
    effects->setTransparent(false);
    EXPECT_EQ(culledSides(top.get(), eye), back);

    effects->clearEffect();
    // After clearing, only the faces remain, with no culling set.
    EXPECT_EQ(culledSides(top.get(), eye), std::vector<GLenum>{0}) << "no creases, no culling left behind";
    EXPECT_EQ(part->getChild(0)->getCullCallback(), nullptr);
}

// A merged model's bodies are scanned on the merge's thread and the effect takes those scans instead of
// scanning again on the window's thread. Told apart here by a change the scan ahead cannot have seen:
// one face of a cube pulled off without the array told (dirty), which opens the cube for a new scan.
TEST(Effects, ABodyScannedAheadIsTakenOnceUnlessItChangedSince)
{
    auto pullOffAFace = [](Model& m, bool tell) {
        osg::Geometry* g = m.getChild(0)->asGeode()->getDrawable(0)->asGeometry();
        auto* v = static_cast<osg::Vec3Array*>(g->getVertexArray());
        for (unsigned int i = 0; i < 4; ++i)
            (*v)[i] += osg::Vec3(-0.5f, 0, 0);
        if (tell)
            v->dirty();
    };
    auto scannedClosed = [](Model& m) { return m.getChild(0)->getCullCallback() != nullptr; };
    auto cube = [] {
        osg::ref_ptr<Model> m = new Model;
        m->addChild(bodyOf({CubeSpec{}}).get());
        return m;
    };

    osg::ref_ptr<Model> top = new Model;
    osg::ref_ptr<Model> ahead = cube(), changed = cube(), plain = cube(); // scanned ahead or not
    for (Model* m : {ahead.get(), changed.get(), plain.get()})
        top->addChild(m);
    osg::ref_ptr<Model> gone = cube(); // scanned ahead, gone before the effect
    // The scans ahead run on another thread and finish before the effect starts. gone is released
    // right after, so its scan is made for a body the effect never meets.
    std::thread merging([&] {
        EffectManager::scanAhead(*ahead);
        EffectManager::scanAhead(*changed);
        EffectManager::scanAhead(*gone);
    });
    merging.join();
    gone = nullptr;
    // ahead is changed without dirty(), so only the scan made before the change can still call it
    // closed.
    pullOffAFace(*ahead, false);
    pullOffAFace(*changed, true);
    pullOffAFace(*plain, false);

    osg::ref_ptr<EffectManager> effects = new EffectManager;
    effects->setEffectNode(top.get());
    // ahead still counts as closed, which proves the effect reused the earlier scan instead of
    // looking at the vertices again.
    EXPECT_TRUE(scannedClosed(*ahead)) << "the closed cube of the scan ahead";
    // changed was marked dirty, so its earlier scan was set aside and a new scan found the cube
    // open.
    EXPECT_FALSE(scannedClosed(*changed)) << "scanned again: its array changed";
    // plain had no scan ahead, so the effect scanned it itself and found it open.
    EXPECT_FALSE(scannedClosed(*plain)) << "the face pulled off opens the cube";
    EXPECT_NE(creases(ahead.get()), nullptr);

    // Taken once: the next effect on the same bodies scans them as they are.
    effects->clearEffect();
    effects->setEffectNode(top.get());
    // Once taken, a scan made ahead is not used again: the second pass scans ahead as it stands
    // now and finds it open.
    EXPECT_FALSE(scannedClosed(*ahead));
}

// Each row sets the mode and the three toggles, then reads what the effect left behind. It checks
// whether faces and creases are culled, the model's polygon mode, its colour mask and its lighting
// mode.
TEST(Effects, EachModeByItsState)
{
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    osg::ref_ptr<Model> model = part("p", {1, 0, 0, 1});
    effects->setEffectNode(model.get());
    osg::Drawable* f = faces(model.get());
    osg::Drawable* e = creases(model.get());
    ASSERT_NE(e, nullptr);

    struct Case
    {
        const char* name;
        int type;
        // The three toggles given to the effect for this row.
        bool edgeLine, faceset, lighting;
        // Whether the faces and the creases are expected to escape culling.
        bool facesShown, edgesShown;
        // Expected FRONT polygon mode on the model, or -1 when none is set.
        int mode;
        // Whether the model is expected to carry a colour mask with red off, and an explicit
        // lighting OFF.
        bool masked, unlit;
    };
    // Hidden line draws the faces with their colour masked, so they only fill depth behind the
    // creases. Points set a POINT polygon mode and hide the creases even with edge lines switched
    // on.
    const Case cases[] = {
        {"shaded with edges", EFFECT_FLAT, true, true, true, true, true, -1, false, false},
        {"shaded", EFFECT_FLAT, false, true, true, true, false, -1, false, false},
        {"flat unlit", EFFECT_FLAT, false, true, false, true, false, -1, false, true},
        {"edges alone", EFFECT_FLAT, true, false, true, false, true, -1, false, false},
        {"wireframe", EFFECT_LINE, false, true, true, false, true, -1, false, false},
        {"hidden line", EFFECT_BLANKING, false, false, true, true, true, -1, true, false},
        {"points", EFFECT_POINT, true, true, true, true, false, osg::PolygonMode::POINT, false, false},
    };
    for (const Case& c : cases) {
        effects->setEffectType(c.type);
        effects->setShowEdgeLine(c.edgeLine);
        effects->setShowFaceset(c.faceset);
        effects->setLightingEnabled(c.lighting);
        EXPECT_EQ(effects->getEffectType(), c.type) << c.name;
        EXPECT_EQ(!culled(f), c.facesShown) << c.name;
        EXPECT_EQ(!culled(e), c.edgesShown) << c.name;
        EXPECT_EQ(polygonMode(model.get()), c.mode) << c.name;
        EXPECT_EQ(colourMasked(model.get()), c.masked) << c.name;
        EXPECT_EQ(unlit(model.get()), c.unlit) << c.name;
        // Edges draw their colour whatever the node masks.
        ASSERT_NE(e->getStateSet(), nullptr);
        auto* edgeMask = dynamic_cast<const osg::ColorMask*>(e->getStateSet()->getAttribute(osg::StateAttribute::COLORMASK));
        ASSERT_NE(edgeMask, nullptr);
        EXPECT_TRUE(edgeMask->getRedMask());
    }

    // Outside 0..3: nothing changes.
    effects->setEffectType(7);
    EXPECT_EQ(effects->getEffectType(), EFFECT_POINT);
    effects->setEffectType(-1);
    EXPECT_EQ(effects->getEffectType(), EFFECT_POINT);

    // Clearing forgets the node, resets the type to EFFECT_FLAT, and removes the polygon mode,
    // colour mask and lighting mode. The model's state set itself is kept, which the last check
    // relies on.
    effects->clearEffect();
    EXPECT_EQ(effects->getEffectNode(), nullptr);
    EXPECT_EQ(effects->getEffectType(), EFFECT_FLAT);
    EXPECT_EQ(polygonMode(model.get()), -1);
    EXPECT_FALSE(colourMasked(model.get()));
    EXPECT_EQ(model->getStateSet()->getModeList().count(GL_LIGHTING), 0u);
}

TEST(Effects, TogglesInvertTheirGettersAndTellListenersOncePerChange)
{
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    osg::ref_ptr<Counter> counter = new Counter;
    // The second AddListener of the same listener must not register it twice; otherwise every
    // count below would double.
    effects->AddListener(counter);
    effects->AddListener(counter); // once only
    osg::ref_ptr<Model> model = part("p", {1, 0, 0, 1});
    effects->setEffectNode(model.get());
    // Attaching a node is itself one change.
    EXPECT_EQ(counter->calls, 1);

    struct Toggle
    {
        const char* name;
        void (EffectManager::*set)(bool);
        bool (EffectManager::*get)() const;
    };
    const Toggle toggles[] = {
        {"edges", &EffectManager::setShowEdgeLine, &EffectManager::getShowEdgeLine},
        {"faces", &EffectManager::setShowFaceset, &EffectManager::getShowFaceset},
        {"lighting", &EffectManager::setLightingEnabled, &EffectManager::getLightingEnabled},
        {"transparent", &EffectManager::setTransparent, &EffectManager::getTransparent},
        {"box", &EffectManager::setShowBox, &EffectManager::getShowBox},
    };
    // For each toggle, setting the opposite value is one notification, setting that value again is
    // none, and setting it back is one more. That makes two per toggle.
    for (const Toggle& t : toggles) {
        const bool before = ((*effects).*t.get)();
        const int calls = counter->calls;
        ((*effects).*t.set)(!before);
        EXPECT_EQ(((*effects).*t.get)(), !before) << t.name;
        EXPECT_EQ(counter->calls, calls + 1) << t.name;
        ((*effects).*t.set)(!before); // the same value again: no change, no call
        EXPECT_EQ(counter->calls, calls + 1) << t.name;
        ((*effects).*t.set)(before);
        EXPECT_EQ(((*effects).*t.get)(), before) << t.name;
        EXPECT_EQ(counter->calls, calls + 2) << t.name;
    }
    effects->setEffectType(EFFECT_LINE);
    effects->setEffectType(EFFECT_LINE);
    // 1 for the node, 2 for each of 5 toggles, and 1 for the first EFFECT_LINE, since the repeated
    // call changes nothing: 12 in all.
    EXPECT_EQ(counter->calls, 1 + 2 * 5 + 1);

    effects->RemoveListener(counter.get());
    effects->setEffectType(EFFECT_FLAT);
    // After removal, the switch back to EFFECT_FLAT reaches no listener, so the count stays at 12.
    EXPECT_EQ(counter->calls, 12);
}

// Moving the effect to a second model keeps the mode and the transparency. The first model is
// stripped of its mask, creases, cull callbacks and the effect's blend function.
TEST(Effects, TheModeSurvivesAnotherModelAndTheOldOneIsLeftClean)
{
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    osg::ref_ptr<Model> first = part("first", {1, 0, 0, 1});
    osg::ref_ptr<Model> second = part("second", {0, 0, 1, 1});
    effects->setEffectNode(first.get());
    effects->setEffectType(EFFECT_BLANKING);
    effects->setTransparent(true);

    effects->setEffectNode(second.get());
    EXPECT_EQ(effects->getEffectType(), EFFECT_BLANKING);
    EXPECT_TRUE(colourMasked(second.get()));
    EXPECT_NE(creases(second.get()), nullptr);
    // In hidden line mode the creases must stay drawn, since they are the only visible lines.
    EXPECT_FALSE(culled(creases(second.get())));
    EXPECT_FALSE(colourMasked(first.get()));
    EXPECT_EQ(creases(first.get()), nullptr);
    EXPECT_EQ(faces(first.get())->getCullCallback(), nullptr);
    EXPECT_EQ(first->getStateSet()->getAttribute(osg::StateAttribute::BLENDFUNC), nullptr);

    // Parts added later are taken up on refresh.
    osg::ref_ptr<Model> added = part("added", {0, 1, 0, 1});
    second->addChild(added.get());
    // Children added after the effect was applied get creases and callbacks only when refresh()
    // runs the pass again.
    effects->refresh();
    EXPECT_NE(creases(added.get()), nullptr);
    EXPECT_NE(faces(added.get())->getCullCallback(), nullptr);
}

TEST(Effects, ADrawablesOwnCullTestKeepsItsPlaceAndAsksTheSwitchNestedInIt)
{
    // A merged model's drawables carry the size test of the part each came from: faces or edges
    // switched off must hide them all the same, and taking the effect off leaves their test alone.
    osg::ref_ptr<Model> model = part("merged", {1, 0, 0, 1}, true);
    osg::Geode* body = model->getChild(0)->asGeode();
    osg::Drawable* f = body->getDrawable(0);
    osg::Drawable* e = body->getDrawable(1);
    osg::ref_ptr<PieceCull> faceTest = new PieceCull(body->getBound());
    osg::ref_ptr<PieceCull> edgeTest = new PieceCull(body->getBound());
    f->setCullCallback(faceTest.get());
    e->setCullCallback(edgeTest.get());

    osg::ref_ptr<EffectManager> effects = new EffectManager;
    effects->setEffectNode(model.get());
    // Running the pass twice must not nest the effect's callback twice. The nested callback's own
    // nested callback stays null.
    effects->refresh(); // scanned twice, nested once
    EXPECT_EQ(f->getCullCallback(), faceTest.get());
    EXPECT_EQ(e->getCullCallback(), edgeTest.get());
    ASSERT_NE(faceTest->getNestedCallback(), nullptr);
    EXPECT_EQ(faceTest->getNestedCallback()->getNestedCallback(), nullptr);
    // All four combinations of the two switches: each drawable is culled exactly when its own
    // switch is off, through the callback nested in its PieceCull.
    for (bool faces : {true, false}) {
        for (bool edges : {true, false}) {
            effects->setShowFaceset(faces);
            effects->setShowEdgeLine(edges);
            EXPECT_EQ(culled(f), !faces) << faces << edges;
            EXPECT_EQ(culled(e), !edges) << faces << edges;
        }
    }

    // Clearing takes off only the nested callback. The PieceCull stays in place, and it does not
    // cull the face in this check.
    effects->clearEffect();
    EXPECT_EQ(f->getCullCallback(), faceTest.get());
    EXPECT_EQ(faceTest->getNestedCallback(), nullptr);
    EXPECT_EQ(edgeTest->getNestedCallback(), nullptr);
    EXPECT_FALSE(culled(f));
}

// Copies of one part stacked at one spot, or so near it that no point of them lands half a pixel from
// where a drawn one put it (across or in depth), and a highlight drawing them again under its own state,
// are drawn once per state in a frame; copies further apart, turned enough to be lit otherwise, or each
// under a state of its own are each drawn. Seen in perspective and orthographically, with a pixel about
// 0.68 long at the copies either way (or a thousand times shorter, close up). Counted from the leaves
// the cull traversal leaves to draw.
TEST(Effects, CopiesAtOnePlacementAreDrawnOncePerState)
{
    // A placement tens of millions of units out, where float coordinates keep only a few units of
    // precision.
    const osg::Vec3d far(4.0e7, -3.0e7, 2.0e6);
    // The eye sits 250 back and 40 up from the copies, a distance of about 253.2.
    const osg::Vec3d toEye(0, -250, 40);
    const osg::Vec3d sight = -toEye / toEye.length(); // away from the eye
    const int pixels = 200;
    // About 253.2 × tan 15° ≈ 67.8. This matches half the height of the 30° perspective view at
    // the copies and is used as the orthographic half-width.
    const double halfWidth = toEye.length() * std::tan(osg::DegreesToRadians(15.0)); // of the view, at the copies
    const struct
    {
        const char* name;
        osg::Matrixd projection;
    } views[] = {
        {"perspective", osg::Matrixd::perspective(30.0, 1.0, 0.1, 1000.0)},
        {"orthographic", osg::Matrixd::ortho(-halfWidth, halfWidth, -halfWidth, halfWidth, 0.1, 1000.0)},
    };
    enum Move { Across, AlongSight, Turned, Scaled };
    // 2 × 67.8 / 200 ≈ 0.678 units per pixel at the copies' distance.
    const double pixel = 2.0 * halfWidth / pixels;
    struct Case
    {
        const char* name;
        osg::Vec3d origin;
        Move move;
        // How much the placement changes from one copy to the next.
        double step;   // between one copy and the next: a length, an angle or a scale about the copy's centre
        bool ownState; // each copy under a state of its own
        // With 2 stacks, even copies sit at x 0 and odd copies at x 3, so neighbouring copies in
        // drawing order always alternate between the stacks.
        int stacks;    // copies laid as this many stacks, 3 apart, taken in turn
        // Expected leaves per drawable for each of the plain and highlighted states: 1 when all
        // copies merge, 40 when none do, and 2 for two stacks.
        int drawn;     // each drawable, plain and highlighted
        // Narrows the view by this factor, making each pixel that many times shorter at the
        // copies.
        double zoom = 1.0;
    } cases[] = {
        {"stacked", {}, Across, 0.0, false, 1, 1},
        {"side by side", {}, Across, 2.5, false, 1, 40},
        {"a thousandth apart", {}, Across, 1e-3, false, 1, 1},
        {"0.6 pixels apart", {}, Across, 0.6 * pixel, false, 1, 40},
        {"stacked far from the origin", far, Across, 0.0, false, 1, 1},
        {"a thousandth apart far from the origin", far, Across, 1e-3, false, 1, 1},
        {"0.6 pixels apart far from the origin", far, Across, 0.6 * pixel, false, 1, 40},
        {"a thousandth apart along the line of sight", {}, AlongSight, 1e-3, false, 1, 1},
        {"0.6 pixels apart along the line of sight", {}, AlongSight, 0.6 * pixel, false, 1, 40},
        {"0.6 pixels apart along the line of sight far from the origin", far, AlongSight, 0.6 * pixel, false, 1, 40},
        {"turned a hundred-thousandth of a radian each", {}, Turned, 1e-5, false, 1, 1},
        {"turned a hundredth of a radian each", {}, Turned, 1e-2, false, 1, 40},
        // The centre stays, the corners move 1.3 pixels a copy: found in the centre's cell, then told apart.
        {"grown by 5e-4 each, close up", {}, Scaled, 5e-4, false, 1, 40, 1000.0},
        {"grown by 5e-7 each, close up", {}, Scaled, 5e-7, false, 1, 1, 1000.0},
        {"grown by 5e-4 each, close up far from the origin", far, Scaled, 5e-4, false, 1, 40, 1000.0},
        {"stacked, each under its own state", {}, Across, 0.0, true, 1, 40},
        {"a thousandth apart, each under its own state", {}, Across, 1e-3, true, 1, 40},
        {"two stacks met in turn", {}, Across, 0.0, false, 2, 2},
        {"two near stacks met in turn", {}, Across, 1e-3, false, 2, 2},
    };
    const int copies = 40;
    for (const auto& view : views) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(view.name) + ": " + c.name);
            osg::ref_ptr<Body> body = cubeBody({0, 0, 1, 1}, true);
            osg::ref_ptr<osg::Group> plain = new osg::Group;
            std::vector<osg::Matrixd> placed;
            for (int i = 0; i < copies; ++i) {
                // Offset of the stack this copy belongs to, 3 units per stack along x.
                const osg::Vec3d beside(3.0 * (i % c.stacks), 0, 0);
                // Turned rotates about z and Scaled grows about the copy's own centre. Across
                // moves along x and AlongSight moves along the line of sight. All are applied
                // before the placement translation.
                placed.push_back(c.move == Turned   ? osg::Matrixd::rotate(c.step * i, osg::Vec3d(0, 0, 1))
                                 : c.move == Scaled ? osg::Matrixd::scale(osg::Vec3d(1, 1, 1) * (1.0 + c.step * i))
                                 : c.move == Across ? osg::Matrixd::translate(osg::Vec3d(c.step * i, 0, 0))
                                                    : osg::Matrixd::translate(sight * (c.step * i)));
                // Translates after the move, so turning and scaling happen about the cube's centre
                // before it is put in place.
                placed.back().postMultTranslate(c.origin + beside);
                osg::ref_ptr<osg::MatrixTransform> copy = new osg::MatrixTransform(placed.back());
                copy->addChild(body.get());
                // A Material of its own gives each copy a distinct state set, so its leaves land
                // under a separate state graph node.
                if (c.ownState)
                    copy->getOrCreateStateSet()->setAttribute(new osg::Material);
                plain->addChild(copy.get());
            }
            // The selection highlight's way: the same copies again, blended without the depth test.
            osg::ref_ptr<osg::Group> highlight = new osg::Group;
            osg::StateSet* hs = highlight->getOrCreateStateSet();
            hs->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
            hs->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
            hs->setRenderBinDetails(17, "DepthSortedBin");
            for (unsigned int i = 0; i < plain->getNumChildren(); ++i)
                highlight->addChild(plain->getChild(i));
            osg::ref_ptr<osg::Group> scene = new osg::Group;
            scene->addChild(plain.get());
            scene->addChild(highlight.get());
            osg::ref_ptr<EffectManager> effects = new EffectManager;
            // The effect is applied to the whole scene before culling, so merging is counted with
            // the effect active.
            effects->setEffectNode(scene.get());

            // For Across the view aims at the middle of the spread, step × 20 along, plus 1.5, the
            // halfway point to the second stack. Other moves aim at the origin.
            const osg::Vec3d centre =
                c.origin + (c.move == Across ? osg::Vec3d(c.step * copies / 2 + 1.5, 0, 0) : osg::Vec3d());
            // What the case stands for, by the view's own matrices: how far the first copy's corners
            // lie from the second's, across the window or in depth (in pixels at that depth).
            const osg::Matrixd lookAt = osg::Matrixd::lookAt(centre + toEye, centre, osg::Vec3d(0, 0, 1));
            const osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, pixels, pixels);
            osg::Matrixd projection = view.projection; // narrowed about the middle of the view
            // Scaling clip x and y by zoom about the view's middle narrows the view, and pixelHere
            // shrinks to match: 0.678 / 1000 close up.
            projection.postMultScale(osg::Vec3d(c.zoom, c.zoom, 1.0));
            const double pixelHere = pixel / c.zoom;
            // Vec3d * Matrixd divides by w, so multiplying eye coordinates by this gives window
            // coordinates in pixels.
            const osg::Matrixd window = projection * viewport->computeWindowMatrix();
            double apart = 0.0;
            // Three corners are compared between copy 0 and copy c.stacks, the next copy of the
            // same stack. The largest gap across the window or in depth is kept.
            for (const osg::Vec3& corner : {osg::Vec3(-1, -1, -1), osg::Vec3(1, 1, 1), osg::Vec3(1, -1, 1)}) {
                const osg::Vec3d e0 = osg::Vec3d(corner) * placed[0] * lookAt;
                const osg::Vec3d e1 = osg::Vec3d(corner) * placed[c.stacks] * lookAt;
                const osg::Vec3d w0 = e0 * window, w1 = e1 * window;
                const double across = osg::Vec2d(w1.x() - w0.x(), w1.y() - w0.y()).length();
                // The depth gap is measured in pixels at the copy's depth. In perspective (w ≠ 1)
                // a pixel widens in proportion to distance, so the gap is scaled by 253.2 /
                // distance. Orthographic views keep the factor at 1.
                const double inDepth = std::abs(e1.z() - e0.z()) / pixelHere *
                                       (view.projection(3, 3) == 1.0 ? 1.0 : toEye.length() / -e0.z());
                apart = std::max({apart, across, inDepth});
            }
            // Ties each case to its meaning. Merged cases must lie under 0.01 pixel apart, and the
            // 0.6-pixel cases about 0.6 apart. Grown cases must move more than a pixel: a 5e-4
            // growth moves a corner √3 away by 8.7e-4, which is about 1.3 pixels of 6.8e-4.
            if (c.drawn < copies) {
                EXPECT_LT(apart, 0.01);
            } else if (c.step == 0.6 * pixel) {
                EXPECT_NEAR(apart, 0.6, 0.05);
            } else if (c.move == Scaled) {
                EXPECT_GT(apart, 1.0);
            }

            osg::ref_ptr<osgUtil::CullVisitor> cull;
            osg::ref_ptr<osgUtil::StateGraph> graph =
                nerio_test::cullScene(scene.get(), centre + toEye, centre, pixels, osg::CullSettings::DEFAULT_CULLING,
                                      1.0f, &cull, &projection);
            // Leaves per drawable, apart for the highlight's state and the plain one.
            std::map<std::pair<const osg::Drawable*, bool>, int> drawn;
            std::function<void(const osgUtil::StateGraph&, bool)> walk = [&](const osgUtil::StateGraph& node, bool lit) {
                // Once any ancestor state graph node holds the highlight's state set, everything
                // below counts as highlighted.
                lit = lit || node.getStateSet() == hs;
                for (const auto& leaf : node._leaves)
                    ++drawn[{leaf->getDrawable(), lit}];
                for (const auto& child : node._children)
                    walk(*child.second, lit);
            };
            walk(*graph, false);
            // Close up, the edges (one side's loop) are out of view.
            const unsigned int inView = c.zoom > 1.0 ? 1 : body->getNumDrawables();
            for (unsigned int d = 0; d < inView; ++d) {
                for (bool lit : {false, true})
                    EXPECT_EQ((drawn[{body->getDrawable(d), lit}]), c.drawn) << "drawable " << d << (lit ? " highlighted" : "");
            }
            // Cleared for each case so the bodies carry no callbacks into the next case's new
            // effect.
            effects->clearEffect();
        }
    }
}

// Hidden line masks the colour of the model's faces, not that of its product annotations.
TEST(Effects, HiddenLineKeepsProductAnnotationsDrawn)
{
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    osg::ref_ptr<Model> model = part("p", {1, 0, 0, 1});
    // A PMI child of the model under hidden line must get a ColorMask of its own with red, green
    // and blue on, overriding the model's mask. Clearing removes it.
    osg::ref_ptr<PMI> pmi = new PMI;
    model->addChild(pmi.get());
    effects->setEffectNode(model.get());
    effects->setEffectType(EFFECT_BLANKING);
    ASSERT_TRUE(colourMasked(model.get()));
    const osg::StateSet* ss = pmi->getStateSet();
    auto* mask = ss ? dynamic_cast<const osg::ColorMask*>(ss->getAttribute(osg::StateAttribute::COLORMASK)) : nullptr;
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->getRedMask() && mask->getGreenMask() && mask->getBlueMask());

    effects->clearEffect();
    EXPECT_EQ(pmi->getStateSet()->getAttribute(osg::StateAttribute::COLORMASK), nullptr);
}

// The model's own transparency gives its state set a blend function and bin of its own. The
// effect's transparency must replace them and then put back the very same blend object, bin number
// and bin name. It must also remove the BlendColor and Depth attributes it added.
TEST(Effects, WholeModelTransparencyPutsTheModelsOwnBlendingBack)
{
    osg::ref_ptr<EffectManager> effects = new EffectManager;
    osg::ref_ptr<Model> model = part("p", {1, 0, 0, 1});
    model->setTransparent(0.5);
    osg::StateSet* ss = model->getStateSet();
    osg::ref_ptr<osg::StateAttribute> own = ss->getAttribute(osg::StateAttribute::BLENDFUNC);
    const int bin = ss->getBinNumber();
    const std::string binName = ss->getBinName();
    effects->setEffectNode(model.get());

    effects->setTransparent(true);
    auto* blend = dynamic_cast<osg::BlendFunc*>(ss->getAttribute(osg::StateAttribute::BLENDFUNC));
    ASSERT_NE(blend, nullptr);
    // The effect blends by a constant alpha rather than the model's own blend.
    EXPECT_EQ(blend->getSource(), GLenum(GL_CONSTANT_ALPHA));
    EXPECT_EQ(ss->getBinName(), "DepthSortedBin");

    effects->setTransparent(false);
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::BLENDFUNC), own.get());
    EXPECT_EQ(ss->getBinNumber(), bin);
    EXPECT_EQ(ss->getBinName(), binName);
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::BLENDCOLOR), nullptr);
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::DEPTH), nullptr);
}

// The box drawn around the model, near the origin and where survey plans place parts (a float keeps
// 1 at 1e7 and 4 at 3.95e7: corners kept in floats there took the unit cube's sides away).
TEST(Effects, BoundingBoxFollowsTheModel)
{
    // 10 is near the origin. 1e7 and 3.95e7 are where a float's spacing reaches 1 and 4, so
    // corners kept in floats would lose the 2-unit box.
    for (double x : {10.0, 1e7, 3.95e7}) {
        SCOPED_TRACE(x);
        osg::ref_ptr<EffectManager> effects = new EffectManager;
        osg::ref_ptr<Model> model = part("p", {1, 0, 0, 1});
        model->setMatrix(osg::Matrix::translate(x, 3.3e6, 0));
        effects->setShowBox(true);
        // With no model yet, showing the box creates nothing.
        EXPECT_EQ(effects->getBoxNode(), nullptr); // no model yet
        effects->setEffectNode(model.get());
        ASSERT_NE(effects->getBoxNode(), nullptr);
        // The box is held as the effect manager's only child, and hiding it removes that child
        // again.
        EXPECT_EQ(effects->getNumChildren(), 1u);
        const osg::BoundingBoxd box = Vantor::boundsOf(*effects->getBoxNode());
        // boundsOf gives a double box, so the box around the unit cube must come back exactly x ±
        // 1 even at 3.95e7.
        EXPECT_DOUBLE_EQ(box.xMin(), x - 1);
        EXPECT_DOUBLE_EQ(box.xMax(), x + 1);
        EXPECT_DOUBLE_EQ(box.yMax() - box.yMin(), 2.0);
        effects->setShowBox(false);
        EXPECT_EQ(effects->getBoxNode(), nullptr);
        EXPECT_EQ(effects->getNumChildren(), 0u);
    }
}

// Material command

namespace {

// Every value of a state set that the command may touch, compared bit for bit.
struct StateShot
{
    bool hasStateSet = false;
    // The Material attribute's address, compared when an undo must bring back the very same
    // object.
    const osg::StateAttribute* material = nullptr;
    // For front and back: ambient, diffuse, specular and emission (16 floats) plus shininess. That
    // is 34 floats, plus the colour mode and the front-and-back flag, 36 in all.
    std::vector<float> values;
    const osg::StateAttribute* blend = nullptr;
    // The GL_BLEND mode value, or -1 when the mode is not listed, so unlisted and OFF differ.
    int blendMode = -1;
    int hint = 0, bin = 0, binMode = 0;
    std::string binName;
    // The model's own transparency; stays 0 for nodes that are not Models.
    double transparent = 0;

    static StateShot of(osg::Node* node)
    {
        StateShot s;
        if (auto* m = dynamic_cast<Model*>(node))
            s.transparent = m->getTransparent();
        osg::StateSet* ss = node->getStateSet();
        s.hasStateSet = ss != nullptr;
        // Without a state set every other field keeps its default, so two such snapshots compare
        // equal.
        if (!ss)
            return s;
        s.material = ss->getAttribute(osg::StateAttribute::MATERIAL);
        if (auto* m = dynamic_cast<const osg::Material*>(s.material)) {
            for (auto face : {osg::Material::FRONT, osg::Material::BACK}) {
                for (const osg::Vec4& v : {m->getAmbient(face), m->getDiffuse(face), m->getSpecular(face), m->getEmission(face)})
                    s.values.insert(s.values.end(), v.ptr(), v.ptr() + 4);
                s.values.push_back(m->getShininess(face));
            }
            s.values.push_back(float(m->getColorMode()));
            s.values.push_back(m->getDiffuseFrontAndBack() ? 1.0f : 0.0f);
        }
        s.blend = ss->getAttribute(osg::StateAttribute::BLENDFUNC);
        const auto& modes = ss->getModeList();
        s.blendMode = modes.count(GL_BLEND) ? int(modes.at(GL_BLEND)) : -1;
        s.hint = ss->getRenderingHint();
        s.bin = ss->getBinNumber();
        s.binMode = ss->getRenderBinMode();
        s.binName = ss->getBinName();
        return s;
    }
    // Undo must bring back the very attribute objects; a redo makes new ones with the same values.
    bool same(const StateShot& o, bool sameObjects) const
    {
        if (sameObjects && (material != o.material || blend != o.blend))
            return false;
        return hasStateSet == o.hasStateSet && (material != nullptr) == (o.material != nullptr) &&
               (blend != nullptr) == (o.blend != nullptr) && blendMode == o.blendMode &&
               hint == o.hint && bin == o.bin && binMode == o.binMode && binName == o.binName &&
               std::memcmp(&transparent, &o.transparent, sizeof transparent) == 0 && values.size() == o.values.size() &&
               (values.empty() || std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0);
    }
};

// A fresh command manager, so no history is shared between checks.
std::shared_ptr<CommandManager> commands() { return std::make_shared<CommandManager>(); }

} // namespace

// plain starts with no state set. recoloured has a colour of its own and is 0.8 transparent. Each
// step's snapshot of all three nodes is kept, so undo can be checked against the state before each
// step and redo against the state after it.
TEST(SetMaterial, ColourAndTransparencyUndoBitExact)
{
    auto manager = commands();
    osg::ref_ptr<Model> top = new Model;
    osg::ref_ptr<Model> plain = part("plain", {0.2f, 0.4f, 0.6f, 1});
    osg::ref_ptr<Model> recoloured = part("recoloured", {1, 1, 1, 1});
    recoloured->setColor({0.1f, 0.7f, 0.3f, 1});
    recoloured->setTransparent(0.8);
    top->addChild(plain.get());
    top->addChild(recoloured.get());
    const std::vector<osg::Node*> all = {top.get(), plain.get(), recoloured.get()};
    std::vector<StateShot> before;
    for (osg::Node* n : all)
        before.push_back(StateShot::of(n));

    struct Step
    {
        const char* name;
        std::list<osg::ref_ptr<osg::Node>> nodes;
        osg::Vec4f colour;
        double value;
        MATERIALTYPE type;
    };
    // The last step lists plain twice, so repeating a node in one command must still undo to the
    // state before it.
    const Step steps[] = {
        {"colour of two", {plain, recoloured}, {1.0f, 0.5f, 0.25f, 1.0f}, 0.2, MATERIAL_COLOR},
        {"transparency of one", {plain}, {0, 0, 0, 0}, 0.35, MATERIAL_TRANSPARENT},
        {"transparency of the assembly", {top}, {0, 0, 0, 0}, 0.5, MATERIAL_TRANSPARENT},
        {"opaque again", {recoloured}, {0, 0, 0, 0}, 1.0, MATERIAL_TRANSPARENT},
        {"listed twice", {plain, plain}, {0.9f, 0.1f, 0.1f, 1.0f}, 0.2, MATERIAL_COLOR},
    };
    std::vector<std::vector<StateShot>> after;
    for (const Step& s : steps) {
        // Colour steps pass 0.2 as the value and transparency steps pass a zero colour. The
        // readback below shows that neither changes the other setting.
        ASSERT_TRUE(manager->DoCommand(std::make_shared<SetMaterialCommand>(s.nodes, s.colour, s.value, s.type))) << s.name;
        std::vector<StateShot> shot;
        for (osg::Node* n : all)
            shot.push_back(StateShot::of(n));
        after.push_back(shot);
    }
    // What the host and the property panel read back.
    EXPECT_EQ(plain->getColor(), osg::Vec4f(0.9f, 0.1f, 0.1f, 0.5f));
    EXPECT_EQ(plain->getTransparent(), 0.5);
    // recoloured was made opaque again after the colour step, so its alpha is back to 1.
    EXPECT_EQ(recoloured->getTransparent(), 1.0);
    EXPECT_EQ(recoloured->getColor(), osg::Vec4f(1.0f, 0.5f, 0.25f, 1.0f));

    // Undo walks back through every state exactly; redo forward again.
    for (int i = int(std::size(steps)) - 1; i >= 0; --i) {
        ASSERT_TRUE(manager->Undo());
        const std::vector<StateShot>& expected = i == 0 ? before : after[std::size_t(i) - 1];
        for (std::size_t n = 0; n < all.size(); ++n)
            EXPECT_TRUE(StateShot::of(all[n]).same(expected[n], true)) << "undo of " << steps[i].name << ", node " << n;
    }
    EXPECT_EQ(plain->getStateSet(), nullptr) << "a node that had no state set gets none back";
    // Redo may build new attribute objects, so only the values are compared.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(manager->Redo());
        for (std::size_t n = 0; n < all.size(); ++n)
            EXPECT_TRUE(StateShot::of(all[n]).same(after[i][n], false)) << "redo of " << steps[i].name << ", node " << n;
    }
}

TEST(SetMaterial, TransparencyKeepsTheShownColourAndBlends)
{
    auto manager = commands();
    osg::ref_ptr<Model> model = part("p", {0.2f, 0.4f, 0.6f, 1});
    ASSERT_TRUE(manager->DoCommand(
        std::make_shared<SetMaterialCommand>(osg::ref_ptr<osg::Node>(model), osg::Vec4f(), 0.5, MATERIAL_TRANSPARENT)));
    // Transparency keeps the shown red, green and blue and writes the new value into alpha.
    EXPECT_EQ(model->getColor(), osg::Vec4f(0.2f, 0.4f, 0.6f, 0.5f));
    osg::StateSet* ss = model->getStateSet();
    EXPECT_NE(ss->getAttribute(osg::StateAttribute::BLENDFUNC), nullptr);
    EXPECT_EQ(ss->getRenderingHint(), int(osg::StateSet::TRANSPARENT_BIN));
}

// Colour channels and transparency are clamped to 0..1. A NaN anywhere, or a type other than
// colour and transparency, makes DoCommand fail and leaves no undo step. The model also gets no
// state set.
TEST(SetMaterial, OutOfRangeIsClampedNanChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        osg::Vec4f colour;
        double value;
        MATERIALTYPE type;
        bool ok;
        osg::Vec4f colourAfter;
        double transparentAfter;
    };
    const Case cases[] = {
        {"colour above and below", {2.0f, -1.0f, 0.5f, 1.0f}, 0.2, MATERIAL_COLOR, true, {1.0f, 0.0f, 0.5f, 1.0f}, 1.0},
        {"transparency above", {}, 1.7, MATERIAL_TRANSPARENT, true, {0.2f, 0.4f, 0.6f, 1.0f}, 1.0},
        {"transparency below", {}, -0.3, MATERIAL_TRANSPARENT, true, {0.2f, 0.4f, 0.6f, 0.0f}, 0.0},
        {"NaN transparency", {}, nan, MATERIAL_TRANSPARENT, false, {}, 1.0},
        {"NaN channel", {fnan, 0, 0, 1}, 0.2, MATERIAL_COLOR, false, {}, 1.0},
        {"unknown type", {1, 0, 0, 1}, 0.2, MATERIALTYPE(3), false, {}, 1.0},
    };
    for (const Case& c : cases) {
        auto manager = commands();
        osg::ref_ptr<Model> model = part("p", {0.2f, 0.4f, 0.6f, 1});
        const bool ok = manager->DoCommand(
            std::make_shared<SetMaterialCommand>(osg::ref_ptr<osg::Node>(model), c.colour, c.value, c.type));
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(manager->CanUndo(), c.ok) << c.name;
        // An untouched model reads back 1.0, fully opaque.
        EXPECT_EQ(model->getTransparent(), c.transparentAfter) << c.name;
        if (c.ok)
            EXPECT_EQ(model->getColor(), c.colourAfter) << c.name;
        else
            EXPECT_EQ(model->getStateSet(), nullptr) << c.name;
    }
    // No node at all: nothing to do, no step.
    auto manager = commands();
    // A list holding only a null node gives the command nothing to act on, so no step is recorded.
    EXPECT_FALSE(manager->DoCommand(
        std::make_shared<SetMaterialCommand>(std::list<osg::ref_ptr<osg::Node>>{nullptr}, osg::Vec4f(1, 0, 0, 1), 0.2, MATERIAL_COLOR)));
}

namespace {

// Bytes in use on the heap, as the allocator counts them: a measure apart from the commands' own.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// An assembly of sub-assemblies whose parts start in every state the command meets: only their faces'
// colour, a colour of their own, see-through already, and two parts sharing one state set.
struct Assembly
{
    osg::ref_ptr<Model> top = new Model;
    std::vector<osg::ref_ptr<Model>> groups;
    std::vector<osg::ref_ptr<Model>> parts;
    // Every node in order: top, then each group followed by its parts, so snapshots line up by
    // index.
    std::vector<osg::Node*> all;

    Assembly(int groupCount, int partsPerGroup)
    {
        all.push_back(top.get());
        for (int g = 0; g < groupCount; ++g) {
            groups.push_back(new Model);
            top->addChild(groups.back().get());
            all.push_back(groups.back().get());
            for (int p = 0; p < partsPerGroup; ++p) {
                // Spreads the starting colours over 97 shades by the part's overall index.
                const float t = float(parts.size() % 97) / 97.0f;
                parts.push_back(part("p", {t, 1.0f - t, 0.5f, 1.0f}));
                Model* m = parts.back().get();
                // p % 4 picks the starting state. 0 keeps only its faces' colour, 1 gets a colour
                // of its own, and 2 gets a colour and 0.6 transparency. 3 shares the state set of
                // part 2 before it: the current part is already at size - 1, so size - 2 is the
                // previous part.
                if (p % 4 == 1)
                    m->setColor({1.0f - t, 0.25f, t, 1.0f});
                if (p % 4 == 2) {
                    m->setColor({0.3f, t, 0.7f, 1.0f});
                    m->setTransparent(0.6);
                }
                if (p % 4 == 3)
                    m->setStateSet(parts[parts.size() - 2]->getStateSet());
                groups.back()->addChild(m);
                all.push_back(m);
            }
        }
    }
    std::vector<StateShot> shot() const
    {
        std::vector<StateShot> s;
        for (osg::Node* n : all)
            s.push_back(StateShot::of(n));
        return s;
    }
};

// The opacity a host animating the top would send at its i-th record; now and then fully opaque.
double animatedOpacity(int i) { return i % 7 == 6 ? 1.0 : 0.1 + 0.1 * double(i % 7); }

} // namespace

// 20 groups of 40 parts give 821 nodes. The first 7 steps cover every opacity, 1.0 included, so
// each part has already gained its material and blending before the heap is measured.
TEST(SetMaterial, RepeatedTransparencyKeepsOnlyWhatItChanged)
{
    // Each step makes the whole assembly see-through again: a step keeps a few bytes a part, not a copy
    // of every part's state, and the history stays within its memory bound, the oldest steps dropped.
    Assembly model(20, 40);
    auto manager = commands();
    for (int i = 0; i < 7; ++i) // every part gets its material and blending once
        ASSERT_TRUE(manager->DoCommand(std::make_shared<SetMaterialCommand>(
            osg::ref_ptr<osg::Node>(model.top), osg::Vec4f(), animatedOpacity(i), MATERIAL_TRANSPARENT)));
    const std::size_t steps = 140;
    const std::size_t heldBefore = heapInUse();
    for (std::size_t i = 0; i < steps; ++i)
        ASSERT_TRUE(manager->DoCommand(std::make_shared<SetMaterialCommand>(
            osg::ref_ptr<osg::Node>(model.top), osg::Vec4f(), animatedOpacity(int(i)), MATERIAL_TRANSPARENT)));
    const std::size_t heldAfter = heapInUse();
    // std::min keeps the difference at 0 if the heap shrank, so it does not wrap. Growth over 140
    // steps × 821 nodes must stay under 64 bytes per node and step.
    const double perPartAndStep = double(heldAfter - std::min(heldAfter, heldBefore)) / double(steps * model.all.size());
    EXPECT_LT(perPartAndStep, 64.0) << "bytes kept for undo per part and step";

    // 512 KiB of history, with the step count left at its maximum so only the byte bound drops
    // steps.
    const std::size_t bound = std::size_t(512) << 10;
    auto bounded = commands();
    bounded->setHistoryBounds(CommandManager::MaxUndoSteps, bound);
    const std::size_t start = heapInUse();
    std::size_t most = 0;
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        ASSERT_TRUE(bounded->DoCommand(std::make_shared<SetMaterialCommand>(
            osg::ref_ptr<osg::Node>(model.top), osg::Vec4f(), animatedOpacity(i), MATERIAL_TRANSPARENT)));
        // The heap is sampled every 20 runs, and the largest growth since start is kept.
        if (i % 20 == 19) {
            const std::size_t now = heapInUse();
            most = std::max(most, now - std::min(now, start));
        }
    }
    // Fewer kept steps than were done shows that the oldest steps were dropped.
    EXPECT_LT(bounded->undoCount(), std::size_t(runs));
    EXPECT_LE(bounded->historyBytes(), bound);
    // What the commands say they keep is near what they hold: the heap never grew past twice the bound.
    EXPECT_LT(most, 2 * bound) << "heap held by the bounded history";
}

TEST(SetMaterial, UndoStaysExactWhenOldStepsAreDropped)
{
    // 3 groups of 8 parts give 28 nodes. Only 12 steps are kept, so 28 of the 40 steps fall out of
    // the history.
    Assembly model(3, 8);
    auto manager = commands();
    const std::size_t kept = 12;
    manager->setHistoryBounds(kept, CommandManager::MaxHistoryBytes);

    // See-through steps on the top and on one sub-assembly, colours of single parts and of a list:
    // every state a part can be in meets every other.
    std::vector<std::vector<StateShot>> after;
    const int steps = 40;
    for (int i = 0; i < steps; ++i) {
        std::shared_ptr<SetMaterialCommand> command;
        // Four kinds of step in turn: transparency of the top, transparency of one group (opaque
        // when i % 3 is 0), the colour of one part, and a colour for a list that holds part 3
        // twice and a whole group.
        switch (i % 4) {
        case 0:
            command = std::make_shared<SetMaterialCommand>(osg::ref_ptr<osg::Node>(model.top), osg::Vec4f(),
                                                           animatedOpacity(i / 4), MATERIAL_TRANSPARENT);
            break;
        case 1:
            command = std::make_shared<SetMaterialCommand>(osg::ref_ptr<osg::Node>(model.groups[std::size_t(i) % 3]),
                                                           osg::Vec4f(), i % 3 == 0 ? 1.0 : 0.45, MATERIAL_TRANSPARENT);
            break;
        case 2:
            command = std::make_shared<SetMaterialCommand>(osg::ref_ptr<osg::Node>(model.parts[std::size_t(i) % 24]),
                                                           osg::Vec4f(0.1f * float(i % 10), 0.5f, 0.2f, 1.0f), 0.2,
                                                           MATERIAL_COLOR);
            break;
        default:
            command = std::make_shared<SetMaterialCommand>(
                std::list<osg::ref_ptr<osg::Node>>{model.parts[3], model.parts[10], model.parts[3], model.groups[1]},
                osg::Vec4f(0.9f, 0.05f * float(i % 20), 0.4f, 1.0f), 0.2, MATERIAL_COLOR);
            break;
        }
        ASSERT_TRUE(manager->DoCommand(command)) << "step " << i;
        after.push_back(model.shot());
    }
    ASSERT_EQ(manager->undoCount(), kept);

    // Each kept step undoes to exactly what the step before it left, objects included.
    for (std::size_t k = 0; k < kept; ++k) {
        ASSERT_TRUE(manager->Undo());
        // after[k] is the state after step k. Undoing step 39 - k must give after[38 - k].
        const std::vector<StateShot>& expected = after[after.size() - 2 - k];
        for (std::size_t n = 0; n < model.all.size(); ++n)
            EXPECT_TRUE(StateShot::of(model.all[n]).same(expected[n], true))
                << "undo of step " << steps - 1 - int(k) << ", node " << n;
    }
    // Twelve undos reach the state after step 27, and nothing older can be undone.
    EXPECT_FALSE(manager->Undo()) << "the older steps were dropped";
    for (std::size_t k = 0; k < kept; ++k) {
        ASSERT_TRUE(manager->Redo());
        // Redo k brings back the state after step 28 + k.
        const std::vector<StateShot>& expected = after[after.size() - kept + k];
        for (std::size_t n = 0; n < model.all.size(); ++n)
            EXPECT_TRUE(StateShot::of(model.all[n]).same(expected[n], false)) << "redo " << k << ", node " << n;
    }

    // A history that kept every step walks back to the very first state.
    Assembly again(3, 8);
    const std::vector<StateShot> first = again.shot();
    auto whole = commands();
    // Steps alternate between group 1 (even i) and the top (odd i). A manager with default bounds
    // must keep all 30, so undoing them all gives the exact starting snapshot, the same objects
    // included.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(whole->DoCommand(std::make_shared<SetMaterialCommand>(
            osg::ref_ptr<osg::Node>(i % 2 ? again.top : again.groups[1]), osg::Vec4f(), animatedOpacity(i),
            MATERIAL_TRANSPARENT)));
    while (whole->Undo()) {
    }
    for (std::size_t n = 0; n < again.all.size(); ++n)
        EXPECT_TRUE(StateShot::of(again.all[n]).same(first[n], true)) << "node " << n;
}
