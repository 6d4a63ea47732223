#include "app/ModelDocuments.h"

#include "vantor/model/Model.h"
#include "vantor/model/PMI.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/JsonParse.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <QCoreApplication>
#include <QTextCodec>

#include <algorithm>

#include <zlib.h>
#include <cstring>
#include <string_view>
#include <unordered_map>

const char* const DocumentNames[5] = {"note", "view", "section", "measure", "animation"};

namespace {

// The reasons are marked where they are written (QT_TRANSLATE_NOOP), so the translation tool finds them.
QString text(const char* english)
{
    return QCoreApplication::translate("ModelDocuments", english);
}

// What the program reads of a document: the entries of its list as far as a model holds them.
Vantor::JsonLimits limitsOf(const std::string& name)
{
    using namespace Vantor::EntryBounds;
    Vantor::JsonLimits limits;
    const struct {
        const char* name;
        const char* list;
        std::size_t most;
    } lists[] = {{"note", "note_list", Notes},
                 {"measure", "measure_list", Measures},
                 {"section", "section_list", Sections},
                 {"view", "userview_list", SavedViews},
                 {"animation", "animations", Animations}};
    for (const auto& l : lists)
        if (name == l.name) {
            limits.listKey = l.list;
            limits.entries = l.most;
        }
    return limits;
}

// Deeper than any document the program writes; a stored one nested deeper is not compared.
const int MostDepth = 64;

// Whether `mine` holds everything `stored` holds: every member and entry, strings and booleans as they
// are, numbers as numbers. path receives where it does not.
bool covers(const rapidjson::Value& stored, const rapidjson::Value& mine, std::string& path, int depth)
{
    if (depth > MostDepth)
        return false;
    switch (stored.GetType()) {
    case rapidjson::kNullType:
        return true;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return mine.IsBool() && mine.GetBool() == stored.GetBool();
    case rapidjson::kNumberType:
        return mine.IsNumber();
    case rapidjson::kStringType:
        return mine.IsString() && mine.GetStringLength() == stored.GetStringLength() &&
               std::memcmp(mine.GetString(), stored.GetString(), stored.GetStringLength()) == 0;
    case rapidjson::kArrayType:
        if (!mine.IsArray() || mine.Size() != stored.Size()) {
            path += "[]";
            return false;
        }
        for (rapidjson::SizeType i = 0; i < stored.Size(); ++i) {
            const std::string::size_type at = path.size();
            path += "[" + std::to_string(i) + "]";
            if (!covers(stored[i], mine[i], path, depth + 1))
                return false;
            path.resize(at);
        }
        return true;
    case rapidjson::kObjectType: {
        if (!mine.IsObject())
            return false;
        // Members by name, the first of each as FindMember finds it: an object of thousands of members (a
        // saved view's models) is looked up once a member, not searched through once a member.
        std::unordered_map<std::string_view, const rapidjson::Value*> byName;
        byName.reserve(mine.MemberCount());
        for (const auto& m : mine.GetObject())
            byName.emplace(std::string_view(m.name.GetString(), m.name.GetStringLength()), &m.value);
        for (const auto& m : stored.GetObject()) {
            const std::string::size_type at = path.size();
            const std::string_view name(m.name.GetString(), m.name.GetStringLength());
            path += "/" + std::string(name);
            const auto found = byName.find(name);
            if (found == byName.end() || !covers(m.value, *found->second, path, depth + 1))
                return false;
            path.resize(at);
        }
        return true;
    }
    }
    return false;
}

// FNV-1a over what the visitor feeds it.
class Digest : public osg::NodeVisitor
{
public:
    explicit Digest(osg::Node* top) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), m_top(top)
    {
        setNodeMaskOverride(0xffffffffu);
    }

    void apply(osg::Node& node) override
    {
        // Annotations travel in their model's record; showing or hiding one writes nothing.
        if (dynamic_cast<Vantor::PMI*>(&node))
            return;
        add(&node);
        add(node.getName());
        add(node.getNodeMask() != 0);
        add(node.getUserData());
        if (const auto* model = dynamic_cast<const Vantor::Model*>(&node))
            add(model->getModelID());
        // The top's own placement is not written: the file gets the one recorded when it was set.
        if (const osg::MatrixTransform* t = node.asTransform() ? node.asTransform()->asMatrixTransform() : nullptr)
            if (&node != m_top)
                addBytes(t->getMatrix().ptr(), 16 * sizeof(double));
        if (const osg::StateSet* ss = node.getStateSet()) {
            if (const auto* m = dynamic_cast<const osg::Material*>(ss->getAttribute(osg::StateAttribute::MATERIAL))) {
                add(static_cast<int>(m->getColorMode()));
                addBytes(m->getDiffuse(osg::Material::FRONT).ptr(), 4 * sizeof(float));
            }
        }
        if (osg::Group* group = node.asGroup())
            add(group->getNumChildren());
        if (osg::Geode* geode = node.asGeode())
            faces(*geode);
        traverse(node);
    }

    std::uint64_t value() const { return m_hash; }

private:
    // Only drawables with faces are written; lines come from the bodies' own records.
    void faces(osg::Geode& geode)
    {
        for (unsigned int d = 0; d < geode.getNumDrawables(); ++d) {
            const osg::Geometry* g = geode.getDrawable(d)->asGeometry();
            if (!g)
                continue;
            bool hasFaces = false;
            for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p) {
                const GLenum mode = g->getPrimitiveSet(p)->getMode();
                hasFaces = hasFaces || (mode != GL_POINTS && mode != GL_LINES && mode != GL_LINE_STRIP &&
                                        mode != GL_LINE_LOOP);
            }
            if (!hasFaces)
                continue;
            add(g);
            add(g->getUserData());
            for (const osg::Array* a : {g->getVertexArray(), g->getNormalArray(), g->getColorArray(), g->getTexCoordArray(0)}) {
                add(a);
                add(a ? a->getModifiedCount() : 0u);
                add(a ? a->getNumElements() : 0u);
            }
            if (const auto* colours = dynamic_cast<const osg::Vec4Array*>(g->getColorArray()))
                if (!colours->empty())
                    addBytes(colours->front().ptr(), 4 * sizeof(float));
            for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p) {
                const osg::PrimitiveSet* ps = g->getPrimitiveSet(p);
                add(ps);
                add(ps->getModifiedCount());
                add(ps->getNumIndices());
            }
        }
    }

    void addBytes(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            m_hash ^= p[i];
            m_hash *= 1099511628211ULL;
        }
    }
    template <class T>
    void add(const T& value)
    {
        addBytes(&value, sizeof value);
    }
    void add(const std::string& s)
    {
        add(s.size());
        addBytes(s.data(), s.size());
    }

    const osg::Node* m_top;
    std::uint64_t m_hash = 14695981039346656037ULL;
};

const std::string& lookUp(const SharedTexts& texts, const std::string& name)
{
    static const std::string none;
    const auto found = texts.find(name);
    return found == texts.end() || !found->second ? none : *found->second;
}

SharedText sharedOf(const SharedTexts& texts, const std::string& name)
{
    const auto found = texts.find(name);
    return found == texts.end() ? nullptr : found->second;
}

// No text and an empty one are the same document; a text shared is not compared byte by byte.
bool sameText(const SharedText& a, const SharedText& b)
{
    if (a == b)
        return true;
    const std::size_t sizeA = a ? a->size() : 0;
    const std::size_t sizeB = b ? b->size() : 0;
    return sizeA == sizeB && (sizeA == 0 || *a == *b);
}

// Pieces this large are converted at a time, so a check of a large document takes little memory.
const std::size_t Piece = 1u << 20;

// Whether QString::fromUtf8 of the text, written back as UTF-8, gives the text itself. Piece by piece,
// each cut before a character's first byte: a piece of valid UTF-8 comes back as it is, and one holding
// bytes that are not (or a byte order mark the conversion drops) does not.
bool comesBackWhole(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + Piece);
        while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        const QByteArray back = QString::fromUtf8(text.data() + at, static_cast<int>(end - at)).toUtf8();
        if (static_cast<std::size_t>(back.size()) != end - at || std::memcmp(back.constData(), text.data() + at, end - at) != 0)
            return false;
        at = end;
    }
    return true;
}

} // namespace

SharedText readableText(const SharedText& stored)
{
    if (!stored)
        return stored;
    if (stored->find('\0') == std::string::npos && comesBackWhole(*stored))
        return stored;
    return std::make_shared<const std::string>(QString::fromUtf8(stored->c_str()).toStdString());
}

QString textOf(const SharedText& text)
{
    return text ? QString::fromStdString(*text) : QString();
}

namespace {

long long listSize(const rapidjson::Value& document, const char* key)
{
    if (!key || !document.IsObject())
        return -1;
    const auto found = document.FindMember(key);
    return found != document.MemberEnd() && found->value.IsArray() ? (long long)found->value.Size() : -1;
}

} // namespace

QString partialReadReason(const std::string& name, const std::string& stored, const std::string& read,
                          KeptEntries* entries)
{
    // What the program writes back byte for byte it read whole (and the usual case: no parse needed).
    if (stored == read)
        return QString();
    if (stored.find('\0') != std::string::npos)
        return text(QT_TRANSLATE_NOOP("ModelDocuments", "it holds a NUL byte; only the text before it was read"));
    // A piece at a time: the state carries a character cut between two pieces.
    QTextCodec::ConverterState state;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    for (std::size_t at = 0; at < stored.size() && state.invalidChars == 0; at += Piece)
        utf8->toUnicode(stored.data() + at, static_cast<int>(std::min(Piece, stored.size() - at)), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return text(
            QT_TRANSLATE_NOOP("ModelDocuments", "it is not UTF-8 text; its texts were read with replacement characters"));
    // Within what the reading of the document may cost, and with the entries of its list the program keeps.
    // Compared, not read: a long string is held as its digest, not twice over.
    const std::size_t compared = std::size_t(1) << 20;
    Vantor::JsonLimits limits = limitsOf(name);
    limits.digestStringsOver = compared;
    Vantor::JsonText storedDoc;
    const Vantor::JsonParseOutcome outcome = storedDoc.parse(stored, limits);
    if (!outcome.ok()) {
        if (entries)
            entries->kept = 0; // none of it is read
        return outcome.reason(limits);
    }
    if (entries && outcome.entries > 0) {
        entries->kept = (long long)outcome.kept;
        entries->stored = (long long)outcome.entries;
    }
    if (outcome.cut())
        return outcome.leftOut();
    Vantor::JsonText readDoc;
    Vantor::JsonLimits readLimits;
    readLimits.digestStringsOver = compared;
    if (!readDoc.parse(read.data(), read.size(), readLimits).ok())
        return text(QT_TRANSLATE_NOOP("ModelDocuments", "what was read of it cannot be written back"));
    if (entries) {
        entries->kept = listSize(readDoc.document(), limits.listKey);
        entries->stored = listSize(storedDoc.document(), limits.listKey);
    }
    std::string path;
    if (!covers(storedDoc.document(), readDoc.document(), path, 0))
        return text(QT_TRANSLATE_NOOP("ModelDocuments", "what it holds at %1 was not read"))
            .arg(QString::fromStdString(path.empty() ? "/" : path));
    return QString();
}

std::uint64_t sceneDigest(osg::Node* model)
{
    if (!model)
        return 0;
    Digest digest(model);
    model->accept(digest);
    return digest.value();
}

void DocumentState::forget()
{
    *this = DocumentState();
}

std::map<std::string, QString> DocumentState::loaded(const LoadedDocuments& file, DocumentTexts current, std::uint64_t scene)
{
    m_tracking = true;
    m_stored = file.members;
    m_baseline = std::move(current); // a document may be hundreds of megabytes: kept, not copied
    m_others = file.others;
    m_scene = scene;
    m_partial.clear();
    m_kept.clear();
    m_unread.clear();
    for (const auto& unread : file.unread) {
        m_unread.insert(unread.first);
        m_kept[unread.first] = KeptEntries{0, -1};
        const qulonglong megabytes = qulonglong((unread.second + (1u << 20) - 1) >> 20);
        m_partial[unread.first] =
            unread.second > Vantor::DazoLayout::MaxDocumentSize
                ? text(QT_TRANSLATE_NOOP("ModelDocuments",
                                         "it unpacks to %1 MB, more than the %2 MB a document may hold; it was not read"))
                      .arg(megabytes)
                      .arg(qulonglong(Vantor::DazoLayout::MaxDocumentSize >> 20))
                : text(QT_TRANSLATE_NOOP("ModelDocuments",
                                         "it unpacks to %1 MB, and with the documents read before it the model's "
                                         "documents would pass the %2 MB they may hold together; it was not read"))
                      .arg(megabytes)
                      .arg(qulonglong(Vantor::DazoLayout::MaxDocumentsSize >> 20));
    }
    for (const char* name : DocumentNames) {
        const auto stored = m_stored.find(name);
        if (stored == m_stored.end())
            continue;
        if (!stored->second)
            continue;
        KeptEntries entries;
        const QString reason = partialReadReason(name, *stored->second, lookUp(m_baseline, name), &entries);
        if (!reason.isEmpty()) {
            m_partial[name] = reason;
            m_kept[name] = entries;
        }
    }
    return m_partial;
}

bool DocumentState::modified(const DocumentTexts& current, std::uint64_t scene) const
{
    if (!m_tracking)
        return false;
    if (scene != m_scene)
        return true;
    for (const char* name : DocumentNames) {
        if (!sameText(sharedOf(current, name), sharedOf(m_baseline, name)))
            return true;
    }
    return false;
}

DocumentState::Plan DocumentState::plan(const DocumentTexts& current) const
{
    Plan plan;
    std::vector<Vantor::DazoLayout::StoredEntry> entries;
    if (m_others)
        entries = *m_others;
    auto taken = [&entries](const std::string& entry) {
        for (const auto& e : entries)
            if (e.name == entry)
                return true;
        return false;
    };
    auto originalName = [&taken](const char* name) {
        std::string entry = Vantor::DazoLayout::EntryName(std::string(name) + "-original");
        for (int n = 2; taken(entry); ++n)
            entry = Vantor::DazoLayout::EntryName(std::string(name) + "-original" + std::to_string(n));
        return entry;
    };
    for (const char* name : DocumentNames) {
        const SharedText now = sharedOf(current, name);
        const auto stored = m_stored.find(name);
        const bool changed = !sameText(now, sharedOf(m_baseline, name));
        if (m_unread.count(name)) {
            // Its stored entry is the first of its key among the others: unchanged, it stays the
            // document (no text of the program's goes before it); changed, it is kept beside.
            plan.documents[name] = changed ? now : nullptr;
            if (!changed)
                continue;
            for (auto& e : entries) {
                if (Vantor::DazoLayout::KeyOf(e.name) == name) {
                    e.name = originalName(name);
                    plan.keptBeside << QString::fromLatin1(name);
                    break;
                }
            }
            continue;
        }
        if (stored != m_stored.end() && !changed) {
            plan.documents[name] = stored->second;
            continue;
        }
        plan.documents[name] = now;
        if (stored == m_stored.end() || !m_partial.count(name))
            continue;
        // Nothing the file held is lost: the part the program could not read stays beside the new text,
        // once: a file that keeps these very bytes beside the document already is not given a second copy.
        const std::string& storedText = lookUp(m_stored, name);
        const std::string prefix = Vantor::DazoLayout::EntryName(std::string(name) + "-original");
        const bool keptAlready = std::any_of(entries.begin(), entries.end(), [&](const Vantor::DazoLayout::StoredEntry& e) {
            if (e.name.compare(0, prefix.size(), prefix) != 0)
                return false;
            if (!e.stored)
                return e.data == storedText;
            // Carried over as the file stores it: its inflated size and check sum tell.
            return e.size == storedText.size() &&
                   e.crc == crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(storedText.data()),
                                  uInt(storedText.size()));
        });
        plan.keptBeside << QString::fromLatin1(name);
        if (keptAlready)
            continue;
        Vantor::DazoLayout::StoredEntry kept;
        kept.name = originalName(name);
        kept.data = storedText;
        entries.push_back(std::move(kept));
    }
    plan.entries = std::make_shared<const std::vector<Vantor::DazoLayout::StoredEntry>>(std::move(entries));
    return plan;
}

void DocumentState::saved(const Plan& plan, DocumentTexts current, std::uint64_t scene)
{
    for (const char* name : DocumentNames) {
        if (!sameText(sharedOf(plan.documents, name), sharedOf(m_stored, name))) {
            m_partial.erase(name); // written anew from what the program holds
            m_kept.erase(name);
            m_unread.erase(name);
        }
    }
    m_stored.clear();
    for (const auto& d : plan.documents)
        if (d.second && !d.second->empty()) // an empty text leaves its member out
            m_stored.emplace(d.first, d.second);
    m_baseline = std::move(current);
    m_others = plan.entries;
    m_scene = scene;
    m_tracking = true;
}

QString DocumentState::readInPart(const std::string& name) const
{
    const auto found = m_partial.find(name);
    return found == m_partial.end() ? QString() : found->second;
}
