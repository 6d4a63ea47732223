/*
 * Reads a bill of materials given as JSON text into a tree of Model nodes. The text is parsed
 * within fixed depth and size limits and must hold a top-level "bom" object. Its entries are
 * counted once for progress, then built recursively: an entry with a path reads that part file
 * through readArchive, caching it per resolved file so that later uses are instanced, and an entry
 * without one becomes a group of its children. All entries share the Context, whose usedIds keep
 * model ids unique, whose share counts instances and placements across the whole read, and whose
 * depth bounds nesting through parts. Any error is reported through the context and the whole read
 * yields null.
 */
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoArchiveReader.h"

#include "vantor/dazoreader/DazoSceneBuilder.h"
#include "vantor/model/Model.h"
#include "vantor/util/StrUtil.h"

#include "dazo/Vantor_Text.h"

#include "vantor/util/JsonParse.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vantor {
namespace DazoRead {

using VantorSoft::u64;

namespace {

// Made for one read: the part cache and the progress counters only hold for the bill given to
// read().
class BomReader
{
public:
    BomReader(Context& ctx, const std::string& baseFolder) : m_ctx(ctx), m_base(baseFolder) {}

    osg::ref_ptr<Model> read(const std::string& text)
    {
        // Within what a parse may cost: a bill names up to as many models as a model holds. Numbers as
        // rapidjson reads them, as they always were.
        JsonText json;
        JsonLimits limits;
        limits.depth = MaxModelJsonDepth;
        limits.bytes = MaxModelJsonBytes;
        const JsonParseOutcome outcome = json.parse(text.data(), text.size(), limits, false);
        if (outcome.status == JsonParseOutcome::NotJson) {
            m_ctx.report(std::string("the bill of materials is not valid JSON (") + rapidjson::GetParseError_En(outcome.error) +
                       " at byte " + std::to_string(outcome.offset) + ")");
            return nullptr;
        }
        if (!outcome.ok()) {
            m_ctx.report("the bill of materials was not read: " + outcome.reason(limits).toLocal8Bit().toStdString());
            return nullptr;
        }
        const JsonText::Document& doc = json.document();
        if (!doc.IsObject()) {
            m_ctx.report("the bill of materials is not a JSON object");
            return nullptr;
        }
        auto bom = doc.FindMember("bom");
        if (bom == doc.MemberEnd() || !bom->value.IsObject()) {
            m_ctx.report("the bill of materials has no \"bom\" object");
            return nullptr;
        }
        // The total is the denominator of the progress reported per built entry, so it is counted
        // before any entry is built.
        m_total = countEntries(bom->value, 0);
        return entry(bom->value, 0);
    }

private:
    // Counts v itself plus every object under "children", recursively, stopping at MaxDepth as
    // entry() does; non-objects count zero. A root with two children, one of which has a child of
    // its own, counts 4.
    std::size_t countEntries(const rapidjson::Value& v, int depth)
    {
        std::size_t n = 1;
        auto children = v.FindMember("children");
        if (depth < MaxDepth && children != v.MemberEnd() && children->value.IsArray()) {
            for (const auto& c : children->value.GetArray())
                n += c.IsObject() ? countEntries(c, depth + 1) : 0;
        }
        return n;
    }

    // Returns false so callers can write `return bad(...), nullptr;`, where the comma operator
    // drops the false and returns null.
    bool bad(const std::string& what)
    {
        m_ctx.report("the bill of materials is damaged: " + what);
        return false;
    }

    osg::ref_ptr<Model> entry(const rapidjson::Value& v, int depth)
    {
        // Checked before any member is looked at, so a too deep tree ends with a message rather
        // than deeper recursion.
        if (depth >= MaxDepth) {
            bad("its entries are nested too deeply");
            return nullptr;
        }
        // A cancelled read returns null without a report of its own.
        if (m_ctx.cancelled && m_ctx.cancelled())
            return nullptr;
        auto id = v.FindMember("id");
        auto name = v.FindMember("name");
        auto matrix = v.FindMember("matrix");
        auto visible = v.FindMember("visible");
        auto path = v.FindMember("path");
        auto children = v.FindMember("children");
        const auto end = v.MemberEnd();
        // Every member's type is checked before anything is built, so a malformed entry never
        // leaves a half-made model.
        if (id != end && !id->value.IsString() && !id->value.IsUint64())
            return bad("an id is neither a decimal text nor a whole number"), nullptr;
        if ((name != end && !name->value.IsString()) || (path != end && !path->value.IsString()))
            return bad("a name or path is not a text"), nullptr;
        if (visible != end && !visible->value.IsBool())
            return bad("\"visible\" is not true or false"), nullptr;
        if (children != end && !children->value.IsArray())
            return bad("\"children\" is not a list"), nullptr;
        osg::Matrixd placement;
        if (matrix != end) {
            // The 16 values must all be finite numbers and are copied in list order into the
            // matrix's own storage.
            if (!matrix->value.IsArray() || matrix->value.Size() != 16)
                return bad("a matrix is not a list of 16 numbers"), nullptr;
            for (rapidjson::SizeType i = 0; i < 16; ++i) {
                const auto& n = matrix->value[i];
                if (!n.IsNumber() || !std::isfinite(n.GetDouble()))
                    return bad("a matrix holds something that is not a number"), nullptr;
                placement.ptr()[i] = n.GetDouble();
            }
        }

        osg::ref_ptr<Model> model;
        const std::string partPath = path != end ? std::string(path->value.GetString(), path->value.GetStringLength()) : "";
        if (partPath.size() >= PATH_MAX)
            return bad("a part's path is " + std::to_string(partPath.size()) + " bytes long, longer than a path may be"), nullptr;
        if (!partPath.empty()) {
            // A bill given as text has no folder of its own: a relative path would be taken from
            // whatever folder the process happens to be in.
            if (m_base.empty() && partPath[0] != '/')
                return bad("the part path \"" + partPath +
                           "\" is relative, and a bill of materials given as text has no folder it could be relative to"),
                       nullptr;
            // A part: the file brings its own structure; the children listed beside it only describe it.
            model = part(resolve(m_base, partPath), depth);
            if (!model)
                return nullptr;
        } else {
            // A group counts as one placed model against MaxInstances before its children are
            // read.
            if (!countInstances(1))
                return nullptr;
            model = new Model;
            if (children != end) {
                for (const auto& c : children->value.GetArray()) {
                    if (!c.IsObject())
                        return bad("an entry of \"children\" is not an object"), nullptr;
                    osg::ref_ptr<Model> child = entry(c, depth + 1);
                    // A child's failure, already reported, fails every level above it.
                    if (!child)
                        return nullptr;
                    model->osg::Group::addChild(child.get());
                }
                model->resetChildrenPlcId();
            }
        }
        u64 modelId = 0;
        if (id != end)
            modelId = id->value.IsString() ? VantorSoft::IdFromText(id->value.GetString()) : id->value.GetUint64();
        // An id of zero, or one already taken earlier in this read or by a part, is not applied.
        if (modelId != 0 && m_ctx.usedIds.insert(modelId).second)
            model->setModelID(modelId);
        if (name != end)
            model->setName(std::string(name->value.GetString(), name->value.GetStringLength()));
        if (matrix != end)
            model->setMatrix(placement);
        // false clears the node mask, which hides the entry together with everything under it.
        if (visible != end)
            model->setNodeMask(visible->value.GetBool() ? 0xffffffffu : 0u);
        ++m_done;
        // std::max keeps an empty count from dividing by zero; with 3 of 4 entries done, 75 is
        // reported.
        if (m_ctx.progress)
            m_ctx.progress(StrUtil::translate("DazoReader", "Reading the bill of materials"), 100.0f * static_cast<float>(m_done) / static_cast<float>(std::max<std::size_t>(m_total, 1)));
        // Only the root, once the whole tree is built, has its geometry flags set; the flags
        // returned are not used here.
        if (depth == 0) {
            bool faces, lines;
            setGeometryFlags(model.get(), faces, lines);
        }
        return model;
    }

    // The part file, read once.
    osg::ref_ptr<Model> part(const std::string& file, int depth)
    {
        if (file.size() >= PATH_MAX) {
            bad("a part's path is " + std::to_string(file.size()) + " bytes long, longer than a path may be");
            return nullptr;
        }
        if (!DazoLayout::IsModelFileName(file)) {
            bad("the part " + file + " is not a model file");
            return nullptr;
        }
        // A file already read is not read again; only its limits are checked against this
        // placement.
        auto cached = m_parts.find(file);
        if (cached != m_parts.end()) {
            // Read first at another depth: its own levels must still fit here.
            if (m_ctx.depth + depth + cached->second.height > MaxModelDepth) {
                bad("its part " + file + " is nested more than " + std::to_string(MaxModelDepth) +
                    " levels deep, deeper than the viewer can show");
                return nullptr;
            }
            if (!countInstances(cached->second.models))
                return nullptr;
            const std::string past = countPlaced(*m_ctx.share, cached->second.placed);
            if (!past.empty()) {
                bad("it places " + past + " in all, counting a part again at each placement, more than the viewer can show");
                return nullptr;
            }
            return instanceOf(*cached->second.model, *m_ctx.share);
        }
        // The part is read with a copy of the context: its own progress would otherwise be
        // reported over the bill's, and its depth starts below this entry.
        Context sub = m_ctx;
        sub.progress = nullptr;
        sub.subProgress = nullptr;
        sub.depth = m_ctx.depth + depth + 1;
        // The placements counted before the read, so the difference afterwards is what this part
        // alone placed, kept for each later use.
        const Placed before = m_ctx.share->placed;
        osg::ref_ptr<Model> model = readArchive(sub, file, nullptr);
        // The copy's ids go back to this context, so ids a part took stay taken for later entries.
        m_ctx.usedIds = sub.usedIds;
        if (!model) {
            bad("its part " + file + " cannot be read: " + sub.lastError);
            return nullptr;
        }
        // Later uses place the same scene again: models of their own over the same bodies.
        m_parts[file] = Part{model, modelHeight(model.get()), modelCount(model.get()), m_ctx.share->placed.minus(before)};
        return model;
    }

    bool countInstances(std::size_t more)
    {
        ReadShare& share = *m_ctx.share;
        // The subtraction cannot wrap: with MaxInstances 1000 and 990 counted, adding 20 fails
        // since 20 exceeds the 10 left.
        if (more > MaxInstances - std::min(share.instances, MaxInstances))
            return bad("it places more than " + std::to_string(MaxInstances) + " models in all, more than the viewer can show");
        share.instances += more;
        return true;
    }

    // What a part's first read left: the model, its height in levels, its model count and its
    // placements, checked again on each later use.
    struct Part {
        osg::ref_ptr<Model> model;
        int height = 0;
        std::size_t models = 0;
        Placed placed;
    };

    Context& m_ctx;
    std::string m_base;
    // Keyed by the resolved path, so two spellings of one file that resolve differently are read
    // twice.
    std::map<std::string, Part> m_parts;
    std::size_t m_total = 0;
    std::size_t m_done = 0;
};

} // namespace

// An empty baseFolder marks a bill given as text, in which relative part paths are refused.
osg::ref_ptr<Model> readBom(Context& ctx, const std::string& text, const std::string& baseFolder)
{
    BomReader reader(ctx, baseFolder);
    return reader.read(text);
}

} // namespace DazoRead
} // namespace Vantor
