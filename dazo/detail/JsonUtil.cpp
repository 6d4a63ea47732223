/*
 * Small rapidjson helpers shared by the JSON readers and writers. The narrowing functions saturate
 * where a plain cast would be undefined. The getters are lenient and return 0, false or "" when a
 * member is absent or of the wrong kind. The setters store values into objects, and Number passes
 * values through Finite, so a written number is always finite.
 */
#include "dazo/detail/JsonUtil.h"

#include "dazo/Vantor_Text.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace VantorSoft {
namespace json {

double Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

float ToFloat(double v)
{
    // NaN stays NaN. Only finite values outside the float range saturate, so 1e39 gives +infinity.
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (v > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Truncates toward zero and saturates: 3.9 gives 3, -3.9 gives -3, 3e9 gives INT32_MAX and NaN
// gives 0.
std::int32_t ToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

const Value* Member(const Value& obj, const char* key)
{
    if (!obj.IsObject())
        return nullptr;
    const auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

Value* Member(Value& obj, const char* key)
{
    if (!obj.IsObject())
        return nullptr;
    const auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// A member of the wrong kind gives 0, just as a missing one does, so GetDouble and GetFloat cannot
// tell either case from a stored zero.
double NumberOf(const Value& v)
{
    if (v.IsNumber())
        return v.GetDouble();
    return 0.0;
}

double GetDouble(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    return m ? NumberOf(*m) : 0.0;
}

float GetFloat(const Value& obj, const char* key)
{
    return ToFloat(GetDouble(obj, key));
}

std::int32_t GetInt32(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    if (!m || !m->IsNumber())
        return 0;
    // Integers outside int32 keep their low 32 bits: uint 4294967295 gives -1 and int64 4294967296
    // gives 0. Only non-integral doubles go through ToInt32 to be truncated and saturated.
    if (m->IsInt())
        return m->GetInt();
    if (m->IsUint())
        return static_cast<std::int32_t>(m->GetUint());
    if (m->IsInt64())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m->GetInt64()));
    if (m->IsUint64())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m->GetUint64()));
    return ToInt32(m->GetDouble());
}

std::uint32_t GetUint32(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    if (!m || !m->IsNumber())
        return 0;
    if (m->IsUint())
        return m->GetUint();
    // Negative integers keep their bit pattern, so -1 gives 4294967295. A negative or NaN double
    // gives 0, and a double past the range saturates.
    if (m->IsInt())
        return static_cast<std::uint32_t>(m->GetInt());
    if (m->IsInt64())
        return static_cast<std::uint32_t>(m->GetInt64());
    if (m->IsUint64())
        return static_cast<std::uint32_t>(m->GetUint64());
    const double d = m->GetDouble();
    if (!(d > 0.0))
        return 0;
    return d >= 4294967295.0 ? UINT32_MAX : static_cast<std::uint32_t>(d);
}

u64 GetUint64(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    if (!m || !m->IsNumber())
        return 0;
    if (m->IsUint64())
        return m->GetUint64();
    // A negative int64 wraps, so -1 gives UINT64_MAX. Doubles at or past 2^64 saturate.
    if (m->IsInt64())
        return static_cast<u64>(m->GetInt64());
    const double d = m->GetDouble();
    if (!(d > 0.0))
        return 0;
    return d >= 18446744073709551615.0 ? UINT64_MAX : static_cast<u64>(d);
}

bool GetBool(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    // Only a JSON true gives true. false, other kinds and absence all give false.
    return m && m->IsTrue();
}

bool HasString(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    return m && m->IsString();
}

std::string GetString(const Value& obj, const char* key)
{
    const Value* m = Member(obj, key);
    if (!m || !m->IsString())
        return std::string();
    return std::string(m->GetString(), m->GetStringLength());
}

Value Text(const std::string& s, Allocator& a)
{
    Value v;
    // The bytes are copied into the allocator, so s may be destroyed after the call. The length is
    // passed in, so embedded zeros are kept.
    v.SetString(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
    return v;
}

Value Number(double v)
{
    return Value(Finite(v));
}

void SetMember(Value& obj, const char* name, Value& value, Allocator& a)
{
    if (!obj.IsObject())
        return;
    const auto it = obj.FindMember(name);
    if (it != obj.MemberEnd()) {
        // value is left null on both paths, and a second member with the same name is never
        // created.
        it->value = value; // moves
        return;
    }
    // The key is copied into the allocator, so name need not outlive the document.
    Value key(name, a);
    obj.AddMember(key, value, a);
}

Value* RootObject(Document& doc)
{
    // A fresh document becomes an empty object. Any other root that is not an object gives null
    // and is left unchanged.
    if (doc.IsNull())
        doc.SetObject();
    return doc.IsObject() ? static_cast<Value*>(&doc) : nullptr;
}

void ReadPointIfValid(const Value& obj, const char* key, float& x, float& y, float& z)
{
    const Value* m = Member(obj, key);
    if (!m || !m->IsString())
        return;
    std::vector<std::string> pieces;
    // Example: "1  2 3" splits into "1", "", "2" with text still left, so SplitString returns
    // false and x, y, z keep their old values.
    if (!SplitString(std::string_view(m->GetString(), m->GetStringLength()), " ", pieces, 3) || pieces.size() != 3)
        return;
    x = ToFloat(TextToDouble(pieces[0]));
    y = ToFloat(TextToDouble(pieces[1]));
    z = ToFloat(TextToDouble(pieces[2]));
}

void ReadColorIfValid(const Value& obj, const char* key, Vantor_RGBA& c)
{
    const Value* m = Member(obj, key);
    if (!m || !m->IsString())
        return;
    std::vector<std::string> pieces;
    if (!SplitString(std::string_view(m->GetString(), m->GetStringLength()), " ", pieces, 4) || pieces.size() != 4)
        return;
    // Each channel goes through ToInt32, so "255.9" gives 255 and "1e12" gives INT32_MAX.
    c.r = ToInt32(TextToDouble(pieces[0]));
    c.g = ToInt32(TextToDouble(pieces[1]));
    c.b = ToInt32(TextToDouble(pieces[2]));
    c.a = ToInt32(TextToDouble(pieces[3]));
}

} // namespace json
} // namespace VantorSoft
