// Merge as the user runs it in the main window: parts placed far from the origin merged, saved and
// opened again keep their shape and place; a merge whose result would not fit the budget is refused
// before it starts, with its size on the screen.
//
// NERIO_FAR_TABLE=<file> appends the far rows' figures to that file as markdown rows
// (bench/far_placement.sh --merge).

#include "../reader/ReaderFixtures.h"
#include "WindowFiles.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "panels/OsgTreeModel.h"
#include "support/TestSupport.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/assembly/AssemblyCommand.h"
#include "vantor/assembly/AssemblyManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/merge/ModelMergeCommand.h"
#include "vantor/model/Model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <osg/Geode>
#include <osg/Geometry>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace VantorSoft;

// Answers the merge's question with Yes and keeps every warning.
struct MergePrompts : Prompts
{
    QStringList warnings;
    MergePrompts() { Prompts::set(this); }
    ~MergePrompts() override { Prompts::set(nullptr); }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons buttons) override
    {
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Discard;
    }
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
};

// The main window shown at 1000 x 700, answering through MergePrompts, with a scratch folder.
struct MergeWindow
{
    MergeWindow()
    {
        w.resize(1000, 700);
        w.show();
    }
    QTemporaryDir dir;
    MergePrompts prompts;
    MainWindow w;
};

struct Mesh
{
    std::vector<osg::Vec3> points;
    std::vector<unsigned> triangles;
};

// A bolt of 3.1 cm in metres, off its own origin a little: a hexagon head on a threaded shank, the
// thread's ridge wound round it so that the shank's 6,400 points are all distinct.
Mesh bolt()
{
    Mesh m;
    const osg::Vec3 off(0.0021f, -0.0013f, 0.0007f);
    const int segments = 64, rings = 100;
    const float pitch = 0.0007f, length = 0.027f;
    for (int k = 0; k < rings; ++k) {
        const float z = -length + length * float(k) / float(rings - 1);
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * float(M_PI) * float(s) / float(segments);
            float u = z / pitch - a / (2.0f * float(M_PI));
            u -= std::floor(u);
            const float r = 0.0030f - 0.00035f * std::fabs(2.0f * u - 1.0f);
            m.points.push_back(off + osg::Vec3(r * std::cos(a), r * std::sin(a), z));
        }
    }
    for (int k = 0; k + 1 < rings; ++k)
        for (int s = 0; s < segments; ++s) {
            const unsigned a = unsigned(k * segments + s), b = unsigned(k * segments + (s + 1) % segments);
            const unsigned c = a + segments, d = b + segments;
            m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
        }
    const unsigned tip = unsigned(m.points.size());
    m.points.push_back(off + osg::Vec3(0, 0, -length));
    for (int s = 0; s < segments; ++s)
        m.triangles.insert(m.triangles.end(), {tip, unsigned((s + 1) % segments), unsigned(s)});
    // The head: a hexagon 11 mm across its corners, 4 mm high.
    const unsigned head = unsigned(m.points.size());
    for (int level = 0; level < 2; ++level)
        for (int s = 0; s < 6; ++s) {
            const float a = float(M_PI) / 3.0f * float(s);
            m.points.push_back(off + osg::Vec3(0.0055f * std::cos(a), 0.0055f * std::sin(a), 0.004f * float(level)));
        }
    const unsigned top = unsigned(m.points.size());
    m.points.push_back(off + osg::Vec3(0, 0, 0.004f));
    for (unsigned s = 0; s < 6; ++s) {
        const unsigned a = head + s, b = head + (s + 1) % 6;
        m.triangles.insert(m.triangles.end(), {a, b, b + 6, a, b + 6, a + 6, top, a + 6, b + 6});
    }
    return m;
}

Mesh block(const osg::Vec3& lo, const osg::Vec3& hi)
{
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.points.emplace_back((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    const unsigned sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    for (const auto& q : sides)
        m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    return m;
}

std::shared_ptr<Vantor_Prototype> prototypeOf(const Mesh& mesh, int r, int g, int b)
{
    auto body = std::make_shared<Vantor_Body>();
    for (const osg::Vec3& p : mesh.points)
        body->PointsArray().push_back({p.x(), p.y(), p.z()});
    auto face = std::make_shared<Vantor_Face>();
    face->Material(reader_test::material(r, g, b));
    face->PointsIndexArray(mesh.triangles);
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

std::shared_ptr<Vantor_Instance> placed(const std::string& name, const std::shared_ptr<Vantor_Prototype>& proto,
                                        const osg::Matrixd& m)
{
    auto inst = reader_test::place(name, proto, 0, 0, 0);
    for (int i = 0; i < 16; ++i)
        inst->PlcMatrix()[i] = float(m.ptr()[i]);
    if (!proto)
        inst->Assembly(true);
    return inst;
}

// Every point of the document's bodies where its placements put it, worked out in doubles from the
// floats the file holds.
void worldPoints(const std::shared_ptr<Vantor_Instance>& inst, const osg::Matrixd& parent, std::vector<osg::Vec3d>& out)
{
    osg::Matrixd own;
    for (int i = 0; i < 16; ++i)
        own.ptr()[i] = double(inst->PlcMatrix()[i]);
    const osg::Matrixd world = own * parent;
    if (inst->Prototype())
        for (const auto& body : inst->Prototype()->SubBodies())
            for (const Vantor_PNT32& p : body->PointsArray())
                out.push_back(osg::Vec3d(p.x, p.y, p.z) * world);
    for (const auto& child : inst->SubInstances())
        worldPoints(child, world, out);
}

enum class Shape { Bolt, Assembly };

// Top > Bolt at `at`; or Top > {Site at `at` > {Plate, three bolts (one on its side), Bracket turned
// 30 degrees > {Block, Bolt}}, Marker and Marker2 at `at` > {a bolt beside the site}}.
std::shared_ptr<Vantor_Instance> farModel(Shape shape, const osg::Vec3d& at)
{
    auto boltProto = prototypeOf(bolt(), 70, 72, 78);
    auto top = placed("Top", nullptr, osg::Matrixd());
    if (shape == Shape::Bolt) {
        top->AddSubInstance(placed("Bolt", boltProto, osg::Matrixd::translate(at)));
        return top;
    }
    auto site = placed("Site", nullptr, osg::Matrixd::translate(at));
    site->AddSubInstance(placed("Plate", prototypeOf(block({0, 0, 0}, {0.36f, 0.2f, 0.01f}), 160, 165, 170), osg::Matrixd()));
    site->AddSubInstance(placed("Bolt", boltProto, osg::Matrixd::translate(0.03, 0.03, 0.01)));
    site->AddSubInstance(placed("Bolt", boltProto, osg::Matrixd::translate(0.33, 0.03, 0.01)));
    site->AddSubInstance(placed("Bolt", boltProto,
                                osg::Matrixd::rotate(osg::PI_2, osg::X_AXIS) * osg::Matrixd::translate(0.18, 0.17, 0.02)));
    auto bracket = placed("Bracket", nullptr, osg::Matrixd::rotate(osg::PI / 6, osg::Z_AXIS) * osg::Matrixd::translate(0.2, 0.05, 0.01));
    bracket->AddSubInstance(placed("Block", prototypeOf(block({0, 0, 0}, {0.06f, 0.04f, 0.05f}), 40, 90, 200), osg::Matrixd()));
    bracket->AddSubInstance(placed("Bolt", boltProto, osg::Matrixd::translate(0.01, 0.01, 0.05)));
    site->AddSubInstance(bracket);
    top->AddSubInstance(site);
    // Beside the site, each placed where it is as a float holds it (at + 0.45 is not one far out).
    for (const char* name : {"Marker", "Marker2"}) {
        auto marker = placed(name, nullptr, osg::Matrixd::translate(at));
        marker->AddSubInstance(placed("Bolt", boltProto, osg::Matrixd::translate(0.45, name[6] ? 0.25 : 0.05, 0)));
        top->AddSubInstance(marker);
    }
    return top;
}

// The saved archive read as the format says, on its own: each instance's points placed by the
// product of the placements, in doubles.
bool savedPoints(const std::string& path, std::vector<osg::Vec3d>& out)
{
    const std::string instances = window_files::member(path, "instance");
    const std::string index = window_files::member(path, "protoindex");
    const std::string mesh = window_files::member(path, "mesh");
    if (instances.size() % 104 || index.size() % 16)
        return false;
    auto u64at = [](const std::string& b, size_t at) { std::uint64_t v; std::memcpy(&v, b.data() + at, 8); return v; };
    auto u32at = [](const std::string& b, size_t at) { std::uint32_t v; std::memcpy(&v, b.data() + at, 4); return v; };
    std::map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> protos;
    for (size_t at = 0; at < index.size(); at += 16)
        protos[u64at(index, at)] = {u32at(index, at + 8), u32at(index, at + 12)};
    std::map<std::uint64_t, osg::Matrixd> worlds;
    for (size_t at = 0; at < instances.size(); at += 104) {
        float m[16];
        std::memcpy(m, instances.data() + at + 40, sizeof m);
        osg::Matrixd own;
        for (int i = 0; i < 16; ++i)
            own.ptr()[i] = double(m[i]);
        const std::uint64_t parent = u64at(instances, at + 8);
        const osg::Matrixd world = parent ? own * worlds.at(parent) : own;
        worlds[u64at(instances, at)] = world;
        const auto proto = protos.find(u64at(instances, at + 16));
        if (proto == protos.end())
            continue;
        for (size_t block = proto->second.first; block < size_t(proto->second.first) + proto->second.second;) {
            if (block + 32 > mesh.size())
                return false;
            const std::uint32_t p = u32at(mesh, block + 8), n = u32at(mesh, block + 12), t = u32at(mesh, block + 16);
            const std::uint32_t e = u32at(mesh, block + 20), f = u32at(mesh, block + 24);
            size_t at2 = block + 32;
            for (std::uint32_t i = 0; i < p; ++i, at2 += 12) {
                float q[3];
                std::memcpy(q, mesh.data() + at2, 12);
                out.push_back(osg::Vec3d(q[0], q[1], q[2]) * world);
            }
            at2 += 12 * size_t(n + t);
            for (std::uint32_t i = 0; i < f; ++i)
                at2 += 24 + 4 * size_t(u32at(mesh, at2 + 16));
            for (std::uint32_t i = 0; i < e; ++i)
                at2 += 16 + 4 * size_t(u32at(mesh, at2 + 8));
            block = at2;
        }
    }
    return true;
}

// What the window shows after opening: every vertex of the model's drawables placed in doubles.
void shownPoints(osg::Node* node, std::vector<osg::Vec3d>& out)
{
    if (osg::Geode* geode = node->asGeode()) {
        const osg::Matrixd world = Vantor::worldMatrixOf(geode);
        for (unsigned i = 0; i < geode->getNumDrawables(); ++i)
            if (const auto* g = geode->getDrawable(i)->asGeometry())
                if (const auto* v = dynamic_cast<const osg::Vec3Array*>(g->getVertexArray()))
                    for (const osg::Vec3& p : *v)
                        out.push_back(osg::Vec3d(p) * world);
        return;
    }
    if (osg::Group* group = node->asGroup())
        for (unsigned i = 0; i < group->getNumChildren(); ++i)
            shownPoints(group->getChild(i), out);
}

// The farthest any point of `a` lies from the nearest point of `b`, both taken less `at` (hashed on a
// grid of 1 mm; a point with no neighbour within it is looked for among all).
double farthestFromNearest(const std::vector<osg::Vec3d>& a, const std::vector<osg::Vec3d>& b, const osg::Vec3d& at)
{
    if (a.empty() || b.empty())
        return std::numeric_limits<double>::infinity();
    const double cell = 1e-3;
    auto key = [&](const osg::Vec3d& p, int dx, int dy, int dz) {
        const osg::Vec3d q = (p - at) / cell;
        return (std::int64_t(std::floor(q.x())) + dx) * 73856093 ^ (std::int64_t(std::floor(q.y())) + dy) * 19349663 ^
               (std::int64_t(std::floor(q.z())) + dz) * 83492791;
    };
    std::unordered_multimap<std::int64_t, size_t> grid;
    for (size_t i = 0; i < b.size(); ++i)
        grid.emplace(key(b[i], 0, 0, 0), i);
    double worst = 0;
    for (const osg::Vec3d& p : a) {
        double best = std::numeric_limits<double>::infinity();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto range = grid.equal_range(key(p, dx, dy, dz));
                    for (auto it = range.first; it != range.second; ++it)
                        best = std::min(best, ((b[it->second] - at) - (p - at)).length());
                }
        if (best > cell)
            for (const osg::Vec3d& q : b)
                best = std::min(best, ((q - at) - (p - at)).length());
        worst = std::max(worst, best);
    }
    return worst;
}

double gap(const std::vector<osg::Vec3d>& a, const std::vector<osg::Vec3d>& b, const osg::Vec3d& at)
{
    return std::max(farthestFromNearest(a, b, at), farthestFromNearest(b, a, at));
}

osg::Vec3d sizeOf(const std::vector<osg::Vec3d>& points, const osg::Vec3d& at)
{
    osg::BoundingBoxd box;
    for (const osg::Vec3d& p : points)
        box.expandBy(p - at);
    return box.valid() ? box._max - box._min : osg::Vec3d();
}

std::vector<osg::Vec3d> shifted(std::vector<osg::Vec3d> points, const osg::Vec3d& by)
{
    for (osg::Vec3d& p : points)
        p += by;
    return points;
}

std::string text(double v, const char* format = "%.3g")
{
    char out[64];
    std::snprintf(out, sizeof out, format, v);
    return out;
}

void tableRow(const std::string& row)
{
    const QString file = qEnvironmentVariable("NERIO_FAR_TABLE");
    if (file.isEmpty())
        return;
    QFile out(file);
    if (out.open(QIODevice::Append | QIODevice::Text))
        out.write((row + "\n").c_str());
}

bool waitForMerge(MainWindow& w)
{
    auto* merge = dynamic_cast<Vantor::ModelMergeCommand*>(w.mergeCommand().get());
    return merge && QTest::qWaitFor([&] { return !merge->isRunning(); }, 60000) && nerio_test::waitQueued(10000);
}

} // namespace

// A bolt of 3.1 cm and an assembly placed at 5.2e6, 1e7 and 3.95e7, merged (all, or two far parts of
// the assembly), saved and opened again: the saved points, read as the format says, and those the
// window shows after the open are the source's, worked out in doubles, and the origin's plus the
// placement. Merged into float points in the model's frame, the bolt came back 0 x 0 x 2.6 mm.
TEST(FarMerge, MergedPartsAreSavedAndOpenedWhereTheyWere)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MergeWindow shown;
    ASSERT_TRUE(shown.dir.isValid());
    QTemporaryDir& dir = shown.dir;
    MainWindow& w = shown.w;

    struct Row
    {
        const char* name;
        Shape shape;
        bool selection; // Site and Marker selected, merged into a "MergeModel" under Top; else merge all
    };
    const Row rows[] = {{"bolt, merge all", Shape::Bolt, false},
                        {"assembly, merge all", Shape::Assembly, false},
                        {"assembly, merge of two far parts", Shape::Assembly, true}};
    const osg::Vec3d places[] = {{0, 0, 0}, {5200000, 3300000, 120}, {10000000, 3300000, 120}, {39500000, 3300000, 120}};
    tableRow("| model | placement | largest point difference, saved vs source (m) | size saved (mm) | size of the source (mm) | "
             "after the open: largest point difference (m) |");
    tableRow("|---|---|---|---|---|---|");
    for (const Row& row : rows) {
        std::vector<osg::Vec3d> atOrigin;
        for (const osg::Vec3d& at : places) {
            const std::string where = at.x() == 0 ? std::string("0") : text(at.x(), "%.3g");
            SCOPED_TRACE(std::string(row.name) + " at " + where);
            const std::string path = QDir(dir.path()).filePath(QStringLiteral("far_%1.dazo").arg(int(atOrigin.size() + 100 * (&row - rows)))).toStdString();
            auto top = farModel(row.shape, at);
            std::vector<osg::Vec3d> source;
            worldPoints(top, osg::Matrixd(), source);
            {
                Vantor_Document doc;
                doc.AddTopInstances(top);
                std::string error;
                ASSERT_TRUE(Vantor::DazoLayout::WriteArchive(doc, {}, path, &error)) << error;
            }
            ASSERT_TRUE(window_files::open(w, path));
            osg::Node* before = w.sceneModel()->getModel();
            if (row.selection) {
                auto* topModel = dynamic_cast<Vantor::Model*>(before);
                ASSERT_TRUE(topModel && topModel->getModelChildrenNum() == 3u);
                w.sceneView()->getSelectionManager()->clearSelection();
                w.sceneView()->getSelectionManager()->selectNodes({topModel->getModelChild(0), topModel->getModelChild(1)}, false);
                w.on_actionModelCombine_triggered();
                ASSERT_TRUE(waitForMerge(w));
                ASSERT_EQ(topModel->getModelChildrenNum(), 2u);
                EXPECT_EQ(topModel->getModelChild(1)->getName(), "MergeModel");
            } else {
                w.on_actionModelAutoCombine_triggered();
                ASSERT_TRUE(waitForMerge(w));
                ASSERT_NE(w.sceneModel()->getModel(), before) << "the merged model takes the scene's place";
            }
            ASSERT_TRUE(window_files::save(w));

            std::vector<osg::Vec3d> saved;
            ASSERT_TRUE(savedPoints(path, saved));
            const osg::Vec3d size = sizeOf(source, at), savedSize = sizeOf(saved, at);
            const double tolerance = 1e-6 * size.length();
            const double off = gap(saved, source, at);
            EXPECT_LE(off, tolerance) << "saved points off the source's";
            EXPECT_LE((savedSize - size).length(), tolerance) << "size " << savedSize.x() << " x " << savedSize.y() << " x "
                                                             << savedSize.z();
            if (atOrigin.empty())
                atOrigin = saved;
            else
                EXPECT_LE(gap(saved, shifted(atOrigin, at), at), tolerance) << "unlike the origin's plus the placement";

            // Opened again, the window shows it where it was.
            ASSERT_TRUE(window_files::open(w, path));
            std::vector<osg::Vec3d> shown;
            shownPoints(w.sceneModel()->getModel(), shown);
            const double shownOff = gap(shown, source, at);
            EXPECT_LE(shownOff, tolerance) << "opened again, points off the source's";
            tableRow("| " + std::string(row.name) + " | " + where + " | " + text(off) + " | " + text(1e3 * savedSize.x(), "%.2f") +
                     " x " + text(1e3 * savedSize.y(), "%.2f") + " x " + text(1e3 * savedSize.z(), "%.2f") + " | " +
                     text(1e3 * size.x(), "%.2f") + " x " + text(1e3 * size.y(), "%.2f") + " x " + text(1e3 * size.z(), "%.2f") +
                     " | " + text(shownOff) + " |");
        }
    }
}

namespace {

// A sheet of side x side points, (side - 1)^2 x 2 triangles, 1 cm apart; with bumps, not flat.
Mesh sheetOf(unsigned side, bool bumps)
{
    Mesh sheet;
    for (unsigned j = 0; j < side; ++j)
        for (unsigned i = 0; i < side; ++i)
            sheet.points.emplace_back(0.01f * float(i), 0.01f * float(j), bumps ? 0.001f * float((i * 7 + j * 13) % 5) : 0.0f);
    for (unsigned j = 0; j + 1 < side; ++j)
        for (unsigned i = 0; i + 1 < side; ++i) {
            const unsigned a = j * side + i;
            sheet.triangles.insert(sheet.triangles.end(), {a, a + 1, a + side + 1, a, a + side + 1, a + side});
        }
    return sheet;
}

// "Top" holding "Group" of `copies` copies of the part, side by side in rows of 100.
bool writeCopies(const std::string& path, const Mesh& part, unsigned copies)
{
    auto proto = prototypeOf(part, 120, 120, 200);
    auto top = placed("Top", nullptr, osg::Matrixd());
    auto group = placed("Group", nullptr, osg::Matrixd());
    top->AddSubInstance(group);
    for (unsigned i = 0; i < copies; ++i)
        group->AddSubInstance(placed("Copy", proto, osg::Matrixd::translate(0.7 * (i % 100), 0.7 * (i / 100), 0)));
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path, &error);
}

} // namespace

// Many copies of one part, side by side, merged whole: within the budget they merge as before; past
// it the merge is refused before it starts, the window names the size, and the model is as it was.
// Unchecked, 10,000 copies of a 4,096-point part took 92 s and 4.9 GB. Neither a read nor a paste
// makes a model of more than 10 million triangles, so the copies are hung into the model here.
TEST(MergeBudget, AMergePastTheBudgetIsRefusedWithItsSize)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MergeWindow shown;
    ASSERT_TRUE(shown.dir.isValid());
    QTemporaryDir& dir = shown.dir;
    MergePrompts& prompts = shown.prompts;
    MainWindow& w = shown.w;

    // A part of 64 x 64 points, 7,938 triangles.
    const Mesh sheet = sheetOf(64, true);
    struct Row
    {
        int copies;
        bool refused;
    };
    for (const Row& row : {Row{100, false}, Row{1200, true}}) {
        SCOPED_TRACE(std::to_string(row.copies) + " copies");
        const std::string path = QDir(dir.path()).filePath(QStringLiteral("copies_%1.dazo").arg(row.copies)).toStdString();
        ASSERT_TRUE(writeCopies(path, sheet, unsigned(row.copies)));
        ASSERT_TRUE(window_files::open(w, path));
        osg::ref_ptr<osg::Node> before = w.sceneModel()->getModel();
        auto* topModel = dynamic_cast<Vantor::Model*>(before.get());
        ASSERT_TRUE(topModel && topModel->getModelChildrenNum() == 1u);
        auto* group = dynamic_cast<Vantor::Model*>(topModel->getModelChild(0));
        ASSERT_TRUE(group && group->getModelChildrenNum() == unsigned(row.copies));
        const unsigned groups = row.refused ? 8u : 1u;
        if (row.refused) {
            // Seven more copies of the group in the top, as pastes made them before they were bounded.
            for (unsigned i = 1; i < groups; ++i) {
                osg::ref_ptr<osg::Node> copy = Vantor::AssemblyCommand::instanceOf(group);
                auto* pasted = dynamic_cast<Vantor::Model*>(copy.get());
                ASSERT_NE(pasted, nullptr);
                // Lifted off the others, as a drag would: copies at one place would share their points.
                pasted->setMatrix(pasted->getMatrix() * osg::Matrixd::translate(0, 0, 0.5 * i));
                topModel->addChild(pasted);
                ASSERT_EQ(topModel->getModelChildrenNum(), i + 1);
            }
        }
        const double copies = double(row.copies) * groups;
        prompts.warnings.clear();

        w.on_actionModelAutoCombine_triggered();
        auto* merge = dynamic_cast<Vantor::ModelMergeCommand*>(w.mergeCommand().get());
        ASSERT_NE(merge, nullptr);
        if (!row.refused) {
            ASSERT_TRUE(waitForMerge(w));
            EXPECT_NE(w.sceneModel()->getModel(), before.get()) << "merged";
            EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join('\n').toStdString();
            continue;
        }
        // Refused at once: no thread, the same model, a message that names the size.
        EXPECT_FALSE(merge->isRunning()) << "the merge started";
        ASSERT_EQ(prompts.warnings.size(), 1);
        // At least each copy's points and triangle indices, at most twice that (normals, drawables).
        const double least = copies * (double(sheet.points.size()) * 12 + double(sheet.triangles.size()) * 4) /
                              double(1u << 30);
        const QString message = prompts.warnings.front();
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("(\\d+\\.\\d) GB")).match(message);
        ASSERT_TRUE(size.hasMatch()) << message.toStdString();
        EXPECT_GE(size.captured(1).toDouble(), least - 0.05) << message.toStdString();
        EXPECT_LE(size.captured(1).toDouble(), 2 * least) << message.toStdString();
        ASSERT_TRUE(nerio_test::waitQueued());
        EXPECT_EQ(w.sceneModel()->getModel(), before.get());
        EXPECT_EQ(topModel->getModelChildrenNum(), groups);
        EXPECT_EQ(group->getModelChild(0)->getName(), "Copy");
    }
}

// A paste of the group of 1,200 copies into the top would make the model hold twice their triangles,
// past the 10 million a read may place: the window says so, and the model, the clipboard and the
// history are as they were. A paste within the bound goes in as before.
TEST(PasteBound, APastePastTheModelsBoundIsRefusedAndSaid)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MergeWindow shown;
    ASSERT_TRUE(shown.dir.isValid());
    QTemporaryDir& dir = shown.dir;
    MergePrompts& prompts = shown.prompts;
    MainWindow& w = shown.w;

    // A part of 64 x 64 points, 63 x 63 x 2 triangles.
    const unsigned copies = 1200;
    const Mesh sheet = sheetOf(64, false);
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("copies.dazo")).toStdString();
    ASSERT_TRUE(writeCopies(path, sheet, copies));
    ASSERT_TRUE(window_files::open(w, path));
    auto* topModel = dynamic_cast<Vantor::Model*>(w.sceneModel()->getModel());
    ASSERT_TRUE(topModel && topModel->getModelChildrenNum() == 1u);
    osg::ref_ptr<Vantor::Model> group = topModel->getModelChild(0);
    Vantor::ISelectionManager* selection = w.sceneView()->getSelectionManager();
    std::shared_ptr<Vantor::CommandManager> commands = w.sceneView()->getCommandManager();
    auto* tree = w.findChild<QTreeView*>("treeViewStructure");
    auto* treeModel = tree ? qobject_cast<OsgTreeModel*>(tree->model()) : nullptr;
    ASSERT_TRUE(selection && commands && treeModel);
    auto pasteIntoTop = [&](osg::Node* node) {
        selection->clearSelection();
        NodePtrList list{node};
        selection->selectNodes(list, false);
        w.on_actionCopyNode_triggered();
        selection->clearSelection();
        tree->setCurrentIndex(treeModel->findIndex(topModel));
        w.on_actionPasteNode_triggered();
    };

    prompts.warnings.clear();
    pasteIntoTop(group.get());
    ASSERT_EQ(prompts.warnings.size(), 1);
    const QString message = prompts.warnings.front();
    const std::uint64_t triangles = std::uint64_t(sheet.triangles.size() / 3) * copies * 2;
    const QLocale locale;
    EXPECT_TRUE(message.contains(locale.toString(qulonglong(triangles)))) << message.toStdString();
    EXPECT_TRUE(message.contains(locale.toString(qulonglong(10000000)))) << message.toStdString();
    EXPECT_EQ(topModel->getModelChildrenNum(), 1u);
    EXPECT_EQ(group->getModelChildrenNum(), copies);
    const std::size_t steps = commands->undoCount();

    // One copy more fits; it undoes and redoes as before.
    prompts.warnings.clear();
    pasteIntoTop(group->getModelChild(0));
    EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join('\n').toStdString();
    ASSERT_EQ(topModel->getModelChildrenNum(), 2u);
    EXPECT_EQ(commands->undoCount(), steps + 2); // the copy and the paste
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(topModel->getModelChildrenNum(), 1u);
    ASSERT_TRUE(commands->Redo());
    EXPECT_EQ(topModel->getModelChildrenNum(), 2u);
}
