// A part of a few centimetres placed where survey plans put theirs (eastings up to 3.95e7) is
// orbited, zoomed, panned, picked, measured and sectioned as the same part at the origin: the same
// pictures step by step, the same points plus the placement. A float keeps 0.5 there at 5.2e6 and 4
// at 3.95e7, so whatever rounds a world position to a float loses the part.
//
// NERIO_FAR_TABLE=<file> appends each step's figures to that file as markdown rows (bench/far_placement.sh).

#include "../reader/ReaderFixtures.h"
#include "ViewEvents.h"
#include "WindowFiles.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "osgqt/GraphicsWindowQt.h"
#include "support/FrameWait.h"
#include "support/ShownFrame.h"
#include "support/TestSupport.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/collision/CollisionInfoDecorator.h"
#include "vantor/collision/CollisionManager.h"
#include "vantor/explode/ExplodeCommands.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/measure/Measure.h"
#include "vantor/measure/MeasureCommand.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/model/Model.h"
#include "vantor/section/SectionManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <osg/ComputeBoundsVisitor>
#include <osgManipulator/Command>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Placement
{
    const char* name;
    osg::Vec3d at; // every figure a float keeps exactly, as the file stores placements
};

const std::vector<Placement>& placements()
{
    static const std::vector<Placement> rows = {
        {"origin", {0, 0, 0}},
        {"5.2e6", {5200000, 3300000, 120}},
        {"1e7", {10000000, 3300000, 120}},
        {"3.95e7", {39500000, 3300000, 120}},
    };
    return rows;
}

// Two blocks in the part's own frame, off its origin: a base 30 x 20 x 10 mm and a peg 7 x 7 x 12 mm
// standing on it off centre, so that the way the part is turned shows.
struct Block
{
    osg::Vec3 lo, hi;
};
const Block kBlocks[] = {{{0.004f, -0.003f, 0.002f}, {0.034f, 0.017f, 0.012f}},
                         {{0.024f, 0.009f, 0.012f}, {0.031f, 0.016f, 0.024f}}};
// Where the second part of an overlapping pair stands from the first.
const osg::Vec3d kOtherAt(0.025, 0.012, 0.004);
// The part's centre in its own frame: the middle of the base.
const osg::Vec3d kCentre(0.019, 0.007, 0.007);

// The part as a prototype: every side of a block a face of its own colour.
std::shared_ptr<VantorSoft::Vantor_Prototype> part()
{
    using namespace VantorSoft;
    auto body = std::make_shared<Vantor_Body>();
    // Side: normal axis, its sign; corner i: x by bit 0, y by bit 1, z by bit 2.
    const unsigned sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    const int colours[6][3] = {{200, 60, 50}, {60, 170, 70}, {60, 90, 200}, {210, 180, 40}, {170, 60, 190}, {50, 180, 190}};
    for (const Block& b : kBlocks) {
        const unsigned first = unsigned(body->PointsArray().size());
        for (int i = 0; i < 8; ++i)
            body->PointsArray().push_back({(i & 1) ? b.hi.x() : b.lo.x(), (i & 2) ? b.hi.y() : b.lo.y(),
                                           (i & 4) ? b.hi.z() : b.lo.z()});
        for (int s = 0; s < 6; ++s) {
            auto face = std::make_shared<Vantor_Face>();
            face->Material(reader_test::material(colours[s][0], colours[s][1], colours[s][2]));
            const unsigned* q = sides[s];
            for (unsigned c : {q[0], q[1], q[2], q[0], q[2], q[3]})
                face->PointsIndexArray().push_back(first + c);
            body->FacesArray().push_back(face);
        }
    }
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

// A model of the part placed at `at`; with `pair`, a second one overlapping it by some millimetres.
bool writeFarPart(const QString& path, const osg::Vec3d& at, bool pair = false)
{
    auto proto = part();
    auto top = reader_test::place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    if (pair) {
        // A site assembly where the plan puts it, the two parts placed within it: a float keeps no
        // millimetres at these eastings.
        auto site = reader_test::place("Site", nullptr, float(at.x()), float(at.y()), float(at.z()));
        site->Assembly(true);
        site->AddSubInstance(reader_test::place("Part", proto, 0, 0, 0));
        site->AddSubInstance(reader_test::place("Other", proto, float(kOtherAt.x()), float(kOtherAt.y()), float(kOtherAt.z())));
        top->AddSubInstance(site);
    } else {
        top->AddSubInstance(reader_test::place("Part", proto, float(at.x()), float(at.y()), float(at.z())));
    }
    VantorSoft::Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path.toStdString(), &error);
}

struct DiscardChanges : Prompts
{
    DiscardChanges() { Prompts::set(this); }
    ~DiscardChanges() override { Prompts::set(nullptr); }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::Discard;
    }
};

void keepShot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("NERIO_KEEP_SHOTS");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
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

std::string fixed(double v, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

struct Shown
{
    MainWindow w;
    osgQt::GLWidget* gl = nullptr;

    bool open(const QString& file)
    {
        DiscardChanges discard;
        if (!w.loadFile(file) || !QTest::qWaitFor([&] { return !w.isBusy(); }, 20000))
            return false;
        gl = qobject_cast<osgQt::GLWidget*>(w.sceneView()->graphicsWidget());
        return gl && settle();
    }
    bool settle() { return nerio_test::waitFrames(*w.sceneView(), 3) && nerio_test::waitUntilResting(*w.sceneView(), 10000); }
    QImage shown() { return nerio_test::shownFrame(*gl); }
    PickingHandler* trackball() const { return w.sceneView()->getPickingHandler().get(); }
    QPoint centre() const { return QPoint(gl->width() / 2, gl->height() / 2); }

    void drag(Qt::MouseButton button, QPoint from, QPoint by)
    {
        QTest::mouseMove(gl, from);
        settle();
        QTest::mousePress(gl, button, Qt::NoModifier, from);
        settle();
        for (int i = 1; i <= 8; ++i) {
            QMouseEvent move(QEvent::MouseMove, from + by * i / 8, gl->mapToGlobal(from + by * i / 8), Qt::NoButton,
                             button, Qt::NoModifier);
            QCoreApplication::sendEvent(gl, &move);
            settle();
        }
        QTest::mouseRelease(gl, button, Qt::NoModifier, from + by);
        settle();
    }
    void wheel(QPoint at, int steps)
    {
        QTest::mouseMove(gl, at);
        settle();
        for (int i = 0; i < steps; ++i) {
            QWheelEvent event(QPointF(at), QPointF(gl->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(gl, &event);
            settle();
        }
    }
    void trigger(const char* action)
    {
        w.getAction(QString::fromLatin1(action))->trigger();
        settle();
    }
};

// Where on the view (normalised) the steps press and measure: all on the part at the origin.
const QPoint kCloseOrbits[8] = {{40, 30}, {-50, 20}, {30, -40}, {-20, -30}, {60, 10}, {-40, 40}, {10, 50}, {-60, -10}};
const QPoint kCloseDrags[8] = {{40, 0}, {0, 40}, {-40, 0}, {0, -40}, {30, 30}, {-30, 30}, {-30, -30}, {30, -30}};

} // namespace

// The mouse sequence of home, an orbit, a zoom in close, eight close orbits, a pan and a fit gives the
// origin's picture at every step and every placement; the orbits turn about the point pressed, the
// origin's plus the placement; a click selects the part, a two-point distance measure takes the
// origin's points plus the placement, and a section through the part's centre cuts it where it cuts
// the part at the origin.
TEST(FarPlacement, TheMouseSequencePicksMeasuresAndSectionsAsAtTheOrigin)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Shown s;
    s.w.resize(1000, 800);
    s.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));

    std::vector<QImage> atOrigin;
    std::vector<osg::Vec3d> originCentres, originMeasure;
    std::vector<osg::Vec2d> measureSpots;
    for (const Placement& row : placements()) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QStringLiteral("part_%1.dazo").arg(QString::fromLatin1(row.name)));
        ASSERT_TRUE(writeFarPart(file, row.at));
        ASSERT_TRUE(s.open(file));
        const bool origin = atOrigin.empty();
        std::vector<QImage> shots;
        std::vector<std::string> steps;
        std::vector<osg::Vec3d> centres;
        auto shot = [&](const std::string& step) {
            s.settle();
            shots.push_back(s.shown());
            steps.push_back(step);
            keepShot(shots.back(), QStringLiteral("far_%1_%2_%3")
                                       .arg(QString::fromLatin1(row.name))
                                       .arg(shots.size(), 2, 10, QLatin1Char('0'))
                                       .arg(QString::fromStdString(step).replace(' ', '_')));
        };

        const QPoint c = s.centre();
        s.trigger("Basic_Home");
        shot("home");
        s.drag(Qt::LeftButton, c + QPoint(5, 5), QPoint(80, 30));
        centres.push_back(s.trackball()->getRotationCenter());
        shot("orbit");
        s.wheel(c + QPoint(10, -5), 16);
        shot("zoom in");
        for (int i = 0; i < 8; ++i) {
            s.drag(Qt::LeftButton, c + kCloseOrbits[i], kCloseDrags[i]);
            centres.push_back(s.trackball()->getRotationCenter());
            shot("close orbit " + std::to_string(i + 1));
        }
        s.drag(Qt::MiddleButton, c + QPoint(-10, 10), QPoint(60, -40));
        shot("pan");
        s.w.sceneView()->getSelectionManager()->clearSelection();
        s.trigger("Basic_Adapt");
        shot("fit");

        // Close up again: a click on the part selects it; two clicks of the point-to-point measure.
        s.wheel(c, 12);
        QTest::mouseClick(s.gl, Qt::LeftButton, Qt::NoModifier, c + QPoint(20, 10));
        s.settle();
        const NodePtrList& selected = s.w.sceneView()->getSelectionManager()->getSelectedList();
        const bool selectedPart = selected.size() == 1 && selected.front()->getName() == "Part";
        EXPECT_TRUE(selectedPart) << "the click selected " << selected.size() << " nodes";
        const osg::Vec3d clicked = s.trackball()->getRotationCenter();
        s.w.sceneView()->getSelectionManager()->clearSelection();
        s.settle();

        osgViewer::View* view = s.w.sceneView()->getView();
        CombineCommandHandler* pump = view_events::pumpOf(s.w.sceneView());
        ASSERT_TRUE(pump);
        s.w.on_actionPntToPnt_triggered(true);
        view_events::send(pump, view, osgGA::GUIEventAdapter::FRAME);
        auto command = std::dynamic_pointer_cast<Vantor::MeasureCommand>(
            s.w.sceneView()->getCommandManager()->getCurrentCommand());
        ASSERT_TRUE(command);
        // Two spots on the part at the origin, taken for every placement.
        if (origin)
            measureSpots = view_events::spotsOnModel(view);
        ASSERT_GE(measureSpots.size(), 2u);
        for (const osg::Vec2d& at : {measureSpots.front(), measureSpots.back()}) {
            view_events::send(pump, view, osgGA::GUIEventAdapter::MOVE, at);
            view_events::send(pump, view, osgGA::GUIEventAdapter::PUSH, at);
            view_events::send(pump, view, osgGA::GUIEventAdapter::RELEASE, at);
        }
        EXPECT_TRUE(command->isFinished()) << command->tip();
        osg::ref_ptr<Vantor::MeasureManager> measures = s.w.sceneModel()->getMeasureManager();
        s.w.on_actionPntToPnt_triggered(false);
        std::vector<osg::Vec3d> measured;
        if (measures->GetAllMeasure().size() == 1)
            measured = measures->GetAllMeasure().front()->getPoints();
        EXPECT_EQ(measured.size(), 2u) << "the measure took " << measured.size() << " points";
        centres.push_back(clicked);
        measured.resize(2);

        // A section through the part's centre, seen from home.
        measures->ClearAllMasure();
        osg::ref_ptr<Vantor::SectionManager> sections = s.w.sceneModel()->getSectionManager();
        ASSERT_TRUE(sections.valid());
        osg::ref_ptr<Vantor::Section> section = new Vantor::Section;
        osg::Vec3d normal(1.0, 0.4, 0.25);
        normal.normalize();
        section->setPlane(osg::Plane(normal, row.at + kCentre));
        section->setShowPlane(false);
        sections->InsertSection(section, -1);
        sections->OpenSection(section);
        sections->updateAllSectionCappingSize();
        s.trigger("Basic_Home");
        shot("section");
        sections->CloseSection(section);
        sections->RemoveSectionByID(section->getId());
        s.settle();

        if (origin) {
            atOrigin = shots;
            originCentres = centres;
            originMeasure = measured;
            ASSERT_TRUE(selectedPart) << "the sequence must press on the part at the origin";
            ASSERT_EQ(measured.size(), 2u);
            tableRow("| step | " + std::string("share of the view unlike the origin's, at ") + row.name + " |");
            continue;
        }
        ASSERT_EQ(shots.size(), atOrigin.size());
        const double pixels = double(shots.front().width()) * shots.front().height();
        for (size_t i = 0; i < shots.size(); ++i) {
            const nerio_test::PictureDifference d = nerio_test::differenceOf(shots[i], atOrigin[i], 8);
            const double share = d.pixelsBeyond / pixels;
            tableRow(std::string("| ") + row.name + " | " + steps[i] + " | " + fixed(100.0 * share, 2) + " % |");
            EXPECT_LE(share, 0.01) << steps[i] << ": " << d.pixelsBeyond << " pixels unlike the origin's";
        }
        double centreOff = 0;
        for (size_t i = 0; i < centres.size() && i < originCentres.size(); ++i)
            centreOff = std::max(centreOff, (centres[i] - row.at - originCentres[i]).length());
        EXPECT_LT(centreOff, 1e-5) << "the orbits turn about a point off the origin's by " << centreOff;
        double measureOff = 0;
        for (size_t i = 0; i < 2; ++i)
            measureOff = std::max(measureOff, (measured[i] - row.at - originMeasure[i]).length());
        EXPECT_LT(measureOff, 1e-5) << "measured points off the origin's by " << measureOff;
        tableRow(std::string("| ") + row.name + " | picked points (rotation centres, click) off the origin's plus the placement | " +
                 fixed(centreOff, 9) + " |");
        tableRow(std::string("| ") + row.name + " | click selects the part | " + (selectedPart ? "yes" : "no") + " |");
        tableRow(std::string("| ") + row.name + " | measured points off the origin's plus the placement | " +
                 fixed(measureOff, 9) + " |");
    }
}

// Two parts overlapping by a few millimetres, checked for interference and shown as the interference
// panel shows a result: the same depth, the marks where the origin's are plus the placement, and the
// same picture. Kept as float world points, the marks moved by centimetres at 5e5 and by up to 2 units
// at 3.95e7, out of the view.
TEST(FarPlacement, InterferenceMarksStandWhereThePartsClash)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Shown s;
    s.w.resize(1000, 800);
    s.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));

    QImage originShot;
    std::vector<osg::Vec3d> originMarks;
    double originDepth = 0;
    for (const Placement& row : placements()) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QStringLiteral("pair_%1.dazo").arg(QString::fromLatin1(row.name)));
        ASSERT_TRUE(writeFarPart(file, row.at, true));
        ASSERT_TRUE(s.open(file));
        osg::ref_ptr<Vantor::Model> top = Vantor::Model::GetTopModel(s.w.sceneModel()->getRootSwitch());
        ASSERT_TRUE(top && top->getModelChildrenNum() == 1);
        Vantor::Model* site = top->getModelChild(0);
        ASSERT_TRUE(site && site->getModelChildrenNum() == 2);
        Vantor::CollisionManager::NodeList first{site->getModelChild(0)}, second{site->getModelChild(1)};
        std::shared_ptr<Vantor::CollisionManager> manager = s.w.sceneView()->GetCollisionManager();
        manager->SetInterval(0.0f);
        const std::shared_ptr<Vantor::CollisionInfoList> found = manager->DetectMultiToMulti(first, second, nullptr);
        ASSERT_TRUE(found && found->size() == 1u);
        Vantor::CollisionInfo info = found->front();
        ASSERT_FALSE(info.contacts.empty());
        const double depth = info.minDistance();
        osg::ref_ptr<Vantor::CollisionInfoDecorator> marks = s.w.sceneView()->GetCollisionInfoDecoratorManager();
        marks->Decorator(info, s.w.sceneModel()->getRootSwitch(), false);
        s.trigger("Basic_Home");
        s.settle();
        const QImage shot = s.shown();
        keepShot(shot, QStringLiteral("far_%1_interference").arg(QString::fromLatin1(row.name)));
        std::vector<osg::Vec3d> shown;
        for (const auto& p : marks->shownPoints())
            shown.push_back(osg::Vec3d(p));
        marks->Clear();
        ASSERT_FALSE(shown.empty());
        if (originShot.isNull()) {
            originShot = shot;
            originMarks = shown;
            originDepth = depth;
            continue;
        }
        EXPECT_NEAR(depth, originDepth, 1e-6);
        // The deepest point (the first mark) in the clash, where the two parts' boxes overlap: the depth
        // search may settle on another point of the same depth than at the origin. The other marks, the
        // contacts of the crossing triangles, are the origin's plus the placement.
        osg::BoundingBoxd one, other;
        for (const Block& b : kBlocks) {
            one.expandBy(osg::Vec3d(b.lo) + row.at);
            one.expandBy(osg::Vec3d(b.hi) + row.at);
            other.expandBy(osg::Vec3d(b.lo) + row.at + kOtherAt);
            other.expandBy(osg::Vec3d(b.hi) + row.at + kOtherAt);
        }
        const osg::BoundingBoxd clash = one.intersect(other);
        ASSERT_LT(info.contacts.front().distance, 0.0f) << "the deepest point comes first";
        double outside = 0, off = 0;
        for (int axis = 0; axis < 3; ++axis)
            outside = std::max({outside, clash._min[axis] - shown.front()[axis], shown.front()[axis] - clash._max[axis]});
        for (size_t i = 1; i < shown.size(); ++i) {
            double nearest = std::numeric_limits<double>::max();
            for (const osg::Vec3d& o : originMarks)
                nearest = std::min(nearest, (shown[i] - row.at - o).length());
            off = std::max(off, nearest);
        }
        EXPECT_LT(off, 1e-6) << "the contact marks stand off the origin's by " << off;
        EXPECT_LT(outside, 1e-6) << "a mark stands outside the clash by " << outside;
        tableRow(std::string("| ") + row.name + " | interference: deepest mark outside the clash | " + fixed(outside, 9) + " |");
        const nerio_test::PictureDifference d = nerio_test::differenceOf(shot, originShot, 8);
        const double share = d.pixelsBeyond / (double(shot.width()) * shot.height());
        EXPECT_LE(share, 0.01) << d.pixelsBeyond << " pixels unlike the origin's";
        tableRow(std::string("| ") + row.name + " | interference: contact marks off the origin's plus the placement | " +
                 fixed(off, 9) + " |");
        tableRow(std::string("| ") + row.name + " | interference: depth, origin's " + fixed(originDepth, 6) + " | " +
                 fixed(depth, 6) + " |");
        tableRow(std::string("| ") + row.name + " | interference: share of the view unlike the origin's | " +
                 fixed(100.0 * share, 2) + " % |");
    }
}

namespace {

// An assembly where a plan puts it: three copies of one part and a bracket of its own placed each at the
// placement (in the top assembly's frame, as converters write them), and a sub-assembly there holding
// two more copies. Moved by the user, each stands where no float does.
bool writeFarAssembly(const QString& path, const osg::Vec3d& at)
{
    using reader_test::place;
    auto proto = part();
    auto bracket = part();
    auto top = place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    const float x = float(at.x()), y = float(at.y()), z = float(at.z());
    top->AddSubInstance(place("Bolt 1", proto, x, y, z));
    top->AddSubInstance(place("Bolt 2", proto, x + 0.05f, y, z));
    top->AddSubInstance(place("Bolt 3", proto, x, y + 0.05f, z + 0.03f));
    top->AddSubInstance(place("Bracket", bracket, x - 0.04f, y - 0.02f, z));
    auto site = place("Site", nullptr, x + 0.02f, y + 0.09f, z);
    site->Assembly(true);
    site->AddSubInstance(place("Site bolt 1", proto, 0, 0, 0));
    site->AddSubInstance(place("Site bolt 2", proto, 0.031f, 0.004f, 0.002f));
    top->AddSubInstance(site);
    VantorSoft::Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path.toStdString(), &error);
}

// Every part's points in the world, by model id: its own points taken through each placement above it,
// multiplied in double here.
std::map<osg::OSG_ID, std::vector<osg::Vec3d>> worldPoints(osg::Node* root)
{
    std::map<osg::OSG_ID, std::vector<osg::Vec3d>> points;
    Vantor::Model::NodeList models;
    Vantor::Model::getAllChildrenModels(root, models);
    for (const osg::ref_ptr<osg::Node>& node : models) {
        auto* model = dynamic_cast<Vantor::Model*>(node.get());
        osg::Matrixd world;
        for (osg::Node* n = model; n; n = n->getNumParents() ? n->getParent(0) : nullptr)
            if (auto* t = dynamic_cast<osg::MatrixTransform*>(n))
                world = world * t->getMatrix();
        for (unsigned int i = 0; i < model->getNumChildren(); ++i) {
            osg::Geode* geode = model->getChild(i)->asGeode();
            for (unsigned int d = 0; geode && d < geode->getNumDrawables(); ++d) {
                const osg::Geometry* g = geode->getDrawable(d)->asGeometry();
                const auto* v = g ? dynamic_cast<const osg::Vec3Array*>(g->getVertexArray()) : nullptr;
                for (unsigned int k = 0; v && k < v->size(); ++k)
                    points[model->getModelID()].push_back(osg::Vec3d((*v)[k]) * world);
            }
        }
    }
    return points;
}

// The farthest any point of one set is from the nearest of the other, both ways.
double apart(const std::vector<osg::Vec3d>& a, const std::vector<osg::Vec3d>& b)
{
    if (a.empty() || b.empty())
        return a.size() == b.size() ? 0.0 : std::numeric_limits<double>::infinity();
    auto oneWay = [](const std::vector<osg::Vec3d>& from, const std::vector<osg::Vec3d>& to) {
        double worst = 0;
        for (const osg::Vec3d& p : from) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const osg::Vec3d& q : to)
                nearest = std::min(nearest, (p - q).length());
            worst = std::max(worst, nearest);
        }
        return worst;
    };
    return std::max(oneWay(a, b), oneWay(b, a));
}

// The instance records with the prototype ids left out (a save gives prototypes new ids), and which
// records share a prototype.
std::string recordsWithoutPrototypes(const std::string& records)
{
    std::string out = records;
    std::map<std::string, char> protos;
    for (std::size_t at = 0; at + 104 <= out.size(); at += 104) {
        const std::string id = records.substr(at + 16, 8);
        const char shared = protos.emplace(id, char('a' + protos.size())).first->second;
        out.replace(at + 16, 8, std::string(8, shared));
    }
    return out;
}

// Pulls the whole model apart with the centre explosion, as a drag of its arrow by `by`.
bool explode(MainWindow& w, const osg::Vec3d& by)
{
    osgViewer::View* view = w.sceneView()->getView();
    CombineCommandHandler* pump = view_events::pumpOf(w.sceneView());
    if (!pump)
        return false;
    w.sceneView()->getSelectionManager()->clearSelection();
    w.on_actionCenterExplodeDragger_triggerd(true);
    view_events::send(pump, view, osgGA::GUIEventAdapter::FRAME);
    auto tool = std::dynamic_pointer_cast<Vantor::ExplodeTransformDraggerCommand>(w.sceneView()->getCommandManager()->getCurrentCommand());
    if (!tool || tool->getTargets().size() < 2)
        return false;
    const osg::Matrixd localToWorld = osg::Matrixd::translate(tool->getCenter());
    osg::ref_ptr<osgManipulator::TranslateInLineCommand> step = new osgManipulator::TranslateInLineCommand(osg::Vec3d(), by);
    step->setTranslation(by);
    step->setLocalToWorldAndWorldToLocal(localToWorld, osg::Matrixd::inverse(localToWorld));
    for (auto stage : {osgManipulator::MotionCommand::START, osgManipulator::MotionCommand::MOVE}) {
        step->setStage(stage);
        tool->motion(*step);
    }
    osg::ref_ptr<osgManipulator::TranslateInLineCommand> finish = new osgManipulator::TranslateInLineCommand;
    finish->setLocalToWorldAndWorldToLocal(localToWorld, osg::Matrixd::inverse(localToWorld));
    finish->setStage(osgManipulator::MotionCommand::FINISH);
    tool->motion(*finish);
    w.on_actionCenterExplodeDragger_triggerd(false);
    return true;
}

struct SaveAnswer : Prompts
{
    QMessageBox::StandardButton answer;
    int asked = 0;
    QString text;
    explicit SaveAnswer(QMessageBox::StandardButton a) : answer(a) { Prompts::set(this); }
    ~SaveAnswer() override { Prompts::set(nullptr); }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString& asking, QMessageBox::StandardButtons) override
    {
        ++asked;
        text = asking;
        return answer;
    }
};

// One part of a fine grid of points (3 cm square, `side` x `side` points) placed `count` times at 1e7,
// 5 cm apart.
bool writeManyFarCopies(const QString& path, int side, int count)
{
    using namespace VantorSoft;
    auto body = std::make_shared<Vantor_Body>();
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            body->PointsArray().push_back({0.03f * i / (side - 1), 0.03f * j / (side - 1), 0.001f * ((i + j) % 3)});
    auto face = std::make_shared<Vantor_Face>();
    face->Material(reader_test::material(120, 130, 140));
    for (int i = 0; i + 1 < side; ++i)
        for (int j = 0; j + 1 < side; ++j)
            for (unsigned k : {0u, 1u, 2u, 1u, 3u, 2u})
                face->PointsIndexArray().push_back(unsigned((i + (k & 1)) * side + j + (k >> 1)));
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    auto top = reader_test::place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    for (int n = 0; n < count; ++n)
        top->AddSubInstance(reader_test::place("Tile " + std::to_string(n), proto, float(1e7 + 0.05 * (n % 10)),
                                               float(3300000 + 0.05 * (n / 10)), 120.0f));
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path.toStdString(), &error);
}

QByteArray fileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// An assembly at each placement is opened, pulled apart, saved and opened again: every part's points
// stand where the user left them, as worked out in double before the save, to what the part's own
// points resolve. A save of the model as read writes its placements as they were read and no more
// geometry, and so does a save of what the first save wrote. Stored as plain floats, the parts landed
// up to half a unit off at 1e7 and two at 3.95e7.
TEST(FarPlacement, AnExplodedAssemblyIsSavedWhereTheUserLeftIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveAnswer never(QMessageBox::Cancel); // nothing here needs asking
    for (const Placement& row : placements()) {
        SCOPED_TRACE(row.name);
        const std::string file = dir.filePath(QStringLiteral("assembly_%1.dazo").arg(QString::fromLatin1(row.name))).toStdString();
        ASSERT_TRUE(writeFarAssembly(QString::fromStdString(file), row.at));
        const std::string readInstances = window_files::member(file, "instance");
        const std::string readProtos = window_files::member(file, "protoindex");

        MainWindow w;
        ASSERT_TRUE(window_files::open(w, file));
        ASSERT_TRUE(window_files::save(w));
        EXPECT_EQ(recordsWithoutPrototypes(window_files::member(file, "instance")), recordsWithoutPrototypes(readInstances))
            << "a model as read is written with its placements as read";
        EXPECT_EQ(window_files::member(file, "protoindex").size(), readProtos.size()) << "no part is written twice";
        const std::string readMesh = window_files::member(file, "mesh");

        // Apart by some times the assembly's size: the parts move by tenths of a unit, each its own way.
        ASSERT_TRUE(explode(w, osg::Vec3d(0.9876543, -0.6543219, 0.3456789)));
        const auto before = worldPoints(w.sceneModel()->getModel());
        ASSERT_EQ(before.size(), 6u);
        ASSERT_TRUE(window_files::save(w));
        const std::string savedInstances = window_files::member(file, "instance");
        const std::string savedMesh = window_files::member(file, "mesh");

        MainWindow again;
        ASSERT_TRUE(window_files::open(again, file));
        const auto after = worldPoints(again.sceneModel()->getModel());
        double worst = 0;
        for (const auto& part : before) {
            const auto found = after.find(part.first);
            ASSERT_NE(found, after.end()) << "model " << part.first << " is missing after the save";
            const double off = apart(part.second, found->second);
            worst = std::max(worst, off);
        }
        // A float resolves 3.7e-9 across the part; double products at 3.95e7 keep about 1e-8.
        EXPECT_LT(worst, 1e-7) << "a part was saved " << worst << " from where the user left it";
        tableRow(std::string("| ") + row.name + " | explode and save: largest point off where the user left it | " +
                 fixed(worst, 9) + " |");
        tableRow(std::string("| ") + row.name + " | explode and save: mesh bytes, saved as read / after the explode | " +
                 std::to_string(readMesh.size()) + " / " + std::to_string(savedMesh.size()) + " |");

        ASSERT_TRUE(window_files::save(again));
        EXPECT_EQ(recordsWithoutPrototypes(window_files::member(file, "instance")), recordsWithoutPrototypes(savedInstances))
            << "a second save of what was saved writes the same placements";
        EXPECT_EQ(window_files::member(file, "mesh").size(), savedMesh.size());
    }
    EXPECT_EQ(never.asked, 0);
}

// Fifty moved copies of a part of 42,025 points would cost more copied points than a save writes: the
// user is asked before anything is written, told how far the parts would move; Cancel leaves the file as
// it was, Save writes them no farther than said.
TEST(FarPlacement, MovesPastTheCopyBoundAreAskedBeforeTheSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("tiles.dazo")).toStdString();
    ASSERT_TRUE(writeManyFarCopies(QString::fromStdString(file), 205, 50));
    MainWindow w;
    ASSERT_TRUE(window_files::open(w, file));
    ASSERT_TRUE(explode(w, osg::Vec3d(0.9876543, -0.6543219, 0.3456789)));
    const auto before = worldPoints(w.sceneModel()->getModel());
    ASSERT_EQ(before.size(), 50u);
    const QByteArray stored = fileBytes(file);

    {
        SaveAnswer cancel(QMessageBox::Cancel);
        EXPECT_FALSE(window_files::save(w));
        EXPECT_EQ(cancel.asked, 1);
        EXPECT_TRUE(fileBytes(file) == stored) << "a cancelled save wrote the file";
    }
    SaveAnswer save(QMessageBox::Save);
    ASSERT_TRUE(window_files::save(w));
    ASSERT_EQ(save.asked, 1);
    const int at = save.text.lastIndexOf(QStringLiteral("up to "));
    ASSERT_GE(at, 0) << save.text.toStdString();
    bool number = false;
    const double said = save.text.mid(at + 6).section(QLatin1Char(' '), 0, 0).toDouble(&number);
    ASSERT_TRUE(number) << save.text.toStdString();

    MainWindow again;
    ASSERT_TRUE(window_files::open(again, file));
    const auto after = worldPoints(again.sceneModel()->getModel());
    // How far each part's box moved (its 42,025 points taken pairwise would cost minutes).
    auto boxOf = [](const std::vector<osg::Vec3d>& points) {
        osg::BoundingBoxd box;
        for (const osg::Vec3d& p : points)
            box.expandBy(p);
        return box;
    };
    double worst = 0;
    for (const auto& part : before) {
        const auto found = after.find(part.first);
        ASSERT_NE(found, after.end());
        const osg::BoundingBoxd a = boxOf(part.second), b = boxOf(found->second);
        worst = std::max({worst, (a._min - b._min).length(), (a._max - b._max).length()});
    }
    EXPECT_GT(worst, 0.01) << "the parts were to move";
    EXPECT_LE(worst, said * 1.001 + 1e-9) << "the question said " << said;
}
