/*
 * Builds small models with fixture writers, reads them into scene graphs through DazoReaderWriter,
 * and checks what the scene shows against what was written. DazoWriter saves are read back and
 * compared as outline text from describe, or taken apart record by record by idsOf to check which
 * ids survive. Damaged archives and bills of materials start from a good fixture with one member,
 * field or byte changed. Each of them must give a null node and a reason that holds a given word.
 * read and options are the usual way into the reader, and Recorder collects the listener's calls
 * during one read.
 */
#include "ReaderFixtures.h"
#include "ZipDirectory.h"

#include "vantor/dazoreader/DazoArchiveStream.h"
#include "vantor/dazoreader/DazoJsonWriter.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/dazoreader/DazoSceneData.h"
#include "vantor/dazoreader/DazoWriter.h"
#include "vantor/model/PMI.h"
#include "vantor/util/JsonParse.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <osg/Material>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace reader_test;

namespace {

// Sample models are looked for in the build tree's Samples folder, so the tests that use
// BoltedBracket.dazo need it to be there.
const std::string Samples = std::string(NERIO_BIN_DIR) + "/Samples/";

// Each call makes a config of its own. pmi makes annotations drawn as PMI nodes, edge adds an edge
// drawable after a body's faces, and merge joins faces of one colour into one drawable, as the
// tests below show.
std::shared_ptr<ReaderConfig> options(bool pmi, bool edge, bool merge)
{
    auto c = std::make_shared<ReaderConfig>();
    c->readPMI = pmi;
    c->readEdge = edge;
    c->mergeFace = merge;
    return c;
}

// Each call uses a new reader, so nothing carries over from an earlier read. A null config leaves
// the reader's defaults, which the tests show draw no edges, merge no faces and draw no
// annotations. The reason is copied out only when a string is given for it, and the node is null
// on failure.
osg::ref_ptr<osg::Node> read(const std::string& path, std::shared_ptr<ReaderConfig> config = nullptr,
                             std::string* error = nullptr)
{
    DazoReaderWriter reader;
    reader.setConfig(config);
    osg::ref_ptr<osg::Node> node = reader.readNode(path);
    if (error)
        *error = reader.lastError();
    return node;
}

// Counts each callback and keeps the progress values in the order they came. A test can then check
// that a read started once, that the reader never reported "finished" itself, and that progress
// never fell.
struct Recorder : ReaderListener {
    void onReadStarted() override { ++started; }
    void onReadProgress(const std::string&, const float& v) override { values.push_back(v); }
    void onReadFinished() override { ++finished; }
    void onReadCancelled() override { ++cancelled; }
    int started = 0, finished = 0, cancelled = 0;
    std::vector<float> values;
};

// Everything a reader of the scene can see, model by model, as text: names, ids, placements,
// visibility, faces, colours, edges and annotations.
void describe(osg::Node* node, std::ostringstream& out, int depth, bool withIds)
{
    // Nodes that are not models end the walk. Bodies and annotations are therefore reported only
    // on their owning model's line.
    auto* model = dynamic_cast<Vantor::Model*>(node);
    if (!model)
        return;
    // One line per model, indented two spaces per depth: name, the id if wanted, the sixteen
    // matrix entries, and shown or hidden from the node mask. Rounding to thousandths keeps float
    // noise from a save from making two equal scenes differ; for example 10.0000004 prints as 10.
    out << std::string(depth * 2, ' ') << model->getName();
    if (withIds)
        out << " #" << model->getModelID();
    const osg::Matrixd& m = model->getMatrix();
    out << " at";
    for (int i = 0; i < 16; ++i)
        out << ' ' << std::round(m.ptr()[i] * 1000) / 1000;
    out << (model->getNodeMask() ? " shown" : " hidden");
    for (unsigned int i = 0; i < model->getNumChildren(); ++i) {
        osg::Node* c = model->getChild(i);
        // Each direct body child gives its triangle and edge counts, then one colour per drawable
        // whose first primitive set is a triangle list. Edge drawables are skipped, and each
        // colour is printed as 0..255 channels r/g/b/a.
        if (auto* body = dynamic_cast<Vantor::Body*>(c)) {
            reader_test::SceneCount count;
            body->accept(count);
            out << " | body " << count.triangles << " triangles, " << count.edges << " edges, colours";
            for (unsigned int d = 0; d < body->getNumDrawables(); ++d) {
                const auto* g = body->getDrawable(d)->asGeometry();
                const auto* colours = g ? dynamic_cast<const osg::Vec4Array*>(g->getColorArray()) : nullptr;
                // Only the first colour of a drawable is printed, so a drawable with per-vertex
                // colours is described by its first vertex alone.
                if (colours && !colours->empty() && g->getPrimitiveSet(0)->getMode() == GL_TRIANGLES)
                    out << ' ' << std::lround(colours->front().r() * 255) << '/' << std::lround(colours->front().g() * 255)
                        << '/' << std::lround(colours->front().b() * 255) << '/' << std::lround(colours->front().a() * 255);
            }
        } else if (dynamic_cast<Vantor::PMI*>(c)) {
            out << " | PMI " << c->getName();
        }
    }
    out << '\n';
    // Child models follow their parent's line, so the text is a depth-first outline. Two scenes
    // with the same outline count as the same to the tests.
    for (unsigned int i = 0; i < model->getModelChildrenNum(); ++i)
        describe(model->getModelChild(i), out, depth + 1, withIds);
}

// withIds false is for comparisons where the models get new ids, as when a bill of materials loads
// a part file again.
std::string describe(osg::Node* node, bool withIds = true)
{
    std::ostringstream out;
    describe(node, out, 0, withIds);
    return out.str();
}

osg::Vec3d translation(osg::Node* model)
{
    // The cast assumes the node is a Vantor::Model; callers pass models found through child or the
    // read's root.
    return static_cast<Vantor::Model*>(model)->getMatrix().getTrans();
}

} // namespace

TEST(DazoReader, ReadsTheAssemblyWithSharedPartsColoursAndDocuments)
{
    dazo_test::ScratchDir dir;
    Vantor::DazoLayout::ProgramDocuments docs;
    // Both documents are written into the archive and must come back byte for byte under the names
    // note and view.
    docs.note = R"({"notes":[1]})";
    docs.view = R"({"userview_list":[]})";
    const std::string file = dir.file("small.dazo");
    ASSERT_TRUE(writeSmallAssembly(file, docs));

    // A reader of its own, not read(), because the listener and GetUserData both need the reader
    // that did the read.
    DazoReaderWriter reader;
    Recorder listener;
    reader.setListener(&listener);
    osg::ref_ptr<osg::Node> root = reader.readNode(file);
    ASSERT_TRUE(root.valid()) << reader.lastError();

    auto* top = dynamic_cast<Vantor::Model*>(root.get());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getName(), "Top");
    ASSERT_EQ(top->getModelChildrenNum(), 3u);
    Vantor::Model* left = child(top, "Left");
    Vantor::Model* right = child(top, "Right");
    // The name is matched as UTF-8 bytes, so a non-ASCII name must pass through the archive
    // unchanged.
    Vantor::Model* tri = child(top, "三角");
    ASSERT_TRUE(left && right && tri);
    EXPECT_EQ(translation(right), osg::Vec3d(10, 0, 0));
    EXPECT_EQ(translation(tri), osg::Vec3d(0, 0, 5));
    // 三角 is written hidden, and a hidden model has node mask 0. A shown one may have any nonzero
    // mask.
    EXPECT_EQ(tri->getNodeMask(), 0u);
    EXPECT_NE(left->getNodeMask(), 0u);

    // One part placed twice is one subgraph.
    ASSERT_NE(firstBody(left), nullptr);
    // Equal pointers mean the reader built the body once and hung it under both placements.
    EXPECT_EQ(firstBody(left), firstBody(right));
    SceneCount count;
    root->accept(count);
    EXPECT_EQ(count.models, 4);
    // SceneCount visits the shared tetrahedron once per path, so it counts 4 triangles for Left, 4
    // for Right and 1 for 三角.
    EXPECT_EQ(count.triangles, 4u + 4u + 1u);
    EXPECT_EQ(count.edges, 0u); // edges only when asked for

    // Face material, and the instance's material for a face without one.
    EXPECT_EQ(faceColour(left), osg::Vec4(1, 0, 0, 1));
    EXPECT_EQ(faceColour(tri), osg::Vec4(0, 0, 1, 1));
    // Normals for every point, made where the file has none.
    const osg::Geometry* g = firstBody(left)->getDrawable(0)->asGeometry();
    ASSERT_NE(g->getNormalArray(), nullptr);
    // One normal per point of the tetrahedron's four.
    EXPECT_EQ(g->getNormalArray()->getNumElements(), 4u);
    EXPECT_TRUE(top->hasGeoFace());
    EXPECT_FALSE(top->hasGeoLine());

    // Ids: every model has its own, and a second read gives the same ones.
    EXPECT_NE(left->getModelID(), right->getModelID());
    // A fresh reader's result compared through describe checks the ids along with names,
    // placements, visibility and colours.
    osg::ref_ptr<osg::Node> again = read(file);
    EXPECT_EQ(describe(again.get()), describe(root.get()));

    // The map holds pointers to the texts by document name. Only the two documents written come
    // back.
    auto documents = reader.GetUserData();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(*documents["note"], docs.note);
    EXPECT_EQ(*documents["view"], docs.view);

    // Progress: started once, values rising within 0..100; the reader leaves "finished" to its owner.
    EXPECT_EQ(listener.started, 1);
    EXPECT_EQ(listener.finished, 0);
    ASSERT_FALSE(listener.values.empty());
    // Each value must lie in 0..100 and be no lower than the one before it; equal neighbours pass.
    for (std::size_t i = 0; i < listener.values.size(); ++i) {
        EXPECT_GE(listener.values[i], 0.0f);
        EXPECT_LE(listener.values[i], 100.0f);
        if (i > 0) {
            EXPECT_GE(listener.values[i], listener.values[i - 1]);
        }
    }
}

namespace {

// A tetrahedron whose faces are blue, red, red again (another material of the same colour) and
// without material, placed as "Green" and "Yellow" in those instance colours.
bool writeColouredTetrahedra(const std::string& path)
{
    // tetrahedron(nullptr) leaves every face without a material. The fourth face is left that way,
    // so it takes each instance's colour.
    auto proto = tetrahedron(nullptr);
    auto& faces = proto->SubBodies()[0]->FacesArray();
    faces[0]->Material(material(0, 0, 255));
    faces[1]->Material(material(255, 0, 0));
    // A second material object of the same colour. With merging this face joins the first red
    // face's drawable; without merging the two stay apart.
    faces[2]->Material(material(255, 0, 0));
    auto top = place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    auto green = place("Green", proto, 0, 0, 0);
    green->Material(material(0, 255, 0));
    // Yellow is placed 5 along x, so the two instances differ in placement as well as colour.
    auto yellow = place("Yellow", proto, 5, 0, 0);
    yellow->Material(material(255, 255, 0));
    top->AddSubInstance(green);
    top->AddSubInstance(yellow);
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path, &error);
}

const Vantor::DazoData::FaceData* facesOf(const osg::Drawable* d)
{
    // Gives the face ranges the reader attached to a drawable, or null where it attached none.
    return Vantor::DazoData::find<Vantor::DazoData::FaceData>(d);
}

} // namespace

TEST(DazoReader, FacesAreDrawnByMaterialAndEdgesInOneList)
{
    dazo_test::ScratchDir dir;
    const std::string file = dir.file("coloured.dazo");
    ASSERT_TRUE(writeColouredTetrahedra(file));

    struct Case {
        bool merge;
        std::vector<std::string> colours; // of the face drawables, in order of their first face
        std::vector<std::size_t> faces;   // faces in each
    };
    // Unmerged, each face drawable holds one face: blue, red, red, then green for the face without
    // material. Merged, the two reds form one drawable of two faces, so the count drops from four
    // to three.
    const Case cases[] = {
        {false, {"0/0/255/255", "255/0/0/255", "255/0/0/255", "0/255/0/255"}, {1, 1, 1, 1}},
        {true, {"0/0/255/255", "255/0/0/255", "0/255/0/255"}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merge ? "merged" : "by material");
        osg::ref_ptr<osg::Node> root = read(file, options(false, true, c.merge));
        ASSERT_TRUE(root.valid());
        Vantor::Body* green = firstBody(child(root.get(), "Green"));
        Vantor::Body* yellow = firstBody(child(root.get(), "Yellow"));
        ASSERT_TRUE(green && yellow);
        // The edges drawable comes after all face drawables, hence the +1.
        ASSERT_EQ(green->getNumDrawables(), c.colours.size() + 1); // the faces, then the edges
        for (std::size_t d = 0; d < c.colours.size(); ++d) {
            const osg::Geometry* g = green->getDrawable(d)->asGeometry();
            const auto* colour = dynamic_cast<const osg::Vec4Array*>(g->getColorArray());
            const osg::Vec4 v = colour->front();
            EXPECT_EQ(std::to_string(std::lround(v.r() * 255)) + "/" + std::to_string(std::lround(v.g() * 255)) + "/" +
                          std::to_string(std::lround(v.b() * 255)) + "/" + std::to_string(std::lround(v.a() * 255)),
                      c.colours[d]);
            // One triangle list per drawable; the faces are ranges of it.
            ASSERT_EQ(g->getNumPrimitiveSets(), 1u);
            ASSERT_NE(facesOf(g), nullptr);
            EXPECT_EQ(facesOf(g)->faces.size(), c.faces[d]);
            // next is where the following face must start. The face ranges must therefore tile the
            // triangle list from 0 with no gap, and each face here is one triangle of 3 indices.
            std::size_t next = 0;
            for (const auto& f : facesOf(g)->faces) {
                EXPECT_NE(f.id, 0u);
                EXPECT_EQ(f.first, next);
                EXPECT_EQ(f.count, 3u);
                next = f.first + f.count;
            }
            // The list's length equals the end of the last face range, so it holds nothing but the
            // faces' triangles.
            EXPECT_EQ(g->getPrimitiveSet(0)->getNumIndices(), next);
        }
        // The blue face lies in z = 0: its drawable's bound covers its own triangle only.
        EXPECT_FLOAT_EQ(green->getDrawable(0)->asGeometry()->getBoundingBox().zMax(), 0.0f);
        // The instance colour costs a drawable of its own, over the same face list; the rest is shared.
        const unsigned int last = green->getNumDrawables() - 2;
        // The two instances get distinct bodies because their coloured drawables differ. The other
        // face drawables and the edge drawable are the same objects in both.
        EXPECT_NE(green, yellow);
        EXPECT_NE(green->getDrawable(last), yellow->getDrawable(last));
        EXPECT_EQ(green->getDrawable(last)->asGeometry()->getPrimitiveSet(0),
                  yellow->getDrawable(last)->asGeometry()->getPrimitiveSet(0));
        EXPECT_EQ(facesOf(green->getDrawable(last)), facesOf(yellow->getDrawable(last)));
        for (unsigned int d = 0; d < last; ++d)
            EXPECT_EQ(green->getDrawable(d), yellow->getDrawable(d));
        EXPECT_EQ(green->getDrawable(last + 1), yellow->getDrawable(last + 1));
        // Yellow's own colour does not reach faces that carry their own material, so its first
        // face drawable is blue as in Green.
        EXPECT_EQ(faceColour(child(root.get(), "Yellow")), osg::Vec4(0, 0, 1, 1));

        SceneCount count;
        root->accept(count);
        EXPECT_EQ(count.triangles, 2u * 4u);
        EXPECT_EQ(count.edges, 2u * 6u); // six edges per tetrahedron, each once although two faces list it
        const osg::PrimitiveSet* lines = green->getDrawable(last + 1)->asGeometry()->getPrimitiveSet(0);
        EXPECT_EQ(lines->getMode(), static_cast<GLenum>(GL_LINES));
        // The single GL_LINES list holds each of the tetrahedron's six edges as two indices.
        EXPECT_EQ(lines->getNumIndices(), 6u * 2u);
        auto* top = static_cast<Vantor::Model*>(root.get());
        EXPECT_TRUE(top->hasGeoLine());
        // hasGeoLine is reported both on the top and on the instance whose body has edges.
        EXPECT_TRUE(child(top, "Green")->hasGeoLine());

        // Saved and read again, the faces come back with their colours. (The writer stores one
        // material per colour, so only the merged layout is the same after a save.)
        if (!c.merge)
            continue;
        // The merged scene is saved, then read with the same options. An equal outline shows
        // faces, colours, edges and placements survive a save.
        const std::string copy = dir.file("merged.dazo");
        DazoWriter writer;
        ASSERT_TRUE(writer.saveNode(copy, root, {})) << writer.lastError();
        osg::ref_ptr<osg::Node> back = read(copy, options(false, true, c.merge));
        ASSERT_TRUE(back.valid());
        EXPECT_EQ(describe(back.get()), describe(root.get()));
    }

    // Without edges a body draws its faces only.
    osg::ref_ptr<osg::Node> plain = read(file);
    ASSERT_TRUE(plain.valid());
    EXPECT_EQ(firstBody(child(plain.get(), "Green"))->getNumDrawables(), 4u);
    EXPECT_FALSE(static_cast<Vantor::Model*>(plain.get())->hasGeoLine());
}

TEST(DazoReader, ReadsTheSampleModel)
{
    std::string error;
    // Annotations and edges are drawn, and faces stay per material.
    osg::ref_ptr<osg::Node> root = read(Samples + "BoltedBracket.dazo", options(true, true, false), &error);
    ASSERT_TRUE(root.valid()) << error;
    SceneCount count;
    root->accept(count);
    EXPECT_EQ(count.models, 9); // top, plate, four bolts, the bracket sub-assembly with bracket and pin
    // plate 12, bolt 144 (head 20, shank 124) four times, bracket 24, pin 188
    EXPECT_EQ(count.triangles, 12u + 4u * 144u + 24u + 188u);

    auto* top = static_cast<Vantor::Model*>(root.get());
    EXPECT_EQ(top->getName(), "BoltedBracket");
    std::vector<Vantor::Model*> bolts;
    for (unsigned int i = 0; i < top->getModelChildrenNum(); ++i)
        if (top->getModelChild(i)->getName() == "Bolt")
            bolts.push_back(top->getModelChild(i));
    ASSERT_EQ(bolts.size(), 4u);
    for (auto* bolt : bolts)
        EXPECT_EQ(firstBody(bolt), firstBody(bolts[0]));
    // The second bolt found among the top's children, in child order.
    EXPECT_EQ(translation(bolts[1]), osg::Vec3d(185, 15, 0));

    Vantor::Model* sub = child(top, "BracketAssembly");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(translation(sub), osg::Vec3d(70, 40, 10));
    // getMatrix is a model's own placement within its parent. Pin's 30,20,8 therefore does not
    // include the sub-assembly's 70,40,10.
    EXPECT_EQ(translation(child(sub, "Pin")), osg::Vec3d(30, 20, 8));
    EXPECT_EQ(faceColour(child(sub, "Pin")), osg::Vec4(200 / 255.0f, 40 / 255.0f, 30 / 255.0f, 1));
    EXPECT_EQ(faceColour(child(sub, "Bracket")), osg::Vec4(40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1));
    EXPECT_EQ(faceColour(bolts[0]), osg::Vec4(70 / 255.0f, 72 / 255.0f, 78 / 255.0f, 1));
    EXPECT_TRUE(top->hasGeoLine());
    EXPECT_TRUE(top->hasGeoFace());

    Vantor::Model::NodeList pmis;
    // Gathers the drawn PMI nodes below the top. The sample has three, the first named "Plate
    // length".
    Vantor::Model::getAllChildrenPMI(top, pmis);
    ASSERT_EQ(pmis.size(), 3u);
    EXPECT_STREQ(pmis.front()->className(), "PMI");
    EXPECT_EQ(pmis.front()->getName(), "Plate length");
    // Annotations are drawn only when asked for, but kept either way.
    osg::ref_ptr<osg::Node> plain = read(Samples + "BoltedBracket.dazo");
    Vantor::Model::NodeList none;
    Vantor::Model::getAllChildrenPMI(plain.get(), none);
    EXPECT_TRUE(none.empty());
    // The instance data on the root keeps the annotation data even when the read drew no PMI
    // nodes.
    auto* data = Vantor::DazoData::find<Vantor::DazoData::InstanceData>(plain.get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->pmi != nullptr);
}

TEST(DazoWriter, SavedModelReadsBackTheSame)
{
    dazo_test::ScratchDir dir;
    for (const bool merge : {false, true}) {
        // The check runs once per layout. The merged pass saves under a .liteprt name, so the
        // reader must take an archive under that extension too.
        osg::ref_ptr<osg::Node> original = read(Samples + "BoltedBracket.dazo", options(true, true, merge));
        ASSERT_TRUE(original.valid());
        rapidjson::Document note, view;
        note.Parse(R"({"notes":[{"id":"7"}]})");
        view.Parse(R"({"userview_list":[{"ViewID":3}]})");
        const std::string copy = dir.file(merge ? "merged.liteprt" : "copy.dazo");
        DazoWriter writer;
        // Three documents are offered. "other" is not a stored name, so only note and view come
        // back.
        ASSERT_TRUE(writer.saveNode(copy, original, {{"note", &note}, {"view", &view}, {"other", &note}})) << writer.lastError();

        DazoReaderWriter reader;
        reader.setConfig(options(true, true, merge));
        osg::ref_ptr<osg::Node> back = reader.readNode(copy);
        ASSERT_TRUE(back.valid()) << reader.lastError();
        EXPECT_EQ(describe(back.get()), describe(original.get()));
        // Parts stay shared, the documents come back, names outside the five are not stored.
        Vantor::Model* top = static_cast<Vantor::Model*>(back.get());
        // Children 1 and 2 of the sample's top place one part, and after the save they still share
        // one body.
        EXPECT_EQ(firstBody(top->getModelChild(1)), firstBody(top->getModelChild(2)));
        auto documents = reader.GetUserData();
        EXPECT_EQ(documents.size(), 2u);
        EXPECT_EQ(*documents["note"], R"({"notes":[{"id":"7"}]})");
        // The analytic geometry of faces and edges survives.
        auto* faces = Vantor::DazoData::find<Vantor::DazoData::FaceData>(firstBody(top->getModelChild(0))->getDrawable(0));
        ASSERT_NE(faces, nullptr);
        EXPECT_TRUE(faces->faces.front().geometry != nullptr);
        auto* body = Vantor::DazoData::find<Vantor::DazoData::BodyData>(firstBody(top->getModelChild(0)));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->edges.size(), 12u); // a box
        EXPECT_TRUE(body->edges.front().geometry != nullptr);
    }
}

TEST(DazoWriter, WritesWhatTheUserChangedWithoutTouchingTheScene)
{
    dazo_test::ScratchDir dir;
    const std::string file = dir.file("small.dazo");
    ASSERT_TRUE(writeSmallAssembly(file));
    osg::ref_ptr<osg::Node> scene = read(file);
    ASSERT_TRUE(scene.valid());
    auto* top = static_cast<Vantor::Model*>(scene.get());
    child(top, "Left")->setColor(osg::Vec4(0, 1, 0, 1)); // overrides the part's colour on this model only
    // 三角 is made shown, so the save must write it visible.
    child(top, "三角")->setNodeMask(0xffffffff);
    top->setMatrix(osg::Matrixd::translate(1, 2, 3)); // moved in the view

    DazoWriter writer;
    // The saved top is written with this matrix instead of the scene's translate(1,2,3). The file
    // therefore reads at the origin, while the scene keeps its placement.
    writer.setRootMatrix(osg::Matrixd::identity());
    const std::string out = dir.file("changed.dazo");
    ASSERT_TRUE(writer.saveNode(out, scene, {}));
    EXPECT_EQ(top->getMatrix().getTrans(), osg::Vec3d(1, 2, 3)); // the scene keeps its placement

    osg::ref_ptr<osg::Node> back = read(out);
    ASSERT_TRUE(back.valid());
    EXPECT_EQ(translation(back.get()), osg::Vec3d(0, 0, 0));
    EXPECT_EQ(faceColour(child(back.get(), "Left")), osg::Vec4(0, 1, 0, 1));
    // Right shares Left's body yet keeps the part's red, so the colour override is written for
    // Left's model only.
    EXPECT_EQ(faceColour(child(back.get(), "Right")), osg::Vec4(1, 0, 0, 1));
    EXPECT_NE(child(back.get(), "三角")->getNodeMask(), 0u);
    // The id Left had in the scene is the id it has after the save and a read.
    EXPECT_EQ(child(back.get(), "Left")->getModelID(), child(top, "Left")->getModelID());
}

// The ids an archive holds, read from its records and its material document (docs/dazo-format.md).
struct ArchiveIds {
    // Each list follows the records of the saved file in order. instanceMaterials and
    // placedPrototypes run beside instances, and faceMaterials runs beside faces.
    std::vector<u64> instances, instanceMaterials, placedPrototypes, bodies, faces, faceMaterials, edges;
    std::map<u64, std::vector<int>> materials; // id -> diffuse
};

ArchiveIds idsOf(const std::string& path)
{
    ArchiveIds ids;
    std::map<std::string, std::string> m = members(path);
    // Copies width bytes into a zeroed u64. A 4-byte count therefore reads as its value on a
    // little-endian machine.
    auto number = [](const std::string& bytes, std::size_t at, std::size_t width) {
        u64 v = 0;
        std::memcpy(&v, bytes.data() + at, width); // little-endian, as the machine
        return v;
    };
    const std::string& instance = m["instance"];
    // Instance records are 104 bytes each: id at 0, placed prototype at 16, material at 32. A tail
    // shorter than a record is ignored.
    for (std::size_t at = 0; at + 104 <= instance.size(); at += 104) {
        ids.instances.push_back(number(instance, at, 8));
        ids.placedPrototypes.push_back(number(instance, at + 16, 8));
        ids.instanceMaterials.push_back(number(instance, at + 32, 8));
    }
    const std::string &index = m["protoindex"], &mesh = m["mesh"];
    // Each 16-byte index entry gives an offset at 8 and a length at 12 into the mesh member.
    // Bodies are walked until fewer than 32 bytes of that range remain.
    for (std::size_t at = 0; at + 16 <= index.size(); at += 16) {
        std::size_t p = number(index, at + 8, 4);
        const std::size_t end = p + number(index, at + 12, 4);
        while (p + 32 <= end) {
            ids.bodies.push_back(number(mesh, p, 8));
            const u64 points = number(mesh, p + 8, 4), normals = number(mesh, p + 12, 4), uvs = number(mesh, p + 16, 4);
            const u64 edges = number(mesh, p + 20, 4), faces = number(mesh, p + 24, 4);
            // Each body has a 32-byte header followed by 12 bytes per point, normal and uv. For a
            // tetrahedron of 4 points and no normals or uvs, its first face starts 32 + 48 = 80
            // bytes in.
            p += 32 + 12 * (points + normals + uvs);
            for (u64 f = 0; f < faces; ++f) {
                ids.faces.push_back(number(mesh, p, 8));
                ids.faceMaterials.push_back(number(mesh, p + 8, 8));
                // A face record is 24 bytes (id, material id, index count at 16) plus 4 bytes per
                // index. All of a body's faces come before its edges, and each edge has 16 bytes
                // with its count at 8.
                p += 24 + 4 * number(mesh, p + 16, 4);
            }
            for (u64 e = 0; e < edges; ++e) {
                ids.edges.push_back(number(mesh, p, 8));
                p += 16 + 4 * number(mesh, p + 8, 4);
            }
        }
    }
    Vantor::JsonText json;
    json.parse(m["material"]);
    const auto& materials = json.document();
    // The material document is an object with a "material" list. Each entry has its id as text and
    // its diffuse colour as integer channels.
    if (materials.IsObject() && materials.HasMember("material")) {
        for (const auto& entry : materials["material"].GetArray()) {
            std::vector<int>& diffuse = ids.materials[std::stoull(entry["id"].GetString())];
            for (const auto& channel : entry["diffuse"].GetArray())
                diffuse.push_back(channel.GetInt());
        }
    }
    return ids;
}

// Compares ids regardless of order and repeats, for lists whose order the save need not keep.
std::set<u64> setOf(const std::vector<u64>& ids) { return std::set<u64>(ids.begin(), ids.end()); }

// What docs/dazo-format.md (section 7) promises of ids across a save. The save builds every object anew:
// instances, bodies, faces and edges are given back the ids they were read with, unless the save has
// written that id already; prototypes and materials get new ones, one material per colour.
TEST(DazoWriter, ASaveKeepsTheIdsItWasReadWithAndMakesOneMaterialPerColour)
{
    dazo_test::ScratchDir dir;
    // red1 and red2 are two materials of one colour. The ids 601 to 603 are set so the test can
    // see that none of them survives the save.
    auto red1 = material(200, 40, 30), red2 = material(200, 40, 30), blue = material(40, 90, 200);
    red1->Id(601);
    red2->Id(602);
    blue->Id(603);
    // P: one body, two faces of equal colour under materials of their own, an edge along the first.
    auto p = tetrahedron(red1);
    p->Id(201);
    p->SubBodies()[0]->Id(301);
    std::vector<std::shared_ptr<Vantor_Face>>& faces = p->SubBodies()[0]->FacesArray();
    // The body keeps only its first two faces.
    faces.resize(2);
    faces[0]->Id(401);
    faces[1]->Id(402);
    faces[1]->Material(red2);
    // The second face loses its edges and the first keeps one, numbered 501.
    faces[1]->EdgesArray().clear();
    faces[0]->EdgesArray().resize(1);
    faces[0]->EdgesArray()[0]->Id(501);
    auto q = triangle();
    q->Id(202);
    q->SubBodies()[0]->Id(302);
    q->SubBodies()[0]->FacesArray()[0]->Id(403);
    q->SubBodies()[0]->FacesArray()[0]->Material(blue);
    auto top = place("Top", nullptr, 0, 0, 0);
    top->Id(101);
    top->Assembly(true);
    // A and B place p, and C places q. They get ids 102, 103 and 104 and x offsets 0, 3 and 6.
    const std::pair<const char*, std::shared_ptr<Vantor_Prototype>> parts[] = {{"A", p}, {"B", p}, {"C", q}};
    u64 next = 102;
    for (const auto& part : parts) {
        auto inst = place(part.first, part.second, float(next - 102) * 3, 0, 0);
        inst->Id(next++);
        top->AddSubInstance(inst);
    }
    Vantor_Document doc;
    doc.AddTopInstances(top);
    const std::string file = dir.file("ids.dazo");
    std::string error;
    ASSERT_TRUE(Vantor::DazoLayout::WriteArchive(doc, {}, file, &error)) << error;

    osg::ref_ptr<osg::Node> scene = read(file);
    ASSERT_TRUE(scene.valid());
    DazoWriter writer;
    const std::string saved = dir.file("saved.dazo");
    ASSERT_TRUE(writer.saveNode(saved, scene, {})) << writer.lastError();
    ArchiveIds ids = idsOf(saved);
    // Instance records in file order: the top, then its children as added.
    EXPECT_EQ(ids.instances, (std::vector<u64>{101, 102, 103, 104}));
    EXPECT_EQ(setOf(ids.bodies), (std::set<u64>{301, 302}));
    EXPECT_EQ(setOf(ids.faces), (std::set<u64>{401, 402, 403}));
    // One edge although A and B both place p, because the part is written once.
    EXPECT_EQ(ids.edges, (std::vector<u64>{501}));
    EXPECT_EQ(ids.placedPrototypes[1], ids.placedPrototypes[2]) << "A and B still place one part";
    for (u64 old : {201, 202})
        EXPECT_EQ(setOf(ids.placedPrototypes).count(old), 0u) << "prototype " << old << " kept its id";
    ASSERT_EQ(ids.materials.size(), 2u) << "one material per colour";
    for (u64 old : {601, 602, 603})
        EXPECT_EQ(ids.materials.count(old), 0u) << "material " << old << " kept its id";
    EXPECT_EQ(ids.faceMaterials[0], ids.faceMaterials[1]) << "the two red faces name one material";
    EXPECT_EQ(ids.materials[ids.faceMaterials[0]], (std::vector<int>{200, 40, 30, 255}));
    EXPECT_EQ(setOf(ids.instanceMaterials), (std::set<u64>{0})) << "colours travel in the faces";

    // B recoloured: its part is written a second time, its body, faces and edge under new ids.
    child(scene.get(), "B")->setColor(osg::Vec4(0, 1, 0, 1));
    ASSERT_TRUE(writer.saveNode(saved, scene, {})) << writer.lastError();
    ids = idsOf(saved);
    EXPECT_EQ(ids.instances, (std::vector<u64>{101, 102, 103, 104}));
    // Three bodies: 301 and 302 kept, and B's copy under a new id. Likewise five faces, two edges,
    // and a third material for the new green.
    ASSERT_EQ(ids.bodies.size(), 3u);
    EXPECT_EQ(setOf(ids.bodies).size(), 3u);
    EXPECT_TRUE(setOf(ids.bodies).count(301) && setOf(ids.bodies).count(302));
    EXPECT_EQ(setOf(ids.faces).size(), 5u);
    EXPECT_TRUE(setOf(ids.faces).count(401) && setOf(ids.faces).count(402) && setOf(ids.faces).count(403));
    EXPECT_EQ(setOf(ids.edges).size(), 2u);
    EXPECT_EQ(setOf(ids.edges).count(501), 1u);
    EXPECT_EQ(ids.materials.size(), 3u);

    // Ids numbered for each kind from 1, as some converters write them: a body or face whose id an
    // instance already has is given a new one; the instances keep theirs.
    auto part = triangle();
    part->Id(1);
    part->SubBodies()[0]->Id(1);
    part->SubBodies()[0]->FacesArray()[0]->Id(2);
    auto numbered = place("Top", nullptr, 0, 0, 0);
    numbered->Id(1);
    numbered->Assembly(true);
    auto placed = place("Part", part, 0, 0, 0);
    placed->Id(2);
    numbered->AddSubInstance(placed);
    Vantor_Document perKind;
    perKind.AddTopInstances(numbered);
    const std::string numberedFile = dir.file("numbered.dazo");
    ASSERT_TRUE(Vantor::DazoLayout::WriteArchive(perKind, {}, numberedFile, &error)) << error;
    scene = read(numberedFile);
    ASSERT_TRUE(scene.valid());
    ASSERT_TRUE(writer.saveNode(saved, scene, {})) << writer.lastError();
    ids = idsOf(saved);
    EXPECT_EQ(ids.instances, (std::vector<u64>{1, 2}));
    ASSERT_EQ(ids.bodies.size(), 1u);
    ASSERT_EQ(ids.faces.size(), 1u);
    // The body and face get ids other than the instances' 1 and 2, and other than each other's.
    EXPECT_GT(ids.bodies[0], 2u);
    EXPECT_GT(ids.faces[0], 2u);
    EXPECT_NE(ids.bodies[0], ids.faces[0]);
}

TEST(DazoWriter, FailedSaveKeepsTheExistingFile)
{
    dazo_test::ScratchDir dir;
    const std::string existing = dir.file("model.dazo");
    ASSERT_TRUE(writeSmallAssembly(existing));
    const std::string before = dazo_test::readFile(existing);
    osg::ref_ptr<osg::Node> scene = read(existing);
    ASSERT_TRUE(scene.valid());
    // A directory with a model file's name, so a save aimed at it cannot write a file there.
    ASSERT_EQ(std::system(("mkdir '" + dir.file("folder.dazo") + "'").c_str()), 0);

    struct Case {
        const char* what;
        std::string target;
        osg::ref_ptr<osg::Node> root;
    };
    // A null root, a target in a missing folder and a target that is a directory. Each must fail
    // and leave a reason.
    const Case cases[] = {
        {"no model", existing, nullptr},
        {"folder missing", dir.file("missing/model.dazo"), scene},
        {"target is a folder", dir.file("folder.dazo"), scene},
    };
    for (const Case& c : cases) {
        DazoWriter writer;
        EXPECT_FALSE(writer.saveNode(c.target, c.root, {})) << c.what;
        EXPECT_FALSE(writer.lastError().empty()) << c.what;
    }

    // A disk that fills up part-way, simulated by a file-size limit in a child process.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With SIGXFSZ ignored, going over the limit makes the write fail instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // Any file the child writes stops at 300 bytes, so the save fails part-way through the
        // archive.
        rlimit limit{300, 300};
        setrlimit(RLIMIT_FSIZE, &limit);
        DazoWriter writer;
        const bool reported = !writer.saveNode(existing, scene, {}) && !writer.lastError().empty();
        // _exit leaves the child without running the test framework's teardown; the exit status
        // alone carries the result to the parent.
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed save was not reported";
    // Byte equality with the file as first written shows the failed save did not write over it in
    // place.
    EXPECT_TRUE(dazo_test::readFile(existing) == before) << "the existing file changed";
    EXPECT_TRUE(read(existing).valid());
}

// Entries the program does not read keep their names through a save, whole, however long (the
// directory allows 65,535 bytes): names that differ only late stay two entries. A name no archive can
// be given again (one holding a NUL byte) is left out with a reason, and a save asked to store one
// fails and leaves the file as it was.
TEST(DazoWriter, CarriedEntriesKeepTheirWholeNames)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("names.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    // The first two names share 600 leading bytes and differ only after them.
    const std::string lead(600, 'n');
    const std::vector<std::pair<std::string, std::string>> entries = {
        {lead + "-first.bin", "first"},
        {lead + "-second.bin", "second"},
        {std::string(511, 'c') + ".bin", "at the old limit"},
        {"deep/" + std::string(4000, 'd') + ".bin", "four thousand"},
        {std::string(0xFFFF - 4, 'e') + ".bin", "the longest"},
        {"nul-here.bin", "a NUL in its name"},
    };
    // The six entries are added stored, beside the members the reader knows.
    ASSERT_TRUE(zip_test::appendStored(path, entries));
    // The NUL goes into the name afterwards, in the directory and the local header alike: no writer
    // would take it.
    zip_test::Directory d;
    ASSERT_TRUE(d.read(path));
    for (zip_test::Record& r : d.records) {
        if (r.name == "nul-here.bin") {
            // The name is changed at byte 3 in the directory copy. The local header's name starts
            // 30 bytes into the header, so +30+3 is the same byte there.
            r.name[3] = '\0';
            d.bytes[r.localHeader() + 30 + 3] = '\0';
        }
    }
    d.write(path);

    DazoReaderWriter reader;
    osg::ref_ptr<osg::Node> root = reader.readNode(path);
    ASSERT_TRUE(root.valid()) << reader.lastError();
    // The entries the reader does not read as members. The NUL-named one is left out, so the list
    // is one short of the entries added.
    const auto carried = reader.TakeOtherEntries();
    std::vector<std::string> carriedNames;
    for (const auto& entry : carried)
        carriedNames.push_back(entry.name);
    // Every entry but the last, the NUL one, must be carried exactly once.
    for (std::size_t e = 0; e + 1 < entries.size(); ++e)
        EXPECT_EQ(std::count(carriedNames.begin(), carriedNames.end(), entries[e].first), 1) << entries[e].first.size() << " bytes";
    EXPECT_EQ(carried.size(), entries.size() - 1);

    const std::string saved = dir.file("saved.dazo");
    DazoWriter writer;
    ASSERT_TRUE(writer.saveArchive(saved, root, {}, carried)) << writer.lastError();
    Vantor::DazoStream::Archive archive;
    ASSERT_TRUE(archive.open(saved)) << archive.error();
    const std::vector<std::string> names = archive.entryNames();
    for (std::size_t e = 0; e + 1 < entries.size(); ++e) {
        SCOPED_TRACE(entries[e].first.size());
        const auto at = std::find(names.begin(), names.end(), entries[e].first);
        EXPECT_EQ(std::count(names.begin(), names.end(), entries[e].first), 1);
        Vantor::DazoLayout::StoredEntry stored;
        // The stored bytes of each carried entry must come through the save unchanged.
        if (at != names.end() && archive.readStoredEntry(static_cast<std::size_t>(at - names.begin()), stored)) {
            EXPECT_EQ(stored.data, entries[e].second);
        }
    }
    // No name occurs twice in the saved archive.
    EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size());

    // Asked to store names it cannot write whole, the save fails and the file stays.
    const std::string before = dazo_test::readFile(saved);
    // One name holds a NUL (12 bytes, built with an explicit length so the NUL stays in). The
    // other is 65,536 bytes, one more than the directory allows.
    for (const std::string& name : {std::string("nul\0here.bin", 12), std::string(0x10000, 'f')}) {
        std::vector<Vantor::DazoLayout::StoredEntry> refused = carried;
        refused.back().name = name;
        DazoWriter again;
        EXPECT_FALSE(again.saveArchive(saved, root, {}, refused)) << name.size();
        EXPECT_NE(again.lastError().find("whole name"), std::string::npos) << again.lastError();
    }
    EXPECT_TRUE(dazo_test::readFile(saved) == before);
}

// Every damaged file gives a null result and a reason, and never crashes. The small fixture's
// mesh member starts with the tetrahedron's body: header (P at 8, E at 20, F at 24), four points,
// then the first face record (index count at 32 + 48 + 16) and its indices.
TEST(DazoReader, DamagedArchivesGiveNullAndAReason)
{
    dazo_test::ScratchDir dir;
    const std::string good = dir.file("good.dazo");
    ASSERT_TRUE(writeSmallAssembly(good));
    const auto original = members(good);
    // 80 is the 32-byte body header plus 4 points of 12 bytes; the first index follows the 24-byte
    // face record, at 104.
    const std::size_t faceRecord = 32 + 4 * 12;
    const std::size_t firstIndex = faceRecord + 24;

    auto patchU32 = [](std::string bytes, std::size_t at, std::uint32_t v) {
        std::memcpy(&bytes[at], &v, 4);
        return bytes;
    };
    auto patchU64 = [](std::string bytes, std::size_t at, std::uint64_t v) {
        std::memcpy(&bytes[at], &v, 8);
        return bytes;
    };
    std::uint64_t firstId;
    // The first instance record's id, used to make a record name itself as parent or to give a
    // second record the same id.
    std::memcpy(&firstId, original.at("instance").data(), 8);

    struct Case {
        const char* what;
        const char* key; // member to replace, or null to remove `value`'s member
        std::string value;
        const char* reason; // a word the reason must hold
    };
    const std::string& inst = original.at("instance");
    const std::string& mesh = original.at("mesh");
    const std::string& index = original.at("protoindex");
    // Patches at 104 + 8 change the second instance record's parent field, and at 104 its id.
    // Patching the second index to 4 names a point past the tetrahedron's four, numbered 0 to 3.
    const Case cases[] = {
        {"instance record cut", "instance", inst.substr(0, inst.size() - 5), "truncated"},
        {"parent missing", "instance", patchU64(inst, 104 + 8, 12345), "parent"},
        {"parent is itself", "instance", patchU64(inst, 8, firstId), "parent"},
        {"parent after child", "instance", patchU64(inst, 104 + 8, 99) /* replaced below */, "parent"},
        {"id used twice", "instance", patchU64(inst, 104, firstId), "twice"},
        {"index cut", "protoindex", index.substr(0, 10), "truncated"},
        {"prototype outside mesh", "protoindex", patchU32(index, 12, 1u << 30), "outside"},
        {"negative offset", "protoindex", patchU32(index, 8, 0xFFFFFFF0u), "negative"},
        {"point count overflows", "mesh", patchU32(mesh, 8, 0xFFFFFFFFu), "more data"},
        {"face count too large", "mesh", patchU32(mesh, 24, 0x10000000u), "more data"},
        {"index count too large", "mesh", patchU32(mesh, faceRecord + 16, 0x40000000u), "indices"},
        {"not whole triangles", "mesh", patchU32(mesh, faceRecord + 16, 2), "triangles"},
        {"index out of range", "mesh", patchU32(mesh, firstIndex + 4, 4), "point 4 of 4"},
        {"edge counts disagree", "mesh", patchU32(mesh, 20, 7), "edges"},
        {"mesh cut short", "mesh", mesh.substr(0, mesh.size() - 9), "outside"},
        {"material not JSON", "material", "{\"material\": [", "not valid JSON"},
        {"material wrongly typed", "material", R"({"material":[{"id":"1","diffuse":"red"}]})", "colour"},
        {"properties not a list", "property", R"({"properties":7})", "list"},
        {"property id a number", "property", R"({"properties":[{"id":5}]})", "id"},
        {"geometry not an object", "geometry", R"({"geometries":[]})", "geometries"},
        {"annotations wrongly typed", "pmi", R"({"PMIDocs":[{"instanceId":1}]})", "instance"},
        {"document not an object", "pmi", "[1,2]", "object"},
        {"deeply nested JSON", "material", std::string(100000, '[') + std::string(100000, ']'), "object"},
        {"mesh missing", nullptr, "mesh", "no member"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> content = original;
        if (c.key)
            content[c.key] = c.value;
        else
            content.erase(c.value);
        // The later record's id comes from the record at 2 * 104, so this case's instance member
        // is built here.
        if (std::string(c.what) == "parent after child") {
            // The first child names the second child, whose record follows it.
            std::uint64_t laterId;
            std::memcpy(&laterId, inst.data() + 2 * 104, 8);
            content["instance"] = patchU64(inst, 104 + 8, laterId);
        }
        const std::string file = dir.file("damaged.dazo");
        // Packs the members, one of them changed or removed, into a new archive at the same path
        // for each case.
        pack(file, content);
        std::string error;
        osg::ref_ptr<osg::Node> node = read(file, options(true, true, false), &error);
        EXPECT_FALSE(node.valid()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    // Damage below the members: not an archive, a cut archive, a flipped byte in deflated data.
    const std::string bytes = dazo_test::readFile(good);
    std::string flipped = bytes;
    // The first "model.mesh" in the file is the local copy of the name. A byte flipped just past
    // it falls in the mesh's stored data.
    const std::size_t meshAt = bytes.find("model.mesh");
    ASSERT_NE(meshAt, std::string::npos);
    flipped[meshAt + 20] = char(flipped[meshAt + 20] ^ 0x55);
    // The directory's entry for the mesh (its name lies 46 bytes into it) claiming 2 GB of data.
    std::string claim = bytes;
    // The last occurrence is the central directory's copy. The name starts 46 bytes into that
    // entry and the uncompressed size sits at 24, so the claim changes only the stated size.
    const std::size_t directoryName = bytes.rfind("model.mesh");
    ASSERT_NE(directoryName, meshAt);
    const std::uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(&claim[directoryName - 46 + 24], &huge, 4);
    const std::pair<const char*, std::string> files[] = {
        {"garbage", dazo_test::patternBytes(5000)},
        {"empty", ""},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"flipped byte", flipped},
        {"size claim", claim},
    };
    for (const auto& f : files) {
        const std::string file = dir.file("broken.dazo");
        dazo_test::writeFile(file, f.second);
        std::string error;
        EXPECT_FALSE(read(file, nullptr, &error).valid()) << f.first;
        EXPECT_FALSE(error.empty()) << f.first;
    }
    std::string error;
    // A path with no file must be reported as one that cannot be opened.
    EXPECT_FALSE(read(dir.file("nothing-here.dazo"), nullptr, &error).valid());
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(DazoReader, SubAssembliesComeFromTheirOwnArchives)
{
    dazo_test::ScratchDir dir;
    ASSERT_EQ(std::system(("mkdir '" + dir.file("sub") + "'").c_str()), 0);
    ASSERT_TRUE(writeSmallAssembly(dir.file("sub/part.dazo")));

    // Outer holds a Linked instance with no prototype, marked Disperse and naming another archive
    // without its extension, and an Own triangle beside it.
    auto writeWithLink = [&](const std::string& path, const std::string& link) {
        auto top = place("Outer", nullptr, 0, 0, 0);
        auto linked = place("Linked", nullptr, 0, 0, 7);
        linked->Disperse(true);
        linked->Path(link);
        top->AddSubInstance(linked);
        top->AddSubInstance(place("Own", triangle(), 0, 0, 0));
        Vantor_Document doc;
        doc.AddTopInstances(top);
        return Vantor::DazoLayout::WriteArchive(doc, {}, path);
    };
    ASSERT_TRUE(writeWithLink(dir.file("outer.dazo"), "sub/part"));
    std::string error;
    osg::ref_ptr<osg::Node> root = read(dir.file("outer.dazo"), nullptr, &error);
    ASSERT_TRUE(root.valid()) << error;
    Vantor::Model* linked = child(root.get(), "Linked");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(translation(linked), osg::Vec3d(0, 0, 7));
    EXPECT_NE(child(linked, "Right"), nullptr);
    SceneCount count;
    root->accept(count);
    // The Own triangle plus the linked small assembly's nine triangles.
    EXPECT_EQ(count.triangles, 1u + 9u);

    // An archive that names itself, directly or through another, is refused.
    ASSERT_TRUE(writeWithLink(dir.file("loop.dazo"), "loop"));
    EXPECT_FALSE(read(dir.file("loop.dazo"), nullptr, &error).valid());
    EXPECT_NE(error.find("itself"), std::string::npos) << error;
    // a links to b and b links to a, so the loop runs through another archive.
    ASSERT_TRUE(writeWithLink(dir.file("a.dazo"), "b"));
    ASSERT_TRUE(writeWithLink(dir.file("b.dazo"), "a"));
    EXPECT_FALSE(read(dir.file("a.dazo"), nullptr, &error).valid());
    // A missing one fails the whole read rather than showing a model with a hole.
    ASSERT_TRUE(writeWithLink(dir.file("dangling.dazo"), "nowhere"));
    EXPECT_FALSE(read(dir.file("dangling.dazo"), nullptr, &error).valid());
    // The reason names the missing archive with the .dazo extension added.
    EXPECT_NE(error.find("nowhere.dazo"), std::string::npos) << error;
}

TEST(DazoReader, CancelledReadStops)
{
    dazo_test::ScratchDir dir;
    ASSERT_TRUE(writeSmallAssembly(dir.file("small.dazo")));
    DazoReaderWriter reader;
    Recorder listener;
    reader.setListener(&listener);
    // Cancelled before it starts, the read returns null, calls onReadCancelled once and gives
    // "cancelled" as its reason.
    reader.cancel();
    EXPECT_FALSE(reader.readNode(dir.file("small.dazo")).valid());
    EXPECT_EQ(listener.cancelled, 1);
    EXPECT_NE(reader.lastError().find("cancelled"), std::string::npos);
}

TEST(DazoBom, BillOfMaterialsReadsBackTheAssembly)
{
    dazo_test::ScratchDir dir;
    ASSERT_EQ(std::system(("mkdir '" + dir.file("parts") + "'").c_str()), 0);
    const std::string part = dir.file("parts/small.dazo");
    ASSERT_TRUE(writeSmallAssembly(part));
    osg::ref_ptr<osg::Node> scene = read(part);
    ASSERT_TRUE(scene.valid());
    // The top is moved, so the bill of materials must carry its matrix.
    static_cast<Vantor::Model*>(scene.get())->setMatrix(osg::Matrixd::translate(0.5, 0, -2));

    // The scene as text, then that text read back: the part file is loaded again and placed as before.
    DazoJsonWriter writer;
    std::string text;
    ASSERT_TRUE(writer.saveJson(scene, text));
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_TRUE(doc["bom"]["id"].IsString());
    // One child per model under Top: Left, Right and 三角.
    EXPECT_EQ(doc["bom"]["children"].Size(), 3u);

    DazoReaderWriter reader;
    osg::ref_ptr<osg::Node> back = reader.readBomValue(text);
    ASSERT_TRUE(back.valid()) << reader.lastError();
    // Compared without ids because the part file is loaded anew and its models get new ids.
    EXPECT_EQ(describe(back.get(), false), describe(scene.get(), false));

    // An assembly of two uses of one part, in a file with a relative part path.
    const std::string bom = R"({"version":"1.0.0","bom":{"id":"77","name":"Pair","children":[
        {"id":"78","name":"A","path":"parts/small.dazo"},
        {"id":"79","name":"B","path":"parts/small.dazo","matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 50,0,0,1],"visible":false}]}})";
    dazo_test::writeFile(dir.file("pair.json"), bom);
    osg::ref_ptr<osg::Node> pair = reader.readBom(dir.file("pair.json"));
    ASSERT_TRUE(pair.valid()) << reader.lastError();
    auto* top = static_cast<Vantor::Model*>(pair.get());
    EXPECT_EQ(top->getName(), "Pair");
    EXPECT_EQ(top->getModelID(), 77u);
    Vantor::Model* b = child(top, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getModelID(), 79u);
    EXPECT_EQ(translation(b), osg::Vec3d(50, 0, 0));
    // visible false gives the mask 0 of a hidden model.
    EXPECT_EQ(b->getNodeMask(), 0u);
    SceneCount count;
    pair->accept(count);
    // Each use of the part brings its own nine triangles.
    EXPECT_EQ(count.triangles, 2u * 9u);
    // Each use of the part gets ids of its own, so the two loads of one file can be told apart.
    EXPECT_NE(child(child(top, "A"), "Left")->getModelID(), child(b, "Left")->getModelID());
}

TEST(DazoBom, DamagedBillsOfMaterialsGiveNullAndAReason)
{
    dazo_test::ScratchDir dir;
    ASSERT_TRUE(writeSmallAssembly(dir.file("small.dazo")));
    // Two hundred levels of children under bom, so the nesting limit must refuse it.
    std::string deep = R"({"bom":)";
    for (int i = 0; i < 200; ++i)
        deep += R"({"children":[)";
    deep += "{}";
    for (int i = 0; i < 200; ++i)
        deep += "]}";
    deep += "}";
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "not json"},
        {"a list", "[]"},
        {"no bom", R"({"version":"1.0.0"})"},
        {"children not a list", R"({"bom":{"children":{}}})"},
        {"child not an object", R"({"bom":{"children":[3]}})"},
        {"short matrix", R"({"bom":{"matrix":[1,2,3]}})"},
        {"matrix of texts", R"({"bom":{"matrix":["1","0","0","0","0","1","0","0","0","0","1","0","0","0","0","1"]}})"},
        {"id a negative number", R"({"bom":{"id":-4}})"},
        {"visible a text", R"({"bom":{"visible":"yes"}})"},
        {"part not a model file", R"({"bom":{"path":"notes.txt"}})"},
        {"part missing", R"({"bom":{"children":[{"path":"/no/such/part.dazo"}]}})"},
        {"nested too deeply", deep},
        {"very deep JSON", std::string(200000, '[')},
    };
    for (const auto& c : cases) {
        DazoReaderWriter reader;
        EXPECT_FALSE(reader.readBomValue(c.second).valid()) << c.first;
        EXPECT_FALSE(reader.lastError().empty()) << c.first;
    }
    // A missing bill of materials gives a null node and a reason.
    DazoReaderWriter reader;
    EXPECT_FALSE(reader.readBom(dir.file("missing.json")).valid());
    EXPECT_FALSE(reader.lastError().empty());

    // Readable archives under names that are not model files, by the one rule the program uses for
    // opening and saving: a backup copy, and a hidden file that has no extension.
    for (const char* name : {"part.dazo.bak", ".dazo"}) {
        ASSERT_TRUE(writeSmallAssembly(dir.file(name)));
        const std::string bom = std::string(R"({"bom":{"path":")") + dir.file(name) + "\"}}";
        EXPECT_FALSE(reader.readBomValue(bom).valid()) << name;
        EXPECT_NE(reader.lastError().find("is not a model file"), std::string::npos) << name << ": " << reader.lastError();
    }
}
