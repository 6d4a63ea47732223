// Note, measure and section managers: change notifications, visibility, look-up, JSON documents.
#include <gtest/gtest.h>

#include "support/HardNames.h"
#include "support/TestSupport.h"
#include "vantor/annotation/JsonUtil.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <functional>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osgText/Text>

using namespace Vantor;

namespace {

// One listener for every kind; remembers how often and with what it was called.
struct Counter : NoteManagerChangedListener, MeasureManagerChangedListener, SectionManagerChangedListener
{
    int calls = 0;
    const void* lastManager = nullptr;
    const void* lastItem = nullptr;
    void hit(const void* m, const void* i)
    {
        ++calls;
        lastManager = m;
        lastItem = i;
    }
    void onNoteChanged(NoteManager* m, Note* n) override { hit(m, n); }
    void onMeasureChanged(MeasureManager* m, Measure* x) override { hit(m, x); }
    void onSectionChanged(SectionManager* m, Section* s) override { hit(m, s); }
};

// Maps one uniform set of names onto the note manager's own calls, so each typed test below runs
// unchanged against notes, measures and sections; toJson(false) asks for the document without
// writing a file.
struct NoteKind
{
    using Manager = NoteManager;
    using Item = Note;
    static osg::ref_ptr<Item> make() { return new Note; }
    static void listen(Manager& m, const std::shared_ptr<Counter>& c) { m.AddNoteListener(c); }
    static void unlisten(Manager& m, const std::shared_ptr<Counter>& c) { m.RemoveNoteListener(c); }
    static bool insert(Manager& m, Item* i, int pos) { return m.InsertNotations(i, pos); }
    static bool removeId(Manager& m, uint64_t id) { return m.RemoveNotationsByID(id); }
    static void clear(Manager& m) { m.ClearAllNotation(); }
    static void notify(Manager& m, Item* i) { m.NotifyNoteChanged(i); }
    static void show(Manager& m, const osg::ref_ptr<Item>& i) { m.ShowNote(i); }
    static void hide(Manager& m, const osg::ref_ptr<Item>& i) { m.HideNote(i); }
    static void hideAll(Manager& m) { m.HideAllNote(); }
    static osg::ref_ptr<Item> byId(Manager& m, uint64_t id) { return m.getNoteById(id); }
    static bool read(Manager& m, const std::string& t) { return m.fromJson(t); }
    static rapidjson::Document write(Manager& m) { return m.toJson(false); }
    static const char* listKey() { return "note_list"; }
};

// Same mapping for measures; here toJson is called with no argument, as the measure manager's
// tests elsewhere in this file also do.
struct MeasureKind
{
    using Manager = MeasureManager;
    using Item = Measure;
    static osg::ref_ptr<Item> make() { return new Measure; }
    static void listen(Manager& m, const std::shared_ptr<Counter>& c) { m.AddMeasureListener(c); }
    static void unlisten(Manager& m, const std::shared_ptr<Counter>& c) { m.RemoveMeasureListener(c); }
    static bool insert(Manager& m, Item* i, int pos) { return m.InsertMeasure(i, pos); }
    static bool removeId(Manager& m, uint64_t id) { return m.RemoveMeasureByID(id); }
    static void clear(Manager& m) { m.ClearAllMasure(); }
    static void notify(Manager& m, Item* i) { m.NotifyMeasureChanged(i); }
    static void show(Manager& m, const osg::ref_ptr<Item>& i) { m.ShowMeasure(i); }
    static void hide(Manager& m, const osg::ref_ptr<Item>& i) { m.HideMeasure(i); }
    static void hideAll(Manager& m) { m.HideAllMeasure(); }
    static osg::ref_ptr<Item> byId(Manager& m, uint64_t id) { return m.getMeasureById(id); }
    static bool read(Manager& m, const std::string& t) { return m.fromJson(t); }
    static rapidjson::Document write(Manager& m) { return m.toJson(); }
    static const char* listKey() { return "measure_list"; }
};

// Same mapping for sections, where showing and hiding are opening and closing a section and
// look-up goes through getNodeById.
struct SectionKind
{
    using Manager = SectionManager;
    using Item = Section;
    static osg::ref_ptr<Item> make() { return new Section; }
    static void listen(Manager& m, const std::shared_ptr<Counter>& c) { m.AddSectionListener(c); }
    static void unlisten(Manager& m, const std::shared_ptr<Counter>& c) { m.RemoveSectionListener(c); }
    static bool insert(Manager& m, Item* i, int pos) { return m.InsertSection(i, pos); }
    static bool removeId(Manager& m, uint64_t id) { return m.RemoveSectionByID(id); }
    static void clear(Manager& m) { m.ClearAllSection(); }
    static void notify(Manager& m, Item* i) { m.NotifySectionChanged(i); }
    static void show(Manager& m, const osg::ref_ptr<Item>& i) { m.OpenSection(i); }
    static void hide(Manager& m, const osg::ref_ptr<Item>& i) { m.CloseSection(i); }
    // Closes each section in turn, since the shown section calls offer no single call that hides
    // them all.
    static void hideAll(Manager& m)
    {
        for (auto& s : m.GetAllSection())
            m.CloseSection(s);
    }
    static osg::ref_ptr<Item> byId(Manager& m, uint64_t id) { return m.getNodeById(id); }
    static bool read(Manager& m, const std::string& t) { return m.fromJson(t); }
    static rapidjson::Document write(Manager& m) { return m.toJson(false); }
    static const char* listKey() { return "section_list"; }
};

// Turns a JSON value into pretty text, so documents can be fed back to fromJson and compared as
// strings.
std::string text(const rapidjson::Value& v)
{
    return JsonUtil::toPrettyText(v);
}

template <class K>
class ManagerTest : public ::testing::Test
{
protected:
    // Each test gets a fresh, empty manager and counter, so counts and children never carry over
    // between tests.
    osg::ref_ptr<typename K::Manager> manager = new typename K::Manager;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

using Kinds = ::testing::Types<NoteKind, MeasureKind, SectionKind>;
TYPED_TEST_SUITE(ManagerTest, Kinds);

} // namespace

TYPED_TEST(ManagerTest, ListenersAreToldOncePerChangeOfContentOnly)
{
    using K = TypeParam;
    auto& m = *this->manager;
    auto a = K::make(), b = K::make(), c = K::make();
    K::listen(m, this->counter);
    // The second registration of the same listener must not make it fire twice per change; every
    // count below relies on that.
    K::listen(m, this->counter); // registering twice still calls once
    // The sum of the three ids, which the test treats as an id that none of its items holds.
    const uint64_t unknown = a->getId() + b->getId() + c->getId();

    struct Step
    {
        const char* what;
        std::function<void()> run;
        int calls;
    };
    // Each step expects exactly the listed number of calls: only a real change of content counts,
    // while duplicates, null inserts, visibility changes and failed reads count zero; notify fires
    // even for null.
    const std::vector<Step> steps = {
        {"insert", [&] { EXPECT_TRUE(K::insert(m, a.get(), -1)); }, 1},
        {"insert at 0", [&] { EXPECT_TRUE(K::insert(m, b.get(), 0)); }, 1},
        {"insert past the end", [&] { EXPECT_TRUE(K::insert(m, c.get(), 99)); }, 1},
        {"insert again", [&] { EXPECT_FALSE(K::insert(m, a.get(), 0)); }, 0},
        {"insert null", [&] { EXPECT_FALSE(K::insert(m, nullptr, 0)); }, 0},
        {"show", [&] { K::show(m, a); }, 0},
        {"hide", [&] { K::hide(m, a); }, 0},
        {"hide all", [&] { K::hideAll(m); }, 0},
        {"show null", [&] { K::show(m, nullptr); }, 0},
        {"notify", [&] { K::notify(m, b.get()); }, 1},
        {"notify null", [&] { K::notify(m, nullptr); }, 1},
        {"remove unknown id", [&] { EXPECT_FALSE(K::removeId(m, unknown)); }, 0},
        {"remove", [&] { EXPECT_TRUE(K::removeId(m, a->getId())); }, 1},
        {"read broken text", [&] { EXPECT_FALSE(K::read(m, "{\"x\":")); }, 0},
        {"clear", [&] { K::clear(m); }, 1},
        {"clear empty", [&] { K::clear(m); }, 0},
    };
    // Counts are taken as differences, so a step that fires unexpectedly is reported under its own
    // name and not under a later one.
    for (const auto& step : steps) {
        const int before = this->counter->calls;
        step.run();
        EXPECT_EQ(this->counter->calls - before, step.calls) << step.what;
    }
    // lastManager holds the manager pointer passed to the listener, which must be the fixture's
    // manager.
    EXPECT_EQ(this->counter->lastManager, this->manager.get());

    K::unlisten(m, this->counter);
    K::insert(m, a.get(), 0);
    // Seven calls came from the steps: three inserts, two notifies, one remove and one clear.
    // After unlistening, the insert of a adds nothing, so the total stays at 7.
    EXPECT_EQ(this->counter->calls, 7);
}

TYPED_TEST(ManagerTest, OrderLookUpAndVisibility)
{
    using K = TypeParam;
    auto& m = *this->manager;
    auto a = K::make(), b = K::make(), c = K::make();
    // a and c are appended with -1, then b goes in at position 1, so the expected order is a, b,
    // c.
    K::insert(m, a.get(), -1);
    K::insert(m, c.get(), -1);
    K::insert(m, b.get(), 1);
    ASSERT_EQ(m.getNumChildren(), 3u);
    EXPECT_EQ(m.getChild(0), a.get());
    EXPECT_EQ(m.getChild(1), b.get());
    EXPECT_EQ(m.getChild(2), c.get());
    EXPECT_EQ(K::byId(m, b->getId()), b);
    // No item is expected to hold id 0, so look-up must return null rather than some item.
    EXPECT_EQ(K::byId(m, 0), nullptr);

    K::show(m, b);
    // Showing sets every bit of the node mask and hiding clears it; the JSON test of note kinds
    // reads visibility back through these same two values.
    EXPECT_EQ(b->getNodeMask(), 0xFFFFFFFFu);
    K::hide(m, b);
    EXPECT_EQ(b->getNodeMask(), 0u);

    // An item of another manager is not touched.
    osg::ref_ptr<typename K::Manager> other = new typename K::Manager;
    auto foreign = K::make();
    K::insert(*other, foreign.get(), 0);
    // The item belongs to the other manager; hide, show and remove through this manager must leave
    // its mask and membership alone.
    const auto mask = foreign->getNodeMask();
    K::hide(m, foreign);
    K::show(m, foreign);
    EXPECT_EQ(foreign->getNodeMask(), mask);
    EXPECT_FALSE(K::removeId(m, foreign->getId()));
}

TYPED_TEST(ManagerTest, GroupsAndAttributesSurviveJson)
{
    using K = TypeParam;
    auto& m = *this->manager;
    auto a = K::make();
    a->setName("零件 A");
    a->setGroup(3, "评审组");
    a->setGroup(5, "B");
    a->CoordinationUserData({{"Time", "2024-01-02"}, {"State", "已修改"}, {"Extra", "x"}});
    // 2^60 + 7 cannot be held exactly in a double, which keeps only 53 bits of mantissa, so the id
    // survives only if it is written and read as an integer.
    a->setId((uint64_t(1) << 60) + 7); // above 2^53: must not pass through a double
    K::insert(m, a.get(), 0);
    auto b = K::make();
    K::insert(m, b.get(), 1);

    const std::string written = text(K::write(m));
    osg::ref_ptr<typename K::Manager> copy = new typename K::Manager;
    K::listen(*copy, this->counter);
    // Reading the whole document must notify the listener once, not once per entry.
    ASSERT_TRUE(K::read(*copy, written));
    EXPECT_EQ(this->counter->calls, 1);
    ASSERT_EQ(copy->getNumChildren(), 2u);
    auto* a2 = dynamic_cast<typename K::Item*>(copy->getChild(0));
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->getId(), a->getId());
    EXPECT_EQ(a2->getName(), "零件 A");
    EXPECT_EQ(a2->getGroup(), a->getGroup());
    EXPECT_EQ(a2->CoordinationUserData(), a->CoordinationUserData());
    // Writing the copy must give exactly the same text, so names, groups, user data and the large
    // id all round-trip without loss.
    EXPECT_EQ(text(K::write(*copy)), written);

    // Reading adds after what is there.
    ASSERT_TRUE(K::read(*copy, written));
    // A second read of the same two-entry document appends, going from 2 to 4 children, and does
    // not replace what is there.
    EXPECT_EQ(copy->getNumChildren(), 4u);
}

TYPED_TEST(ManagerTest, DamagedDocumentsChangeNothing)
{
    using K = TypeParam;
    auto& m = *this->manager;
    K::insert(m, K::make().get(), 0);
    K::listen(m, this->counter);
    const std::string key = K::listKey();
    // Each text is broken in its own way: empty, cut short, the wrong top-level type, the list key
    // holding a number, the key missing, a trailing comma, and 200000 unclosed brackets.
    const std::vector<std::string> bads = {"", "{", "[]", "null", "{\"" + key + "\": 5}", "{\"other\": []}",
                                           "{\"" + key + "\": [1, 2,]}",
                                           // deep enough to exhaust the stack of a recursive parser
                                           "{\"" + key + "\": " + std::string(200000, '[')};
    for (const std::string& bad : bads) {
        EXPECT_FALSE(K::read(m, bad)) << bad.substr(0, 40);
    }
    // Failed reads must leave the one item inserted before and must fire no notification.
    EXPECT_EQ(m.getNumChildren(), 1u);
    EXPECT_EQ(this->counter->calls, 0);

    // Entries that are not objects are skipped, members of the wrong kind read as absent.
    const std::string mixed = "{\"" + key +
                              "\": [7, \"x\", {\"Id\": \"12\", \"Name\": 3, \"Groups\": [{\"Number\": \"1\"}, 4],"
                              " \"Coordination\": [], \"Points\": [[1, 2]], \"Plane\": [0, 0, 0, 0],"
                              " \"Visible\": \"no\"}, {\"Id\": 42, \"Name\": \"ok\"}]}";
    EXPECT_TRUE(K::read(m, mixed));
    EXPECT_EQ(this->counter->calls, 1);
    ASSERT_EQ(m.getNumChildren(), 3u);
    auto* odd = dynamic_cast<typename K::Item*>(m.getChild(1));
    ASSERT_NE(odd, nullptr);
    // The Id given as the string "12" is not taken as an id, so this item ends up with some other
    // id.
    EXPECT_NE(odd->getId(), 12u);
    // Both group entries are ill-formed, one with a string Number and one a bare number, so no
    // group is kept.
    EXPECT_TRUE(odd->getGroup().empty());
    EXPECT_EQ(K::byId(m, 42)->getName(), "ok");
}

namespace {

// What a note or measure draws, with the frame its vertices stand in.
struct Drawn
{
    // The drawable as found in the scene graph; its vertices are in the local frame of its geode.
    osg::Drawable* drawable;
    // The product of the transforms on the path from the visited annotation down to the drawable's
    // geode.
    osg::Matrixd toWorld;
};

// Walks every child of the annotation and collects each drawable of each geode with the matrix
// that carries it to world coordinates.
std::vector<Drawn> drawnOf(osg::Node& annotation)
{
    struct Collect : osg::NodeVisitor
    {
        Collect() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Geode& geode) override
        {
            // getNodePath starts at the node accept was called on, so the matrix covers only
            // transforms inside the annotation itself.
            const osg::Matrixd toWorld = osg::computeLocalToWorld(getNodePath());
            for (unsigned i = 0; i < geode.getNumDrawables(); ++i)
                found.push_back({geode.getDrawable(i), toWorld});
        }
        std::vector<Drawn> found;
    } collect;
    annotation.accept(collect);
    return collect.found;
}

// The world points a drawing's points and lines stand at, as drawn.
std::vector<osg::Vec3d> drawnPoints(osg::Node& annotation)
{
    std::vector<osg::Vec3d> points;
    // Only geometries with a Vec3Array are read; other drawables such as text labels add no
    // points. osg multiplies row vectors, so a point times the matrix gives its world position.
    for (const Drawn& d : drawnOf(annotation))
        if (osg::Geometry* g = d.drawable->asGeometry())
            if (auto* v = dynamic_cast<osg::Vec3Array*>(g->getVertexArray()))
                for (const osg::Vec3& p : *v)
                    points.push_back(osg::Vec3d(p) * d.toWorld);
    return points;
}

} // namespace

// Notes and measures on a part of centimetres far from the origin are drawn where they were placed:
// as float world points their marks and leaders stood whole units beside the part.
TEST(Annotations, MarksAreDrawnWhereTheyStandFarFromTheOrigin)
{
    // A float holds about seven significant digits: near 3.95e7 its step is 4 units and near 5.2e6
    // it is 0.5, so offsets of a few hundredths survive only if the marks are stored near a local
    // origin and placed by a double transform.
    for (const double easting : {0.0, 5.2e6, 1e7, 3.95e7}) {
        SCOPED_TRACE(easting);
        const osg::Vec3d at(easting, 3.3e6, 120.0);
        // a and b lie millimetres apart, offset from the place at, so any rounding to float in
        // world space would show at the 1e-6 tolerance.
        const osg::Vec3d a = at + osg::Vec3d(0.0031, 0.0123, 0.0057), b = at + osg::Vec3d(0.0213, 0.0017, 0.0091);

        osg::ref_ptr<Note> note = new Note;
        note->setText("peg");
        note->setAnchor(a);
        note->setTextPosition(b);
        osg::ref_ptr<Note3D> shape = new Note3D;
        shape->setPoints({a, b, at});
        osg::ref_ptr<Measure> measure = new Measure;
        measure->SetTitle("gap");
        measure->setPoints({a, b});

        const std::vector<std::pair<osg::Node*, std::vector<osg::Vec3d>>> cases = {
            {note.get(), {a, a, b}}, {shape.get(), {a, b, at}}, {measure.get(), {a, b, a, b}}};
        for (const auto& [node, expected] : cases) {
            const std::vector<osg::Vec3d> drawn = drawnPoints(*node);
            ASSERT_EQ(drawn.size(), expected.size()) << node->className();
            for (std::size_t i = 0; i < drawn.size(); ++i)
                EXPECT_LT((drawn[i] - expected[i]).length(), 1e-6) << node->className() << " point " << i;
        }
        // The note's text stands at its text position.
        for (const Drawn& d : drawnOf(*note)) {
            if (auto* label = dynamic_cast<osgText::Text*>(d.drawable)) {
                EXPECT_LT((osg::Vec3d(label->getPosition()) * d.toWorld - b).length(), 1e-6);
            }
        }
    }
}

TEST(Notes, KindsClassNamesAndJson)
{
    struct Case
    {
        osg::ref_ptr<Note> note;
        const char* className;
        const char* type;
        bool is3D;
    };
    // Gives the 3D note a non-default shape and three points so both can be checked after the
    // round trip.
    osg::ref_ptr<Note3D> shape = new Note3D;
    shape->setShape(Note3D::Ellipse);
    shape->setPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // SNote still reports the class name "Note", so the manager must tell the kinds apart by type
    // name when it writes and reads them back.
    const std::vector<Case> cases = {
        {new Note, "Note", "Note", false},
        {new SNote, "Note", "SNote", false},
        {new PointNote, "PointNote", "PointNote", false},
        {shape, "3DNote", "3DNote", true},
    };
    osg::ref_ptr<NoteManager> m = new NoteManager;
    for (const auto& c : cases) {
        EXPECT_STREQ(c.note->className(), c.className);
        EXPECT_EQ(c.note->is3DNote(), c.is3D);
        c.note->setText("text of " + std::string(c.type));
        c.note->setAnchor({1, 2, 3});
        c.note->setTextPosition({4, 5, 6.25});
        m->InsertNotations(c.note, -1);
    }
    // Hiding the second note checks that visibility is stored: it must read back with mask 0 while
    // the others read back with every bit set.
    m->HideNote(cases[1].note);

    osg::ref_ptr<NoteManager> back = new NoteManager;
    ASSERT_TRUE(back->fromJson(text(m->toJson(false))));
    ASSERT_EQ(back->getNumChildren(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        auto* n = dynamic_cast<Note*>(back->getChild(i));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->typeName(), cases[i].type);
        EXPECT_EQ(n->getText(), cases[i].note->getText());
        EXPECT_EQ(n->getTextPosition(), osg::Vec3d(4, 5, 6.25));
        EXPECT_EQ(n->getNodeMask(), i == 1 ? 0u : 0xFFFFFFFFu);
    }
    auto* shape2 = dynamic_cast<Note3D*>(back->getChild(3));
    ASSERT_NE(shape2, nullptr);
    EXPECT_EQ(shape2->getShape(), Note3D::Ellipse);
    EXPECT_EQ(shape2->getPoints(), shape->getPoints());
}

TEST(Notes, LabelFollowsTheProcessWideLook)
{
    // Font size and colour are process-wide values; the test keeps the old size so it can restore
    // it for later tests.
    const int size = Note::fontSize;
    Note::fontSize = 22;
    Note::setFontColor(QColor(255, 0, 0));
    osg::ref_ptr<Note> note = new Note;
    note->setText("abc");
    // Size and colour are reset before the label is checked, so the label must hold the values it
    // took when the note and its text were made.
    Note::fontSize = size;
    Note::setFontColor(QColor("#1E90FF"));

    osgText::Text* label = nullptr;
    for (const Drawn& d : drawnOf(*note))
        if (!label)
            label = dynamic_cast<osgText::Text*>(d.drawable);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText().createUTF8EncodedString(), "abc");
    EXPECT_FLOAT_EQ(label->getCharacterHeight(), 22.0f);
    // Red 255, 0, 0 maps to the colour vector 1, 0, 0 with alpha 1.
    EXPECT_EQ(label->getColor(), osg::Vec4(1, 0, 0, 1));
}

TEST(Notes, ExportFileIsWrittenOnceAndReadsBack)
{
    osg::ref_ptr<NoteManager> m = new NoteManager;
    osg::ref_ptr<PointNote> note = new PointNote;
    note->setText("hello");
    m->InsertNotations(note, 0);
    const std::string path = QDir(nerio_test::scratchDir()).filePath("export.note").toLocal8Bit().toStdString();

    // With no file name set, toJson(true) must not create the file at the scratch path.
    m->toJson(true); // no file name yet: nothing written
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path.c_str())));
    m->setSavedJsonFileName(path);
    m->toJson(true);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path.c_str())));
    // Writing clears the saved file name, so a later toJson(true) writes nothing until a new name
    // is set.
    EXPECT_TRUE(m->getSavedJsonFileName().empty());

    QFile f(QString::fromLocal8Bit(path.c_str()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    osg::ref_ptr<NoteManager> back = new NoteManager;
    ASSERT_TRUE(back->fromJson(f.readAll().toStdString()));
    ASSERT_EQ(back->getNumChildren(), 1u);
    EXPECT_EQ(back->getNoteById(note->getId())->getText(), "hello");

    // A single note's own document is a note document too.
    const std::string one = QDir(nerio_test::scratchDir()).filePath("one.note").toStdString();
    EXPECT_TRUE(note->toDocument(one));
    EXPECT_FALSE(note->toDocument(QDir(nerio_test::scratchDir()).filePath("no/such/dir/x.note").toStdString()));
}

// Every name a note may be given reads back from the note file equal, a 1 MiB one too.
TEST(Notes, HardNamesReadBackEqualFromTheNoteFile)
{
    // The argument is the size of the largest name, 1 MiB, as the test's own heading states.
    const std::vector<hard_names::Name> names = hard_names::names(1 << 20);
    osg::ref_ptr<NoteManager> m = new NoteManager;
    for (const hard_names::Name& n : names) {
        osg::ref_ptr<PointNote> note = new PointNote;
        const QByteArray text = n.text.toUtf8();
        // The UTF-8 bytes are copied with their explicit length, so names holding NUL bytes are
        // kept whole.
        note->setText(std::string(text.constData(), std::size_t(text.size())));
        ASSERT_TRUE(m->InsertNotations(note.get(), -1));
    }
    const std::string path = QFile::encodeName(QDir(nerio_test::scratchDir()).filePath("hard-names.note")).toStdString();
    std::string error;
    // Written through JsonUtil::writeFile, the same writer as the note file, so the test checks
    // the bytes on disk and not just the in-memory text.
    ASSERT_TRUE(JsonUtil::writeFile(path, m->toJson(false), &error)) << error;
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    osg::ref_ptr<NoteManager> back = new NoteManager;
    ASSERT_TRUE(back->fromJson(bytes.toStdString()));
    const auto read = back->GetAllNote();
    ASSERT_EQ(read.size(), names.size());
    // Notes come back in insertion order, so each one is compared with the name at the same index.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& text = read[i]->getText();
        EXPECT_EQ(QString::fromUtf8(text.data(), int(text.size())), names[i].text) << names[i].what.toStdString();
    }
}

TEST(Measures, KindChoosesTheClass)
{
    osg::ref_ptr<MeasureManager> m = new MeasureManager;
    osg::ref_ptr<SurfaceAreaMeasure> area = new SurfaceAreaMeasure;
    area->SetTitle("Area");
    area->SetContent("12.5 mm2");
    area->setValue(12.5);
    area->setPoints({{0, 0, 0}, {1, 0, 0}});
    m->InsertMeasure(area, -1);
    // A measure of the volume kind inserted with default values, to check that its class alone
    // survives the round trip.
    m->InsertMeasure(new VolumeMeasure, -1);
    osg::ref_ptr<Measure> plain = new Measure;
    // Measure kind 3 on a plain Measure must read back as a plain Measure that keeps kind 3.
    plain->setMeasureType(3);
    m->InsertMeasure(plain, -1);

    osg::ref_ptr<MeasureManager> back = new MeasureManager;
    ASSERT_TRUE(back->fromJson(text(m->toJson())));
    ASSERT_EQ(back->getNumChildren(), 3u);
    auto* a = dynamic_cast<SurfaceAreaMeasure*>(back->getChild(0));
    ASSERT_NE(a, nullptr);
    // The surface area kind reads back as measure kind 16 and is rebuilt as a SurfaceAreaMeasure.
    EXPECT_EQ(a->getMeasureType(), 16);
    EXPECT_EQ(a->GetTitle(), "Area");
    EXPECT_EQ(a->GetContent(), "12.5 mm2");
    EXPECT_EQ(a->getValue(), 12.5);
    EXPECT_EQ(a->getPoints().size(), 2u);
    EXPECT_NE(dynamic_cast<VolumeMeasure*>(back->getChild(1)), nullptr);
    auto* p = dynamic_cast<Measure*>(back->getChild(2));
    EXPECT_EQ(p->getMeasureType(), 3);
    // All three report the class name "Measure", so the read-back class must come from the measure
    // kind, not from the class name.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_STREQ(back->getChild(i)->className(), "Measure");
}

TEST(Notes, PointNotePropertyWindowEditsOnlyWhenAskedTo)
{
    osg::ref_ptr<PointNote> note = new PointNote;
    note->setText("before");
    // Types into the open window and confirms it.
    auto typeAndConfirm = [] {
        // A zero-delay single shot runs only once the modal dialog's own event loop is processing
        // events, which lets it find and drive the open window.
        QTimer::singleShot(0, [] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            auto* edit = w->findChild<QPlainTextEdit*>("noteText");
            ASSERT_NE(edit, nullptr);
            edit->setPlainText("after");
            auto* box = w->findChild<QDialogButtonBox*>();
            // Clicks OK when the button box has one, and otherwise accepts the dialog directly.
            QPushButton* ok = box->button(QDialogButtonBox::Ok);
            if (ok)
                ok->click();
            else
                static_cast<QDialog*>(w)->accept();
        });
    };
    typeAndConfirm();
    note->ViewProperties();
    // The view window takes the typed text and the confirmation, yet must leave the note's text
    // unchanged.
    EXPECT_EQ(note->getText(), "before");
    typeAndConfirm();
    // The edit window applies the confirmed text to the note.
    note->EditProperties();
    EXPECT_EQ(note->getText(), "after");
}
