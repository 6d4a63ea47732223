// The property sheet of one node and the counts behind its statistics.

#include "panels/CountsVisitor.h"
#include "panels/PropertyWidget.h"
#include "support/FarPlacement.h"
#include "vantor/model/Model.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/Program>
#include <osg/Switch>

#include <QRegExp>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A quad of four vertices; each call makes a new geometry.
osg::ref_ptr<osg::Geode> quad(float size)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back({0, 0, 0});
    vertices->push_back({size, 0, 0});
    vertices->push_back({size, size, 0});
    vertices->push_back({0, size, 0});
    geometry->setVertexArray(vertices);
    // The draw covers vertices 0 to 3, so each quad adds four vertices, one DrawArrays and one
    // primitive set to the statistics, and its zero z gives a Height of 0.00 until a transform
    // turns it.
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    return geode;
}

// The sheet as lines "label=value", sub-rows indented by two blanks per level.
QStringList rows(const PropertyWidget& sheet)
{
    QStringList lines;
    // Each item is written before its children, so a heading row such as "Size=", whose value is
    // empty, is directly followed by its indented sub-rows. The std::function lets the lambda call
    // itself.
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int level) {
        lines << QString(level * 2, ' ') + item->text(0) + "=" + item->text(1);
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), level + 1);
    };
    for (int i = 0; i < sheet.topLevelItemCount(); ++i)
        add(sheet.topLevelItem(i), 0);
    return lines;
}

// Only top-level labels are read, so a label repeated at the top level, such as the geode's own
// Size and the statistics' Size, appears once per row.
QStringList labels(const PropertyWidget& sheet)
{
    QStringList list;
    for (int i = 0; i < sheet.topLevelItemCount(); ++i)
        list << sheet.topLevelItem(i)->text(0);
    return list;
}

QString valueOf(const PropertyWidget& sheet, const QString& label)
{
    for (int i = 0; i < sheet.topLevelItemCount(); ++i)
        if (sheet.topLevelItem(i)->text(0) == label)
            return sheet.topLevelItem(i)->text(1);
    return QStringLiteral("<none>");
}

} // namespace

TEST(PropertyWidget, MaskTextHasNoLeadingZeros)
{
    const struct
    {
        unsigned int mask;
        const char* text;
    } cases[] = {{0xFFFFFFFFu, "0xffffffff"}, {0u, "0x0"}, {0xFFu, "0xff"}, {0x00010000u, "0x10000"}};
    for (const auto& c : cases)
        EXPECT_EQ(PropertyWidget::maskText(c.mask), c.text);
}

TEST(PropertyWidget, GroupRowsAndStatistics)
{
    // The 2 x 2 quad spans 0..2 in x and y, and the translation moves x to 10..12. The centre is
    // therefore (11, 1, 0), and the sizes read Height from z (0), Width from y (2) and Length from
    // x (2).
    osg::ref_ptr<osg::MatrixTransform> group = new osg::MatrixTransform(osg::Matrix::translate(10, 0, 0));
    group->setName("Bracket");
    group->setDataVariance(osg::Object::STATIC);
    group->setNodeMask(0x00FF);
    group->addChild(quad(2));
    PropertyWidget sheet;
    // The accessible name is checked before any node is set, so it does not depend on the node
    // shown.
    EXPECT_FALSE(sheet.accessibleName().isEmpty());
    sheet.setNode(group.get());

    // Groups=1 counts the MatrixTransform itself, and Max depth=2 is the transform plus its geode.
    const QStringList expected = {
        "Name=Bracket", "Data Variance=STATIC", "Node Mask=0xff",
        // The flat 2 x 2 quad's own sides, moved by the transform.
        "Size=", "  Height=0.00", "  Width=2.00", "  Length=2.00",
        "Center Point=", "  X=11.00", "  Y=1.00", "  Z=0.00",
        "Total vertices=4", "Max depth=2", "Groups=1", "MatrixTransforms=1", "Geodes=1",
        "Total Geometries=1", "Total Drawables=1", "DrawArrays=1", "Total PrimitiveSets=1"};
    // On failure, the rows joined with " | " are printed after the comparison.
    EXPECT_EQ(rows(sheet), expected) << rows(sheet).join(" | ").toStdString();

    // A null node leaves the sheet with no rows at all.
    sheet.setNode(nullptr);
    EXPECT_EQ(sheet.topLevelItemCount(), 0);
}

// A model in metres: a 13 mm part shows its size and centre, not 0.00; a part of 1 m or more keeps
// two places, and one centred on the origin, turned so its corners carry rounding, shows 0.00.
TEST(PropertyWidget, SmallSizesAndCentresShowTheirDigits)
{
    const struct
    {
        const char* name;
        osg::Matrixd placement;
        float side;
        QStringList sizeAndCentre;
    } rows_[] = {
        {"13 mm part in metres", osg::Matrixd::translate(0.0021, 0, 0), 0.013f,
         {"  Height=0.00", "  Width=0.013", "  Length=0.013", "  X=0.0086", "  Y=0.0065", "  Z=0.00"}},
        {"1.5 m part", osg::Matrixd::translate(-0.75, 0, 0), 1.5f,
         {"  Height=0.00", "  Width=1.50", "  Length=1.50", "  X=0.00", "  Y=0.75", "  Z=0.00"}},
        {"2 m part turned about its centre", osg::Matrixd::translate(-1, -1, 0) * osg::Matrixd::rotate(osg::PI / 7, osg::Z_AXIS), 2.0f,
         {"  Height=0.00", "  Width=2.67", "  Length=2.67", "  X=0.00", "  Y=0.00", "  Z=0.00"}},
    };
    // One sheet is reused for every row, so setNode must replace the rows of the previous part.
    PropertyWidget sheet;
    for (const auto& r : rows_) {
        osg::ref_ptr<osg::MatrixTransform> part = new osg::MatrixTransform(r.placement);
        part->addChild(quad(r.side));
        sheet.setNode(part.get());
        QStringList shown;
        // Only indented rows are kept, which here are the sub-rows of Size and Center Point, and
        // any "  Value" rows are dropped.
        for (const QString& row : rows(sheet))
            if (row.startsWith("  ") && !row.startsWith("  Value"))
                shown << row;
        EXPECT_EQ(shown, r.sizeAndCentre) << r.name << ": " << shown.join(" | ").toStdString();
    }
}

// A bed of 0.31 in metres placed as survey and plant models place their parts: its three sizes and its
// centre read as computed from its vertices in doubles, at every distance from the origin, in the
// assembly's sheet as in its own. Corners cut to floats read a width of 0.00 at 5.2e6.
TEST(PropertyWidget, APartFarFromTheOriginShowsItsSizeAndCentre)
{
    // The number rows under a heading of the statistics, as values and as shown.
    auto numbersUnder = [](const PropertyWidget& sheet, const QString& heading) {
        std::vector<std::pair<double, QString>> numbers;
        // The scan runs from the last row, so when a heading appears twice it reads the later one,
        // the statistics' block. Column 1 under Qt::UserRole holds the unrounded double next to
        // the shown text.
        for (int i = sheet.topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* item = sheet.topLevelItem(i);
            if (item->text(0) != heading)
                continue;
            for (int c = 0; c < item->childCount(); ++c)
                numbers.emplace_back(item->child(c)->data(1, Qt::UserRole).toDouble(), item->child(c)->text(1));
            break;
        }
        return numbers;
    };
    PropertyWidget sheet;
    // Each far placement builds a fresh bed inside a fresh assembly, so nothing carries over
    // between rows.
    for (const nerio_test::FarPlacement& row : nerio_test::farPlacements()) {
        const osg::Matrixd placement = osg::Matrixd::translate(row.at);
        osg::ref_ptr<Vantor::Model> assembly = new Vantor::Model;
        osg::ref_ptr<Vantor::Model> bed = new Vantor::Model;
        bed->setMatrix(placement);
        bed->addChild(nerio_test::bedGeode());
        assembly->addChild(bed);
        const osg::BoundingBoxd box = nerio_test::placedBedBox(placement);
        const osg::Vec3d centre = box.center();
        // Sizes are ordered z, y, x to match the Height, Width, Length rows, all computed in
        // doubles from placedBedBox.
        const std::vector<double> sizes = {box.zMax() - box.zMin(), box.yMax() - box.yMin(), box.xMax() - box.xMin()};
        const std::vector<double> centres = {centre.x(), centre.y(), centre.z()};
        // The assembly has no transform of its own, so its sheet must show the same numbers as the
        // bed's.
        for (osg::Node* shown : {static_cast<osg::Node*>(bed.get()), static_cast<osg::Node*>(assembly.get())}) {
            SCOPED_TRACE(std::string(row.name) + (shown == bed.get() ? ", the bed's sheet" : ", the assembly's sheet"));
            sheet.setNode(shown);
            const auto sizeRows = numbersUnder(sheet, "Size");
            const auto centreRows = numbersUnder(sheet, "Center Point");
            ASSERT_EQ(sizeRows.size(), 3u);
            ASSERT_EQ(centreRows.size(), 3u);
            const char* sizeNames[] = {"Height", "Width", "Length"};
            for (int i = 0; i < 3; ++i) {
                // The stored value must match within 1e-6, and the text must equal numberText of
                // the exact double, so the shown rounding comes from the same formatter.
                EXPECT_NEAR(sizeRows[i].first, sizes[i], 1e-6) << sizeNames[i];
                EXPECT_EQ(sizeRows[i].second.toStdString(), PropertyWidget::numberText(sizes[i]).toStdString())
                    << sizeNames[i];
                EXPECT_NEAR(centreRows[i].first, centres[i], 1e-6) << "centre, axis " << i;
                EXPECT_EQ(centreRows[i].second.toStdString(), PropertyWidget::numberText(centres[i]).toStdString())
                    << "centre, axis " << i;
            }
        }
    }
}

TEST(PropertyWidget, EmptySubtreeShowsZeroSizeAndNoNameRow)
{
    osg::ref_ptr<osg::Group> empty = new osg::Group;
    PropertyWidget sheet;
    sheet.setNode(empty.get());
    // No Name row appears because the group has no name, the default mask is all ones, and empty
    // bounds show 0.00. Max depth=1 is the group itself, and counts of 0 leave no row.
    const QStringList expected = {"Data Variance=UNSPECIFIED", "Node Mask=0xffffffff",
                                  "Size=", "  Height=0.00", "  Width=0.00", "  Length=0.00",
                                  "Center Point=", "  X=0.00", "  Y=0.00", "  Z=0.00",
                                  "Total vertices=0", "Max depth=1", "Groups=1"};
    EXPECT_EQ(rows(sheet), expected) << rows(sheet).join(" | ").toStdString();
}

// A hidden part shows the size, centre and counts it has when shown: hiding it (the Hide button, the
// tree's check box, isolating another part, which hides every part below the others) changes only its
// mask. A hidden node that is not a part, such as a label switched off, stays out, as in drawing.
TEST(PropertyWidget, AHiddenPartShowsItsOwnGeometry)
{
    // The assembly is moved by (10, 0, 0).
    osg::ref_ptr<Vantor::Model> assembly = new Vantor::Model;
    assembly->setName("Assembly");
    assembly->setMatrix(osg::Matrix::translate(10, 0, 0));
    osg::ref_ptr<Vantor::Model> plate = new Vantor::Model;
    plate->setName("Plate");
    plate->addChild(quad(4));
    // The 50-unit label is hidden by mask 0. If it were counted, Length would read 50 rather than
    // 4.
    osg::ref_ptr<osg::Group> label = new osg::Group;
    label->addChild(quad(50));
    label->setNodeMask(0);
    plate->addChild(label);
    osg::ref_ptr<Vantor::Model> bolt = new Vantor::Model;
    bolt->setName("Bolt");
    bolt->setMatrix(osg::Matrix::translate(0, 0, 3));
    bolt->addChild(quad(1));
    assembly->addChild(plate);
    assembly->addChild(bolt);

    // Every row but the mask, which is what hiding changes.
    auto sheetOf = [](osg::Node* node) {
        PropertyWidget sheet;
        sheet.setNode(node);
        QStringList lines = rows(sheet);
        // The Node Mask row is removed because it is the one row that hiding is allowed to change.
        lines.removeAt(lines.indexOf(QRegExp("Node Mask=.*")));
        return lines.join(" | ").toStdString();
    };
    const std::string shownAssembly = sheetOf(assembly.get());
    const std::string shownBolt = sheetOf(bolt.get());
    // The union of the plate (0..4 in x and y, z 0) and the bolt (0..1, z 3), moved by 10 in x,
    // gives x 10..14, y 0..4 and z 0..3. Its centre is therefore (12, 2, 1.5), and Length is 4.
    ASSERT_NE(shownAssembly.find("  Length=4.00 | Center Point= |   X=12.00 |   Y=2.00 |   Z=1.50"), std::string::npos)
        << shownAssembly;
    // The bolt's own sheet takes z from its own matrix, so its centre Z is 3.00.
    ASSERT_NE(shownBolt.find("  Z=3.00 | Total vertices=4"), std::string::npos) << shownBolt;

    const struct
    {
        const char* name;
        std::function<void()> hide;
        osg::Node* shown;
        // A reference is enough here because shownBolt and shownAssembly outlive the array.
        const std::string& expected;
    } cases[] = {
        {"a hidden part", [&] { bolt->setNodeMask(0); }, bolt.get(), shownBolt},
        {"a hidden part in a shown assembly", [&] { bolt->setNodeMask(0); }, assembly.get(), shownAssembly},
        {"an assembly hidden with every part below", [&] { assembly->setVisible(false, true); },
         assembly.get(), shownAssembly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first shows the assembly the same way the third case hides it, so a mask left
        // by the previous case does not carry over.
        assembly->setVisible(true, true);
        c.hide();
        EXPECT_EQ(sheetOf(c.shown), c.expected);
    }
}

TEST(PropertyWidget, LodSwitchAndGeodeRows)
{
    osg::ref_ptr<osg::LOD> lod = new osg::LOD;
    lod->setCenterMode(osg::LOD::USER_DEFINED_CENTER);
    lod->setCenter({1, 2, 3});
    lod->setRadius(4);
    lod->addChild(quad(1), 0, 100);
    lod->addChild(quad(1), 100, 500);
    PropertyWidget sheet;
    sheet.setNode(lod.get());
    // The first two rows, Data Variance and Node Mask, are skipped; the LOD has no name, so no
    // Name row comes before them. Each range row shows the upper end of a child's range, 100 and
    // 500.
    const QStringList lodRows = rows(sheet).mid(2, 10);
    EXPECT_EQ(lodRows, (QStringList{"Center Mode=USER_DEFINED_CENTER", "Range Mode=DISTANCE_FROM_EYE_POINT",
                                    "Center=", "  X=1.00", "  Y=2.00", "  Z=3.00", "Radius=4.00",
                                    "Range list=", "  Range=100.00", "  Range=500.00"}))
        << rows(sheet).join(" | ").toStdString();
    EXPECT_EQ(valueOf(sheet, "LODs"), "1");
    // Of the two quad children, one geode is counted.
    EXPECT_EQ(valueOf(sheet, "Geodes"), "1") << "only the active child is counted";

    osg::ref_ptr<osg::Switch> sw = new osg::Switch;
    sw->addChild(quad(1), true);
    sw->addChild(quad(1), false);
    sheet.setNode(sw.get());
    // Each child's switch value shows as True or False in the order the children were added.
    EXPECT_EQ(rows(sheet).mid(2, 3), (QStringList{"Value list=", "  Value=True", "  Value=False"}));
    // The value carries a check state but is not user-checkable, so the sheet only shows it.
    EXPECT_EQ(sheet.topLevelItem(2)->child(0)->data(1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(sheet.topLevelItem(2)->child(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(valueOf(sheet, "Switches"), "1");

    osg::ref_ptr<osg::Geode> geode = quad(3);
    sheet.setNode(geode.get());
    // A geode gets its own Size block right after the mask rows: 3 x 3 in x and y with zero
    // height.
    EXPECT_EQ(rows(sheet).mid(2, 4), (QStringList{"Size=", "  Height=0.00", "  Width=3.00", "  Length=3.00"}));
    // Its own Size block is followed by the statistics' Size block, so the label appears twice.
    EXPECT_EQ(labels(sheet).count("Size"), 2) << "the geode's own size, then the statistics'";
    EXPECT_EQ(valueOf(sheet, "LODs"), "<none>") << "counts of 0 have no row";
}

// The geode appears under both transforms, and the hidden quad has mask 0.
TEST(CountsVisitor, CountsOccurrencesAndDistinctState)
{
    // One geode placed twice; the geometry's state set with a program and a uniform; a hidden part.
    osg::ref_ptr<osg::Geode> shared = quad(1);
    osg::StateSet* state = shared->getDrawable(0)->getOrCreateStateSet();
    state->setAttributeAndModes(new osg::Program, osg::StateAttribute::ON);
    state->addUniform(new osg::Uniform("tint", 1.0f));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::MatrixTransform> left = new osg::MatrixTransform;
    osg::ref_ptr<osg::MatrixTransform> right = new osg::MatrixTransform;
    left->addChild(shared);
    right->addChild(shared);
    root->addChild(left);
    root->addChild(right);
    osg::ref_ptr<osg::Geode> hidden = quad(1);
    hidden->setNodeMask(0);
    root->addChild(hidden);
    root->getOrCreateStateSet(); // empty

    CountsVisitor counts;
    // The expected values are counted as follows. The shared quad is counted at each occurrence: 8
    // vertices, 2 geodes, 2 geometries and 2 DrawArrays, with the hidden quad left out. Groups are
    // the root plus two transforms (3), and depth runs root, transform, geode (3). The shared
    // geometry's state set counts once, next to the root's empty one, giving 2 state sets, 1 of
    // them empty.
    root->accept(counts);
    EXPECT_EQ(counts.vertices, 8u);
    EXPECT_EQ(counts.geodes, 2u);
    EXPECT_EQ(counts.geometries, 2u);
    EXPECT_EQ(counts.groups, 3u);
    EXPECT_EQ(counts.matrixTransforms, 2u);
    EXPECT_EQ(counts.maxDepth, 3u);
    EXPECT_EQ(counts.stateSets, 2u);
    EXPECT_EQ(counts.emptyStateSets, 1u);
    EXPECT_EQ(counts.programs, 1u);
    EXPECT_EQ(counts.uniforms, 1u);
    // The program is the state set's one attribute.
    EXPECT_EQ(counts.attributes, 1u);
    EXPECT_EQ(counts.drawArrays, 2u);
}
