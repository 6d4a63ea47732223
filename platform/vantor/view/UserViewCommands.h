#pragma once

#include "vantor/command/Command.h"
#include "vantor/view/ViewManager.h"

#include <osgViewer/View>

#include <functional>

namespace Vantor {

// Adds a saved view to the view manager of the viewer's scene (or the one set) as one undo step; undo
// takes it out again, redo puts it back at the same place. Without a view or a manager it does nothing
// and reports failure, so no empty step is recorded. Every run, redo too, meets the bound a new view
// meets: views added meanwhile (by a host) may have taken the room. A refused run changes nothing, and
// undoing it takes nothing out.
class AddUserViewCommand : public Command
{
public:
    // Whether the manager has room for the view; says why when it has not.
    using RoomCheck = std::function<bool(ViewManager& manager, const View& view)>;

    std::string Type() override { return "AddUserViewCommand"; }
    std::string Name() override { return "AddUserViewCommand"; }

    void SetView(osg::ref_ptr<View> view) { m_view = view; }
    void setViewer(osg::ref_ptr<osgViewer::View> viewer) { m_viewer = viewer; }
    void setViewManager(osg::ref_ptr<ViewManager> manager) { m_manager = manager; }
    // Without one, only the count of views is checked against its bound.
    void setRoomCheck(RoomCheck check) { m_roomCheck = std::move(check); }

    bool Execute() override;
    bool Unexecute() override;

private:
    osg::ref_ptr<ViewManager> manager();

    osg::ref_ptr<View> m_view;
    osg::ref_ptr<osgViewer::View> m_viewer;
    osg::ref_ptr<ViewManager> m_manager;
    RoomCheck m_roomCheck;
    int m_index = -1;
};

// Captures a saved view again as one undo step; undo gives the view back what it held before.
class UpdateUserViewCommand : public Command
{
public:
    std::string Type() override { return "UpdateUserViewCommand"; }
    std::string Name() override { return "UpdateUserViewCommand"; }

    void SetView(osg::ref_ptr<View> view) { m_view = view; }
    void setViewer(osg::ref_ptr<osgViewer::View> viewer) { m_viewer = viewer; }

    bool Execute() override;
    bool Unexecute() override;

private:
    void notifyManagers();

    osg::ref_ptr<View> m_view;
    osg::ref_ptr<osgViewer::View> m_viewer;
    osg::ref_ptr<View> m_before;
    osg::ref_ptr<View> m_after;
};

} // namespace Vantor
