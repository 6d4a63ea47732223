#pragma once

#include "vantor/command/Command.h"
#include "vantor/model/ScenePlaced.h"

#include <QModelIndex>
#include <osg/Matrixd>
#include <osg/Node>
#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgViewer/View>

#include <cstdint>

namespace Vantor {

class AssemblyManager;
class Model;

// What the assembly commands share: the view whose scene holds the assembly manager, and the tree row
// they act on. The row's node is kept when the row is given, so a later change of the tree cannot
// turn the row into another node.
class AssemblyCommand : public Command
{
public:
    void setViewer(osgViewer::View* view) { m_view = view; }
    // The row of the structure tree (its internal pointer is the row's node).
    void setTargetIndex(const QModelIndex& index);
    void setTargetNode(osg::Node* node) { m_target = node; }
    osg::Node* getTargetNode() const { return m_target.get(); }
    // Used instead of the one found in the view's scene (tests, views without one).
    void setAssemblyManager(AssemblyManager* manager) { m_manager = manager; }

    // The manager in the view's scene data, or the one set.
    AssemblyManager* assemblyManager() const;

    // Gives a model the local placement under the parent that puts it at the world placement.
    static void placeAt(osg::Node* node, const osg::Node* parent, const osg::Matrixd& world);
    // A new instance of the model tree: every model a new model with a fresh id, every other node
    // (bodies, PMI) shared with the original.
    static osg::ref_ptr<osg::Node> instanceOf(osg::Node* node);
    // Whether ancestor lies on the first-parent chain above node (node itself counts).
    static bool isAncestorOf(const osg::Node* ancestor, const osg::Node* node);

    // The bound of the model (MaxSceneModels models, MaxScenePlaced points, triangles or edge segments)
    // that the last Execute would have passed, when it refused to add models for it; else None.
    enum class Bound { None, Models, Points, Triangles, Segments };
    Bound refusedFor() const { return m_refused; }
    // How many of what refusedFor() names the model would then have held.
    std::uint64_t refusedCount() const { return m_refusedCount; }

protected:
    // The index given to the listeners: the one set, valid or not.
    QModelIndex targetIndex() const { return m_targetIndex; }
    void notifyChanged() const;
    // Whether the model the target row belongs to (its top model) can take what more places without
    // passing a bound. Else refusedFor() names the bound and a line is logged; action names the edit.
    bool modelTakes(const ScenePlaced& more, const char* action);

    osg::observer_ptr<osgViewer::View> m_view;
    osg::ref_ptr<osg::Node> m_target;
    QModelIndex m_targetIndex;
    osg::ref_ptr<AssemblyManager> m_manager;
    Bound m_refused = Bound::None;
    std::uint64_t m_refusedCount = 0;
};

} // namespace Vantor
