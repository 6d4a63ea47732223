// Saved views without a window: the JSON object and its text forms, reading damaged input, applying to
// the annotation managers and the models, clone and copy.
#include "LogCapture.h"

#include "common/StoredPicture.h"
#include "view/UserView.h"
#include "support/HostilePictures.h"
#include "support/TestSupport.h"
#include "vantor/model/Model.h"
#include "vantor/util/JsonParse.h"
#include "vantor/view/ViewManager.h"

#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <thread>

using namespace Vantor;

namespace {

// Writes compact text with no blanks between tokens, so the expected strings below carry none
// after colons or commas. If Accept stops early, EXPECT_TRUE records a failure, but whatever was
// written so far is still returned.
std::string write(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    EXPECT_TRUE(value.Accept(writer));
    return buffer.GetString();
}

// The Document is here only for its allocator. The value toJson builds lives in that allocator's
// memory, so the Document must stay alive until the text is written, which it does because both
// live in this one scope.
std::string write(UserView& view)
{
    rapidjson::Document doc;
    return write(view.toJson(doc.GetAllocator()));
}

// Same as the view overload but for one part of a view. The ManipulatorState tests pass their
// states through it.
std::string write(ViewState& part)
{
    rapidjson::Document doc;
    return write(part.toJson(doc.GetAllocator()));
}

// Wraps comma-separated view objects in the list document readList takes. The text is inserted as
// it stands, so a caller can pass several objects, or elements that are not objects.
std::string listOf(const std::string& views)
{
    return "{\"userview_list\": [" + views + "]}";
}

// Yields null unless readList produced exactly one view. ASSERT_TRUE(view) therefore fails both
// when the object was skipped and when more than one view came out. Some tests dereference the
// result straight away and so rely on the object being read.
osg::ref_ptr<UserView> readOne(const std::string& viewObject)
{
    auto views = UserView::readList(listOf(viewObject));
    return views.size() == 1 ? views.front() : nullptr;
}

// Returns member names in the order the text holds them, which is how the tests check the order
// members are written in. Nothing is checked: the text must parse to an object, and member, when
// given, must name an object inside it.
std::vector<std::string> keysOf(const std::string& objectText, const char* member = nullptr)
{
    rapidjson::Document doc;
    doc.Parse(objectText.c_str());
    const rapidjson::Value* object = &doc;
    if (member)
        object = &doc[member];
    std::vector<std::string> keys;
    for (auto it = object->MemberBegin(); it != object->MemberEnd(); ++it)
        keys.emplace_back(it->name.GetString());
    return keys;
}

// Compares the 16 doubles byte for byte, so 0 and -0 count as different. That makes it stricter
// than Matrixd's operator== and is what "bit for bit" means in these tests.
bool sameBits(const osg::Matrixd& a, const osg::Matrixd& b)
{
    return std::memcmp(a.ptr(), b.ptr(), sizeof(double) * 16) == 0;
}

// A two-level assembly with placements whose numbers need all their digits.
struct Assembly
{
    // Builds top with children a and b, and c under b. all() lists them in that depth-first order,
    // which is the order the capture tests expect the model records in, with top first.
    osg::ref_ptr<Model> top = new Model;
    osg::ref_ptr<Model> a = new Model;
    osg::ref_ptr<Model> b = new Model;
    osg::ref_ptr<Model> c = new Model;
    Assembly()
    {
        top->addChild(a.get());
        top->addChild(b.get());
        b->addChild(c.get());
        // Rotation angles and offsets such as 1234.5678, 1/3 and 2e9 only survive a text round
        // trip if every significant digit is written.
        a->setMatrix(osg::Matrixd::rotate(0.7123456789, osg::Vec3d(1.0, 2.0, 3.0)) *
                     osg::Matrixd::translate(1234.5678, -0.1, 1.0 / 3.0));
        b->setMatrix(osg::Matrixd::scale(1.1, 1.1, 1.1) * osg::Matrixd::translate(1e-7, 2e9, -5.55));
        c->setMatrix(osg::Matrixd::rotate(osg::PI / 7.0, osg::Z_AXIS));
        b->setColor(osg::Vec4f(0.1f, 0.2f, 0.3f, 1.0f));
        // c ends hidden (mask 0) and partly transparent, and b has a colour of its own. A capture
        // must record these and an apply must restore them.
        c->setTransparent(0.35);
        c->setNodeMask(0);
    }
    std::vector<Model*> all() const { return {top.get(), a.get(), b.get(), c.get()}; }
};

} // namespace

// ---------------------------------------------------------------- the JSON object

TEST(UserViewJson, FreshViewWritesItsDefaults)
{
    // Even a fresh view writes every top-level member, with empty lists and an empty image text.
    // The manipulator block is the type-0 form with distance 1 and an identity rotation. Key
    // spellings such as PerpectiveCamera are the ones the reading tests below use.
    osg::ref_ptr<UserView> view = new UserView;
    EXPECT_EQ(write(*view),
              "{\"ViewID\":0,"
              "\"ManipulatorState\":{\"ManipulatorType\":0,\"PerpectiveCamera\":true,\"Distance\":1.0,"
              "\"Center\":\"0, 0, 0\",\"Rotation\":\"0, 0, 0, 1\"},"
              "\"ModelState\":{},\"ImageState\":{\"image_base64\":\"\"},"
              "\"RefNotes\":[],\"RefMeasures\":[],\"RefSections\":[],\"ViewName\":\"\",\"ViewRemark\":\"\"}");
    EXPECT_EQ(view->typeName(), "UserView");
    EXPECT_TRUE(view->getImage().isNull());
}

TEST(UserViewJson, ManipulatorMembersFollowTheType)
{
    // Type 0 writes the perspective flag, distance, center and rotation. eye is set only to show
    // that members foreign to the type are left out.
    ManipulatorState trackball;
    trackball.perpectiveCamera = false;
    // 0.1f is widened to double before it is written, so its text is the double's shortest form,
    // 0.10000000149011612. ViewText::number(0.1f) gives "0.1" instead.
    trackball.distance = 0.1f;
    trackball.center.set(1.5, -2.0, 1234.5678);
    trackball.rotation.set(0.0, 0.0, 0.5, 0.75);
    trackball.eye.set(9.0, 9.0, 9.0); // not the trackball's
    EXPECT_EQ(write(trackball), "{\"ManipulatorType\":0,\"PerpectiveCamera\":false,\"Distance\":0.10000000149011612,"
                                "\"Center\":\"1.5, -2, 1234.5678\",\"Rotation\":\"0, 0, 0.5, 0.75\"}");

    // Type 3 writes the third-person flag, pitch, offset, eye and rotation instead. center is set
    // here to prove it is not written.
    ManipulatorState walk;
    walk.manipulatorType = 3;
    walk.useThridpersonView = true;
    walk.pitch = -0.25f;
    walk.thirdPersonOffset = 100.0f;
    walk.eye.set(10.0, 20.0, 1.75);
    walk.rotation.set(0.0, 0.0, 0.0, 1.0);
    walk.center.set(7.0, 7.0, 7.0); // not the walker's
    EXPECT_EQ(write(walk), "{\"ManipulatorType\":3,\"UseThridpersonView\":true,\"Pitch\":-0.25,"
                           "\"ThirdPersonOffset\":100.0,\"Eye\":\"10, 20, 1.75\",\"Rotation\":\"0, 0, 0, 1\"}");

    // Any other type writes only the type itself.
    ManipulatorState other;
    other.manipulatorType = 2;
    EXPECT_EQ(write(other), "{\"ManipulatorType\":2}");
}

TEST(UserViewJson, MembersAreWrittenInOrderAndReadBack)
{
    // Members are deliberately out of order (RefSections before RefNotes, ViewRemark before
    // ViewName). This shows that writing uses a fixed order, not the order the text was read in.
    const std::string source =
        "{\"ViewID\": 1700000000, \"ManipulatorState\": {\"ManipulatorType\": 3, \"UseThridpersonView\": true,"
        " \"Pitch\": 0.5, \"ThirdPersonOffset\": 40, \"Eye\": \"1, 2, 3\", \"Rotation\": \"0, 0.6, 0, 0.8\"},"
        " \"ModelState\": {\"42\": {\"mask\": 0, \"matrix\": \"1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1\","
        " \"material\": \"0.5, 0.25, 1, 1\", \"transparent\": 0.5}},"
        " \"RefSections\": [{\"Id\": 7, \"Visible\": true}], \"RefNotes\": [{\"Id\": 5, \"Visible\": false}],"
        " \"ViewRemark\": \"\xe5\xa4\x87\xe6\xb3\xa8\", \"ViewName\": \"Front\","
        " \"RefMeasures\": [{\"Id\": 6, \"Visible\": true}]}";
    osg::ref_ptr<UserView> view = readOne(source);
    ASSERT_TRUE(view);
    const std::string written = write(*view);
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"ViewID", "ManipulatorState", "ModelState", "ImageState",
                                                         "RefNotes", "RefMeasures", "RefSections", "ViewName",
                                                         "ViewRemark"}));
    EXPECT_EQ(keysOf(written, "ManipulatorState"),
              (std::vector<std::string>{"ManipulatorType", "UseThridpersonView", "Pitch", "ThirdPersonOffset", "Eye",
                                        "Rotation"}));
    // ModelState is keyed by the model id as decimal text. Each record holds mask, matrix (16
    // numbers, with the translation 5, 6, 7 as numbers 13 to 15), material and transparent.
    EXPECT_NE(written.find("\"ModelState\":{\"42\":{\"mask\":0,\"matrix\":\"1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, "
                           "5, 6, 7, 1\",\"material\":\"0.5, 0.25, 1, 1\",\"transparent\":0.5}}"),
              std::string::npos)
        << written;
    // The remark's raw UTF-8 bytes must come back unchanged, byte for byte.
    EXPECT_NE(written.find("\"RefNotes\":[{\"Id\":5,\"Visible\":false}],\"RefMeasures\":[{\"Id\":6,\"Visible\":true}],"
                           "\"RefSections\":[{\"Id\":7,\"Visible\":true}],\"ViewName\":\"Front\","
                           "\"ViewRemark\":\"\xe5\xa4\x87\xe6\xb3\xa8\"}"),
              std::string::npos)
        << written;
    EXPECT_EQ(view->getViewID(), 1700000000);

    // Written and read again, nothing changes.
    osg::ref_ptr<UserView> again = readOne(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(write(*again), written);
}

TEST(UserViewJson, IdsKeepAllSixtyFourBits)
{
    // 2^53 + 1 is the smallest integer a double cannot hold, so any id that passed through a
    // double would lose its last bit. top is 2^64 - 1, and 2^63 + 1 is past the signed range.
    const uint64_t big = (uint64_t(1) << 53) + 1;
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    const std::string source = "{\"ViewID\": 9007199254740993, \"ModelState\": {\"18446744073709551615\": {}},"
                               " \"RefNotes\": [{\"Id\": 9007199254740993, \"Visible\": true}],"
                               " \"RefMeasures\": [{\"Id\": 18446744073709551615, \"Visible\": true}],"
                               " \"RefSections\": [{\"Id\": 9223372036854775809, \"Visible\": false}]}";
    osg::ref_ptr<UserView> view = readOne(source);
    ASSERT_TRUE(view);
    osg::ref_ptr<UserView> back = readOne(write(*view));
    ASSERT_TRUE(back);
    // ViewID is signed 64-bit. The same 2^53 + 1 must survive as a signed value.
    EXPECT_EQ(back->getViewID(), int64_t(big));
    EXPECT_EQ(back->getModelState().getModelViews()->front().modelId, top);
    EXPECT_EQ(back->getNoteState().getRecords()->front().id, big);
    EXPECT_EQ(back->getMeasureState().getRecords()->front().id, top);
    EXPECT_EQ(back->getSectionState().getRecords()->front().id, (uint64_t(1) << 63) + 1);

    // Negative view ids, and ids beyond the signed range keep their bits.
    EXPECT_EQ(readOne("{\"ViewID\": -5}")->getViewID(), -5);
    // 2^64 - 1 is read into the signed id as -1 and cast back to its unsigned bits. So unsigned
    // ids beyond the signed range are accepted, not refused.
    EXPECT_EQ(uint64_t(readOne("{\"ViewID\": 18446744073709551615}")->getViewID()), top);
}

TEST(UserViewJson, ThumbnailTravelsAsBase64Png)
{
    // 128 by 96 is already within the thumbnail size, so it is kept unscaled. PNG is lossless, so
    // the pixels can be compared exactly after converting back to ARGB32.
    QImage picture(128, 96, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    QPainter(&picture).fillRect(10, 10, 50, 20, QColor(250, 0, 0));
    const std::string object = "{\"ImageState\": {\"image_base64\": \"";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    osg::ref_ptr<UserView> view = readOne(object + png.toBase64().toStdString() + "\"}}");
    ASSERT_TRUE(view);
    ASSERT_EQ(view->getImage().size(), QSize(128, 96));

    rapidjson::Document doc;
    // The written text must be PNG again, whatever the picture was read from.
    rapidjson::Value json = view->toJson(doc.GetAllocator());
    const QByteArray written(json["ImageState"]["image_base64"].GetString());
    EXPECT_TRUE(written.startsWith("iVBORw0KGgo")); // the PNG signature in Base64
    QImage back;
    ASSERT_TRUE(back.loadFromData(QByteArray::fromBase64(written)));
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), picture);

    // Empty or undecodable text leaves no picture.
    for (const char* text : {"", "@@@@", "aGVsbG8="})
        EXPECT_TRUE(readOne(object + text + "\"}}")->getImage().isNull()) << text;
}

// ---------------------------------------------------------------- text forms

TEST(UserViewText, NumbersUseTheShortestExactForm)
{
    // Expectations for doubles: the shortest text that reads back exactly, a two-digit exponent
    // form like "1e-05", "-0" for negative zero, and "0" for NaN or infinity, so no non-number
    // reaches the file. The smallest subnormal is expected as "4.94066e-324".
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {100.0, "100"},
        {0.00001, "1e-05"},
        {1234567.0, "1234567"},
        {1234.5678, "1234.5678"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-0.0, "-0"},
        {1e300, "1e+300"},
        {123456789012345680.0, "1.2345678901234568e+17"},
        {4.9406564584124654e-324, "4.94066e-324"},
        {-2.5e-7, "-2.5e-07"},
        {std::nan(""), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewText::number(c.value), c.text) << c.value;
    // The float overload finds the shortest text for the float itself, so 0.7f is "0.7", and 1/3f
    // takes eight digits, "0.33333334", where the double took sixteen.
    EXPECT_EQ(ViewText::number(0.1f), "0.1");
    EXPECT_EQ(ViewText::number(0.7f), "0.7");
    EXPECT_EQ(ViewText::number(1.0f / 3.0f), "0.33333334");

    // Whatever the value, the text reads back to the same bits.
    osg::Matrixd m = osg::Matrixd::rotate(1.2345, osg::Vec3d(0.3, -0.4, 0.5)) *
                     osg::Matrixd::translate(1e-300, 6.02214076e23, -std::sqrt(2.0));
    osg::Matrixd back(osg::Matrixd::identity());
    // Reading the written text must give identical bits, even for entries as small as 1e-300 or as
    // irrational as -sqrt(2).
    ASSERT_TRUE(ViewText::readMatrix(ViewText::matrixText(m), back));
    EXPECT_TRUE(sameBits(m, back)) << ViewText::matrixText(m);
}

TEST(UserViewText, VectorsReadWithAnyBlanks)
{
    const osg::Vec3d kept(7.0, 8.0, 9.0);
    const struct
    {
        const char* text;
        bool read;
        osg::Vec3d value;
    } cases[] = {
        {"1,2,3", true, {1, 2, 3}},
        {" 1 , 2 ,\t3 ", true, {1, 2, 3}},
        {"1, 2, 3", true, {1, 2, 3}},
        {"1.5e3, -0.25, 1234.57", true, {1500, -0.25, 1234.57}}, // six-digit files still read
        {"1, 2, 3, 4", true, {1, 2, 3}},
        {"1, 2", false, kept},
        {"", false, kept},
        {"a, b, c", false, kept},
        {"1,,3", false, kept},
        {"1 2 3", false, kept},
    };
    // Pieces are separated by commas, with blanks around them ignored. A fourth number is ignored.
    // Fewer than three numbers, an empty piece, a non-number or blank-only separation fail. On
    // failure v must still hold kept (7, 8, 9), so a bad text never leaves part of a vector
    // written.
    for (const auto& c : cases) {
        osg::Vec3d v = kept;
        EXPECT_EQ(ViewText::readVector(c.text, v), c.read) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(UserViewText, QuadruplesSplitAtBlanks)
{
    const osg::Quat kept(0.0, 0.0, 0.0, 1.0);
    const struct
    {
        const char* text;
        bool read;
        osg::Quat value;
    } cases[] = {
        {"0, 0, 0, 1", true, {0, 0, 0, 1}},
        {"0.1 0.2 0.3 0.9", true, {0.1, 0.2, 0.3, 0.9}},
        {"0,   0.6,  0, 0.8", true, {0, 0.6, 0, 0.8}},
        {"0,0,0,1", false, kept},      // one piece for the blank split
        {"0, 0.6, 0.8", false, kept},  // three pieces
        {"0, 0, 0, 1, 0", false, kept},
        {"0, 0, 0, 0", false, kept},   // no rotation at all
        {"x, 0, 0, 1", false, kept},
        {"", false, kept},
    };
    // Rotations split at blanks, not commas: "0,0,0,1" is one piece and fails, while "0, 0.6, 0,
    // 0.8" reads, so a comma ending a piece is accepted. Exactly four pieces are needed, and an
    // all-zero quaternion is refused. On failure q keeps its old value.
    for (const auto& c : cases) {
        osg::Quat q = kept;
        EXPECT_EQ(ViewText::readRotation(c.text, q), c.read) << c.text;
        EXPECT_EQ(q, c.value) << c.text;
    }

    osg::Vec4f colour(1.0f, 1.0f, 1.0f, 1.0f);
    // Colours use the same blank split, so the comma-only text fails and leaves the colour as it
    // was. Unlike a rotation, all zeros is accepted.
    EXPECT_TRUE(ViewText::readColour("0.5, 0.25, 0, 1", colour));
    EXPECT_EQ(colour, osg::Vec4f(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_FALSE(ViewText::readColour("0.5,0.25,0,1", colour));
    EXPECT_EQ(colour, osg::Vec4f(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_TRUE(ViewText::readColour("0, 0, 0, 0", colour)); // a colour may be all zero
}

TEST(UserViewText, MatricesNeedSixteenNumbers)
{
    osg::Matrixd m;
    // Sixteen comma-separated numbers are needed; blanks are optional.
    ASSERT_TRUE(ViewText::readMatrix("1,0,0,0, 0,1,0,0, 0,0,1,0, 1234.57,2,3,1", m));
    EXPECT_EQ(m.getTrans(), osg::Vec3d(1234.57, 2.0, 3.0));
    const osg::Matrixd before = m;
    // Fifteen numbers, empty text, a word and a non-number entry each fail. sameBits checks that m
    // was not even partly overwritten.
    for (const char* text : {"1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7", "", "identity",
                             "1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, x, 7, 1"}) {
        EXPECT_FALSE(ViewText::readMatrix(text, m)) << text;
        EXPECT_TRUE(sameBits(m, before)) << text;
    }
}

TEST(UserViewText, MalformedCameraTextsKeepTheCamera)
{
    // Each member is malformed in its own way: Center has two numbers, Rotation is one blank-free
    // piece, Distance overflows float, and the flag is a string. Each one keeps its default.
    osg::ref_ptr<UserView> view = readOne(
        "{\"ManipulatorState\": {\"ManipulatorType\": 0, \"Center\": \"1,2\", \"Rotation\": \"0,0,0,1\","
        " \"Distance\": 1e300, \"PerpectiveCamera\": \"yes\"}}");
    ASSERT_TRUE(view);
    const ManipulatorState& state = view->getManipulatorState();
    EXPECT_EQ(state.center, osg::Vec3d(0, 0, 0));
    EXPECT_EQ(state.rotation, osg::Quat(0, 0, 0, 1));
    EXPECT_EQ(state.distance, 1.0f); // out of float range: kept
    EXPECT_TRUE(state.perpectiveCamera);
}

// ---------------------------------------------------------------- damaged input

TEST(UserViewJson, ListDocumentsThatAreNotListsYieldNoViews)
{
    // Text that does not parse, a top level that is not an object, a missing userview_list, a list
    // member that is not an array, an unfinished document and a bare string all give an empty
    // result and no throw.
    for (const char* text : {"", "not json", "[]", "{}", "{\"userview_list\": 5}", "{\"userview_list\": {}}",
                             "{\"userview_list\": [", "\"userview_list\""})
        EXPECT_TRUE(UserView::readList(text).empty()) << text;
    // One hundred thousand unclosed brackets must also come back as no views.
    std::string deep(100000, '[');
    EXPECT_TRUE(UserView::readList("{\"userview_list\": " + deep).empty());

    // Elements that are not objects are skipped; an empty object is a default view.
    auto views = UserView::readList(listOf("1, \"x\", null, [], {}, {\"ViewName\": \"B\"}"));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(write(*views[0]), write(*osg::ref_ptr<UserView>(new UserView)));
    EXPECT_EQ(views[1]->getViewName(), "B");
}

TEST(UserViewJson, MembersOfTheWrongKindAreIgnored)
{
    // Every top-level member has the wrong JSON kind. Each is ignored, and the view writes exactly
    // as a fresh one.
    osg::ref_ptr<UserView> view = readOne(
        "{\"ViewID\": \"12\", \"ManipulatorState\": [1], \"ModelState\": [], \"ImageState\": \"png\","
        " \"RefNotes\": {}, \"RefMeasures\": 3, \"RefSections\": null, \"ViewName\": 7, \"ViewRemark\": false}");
    ASSERT_TRUE(view);
    EXPECT_EQ(write(*view), write(*osg::ref_ptr<UserView>(new UserView)));

    // A fractional ViewID gives 0. A ManipulatorType given as a string drops the whole manipulator
    // block, valid Center included. Model "1" is not an object and is skipped. Model "2" keeps a
    // record, but each of its wrong-kind members falls back to the default: mask all ones,
    // identity matrix, transparency 1.
    view = readOne(
        "{\"ViewID\": 1.5, \"ManipulatorState\": {\"ManipulatorType\": \"0\", \"Center\": \"1, 2, 3\"},"
        " \"ModelState\": {\"1\": 5, \"2\": {\"mask\": -1, \"matrix\": 3, \"material\": [1], \"transparent\": \"x\"}},"
        " \"ImageState\": {\"image_base64\": 12},"
        " \"RefNotes\": [5, {\"Visible\": true}, {\"Id\": -3}, {\"Id\": 2.5}, {\"Id\": 9, \"Visible\": 1}]}");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getViewID(), 0);
    EXPECT_EQ(view->getManipulatorState().center, osg::Vec3d(0, 0, 0)); // no valid type: ignored whole
    const auto models = view->getModelState().getModelViews();
    ASSERT_EQ(models->size(), 1u);
    EXPECT_EQ(models->front().modelId, 2u);
    EXPECT_EQ(models->front().mask, 0xFFFFFFFFu);
    EXPECT_TRUE(models->front().matrix.isIdentity());
    EXPECT_EQ(models->front().transparency, 1.0f);
    const auto notes = view->getNoteState().getRecords();
    ASSERT_EQ(notes->size(), 1u);
    EXPECT_EQ(notes->front().id, 9u);
    EXPECT_FALSE(notes->front().visible);
}

TEST(UserViewJson, ModelKeysReadAsDecimalIds)
{
    // Keys are read as leading decimal digits: "abc" gives 0, "12x" gives 12, a value past 2^64 -
    // 1 gives 0, and "007" gives 7. Every key still makes a record, in the order the text holds
    // them.
    osg::ref_ptr<UserView> view = readOne(
        "{\"ModelState\": {\"abc\": {}, \"12x\": {}, \"99999999999999999999\": {}, \"007\": {}}}");
    ASSERT_TRUE(view);
    std::vector<uint64_t> ids;
    for (const ModelView& record : *view->getModelState().getModelViews())
        ids.push_back(record.modelId);
    EXPECT_EQ(ids, (std::vector<uint64_t>{0, 12, 0, 7}));
}

TEST(UserViewJson, ReadingAgainReplacesEveryList)
{
    const std::string object = "{\"ModelState\": {\"1\": {}}, \"RefNotes\": [{\"Id\": 1, \"Visible\": true}],"
                               " \"RefMeasures\": [{\"Id\": 2, \"Visible\": true}],"
                               " \"RefSections\": [{\"Id\": 3, \"Visible\": true}]}";
    rapidjson::Document doc;
    doc.Parse(object.c_str());
    osg::ref_ptr<UserView> view = new UserView;
    // Reading twice into the same view must replace each list rather than append to it, so every
    // list still has one record.
    view->fromJson(doc);
    view->fromJson(doc);
    EXPECT_EQ(view->getModelState().getModelViews()->size(), 1u);
    EXPECT_EQ(view->getNoteState().getRecords()->size(), 1u);
    EXPECT_EQ(view->getMeasureState().getRecords()->size(), 1u);
    EXPECT_EQ(view->getSectionState().getRecords()->size(), 1u);
}

TEST(UserViewJson, OversizedPicturesAreRefused)
{
    // 5000 by 2 is only 10000 pixels, far below the byte bound tested later, yet the picture is
    // refused. The view's other members still read.
    QImage huge(5000, 2, QImage::Format_RGB32);
    huge.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(huge.save(&buffer, "PNG"));
    osg::ref_ptr<UserView> view =
        readOne("{\"ImageState\": {\"image_base64\": \"" + png.toBase64().toStdString() + "\"}, \"ViewName\": \"x\"}");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->getImage().isNull());
    EXPECT_EQ(view->getViewName(), "x");
}

// A picture is kept at the size a thumbnail is shown, whatever size it was stored at, and one that
// claims more pixels than its bytes can hold is not decoded at all.
TEST(UserViewJson, PicturesAreKeptAtTheSizeShown)
{
    // Saves to PNG in memory. The result of save is not checked here, unlike elsewhere.
    auto encoded = [](const QImage& image) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    };
    // 1024 by 512 is scaled to 128 by 64: the thumbnail width with the 2:1 shape kept.
    QImage large(1024, 512, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    osg::ref_ptr<UserView> view =
        readOne("{\"ImageState\": {\"image_base64\": \"" + encoded(large).toBase64().toStdString() + "\"}}");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getImage().size(), QSize(128, 64));

    // The stored size of a small picture claimed as 4096 by 4096: its header says so, its bytes cannot.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray claim = encoded(small);
    // After the 8-byte signature and the 4-byte length, bytes 12 to 15 are the header chunk's
    // type. Width is at 16 and height at 20, each big-endian, so {0, 0, 0x10, 0} is 0x1000, that
    // is 4096.
    ASSERT_EQ(claim.mid(12, 4), QByteArray("IHDR"));
    const char side[4] = {0, 0, 0x10, 0};
    claim.replace(16, 4, side, 4);
    claim.replace(20, 4, side, 4);
    // The CRC-32 runs over bytes 12 to 28, the 4 type bytes plus the 13 header data bytes, and is
    // stored at 29 to 32. Without it the picture would be refused for a checksum mismatch rather
    // than for its claimed size.
    quint32 crc = 0xffffffffu; // over the chunk's type and data, as the format asks
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(claim[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    claim.replace(29, 4, crcBytes, 4);
    LogCapture log;
    view = readOne("{\"ImageState\": {\"image_base64\": \"" + claim.toBase64().toStdString() + "\"}}");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->getImage().isNull());
    // Exactly one log line must name the claimed size, so the refusal happens once and before
    // decoding.
    EXPECT_TRUE(log.lines.filter("4096 x 4096 pixels in").size() == 1) << log.lines.join("\n").toStdString();
}

// A picture is bounded by the bytes it decodes to, read from its header, and not only by its pixels:
// 16 bits a channel take 8 bytes a pixel, and fewer than 4 bytes a pixel are scaled at 4. A refused
// picture leaves the rest of the view as it was.
TEST(UserViewJson, PicturesAreBoundedByTheirDecodedBytes)
{
    // The bound is 4194304 bytes (4 MiB), as the logged text below shows. For example, 1024 × 1024
    // × 4 bytes is exactly 4 MiB and is kept, and 724 × 724 × 8 is 4193408, just under it. A 1-bit
    // 2048 by 2048 grey picture counts as 2048 × 2048 × 4, 16 MiB, and is refused.
    const struct
    {
        quint32 width, height;
        int bitDepth, colourType;
        QSize kept; // empty: refused
    } cases[] = {
        {4096, 4096, 16, 6, {}},              // 128 MiB decoded in some 130 kB
        {1024, 1024, 16, 6, {}},              // 8 MiB
        {1024, 1024, 8, 6, {128, 128}},       // 4 MiB, the bound
        {724, 724, 16, 6, {128, 128}},        // just under it at 8 bytes a pixel
        {2048, 2048, 1, 0, {}},               // half a megabyte of bits, scaled at 4 bytes a pixel
        {1024, 1024, 8, 0, {128, 128}},       // grey
        {128, 64, 16, 6, {128, 64}},          // a thumbnail of 16 bits a channel
    };
    for (const auto& c : cases) {
        const QByteArray png = picture_test::uniformPng(c.width, c.height, c.bitDepth, c.colourType);
        SCOPED_TRACE(QString("%1 x %2, %3 bits, colour type %4, %5 bytes")
                         .arg(c.width).arg(c.height).arg(c.bitDepth).arg(c.colourType).arg(png.size()).toStdString());
        LogCapture log;
        // The picture sits between two other members so the test shows that a refusal leaves both
        // of them read.
        osg::ref_ptr<UserView> view = readOne("{\"ViewName\": \"kept\", \"ImageState\": {\"image_base64\": \"" +
                                              png.toBase64().toStdString() + "\"}, \"ViewRemark\": \"note\"}");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getViewName(), "kept");
        EXPECT_EQ(view->getViewRemark(), "note");
        const QStringList refusals = log.lines.filter("bytes decoded, more than 4194304");
        EXPECT_EQ(refusals.size(), c.kept.isEmpty() ? 1 : 0) << log.lines.join("\n").toStdString();
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(view->getImage().isNull());
        } else {
            EXPECT_EQ(view->getImage().size(), c.kept);
            // After scaling, the pixel at (5, 5) must keep the uniform picture's red of 0x5a.
            EXPECT_EQ(view->getImage().pixelColor(5, 5).red(), 0x5a);
        }
    }
}

// A saved view's picture is written as PNG and read back as PNG only: every other kind of picture is
// refused before any reader decodes it, however its own header sizes it (a top-down bitmap sizes
// nothing, an icon states 16 by 16 around a large PNG, a compressed drawing states its own size, a
// progressive JPEG decodes its picture once a scan), and the rest of the view is read as usual.
TEST(UserViewJson, PicturesAreReadAsPngOnly)
{
    using namespace picture_test;
    // The one picture that must be kept. Its red corner also shows it is not flipped or scaled.
    QImage thumbnail(100, 50, QImage::Format_RGB32);
    thumbnail.fill(QColor(20, 200, 90));
    QPainter(&thumbnail).fillRect(0, 0, 10, 10, QColor(250, 10, 10));
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* refusal; // empty: kept
    } cases[] = {
        {"top-down BMP", topDownBmp(4096), "not PNG, the only format read back"},
        {"icon of 16 x 16 around a 1024^2 16-bit PNG", iconAround(uniformPng(1024, 1024, 16, 6)),
         "not PNG, the only format read back"},
        {"cursor of 16 x 16 around a 1024^2 16-bit PNG", iconAround(uniformPng(1024, 1024, 16, 6), 2),
         "not PNG, the only format read back"},
        {"gzip-compressed SVG holding 8 MB of comment", gzipSvg(8 << 20), "not PNG, the only format read back"},
        {"progressive JPEG of 300 scans", progressiveJpeg(64, 300), "not PNG, the only format read back"},
        {"PNG claiming 30000 x 30000", claimingPng(30000, 30000), "picture of 30000 x 30000 pixels in"},
        {"PNG claiming 2048 x 2048 at 16 bits", uniformPng(2048, 2048, 16, 2), "bytes decoded, more than"},
        {"PNG cut after its signature", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(30, 'x'),
         "its size cannot be read"},
        {"PNG of 100 x 50", pngOf(thumbnail), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1, %2 bytes").arg(c.what).arg(c.bytes.size()).toStdString());
        LogCapture log;
        // The other members around the picture must read whatever happens to it: id 77, name, one
        // model record and one note record.
        osg::ref_ptr<UserView> view =
            readOne("{\"ViewID\": 77, \"ViewName\": \"kept\", \"ImageState\": {\"image_base64\": \"" +
                    c.bytes.toBase64().toStdString() +
                    "\"}, \"ModelState\": {\"12\": {\"mask\": 1}}, \"RefNotes\": [{\"Id\": 5, \"Visible\": true}]}");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getViewID(), 77);
        EXPECT_EQ(view->getViewName(), "kept");
        EXPECT_EQ(view->getModelState().getModelViews()->size(), 1u);
        EXPECT_EQ(view->getNoteState().getRecords()->size(), 1u);
        if (*c.refusal) {
            EXPECT_TRUE(view->getImage().isNull()) << view->getImage().width() << " x " << view->getImage().height();
            // Refusals are logged with the "Saved view: " prefix. Exactly one matching line is
            // expected for each case, and none when the picture is kept.
            EXPECT_EQ(log.lines.filter(QStringLiteral("Saved view: ")).filter(c.refusal).size(), 1)
                << log.lines.join("\n").toStdString();
        } else {
            EXPECT_EQ(view->getImage().convertToFormat(QImage::Format_RGB32), thumbnail);
            EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
        }
    }
}

// A PNG is read for its pixels alone: what the reader draws from (header, palette, transparency, image
// data, end) is kept, every other chunk is dropped unread, however much it would inflate to, and the
// image data may inflate to no more than the header needs. The pixels are those of the picture as it
// was written; nothing else of the file stays with the image. Damaged chunk lists are refused before
// anything is inflated; image data that ends early is left to the reader to report, as before.
TEST(UserViewJson, PngsAreReadForTheirPixelsAlone)
{
    using namespace picture_test;
    const QImage thumbnail = patternImage(100, 50);
    const QByteArray written = pngOf(thumbnail, 20); // as a saved view's picture is written
    // Two of its three colours have alpha below 255, so Qt also writes a transparency chunk next
    // to the palette.
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(250, 10, 10, 255), qRgba(10, 250, 10, 128), qRgba(10, 10, 250, 0)});
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    const QByteArray indexedPng = pngOf(indexed, 20);
    // 16 bits a channel: more rows than one stored deflate block holds.
    QImage deep(128, 128, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 513), quint16(y * 257 + 3), quint16(x * y), quint16(65535 - x)));
    // A 4-byte gAMA body, and an oFFs body of two 32-bit offsets plus a unit byte, nine bytes in
    // all.
    QByteArray gamma;
    putBigEndian32(gamma, 45455);
    QByteArray offset;
    putBigEndian32(offset, 30);
    putBigEndian32(offset, 40);
    offset += '\0';
    // The last four bytes of a chunk are its checksum, so flipping one bit there breaks the
    // checksum of a chunk that is dropped unread. The case below expects the picture read anyway.
    QByteArray badText = textChunk("tEXt", 100);
    badText[badText.size() - 1] = char(badText[badText.size() - 1] ^ 1);
    QByteArray badData = written;
    // pngChunks gives (offset, type) pairs. The second-to-last chunk is IDAT, just before IEND.
    // Its data starts 8 bytes in, so dataAt + 9 is its second data byte, and flipping it breaks
    // IDAT's checksum.
    const int dataAt = pngChunks(written).at(pngChunks(written).size() - 2).first;
    ASSERT_EQ(written.mid(dataAt + 4, 4), QByteArray("IDAT"));
    badData[dataAt + 9] = char(badData[dataAt + 9] ^ 1);
    // IEND has no data, so end is 12 bytes: length, type and checksum. withoutEnd drops exactly
    // those 12.
    const QByteArray end = pngChunk("IEND", {});
    const QByteArray withoutEnd = written.left(written.size() - end.size());
    // The image data cut in two around a text chunk.
    const QByteArray split = [&] {
        const QByteArray data = written.mid(dataAt + 8, int(pngChunkLength(written, dataAt)));
        return withoutEnd.left(dataAt) + pngChunk("IDAT", data.left(10)) + textChunk("tEXt", 10) +
               pngChunk("IDAT", data.mid(10)) + end;
    }();
    // A second deflate stream of 16 MiB after the one that ends the image data: nobody inflates it.
    const QByteArray secondStream = [&] {
        // Chunk 1 of this plain PNG is its image data, following the header. The 16 MiB run of
        // zeros is deflated into the same chunk after the image's own stream ends.
        const QByteArray plain = patternPng(16, 16, false);
        const int at = pngChunks(plain).at(1).first;
        const QByteArray data = plain.mid(at + 8, int(pngChunkLength(plain, at)));
        return plain.left(at) + pngChunk("IDAT", data + deflatedRun(16 << 20, '\0')) + end;
    }();

    const struct
    {
        const char* what;
        QByteArray bytes;
        QImage pixels;       // null: not read
        const char* logged;  // what the log says when it is not read
    } cases[] = {
        {"as the program writes it", written, thumbnail, ""},
        {"indexed, with transparency, as Qt writes it", indexedPng, indexed.convertToFormat(QImage::Format_ARGB32), ""},
        {"16 bits a channel, as Qt writes it", pngOf(deep, 20), deep, ""},
        {"image data in chunks of one byte", pngWithImageDataIn(written, 1), thumbnail, ""},
        {"tEXt of 1 MB", pngWithChunks(written, textChunk("tEXt", 1 << 20)), thumbnail, ""},
        // Just under the 8 MB the reader takes a text chunk to at most.
        {"three zTXt of 7.9 MB", pngWithChunks(written, textChunk("zTXt", 7900000).repeated(3)), thumbnail, ""},
        {"iTXt of 7.9 MB after the image data", pngWithChunks(written, textChunk("iTXt", 7900000), "IEND"), thumbnail, ""},
        {"colour profile", pngWithChunks(written, iccpChunk(QColorSpace(QColorSpace::AdobeRgb).iccProfile())), thumbnail, ""},
        {"sRGB and gamma", pngWithChunks(written, pngChunk("sRGB", QByteArray(1, '\0')) + pngChunk("gAMA", gamma)), thumbnail, ""},
        {"offset and time", pngWithChunks(written, pngChunk("oFFs", offset) + pngChunk("tIME", QByteArray(7, '\1'))), thumbnail, ""},
        {"text chunk with a wrong checksum", pngWithChunks(written, badText), thumbnail, ""},
        {"interlaced 13 x 11", patternPng(13, 11, true), patternImage(13, 11), ""},
        {"interlaced 1 x 1", patternPng(1, 1, true), patternImage(1, 1), ""},
        {"interlaced 128 x 96", patternPng(128, 96, true), patternImage(128, 96), ""},
        {"second stream of 16 MiB after the image data's end", secondStream, patternImage(16, 16), ""},
        {"image data 1 byte past the header's need", patternPng(16, 16, false, 1), {},
         "16 x 16 pixels refused: its image data inflates to more than the 784 bytes its header needs"},
        {"image data a row past", patternPng(16, 16, false, 49), {}, "more than the 784 bytes its header needs"},
        {"image data 1 byte past, in chunks of one byte", pngWithImageDataIn(patternPng(16, 16, false, 1), 1), {},
         "more than the 784 bytes its header needs"},
        {"image data 16 MiB past", patternPng(16, 16, false, 16 << 20), {}, "more than the 784 bytes its header needs"},
        {"interlaced, 1 byte past", patternPng(13, 11, true, 1), {}, "more than the 451 bytes its header needs"},
        {"interlaced 128 x 96, 16 MiB past", patternPng(128, 96, true, 16 << 20), {}, "more than the 37044 bytes its header needs"},
        {"image data a row short", patternPng(16, 16, false, -49), {}, "picture could not be read"},
        {"image data with a wrong check value", pngWithImageDataIn(written, 1 << 20, true), {}, "picture could not be read"},
        {"cut inside its image data", written.left(dataAt + 20), {}, "refused: chunk IDAT runs past the end of its bytes"},
        {"image data with a wrong checksum", badData, {}, "refused: chunk IDAT does not match its checksum"},
        {"a chunk after the end", written + pngChunk("tEXt", "Comment\0x"), {}, "refused: it has bytes after its end chunk"},
        {"no end chunk", withoutEnd, {}, "refused: it has no end chunk"},
        {"image data split by a text chunk", split, {}, "refused: its image data is split by other chunks"},
        {"an unknown chunk it cannot be drawn without", pngWithChunks(written, pngChunk("QUAK", "x")), {},
         "refused: chunk QUAK is needed to draw it and is not known"},
        {"a second palette", pngWithChunks(indexedPng, pngChunk("PLTE", QByteArray(6, '\1')), "tRNS"), {},
         "refused: it has a second chunk PLTE"},
        {"a text chunk before the header", written.left(8) + textChunk("tEXt", 10) + written.mid(8), {},
         "its size cannot be read (its first chunk is not a header)"},
    };
    // Each case reads the picture between the name and the end of the view object. Either the
    // exact pixels come back with no log line, or no image comes back with its one logged reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1, %2 bytes").arg(c.what).arg(c.bytes.size()).toStdString());
        LogCapture log;
        osg::ref_ptr<UserView> view = readOne("{\"ViewName\": \"kept\", \"ImageState\": {\"image_base64\": \"" +
                                              c.bytes.toBase64().toStdString() + "\"}}");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getViewName(), "kept");
        const QImage& image = view->getImage();
        if (c.pixels.isNull()) {
            EXPECT_TRUE(image.isNull()) << image.width() << " x " << image.height();
            EXPECT_EQ(log.lines.filter(QStringLiteral("Saved view: ")).filter(c.logged).size(), 1)
                << log.lines.join("\n").toStdString();
            continue;
        }
        // A kept picture brings nothing else of the file: no text keys, no colour space, and a
        // zero offset despite the oFFs chunk.
        EXPECT_EQ(image.convertToFormat(c.pixels.format()), c.pixels);
        EXPECT_TRUE(image.textKeys().isEmpty()) << image.textKeys().join(", ").toStdString();
        EXPECT_FALSE(image.colorSpace().isValid());
        EXPECT_EQ(image.offset(), QPoint());
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
    }
    // The program's own picture reads as Qt alone reads it.
    osg::ref_ptr<UserView> view =
        readOne("{\"ImageState\": {\"image_base64\": \"" + written.toBase64().toStdString() + "\"}}");
    ASSERT_TRUE(view);
    // Filtering chunks must not change how the program's own PNG decodes compared with Qt reading
    // it directly.
    EXPECT_EQ(view->getImage(), QImage::fromData(written, "PNG"));
}

// A view read from a PNG that carries more texts than a picture keeps as stored writes none back: its
// picture, as the view's JSON holds it, has no text chunk.
TEST(UserViewJson, PicturesWriteNoTextBack)
{
    using namespace picture_test;
    // Four text chunks, one of MaxKeptAncillaryBytes, are added around the image data of a picture
    // written the program's way.
    const QByteArray png = pngWithChunks(pngOf(patternImage(64, 32), 20),
                                         textChunk("tEXt", 64) + textChunk("tEXt", MaxKeptAncillaryBytes) +
                                             textChunk("zTXt", 1 << 16) + textChunk("iTXt", 1 << 16));
    osg::ref_ptr<UserView> view =
        readOne("{\"ViewID\": 3, \"ImageState\": {\"image_base64\": \"" + png.toBase64().toStdString() + "\"}}");
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->getImage().isNull());
    Vantor::JsonText json;
    ASSERT_TRUE(json.parse(write(*view)).ok());
    const auto& doc = json.document();
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("ImageState"));
    // The picture is decoded from the view's written JSON, so what is checked is what would be
    // saved again.
    const QByteArray written = QByteArray::fromBase64(doc["ImageState"]["image_base64"].GetString());
    QStringList types;
    for (const auto& chunk : pngChunks(written))
        types << QString::fromLatin1(chunk.second);
    EXPECT_TRUE(types.contains("IDAT")) << types.join(' ').toStdString();
    for (const char* text : {"tEXt", "zTXt", "iTXt"})
        EXPECT_FALSE(types.contains(text)) << types.join(' ').toStdString();
    // Dropping the texts must leave the pixels exactly as drawn.
    EXPECT_EQ(QImage::fromData(written, "PNG").convertToFormat(QImage::Format_RGB32), patternImage(64, 32));
}

// A picture never opens what it names: an SVG whose image is a local file is refused unread, and one
// naming a pipe nobody writes does not hold the reader (the read runs on a thread of its own here, so
// that a reader that does wait fails the test instead of hanging it).
TEST(UserViewJson, PicturesNamingFilesOpenNothing)
{
    const QString folder = nerio_test::scratchDir();
    const QString fifo = folder + "/picture.fifo";
    const QString file = folder + "/picture.png";
    QFile::remove(fifo);
    // mkfifo creates a named pipe with no writer. Opening it for reading with no writer blocks,
    // which is what a reader that follows the SVG's reference would hit.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    ASSERT_TRUE(grey.save(file, "PNG"));

    for (const QString& named : {file, fifo}) {
        SCOPED_TRACE(named.toStdString());
        LogCapture log;
        const std::string object = "{\"ViewName\": \"kept\", \"ImageState\": {\"image_base64\": \"" +
                                   picture_test::svgNaming(named).toBase64().toStdString() + "\"}}";
        // The lambda captures object by reference, so the thread must be joined before object goes
        // out of scope at the end of the loop body.
        std::packaged_task<osg::ref_ptr<UserView>()> read([&] { return readOne(object); });
        std::future<osg::ref_ptr<UserView>> done = read.get_future();
        std::thread reader(std::move(read));
        // Twenty seconds is generous for reading a small SVG; past it, the reader is taken to be
        // waiting on the pipe.
        const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(finished) << "the picture's reader waits on the pipe it names";
        if (!finished) {
            // Let the stuck reader go: a writer that opens and closes the pipe ends its read.
            for (int i = 0; i < 100 && done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++i) {
                const int end = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (end >= 0)
                    ::close(end);
            }
        }
        // join comes before get, so the thread has finished whether or not the future was ready
        // earlier.
        reader.join();
        osg::ref_ptr<UserView> view = done.get();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getViewName(), "kept");
        EXPECT_TRUE(view->getImage().isNull()) << "the SVG drew the file it names";
        // The SVG is refused by its format check, before any reader could follow the name it
        // contains.
        EXPECT_EQ(log.lines.filter("not PNG, the only format read back").size(), 1) << log.lines.join("\n").toStdString();
    }
    QFile::remove(fifo);
}

// ---------------------------------------------------------------- capture and apply

TEST(UserViewApply, NotesAndMeasuresNotListedEndHidden)
{
    osg::ref_ptr<NoteManager> notes = new NoteManager;
    osg::ref_ptr<Note> n[3] = {new Note, new Note, new Note};
    // Notes and measures get their ids on insertion. Those ids are what the RefNotes and
    // RefMeasures texts below refer to.
    for (auto& note : n)
        notes->InsertNotations(note, -1);
    osg::ref_ptr<MeasureManager> measures = new MeasureManager;
    osg::ref_ptr<Measure> m[2] = {new Measure, new Measure};
    for (auto& measure : m)
        measures->InsertMeasure(measure, -1);

    const struct
    {
        std::string refNotes;
        std::vector<bool> shown;
    } cases[] = {
        {"[]", {false, false, false}},
        {"[{\"Id\": " + std::to_string(n[1]->getId()) + ", \"Visible\": true}, {\"Id\": 424242, \"Visible\": true}]",
         {false, true, false}},
        {"[{\"Id\": " + std::to_string(n[0]->getId()) + ", \"Visible\": true}, {\"Id\": " +
             std::to_string(n[2]->getId()) + ", \"Visible\": false}]",
         {true, false, false}},
    };
    for (const auto& c : cases) {
        // Every case starts with everything shown, so any hidden item was hidden by apply.
        notes->ShowAllNote();
        measures->ShowAllMeasure();
        // Unlisted notes end hidden, listed ones take their Visible flag, and the unknown id
        // 424242 is ignored. Measures follow the same rule: m[0] is unlisted and must end with
        // mask 0.
        osg::ref_ptr<UserView> view = readOne("{\"RefNotes\": " + c.refNotes + ", \"RefMeasures\": [{\"Id\": " +
                                              std::to_string(m[1]->getId()) + ", \"Visible\": true}]}");
        ASSERT_TRUE(view);
        view->setNoteManager(notes);
        view->setMeasureManager(measures);
        view->apply();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(n[i]->getNodeMask() != 0, c.shown[i]) << c.refNotes << " note " << i;
        EXPECT_EQ(m[0]->getNodeMask(), 0u);
        EXPECT_NE(m[1]->getNodeMask(), 0u);
    }
}

TEST(UserViewApply, SectionsListedAreOpenedOrClosedOthersStay)
{
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    osg::ref_ptr<SectionManager> sections = new SectionManager;
    scene->addChild(sections.get());
    osg::ref_ptr<Section> s[3] = {new Section, new Section, new Section};
    for (auto& section : s)
        sections->InsertSection(section, -1);
    sections->OpenSection(s[0]);
    sections->OpenSection(s[2]);

    // An empty section list changes nothing: s[0] and s[2] stay open and s[1] stays closed. This
    // differs from notes, where unlisted items end hidden.
    osg::ref_ptr<UserView> none = readOne("{\"RefSections\": []}");
    none->setSectionManager(sections);
    none->apply();
    EXPECT_TRUE(s[0]->getOpened());
    EXPECT_FALSE(s[1]->getOpened());
    EXPECT_TRUE(s[2]->getOpened());

    // Listed sections are opened or closed by their Visible flag, and the unknown id 31337 is
    // ignored. s[2] is not listed and stays open.
    osg::ref_ptr<UserView> view = readOne("{\"RefSections\": [{\"Id\": " + std::to_string(s[0]->getId()) +
                                          ", \"Visible\": false}, {\"Id\": " + std::to_string(s[1]->getId()) +
                                          ", \"Visible\": true}, {\"Id\": 31337, \"Visible\": true}]}");
    view->setSectionManager(sections);
    view->apply();
    EXPECT_FALSE(s[0]->getOpened());
    EXPECT_TRUE(s[1]->getOpened());
    EXPECT_TRUE(s[2]->getOpened());

    // Captured back, the view lists every section with its state.
    osg::ref_ptr<UserView> captured = new UserView;
    captured->setSectionManager(sections);
    // Capture lists every section in insertion order with its current opened state.
    captured->capture();
    std::vector<bool> opened;
    for (const SectionData& record : *captured->getSectionState().getRecords())
        opened.push_back(record.opened);
    EXPECT_EQ(opened, (std::vector<bool>{false, true, true}));
}

TEST(UserViewApply, CaptureThenApplyRestoresModelsExactly)
{
    Assembly scene;
    std::vector<osg::Matrixd> matrices;
    std::vector<unsigned> masks;
    for (Model* model : scene.all()) {
        matrices.push_back(model->getMatrix());
        masks.push_back(model->getNodeMask());
    }

    osg::ref_ptr<UserView> view = new UserView;
    view->setTopModel(scene.top.get());
    // capture records one entry for each model under the top model: 4 for this assembly.
    view->capture(); // no scene view: camera and picture are left out, models are captured
    ASSERT_EQ(view->getModelState().getModelViews()->size(), 4u);

    // Applied to the unchanged scene, nothing moves.
    view->apply();
    for (std::size_t i = 0; i < matrices.size(); ++i)
        EXPECT_TRUE(sameBits(scene.all()[i]->getMatrix(), matrices[i])) << i;

    // Written to text and read into a new view bound to the scene, the models go back bit for bit.
    const std::string text = listOf(write(*view));
    // The scene is disturbed after the text was written, so the second apply has real work to do.
    scene.a->setMatrix(osg::Matrixd::translate(1.0, 1.0, 1.0));
    scene.b->setColor(osg::Vec4f(1.0f, 0.0f, 0.0f, 1.0f));
    scene.c->setNodeMask(0xFFFFFFFFu);
    scene.c->setTransparent(1.0);
    auto views = UserView::readList(text);
    ASSERT_EQ(views.size(), 1u);
    views[0]->setTopModel(scene.top.get());
    // ModelState is handed out by value but shares the view's list, so attachNodes on this copy
    // binds nodes in the view's own records. Without it, views[0] has records but no nodes and
    // apply would touch nothing.
    ModelState models = views[0]->getModelState();
    models.attachNodes();
    views[0]->apply();
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        EXPECT_TRUE(sameBits(scene.all()[i]->getMatrix(), matrices[i])) << i;
        EXPECT_EQ(scene.all()[i]->getNodeMask(), masks[i]) << i;
    }
    // The colour written as text reads back to the same floats, so exact equality holds.
    EXPECT_EQ(scene.b->getColor().r(), 0.1f);
    EXPECT_EQ(scene.b->getColor().g(), 0.2f);
    EXPECT_FLOAT_EQ(scene.c->getTransparent(), 0.35);
}

TEST(UserViewApply, ModelsThatLookAsRecordedGetNoMaterialOfTheirOwn)
{
    // Parts coloured below the model (in their geometry) keep their colours when a view is applied.
    Assembly scene;
    // True only if the model's own StateSet carries a material, not one inherited from its
    // geometry.
    auto ownMaterial = [](const Model* model) {
        const osg::StateSet* state = model->getStateSet();
        return state && state->getAttribute(osg::StateAttribute::MATERIAL);
    };
    ASSERT_FALSE(ownMaterial(scene.top.get()));
    ASSERT_FALSE(ownMaterial(scene.a.get()));
    osg::ref_ptr<UserView> view = new UserView;
    view->setTopModel(scene.top.get());
    // Applying an unchanged capture must add no material to models whose colour already matches
    // the record.
    view->capture();
    view->apply();
    EXPECT_FALSE(ownMaterial(scene.top.get()));
    EXPECT_FALSE(ownMaterial(scene.a.get()));

    // A model given another colour since gets the recorded one back.
    const osg::Vec4f recorded = scene.a->getColor();
    scene.a->setColor(osg::Vec4f(0.0f, 1.0f, 0.0f, 1.0f));
    // Once the colour differs, apply sets the recorded colour again.
    view->apply();
    EXPECT_EQ(scene.a->getColor(), recorded);
}

TEST(UserViewApply, RecordsWithoutANodeAreSkipped)
{
    Assembly scene;
    const osg::Matrixd before = scene.a->getMatrix();
    const std::string object = "{\"ModelState\": {\"" + std::to_string(scene.a->getModelID()) +
                               "\": {\"mask\": 0, \"matrix\": \"2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1\"},"
                               " \"123456789\": {\"mask\": 0}}}";

    // Read without a top model: records but no nodes, so applying touches nothing.
    osg::ref_ptr<UserView> view = readOne(object);
    ASSERT_EQ(view->getModelState().getModelViews()->size(), 2u);
    view->setTopModel(scene.top.get());
    view->apply();
    EXPECT_TRUE(sameBits(scene.a->getMatrix(), before));
    EXPECT_NE(scene.a->getNodeMask(), 0u);

    // Bound to the scene, the known model is placed and the unknown one stays without a node.
    ModelState bound = view->getModelState();
    bound.attachNodes();
    ASSERT_EQ(view->getModelState().getModelViews()->front().node.get(), scene.a.get());
    EXPECT_FALSE(view->getModelState().getModelViews()->back().node);
    view->apply();
    EXPECT_EQ(scene.a->getMatrix().getScale(), osg::Vec3d(2, 2, 2));
    EXPECT_EQ(scene.a->getNodeMask(), 0u);

    // Read with the top model set, the unknown model is dropped at once.
    rapidjson::Document doc;
    doc.Parse(object.c_str());
    // With the top model set before reading, records are bound as they are read, and a record
    // whose id matches no model is dropped.
    osg::ref_ptr<UserView> direct = new UserView;
    direct->setTopModel(scene.top.get());
    direct->fromJson(doc);
    ASSERT_EQ(direct->getModelState().getModelViews()->size(), 1u);
    EXPECT_EQ(direct->getModelState().getModelViews()->front().node.get(), scene.a.get());
}

TEST(UserViewApply, EmptySceneCapturesKeepTheLists)
{
    osg::ref_ptr<UserView> view =
        readOne("{\"ModelState\": {\"5\": {}}, \"RefNotes\": [{\"Id\": 1, \"Visible\": true}],"
                " \"RefMeasures\": [{\"Id\": 2, \"Visible\": true}], \"RefSections\": [{\"Id\": 3, \"Visible\": true}]}");
    view->setTopModel(new osg::Group);
    view->setNoteManager(new NoteManager);
    view->setMeasureManager(new MeasureManager);
    view->setSectionManager(new SectionManager);
    // With an empty scene and empty managers, capture keeps each list's one record rather than
    // emptying it, and apply finds nothing to change.
    view->capture();
    view->apply(); // nothing to show or hide, no crash
    EXPECT_EQ(view->getModelState().getModelViews()->size(), 1u);
    EXPECT_EQ(view->getNoteState().getRecords()->size(), 1u);
    EXPECT_EQ(view->getMeasureState().getRecords()->size(), 1u);
    EXPECT_EQ(view->getSectionState().getRecords()->size(), 1u);

    // With no top model and no managers at all, capture and apply leave the view equal in text to
    // a fresh one.
    osg::ref_ptr<UserView> bare = new UserView;
    bare->capture();
    bare->apply();
    EXPECT_EQ(write(*bare), write(*osg::ref_ptr<UserView>(new UserView)));
}

// ---------------------------------------------------------------- clone and copy

TEST(UserViewClone, CloneCarriesAllButTheRemarkWithListsOfItsOwn)
{
    Assembly scene;
    osg::ref_ptr<NoteManager> notes = new NoteManager;
    osg::ref_ptr<Note> note = new Note;
    notes->InsertNotations(note, -1);
    osg::ref_ptr<UserView> source = readOne(
        "{\"ViewID\": 77, \"ManipulatorState\": {\"ManipulatorType\": 3, \"Eye\": \"1, 2, 3\"},"
        " \"ViewName\": \"Top\", \"ViewRemark\": \"checked\"}");
    source->setTopModel(scene.top.get());
    source->setNoteManager(notes);
    // capture fills the model records from the assembly and the note records from the manager, on
    // top of what was read.
    source->capture();

    // clone returns the base View type, so the cast checks that a saved view comes back.
    osg::ref_ptr<View> cloned = source->clone();
    auto* clone = dynamic_cast<UserView*>(cloned.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getViewID(), 77);
    EXPECT_EQ(clone->getViewName(), "Top");
    // The remark is the one thing not carried into a clone.
    EXPECT_EQ(clone->getViewRemark(), "");
    EXPECT_EQ(clone->getManipulatorState().eye, osg::Vec3d(1, 2, 3));
    // The clone refers to the same manager and top model, but holds its own lists, as the pointer
    // checks below show.
    EXPECT_EQ(clone->getNoteState().getManager(), notes);
    EXPECT_EQ(clone->getModelState().getTopModel().get(), scene.top.get());
    ASSERT_EQ(clone->getModelState().getModelViews()->size(), 4u);
    EXPECT_EQ(clone->getModelState().getModelViews()->front().node.get(), scene.top.get());
    EXPECT_NE(clone->getModelState().getModelViews(), source->getModelState().getModelViews());
    EXPECT_NE(clone->getNoteState().getRecords(), source->getNoteState().getRecords());

    // Changing the source's lists afterwards leaves the clone as it was.
    source->getModelState().getModelViews()->clear();
    source->getNoteState().getRecords()->clear();
    EXPECT_EQ(clone->getModelState().getModelViews()->size(), 4u);
    EXPECT_EQ(clone->getNoteState().getRecords()->size(), 1u);
}

TEST(UserViewClone, CopyTakesAnotherSavedViewAndKeepsItsRemark)
{
    osg::ref_ptr<UserView> target = readOne("{\"ViewID\": 1, \"ViewName\": \"old\", \"ViewRemark\": \"mine\"}");
    osg::ref_ptr<UserView> source = readOne("{\"ViewID\": 2, \"ViewName\": \"new\", \"ViewRemark\": \"theirs\","
                                            " \"RefNotes\": [{\"Id\": 4, \"Visible\": true}]}");
    // copy takes id, name and lists, giving the target a list object of its own. The target's
    // remark stays.
    target->copy(source.get());
    EXPECT_EQ(target->getViewID(), 2);
    EXPECT_EQ(target->getViewName(), "new");
    EXPECT_EQ(target->getViewRemark(), "mine");
    ASSERT_EQ(target->getNoteState().getRecords()->size(), 1u);
    EXPECT_NE(target->getNoteState().getRecords(), source->getNoteState().getRecords());

    // A view that is not a saved view is ignored; copying from itself changes nothing.
    osg::ref_ptr<View> plain = new View;
    plain->setViewID(99);
    // A plain View, null and the target itself are all ignored, so the id and notes keep the
    // values copied above.
    target->copy(plain);
    target->copy(nullptr);
    target->copy(target.get());
    EXPECT_EQ(target->getViewID(), 2);
    EXPECT_EQ(target->getNoteState().getRecords()->size(), 1u);

    // The model part handed out shares the view's list.
    ModelState shared = target->getModelState();
    shared.getModelViews()->push_back(ModelView());
    EXPECT_EQ(target->getModelState().getModelViews()->size(), 1u);
}

TEST(UserViewClone, ViewManagerWritesTheListDocument)
{
    osg::ref_ptr<ViewManager> manager = new ViewManager;
    manager->AddView(readOne("{\"ViewID\": 1, \"ViewName\": \"A\"}"));
    manager->AddView(readOne("{\"ViewID\": 2, \"ViewName\": \"B\"}"));
    // The manager's document is the list form readList takes, with the views in the order they
    // were added.
    const std::string text = write(manager->toJson());
    auto views = UserView::readList(text);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->getViewName(), "A");
    EXPECT_EQ(views[1]->getViewID(), 2);
}
