/*
 * Shared helpers of the assembly commands. They find the assembly manager (the one held, or the
 * first found in the view's scene), notify it of changes, and check before an edit that the top
 * model stays within the viewer's bounds, recording which bound refused. They also place a node at
 * a world matrix under a parent, make instances of model subtrees, and test ancestry along first
 * parents. setTargetIndex must be called before modelTakes, because the count starts from the
 * target's top model.
 */
#include "vantor/assembly/AssemblyCommand.h"

#include "vantor/assembly/AssemblyManager.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/model/Model.h"
#include "vantor/util/LogHandler.h"

#include <osg/MatrixTransform>
#include <osg/NodeVisitor>

#include <string>
#include <vector>

namespace Vantor {

namespace {

class FindAssemblyManager : public osg::NodeVisitor
{
public:
    FindAssemblyManager() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    // The search goes depth first, stops at the first manager found, and never looks inside a
    // manager.
    void apply(osg::Group& group) override
    {
        if (found)
            return;
        if (auto* manager = dynamic_cast<AssemblyManager*>(&group)) {
            found = manager;
            return;
        }
        traverse(group);
    }
    AssemblyManager* found = nullptr;
};

} // namespace

void AssemblyCommand::setTargetIndex(const QModelIndex& index)
{
    m_targetIndex = index;
    // The index's internal pointer is taken to be the scene node it stands for; an invalid index
    // clears the target.
    m_target = index.isValid() ? static_cast<osg::Node*>(index.internalPointer()) : nullptr;
}

AssemblyManager* AssemblyCommand::assemblyManager() const
{
    // A held manager wins. Otherwise the scene is searched again on every call and the result is
    // never cached, so a manager added later is still found.
    if (m_manager)
        return m_manager.get();
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view) || !view->getSceneData())
        return nullptr;
    FindAssemblyManager finder;
    view->getSceneData()->accept(finder);
    return finder.found;
}

void AssemblyCommand::notifyChanged() const
{
    if (AssemblyManager* manager = assemblyManager())
        manager->notifyAssembliesChanged();
}

bool AssemblyCommand::modelTakes(const ScenePlaced& more, const char* action)
{
    // Cleared first, so a refusal from an earlier call does not linger after a check that passes.
    m_refused = Bound::None;
    m_refusedCount = 0;
    // The whole model is counted each time: other edits (delete, cut, undo) change it as well.
    const ScenePlaced now = placedBelow(Model::GetTopModel(m_target).get());
    const struct {
        Bound bound;
        std::uint64_t now, more, most;
        const char* what;
    } counts[] = {{Bound::Models, now.models, more.models, MaxSceneModels, "models"},
                  {Bound::Triangles, now.triangles, more.triangles, MaxScenePlaced, "triangles"},
                  {Bound::Points, now.points, more.points, MaxScenePlaced, "points"},
                  {Bound::Segments, now.segments, more.segments, MaxScenePlaced, "edge segments"}};
    // Bounds are checked in table order and the first one exceeded is the one recorded. For
    // example, with now.triangles at MaxScenePlaced - 10 and more.triangles at 20, m_refused
    // becomes Triangles and m_refusedCount becomes MaxScenePlaced + 10.
    for (const auto& c : counts) {
        // Only what grows: a model already past a bound (built some other way) may still take an empty assembly.
        if (c.more == 0 || c.now + c.more <= c.most)
            continue;
        m_refused = c.bound;
        m_refusedCount = c.now + c.more;
        LogHandler::getInstance()->reportWarning(std::string(action) + ": the model would hold " +
                                                 std::to_string(m_refusedCount) + " " + c.what + ", more than the " +
                                                 std::to_string(c.most) + " the viewer can show; nothing was changed");
        return false;
    }
    return true;
}

void AssemblyCommand::placeAt(osg::Node* node, const osg::Node* parent, const osg::Matrixd& world)
{
    auto* transform = dynamic_cast<osg::MatrixTransform*>(node);
    if (!transform)
        return;
    // A child's world matrix is its local matrix times its parent's world matrix, so the local
    // matrix is world times the parent's inverse. Nodes that are not MatrixTransforms are left
    // where they are.
    transform->setMatrix(world * osg::Matrixd::inverse(worldMatrixOf(parent)));
}

osg::ref_ptr<osg::Node> AssemblyCommand::instanceOf(osg::Node* node)
{
    auto* model = dynamic_cast<Model*>(node);
    // A node that is not a model is shared as it is, not copied.
    if (!model)
        return node;
    // The copy shares the children; models among them are replaced by their own instances.
    // Its own state set, so a colour given to the copy leaves the original alone.
    osg::ref_ptr<Model> copy =
        new Model(*model, osg::CopyOp(osg::CopyOp::DEEP_COPY_STATESETS | osg::CopyOp::DEEP_COPY_STATEATTRIBUTES));
    // The recursion goes down only through model children, so every nested model becomes a fresh
    // copy while geometry stays shared.
    for (unsigned int i = 0; i < copy->getNumChildren(); ++i)
        if (Model::isModel(copy->getChild(i)))
            copy->setChild(i, instanceOf(copy->getChild(i)).get());
    return copy;
}

bool AssemblyCommand::isAncestorOf(const osg::Node* ancestor, const osg::Node* node)
{
    // Only the first parent is followed, so other paths to a node with several parents are not
    // checked. The node itself counts, so isAncestorOf(n, n) is true.
    for (const osg::Node* n = node; n; n = n->getNumParents() ? n->getParent(0) : nullptr)
        if (n == ancestor)
            return true;
    return false;
}

} // namespace Vantor
