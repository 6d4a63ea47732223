/*
 * Undoable commands for saved views. AddUserViewCommand inserts a view into a ViewManager and
 * removes it on undo. UpdateUserViewCommand re-captures a view and swaps its stored states on undo
 * and redo. Both report failure when they have nothing to act on, so nothing is recorded.
 */
#include "vantor/view/UserViewCommands.h"

#include "vantor/util/EntryBounds.h"

namespace Vantor {

osg::ref_ptr<ViewManager> AddUserViewCommand::manager()
{
    // The manager is found once from the viewer's scene and cached, so Unexecute works on the same
    // manager Execute used.
    if (!m_manager && m_viewer)
        m_manager = ViewManager::GetViewManager(m_viewer->getSceneData());
    return m_manager;
}

bool AddUserViewCommand::Execute()
{
    osg::ref_ptr<ViewManager> views = manager();
    if (!m_view || !views)
        return false;
    // A caller's check replaces the plain count against EntryBounds::SavedViews; either one
    // refusing leaves the manager unchanged.
    if (m_roomCheck ? !m_roomCheck(*views, *m_view) : views->getNumChildren() >= EntryBounds::SavedViews)
        return false;
    if (!views->InsertView(m_view, m_index))
        return false;
    // The place the view actually landed is stored, so a redo inserts it there again.
    m_index = views->indexOfView(m_view.get());
    return true;
}

bool AddUserViewCommand::Unexecute()
{
    if (!m_view || !m_manager)
        return false;
    // A redo refused for want of room added nothing.
    if (m_manager->indexOfView(m_view.get()) < 0)
        return true;
    return m_manager->RemoveView(m_view.get());
}

bool UpdateUserViewCommand::Execute()
{
    if (!m_view)
        return false;
    // The first run captures and keeps both states; later runs (redo) copy the kept state back
    // instead of capturing again.
    if (!m_after) {
        m_before = m_view->clone();
        m_view->capture();
        m_after = m_view->clone();
    } else {
        m_view->copy(m_after);
    }
    notifyManagers();
    return true;
}

bool UpdateUserViewCommand::Unexecute()
{
    if (!m_view || !m_before)
        return false;
    m_view->copy(m_before);
    notifyManagers();
    return true;
}

void UpdateUserViewCommand::notifyManagers()
{
    // The bookmark list shows the view's picture and name, so its manager tells its listeners.
    for (unsigned int i = 0; i < m_view->getNumParents(); ++i) {
        if (auto* manager = dynamic_cast<ViewManager*>(m_view->getParent(i)))
            manager->NotifyViewChanged();
    }
}

} // namespace Vantor
