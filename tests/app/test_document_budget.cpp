// A model costs what it holds: its documents and a host's records are read within bounds no real
// review reaches, what lies past a bound is left as the file holds it, and running out of memory on
// the way refuses the one document, never the model.

#include "../panels/LogCapture.h"
#include "../reader/ReaderFixtures.h"
#include "support/ReplacedNew.h"

#include "WindowFiles.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"

#include <QMessageBox>
#include "view/SceneModel.h"
#include "view/UserView.h"
#include "vantor/animation/AnimationManager.h"
#include "vantor/animation/AnimationStorage.h"
#include "vantor/annotation/Drawing.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/dazoreader/DazoWriter.h"
#include "vantor/model/PMI.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/view/ViewManager.h"

#include <osg/Geode>
#include <osg/NodeVisitor>
#include <osgText/Text>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <map>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <string>

// Allocations of one size fail while a test asks for it: the size of a text the test put into a
// document, so what fails is that text's copy and nothing else of the program.
namespace {
std::atomic<std::size_t> g_failSize{0};
std::atomic<bool> g_onlyOffMainThread{false};
std::atomic<int> g_failed{0};
thread_local bool t_mainThread = false;
// Bytes asked of operator new, on every thread, while a test counts them.
std::atomic<bool> g_counting{false};
std::atomic<bool> g_countingMainThreadOnly{false};
std::atomic<std::uint64_t> g_asked{0};
} // namespace

bool replaced_new::throwsFor(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed) && (!g_countingMainThreadOnly.load(std::memory_order_relaxed) || t_mainThread))
        g_asked.fetch_add(size, std::memory_order_relaxed);
    const std::size_t failing = g_failSize.load(std::memory_order_relaxed);
    if (failing != 0 && size == failing && (!g_onlyOffMainThread || !t_mainThread)) {
        ++g_failed;
        return true;
    }
    return false;
}

using namespace reader_test;
using namespace Vantor::EntryBounds;

namespace {

// Answers every question "save" and counts them; nothing waits for a user.
struct SavingPrompts : Prompts
{
    int questions = 0;
    QStringList warnings;
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        ++questions;
        return QMessageBox::Save;
    }
    int choose(QWidget*, const QString&, const QString&, const QStringList&) override { return 0; }
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    void critical(QWidget*, const QString&, const QString&) override {}
    SavingPrompts() { Prompts::set(this); }
    ~SavingPrompts() override { Prompts::set(nullptr); }
};

struct FailAllocationsOfSize
{
    explicit FailAllocationsOfSize(std::size_t size, bool offMainThreadOnly = false)
    {
        t_mainThread = true;
        g_failed = 0;
        g_onlyOffMainThread = offMainThreadOnly;
        g_failSize = size;
    }
    ~FailAllocationsOfSize() { g_failSize = 0; }
};

// {"<list>": [entry(0), entry(1), ...]} of `count` entries.
std::string listOf(const std::string& key, std::size_t count, const std::function<std::string(std::size_t)>& entry,
                   const std::string& more = std::string())
{
    std::ostringstream out;
    out << "{\"" << key << "\":[";
    for (std::size_t i = 0; i < count; ++i)
        out << (i ? "," : "") << entry(i);
    out << "]" << more << "}";
    return out.str();
}

std::string note(std::size_t i)
{
    return "{\"Type\":\"Note\",\"Id\":" + std::to_string(1000 + i) + ",\"Text\":\"n" + std::to_string(i) +
           "\",\"Anchor\":[0,0,0]}";
}

std::string measure(std::size_t i)
{
    return "{\"Kind\":1,\"Id\":" + std::to_string(1000 + i) + ",\"Title\":\"d\",\"Points\":[[0,0,0],[1,1,1]]}";
}

std::string section(std::size_t i)
{
    return "{\"Id\":" + std::to_string(1000 + i) + ",\"Opened\":false,\"Plane\":[0,0,1,0]}";
}

std::string view(std::size_t i) { return "{\"ViewID\":" + std::to_string(1000 + i) + "}"; }

// An animation of `tracks` tracks of `keys` visibility keyframes each.
std::string animation(std::size_t tracks, std::size_t keys)
{
    std::ostringstream out;
    out << "{\"name\":\"a\",\"tracks\":[";
    for (std::size_t t = 0; t < tracks; ++t) {
        out << (t ? "," : "") << "{\"target\":{\"kind\":\"model\",\"id\":" << t + 1 << "},\"visibility\":[";
        for (std::size_t k = 0; k < keys; ++k)
            out << (k ? "," : "") << "{\"time\":" << k << ",\"visible\":true}";
        out << "]}";
    }
    out << "]}";
    return out.str();
}

std::string leftOut(std::size_t kept, std::size_t entries)
{
    return "only the first " + std::to_string(kept) + " of its " + std::to_string(entries) + " entries were read";
}

bool logged(const LogCapture& log, const std::string& text)
{
    return !log.lines.filter(QString::fromStdString(text)).isEmpty();
}

using window_files::open;
using window_files::save;
using window_files::member;

// What the work asked of operator new, in bytes.
std::uint64_t askedBy(const std::function<void()>& work)
{
    g_asked = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_asked.load();
}

// The archive at path with its member `key` holding text instead.
void replaceMember(const std::string& path, const std::string& key, const std::string& text)
{
    std::map<std::string, std::string> content = members(path);
    content[key] = text;
    pack(path, content);
}

// The text with the value of the first `"name":"...` in it put in place of what it held.
std::string withValue(std::string text, const std::string& name, const std::string& value)
{
    const std::string key = "\"" + name + "\":\"";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return text;
    const std::size_t from = at + key.size();
    return text.replace(from, text.find('"', from) - from, value);
}

} // namespace

// Every reader of a model's lists keeps as many entries as a model holds, counting what its manager
// holds already; the entries past that are left out and told in the log.
TEST(ModelCosts, EachReaderKeepsAsManyEntriesAsAModelHolds)
{
    struct Case
    {
        const char* name;
        std::size_t bound;
        std::size_t held;                         // already in the manager
        std::function<std::string(std::size_t)> entry;
        const char* list;
        std::function<std::size_t(const std::string&, std::size_t held)> read; // entries held after reading
    };
    const Case cases[] = {
        {"notes", Notes, 0, note, "note_list",
         [](const std::string& text, std::size_t) {
             osg::ref_ptr<Vantor::NoteManager> m = new Vantor::NoteManager;
             m->fromJson(text);
             return std::size_t(m->getNumChildren());
         }},
        {"notes after some", Notes, 300, note, "note_list",
         [](const std::string& text, std::size_t held) {
             osg::ref_ptr<Vantor::NoteManager> m = new Vantor::NoteManager;
             m->fromJson(listOf("note_list", held, note));
             m->fromJson(text);
             return std::size_t(m->getNumChildren());
         }},
        {"measures", Measures, 0, measure, "measure_list",
         [](const std::string& text, std::size_t) {
             osg::ref_ptr<Vantor::MeasureManager> m = new Vantor::MeasureManager;
             m->fromJson(text);
             return std::size_t(m->getNumChildren());
         }},
        {"sections", Sections, 0, section, "section_list",
         [](const std::string& text, std::size_t) {
             osg::ref_ptr<Vantor::SectionManager> m = new Vantor::SectionManager;
             m->fromJson(text);
             return std::size_t(m->getNumChildren());
         }},
        {"saved views", SavedViews, 0, view, "userview_list",
         [](const std::string& text, std::size_t) { return Vantor::UserView::readList(text).size(); }},
        {"animations", Animations, 0, [](std::size_t) { return animation(1, 1); }, "animations",
         [](const std::string& text, std::size_t) {
             std::vector<osg::ref_ptr<Vantor::AnimationSegment>> read;
             osg::ref_ptr<Vantor::AnimationSegment> first;
             std::string error;
             EXPECT_TRUE(Vantor::AnimationStorage::read(text, {}, read, first, error)) << error;
             return read.size();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t entries = c.bound - c.held + 2;
        std::string text = listOf(c.list, entries, c.entry);
        if (std::string(c.list) == "animations")
            text = listOf(c.list, entries, c.entry, ",\"version\":1");
        LogCapture log;
        EXPECT_EQ(c.read(text, c.held), c.bound);
        EXPECT_TRUE(logged(log, leftOut(c.bound - c.held, entries))) << log.lines.join('\n').toStdString();
    }
}

// The keyframes and tracks of all animations together are bounded too, and a default animation left
// out of the list makes the first the default.
TEST(ModelCosts, KeyframesPastTheirBoundAreLeftOut)
{
    LogCapture log;
    const std::string text = "{\"version\":1,\"default\":" + std::to_string(Animations + 1) + ",\"animations\":[" +
                             animation(2, Keyframes / 2 + 10) + [] {
                                 std::string more;
                                 for (std::size_t i = 0; i <= Animations; ++i)
                                     more += "," + animation(1, 1);
                                 return more;
                             }() + "]}";
    std::vector<osg::ref_ptr<Vantor::AnimationSegment>> read;
    osg::ref_ptr<Vantor::AnimationSegment> first;
    std::string error;
    ASSERT_TRUE(Vantor::AnimationStorage::read(text, {}, read, first, error)) << error;
    ASSERT_EQ(read.size(), Animations);
    EXPECT_EQ(first.get(), read.front().get());
    std::size_t keys = 0;
    for (const auto& segment : read)
        for (const auto& track : segment->getTracks())
            keys += track->channel(Vantor::AKT_Visibility).size();
    EXPECT_EQ(keys, Keyframes);
    EXPECT_TRUE(logged(log, "Animation document: " + std::to_string(20 + Animations - 1) + " keyframes left out"))
        << log.lines.join('\n').toStdString();
}

// Saved views share one room for the records of their models, notes, measures and sections: the view
// that would pass it and every view after it are left out, told in the log.
TEST(ModelCosts, SavedViewsShareTheirRoomForRecords)
{
    const std::string twoRecords = "{\"ViewID\":1,\"ModelState\":{\"7\":{\"mask\":1}},\"RefNotes\":[{\"Id\":3}]}";
    const std::string text = "{\"userview_list\":[" + twoRecords + "," + twoRecords + "," + twoRecords + ",{}]}";
    struct Case
    {
        std::size_t records;
        std::size_t views;
    };
    for (const Case& c : {Case{6, 4}, Case{5, 2}, Case{1, 0}}) {
        LogCapture log;
        Vantor::UserView::Room room;
        room.records = c.records;
        const auto views = Vantor::UserView::readList(text, room);
        EXPECT_EQ(views.size(), c.views) << c.records;
        EXPECT_EQ(logged(log, "views read; the next would pass"), c.views < 4) << c.records;
        std::size_t records = 0;
        for (const auto& v : views)
            records += v->recordCount();
        EXPECT_LE(records, c.records);
    }
}

// A label draws at most a bounded text, whole characters of it, then an ellipsis; the note keeps its
// whole text for the panels and the save.
TEST(ModelCosts, LabelsDrawABoundedText)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string han = "\xE4\xB8\xAD"; // one character, three bytes
    auto times = [](const std::string& s, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::size_t most = Vantor::Drawing::MaxLabelCharacters;
    struct Case
    {
        std::string text;
        std::string drawn;
    };
    const Case cases[] = {
        {"", ""},
        {times("a", most), times("a", most)},
        {times("a", most + 1), times("a", most) + ellipsis},
        {times(han, most), times(han, most)},
        {times(han, most + 5), times(han, most) + ellipsis},
        {times("a", most - 1) + times(han, 10), times("a", most - 1) + han + ellipsis},
        {times("a", 8u << 20), times("a", most) + ellipsis},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vantor::Drawing::labelText(c.text), c.drawn) << c.text.size();

    osg::ref_ptr<Vantor::NoteManager> notes = new Vantor::NoteManager;
    const std::string text(4u << 20, 'x');
    ASSERT_TRUE(notes->fromJson("{\"note_list\":[{\"Type\":\"Note\",\"Text\":\"" + text + "\"}]}"));
    EXPECT_EQ(notes->GetAllNote().at(0)->getText(), text);
}

// An annotation's text drawn in the view and its name are laid out from their first characters; the
// model keeps both whole, and a save writes them back whole.
TEST(ModelCosts, AnnotationTextsAreDrawnBounded)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("texts.dazo");
    const std::string saved = dir.file("saved.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    const std::string instances = member(path, "instance");
    ASSERT_GE(instances.size(), 8u);
    std::uint64_t firstId = 0;
    std::memcpy(&firstId, instances.data(), 8);
    const std::size_t most = 256;
    const std::string cut = std::string(most, 'x') + "\u2026";
    struct Case
    {
        std::string text;  // the annotation's name and its text
        std::size_t drawn; // characters
        std::string name;  // the start of the annotation node's name
        std::size_t named; // the bytes of its name
    };
    const Case cases[] = {{"M10", 3, "M10", 3},
                          {std::string(most, 'x'), most, std::string(most, 'x'), most},
                          {std::string(1u << 20, 'x'), most + 1, cut, cut.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        replaceMember(path, "pmi",
                      "{\"PMIDocs\":[{\"instanceId\":\"" + std::to_string(firstId) +
                          "\",\"id\":\"1\",\"PMIs\":[{\"id\":7,\"name\":\"" + c.text +
                          "\",\"defPlane\":\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\","
                          "\"color\":\"1 0 0 1\",\"dirX\":\"1 0 0\",\"dirY\":\"0 1 0\",\"symBasePnt\":\"0 0 0\","
                          "\"comTexts\":[{\"outBox\":\"0 0 0, 1 1 1\",\"texts\":[{\"content\":\"" +
                          c.text + "\"}]}]}]}]}");
        DazoReaderWriter reader;
        auto config = std::make_shared<ReaderConfig>();
        config->readPMI = true;
        reader.setConfig(config);
        osg::ref_ptr<osg::Node> top = reader.readNode(path);
        ASSERT_TRUE(top.valid()) << reader.lastError();
        struct Labels : osg::NodeVisitor
        {
            Labels() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(0xffffffffu); }
            void apply(osg::Group& group) override
            {
                if (dynamic_cast<Vantor::PMI*>(&group))
                    names.push_back(group.getName());
                traverse(group);
            }
            void apply(osg::Geode& geode) override
            {
                for (unsigned i = 0; i < geode.getNumDrawables(); ++i)
                    if (auto* text = dynamic_cast<osgText::Text*>(geode.getDrawable(i)))
                        sizes.push_back(text->getText().size());
            }
            std::vector<std::size_t> sizes;
            std::vector<std::string> names;
        } labels;
        top->accept(labels);
        EXPECT_EQ(labels.sizes, std::vector<std::size_t>{c.drawn});
        ASSERT_EQ(labels.names.size(), 1u);
        EXPECT_EQ(labels.names[0].size(), c.named);
        EXPECT_EQ(labels.names[0].substr(0, c.name.size()), c.name);

        DazoWriter writer;
        ASSERT_TRUE(writer.saveNode(saved, top, {})) << writer.lastError();
        const std::string written = member(saved, "pmi");
        EXPECT_NE(written.find("\"name\":\"" + c.text + "\""), std::string::npos);
        EXPECT_NE(written.find("\"content\":\"" + c.text + "\""), std::string::npos);
    }
}

// A model whose note document holds more notes than a model does opens with as many as it holds; the
// window says the document was read in part, a save leaves it as stored, and a save after a change
// keeps the stored document beside the new one.
TEST(ModelCosts, ADocumentCutByItsBoundIsKeptAsStored)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.note = listOf("note_list", Notes + 2, note);
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    SavingPrompts prompts;
    LogCapture log;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    osg::ref_ptr<Vantor::NoteManager> notes = w.sceneModel()->getNoteManager();
    EXPECT_EQ(notes->getNumChildren(), Notes);
    EXPECT_TRUE(w.documentReadInPart("note").contains(QString::fromStdString(leftOut(Notes, Notes + 2))))
        << w.documentReadInPart("note").toStdString();
    EXPECT_FALSE(w.hasUnsavedChanges());
    ASSERT_TRUE(save(w));
    EXPECT_TRUE(member(path, "note") == docs.note); // as stored, byte for byte

    osg::ref_ptr<Vantor::Note> added = new Vantor::Note;
    added->setText("new");
    ASSERT_TRUE(notes->InsertNotations(added.get(), -1));
    ASSERT_TRUE(save(w));
    EXPECT_EQ(prompts.questions, 1); // the document read in part is kept beside the new one: said first
    EXPECT_NE(member(path, "note").find("\"new\""), std::string::npos);
    EXPECT_TRUE(member(path, "note-original") == docs.note);
}

// A host's record adds as many notes or views as one record may and as the model has room for; the
// ids it answers are those added.
TEST(ModelCosts, HostRecordsAddAsManyAsTheModelHolds)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.note = listOf("note_list", 600, note);
    docs.view = listOf("userview_list", SavedViews - 300, view);
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    SavingPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    auto ids = [](const QString& list) { return list.split(' ', Qt::SkipEmptyParts).size(); };
    struct Case
    {
        const char* name;
        std::function<QString()> add;
        int added;
    };
    const Case cases[] = {
        {"notes into room for 400", [&] { return w.addNotesFromValue(-1, QString::fromStdString(listOf("note_list", 700, note))); }, 400},
        {"notes into a full model", [&] { return w.addNotesFromValue(0, QString::fromStdString(listOf("note_list", 5, note))); }, 0},
        {"views into room for 300", [&] { return w.addViewsFromValue(-1, QString::fromStdString(listOf("userview_list", 700, view))); }, 300},
        {"views into a full model", [&] { return w.addViewsFromValue(0, QString::fromStdString(listOf("userview_list", 1, view))); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.add()), c.added) << c.name;
    EXPECT_EQ(w.sceneModel()->getNoteManager()->getNumChildren(), Notes);
    EXPECT_EQ(w.sceneModel()->getViewManager()->getNumChildren(), SavedViews);

    // One record adds at most as many as a record may, however much room the model has.
    w.on_actionUnload_triggered();
    ASSERT_TRUE(open(w, path));
    w.sceneModel()->getNoteManager()->ClearAllNotation();
    EXPECT_EQ(ids(w.addNotesFromValue(-1, QString::fromStdString(listOf("note_list", HostNotes + 5, note)))),
              int(HostNotes));
}

// Running out of memory while a document is read refuses that document alone, on the window's thread
// and on the loader's: the model opens without it, the log says why, and a save keeps it as stored.
TEST(ModelCosts, RunningOutOfMemoryRefusesTheDocumentAlone)
{
    dazo_test::ScratchDir dir;
    SavingPrompts prompts;
    const std::size_t textSize = 3u << 20;
    const std::string text(textSize, 'x');
    struct Case
    {
        const char* name;
        const char* document;
        bool offMainThread;
        const char* line;
    };
    const Case cases[] = {
        // Notes are made on the window's thread; a copy of the text fails there.
        {"a note of the window's thread", "note", false, "document was not read: there is not enough memory for it"},
        // Saved views are made on the loader's thread.
        {"a view of the loader's thread", "view", true, "The model's view document was not read: there is not enough memory for it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.document) + ".dazo");
        Vantor::DazoLayout::ProgramDocuments docs;
        if (std::string(c.document) == "note")
            docs.note = "{\"note_list\":[{\"Type\":\"Note\",\"Text\":\"" + text + "\"}," + note(1) + "]}";
        else
            docs.view = "{\"userview_list\":[{\"ViewID\":5,\"ViewName\":\"" + text + "\"}," + view(1) + "]}";
        ASSERT_TRUE(writeSmallAssembly(path, docs));
        LogCapture log;
        MainWindow w;
        {
            FailAllocationsOfSize fail(textSize + 1, c.offMainThread);
            ASSERT_TRUE(open(w, path));
            EXPECT_GT(g_failed.load(), 0);
        }
        EXPECT_EQ(w.sceneModel()->getNoteManager()->getNumChildren(), 0u);
        EXPECT_EQ(w.sceneModel()->getViewManager()->getNumChildren(), 0u);
        EXPECT_TRUE(logged(log, c.line)) << log.lines.join('\n').toStdString();
        EXPECT_FALSE(w.documentReadInPart(c.document).isEmpty());
        ASSERT_TRUE(save(w));
        const std::string kept = std::string(c.document) == "note" ? docs.note : docs.view;
        EXPECT_TRUE(member(path, c.document) == kept);
    }

    // Inflating a document that the memory left cannot hold leaves it unread: the model is read.
    const std::string path = dir.file("inflate.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.measure = "{\"measure_list\":[]}" + std::string(textSize - 19, ' ');
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    DazoReaderWriter reader;
    osg::ref_ptr<osg::Node> root;
    {
        FailAllocationsOfSize fail(textSize + 1);
        root = reader.readNode(path);
    }
    EXPECT_TRUE(root.valid());
    EXPECT_EQ(reader.UnreadDocuments().count("measure"), 1u);
}

// A text of a model, a view or a host's record costs the pieces its field holds, not its length: a
// field of millions of separators is refused or read for its first pieces, and costs no more than
// a field of the same length that reads well. Each row reads its long field and then its twin of the
// same length; the first must ask operator new for little more than the second.
TEST(ModelCosts, TextsCostThePiecesTheirFieldHolds)
{
    dazo_test::ScratchDir dir;
    SavingPrompts prompts;
    const std::size_t n = 4u << 20;
    const std::string plain = dir.file("plain.dazo");
    ASSERT_TRUE(writeSmallAssembly(plain));
    const std::string geometry = member(plain, "geometry");
    ASSERT_NE(geometry.find("\"normal\":\""), std::string::npos);
    std::uint64_t firstId = 0;
    const std::string instances = member(plain, "instance");
    ASSERT_GE(instances.size(), 8u);
    std::memcpy(&firstId, instances.data(), 8);
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    const std::string identityCommas = "1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1";
    auto annotation = [&](const std::string& defPlane, const std::string& colour) {
        return "{\"PMIDocs\":[{\"instanceId\":\"" + std::to_string(firstId) + "\",\"id\":\"1\",\"PMIs\":[{\"id\":7,"
               "\"defPlane\":\"" + defPlane + "\",\"color\":\"" + colour + "\",\"dirX\":\"1 0 0\",\"dirY\":\"0 1 0\","
               "\"symBasePnt\":\"0 0 0\"}]}]}";
    };
    // An annotation with a name and one text; its twin holds the long text as its font's name, which the
    // library keeps as wide as the others but the view never takes.
    // Drawn only under the instance the file holds: its id is taken from that file.
    auto annotationTexts = [&](const std::string& path, const std::string& name, const std::string& content,
                               const std::string& font) {
        const std::string records = member(path, "instance");
        std::uint64_t id = 0;
        if (records.size() >= 8)
            std::memcpy(&id, records.data(), 8);
        return "{\"PMIDocs\":[{\"instanceId\":\"" + std::to_string(id) + "\",\"id\":\"1\",\"PMIs\":[{\"id\":7,"
               "\"name\":\"" + name + "\",\"defPlane\":\"" + identity + "\",\"color\":\"1 0 0 1\",\"dirX\":\"1 0 0\","
               "\"dirY\":\"0 1 0\",\"symBasePnt\":\"0 0 0\",\"comTexts\":[{\"outBox\":\"0 0 0, 1 1 1\",\"texts\":[{"
               "\"fontName\":\"" + font + "\",\"content\":\"" + content + "\"}]}]}]}]}";
    };
    auto savedView = [&](const std::string& centre, const std::string& rotation, const std::string& matrix) {
        return "{\"userview_list\":[{\"ViewID\":5,\"ViewName\":\"v\",\"ManipulatorState\":{\"ManipulatorType\":0,"
               "\"Center\":\"" + centre + "\",\"Rotation\":\"" + rotation + "\",\"Distance\":3},\"ModelState\":{\"" +
               std::to_string(firstId) + "\":{\"mask\":1,\"matrix\":\"" + matrix + "\"}}}]}";
    };
    const std::string commas(n, ','), blanks(n, ' ');
    std::string ones;
    for (std::size_t i = 0; i < n / 2; ++i)
        ones += "1 ";
    // Its twin: a text of the same length that reads as the writer writes it (blanks between commas
    // are ignored; the rest of a number's text after its digits is not read).
    const std::string centreTwin = "1, 2, 3" + std::string(n - 7, ' ');
    const std::string pointTwin = "0 0 1" + std::string(n - 5, 'x');
    const std::string planeTwin = identity + std::string(n - identity.size(), 'x');
    struct Case
    {
        const char* name;
        std::function<void(bool twin, const std::string& path)> write; // the model to read
        std::function<void(const std::string& path)> read;
    };
    auto readModel = [](const std::string& path) {
        DazoReaderWriter reader;
        EXPECT_TRUE(reader.readNode(path).valid()) << reader.lastError();
    };
    auto readAnnotations = [](const std::string& path) {
        DazoReaderWriter reader;
        auto config = std::make_shared<ReaderConfig>();
        config->readPMI = true;
        reader.setConfig(config);
        EXPECT_TRUE(reader.readNode(path).valid()) << reader.lastError();
    };
    auto openModel = [](const std::string& path) {
        MainWindow w;
        EXPECT_TRUE(open(w, path));
        EXPECT_EQ(w.sceneModel()->getViewManager()->getNumChildren(), 1u);
    };
    const Case cases[] = {
        {"a plane's normal of blanks",
         [&](bool twin, const std::string& path) {
             replaceMember(path, "geometry", withValue(geometry, "normal", twin ? pointTwin : blanks));
         },
         readModel},
        {"an annotation's plane of blanks",
         [&](bool twin, const std::string& path) {
             replaceMember(path, "pmi", annotation(twin ? planeTwin : blanks, "1 2 3 4"));
         },
         readModel},
        {"an annotation's colour of one-character pieces",
         [&](bool twin, const std::string& path) {
             replaceMember(path, "pmi", annotation(identity, twin ? "1 2 3 4" + std::string(n - 7, 'x') : ones));
         },
         readModel},
        {"an annotation's long name",
         [&](bool twin, const std::string& path) {
             replaceMember(path, "pmi", twin ? annotationTexts(path, "a", "M10", blanks) : annotationTexts(path, blanks, "M10", "a"));
         },
         readAnnotations},
        {"an annotation's long text",
         [&](bool twin, const std::string& path) {
             replaceMember(path, "pmi", twin ? annotationTexts(path, "a", "M10", blanks) : annotationTexts(path, "a", blanks, "a"));
         },
         readAnnotations},
        {"a saved view's centre of commas",
         [&](bool twin, const std::string& path) {
             Vantor::DazoLayout::ProgramDocuments docs;
             docs.view = savedView(twin ? centreTwin : commas, "0 0 0 1", identityCommas);
             ASSERT_TRUE(writeSmallAssembly(path, docs));
         },
         openModel},
        {"a saved view's rotation of one-character pieces",
         [&](bool twin, const std::string& path) {
             Vantor::DazoLayout::ProgramDocuments docs;
             docs.view = savedView("1, 2, 3", twin ? "0 0 0 1" + std::string(n - 7, 'x') : ones, identityCommas);
             ASSERT_TRUE(writeSmallAssembly(path, docs));
         },
         openModel},
        {"a saved view's model matrix of commas",
         [&](bool twin, const std::string& path) {
             Vantor::DazoLayout::ProgramDocuments docs;
             docs.view = savedView("1, 2, 3", "0 0 0 1", twin ? identityCommas + std::string(n - identityCommas.size(), ' ') : commas);
             ASSERT_TRUE(writeSmallAssembly(path, docs));
         },
         openModel},
        {"a host's view whose centre is commas",
         [&](bool twin, const std::string& path) {
             ASSERT_TRUE(writeSmallAssembly(path));
             dazo_test::writeFile(path + ".view", savedView(twin ? centreTwin : commas, "0 0 0 1", identityCommas));
         },
         [&](const std::string& path) {
             MainWindow w;
             ASSERT_TRUE(open(w, path));
             const QString record = QString::fromStdString(dazo_test::readFile(path + ".view"));
             EXPECT_FALSE(w.addViewsFromValue(-1, record).isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t asked[2];
        for (bool twin : {false, true}) {
            const std::string path = dir.file(std::string(twin ? "twin" : "long") + ".dazo");
            ASSERT_TRUE(writeSmallAssembly(path));
            c.write(twin, path);
            asked[twin] = askedBy([&] { c.read(path); });
        }
        EXPECT_LT(double(asked[false]), double(asked[true]) + 2.0 * n)
            << "long " << asked[false] << " bytes, twin " << asked[true];
    }
}

// An instance member is checked as its records come, and its count against what the read may make
// before anything is sized by it: a member of zeros is refused at its first record, one of more
// records than a read may make at once.
TEST(ModelCosts, InstanceRecordsAreCheckedAsTheyCome)
{
    dazo_test::ScratchDir dir;
    struct Case
    {
        const char* name;
        const char* key;
        std::uint64_t records;
        unsigned recordSize;
        const char* reason;
    };
    const Case cases[] = {
        {"zeros", "instance", 100000, 104, "instance record 0 has the id 0"},
        {"past the bound", "instance", 250001, 104, "places more than 250000 models in all"},
        {"an index past the bound", "protoindex", 250001, 16, "lists 250001 prototypes, more than the 250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("m.dazo");
        ASSERT_TRUE(writeSmallAssembly(path));
        const std::string zeros(c.records * c.recordSize, '\0');
        replaceMember(path, c.key, zeros);
        DazoReaderWriter reader;
        const std::uint64_t asked = askedBy([&] { EXPECT_FALSE(reader.readNode(path).valid()); });
        EXPECT_NE(std::string(reader.lastError()).find(c.reason), std::string::npos) << reader.lastError();
        EXPECT_LT(asked, zeros.size() / 8) << asked << " bytes asked";
    }
}

// A path longer than the system takes, from a model's property member or a host's bill of materials,
// is refused as such: the reason names its length, not its text.
TEST(ModelCosts, PathsLongerThanAPathMayBeAreRefusedUnquoted)
{
    dazo_test::ScratchDir dir;
    std::string longPath;
    while (longPath.size() < 100000)
        longPath += "a/";
    const std::string path = dir.file("m.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    replaceMember(path, "property", withValue(member(path, "property"), "path", longPath + "part.dazo"));
    struct Case
    {
        const char* name;
        std::function<bool(DazoReaderWriter&)> read;
    };
    const Case cases[] = {
        {"a dispersed instance's path", [&](DazoReaderWriter& r) { return r.readNode(path).valid(); }},
        {"a part of a host's bill of materials",
         [&](DazoReaderWriter& r) {
             return r.readBomValue("{\"version\":\"1.0.0\",\"bom\":{\"name\":\"B\",\"children\":[{\"name\":\"p\",\"path\":\"/" +
                                   longPath + "p.dazo\"}]}}").valid();
         }},
        {"a relative part of a host's bill of materials",
         [&](DazoReaderWriter& r) {
             return r.readBomValue("{\"version\":\"1.0.0\",\"bom\":{\"name\":\"B\",\"path\":\"" + longPath + "\"}}").valid();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DazoReaderWriter reader;
        EXPECT_FALSE(c.read(reader));
        const std::string error = reader.lastError();
        EXPECT_NE(error.find("longer than a path may be"), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 1000u);
    }
}

// A save takes the documents on the window's thread and makes their text on another: a model of
// hundreds of saved views with pictures holds tens of megabytes of documents, and the window's thread
// copying them held the window (and a host) for half a second and more. Running out of memory while the
// text is made fails that save, said, and leaves the file as it was.
TEST(ModelCosts, ASaveMakesItsDocumentsTextOffTheWindowsThread)
{
    // Pictures of noise: their PNG hardly packs, some 50 kB each.
    QImage noise(128, 128, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    const std::string picture = png.toBase64().toStdString();
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("pictures.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.view = listOf("userview_list", 400, [&](std::size_t i) {
        return "{\"ViewID\":" + std::to_string(1000 + i) + ",\"ViewName\":\"v" + std::to_string(i) +
               "\",\"ImageState\":{\"image_base64\":\"" + picture + "\"}}";
    });
    ASSERT_GT(docs.view.size(), std::size_t(20) << 20);
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    const std::string before = dazo_test::readFile(path);

    SavingPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    ASSERT_EQ(w.sceneModel()->getViewManager()->getNumChildren(), 400u);
    const std::size_t viewText = ObjectLoader::documentsOf(w.sceneModel()).at("view")->size();
    ASSERT_GT(viewText, std::size_t(20) << 20);

    {
        // The one text of the view document fails where it is made.
        FailAllocationsOfSize fail(viewText + 1, true);
        QSignalSpy failed(w.loader(), &ObjectLoader::saveFileFailed);
        w.on_actionSave_triggered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isBusy(); }, 60000));
        EXPECT_GT(g_failed.load(), 0);
        EXPECT_EQ(prompts.warnings.size(), 1) << "the user is told the save failed";
        if (!prompts.warnings.isEmpty()) {
            EXPECT_TRUE(prompts.warnings.first().contains(
                QCoreApplication::translate("MainWindow", "there is not enough memory to write the model's documents")))
                << prompts.warnings.first().toStdString();
        }
    }
    EXPECT_TRUE(dazo_test::readFile(path) == before) << "the file is left as it was";

    t_mainThread = true;
    g_countingMainThreadOnly = true;
    bool saved = false;
    const std::uint64_t asked = askedBy([&] { saved = save(w); });
    g_countingMainThreadOnly = false;
    ASSERT_TRUE(saved);
    EXPECT_LT(asked, viewText / 4) << "bytes the window's thread asked for while the " << viewText
                                   << "-byte view document was saved";
    EXPECT_TRUE(member(path, "view") == docs.view) << "the saved views go back as the file held them";
    EXPECT_FALSE(w.hasUnsavedChanges());
}
