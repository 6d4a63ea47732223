// What the shown view draws, read from the GL widget without drawing another frame: the head-lights
// after camera jumps, the projection button's mark beside the projection the view draws, parts
// under placements that scale or mirror lit as the same part placed plainly, and a small part far
// from the origin framed as at the origin.

#include "../reader/ReaderFixtures.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "osgqt/GraphicsWindowQt.h"
#include "panels/PropertyWidget.h"
#include "ribbonbar/SARibbonToolButton.h"
#include "support/FarPlacement.h"
#include "support/FrameWait.h"
#include "support/ShownFrame.h"
#include "support/TestSupport.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "view/UserView.h"
#include "vantor/model/Model.h"
#include "vantor/view/ViewManager.h"
#include "vantor/walker/WalkerManipulator.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");

void keepShot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("NERIO_KEEP_SHOTS");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Opening the file again drops the saved views made here.
struct DiscardChanges : Prompts
{
    DiscardChanges() { Prompts::set(this); }
    ~DiscardChanges() override { Prompts::set(nullptr); }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::Discard;
    }
};

// What a screen reader does to a check button of the ribbon: flips its check, no click.
void screenReaderToggle(MainWindow& w, QAction* action)
{
    for (SARibbonToolButton* button : w.findChildren<SARibbonToolButton*>())
        if (button->defaultAction() == action) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(face && face->actionInterface());
            face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            return;
        }
    FAIL() << "no ribbon button for " << action->text().toStdString();
}

// The main window on the sample, shown; every wait lets the view come to rest, so that what is read
// is the picture the view leaves on the screen.
struct ShownSample
{
    bool open()
    {
        w.resize(1000, 800);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w) || !w.loadFile(kSample))
            return false;
        if (!QTest::qWaitFor([&] { return !w.isBusy(); }, 20000))
            return false;
        gl = qobject_cast<osgQt::GLWidget*>(w.sceneView()->graphicsWidget());
        return gl && settle();
    }
    // Until the view stops asking for frames: the last frame drawn stays on the screen.
    bool rest() { return nerio_test::waitUntilResting(*w.sceneView(), 10000); }
    // A few frames more than the view asks for, then rest: the picture of the camera as it stands,
    // whatever a frame lagging behind the camera would have left.
    bool settle() { return nerio_test::waitFrames(*w.sceneView(), 3) && rest(); }
    QImage shown() { return nerio_test::shownFrame(*gl); }
    PickingHandler* trackball() const { return w.sceneView()->getPickingHandler().get(); }
    // Turns the camera about the orbit centre, as a drag with the left button does.
    void turn()
    {
        trackball()->setRotation(trackball()->getRotation() * osg::Quat(osg::DegreesToRadians(70.0), osg::Vec3d(0, 0, 1))
                                 * osg::Quat(osg::DegreesToRadians(35.0), osg::Vec3d(1, 0, 0)));
        w.sceneView()->requestFrame();
    }
    // A saved view of the camera as it stands, kept by the view manager as the bookmark panel keeps one.
    qint64 saveView(qint64 id)
    {
        osg::ref_ptr<Vantor::UserView> view = new Vantor::UserView;
        view->setViewName("Saved");
        view->setViewID(id);
        view->setTopModel(Vantor::Model::GetTopModel(w.sceneModel()->getRootSwitch()).get());
        view->setNoteManager(w.sceneModel()->getNoteManager());
        view->setSectionManager(w.sceneModel()->getSectionManager());
        view->setMeasureManager(w.sceneModel()->getMeasureManager());
        view->sceneView = w.sceneView();
        view->capture();
        w.sceneModel()->getViewManager()->AddView(view.get());
        return id;
    }
    bool projectionMarked() const { return w.getAction(QStringLiteral("Basic_Perspective"))->isChecked(); }
    bool drawsParallel() const
    {
        double l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
        return w.sceneView()->getView()->getCamera()->getProjectionMatrixAsOrtho(l, r, b, t, n, f);
    }

    MainWindow w;
    osgQt::GLWidget* gl = nullptr;
};

// A ball of radius 1 (48 by 24 quads, each cut in two; a grid mirror-symmetric in x), stretched by
// `stretch` along the axes, with the normals a stretched ball has: what a ball under a stretching
// placement looks like when it is lit right.
std::shared_ptr<VantorSoft::Vantor_Prototype> ball(const osg::Vec3& stretch)
{
    using namespace VantorSoft;
    const int rings = 24, segments = 48;
    auto body = std::make_shared<Vantor_Body>();
    auto at = [&](int i, int j) { return unsigned(i * (segments + 1) + j); };
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            const double polar = osg::PI * i / rings, around = 2 * osg::PI * j / segments;
            const osg::Vec3 p(float(std::sin(polar) * std::cos(around)), float(std::sin(polar) * std::sin(around)),
                              float(std::cos(polar)));
            osg::Vec3 n(p.x() / stretch.x(), p.y() / stretch.y(), p.z() / stretch.z());
            n.normalize();
            body->PointsArray().push_back({p.x() * stretch.x(), p.y() * stretch.y(), p.z() * stretch.z()});
            body->NormalsArray().push_back({n.x(), n.y(), n.z()});
        }
    auto face = std::make_shared<Vantor_Face>();
    face->Material(reader_test::material(60, 130, 220));
    std::vector<unsigned>& corners = face->PointsIndexArray();
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Counter-clockwise seen from outside; none of the empty ones at the poles.
            if (i != rings - 1)
                corners.insert(corners.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            if (i != 0)
                corners.insert(corners.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

// A model file of one part, the prototype placed by the diagonal matrix `diagonal`.
bool writePlacedPart(const QString& path, const std::shared_ptr<VantorSoft::Vantor_Prototype>& part, const osg::Vec3& diagonal)
{
    auto top = reader_test::place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    auto placed = reader_test::place("Part", part, 0, 0, 0);
    placed->PlcMatrix()[0] = diagonal.x();
    placed->PlcMatrix()[5] = diagonal.y();
    placed->PlcMatrix()[10] = diagonal.z();
    top->AddSubInstance(placed);
    VantorSoft::Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path.toStdString(), &error);
}

// A model file of the bed (tests/support/FarPlacement.h) as one part placed at `at`.
bool writeFarBed(const QString& path, const osg::Vec3d& at)
{
    using namespace VantorSoft;
    auto body = std::make_shared<Vantor_Body>();
    for (const osg::Vec3& c : nerio_test::bedCorners())
        body->PointsArray().push_back({c.x(), c.y(), c.z()});
    auto face = std::make_shared<Vantor_Face>();
    face->Material(reader_test::material(200, 120, 40));
    // Two triangles a side, counter-clockwise seen from outside (corner i: x by bit 0, y by 1, z by 2).
    const unsigned sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    for (const auto& q : sides)
        face->PointsIndexArray().insert(face->PointsIndexArray().end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    body->FacesArray().push_back(face);
    auto bed = std::make_shared<Vantor_Prototype>();
    bed->SubBodies({body});
    auto top = reader_test::place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    top->AddSubInstance(reader_test::place("Bed", bed, float(at.x()), float(at.y()), float(at.z())));
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path.toStdString(), &error);
}

// The pixels of a picture that are not the grey backdrop.
std::vector<QPoint> coloured(const QImage& image)
{
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 12)
                points.push_back(QPoint(x, y));
        }
    return points;
}

double meanBrightness(const QImage& image, const std::vector<QPoint>& points)
{
    double sum = 0;
    for (const QPoint& p : points)
        sum += qGray(image.pixel(p));
    return points.empty() ? 0.0 : sum / double(points.size());
}

} // namespace

// A part placed with a scale, uniform or not, or mirrored, is lit as the same shape placed plainly:
// framed alike (a load homes the view on the part), the picture is the same. Normals scaled with the
// placement and never made unit again drew a part flat white below scale 1 and dark above it.
TEST(ViewOnScreen, APlacementThatScalesOrMirrorsDoesNotChangeTheLighting)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        osg::Vec3 placement;
        osg::Vec3 shape; // the reference: this shape in its own vertices, placed plainly
    } rows[] = {
        {"scale 0.01", {0.01f, 0.01f, 0.01f}, {1, 1, 1}},
        {"scale 100", {100, 100, 100}, {1, 1, 1}},
        {"stretched along z", {1, 1, 3}, {1, 1, 3}},
        {"stretched and small", {0.01f, 0.01f, 0.03f}, {1, 1, 3}},
        {"mirrored", {-1, 1, 1}, {1, 1, 1}},
        {"mirrored and large", {-100, 100, 100}, {1, 1, 1}},
    };
    ShownSample s;
    s.w.resize(1000, 800);
    s.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));
    s.gl = qobject_cast<osgQt::GLWidget*>(s.w.sceneView()->graphicsWidget());
    ASSERT_TRUE(s.gl);
    auto shotOf = [&](const QString& file) {
        DiscardChanges discard;
        if (!s.w.loadFile(file) || !QTest::qWaitFor([&] { return !s.w.isBusy(); }, 20000) || !s.settle())
            return QImage();
        return s.shown();
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString placed = dir.filePath(QStringLiteral("placed%1.dazo").arg(n));
        const QString plain = dir.filePath(QStringLiteral("plain%1.dazo").arg(n));
        ASSERT_TRUE(writePlacedPart(placed, ball({1, 1, 1}), row.placement));
        ASSERT_TRUE(writePlacedPart(plain, ball(row.shape), {1, 1, 1}));
        const QImage expected = shotOf(plain);
        const QImage shown = shotOf(placed);
        ASSERT_FALSE(expected.isNull());
        ASSERT_FALSE(shown.isNull());
        keepShot(expected, QStringLiteral("placement_%1_plain").arg(n));
        keepShot(shown, QStringLiteral("placement_%1_placed").arg(n));
        ++n;
        const std::vector<QPoint> part = coloured(expected);
        ASSERT_GT(part.size(), 20000u) << "the part does not fill the view";
        const double want = meanBrightness(expected, part), got = meanBrightness(shown, part);
        EXPECT_NEAR(got, want, 2.0);
        const nerio_test::PictureDifference d = nerio_test::differenceOf(shown, expected, 8);
        EXPECT_LT(d.pixelsBeyond, int(part.size() / 100)) << "largest difference " << d.largest;
    }
}

// The bed of 0.31 (in metres) that survey, site and plant models place millions of units from the
// origin, opened as a user opens it: the statistics read its three sizes and its centre as worked out
// from its vertices in doubles, and the home view frames it as it does at the origin: the same picture,
// the whole bed inside the view. Boxed in floats, the bed at 5.2e6 read a width of 0.00 and its home
// view was too close, the bed running off both sides.
TEST(ViewOnScreen, ASmallPartFarFromTheOriginIsMeasuredAndFramedAsAtTheOrigin)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ShownSample s;
    s.w.resize(1250, 850); // a view wide enough for the home view of a flat plate
    s.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));
    s.gl = qobject_cast<osgQt::GLWidget*>(s.w.sceneView()->graphicsWidget());
    ASSERT_TRUE(s.gl);
    auto* stats = s.w.findChild<PropertyWidget*>(QStringLiteral("widgetStats"));
    ASSERT_TRUE(stats);
    // The statistics' number rows under a heading, as the panel holds them.
    auto numbersUnder = [&](const QString& heading) {
        std::vector<double> numbers;
        for (int i = 0; i < stats->topLevelItemCount(); ++i)
            if (stats->topLevelItem(i)->text(0) == heading)
                for (int c = 0; c < stats->topLevelItem(i)->childCount(); ++c)
                    numbers.push_back(stats->topLevelItem(i)->child(c)->data(1, Qt::UserRole).toDouble());
        return numbers;
    };

    QImage atOrigin;
    int n = 0;
    for (const nerio_test::FarPlacement& row : nerio_test::farPlacements()) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QStringLiteral("bed%1.dazo").arg(n));
        ASSERT_TRUE(writeFarBed(file, row.at));
        DiscardChanges discard;
        ASSERT_TRUE(s.w.loadFile(file));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.w.isBusy(); }, 20000));
        ASSERT_TRUE(s.settle());
        const QImage shown = s.shown();
        keepShot(shown, QStringLiteral("far_bed_%1").arg(n));
        ++n;

        const osg::BoundingBoxd box = nerio_test::placedBedBox(osg::Matrixd::translate(row.at));
        const std::vector<double> sizes = numbersUnder(QStringLiteral("Size"));
        const std::vector<double> centre = numbersUnder(QStringLiteral("Center Point"));
        ASSERT_EQ(sizes.size(), 3u);
        ASSERT_EQ(centre.size(), 3u);
        EXPECT_NEAR(sizes[0], box.zMax() - box.zMin(), 1e-6) << "height";
        EXPECT_NEAR(sizes[1], box.yMax() - box.yMin(), 1e-6) << "width";
        EXPECT_NEAR(sizes[2], box.xMax() - box.xMin(), 1e-6) << "length";
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(centre[axis], box.center()[axis], 1e-6) << "centre, axis " << axis;
        EXPECT_NEAR((s.trackball()->getCenter() - box.center()).length(), 0.0, 1e-6) << "the view looks at the centre";

        // The whole bed on the screen: none of it touches the picture's edges.
        const std::vector<QPoint> bed = coloured(shown);
        ASSERT_GT(bed.size(), 1000u) << "the bed is not in the view";
        QRect onScreen;
        for (const QPoint& p : bed)
            onScreen |= QRect(p, QSize(1, 1));
        EXPECT_TRUE(QRect(1, 1, shown.width() - 2, shown.height() - 2).contains(onScreen))
            << "the bed runs off the view: " << onScreen.left() << "," << onScreen.top() << " to " << onScreen.right()
            << "," << onScreen.bottom() << " in " << shown.width() << " x " << shown.height();

        if (atOrigin.isNull()) {
            atOrigin = shown;
            continue;
        }
        // Framed as at the origin: the same picture.
        const nerio_test::PictureDifference d = nerio_test::differenceOf(shown, atOrigin, 8);
        EXPECT_LT(d.pixelsBeyond, int(bed.size() / 100)) << "largest difference " << d.largest;
    }
}

// Each way the camera jumps, from a turned camera: the picture left on the screen equals the one drawn
// when the view starts at the camera the jump lands on. A head-light placed from the camera of the
// frame before draws every part darker (the plate's top about two thirds as bright).
TEST(ViewOnScreen, AfterACameraJumpTheHeadLightsFollowTheCameraItLandsOn)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ShownSample s;
    ASSERT_TRUE(s.open());
    // A saved view seen from one side, away from home and from the turned camera.
    s.trackball()->setRotation(s.trackball()->getRotation() * osg::Quat(osg::DegreesToRadians(-40.0), osg::Vec3d(0, 0, 1)));
    ASSERT_TRUE(s.settle());
    const qint64 saved = s.saveView(41);
    s.w.on_actionResetView_triggered();
    ASSERT_TRUE(s.settle());

    const struct
    {
        const char* name;
        std::function<void()> away; // how the camera leaves the place the jump lands on
        std::function<void()> jump;
    } cases[] = {
        {"home", [&] { s.turn(); }, [&] { s.w.on_actionResetView_triggered(); }},
        {"home after walking",
         [&] {
             s.w.on_actionRoam_triggered(true);
             Vantor::WalkerManipulator* walker = s.w.sceneView()->getWalkerManipulator();
             osg::Vec3d eye, centre, up;
             walker->getTransformation(eye, centre, up);
             walker->setTransformation(eye + (centre - eye) * 0.3 + osg::Vec3d(0, 0, 40), centre, up);
             ASSERT_TRUE(s.settle());
             s.w.on_actionRoam_triggered(false);
         },
         [&] { s.w.on_actionResetView_triggered(); }},
        {"a saved view from the bookmark panel", [&] { s.turn(); }, [&] { s.w.useBookmarkItem(saved); }},
        {"a saved view asked for by the host", [&] { s.turn(); }, [&] { ASSERT_TRUE(s.w.loadView(quint64(saved))); }},
        {"the isometric view (a camera move)", [&] { s.turn(); }, [&] { s.w.on_actionIsodraftView_triggered(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.jump();
        ASSERT_TRUE(s.settle());
        const QImage fresh = s.shown();
        c.away();
        ASSERT_TRUE(s.settle());
        const QImage turned = s.shown();
        c.jump();
        ASSERT_TRUE(s.rest());
        const QImage landed = s.shown();
        ASSERT_FALSE(fresh.isNull());
        EXPECT_GT(nerio_test::differenceOf(turned, fresh, 8).pixelsBeyond, 1000) << "the camera did not leave";
        const nerio_test::PictureDifference d = nerio_test::differenceOf(landed, fresh, 3);
        EXPECT_EQ(d.pixelsBeyond, 0) << "largest difference " << d.largest;
        keepShot(fresh, QStringLiteral("jump_%1_fresh").arg(&c - cases));
        keepShot(landed, QStringLiteral("jump_%1_landed").arg(&c - cases));
    }
}

// "Parallel projection" is checked exactly while the view draws in parallel projection: at start,
// after a load, from the ribbon, from saved views and the host, and while walking (always perspective).
TEST(ViewOnScreen, TheParallelProjectionMarkShowsTheProjectionDrawn)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ShownSample s;
    EXPECT_FALSE(s.projectionMarked()); // a fresh window draws in perspective
    ASSERT_TRUE(s.open());
    QAction* projection = s.w.getAction(QStringLiteral("Basic_Perspective"));
    ASSERT_TRUE(projection);
    EXPECT_FALSE(s.drawsParallel());
    EXPECT_FALSE(s.projectionMarked()) << "after a load";
    const QImage perspective = s.shown();
    const qint64 perspectiveView = s.saveView(51);
    projection->trigger(); // a click on the ribbon button
    ASSERT_TRUE(s.settle());
    const QImage parallel = s.shown();
    const qint64 parallelView = s.saveView(52);
    ASSERT_GT(nerio_test::differenceOf(parallel, perspective, 8).pixelsBeyond, 1000) << "the projection did not change";
    keepShot(perspective, QStringLiteral("projection_perspective"));
    keepShot(parallel, QStringLiteral("projection_parallel"));

    const struct
    {
        const char* name;
        std::function<void()> change;
        bool parallel;
        bool atHome; // the camera stands where both pictures were taken
    } steps[] = {
        {"ribbon click while parallel", [&] { projection->trigger(); }, false, true},
        {"ribbon click while perspective", [&] { projection->trigger(); }, true, true},
        {"ribbon click again", [&] { projection->trigger(); }, false, true},
        {"a screen reader toggles the ribbon button", [&] { screenReaderToggle(s.w, projection); }, true, true},
        {"and toggles it back", [&] { screenReaderToggle(s.w, projection); }, false, true},
        {"saved view kept in parallel", [&] { s.w.useBookmarkItem(parallelView); }, true, true},
        {"host asks for a perspective view", [&] { s.w.loadView(quint64(perspectiveView)); }, false, true},
        {"host asks for a parallel view", [&] { s.w.loadView(quint64(parallelView)); }, true, true},
        {"walking starts", [&] { s.w.on_actionRoam_triggered(true); }, false, false},
        {"ribbon click while walking changes nothing", [&] { projection->trigger(); }, false, false},
        {"walking ends", [&] { s.w.on_actionRoam_triggered(false); }, true, false},
        {"the file is opened again", [&] {
             DiscardChanges discard;
             ASSERT_TRUE(s.w.loadFile(kSample));
             ASSERT_TRUE(QTest::qWaitFor([&] { return !s.w.isBusy(); }, 20000));
         }, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Only the frames the view asks for itself: a change it does not draw leaves the old picture.
        ASSERT_TRUE(s.rest());
        EXPECT_EQ(s.drawsParallel(), step.parallel);
        EXPECT_EQ(s.projectionMarked(), step.parallel);
        if (step.atHome) {
            const QImage& expected = step.parallel ? parallel : perspective;
            EXPECT_EQ(nerio_test::differenceOf(s.shown(), expected, 3).pixelsBeyond, 0);
        }
    }
}
