/*
 * Stateless scene-graph helpers working in doubles. World boxes come from a node's local box
 * mapped through its parents' world matrix, and picking walks the roots from GetSceneNode, keeping
 * the nearest hit a filter leaves. Window positions are unprojected through the inverse of the
 * view, projection and window matrices. A window frame is read back into a bottom-left osg::Image,
 * and graph descents collect bottom nodes.
 */
#include "vantor/command/OsgHelper.h"

#include "osgqt/FrameGrab.h"
#include "vantor/command/SelectFilter.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/math/ScenePick.h"
#include "vantor/model/Model.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/NodeSearch.h"

#include <QImage>

#include <cstring>

namespace Vantor {

osg::Node* OsgHelper::getParent(osg::Node* node)
{
    // Only parent 0 is used, so for a node shared by several groups the others are ignored.
    return node && node->getNumParents() > 0 ? node->getParent(0) : nullptr;
}

osg::NodePath OsgHelper::computeNodePath(osg::Node* node)
{
    return nodePathOf(node);
}

osg::BoundingBoxd OsgHelper::getNodeWorldBoundingBox(osg::Node* node)
{
    osg::BoundingBoxd result;
    if (!node)
        return result;
    // In doubles: a part far from the origin keeps its size and centre (see NodeBounds.h).
    const osg::BoundingBoxd local = boundsOf(*node);
    if (!local.valid())
        return result;
    const osg::Matrixd toWorld = parentWorldMatrixOf(node); // the node's own transform is in the local box
    // Mapping all eight corners keeps the result axis-aligned around a rotated box. A unit square
    // turned 45° about z grows to about 1.41 wide in x and y.
    for (unsigned int i = 0; i < 8; ++i)
        result.expandBy(local.corner(i) * toWorld);
    return result;
}

osg::BoundingBoxd OsgHelper::computeNodesMergeWorldBoundBox(const NodePtrList& nodes)
{
    osg::BoundingBoxd result;
    for (const auto& node : nodes) {
        const osg::BoundingBoxd box = getNodeWorldBoundingBox(node.get());
        // Null or empty nodes give invalid boxes and are skipped; an empty list returns an invalid
        // box.
        if (box.valid())
            result.expandBy(box);
    }
    return result;
}

std::vector<osg::ref_ptr<osg::Node>> OsgHelper::GetSceneNode(osg::Node* sceneData)
{
    std::vector<osg::ref_ptr<osg::Node>> nodes;
    if (!sceneData)
        return nodes;
    // The order counts: on equal hit ratios pickPoint keeps the earlier root, the top model.
    if (osg::ref_ptr<Model> top = Model::GetTopModel(sceneData))
        nodes.push_back(top.get());
    if (osg::Node* appended = breadthFirstFindNamed(sceneData, "ModelAppendData"))
        nodes.push_back(appended);
    return nodes;
}

osg::Vec3d OsgHelper::pickPoint(osgViewer::View* view, const osgGA::GUIEventAdapter& ea, bool& hit,
                                SelectFilter* filter, osg::NodePath& path)
{
    hit = false;
    path.clear();
    if (!view || !view->getSceneData() || !view->getCamera())
        return osg::Vec3d();
    // Only the model and its annotations count: grid, backdrop, signs and helpers are never picked.
    osg::Vec3d best;
    // Hit ratios run from 0 (near) to 1 (far), so 2 lets the first accepted hit win.
    double bestRatio = 2.0;
    for (const osg::ref_ptr<osg::Node>& root : GetSceneNode(view->getSceneData())) {
        // The same near-to-far segment in every root's frame, so ratios compare across roots.
        ScenePick pick;
        if (!pickBelow(view, root.get(), ea.getXnormalized(), ea.getYnormalized(), pick))
            continue;
        for (const auto& intersection : pick.hits) {
            // Stops at the first hit that is not strictly nearer than the best so far, which
            // relies on hits being ordered nearest first.
            if (intersection.ratio >= bestRatio)
                break;
            // A clipped hit is passed over and the next farther one in the same root is tried.
            if (filter && filter->isCliped(intersection))
                continue;
            hit = true;
            bestRatio = intersection.ratio;
            best = pick.worldPoint(intersection);
            // Uses end() - 1, so it relies on pickBelow leaving rootPath non-empty whenever it
            // succeeds.
            path.assign(pick.rootPath.begin(), pick.rootPath.end() - 1);
            path.insert(path.end(), intersection.nodePath.begin(), intersection.nodePath.end());
            break;
        }
    }
    return best;
}

bool OsgHelper::projectWindowXYIntoObject(osg::Camera* camera, double x, double y, osg::Vec3d& nearPoint,
                                          osg::Vec3d& farPoint)
{
    if (!camera || !camera->getViewport())
        return false;
    // In OSG's row-vector order this maps world to window coordinates; its inverse takes a window
    // point back to the world.
    const osg::Matrixd vpw =
        camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
    osg::Matrixd inverse;
    if (!inverse.invert(vpw))
        return false;
    // Window depth 0 is the near plane and 1 the far one. A position at the viewport centre gives
    // two points on the camera's line of sight.
    nearPoint = osg::Vec3d(x, y, 0.0) * inverse;
    farPoint = osg::Vec3d(x, y, 1.0) * inverse;
    return true;
}

bool OsgHelper::projectWindowXYIntoObject(osgViewer::View* view, double x, double y, osg::Vec3d& nearPoint,
                                          osg::Vec3d& farPoint)
{
    // A null view returns false and leaves both points untouched.
    return view && projectWindowXYIntoObject(view->getCamera(), x, y, nearPoint, farPoint);
}

osg::ref_ptr<osg::Image> OsgHelper::snapshot(osgViewer::View* view, bool transparentBackground)
{
    osg::Camera* camera = view ? view->getCamera() : nullptr;
    if (!camera || !camera->getGraphicsContext()) {
        LogHandler::getInstance()->reportWarning(QString("Snapshot: the view has no window to read"));
        return nullptr;
    }
    QImage frame = osgQt::grabFrame(camera->getGraphicsContext());
    if (frame.isNull()) {
        LogHandler::getInstance()->reportWarning(QString("Snapshot: no frame could be read from the view"));
        return nullptr;
    }
    // Opaque pictures drop the alpha channel (what was drawn stays as composed over black).
    frame = transparentBackground ? frame.convertToFormat(QImage::Format_RGBA8888)
                                  : frame.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBX8888);
    const int width = frame.width();
    const int height = frame.height();
    osg::ref_ptr<osg::Image> image = new osg::Image;
    // Four bytes per pixel, matching both converted QImage formats, whose rows are exactly width ×
    // 4 bytes.
    image->allocateImage(width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    if (!image->data())
        return nullptr;
    image->setOrigin(osg::Image::BOTTOM_LEFT);
    for (int y = 0; y < height; ++y)
        std::memcpy(image->data(0, unsigned(height - 1 - y)), frame.constScanLine(y), std::size_t(width) * 4);
    return image;
}

void OsgHelper::GetBottomNode(osg::Node* node, NodePtrList& nodes, int mode)
{
    if (!node)
        return;
    osg::Group* group = node->asGroup();
    if (mode == 1) {
        // Mode 1 descends only through model children, never plain OSG children, and a node that
        // is not a model adds nothing.
        if (!Model::isModel(node))
            return;
        auto* model = static_cast<Model*>(node);
        if (model->getModelChildrenNum() == 0) {
            nodes.push_back(node);
            return;
        }
        for (unsigned int i = 0; i < model->getModelChildrenNum(); ++i)
            GetBottomNode(model->getModelChild(i), nodes, mode);
        return;
    }
    // Any node that is not a group, or a group without children, counts as a leaf. A node
    // reachable along several paths is appended once per path.
    if (!group || group->getNumChildren() == 0) {
        nodes.push_back(node);
        return;
    }
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
        GetBottomNode(group->getChild(i), nodes, mode);
}

} // namespace Vantor
