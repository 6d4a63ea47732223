/*
 * Saves and restores user views: a camera state, each model's placement and look, a thumbnail, and
 * which notes, measures and sections are shown. Each of these is written to and read from
 * rapidjson values. ViewText turns vectors, quaternions, colours and matrices into number text
 * that reads back to the same floats. A UserView holds one part of each kind: capture fills the
 * parts from the live scene, apply pushes them back, and toJson/fromJson move them through a
 * document, while readList bounds how many views and records a saved list may yield. Model and
 * reference records sit in shared lists that capture and fromJson replace whole rather than edit,
 * and RenameUserViewCommand gives undoable renaming.
 */
#include "view/UserView.h"

#include "common/Language.h"
#include "common/ShownText.h"
#include "common/StoredPicture.h"
#include "view/SceneView.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/model/Model.h"
#include "vantor/util/JsonParse.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/StrUtil.h"
#include "vantor/view/ViewManager.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace Vantor {

namespace {

// Thumbnails are kept at the size they are shown.
const int ThumbnailSide = 128;

// The text is copied into the allocator, so the value does not depend on the std::string outliving
// it.
rapidjson::Value stringValue(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    return rapidjson::Value(text.data(), rapidjson::SizeType(text.size()), allocator);
}

// JSON has no NaN or infinity, and a writer meeting one fails the whole document.
rapidjson::Value numberValue(double value)
{
    return rapidjson::Value(std::isfinite(value) ? value : 0.0);
}

// Returns null for a non-object or a missing key, so callers can chain lookups without checking
// each level's type first.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A JSON number narrowed to a finite float; false leaves the target as it is.
bool readFloat(const rapidjson::Value* value, float& target)
{
    // Integers pass IsNumber too. A double such as 1e300 narrows to float infinity and is refused
    // by the finiteness test below.
    if (!value || !value->IsNumber())
        return false;
    const float f = float(value->GetDouble());
    if (!std::isfinite(f))
        return false;
    target = f;
    return true;
}

// Returns false for a missing or non-boolean value and leaves target unchanged, so a saved field
// of the wrong kind keeps the current setting.
bool readBool(const rapidjson::Value* value, bool& target)
{
    if (!value || !value->IsBool())
        return false;
    target = value->GetBool();
    return true;
}

// Copies by stored length, so it does not stop at an embedded NUL. It returns the buffer, so one
// std::string can be reused across fields, and returns null when the value is absent or not a
// string.
const std::string* readText(const rapidjson::Value* value, std::string& buffer)
{
    if (!value || !value->IsString())
        return nullptr;
    buffer.assign(value->GetString(), value->GetStringLength());
    return &buffer;
}

// Leading decimal digits of a model key; 0 when there are none or they overflow 64 bits.
uint64_t modelIdOfKey(const char* key, rapidjson::SizeType length)
{
    uint64_t id = 0;
    for (rapidjson::SizeType i = 0; i < length && key[i] >= '0' && key[i] <= '9'; ++i) {
        const unsigned digit = unsigned(key[i] - '0');
        // The check comes before multiplying, so id*10+digit never leaves 64 bits.
        // "18446744073709551615" passes, while "18446744073709551616" fails at the last digit and
        // returns 0; "12ab" gives 12.
        if (id > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return 0;
        id = id * 10 + digit;
    }
    return id;
}

bool readNumber(const std::string& piece, double& value)
{
    // A piece that is a number and nothing else, as the writer writes them, is read without a stream
    // (a stream costs some microseconds to make, and a view records thousands of numbers); from_chars
    // then reads the same value. Anything else is read by the stream as it always was.
    double v = 0.0;
    const char* end = piece.data() + piece.size();
    // from_chars refuses a leading '+', so such pieces go straight to the stream.
    if (!piece.empty() && piece[0] != '+') {
        const std::from_chars_result read = std::from_chars(piece.data(), end, v);
        // Only a full match counts. The piece "0," from the blank-split quadruple form stops
        // before the comma, so it falls to the stream, which reads the leading 0 and ignores the
        // rest. Range errors also fall through.
        if (read.ec == std::errc() && read.ptr == end) {
            if (!std::isfinite(v))
                return false;
            value = v;
            return true;
        }
    }
    std::istringstream in(piece);
    // The classic locale keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    // A failed read, an infinity or NaN leaves value untouched.
    if (!(in >> v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first `count` pieces between commas, each without its blanks (blanks are ignored anywhere, as
// they always were); fewer when the text has fewer. What follows them is never looked at, so a text
// of millions of commas costs what the pieces read cost.
std::vector<std::string> commaPieces(const std::string& text, std::size_t count)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // For example, "1, 2 ,3,4" with count 3 gives "1", "2" and "3", and the fourth piece is never
    // scanned. An empty piece, as between ",,", is kept and later fails readNumber.
    while (pieces.size() < count) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        std::string piece;
        for (auto i = start; i < end; ++i) {
            if (!isBlank(text[i]))
                piece.push_back(text[i]);
        }
        pieces.push_back(std::move(piece));
        // Without a comma, the last piece is the rest of the text, so "1,2" asked for 3 yields two
        // pieces, which readNumbers refuses.
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}

bool readNumbers(const std::vector<std::string>& pieces, std::size_t count, double* values)
{
    // Fewer pieces than needed fails; pieces beyond count are not looked at.
    if (pieces.size() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!readNumber(pieces[i], values[i]))
            return false;
    }
    return true;
}

// Four numbers between blanks (runs of blanks count as one); a fifth refuses the text before it is
// read, so a text of millions of pieces costs no more than five.
bool readQuadruple(const std::string& text, double values[4])
{
    std::vector<std::string> pieces;
    std::string::size_type at = 0;
    for (;;) {
        // Only spaces separate here, not tabs or commas. "1 2  3 4" gives four pieces, and the ",
        // "-joined text the writer makes gives "x,", "y,", "z,", "w", whose trailing commas
        // readNumber's stream path passes over.
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at == text.size())
            break;
        if (pieces.size() == 4)
            return false;
        const auto end = std::min(text.find(' ', at), text.size());
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    // A short text and an unreadable piece both fail, leaving the caller's values unset.
    return pieces.size() == 4 && readNumbers(pieces, 4, values);
}

template <typename T>
std::string shortestText(T value, int maxDigits)
{
    if (!std::isfinite(value))
        return "0";
    // "%.*g" in the C locale, as a stream with that precision writes it, and read back the same way.
    char buffer[64];
    std::string text;
    // Starts at six digits, the stream default, and adds one until the text reads back to the same
    // value. For example, 0.1 stops at "0.1", while 1.0/3 as a double needs 17 digits. Because 17
    // digits always round-trip a double and 9 a float, the last try is exact.
    for (int digits = 6; digits <= maxDigits; ++digits) {
        const std::to_chars_result written =
            std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, digits);
        text.assign(buffer, written.ptr);
        double back = 0.0;
        const std::from_chars_result read = std::from_chars(buffer, written.ptr, back);
        // For a float, the read double is narrowed before comparing, so 0.1f stops at "0.1": only
        // the digits that identify it as a float are needed, not those of the widened double.
        if (read.ec == std::errc() && read.ptr == written.ptr && T(back) == value)
            break;
    }
    return text;
}

// flagOf and makeData let the one ReferenceState template write and read a note's visible flag and
// a section's opened flag under the same "Visible" key.
bool flagOf(const NoteData& data) { return data.visible; }
bool flagOf(const SectionData& data) { return data.opened; }
template <typename Data> Data makeData(uint64_t id, bool flag);
template <> NoteData makeData<NoteData>(uint64_t id, bool flag) { return NoteData{id, flag}; }
template <> SectionData makeData<SectionData>(uint64_t id, bool flag) { return SectionData{id, flag}; }

} // namespace

// ---------------------------------------------------------------- text forms

namespace ViewText {

// 17 and 9 significant digits are enough to round-trip any double and any float.
std::string number(double value) { return shortestText(value, 17); }
std::string number(float value) { return shortestText(value, 9); }

std::string vectorText(const osg::Vec3d& v)
{
    return number(v.x()) + ", " + number(v.y()) + ", " + number(v.z());
}

std::string quadrupleText(const osg::Quat& q)
{
    return number(q.x()) + ", " + number(q.y()) + ", " + number(q.z()) + ", " + number(q.w());
}

std::string quadrupleText(const osg::Vec4f& c)
{
    return number(c.r()) + ", " + number(c.g()) + ", " + number(c.b()) + ", " + number(c.a());
}

// Writes the 16 values in the matrix's storage order, the same order readMatrix passes to set().
std::string matrixText(const osg::Matrixd& m)
{
    std::string text;
    const double* values = m.ptr();
    for (int i = 0; i < 16; ++i) {
        if (i)
            text += ", ";
        text += number(values[i]);
    }
    return text;
}

bool readVector(const std::string& text, osg::Vec3d& v)
{
    double values[3];
    // Only the first three comma pieces are read, so trailing values are ignored. On failure v
    // keeps its old value.
    if (!readNumbers(commaPieces(text, 3), 3, values))
        return false;
    v.set(values[0], values[1], values[2]);
    return true;
}

bool readRotation(const std::string& text, osg::Quat& q)
{
    double values[4];
    if (!readQuadruple(text, values))
        return false;
    const osg::Quat read(values[0], values[1], values[2], values[3]);
    // A zero quaternion is no rotation at all and would collapse the camera.
    if (!(read.length2() > 0.0) || !std::isfinite(read.length2()))
        return false;
    // The negated first test also refuses NaN, and the finiteness test refuses components whose
    // squares overflow, such as 1e200. The quaternion is stored as read, without normalising.
    q = read;
    return true;
}

bool readColour(const std::string& text, osg::Vec4f& colour)
{
    double values[4];
    if (!readQuadruple(text, values))
        return false;
    const osg::Vec4f read{float(values[0]), float(values[1]), float(values[2]), float(values[3])};
    // valid() refuses NaN components. Values are narrowed to float first, so what is stored
    // matches what quadrupleText(Vec4f) writes back.
    if (!read.valid())
        return false;
    colour = read;
    return true;
}

bool readMatrix(const std::string& text, osg::Matrixd& m)
{
    double values[16];
    // Needs sixteen comma pieces in ptr() order; fewer, or any unreadable one, leaves m as it was.
    if (!readNumbers(commaPieces(text, 16), 16, values))
        return false;
    m.set(values);
    return true;
}

} // namespace ViewText

// ---------------------------------------------------------------- ManipulatorState

rapidjson::Value ManipulatorState::toJson(rapidjson::Document::AllocatorType& allocator)
{
    // Only types 0 and 3 carry fields. Any other type is written with its type alone, and fromJson
    // likewise reads only the type back.
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("ManipulatorType", manipulatorType, allocator);
    if (manipulatorType == 0) {
        object.AddMember("PerpectiveCamera", perpectiveCamera, allocator);
        // A non-finite distance, pitch or offset is written as 0 by numberValue.
        object.AddMember("Distance", numberValue(distance), allocator);
        object.AddMember("Center", stringValue(ViewText::vectorText(center), allocator), allocator);
        object.AddMember("Rotation", stringValue(ViewText::quadrupleText(rotation), allocator), allocator);
    } else if (manipulatorType == 3) {
        object.AddMember("UseThridpersonView", useThridpersonView, allocator);
        object.AddMember("Pitch", numberValue(pitch), allocator);
        object.AddMember("ThirdPersonOffset", numberValue(thirdPersonOffset), allocator);
        object.AddMember("Eye", stringValue(ViewText::vectorText(eye), allocator), allocator);
        object.AddMember("Rotation", stringValue(ViewText::quadrupleText(rotation), allocator), allocator);
    }
    return object;
}

bool ManipulatorState::fromJson(const rapidjson::Value& viewObject)
{
    const rapidjson::Value* state = member(viewObject, "ManipulatorState");
    if (!state || !state->IsObject())
        return false;
    // A missing or non-integer type refuses the whole state and leaves every field as it was. Past
    // this point, each absent or malformed field keeps its current value and the result is true.
    const rapidjson::Value* type = member(*state, "ManipulatorType");
    if (!type || !type->IsInt())
        return false;
    manipulatorType = type->GetInt();
    // One buffer serves every text field; each readText overwrites it.
    std::string text;
    if (manipulatorType == 0) {
        readBool(member(*state, "PerpectiveCamera"), perpectiveCamera);
        if (readText(member(*state, "Center"), text))
            ViewText::readVector(text, center);
        if (readText(member(*state, "Rotation"), text))
            ViewText::readRotation(text, rotation);
        readFloat(member(*state, "Distance"), distance);
    } else if (manipulatorType == 3) {
        readBool(member(*state, "UseThridpersonView"), useThridpersonView);
        readFloat(member(*state, "Pitch"), pitch);
        if (readText(member(*state, "Rotation"), text))
            ViewText::readRotation(text, rotation);
        if (readText(member(*state, "Eye"), text))
            ViewText::readVector(text, eye);
        readFloat(member(*state, "ThirdPersonOffset"), thirdPersonOffset);
    }
    return true;
}

// ---------------------------------------------------------------- ModelState

ModelState::ModelState() : m_records(std::make_shared<ModelViewList>()) {}

rapidjson::Value ModelState::toJson(rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value object(rapidjson::kObjectType);
    for (const ModelView& record : *m_records) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("mask", rapidjson::Value(unsigned(record.mask)), allocator);
        entry.AddMember("matrix", stringValue(ViewText::matrixText(record.matrix), allocator), allocator);
        entry.AddMember("material", stringValue(ViewText::quadrupleText(record.color), allocator), allocator);
        entry.AddMember("transparent", numberValue(record.transparency), allocator);
        object.AddMember(stringValue(std::to_string(record.modelId), allocator), entry, allocator);
    }
    return object;
}

bool ModelState::fromJson(const rapidjson::Value& viewObject)
{
    const rapidjson::Value* state = member(viewObject, "ModelState");
    if (!state || !state->IsObject())
        return false;
    // The new list is built aside and swapped in at the end, so the records seen through other
    // holders of the old list stay untouched.
    auto records = std::make_shared<ModelViewList>();
    // Every model at or below the top model is in this map, so a further search by id could find nothing more.
    const Model::ModelID2NodeMap nodes =
        m_topModel ? Model::GetModelID2NodeMap(m_topModel.get()) : Model::ModelID2NodeMap();
    std::string text;
    LogRun notObjects(LOG_WARNING);
    for (auto it = state->MemberBegin(); it != state->MemberEnd(); ++it) {
        ModelView record;
        // A key with no leading digits, or digits that overflow, gives id 0; the key "42" gives
        // 42.
        record.modelId = modelIdOfKey(it->name.GetString(), it->name.GetStringLength());
        // With a top model, entries for ids not under it are dropped and the rest get their nodes
        // now. Without one, every entry is kept with no node, for attachNodes to fill in later.
        if (m_topModel) {
            auto found = nodes.find(record.modelId);
            if (found == nodes.end())
                continue;
            record.node = found->second;
        }
        const rapidjson::Value& entry = it->value;
        if (!entry.IsObject()) {
            notObjects.report(QString("Saved view: model entry %1 is not an object, skipped").arg(record.modelId));
            continue;
        }
        const rapidjson::Value* mask = member(entry, "mask");
        // A mask outside the unsigned range, or a non-number, keeps the mask a new ModelView
        // starts with.
        if (mask && mask->IsUint())
            record.mask = mask->GetUint();
        if (readText(member(entry, "matrix"), text))
            ViewText::readMatrix(text, record.matrix);
        if (readText(member(entry, "material"), text))
            ViewText::readColour(text, record.color);
        readFloat(member(entry, "transparent"), record.transparency);
        // A record is kept even when its fields fail to read, carrying the defaults of a new
        // ModelView.
        records->push_back(record);
    }
    m_records = records;
    return true;
}

void ModelState::capture()
{
    // With no top model, or no child models, the previous records stay in place.
    if (!m_topModel)
        return;
    Model::NodeList models;
    Model::getAllChildrenModels(m_topModel.get(), models);
    if (models.empty())
        return;
    auto records = std::make_shared<ModelViewList>();
    for (const auto& node : models) {
        // Child nodes that are not Models are skipped.
        auto* model = dynamic_cast<Model*>(node.get());
        if (!model)
            continue;
        ModelView record;
        record.modelId = model->getModelID();
        record.matrix = model->getMatrix();
        record.mask = model->getNodeMask();
        record.node = node;
        record.color = model->getColor();
        // The value is narrowed to float, the type apply compares it in.
        record.transparency = float(model->getTransparent());
        records->push_back(record);
    }
    m_records = records;
}

void ModelState::apply()
{
    for (const ModelView& record : *m_records) {
        // Records without a node, whether from an unmatched id or not yet attached, are skipped.
        if (!record.node)
            continue;
        // Only a MatrixTransform takes the recorded matrix; the mask is set on any node.
        if (osg::Transform* transform = record.node->asTransform()) {
            if (osg::MatrixTransform* placed = transform->asMatrixTransform())
                placed->setMatrix(record.matrix);
        }
        record.node->setNodeMask(record.mask);
        if (auto* model = dynamic_cast<Model*>(record.node.get())) {
            // A model that already looks as recorded is left alone: a material of its own would hide the
            // colours of the parts below it, and a save would keep that.
            if (model->getColor() != record.color)
                model->setColor(record.color);
            if (float(model->getTransparent()) != record.transparency)
                model->setTransparent(record.transparency, false);
        }
    }
}

void ModelState::attachNodes()
{
    attachNodes(m_topModel ? Model::GetModelID2NodeMap(m_topModel.get()) : Model::ModelID2NodeMap());
}

// Rewrites the node of each record in place and clears those whose id the map lacks; records are
// never added or dropped. Because this edits the shared list, copyFrom gives each state its own
// list.
void ModelState::attachNodes(const Model::ModelID2NodeMap& nodes)
{
    for (ModelView& record : *m_records) {
        auto found = nodes.find(record.modelId);
        record.node = found == nodes.end() ? nullptr : found->second;
    }
}

void ModelState::copyFrom(const ModelState& other)
{
    m_topModel = other.m_topModel;
    // A deep copy of the list, so attachNodes on one state cannot rewrite the other's nodes; the
    // top model pointer is shared.
    m_records = std::make_shared<ModelViewList>(*other.m_records);
}

// ---------------------------------------------------------------- ImageState

namespace {
// Points at the innermost live TextKeeper on this thread. Keepers nest as a stack: each
// constructor pushes itself and each destructor restores the outer keeper.
thread_local ImageState::TextKeeper* t_textKeeper = nullptr;
}

// Keepers must end in reverse order of creation on the same thread, as scoped objects do, for the
// stack to unwind to the right outer keeper.
ImageState::TextKeeper::TextKeeper() : m_outer(t_textKeeper)
{
    t_textKeeper = this;
}

ImageState::TextKeeper::~TextKeeper()
{
    t_textKeeper = m_outer;
}

rapidjson::Value ImageState::toJson(rapidjson::Document::AllocatorType& allocator)
{
    // Text read from a file is written back unchanged; only an image given by setImage is encoded.
    QByteArray text = m_read;
    // A null image with nothing read writes an empty string and drops the cached encoding.
    if (m_image.isNull() || !text.isEmpty()) {
        m_written.clear();
        m_writtenKey = 0;
    } else {
        // The base64 PNG is cached and reused while the image's cacheKey stays the same, so
        // repeated saves encode each thumbnail once.
        if (m_written.isEmpty() || m_writtenKey != m_image.cacheKey()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // For PNG, Qt turns this quality into a compression level; the image stays lossless.
            m_image.save(&buffer, "PNG", 20);
            m_written = png.toBase64();
            m_writtenKey = m_image.cacheKey();
        }
        text = m_written;
    }
    rapidjson::Value object(rapidjson::kObjectType);
    // With a keeper, the value points at the keeper's bytes instead of copying them into the
    // allocator. The StringRef does not own them, so the document must be written before the
    // keeper is destroyed.
    if (t_textKeeper) {
        // The keeper's copy shares the bytes, which stay where they are whatever becomes of this view.
        t_textKeeper->texts.push_back(text);
        const QByteArray& kept = t_textKeeper->texts.back();
        object.AddMember("image_base64", rapidjson::Value(rapidjson::StringRef(kept.constData(), rapidjson::SizeType(kept.size()))),
                         allocator);
    } else {
        object.AddMember("image_base64",
                         rapidjson::Value(text.constData(), rapidjson::SizeType(text.size()), allocator), allocator);
    }
    return object;
}

bool ImageState::fromJson(const rapidjson::Value& viewObject)
{
    const rapidjson::Value* state = member(viewObject, "ImageState");
    if (!state || !state->IsObject())
        return false;
    const rapidjson::Value* text = member(*state, "image_base64");
    if (!text || !text->IsString())
        return false;
    // Written as PNG, so read as PNG only: whatever else a file holds there is refused, not decoded.
    const QByteArray stored(text->GetString(), int(text->GetStringLength()));
    // When kept.whole is set, the stored base64 text is kept verbatim; otherwise the bytes
    // keepStoredPng returns are encoded again.
    const StoredPng kept = keepStoredPng(QByteArray::fromBase64(stored), QStringLiteral("Saved view"),
                                         QSize(ThumbnailSide, ThumbnailSide));
    m_read = kept.whole ? stored : kept.bytes.toBase64();
    m_readSize = kept.size;
    // The image is cleared and decoded only on the first call to image(). An empty m_read counts
    // as already decoded, so image() then returns a null picture without reading.
    m_image = QImage();
    m_decoded = m_read.isEmpty();
    return true;
}

const QImage& ImageState::image() const
{
    // The flag is set before reading, so a failed decode yields a null image once and is not
    // retried on every call.
    if (!m_decoded) {
        m_decoded = true;
        m_image = readStoredPicture(QByteArray::fromBase64(m_read), StoredPictureFormat::Png, QStringLiteral("Saved view"),
                                    QSize(ThumbnailSide, ThumbnailSide));
    }
    return m_image;
}

void ImageState::setImage(const QImage& image)
{
    m_image = image;
    m_decoded = true;
    m_read.clear();
    m_readSize = QSize();
}

// The returned function holds its own copy of either the image or the base64 text, never this
// state, so it still works after the view changes or is destroyed.
std::function<QImage()> ImageState::maker() const
{
    if (m_decoded) {
        const QImage image = m_image;
        return [image] { return image; };
    }
    const QByteArray read = m_read;
    return [read] {
        return readStoredPicture(QByteArray::fromBase64(read), StoredPictureFormat::Png, QStringLiteral("Saved view"),
                                 QSize(ThumbnailSide, ThumbnailSide));
    };
}

QSize ImageState::size() const
{
    // Before decoding, the size recorded by fromJson is returned, which spares a decode.
    return m_decoded ? m_image.size() : m_readSize;
}

// ---------------------------------------------------------------- references

template <typename Manager, typename Data>
rapidjson::Value ReferenceState<Manager, Data>::toJson(rapidjson::Document::AllocatorType& allocator)
{
    // An array of {Id, Visible} objects; sections write their opened flag under "Visible" too.
    rapidjson::Value array(rapidjson::kArrayType);
    for (const Data& record : *m_records) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("Id", rapidjson::Value(uint64_t(record.id)), allocator);
        entry.AddMember("Visible", flagOf(record), allocator);
        array.PushBack(entry, allocator);
    }
    return array;
}

template <typename Manager, typename Data>
bool ReferenceState<Manager, Data>::fromJson(const rapidjson::Value& viewObject)
{
    const rapidjson::Value* list = member(viewObject, key());
    if (!list || !list->IsArray())
        return false;
    auto records = std::make_shared<DataList>();
    LogRun withoutId(LOG_WARNING);
    for (const rapidjson::Value& entry : list->GetArray()) {
        const rapidjson::Value* id = member(entry, "Id");
        // Ids must be unsigned 64-bit integers; a negative, fractional or string id skips the
        // entry with a warning.
        if (!id || !id->IsUint64()) {
            withoutId.report(
                QString("Saved view: an entry of \"%1\" without an unsigned integer \"Id\" skipped").arg(key()));
            continue;
        }
        const rapidjson::Value* visible = member(entry, "Visible");
        // Anything but a JSON true, including a missing flag, reads as hidden or closed.
        records->push_back(makeData<Data>(id->GetUint64(), visible && visible->IsTrue()));
    }
    m_records = records;
    return true;
}

// Explicit instantiations are needed because the member templates are defined only in this file;
// another Manager/Data pair would need its own line here.
template class ReferenceState<NoteManager, NoteData>;
template class ReferenceState<MeasureManager, NoteData>;
template class ReferenceState<SectionManager, SectionData>;

void NoteState::capture()
{
    if (!m_manager)
        return;
    // A manager with no notes leaves the earlier records in place.
    const auto notes = m_manager->GetAllNote();
    if (notes.empty())
        return;
    auto records = std::make_shared<DataList>();
    for (const auto& note : notes) {
        if (note)
            records->push_back(NoteData{note->getId(), note->getNodeMask() != 0});
    }
    m_records = records;
}

void NoteState::apply()
{
    if (!m_manager)
        return;
    // Hiding every note first means notes absent from the record end up hidden. Recorded ids the
    // manager no longer has are skipped.
    m_manager->HideAllNote();
    for (const NoteData& record : *m_records) {
        if (osg::ref_ptr<Note> note = m_manager->getNoteById(record.id)) {
            if (record.visible)
                m_manager->ShowNote(note);
            else
                m_manager->HideNote(note);
        }
    }
}

void MeasureState::capture()
{
    if (!m_manager)
        return;
    const auto measures = m_manager->GetAllMeasure();
    if (measures.empty())
        return;
    auto records = std::make_shared<DataList>();
    for (const auto& measure : measures) {
        if (measure)
            records->push_back(NoteData{measure->getId(), measure->getNodeMask() != 0});
    }
    m_records = records;
}

void MeasureState::apply()
{
    if (!m_manager)
        return;
    // As with notes: everything is hidden first, then only recorded measures are shown or hidden
    // again.
    m_manager->HideAllMeasure();
    for (const NoteData& record : *m_records) {
        if (osg::ref_ptr<Measure> measure = m_manager->getMeasureById(record.id)) {
            if (record.visible)
                m_manager->ShowMeasure(measure);
            else
                m_manager->HideMeasure(measure);
        }
    }
}

void SectionState::capture()
{
    if (!m_manager)
        return;
    const auto sections = m_manager->GetAllSection();
    if (sections.empty())
        return;
    auto records = std::make_shared<DataList>();
    for (const auto& section : sections) {
        if (section)
            records->push_back(SectionData{section->getId(), section->getOpened()});
    }
    m_records = records;
}

void SectionState::apply()
{
    if (!m_manager)
        return;
    // Closing first frees clip planes for the sections this view opens.
    for (bool open : {false, true}) {
        // The first pass closes the recorded closed sections and the second opens the rest.
        // Sections not in the record are left as they are.
        for (const SectionData& record : *m_records) {
            if (record.opened != open)
                continue;
            if (osg::ref_ptr<Section> section = m_manager->getNodeById(record.id)) {
                if (open)
                    m_manager->OpenSection(section);
                else
                    m_manager->CloseSection(section);
            }
        }
    }
}

// ---------------------------------------------------------------- UserView

UserView::UserView() = default;

UserView::UserView(const UserView& other, const osg::CopyOp& copyop) : View(other, copyop)
{
    // copyParts does not take the remark, so the copy constructor sets it itself.
    copyParts(other);
    m_viewRemark = other.m_viewRemark;
}

UserView::~UserView() = default;

namespace {

QString said(const char* text)
{
    // Translated in the "SavedViews" context and decoded from the local 8-bit encoding.
    // QT_TRANSLATE_NOOP at the call sites only marks the texts for extraction.
    return QString::fromLocal8Bit(StrUtil::translate("SavedViews", text).c_str());
}

// The records a view object of the list would make: its model entries and its references.
std::size_t recordsIn(const rapidjson::Value& view)
{
    // Counts every member and array element, including ones fromJson later skips, so the bound
    // built on this never counts fewer records than a view keeps.
    std::size_t records = 0;
    if (const rapidjson::Value* models = member(view, "ModelState"))
        records += models->IsObject() ? models->MemberCount() : 0;
    for (const char* key : {"RefNotes", "RefMeasures", "RefSections"})
        if (const rapidjson::Value* list = member(view, key))
            records += list->IsArray() ? list->Size() : 0;
    return records;
}

} // namespace

std::vector<osg::ref_ptr<UserView>> UserView::readList(const std::string& text, const Room& room, bool reportFailure)
{
    return readList(text.data(), text.size(), room, reportFailure);
}

std::vector<osg::ref_ptr<UserView>> UserView::readList(const char* text, std::size_t size, const Room& room,
                                                       bool reportFailure)
{
    std::vector<osg::ref_ptr<UserView>> views;
    // Empty text yields no views and reports nothing, even with reportFailure set.
    if (size == 0)
        return views;
    LogHandler* log = LogHandler::getInstance();
    JsonText json;
    JsonLimits limits;
    limits.listKey = "userview_list";
    // room.views caps how many list entries the parser keeps; outcome tells whether some were cut.
    limits.entries = room.views;
    const JsonParseOutcome outcome = json.parse(text, size, limits);
    if (!outcome.ok()) {
        if (reportFailure)
            log->reportError(said(QT_TRANSLATE_NOOP("SavedViews", "Saved views: the view list was not read: %1"))
                                 .arg(outcome.reason(limits)));
        return views;
    }
    const rapidjson::Value* list = member(json.document(), "userview_list");
    if (!list || !list->IsArray()) {
        if (reportFailure)
            log->reportError(QString("Saved views: no \"userview_list\" array, no views read"));
        return views;
    }
    // A cut list is still read, with a warning naming what was left out.
    if (outcome.cut())
        log->reportWarning(said(QT_TRANSLATE_NOOP("SavedViews", "Saved views: %1")).arg(outcome.leftOut()));
    LogRun notObjects(LOG_WARNING);
    std::size_t records = 0;
    views.reserve(list->Size());
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& entry = (*list)[i];
        if (!entry.IsObject()) {
            notObjects.report(QString("Saved views: a list element that is not an object skipped"));
            continue;
        }
        const std::size_t more = recordsIn(entry);
        // Written as a subtraction, which cannot wrap, since records never exceeds room.records.
        // With room for 1000 records and 990 used, a view of 11 stops the read, keeping the views
        // read so far.
        if (more > room.records - records) {
            log->reportWarning(said(QT_TRANSLATE_NOOP("SavedViews",
                                                      "Saved views: %1 of %2 views read; the next would pass the %3 "
                                                      "records of models, notes, measures and sections that saved "
                                                      "views hold together"))
                                   .arg(qulonglong(views.size()))
                                   .arg(qulonglong(outcome.entries))
                                   .arg(qulonglong(EntryBounds::SavedViewRecords)));
            break;
        }
        records += more;
        osg::ref_ptr<UserView> view = new UserView;
        // The result is not checked: entry is already an object, and parts that fail to read keep
        // a new view's defaults.
        view->fromJson(entry);
        views.push_back(view);
    }
    return views;
}

std::size_t UserView::recordCount() const
{
    // The same four kinds of records that recordsIn counts for a saved view, here taken from this
    // view's live lists.
    return m_modelState.getModelViews()->size() + m_noteState.getRecords()->size() +
           m_measureState.getRecords()->size() + m_sectionState.getRecords()->size();
}

rapidjson::Value UserView::toJson(rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value object(rapidjson::kObjectType);
    // Written signed; fromJson also accepts ids beyond the signed range.
    object.AddMember("ViewID", rapidjson::Value(int64_t(m_viewId)), allocator);
    object.AddMember("ManipulatorState", m_manipulatorState.toJson(allocator), allocator);
    object.AddMember("ModelState", m_modelState.toJson(allocator), allocator);
    object.AddMember("ImageState", m_imageState.toJson(allocator), allocator);
    object.AddMember("RefNotes", m_noteState.toJson(allocator), allocator);
    object.AddMember("RefMeasures", m_measureState.toJson(allocator), allocator);
    object.AddMember("RefSections", m_sectionState.toJson(allocator), allocator);
    object.AddMember("ViewName", stringValue(m_viewName, allocator), allocator);
    object.AddMember("ViewRemark", stringValue(m_viewRemark, allocator), allocator);
    return object;
}

bool UserView::fromJson(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return false;
    if (const rapidjson::Value* id = member(object, "ViewID")) {
        if (id->IsInt64())
            m_viewId = id->GetInt64();
        else if (id->IsUint64()) // beyond the signed range: keep the 64 bits as they are
            m_viewId = int64_t(id->GetUint64());
    }
    // Each part reads its own member and fails alone. A missing part leaves that part as it was,
    // and the view is still read.
    m_manipulatorState.fromJson(object);
    m_modelState.fromJson(object);
    m_imageState.fromJson(object);
    m_noteState.fromJson(object);
    m_sectionState.fromJson(object);
    std::string text;
    if (readText(member(object, "ViewName"), text))
        m_viewName = text;
    if (readText(member(object, "ViewRemark"), text))
        m_viewRemark = text;
    m_measureState.fromJson(object);
    return true;
}

void UserView::copyParts(const UserView& other)
{
    m_viewId = other.m_viewId;
    m_viewName = other.m_viewName;
    // The scene view pointer is shared, not copied.
    sceneView = other.sceneView;
    m_manipulatorState = other.m_manipulatorState;
    m_imageState = other.m_imageState;
    // Model and reference parts get their own lists through copyFrom; the manipulator and image
    // states are assigned.
    m_modelState.copyFrom(other.m_modelState);
    m_noteState.copyFrom(other.m_noteState);
    m_measureState.copyFrom(other.m_measureState);
    m_sectionState.copyFrom(other.m_sectionState);
}

osg::ref_ptr<View> UserView::clone()
{
    osg::ref_ptr<UserView> view = new UserView;
    view->copyParts(*this);
    return view;
}

void UserView::copy(osg::ref_ptr<View> other)
{
    // Anything that is not a UserView is ignored.
    if (auto* view = dynamic_cast<UserView*>(other.get()))
        copyParts(*view);
}

void UserView::capture()
{
    // Without a scene view, the camera and picture keep their earlier values, while the model and
    // reference parts are still captured.
    if (sceneView)
        sceneView->captureManipulatorState(m_manipulatorState);
    else
        LogHandler::getInstance()->reportError(
            QString("Saved view \"%1\": no scene view, camera and picture not captured")
                .arg(shownLocalText(m_viewName)));
    m_modelState.capture();
    m_noteState.capture();
    m_sectionState.capture();
    m_measureState.capture();
    if (sceneView) {
        QImage picture;
        if (osg::ref_ptr<osg::Image> shot = OsgHelper::snapshot(sceneView->getView().get(), false))
            picture = osgImageToQImage(*shot);
        if (!picture.isNull())
            picture = picture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_imageState.setImage(picture);
    }
}

void UserView::apply()
{
    // Without a scene view, the camera is left alone but models and references are still applied.
    if (sceneView)
        sceneView->applyManipulatorState(m_manipulatorState);
    m_modelState.apply();
    m_noteState.apply();
    m_sectionState.apply();
    m_measureState.apply();
}

// ---------------------------------------------------------------- RenameUserViewCommand

RenameUserViewCommand::RenameUserViewCommand(osg::ref_ptr<UserView> view, std::string name, std::string remark)
    : m_view(std::move(view)), m_name(std::move(name)), m_remark(std::move(remark))
{
    // The old name and remark are taken at construction, so undo restores what the view had then,
    // even if it changed before Execute.
    if (m_view) {
        m_oldName = m_view->getViewName();
        m_oldRemark = m_view->getViewRemark();
    }
}

bool RenameUserViewCommand::Execute()
{
    // Returns false with no view, or when neither the name nor the remark would change.
    if (!m_view || (m_name == m_oldName && m_remark == m_oldRemark))
        return false;
    set(m_name, m_remark);
    return true;
}

bool RenameUserViewCommand::Unexecute()
{
    if (!m_view)
        return false;
    set(m_oldName, m_oldRemark);
    return true;
}

void RenameUserViewCommand::set(const std::string& name, const std::string& remark)
{
    m_view->setViewName(name);
    m_view->setViewRemark(remark);
    // Each parent that is a ViewManager is told of the change; other parents are skipped.
    for (unsigned int i = 0; i < m_view->getNumParents(); ++i)
        if (auto* manager = dynamic_cast<ViewManager*>(m_view->getParent(i)))
            manager->NotifyViewChanged();
}

} // namespace Vantor
