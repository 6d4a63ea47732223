/*
 * Implements the selection side of the picking handler. Each pick runs intersections over the two
 * root subtrees of the scene and filters them by the open section planes and the clipped models.
 * The result becomes select, pre-select or clear calls on the scene view's selection manager.
 * Section state comes from m_sectionState when it is set, and otherwise from the scene model's
 * section manager. queryScene tells "could not ask" apart from "asked and missed", so only a real
 * miss clears anything.
 */
#include "view/PickingHandler.h"

#include "view/SceneModel.h"
#include "view/SceneView.h"

#include "vantor/command/ISelectionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/section/SectionManager.h"

// The selection half of the handler: a click selects, hovering pre-selects, Ctrl+left drags a
// rectangle; picks see only what the open sections leave.

Vantor::ISelectionManager* PickingHandler::selectionManager() const
{
    // Without a scene view there is no manager, and every selection path then returns early.
    return m_sceneView ? m_sceneView->getSelectionManager() : nullptr;
}

// When no source exists, both outputs come back empty and picks are not filtered by sections.
void PickingHandler::readSectionState(std::vector<osg::Plane>& planes, Vantor::ObserverNodeList& clipped) const
{
    planes.clear();
    clipped.clear();
    if (m_sectionState) {
        m_sectionState(planes, clipped);
        return;
    }
    auto* view = dynamic_cast<SceneView*>(m_sceneView);
    SceneModel* model = view ? view->getSceneModel() : nullptr;
    osg::ref_ptr<Vantor::SectionManager> sections = model ? model->getSectionManager() : nullptr;
    if (!sections)
        return;
    planes = sections->getOpenPlanes();
    clipped = sections->getNeeClipedModel();
}

// Returns NoQuery when the view or scene is gone or the scene does not have exactly two roots;
// roots[0] is intersected as the model and roots[1] as the top-show layer. Hit means either list
// has intersections, even when the filter then yields no node.
PickingHandler::SceneHit PickingHandler::queryScene(const osgGA::GUIEventAdapter& ea, osg::Node*& node)
{
    node = nullptr;
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view) || !view->getSceneData())
        return NoQuery;
    const std::vector<osg::ref_ptr<osg::Node>> roots = Vantor::OsgHelper::GetSceneNode(view->getSceneData());
    if (roots.size() != 2)
        return NoQuery;
    const osg::NodePath modelPath = Vantor::OsgHelper::computeNodePath(roots[0].get());
    const osg::NodePath topShowPath = Vantor::OsgHelper::computeNodePath(roots[1].get());

    osg::ref_ptr<Vantor::SelectFilter> filter = new Vantor::SelectFilter;
    std::vector<osg::Plane> planes;
    Vantor::ObserverNodeList clipped;
    readSectionState(planes, clipped);
    filter->setOpenClips(planes);
    filter->setClipedNodes(clipped);

    // The all-ones mask traverses every node whatever its node mask.
    view->computeIntersections(ea, modelPath, filter->getModelIntersections(), 0xffffffffu);
    view->computeIntersections(ea, topShowPath, filter->getTopShowIntersections(), 0xffffffffu);
    if (filter->getModelIntersections().empty() && filter->getTopShowIntersections().empty())
        return Miss;
    node = filter->getSelectShape();
    return Hit;
}

void PickingHandler::clickSelect(const osgGA::GUIEventAdapter& ea)
{
    Vantor::ISelectionManager* manager = selectionManager();
    if (!manager)
        return;
    osg::Node* node = nullptr;
    switch (queryScene(ea, node)) {
    case NoQuery:
        return;
    case Miss:
        // Clicking empty space clears the selection, even with Ctrl held.
        manager->clearSelection();
        return;
    case Hit:
        if (!isCtrlHeld())
            manager->clearSelection();
        // A hit with nothing selectable (all cut away by sections) selects nothing rather than
        // recording an empty selection step.
        if (node)
            manager->selectNode(node, true);
        return;
    }
}

// Pre-selection follows the cursor: a miss clears it, and a hit pre-selects the filtered node,
// which may be null.
void PickingHandler::hoverPreSelect(const osgGA::GUIEventAdapter& ea)
{
    Vantor::ISelectionManager* manager = selectionManager();
    if (!manager)
        return;
    osg::Node* node = nullptr;
    switch (queryScene(ea, node)) {
    case NoQuery:
        return;
    case Miss:
        manager->clearPreSelection();
        return;
    case Hit:
        manager->preSelect(node);
        return;
    }
}

// Gives the section state to the frame picker before passing the event, then replaces the
// selection with what the rectangle caught. The selection is cleared even when the picker declines
// the event.
bool PickingHandler::rectangleSelect(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    std::vector<osg::Plane> planes;
    Vantor::ObserverNodeList clipped;
    readSectionState(planes, clipped);
    m_framePicker->setClipPlanes(planes);
    m_framePicker->setClipedModels(clipped);
    const bool handled = m_framePicker->handle(ea, aa);
    Vantor::ISelectionManager* manager = selectionManager();
    if (manager)
        manager->clearSelection();
    if (handled && manager) {
        // The manager's multi-selection setting is passed on before the picked nodes are read.
        m_framePicker->setMultiSelection(manager->getMultiSelection());
        NodePtrList nodes = m_framePicker->getPickedNodes();
        if (!nodes.empty())
            manager->selectNodes(nodes, true);
    }
    return handled;
}
