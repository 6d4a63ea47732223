/*
 * Keeps the document's sections, gives each open one a GL clip-plane number and writes matching
 * clip modes into the state sets of the models they cut. OpenSection, CloseSection,
 * setApplyToSelected, setSelectedTargets and updateAllSectionCappingSize all end in
 * refreshClipping. It first resolves cut-model ids read by fromJson, then renumbers, removes the
 * modes it wrote last time (m_touched), and enables the open numbers on today's targets. The caps
 * get the targets' closed bodies, whose closedness is cached per geode in m_closed. fromJson and
 * toJson carry the sections plus the "apply to selected" option and the ids of the cut models.
 */
#include "vantor/section/SectionManager.h"
#include "vantor/util/NodeSearch.h"

#include "vantor/annotation/JsonUtil.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/model/Model.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/JsonParse.h"
#include "vantor/util/LogHandler.h"

#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"

#include <osg/Geode>
#include <osg/NodeVisitor>

#include <deque>
#include <unordered_set>

namespace Vantor {

SectionManager::SectionManager() = default;

SectionManager::SectionManager(const SectionManager& other, const osg::CopyOp& copyop)
    : AnnotationGroup(other, copyop)
    , showSection(other.showSection)
{
}

SectionManager::~SectionManager() = default;

osg::ref_ptr<SectionManager> SectionManager::GetSectionManager(osg::ref_ptr<osg::Node> node)
{
    return breadthFirstFindOf<SectionManager>(node.get());
}

void SectionManager::OpenSection(const osg::ref_ptr<Section>& section)
{
    // Sections not held here or already open are ignored, so a second open never takes a second
    // number.
    if (!holds(section.get()) || section->getOpened())
        return;
    // The lowest number no held section reports is taken: with sections on 0 and 2, the new one
    // gets 1. Reported numbers outside 0..5 mark nothing.
    bool used[MaxOpenSections] = {};
    for (const auto& s : items()) {
        const int n = s->getClipPlaneNum();
        if (n >= 0 && unsigned(n) < MaxOpenSections)
            used[n] = true;
    }
    for (unsigned int n = 0; n < MaxOpenSections; ++n) {
        if (!used[n]) {
            section->setOpenedState(true, n);
            refreshClipping();
            return;
        }
    }
    // Reached only when all six numbers are marked; the section stays closed.
    LogHandler::getInstance()->reportWarning(
        QString("At most %1 sections can be open at once; close one first").arg(MaxOpenSections));
}

void SectionManager::CloseSection(const osg::ref_ptr<Section>& section)
{
    if (!holds(section.get()) || !section->getOpened())
        return;
    // Closing hands back number 0; refreshClipping then removes the freed number's mode from the
    // models it was written to.
    section->setOpenedState(false, 0);
    refreshClipping();
}

void SectionManager::afterContentChange()
{
    // A change of the held sections resizes the outlines, which also re-applies the clipping.
    updateAllSectionCappingSize();
}

unsigned int SectionManager::getOpenCount() const
{
    unsigned int count = 0;
    for (const auto& s : items())
        count += s->getOpened() ? 1 : 0;
    return count;
}

std::vector<osg::ref_ptr<osg::Node>> SectionManager::clipTargets() const
{
    // A remembered target counts only while it lives and still has a parent; if none is left, the
    // sections cut the default models.
    if (m_applyToSelected) {
        std::vector<osg::ref_ptr<osg::Node>> selected;
        for (const auto& weak : m_selectedTargets) {
            osg::ref_ptr<osg::Node> node;
            if (weak.lock(node) && node->getNumParents() > 0)
                selected.push_back(node);
        }
        if (!selected.empty())
            return selected;
    }
    return defaultTargets();
}

std::vector<osg::ref_ptr<osg::Geode>> SectionManager::closedBodies(const std::vector<osg::ref_ptr<osg::Node>>& models)
{
    struct Collect : osg::NodeVisitor
    {
        // TRAVERSE_ALL_CHILDREN also reaches the bodies under switched-off children.
        Collect() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Geode& geode) override { geodes.push_back(&geode); }
        std::vector<osg::ref_ptr<osg::Geode>> geodes;
    } collect;
    for (const auto& model : models)
        model->accept(collect);
    std::vector<osg::ref_ptr<osg::Geode>> closed;
    std::unordered_set<const osg::Geode*> seen; // a shared body is met once for each copy
    for (const auto& geode : collect.geodes) {
        if (!seen.insert(geode.get()).second)
            continue;
        auto it = m_closed.find(geode.get());
        osg::ref_ptr<osg::Geode> known;
        // The map is keyed by address, so the observer checks the entry still names this live
        // geode; a new geode at a freed address gets its closedness worked out again.
        if (it == m_closed.end() || !it->second.first.lock(known) || known != geode) {
            it = m_closed.insert_or_assign(geode.get(), std::make_pair(osg::observer_ptr<osg::Geode>(geode.get()),
                                                                       SectionCapping::isClosed(geode.get())))
                     .first;
        }
        if (it->second.second)
            closed.push_back(geode);
    }
    return closed;
}

std::vector<osg::ref_ptr<osg::Node>> SectionManager::defaultTargets() const
{
    std::vector<osg::ref_ptr<osg::Node>> targets;
    // Goes up two levels, from this manager to its holder group and from the holder to the scene.
    // It then takes the scene's model children other than the holder; more than one parent can
    // yield a model more than once.
    for (unsigned int i = 0; i < getNumParents(); ++i) {
        const osg::Group* holder = getParent(i);
        for (unsigned int j = 0; j < holder->getNumParents(); ++j) {
            const osg::Group* scene = holder->getParent(j);
            for (unsigned int k = 0; k < scene->getNumChildren(); ++k) {
                osg::Node* child = const_cast<osg::Node*>(scene->getChild(k));
                if (child != holder && Model::isModel(child))
                    targets.emplace_back(child);
            }
        }
    }
    return targets;
}

void SectionManager::refreshClipping()
{
    // Done first, so cut models read from a document take effect as soon as the models are there.
    resolvePendingTargets();
    bool used[MaxOpenSections] = {};
    std::vector<Section*> unnumbered;
    // The first open section on each valid number keeps it. Duplicates and out-of-range numbers,
    // such as the MaxOpenSections that fromJson gives, wait for a free one.
    for (const auto& s : items()) {
        if (!s->getOpened())
            continue;
        const unsigned int n = s->getClipPlane()->getClipPlaneNum();
        if (n < MaxOpenSections && !used[n])
            used[n] = true;
        else
            unnumbered.push_back(s.get());
    }
    // Each waiting section gets the lowest free number: with 0 and 1 used, two waiting sections
    // get 2 and 3. Once all six are used, the rest are closed and logged.
    for (Section* s : unnumbered) {
        unsigned int n = 0;
        while (n < MaxOpenSections && used[n])
            ++n;
        if (n == MaxOpenSections) {
            s->setOpenedState(false, 0);
            LogHandler::getInstance()->reportWarning(
                QString("Section %1 closed: at most %2 sections can be open at once")
                    .arg(QString::fromLocal8Bit(s->getName().c_str()))
                    .arg(MaxOpenSections));
            continue;
        }
        used[n] = true;
        s->setOpenedState(true, n);
    }

    // Clean the models written before, then enable the open numbers on today's models.
    auto apply = [&](osg::Node* node, bool clip) {
        // Cleaning creates no state set. Clipping writes all six modes, ON for open numbers and
        // removed for the others, so a number freed since is cleared.
        osg::StateSet* ss = clip ? node->getOrCreateStateSet() : node->getStateSet();
        if (!ss)
            return;
        for (unsigned int n = 0; n < MaxOpenSections; ++n) {
            if (clip && used[n])
                ss->setMode(GL_CLIP_PLANE0 + n, osg::StateAttribute::ON);
            else
                ss->removeMode(GL_CLIP_PLANE0 + n);
        }
    };
    // Every model written last time is cleaned first, so a model that is no longer a target loses
    // its clip modes; nodes already gone are passed over.
    for (const auto& weak : m_touched) {
        osg::ref_ptr<osg::Node> node;
        if (weak.lock(node))
            apply(node.get(), false);
    }
    m_touched.clear();
    bool anyOpen = false;
    for (bool u : used)
        anyOpen = anyOpen || u;
    std::vector<unsigned int> open;
    for (unsigned int n = 0; n < MaxOpenSections; ++n) {
        if (used[n])
            open.push_back(n);
    }
    // With nothing open there are no targets and no bodies, so the models are only cleaned and
    // every cap gets empty lists.
    const std::vector<osg::ref_ptr<osg::Node>> targets = anyOpen ? clipTargets() : std::vector<osg::ref_ptr<osg::Node>>();
    const std::vector<osg::ref_ptr<osg::Geode>> bodies = anyOpen ? closedBodies(targets) : std::vector<osg::ref_ptr<osg::Geode>>();
    for (const auto& s : items()) {
        // Each capping learns every open number and its own; only open sections get the bodies.
        s->getCapping()->setClipPlanes(open, s->getClipPlaneNum());
        s->getCapping()->setBodies(s->getOpened() ? bodies : std::vector<osg::ref_ptr<osg::Geode>>());
    }
    for (const auto& target : targets) {
        apply(target.get(), true);
        // Recorded so the next refresh can clean it.
        m_touched.emplace_back(target.get());
    }
}

std::vector<osg::Plane> SectionManager::getOpenPlanes() const
{
    std::vector<osg::Plane> planes;
    for (const auto& s : items()) {
        if (s->getOpened())
            planes.push_back(s->getPlane());
    }
    return planes;
}

std::list<osg::observer_ptr<osg::Node>> SectionManager::getNeeClipedModel() const
{
    std::list<osg::observer_ptr<osg::Node>> list;
    // Empty while nothing is open, as refreshClipping then clips nothing.
    if (getOpenCount() == 0)
        return list;
    for (const auto& target : clipTargets())
        list.emplace_back(target.get());
    return list;
}

void SectionManager::updateAllSectionCappingSize()
{
    // The targets are read again after the refresh; the box joins the bounds of each one.
    refreshClipping();
    osg::BoundingBoxd box;
    for (const auto& target : clipTargets())
        box.expandBy(boundsOf(*target));
    // With no targets or no valid bounds the outlines stay as they were.
    if (!box.valid())
        return;
    // A little larger than the models, so the outline frames the cut.
    const double size = 1.2 * (box._max - box._min).length();
    // A box whose diagonal is 10 gives every outline an extent of 12 around the box centre.
    for (const auto& s : items())
        s->setOutlineExtent(box.center(), size);
}

void SectionManager::setApplyToSelected(bool on)
{
    // Switching off keeps the remembered targets, and toJson still writes them; switching on
    // replaces them with the current selection.
    m_applyToSelected = on;
    if (on)
        takeSelectionAsTargets();
    refreshClipping();
    // Listeners are told with no particular section.
    changed(nullptr);
}

void SectionManager::setSelectedTargets(const std::list<osg::ref_ptr<osg::Node>>& nodes)
{
    // Replaces the targets rather than adding to them; listeners are not told.
    m_selectedTargets.assign(nodes.begin(), nodes.end());
    refreshClipping();
}

void SectionManager::takeSelectionAsTargets()
{
    std::shared_ptr<CommandManager> commands = getCommandManager();
    ISelectionManager* selection = commands ? commands->getSelectionManager() : nullptr;
    // Without a command manager or a selection manager the earlier targets stay.
    if (!selection)
        return;
    NodePtrList top = selection->getTopSelectedList();
    m_selectedTargets.assign(top.begin(), top.end());
}

osg::ref_ptr<Section> SectionManager::getSelectedSection() const
{
    osg::ref_ptr<Section> section;
    m_selected.lock(section);
    // A selected section that was removed since, or has gone, is not returned.
    return holds(section.get()) ? section : nullptr;
}

osg::ref_ptr<osgViewer::View> SectionManager::getView() const
{
    osg::ref_ptr<osgViewer::View> view;
    m_view.lock(view);
    return view;
}

void SectionManager::resolvePendingTargets()
{
    if (m_pendingTargetIds.empty())
        return;
    Model::ModelID2NodeMap byId;
    for (const auto& top : defaultTargets()) {
        Model::ModelID2NodeMap map = Model::GetModelID2NodeMap(top.get());
        // insert keeps the first node found for an id; each top model's own id is added as well.
        byId.insert(map.begin(), map.end());
        if (auto* model = dynamic_cast<Model*>(top.get()))
            byId.emplace(model->getModelID(), top);
    }
    if (byId.empty())
        return; // no model yet: try again when the sections are next refreshed
    // Once any model exists the ids are resolved once: matches replace the earlier targets, and
    // ids not found are logged and dropped for good.
    m_selectedTargets.clear();
    LogRun missing(LOG_WARNING);
    for (uint64_t id : m_pendingTargetIds) {
        auto it = byId.find(osg::OSG_ID(id));
        if (it != byId.end())
            m_selectedTargets.emplace_back(it->second.get());
        else
            missing.report(QString("Section document: cut model %1 not found").arg(qulonglong(id)));
    }
    m_pendingTargetIds.clear();
}

bool SectionManager::fromJson(const std::string& text)
{
    const char* what = QT_TRANSLATE_NOOP("AnnotationDocument", "Section document");
    JsonText json;
    const rapidjson::Value* list =
        JsonUtil::readList(text.data(), text.size(), "section_list", roomBelow(EntryBounds::Sections), what, json);
    // Nothing in the manager has changed when the text is not read.
    if (!list)
        return false;
    // The sections are all made before the options change anything, so a failure on the way changes nothing.
    std::size_t skipped = 0;
    const std::vector<osg::ref_ptr<Section>> made = makeItems(
        *list,
        [](const rapidjson::Value& entry) -> osg::ref_ptr<Section> {
            // An entry that is not an object makes no section.
            if (!entry.IsObject())
                return nullptr;
            osg::ref_ptr<Section> section = new Section;
            section->fromJson(entry);
            // An open section read from a file gets its clip-plane number in refreshClipping.
            if (section->getOpened())
                section->setOpenedState(true, MaxOpenSections);
            return section;
        },
        skipped);
    const rapidjson::Value& doc = json.document();
    const auto apply = doc.FindMember("ApplyToSelected");
    const auto ids = doc.FindMember("ClipModels");
    // The ids are taken only with a boolean ApplyToSelected; otherwise the option, the targets and
    // any pending ids stay as they were. Ids that are not unsigned 64-bit are skipped.
    if (apply != doc.MemberEnd() && apply->value.IsBool()) {
        const bool before = m_applyToSelected;
        m_applyToSelected = apply->value.GetBool();
        m_pendingTargetIds.clear();
        if (ids != doc.MemberEnd() && ids->value.IsArray()) {
            for (const auto& id : ids->value.GetArray()) {
                if (id.IsUint64())
                    m_pendingTargetIds.push_back(id.GetUint64());
            }
        }
        // Resolved at once when the models are there; otherwise the ids wait for the next
        // refreshClipping.
        resolvePendingTargets();
        // The listeners hear of the sections below; the option alone is news only when it changed.
        if (before != m_applyToSelected)
            changed(nullptr);
    }
    addMade(made, skipped, what);
    return true;
}

rapidjson::Document SectionManager::toJson(bool)
{
    rapidjson::Document doc = itemsToJson("section_list");
    doc.AddMember("ApplyToSelected", m_applyToSelected, doc.GetAllocator());
    rapidjson::Value ids(rapidjson::kArrayType);
    // Only targets that still live and are models are written, by model id; the flag is not read.
    for (const auto& weak : m_selectedTargets) {
        osg::ref_ptr<osg::Node> node;
        if (weak.lock(node))
            if (auto* model = dynamic_cast<Model*>(node.get()))
                ids.PushBack(rapidjson::Value(uint64_t(model->getModelID())), doc.GetAllocator());
    }
    doc.AddMember("ClipModels", ids, doc.GetAllocator());
    return doc;
}

} // namespace Vantor
