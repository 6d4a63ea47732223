/*
 * Fills a read-only two-column tree with the properties of one node, rebuilt from scratch on each
 * setNode call. General rows come first, then LOD, switch or geode rows as the node's type allows.
 * Statistics follow, taken from a CountsVisitor and an ExtentsVisitor run over the node's subtree.
 * Numbers are shown rounded, but each number row also keeps its full value.
 */
#include "panels/PropertyWidget.h"

#include "common/ShownText.h"
#include "panels/CountsVisitor.h"
#include "view/ExtentsVisitor.h"
#include "vantor/util/StrUtil.h"

#include <osg/Geode>
#include <osg/LOD>
#include <osg/Switch>

#include <QHeaderView>

PropertyWidget::PropertyWidget(QWidget* parent) : QTreeWidget(parent)
{
    setAccessibleName(tr("Properties"));
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Listed in each enum's value order, since nameOf indexes them by the value itself; only the
    // data variance names stay untranslated.
    m_dataVarianceNames = QStringList{QStringLiteral("DYNAMIC"), QStringLiteral("STATIC"), QStringLiteral("UNSPECIFIED")};
    m_centerModeNames = QStringList{tr("USE_BOUNDING_SPHERE_CENTER"), tr("USER_DEFINED_CENTER")};
    m_rangeModeNames = QStringList{tr("DISTANCE_FROM_EYE_POINT"), tr("PIXEL_SIZE_ON_SCREEN")};
}

// Hex without padding: 0xffffffff for all bits, 0x0 for a hidden node.
QString PropertyWidget::maskText(unsigned int mask) { return QStringLiteral("0x%1").arg(mask, 0, 16); }

QString PropertyWidget::numberText(double value)
{
    // Two places as always; a smaller value (a part of a model in metres) with its digits.
    return QString::fromStdString(Vantor::StrUtil::NumberToText(value, 2));
}

QString PropertyWidget::nameOf(const QStringList& names, int value)
{
    // A value with no entry, negative or past the list, shows as its number: 2 with two center
    // mode names gives "2".
    if (value >= 0 && value < names.size())
        return names.at(value);
    return QString::number(value);
}

QTreeWidgetItem* PropertyWidget::addText(QTreeWidgetItem* parent, const QString& label, const QString& value)
{
    // A null parent makes a top-level row.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, label);
    item->setText(1, value);
    // Enabled and selectable only, so the user can neither edit nor check any row.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTreeWidgetItem* PropertyWidget::addNumber(QTreeWidgetItem* parent, const QString& label, double value)
{
    QTreeWidgetItem* item = addText(parent, label, numberText(value));
    // The full value stays in UserRole of column 1, while the text shows it rounded.
    item->setData(1, Qt::UserRole, value);
    return item;
}

QTreeWidgetItem* PropertyWidget::addFlag(QTreeWidgetItem* parent, const QString& label, bool value)
{
    QTreeWidgetItem* item = addText(parent, label, QString());
    // A check mark to look at; the item is not user-checkable, so it cannot be changed.
    item->setData(1, Qt::CheckStateRole, value ? Qt::Checked : Qt::Unchecked);
    item->setText(1, value ? tr("True") : tr("False"));
    return item;
}

QTreeWidgetItem* PropertyWidget::addHeading(const QString& label) { return addText(nullptr, label, QString()); }

void PropertyWidget::setNode(osg::Node* node)
{
    // Every call starts from an empty list, so nothing of the previous node remains; a null node
    // leaves the list empty.
    clear();
    if (!node)
        return;
    addGeneralRows(*node);
    // dynamic_cast also takes osg::PagedLOD, which derives from osg::LOD.
    if (dynamic_cast<osg::LOD*>(node))
        addLodRows(*node);
    if (node->asSwitch())
        addSwitchRows(*node);
    if (dynamic_cast<osg::Geode*>(node))
        addGeodeRows(*node);
    addStatisticsRows(*node);
    // Everything is expanded, so grouped rows such as centre, ranges and sizes show at once.
    expandAll();
}

void PropertyWidget::addGeneralRows(osg::Node& node)
{
    if (!node.getName().empty())
        addText(nullptr, tr("Name"), shownText(node.getName()));
    addText(nullptr, tr("Data Variance"), nameOf(m_dataVarianceNames, int(node.getDataVariance())));
    addText(nullptr, tr("Node Mask"), maskText(node.getNodeMask()));
}

void PropertyWidget::addLodRows(osg::Node& node)
{
    auto& lod = static_cast<osg::LOD&>(node);
    addText(nullptr, tr("Center Mode"), nameOf(m_centerModeNames, int(lod.getCenterMode())));
    addText(nullptr, tr("Range Mode"), nameOf(m_rangeModeNames, int(lod.getRangeMode())));
    QTreeWidgetItem* center = addHeading(tr("Center"));
    addNumber(center, tr("X"), lod.getCenter().x());
    addNumber(center, tr("Y"), lod.getCenter().y());
    addNumber(center, tr("Z"), lod.getCenter().z());
    addNumber(nullptr, tr("Radius"), lod.getRadius());
    QTreeWidgetItem* ranges = addHeading(tr("Range list"));
    // Only the upper bound (second) of each min/max pair is listed.
    for (const osg::LOD::MinMaxPair& range : lod.getRangeList())
        addNumber(ranges, tr("Range"), range.second);
}

void PropertyWidget::addSwitchRows(osg::Node& node)
{
    QTreeWidgetItem* values = addHeading(tr("Value list"));
    for (bool on : node.asSwitch()->getValueList())
        addFlag(values, tr("Value"), on);
}

void PropertyWidget::addGeodeRows(osg::Node& node)
{
    // The geode's own box from its drawables. Height runs along z, width along y and length along
    // x, the same axes as the statistics rows.
    const osg::BoundingBox& box = static_cast<osg::Geode&>(node).getBoundingBox();
    QTreeWidgetItem* size = addHeading(tr("Size"));
    // An empty box (no drawable) has no size.
    const bool valid = box.valid();
    addNumber(size, tr("Height"), valid ? double(box.zMax()) - double(box.zMin()) : 0.0);
    addNumber(size, tr("Width"), valid ? double(box.yMax()) - double(box.yMin()) : 0.0);
    addNumber(size, tr("Length"), valid ? double(box.xMax()) - double(box.xMin()) : 0.0);
}

void PropertyWidget::addStatisticsRows(osg::Node& node)
{
    CountsVisitor counts;
    // Two separate passes over the subtree: one for the counts, one for the box.
    node.accept(counts);
    ExtentsVisitor extents;
    node.accept(extents);

    // An empty subtree leaves the box empty (minima above maxima): its size and centre are 0.
    const bool valid = extents.xMin <= extents.xMax && extents.yMin <= extents.yMax && extents.zMin <= extents.zMax;
    // All three axes must hold min ≤ max. For example, zMin 1 and zMax 4 give height 3 and centre
    // z 2.5.
    auto extent = [valid](double lo, double hi) { return valid ? hi - lo : 0.0; };
    auto middle = [valid](double lo, double hi) { return valid ? (hi + lo) * 0.5 : 0.0; };

    QTreeWidgetItem* size = addHeading(tr("Size"));
    addNumber(size, tr("Height"), extent(extents.zMin, extents.zMax));
    addNumber(size, tr("Width"), extent(extents.yMin, extents.yMax));
    addNumber(size, tr("Length"), extent(extents.xMin, extents.xMax));
    QTreeWidgetItem* center = addHeading(tr("Center Point"));
    addNumber(center, tr("X"), middle(extents.xMin, extents.xMax));
    addNumber(center, tr("Y"), middle(extents.yMin, extents.yMax));
    addNumber(center, tr("Z"), middle(extents.zMin, extents.zMax));

    // vertices is 64-bit and is printed in full.
    addText(nullptr, tr("Total vertices"), QString::number(counts.vertices));
    addText(nullptr, tr("Max depth"), QString::number(counts.maxDepth));
    struct Row
    {
        const char* label;
        unsigned int count;
        // always keeps a row even at zero; only Groups sets it, so every other count appears only
        // when nonzero.
        bool always;
    };
    // QT_TR_NOOP only marks the labels for translation; tr() translates them below as each row is
    // added.
    const Row rows[] = {
        {QT_TR_NOOP("Slow path Geometries"), counts.slowPathGeometries, false},
        {QT_TR_NOOP("Groups"), counts.groups, true},
        {QT_TR_NOOP("LODs"), counts.lods, false},
        {QT_TR_NOOP("PagedLODs"), counts.pagedLods, false},
        {QT_TR_NOOP("Switches"), counts.switches, false},
        {QT_TR_NOOP("Sequences"), counts.sequences, false},
        {QT_TR_NOOP("MatrixTransforms"), counts.matrixTransforms, false},
        {QT_TR_NOOP("DOFTransforms"), counts.dofTransforms, false},
        {QT_TR_NOOP("Other Transforms"), counts.otherTransforms, false},
        {QT_TR_NOOP("Geodes"), counts.geodes, false},
        {QT_TR_NOOP("Other Nodes"), counts.otherNodes, false},
        {QT_TR_NOOP("Empty StateSets"), counts.emptyStateSets, false},
        {QT_TR_NOOP("Total StateSets"), counts.stateSets, false},
        {QT_TR_NOOP("Programs"), counts.programs, false},
        {QT_TR_NOOP("Uniforms"), counts.uniforms, false},
        {QT_TR_NOOP("Total Attributes"), counts.attributes, false},
        {QT_TR_NOOP("Total Modes"), counts.modes, false},
        {QT_TR_NOOP("Textures"), counts.textures, false},
        {QT_TR_NOOP("Total TexAttributes"), counts.texAttributes, false},
        {QT_TR_NOOP("Total TexModes"), counts.texModes, false},
        {QT_TR_NOOP("NULL Geometries"), counts.nullGeometries, false},
        {QT_TR_NOOP("Total Geometries"), counts.geometries, false},
        {QT_TR_NOOP("Texts"), counts.texts, false},
        {QT_TR_NOOP("Other Drawables"), counts.otherDrawables, false},
        {QT_TR_NOOP("Total Drawables"), counts.drawables, false},
        {QT_TR_NOOP("DrawArrays"), counts.drawArrays, false},
        {QT_TR_NOOP("Total PrimitiveSets"), counts.primitiveSets, false},
    };
    for (const Row& row : rows)
        if (row.always || row.count != 0)
            addText(nullptr, tr(row.label), QString::number(row.count));
}
