/*
 * Decides whether a picked intersection is clipped away in a view: it loads that view's open
 * section planes and clipped nodes into the filter, then lets isCliped judge.
 */
#include "view/SectionFilter.h"

#include "vantor/section/SectionManager.h"

SectionFilter::SectionFilter() = default;
SectionFilter::~SectionFilter() = default;

bool SectionFilter::isClipedInView(const Intersection& intersection, osg::ref_ptr<osgViewer::View> view)
{
    if (!view.valid())
        return false;
    osg::ref_ptr<Vantor::SectionManager> sections = Vantor::SectionManager::GetSectionManager(view->getSceneData());
    view = nullptr;
    std::vector<osg::Plane> planes;
    Vantor::ObserverNodeList clipped;
    if (sections.valid()) {
        planes = sections->getOpenPlanes();
        clipped = sections->getNeeClipedModel();
    }
    // With no section manager both lists are empty, which clears the clips left from an earlier
    // call.
    setClipedNodes(clipped);
    setOpenClips(planes);
    return isCliped(intersection);
}
