#include "vantor/animation/AnimationStorage.h"

#include "vantor/animation/AnimationManager.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "vantor/util/EntryBounds.h"
#include "vantor/util/JsonParse.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/StrUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantor {

namespace {

using Value = rapidjson::Value;
using Alloc = rapidjson::Document::AllocatorType;

// Copies n doubles from v into a new JSON array allocated from a, so v must hold at least n
// values; vectors, quaternions, colors and the 16 matrix entries all go through it.
Value numbers(const double* v, int n, Alloc& a)
{
    Value arr(rapidjson::kArrayType);
    for (int i = 0; i < n; ++i)
        arr.PushBack(v[i], a);
    return arr;
}

Value vec3(const osg::Vec3d& v, Alloc& a)
{
    const double d[3] = {v.x(), v.y(), v.z()};
    return numbers(d, 3, a);
}

// Writes components in x, y, z, w order; the reader passes the "rotation" array to set in that
// same order, so a written document reads back to the same quaternion.
Value quat(const osg::Quat& q, Alloc& a)
{
    const double d[4] = {q.x(), q.y(), q.z(), q.w()};
    return numbers(d, 4, a);
}

// The writer keys channel arrays by this name and the reader looks channels up by it, so changing
// a string changes the document format. Any type outside the five cases gets an empty name.
const char* channelName(AnimationKeyframeType type)
{
    switch (type) {
    case AKT_Transform: return "transform";
    case AKT_Transparency: return "transparency";
    case AKT_Material: return "material";
    case AKT_Visibility: return "visibility";
    case AKT_Camera: return "camera";
    default: return "";
    }
}

// Always writes "time", then only the members of the keyframe's own type, and "state" only when it
// is nonzero; a type outside the five cases yields time and state alone.
Value keyframe(const AnimationKeyframe& key, Alloc& a)
{
    Value k(rapidjson::kObjectType);
    k.AddMember("time", key.getTime(), a);
    const AnimationKeyframeValue& v = key.value();
    switch (key.getType()) {
    case AKT_Transform:
        // ptr() gives the 16 entries in the matrix's storage order, and the reader hands them back
        // to matrix.set in that order.
        k.AddMember("matrix", numbers(v.matrix.ptr(), 16, a), a);
        break;
    case AKT_Material: {
        const double c[4] = {v.color.r(), v.color.g(), v.color.b(), v.color.a()};
        k.AddMember("color", numbers(c, 4, a), a);
        break;
    }
    case AKT_Transparency:
        k.AddMember("opacity", double(v.opacity), a);
        break;
    case AKT_Visibility:
        k.AddMember("visible", v.visible, a);
        break;
    case AKT_Camera: {
        const AnimationCameraInfo& c = v.camera;
        k.AddMember("perspective", c.perpectiveCamera, a);
        k.AddMember("center", vec3(c.center, a), a);
        k.AddMember("distance", c.distance, a);
        k.AddMember("rotation", quat(c.rotation, a), a);
        k.AddMember("thirdPerson", c.useThridpersonView, a);
        k.AddMember("pitch", double(c.pitch), a);
        k.AddMember("thirdPersonOffset", double(c.thirdPersonOffset), a);
        k.AddMember("eye", vec3(c.eye, a), a);
        k.AddMember("fovy", c.fovy, a);
        break;
    }
    default:
        break;
    }
    if (key.getState() != 0)
        k.AddMember("state", key.getState(), a);
    return k;
}

// Adds the track's nonempty channels in a fixed order; an empty channel is left out, and the
// reader treats a left-out channel as absent.
Value channels(const AnimationTrack& track, Alloc& a)
{
    Value out(rapidjson::kObjectType);
    for (AnimationKeyframeType type : {AKT_Transform, AKT_Material, AKT_Transparency, AKT_Visibility, AKT_Camera}) {
        const auto& keys = track.channel(type);
        if (keys.empty())
            continue;
        Value arr(rapidjson::kArrayType);
        for (const auto& key : keys)
            arr.PushBack(keyframe(*key, a), a);
        // StringRef only refers to the name, which is fine here because channelName returns string
        // literals.
        out.AddMember(rapidjson::StringRef(channelName(type)), arr, a);
    }
    return out;
}

// ---- reading ----

struct Reader
{
    // fail keeps only the first reason, so the message always names the first bad value met.
    std::string error;
    // Keyframes still to be read, of all tracks; those past it are left out.
    std::size_t keysLeft = EntryBounds::Keyframes;
    // Counts the keyframes skipped once keysLeft reached zero; read logs this number.
    std::size_t keysLeftOut = 0;
    // Tracks use the keyframe bound as their own budget. A single Reader serves one read call, so
    // both budgets span every animation of the document.
    std::size_t tracksLeft = EntryBounds::Keyframes;
    std::size_t tracksLeftOut = 0;

    // Always returns false, so a check can end with return fail(...).
    bool fail(const std::string& what)
    {
        if (error.empty())
            error = what;
        return false;
    }

    bool finite(const Value& v, double& out)
    {
        if (!v.IsNumber())
            return false;
        out = v.GetDouble();
        return std::isfinite(out);
    }

    // The member must be an array of exactly n finite numbers, and out needs room for n. Example:
    // a "center" of [1, 2] fails with "must be an array of 3 numbers".
    bool numberArray(const Value& obj, const char* name, double* out, unsigned n, const std::string& where)
    {
        auto it = obj.FindMember(name);
        if (it == obj.MemberEnd() || !it->value.IsArray() || it->value.Size() != n)
            return fail(where + ": \"" + name + "\" must be an array of " + std::to_string(n) + " numbers");
        for (unsigned i = 0; i < n; ++i)
            if (!finite(it->value[i], out[i]))
                return fail(where + ": \"" + name + "\" holds a value that is not a finite number");
        return true;
    }

    // When required is false, a missing member returns true and leaves out as it was, so the
    // caller's prior value acts as the default. A member that is present but not finite still
    // fails.
    bool number(const Value& obj, const char* name, double& out, const std::string& where, bool required = true)
    {
        auto it = obj.FindMember(name);
        if (it == obj.MemberEnd())
            return !required || fail(where + ": \"" + name + "\" is missing");
        if (!finite(it->value, out))
            return fail(where + ": \"" + name + "\" is not a finite number");
        return true;
    }

    // A member that is present must be a JSON bool; 0 or "true" fail. A missing optional member
    // leaves out unchanged.
    bool boolean(const Value& obj, const char* name, bool& out, const std::string& where, bool required = true)
    {
        auto it = obj.FindMember(name);
        if (it == obj.MemberEnd())
            return !required || fail(where + ": \"" + name + "\" is missing");
        if (!it->value.IsBool())
            return fail(where + ": \"" + name + "\" is not true or false");
        out = it->value.GetBool();
        return true;
    }

    // Returns null after recording a reason whenever a member is missing or out of range. "time"
    // must be finite and not negative; 0 is allowed.
    AnimationKeyframePtr key(const Value& v, AnimationKeyframeType type, const std::string& where)
    {
        if (!v.IsObject()) {
            fail(where + ": a keyframe must be an object");
            return nullptr;
        }
        double time = 0.0;
        if (!number(v, "time", time, where))
            return nullptr;
        if (time < 0.0) {
            fail(where + ": \"time\" is negative");
            return nullptr;
        }
        AnimationKeyframePtr k = new AnimationKeyframe(type, time);
        AnimationKeyframeValue& out = k->value();
        // One buffer sized for the largest array, the 16 matrix entries, serves every case.
        double d[16];
        switch (type) {
        case AKT_Transform:
            if (!numberArray(v, "matrix", d, 16, where))
                return nullptr;
            out.matrix.set(d);
            break;
        case AKT_Material:
            if (!numberArray(v, "color", d, 4, where))
                return nullptr;
            // The doubles are narrowed to float, and no range is checked for color components.
            out.color.set(float(d[0]), float(d[1]), float(d[2]), float(d[3]));
            break;
        case AKT_Transparency: {
            double o = 1.0;
            if (!number(v, "opacity", o, where))
                return nullptr;
            // Opacity must lie within 0..1 inclusive; 1.5 and -0.1 both fail.
            if (o < 0.0 || o > 1.0) {
                fail(where + ": \"opacity\" lies outside 0..1");
                return nullptr;
            }
            out.opacity = float(o);
            break;
        }
        case AKT_Visibility:
            if (!boolean(v, "visible", out.visible, where))
                return nullptr;
            break;
        case AKT_Camera: {
            AnimationCameraInfo& c = out.camera;
            double p = 0.0;
            if (!boolean(v, "perspective", c.perpectiveCamera, where) || !numberArray(v, "center", d, 3, where))
                return nullptr;
            c.center.set(d[0], d[1], d[2]);
            if (!number(v, "distance", c.distance, where) || !numberArray(v, "rotation", d, 4, where))
                return nullptr;
            c.rotation.set(d[0], d[1], d[2], d[3]);
            // Only an all-zero quaternion is refused. A nonzero one is kept as given, without
            // normalizing: [0,0,0,2] passes with length2 4.
            if (c.rotation.length2() <= 0.0) {
                fail(where + ": \"rotation\" is not a rotation");
                return nullptr;
            }
            if (!boolean(v, "thirdPerson", c.useThridpersonView, where, false))
                return nullptr;
            // p first takes the current pitch, so a missing optional "pitch" keeps that value; the
            // float member is read through the double p.
            if (!number(v, "pitch", p = c.pitch, where, false))
                return nullptr;
            c.pitch = float(p);
            if (!number(v, "thirdPersonOffset", p = c.thirdPersonOffset, where, false))
                return nullptr;
            c.thirdPersonOffset = float(p);
            // "eye" is optional, but once present it must be a full array of three finite numbers.
            if (v.HasMember("eye")) {
                if (!numberArray(v, "eye", d, 3, where))
                    return nullptr;
                c.eye.set(d[0], d[1], d[2]);
            }
            if (!number(v, "fovy", c.fovy, where, false))
                return nullptr;
            break;
        }
        default:
            return nullptr;
        }
        auto state = v.FindMember("state");
        if (state != v.MemberEnd()) {
            // "state" must be a JSON integer; a value stored as 1.0 or a string fails.
            if (!state->value.IsInt()) {
                fail(where + ": \"state\" is not a whole number");
                return nullptr;
            }
            k->setState(state->value.GetInt());
        }
        return k;
    }

    // The keyframes of one channel, read into the track.
    bool channel(const Value& list, AnimationKeyframeType type, AnimationTrack& out, const std::string& at)
    {
        if (!list.IsArray())
            return fail(at + " must be an array");
        // Keyframes are gathered first and setChannel is called only after every kept one has
        // parsed.
        std::vector<AnimationKeyframePtr> keys;
        for (const auto& k : list.GetArray()) {
            // Once the budget is spent, later keyframes are only counted, not checked. Example:
            // with a budget of 3 and two channels of 2 keyframes each, 2 and then 1 are kept and 1
            // is skipped.
            if (keysLeft == 0) {
                ++keysLeftOut;
                continue;
            }
            --keysLeft;
            AnimationKeyframePtr key = this->key(k, type, at);
            if (!key)
                return false;
            keys.push_back(key);
        }
        out.setChannel(type, keys);
        return true;
    }

    // Reads only the four node channels, each optional. Errors name the place, as in
    // "animations[0].tracks[2].material".
    bool track(const Value& v, AnimationTrack& out, const std::string& where)
    {
        for (AnimationKeyframeType type : {AKT_Transform, AKT_Material, AKT_Transparency, AKT_Visibility}) {
            auto it = v.FindMember(channelName(type));
            if (it != v.MemberEnd() && !channel(it->value, type, out, where + "." + channelName(type)))
                return false;
        }
        return true;
    }
};

} // namespace

// The Writer emits compact text with no whitespace; GetSize gives the full length of the output.
std::string AnimationStorage::serialize()
{
    if (!m_manager)
        return std::string();
    rapidjson::Document doc = m_manager->toDocument();
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    doc.Accept(w);
    return std::string(sb.GetString(), sb.GetSize());
}

// Without a manager nothing is read, and the error is written only when a pointer is given.
bool AnimationStorage::deserialize(const std::string& text, std::string* error)
{
    if (!m_manager) {
        if (error)
            *error = "no animation manager";
        return false;
    }
    return m_manager->fromDocument(text, error);
}

// The default is found by address among the entries; if defaultAnimation is null or not in the
// list, "default" is 0. Example: a pointer equal to animations[2] gives "default": 2.
rapidjson::Document AnimationStorage::write(const std::vector<osg::ref_ptr<AnimationSegment>>& animations,
                                            const AnimationSegment* defaultAnimation)
{
    rapidjson::Document doc(rapidjson::kObjectType);
    Alloc& a = doc.GetAllocator();
    doc.AddMember("version", Version, a);
    int defaultIndex = 0;
    Value list(rapidjson::kArrayType);
    for (std::size_t i = 0; i < animations.size(); ++i) {
        // Every entry is dereferenced, so none may be null.
        const AnimationSegment& segment = *animations[i];
        if (&segment == defaultAnimation)
            defaultIndex = int(i);
        Value anim(rapidjson::kObjectType);
        anim.AddMember("name", Value(segment.getName().c_str(), a), a);
        Value tracks(rapidjson::kArrayType);
        for (const auto& track : segment.getTracks()) {
            // A node without a name in the document cannot be found again.
            if (track->empty() || !track->getTarget().valid())
                continue;
            Value t(rapidjson::kObjectType);
            Value target(rapidjson::kObjectType);
            target.AddMember("kind", Value(track->getTarget().kind.c_str(), a), a);
            // The id is written as an unsigned 64-bit number, matching the IsUint64 check on read.
            target.AddMember("id", uint64_t(track->getTarget().id), a);
            t.AddMember("target", target, a);
            Value ch = channels(*track, a);
            // Places the channel arrays beside "target". rapidjson's AddMember moves each name and
            // value out of ch, which is not used afterwards.
            for (auto& m : ch.GetObject())
                t.AddMember(m.name, m.value, a);
            tracks.PushBack(t, a);
        }
        anim.AddMember("tracks", tracks, a);
        Value camera(rapidjson::kArrayType);
        // The camera array is written even when it is empty; getCameraTrack() must return a track.
        for (const auto& key : segment.getCameraTrack()->channel(AKT_Camera))
            camera.PushBack(keyframe(*key, a), a);
        anim.AddMember("camera", camera, a);
        list.PushBack(anim, a);
    }
    doc.AddMember("default", defaultIndex, a);
    doc.AddMember("animations", list, a);
    return doc;
}

bool AnimationStorage::read(const std::string& text, const std::function<osg::Node*(const AnimationTarget&)>& resolver,
                            std::vector<osg::ref_ptr<AnimationSegment>>& animations,
                            osg::ref_ptr<AnimationSegment>& defaultAnimation, std::string& error)
{
    JsonText json;
    JsonLimits limits;
    // The parse itself bounds the "animations" list; outcome reports whether it cut the list and
    // what it left out.
    limits.listKey = "animations";
    limits.entries = EntryBounds::Animations;
    const JsonParseOutcome outcome = json.parse(text, limits);
    if (!outcome.ok()) {
        error = outcome.reason(limits).toLocal8Bit().toStdString();
        return false;
    }
    const JsonText::Document& doc = json.document();
    // This one Reader's budgets and skip counts carry over from each animation to the next.
    Reader r;
    if (!doc.IsObject()) {
        error = "the document is not an object";
        return false;
    }
    auto version = doc.FindMember("version");
    if (version == doc.MemberEnd() || !version->value.IsInt()) {
        error = "\"version\" is missing or not a whole number";
        return false;
    }
    // Versions 1 up to Version are accepted; 0, negative and later versions are refused.
    if (version->value.GetInt() < 1 || version->value.GetInt() > Version) {
        error = "version " + std::to_string(version->value.GetInt()) + " is not supported";
        return false;
    }
    auto list = doc.FindMember("animations");
    if (list == doc.MemberEnd() || !list->value.IsArray()) {
        error = "\"animations\" is missing or not an array";
        return false;
    }
    // Segments gather here and reach the outputs only at the end, so every early return leaves
    // animations and defaultAnimation untouched.
    std::vector<osg::ref_ptr<AnimationSegment>> loaded;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i) {
        const Value& anim = list->value[i];
        const std::string where = "animations[" + std::to_string(i) + "]";
        if (!anim.IsObject()) {
            error = where + " is not an object";
            return false;
        }
        osg::ref_ptr<AnimationSegment> segment = new AnimationSegment;
        auto name = anim.FindMember("name");
        // A missing or non-string name is ignored.
        if (name != anim.MemberEnd() && name->value.IsString())
            segment->setName(name->value.GetString());
        auto tracks = anim.FindMember("tracks");
        if (tracks != anim.MemberEnd()) {
            if (!tracks->value.IsArray()) {
                error = where + ".tracks is not an array";
                return false;
            }
            for (rapidjson::SizeType j = 0; j < tracks->value.Size(); ++j) {
                // A track holds a keyframe at least, so no more tracks than keyframes are read.
                if (r.tracksLeft == 0) {
                    ++r.tracksLeftOut;
                    continue;
                }
                --r.tracksLeft;
                const Value& t = tracks->value[j];
                const std::string at = where + ".tracks[" + std::to_string(j) + "]";
                if (!t.IsObject()) {
                    error = at + " is not an object";
                    return false;
                }
                auto target = t.FindMember("target");
                // The id must fit an unsigned 64-bit integer, so a negative or fractional id
                // fails.
                if (target == t.MemberEnd() || !target->value.IsObject() || !target->value.HasMember("kind") ||
                    !target->value["kind"].IsString() || !target->value.HasMember("id") ||
                    !target->value["id"].IsUint64()) {
                    error = at + ".target must hold a \"kind\" text and a whole \"id\"";
                    return false;
                }
                AnimationTarget named;
                named.kind = target->value["kind"].GetString();
                named.id = target->value["id"].GetUint64();
                // A "camera" kind is refused here; camera keyframes are read from the animation's
                // "camera" array instead.
                if (!named.valid() || named.kind == "camera") {
                    error = at + ".target names no node";
                    return false;
                }
                // An empty resolver, or one that finds nothing, gives a track with a null node
                // that still keeps its target.
                osg::Node* node = resolver ? resolver(named) : nullptr;
                osg::ref_ptr<AnimationTrack> track = new AnimationTrack(node, named);
                if (!r.track(t, *track, at)) {
                    error = r.error;
                    return false;
                }
                segment->addTrack(track.get());
            }
        }
        auto camera = anim.FindMember("camera");
        if (camera != anim.MemberEnd()) {
            // Camera keyframes draw on the same keyframe budget as track keyframes.
            if (!r.channel(camera->value, AKT_Camera, *segment->getCameraTrack(), where + "." + channelName(AKT_Camera))) {
                error = r.error;
                return false;
            }
        }
        loaded.push_back(segment);
    }
    // An empty list stands for one empty animation.
    if (loaded.empty())
        loaded.push_back(new AnimationSegment);
    // loaded holds at least one segment by now, so index 0 is always valid.
    int index = 0;
    auto def = doc.FindMember("default");
    if (def != doc.MemberEnd()) {
        // The accepted range covers the entries outcome.entries reports, not just those read.
        // Example: with 3 read and outcome.entries 5, a default of 4 passes and falls back to 0
        // below, while 5 fails.
        if (!def->value.IsInt() || def->value.GetInt() < 0 ||
            std::size_t(def->value.GetInt()) >= std::max(loaded.size(), outcome.entries)) {
            error = "\"default\" names no animation of the list";
            return false;
        }
        // One of those left out: the first stands for it.
        index = std::size_t(def->value.GetInt()) < loaded.size() ? def->value.GetInt() : 0;
    }
    // Translates the text in the "AnimationDocument" context and converts it from the local 8-bit
    // encoding for the log.
    auto say = [](const char* text) {
        return QString::fromLocal8Bit(StrUtil::translate("AnimationDocument", text).c_str());
    };
    if (outcome.cut())
        LogHandler::getInstance()->reportWarning(
            say(QT_TRANSLATE_NOOP("AnimationDocument", "Animation document: %1")).arg(outcome.leftOut()));
    // Tracks and keyframes share one bound.
    auto leftOutOf = [&say](std::size_t count, const char* text) {
        // Nothing is logged for a zero count; %2 shows the shared keyframe bound.
        if (count > 0)
            LogHandler::getInstance()->reportWarning(
                say(text).arg(qulonglong(count)).arg(qulonglong(EntryBounds::Keyframes)));
    };
    leftOutOf(r.tracksLeftOut, QT_TRANSLATE_NOOP("AnimationDocument",
                                                 "Animation document: %1 tracks left out; a model's animations hold at most %2"));
    leftOutOf(r.keysLeftOut, QT_TRANSLATE_NOOP("AnimationDocument",
                                               "Animation document: %1 keyframes left out; a model's animations hold at most %2"));
    animations = loaded;
    // index is below loaded.size() here, so this element exists.
    defaultAnimation = loaded[std::size_t(index)];
    return true;
}

} // namespace Vantor
