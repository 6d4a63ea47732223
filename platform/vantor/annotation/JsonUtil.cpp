/*
 * Converts annotation data to and from rapidjson values, and loads and saves whole documents.
 * Writers copy strings into the caller's allocator and turn non-finite numbers into 0. Readers
 * find members through member(), which treats a value that is not an object, or a missing key, as
 * absent. Typed getters then return their fallback, and vector getters return false without
 * touching the output. readList parses a text within entry limits and logs why it fails, and
 * writeFile saves the pretty-printed text in one piece through FileUtil.
 */
#include "vantor/annotation/JsonUtil.h"

#include "vantor/util/FileUtil.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/StrUtil.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>

namespace Vantor {
namespace JsonUtil {

rapidjson::Value string(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value v;
    // Passing the allocator makes rapidjson copy the bytes, so the value does not depend on `text`
    // once this returns. The explicit length keeps any embedded NUL bytes.
    v.SetString(text.data(), rapidjson::SizeType(text.size()), allocator);
    return v;
}

namespace {
rapidjson::Value number(double d)
{
    // JSON has no NaN or infinity; such values would make the whole document unreadable.
    return rapidjson::Value(std::isfinite(d) ? d : 0.0);
}

bool readNumbers(const rapidjson::Value& array, double* out, unsigned count)
{
    // The size must match exactly: a list of 4 numbers given where 3 are expected is rejected, not
    // cut short.
    if (!array.IsArray() || array.Size() != count)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        if (!array[i].IsNumber() || !std::isfinite(array[i].GetDouble()))
            return false;
    }
    // Values are copied only after every element has passed, so a failure at the last element
    // leaves `out` exactly as it was.
    for (unsigned i = 0; i < count; ++i)
        out[i] = array[i].GetDouble();
    return true;
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    // Every getter can then be handed any value, including an array or a null, and simply gets its
    // fallback.
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
} // namespace

rapidjson::Value vec3(const osg::Vec3d& v, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value a(rapidjson::kArrayType);
    for (int i = 0; i < 3; ++i)
        a.PushBack(number(v[i]), allocator);
    return a;
}

rapidjson::Value vec4(const osg::Vec4& v, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value a(rapidjson::kArrayType);
    // The float components are widened to double before the finite check in number().
    for (int i = 0; i < 4; ++i)
        a.PushBack(number(v[i]), allocator);
    return a;
}

rapidjson::Value vec4d(const osg::Vec4d& v, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value a(rapidjson::kArrayType);
    for (int i = 0; i < 4; ++i)
        a.PushBack(number(v[i]), allocator);
    return a;
}

rapidjson::Value points(const std::vector<osg::Vec3d>& list, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value a(rapidjson::kArrayType);
    for (const auto& p : list)
        a.PushBack(vec3(p, allocator), allocator);
    return a;
}

std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback)
{
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsString())
        return fallback;
    return std::string(v->GetString(), v->GetStringLength());
}

bool getBool(const rapidjson::Value& object, const char* key, bool fallback)
{
    const rapidjson::Value* v = member(object, key);
    return v && v->IsBool() ? v->GetBool() : fallback;
}

double getDouble(const rapidjson::Value& object, const char* key, double fallback)
{
    const rapidjson::Value* v = member(object, key);
    // IsNumber also accepts integers, which GetDouble converts, so 3 and 3.0 read the same.
    return v && v->IsNumber() ? v->GetDouble() : fallback;
}

int getInt(const rapidjson::Value& object, const char* key, int fallback)
{
    const rapidjson::Value* v = member(object, key);
    // IsInt is false for a number stored as a double, such as 3.0, and for integers outside int's
    // range, so both give the fallback.
    return v && v->IsInt() ? v->GetInt() : fallback;
}

bool getVec3(const rapidjson::Value& object, const char* key, osg::Vec3d& out)
{
    const rapidjson::Value* v = member(object, key);
    double d[3];
    if (!v || !readNumbers(*v, d, 3))
        return false;
    out.set(d[0], d[1], d[2]);
    return true;
}

bool getVec4(const rapidjson::Value& object, const char* key, osg::Vec4& out)
{
    const rapidjson::Value* v = member(object, key);
    double d[4];
    if (!v || !readNumbers(*v, d, 4))
        return false;
    // Components are read as doubles and narrowed to float only here.
    out.set(float(d[0]), float(d[1]), float(d[2]), float(d[3]));
    return true;
}

bool getVec4d(const rapidjson::Value& object, const char* key, osg::Vec4d& out)
{
    const rapidjson::Value* v = member(object, key);
    double d[4];
    if (!v || !readNumbers(*v, d, 4))
        return false;
    out.set(d[0], d[1], d[2], d[3]);
    return true;
}

bool getPoints(const rapidjson::Value& object, const char* key, std::vector<osg::Vec3d>& out)
{
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsArray())
        return false;
    std::vector<osg::Vec3d> list;
    for (const auto& p : v->GetArray()) {
        double d[3];
        // One bad point rejects the whole list, not just that point.
        if (!readNumbers(p, d, 3))
            return false;
        list.emplace_back(d[0], d[1], d[2]);
    }
    // Swapping in the finished list keeps `out` untouched on every failure path above.
    out.swap(list);
    return true;
}

QString documentTitle(const char* what)
{
    // Looked up under the same translation context that readList's `what` texts belong to.
    return QString::fromLocal8Bit(StrUtil::translate("AnnotationDocument", what).c_str());
}

const rapidjson::Value* readList(const char* text, std::size_t size, const char* key, std::size_t most,
                                 const char* what, JsonText& json)
{
    JsonLimits limits;
    limits.listKey = key;
    limits.entries = most;
    // The limits let the parser count the entries past `most` instead of keeping them; outcome
    // reports whether it failed and whether anything was cut.
    const JsonParseOutcome outcome = json.parse(text, size, limits);
    LogHandler* log = LogHandler::getInstance();
    if (!outcome.ok()) {
        log->reportError(QString("%1: %2").arg(documentTitle(what), outcome.reason(limits)));
        return nullptr;
    }
    const rapidjson::Value& document = json.document();
    // The returned pointer points into json's document and is only good while `json` holds this
    // parse.
    const rapidjson::Value* list = document.IsObject() ? member(document, key) : nullptr;
    if (!list || !list->IsArray()) {
        log->reportError(QString::fromLocal8Bit(StrUtil::translate("AnnotationDocument", "%1: no list \"%2\"").c_str())
                             .arg(documentTitle(what), QString::fromLatin1(key)));
        return nullptr;
    }
    if (outcome.cut())
        log->reportWarning(QString("%1: %2").arg(documentTitle(what), outcome.leftOut()));
    return list;
}

std::string toPrettyText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    // Taking the buffer's size instead of stopping at a NUL keeps the whole text.
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool writeFile(const std::string& path, const rapidjson::Value& value, std::string* error)
{
    std::string why;
    const bool ok = FileUtil::WriteWhole(path, toPrettyText(value), why);
    // `error` is assigned whatever WriteWhole left in `why`, on success as well as on failure.
    if (error)
        *error = why;
    return ok;
}

} // namespace JsonUtil
} // namespace Vantor
