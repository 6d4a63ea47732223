/*
 * Shared JSON code for the annotation classes. Writers turn points, boxes and number lists into
 * blank-separated texts and group curves by kind under "curves". Reader reads those texts back,
 * and for a present member of the wrong shape it calls markDamaged and leaves the target
 * unchanged, so the caller goes on with the other members. kKinds is the one table both directions
 * use; it ties an array name to a curve type and a factory. A writer begins with startWriting and
 * a reader with startReading.
 */
#include "dazo/detail/PmiJson.h"

#include "dazo/Vantor_Text.h"

#include <cmath>

namespace VantorSoft {
namespace pmijson {

namespace {

std::shared_ptr<Vantor_Curve> makeLine() { return std::make_shared<Vantor_Line>(); }
std::shared_ptr<Vantor_Curve> makePolyLine() { return std::make_shared<Vantor_PolyLine>(); }
std::shared_ptr<Vantor_Curve> makeArc() { return std::make_shared<Vantor_Arc>(); }

// The table's order sets the order of the arrays written and of the curves read back. A list of
// line, arc, line is read back as line, line, arc.
const CurveKind kKinds[] = {
    {"lines", Vantor_CurveType_Line, &makeLine},
    {"polylines", Vantor_CurveType_PolyLine, &makePolyLine},
    {"arcs", Vantor_CurveType_Arc, &makeArc},
};
const int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

// Linear search. A type not in the table gives -1, and such a curve is skipped when writing.
int kindIndex(Vantor_CurveTypeEnum type)
{
    for (int i = 0; i < kKindCount; ++i) {
        if (kKinds[i].type == type)
            return i;
    }
    return -1;
}

Value curveObject(Vantor_Curve& curve, Document& doc)
{
    // Starts as an object so a curve class that writes nothing still gives a readable element.
    Value elem(rapidjson::kObjectType);
    curve.ToJson(&elem, &doc);
    return elem;
}

std::string_view memberView(const Value& v)
{
    return std::string_view(v.GetString(), v.GetStringLength());
}

} // namespace

const CurveKind* CurveKinds() { return kKinds; }
int CurveKindCount() { return kKindCount; }

// Replaces whatever value held with an empty object. Null is returned when either pointer is null,
// so writers stop before touching anything.
Value* startWriting(void* value, void* document)
{
    if (!value || !document)
        return nullptr;
    Value* v = json::AsValue(value);
    v->SetObject();
    return v;
}

// A value that is not an object gives null and is not changed.
Value* startReading(void* value)
{
    if (!value)
        return nullptr;
    Value* v = json::AsValue(value);
    return v->IsObject() ? v : nullptr;
}

// ---- writing ----

std::string FloatsText(const float* values, int count)
{
    // Each value is written with three decimals and single blanks between them, so {1, 2.5} gives
    // "1.000 2.500". Reader::numbers splits the text back at those blanks.
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += ' ';
        s += FormatFixed3(values[i]);
    }
    return s;
}

std::string IntsText(const std::int32_t* values, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += ' ';
        s += std::to_string(values[i]);
    }
    return s;
}

std::string BoxText(const Vantor_BOX32& box)
{
    // Two corners joined by a comma, for example "0.000 0.000 0.000,1.000 2.000 3.000", which is
    // the form readBox splits at the comma.
    return PointText(box.first) + ',' + PointText(box.second);
}

void AddString(Value& obj, const char* key, const std::string& text, Allocator& a)
{
    // StringRef keeps the key by pointer without copying it, so key must outlive the document. The
    // text value is copied.
    obj.AddMember(rapidjson::StringRef(key), json::Text(text, a), a);
}

void AddWide(Value& obj, const char* key, const std::wstring& text, Allocator& a)
{
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    AddString(obj, key, utf8, a);
}

void AddInt(Value& obj, const char* key, std::int32_t v, Allocator& a)
{
    obj.AddMember(rapidjson::StringRef(key), Value(static_cast<int>(v)), a);
}

void AddUint(Value& obj, const char* key, std::uint32_t v, Allocator& a)
{
    obj.AddMember(rapidjson::StringRef(key), Value(static_cast<unsigned>(v)), a);
}

void AddCurveGroup(Value& obj, const CurveList& curves, Document& doc)
{
    Allocator& a = doc.GetAllocator();
    // One array per table entry, indexed like kKinds, so kindIndex gives the array directly.
    Value arrays[kKindCount];
    for (Value& arr : arrays)
        arr.SetArray();
    for (const auto& curve : curves) {
        // Null curves and kinds not in the table are left out of the output.
        if (!curve)
            continue;
        const int k = kindIndex(curve->GetCurveType());
        if (k < 0)
            continue;
        arrays[k].PushBack(curveObject(*curve, doc), a);
    }
    Value group(rapidjson::kObjectType);
    for (int k = 0; k < kKindCount; ++k) {
        // Empty arrays are left out, but "curves" itself is added even when no curve was written.
        // AddMember moves each array into group.
        if (!arrays[k].Empty())
            group.AddMember(rapidjson::StringRef(kKinds[k].key), arrays[k], a);
    }
    obj.AddMember("curves", group, a);
}

void AddSingleCurve(Value& obj, const std::shared_ptr<Vantor_Curve>& curve, Document& doc)
{
    // A null curve gives an empty "curves" object.
    AddCurveGroup(obj, CurveList{curve}, doc);
}

// ---- reading ----

namespace {

// Any JSON number that is an integer within the 32 bits, as its bit pattern.
bool bits32Of(const Value& v, std::uint32_t& out)
{
    // IsInt and IsUint are tried first, so any int64 or uint64 that reaches the next test lies
    // beyond 32 bits.
    if (v.IsInt()) {
        out = static_cast<std::uint32_t>(v.GetInt());
        return true;
    }
    if (v.IsUint()) {
        out = v.GetUint();
        return true;
    }
    if (v.IsInt64() || v.IsUint64() || !v.IsDouble())
        return false; // beyond 32 bits, or not a number at all
    const double d = v.GetDouble();
    // Accepts integral doubles from -2^31 to 2^32-1. So 3.0 gives 3 and -1.0 gives 0xFFFFFFFF,
    // while 3.5 and 5e9 are refused.
    if (!(d >= -2147483648.0 && d <= 4294967295.0) || d != std::trunc(d))
        return false;
    out = d < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(d)) : static_cast<std::uint32_t>(d);
    return true;
}

bool uint64Of(const Value& v, u64& out)
{
    // IsUint64 covers every non-negative integer. Negative integers are neither uint64 nor double,
    // so they are refused. A double such as 2.0e3 gives 2000, and 2^64 or more is refused.
    if (v.IsUint64()) {
        out = v.GetUint64();
        return true;
    }
    if (!v.IsDouble())
        return false;
    const double d = v.GetDouble();
    if (!(d >= 0.0 && d < 18446744073709551616.0) || d != std::trunc(d))
        return false;
    out = static_cast<u64>(d);
    return true;
}

} // namespace

// An absent member gives false without marking. A member present but of the wrong kind or range
// goes to markDamaged. out changes only on success.
bool Reader::readBits32(const char* key, std::uint32_t& out)
{
    const Value* m = member(key);
    if (!m)
        return false;
    std::uint32_t v = 0;
    if (!bits32Of(*m, v)) {
        markDamaged();
        return false;
    }
    out = v;
    return true;
}

bool Reader::readInt32(const char* key, std::int32_t& out)
{
    std::uint32_t bits = 0;
    if (!readBits32(key, bits))
        return false;
    // Example: JSON 4294967295 gives bits 0xFFFFFFFF and so -1.
    out = static_cast<std::int32_t>(bits);
    return true;
}

bool Reader::readUint64(const char* key, u64& out)
{
    const Value* m = member(key);
    if (!m)
        return false;
    u64 v = 0;
    if (!uint64Of(*m, v)) {
        markDamaged();
        return false;
    }
    out = v;
    return true;
}

bool Reader::readBool(const char* key, bool& out)
{
    const Value* m = member(key);
    if (!m)
        return false;
    if (!m->IsBool()) {
        markDamaged();
        return false;
    }
    out = m->IsTrue();
    return true;
}

bool Reader::readDouble(const char* key, double& out)
{
    const Value* m = member(key);
    if (!m)
        return false;
    if (!m->IsNumber()) {
        markDamaged();
        return false;
    }
    out = m->GetDouble();
    return true;
}

bool Reader::readWide(const char* key, std::wstring& out)
{
    const Value* m = member(key);
    if (!m)
        return false;
    if (!m->IsString()) {
        markDamaged();
        return false;
    }
    // Read in place: rapidjson ends its strings with a zero, where the copy's c_str() ended too.
    out = Utf8ToWide(m->GetString());
    return true;
}

bool Reader::numbers(const char* key, double* out, int count)
{
    const Value* m = member(key);
    if (!m)
        return false;
    if (!m->IsString()) {
        markDamaged();
        return false;
    }
    // Pieces past those read are ignored, and so never split.
    std::vector<std::string> pieces;
    // Example with count 3: "1  2 3" gives "1", "", "2", so out is 1, 0, 2. "1 2" gives only two
    // pieces, marks damage and leaves out unchanged.
    SplitString(memberView(*m), " ", pieces, static_cast<std::size_t>(count));
    if (pieces.size() < static_cast<std::size_t>(count)) {
        markDamaged();
        return false;
    }
    for (int i = 0; i < count; ++i)
        out[i] = TextToDouble(pieces[i]);
    return true;
}

bool Reader::readFloats(const char* key, float* out, int count)
{
    // The numbers are read into a temporary, so out is untouched when numbers fails.
    std::vector<double> v(static_cast<std::size_t>(count));
    if (!numbers(key, v.data(), count))
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = json::ToFloat(v[i]);
    return true;
}

bool Reader::readInts(const char* key, std::int32_t* out, int count)
{
    std::vector<double> v(static_cast<std::size_t>(count));
    if (!numbers(key, v.data(), count))
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = json::ToInt32(v[i]); // truncates toward zero, saturates
    return true;
}

namespace {

// Points and directions are both three floats "x y z".
template <class XYZ>
bool readXyz(Reader& reader, const char* key, XYZ& out)
{
    // readFloats fails before writing, so out keeps its old coordinates on any failure.
    float f[3];
    if (!reader.readFloats(key, f, 3))
        return false;
    out.x = f[0];
    out.y = f[1];
    out.z = f[2];
    return true;
}

} // namespace

bool Reader::readPoint(const char* key, Vantor_PNT32& p)
{
    return readXyz(*this, key, p);
}

bool Reader::readDir(const char* key, Vantor_DIR32& d)
{
    return readXyz(*this, key, d);
}

bool Reader::readBox(const char* key, Vantor_BOX32& box)
{
    const Value* m = member(key);
    if (!m)
        return false;
    if (!m->IsString()) {
        markDamaged();
        return false;
    }
    std::vector<std::string> corners;
    // At most two corners are taken, and any text after a second comma is ignored. Example: "0 0
    // 0,1 1 1" gives corners (0,0,0) and (1,1,1).
    SplitString(memberView(*m), ",", corners, 2);
    if (corners.size() < 2) {
        markDamaged();
        return false;
    }
    float f[6];
    for (int c = 0; c < 2; ++c) {
        std::vector<std::string> pieces;
        SplitString(corners[c], " ", pieces, 3);
        if (pieces.size() < 3) {
            markDamaged();
            return false;
        }
        for (int i = 0; i < 3; ++i)
            f[c * 3 + i] = json::ToFloat(TextToDouble(pieces[i]));
    }
    // Both corners are assigned only after all six numbers have been parsed, so a failure leaves
    // box whole.
    box.first = Vantor_PNT32{f[0], f[1], f[2]};
    box.second = Vantor_PNT32{f[3], f[4], f[5]};
    return true;
}

std::shared_ptr<Vantor_Curve> ReadCurve(const CurveKind& kind, Value& element, void* document, Reader& r)
{
    // The element is passed as non-const, so the curve's FromJson may take parts out of it.
    std::shared_ptr<Vantor_Curve> curve = kind.make();
    curve->FromJson(&element, document);
    // The array names the kind. A curve that took another kind from its "type" member would be
    // filed under the wrong array, or dropped, at the next write.
    if (curve->GetCurveType() != kind.type) {
        r.markDamaged();
        curve->SetCurveType(kind.type);
    }
    return curve;
}

void Reader::readCurveGroup(void* document, CurveList& curves)
{
    // If "curves" is absent, curves stays as it is. Curves that are found are appended after
    // whatever curves already holds.
    Value* group = member("curves");
    if (!group)
        return;
    if (!group->IsObject()) {
        markDamaged();
        return;
    }
    for (int k = 0; k < kKindCount; ++k) {
        Value* arr = json::Member(*group, kKinds[k].key);
        if (!arr)
            continue;
        if (!arr->IsArray()) {
            markDamaged();
            continue;
        }
        // Swapping leaves an empty array in the input and gives ownership of the elements to this
        // function, so the curves can read them without a copy.
        Value taken(rapidjson::kArrayType);
        taken.Swap(*arr);
        for (Value& e : taken.GetArray()) {
            // A non-object element is skipped with damage marked, and the rest of the array is
            // still read.
            if (!e.IsObject()) {
                markDamaged();
                continue;
            }
            curves.push_back(ReadCurve(kKinds[k], e, document, *this));
        }
    }
}

} // namespace pmijson
} // namespace VantorSoft
