/*
 * Gathers the shown text of every named node at or below the start node, hidden ones included, for
 * name completion.
 */
#include "view/FindNameListVisitor.h"

#include "common/ShownText.h"

#include <osg/Node>

FindNameListVisitor::FindNameListVisitor()
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
{
    setTraversalMask(0xFFFFFFFFu);
    setNodeMaskOverride(0xFFFFFFFFu);
}

void FindNameListVisitor::apply(osg::Node& node)
{
    if (!node.getName().empty())
        names.append(shownText(node.getName())); // for completion: as the tree shows it
    traverse(node);
}
