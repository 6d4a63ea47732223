// Saving a model writes the bookmark file beside it. Driven as a user drives the window: the panel's
// buttons, the save and its questions through the dialog seam; the files are then read back. What the
// bookmark file held stays unless the user let it go, nothing is written before every question of the
// save is answered, what is written reads back whole, and a model refuses a view, note, measure or
// section it has no room for.

#include "../panels/LogCapture.h"
#include "../reader/ReaderFixtures.h"
#include "ViewEvents.h"

#include "WindowFiles.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "panels/BookmarkDialog.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkWidget.h"
#include "panels/CoordinationEntries.h"
#include "panels/CoordinationTreeWidget.h"
#include "panels/CoordinationWidget.h"
#include "support/BookmarkFiles.h"
#include "support/FrameWait.h"
#include "support/HostilePictures.h"
#include "support/LoopTicker.h"
#include "support/TestSupport.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/note/Note.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/view/ViewManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

using namespace Vantor::EntryBounds;

namespace {

// Answers as the user of each step would: the bookmark dialog, the questions (Yes, OK or Save unless
// told otherwise), the file-changed choice and the save-as dialog; counts what it was shown.
struct UserPrompts : Prompts
{
    QString bookmarkName = QStringLiteral("Added");
    QMessageBox::StandardButton answer = QMessageBox::NoButton; // NoButton: the first button offered
    int choice = 0;
    QStringList questions; // "title|text"
    QStringList warnings;

    UserPrompts() { Prompts::set(this); }
    ~UserPrompts() override { Prompts::set(nullptr); }

    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override
    {
        questions << title + "|" + text;
        if (answer != QMessageBox::NoButton)
            return answer;
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Save})
            if (buttons & b)
                return b;
        return QMessageBox::Cancel;
    }
    int choose(QWidget*, const QString& title, const QString& text, const QStringList&) override
    {
        questions << title + "|" + text;
        return choice;
    }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    void warning(QWidget*, const QString& title, const QString& text) override { warnings << title + "|" + text; }
    void information(QWidget*, const QString&, const QString&) override {}
    void critical(QWidget*, const QString&, const QString&) override {}
    int exec(QDialog* dialog) override
    {
        if (auto* d = dynamic_cast<BookmarkDialog*>(dialog)) {
            d->nameEdit()->setText(bookmarkName);
            d->descriptionEdit()->setPlainText(QString());
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
};

std::string listOf(const std::string& key, std::size_t count, const std::function<std::string(std::size_t)>& entry)
{
    std::ostringstream out;
    out << "{\"" << key << "\":[";
    for (std::size_t i = 0; i < count; ++i)
        out << (i ? "," : "") << entry(i);
    out << "]}";
    return out.str();
}

// Saved views of a name each, with a picture like that of a real view when given.
std::string views(std::size_t count, const QByteArray& png = QByteArray())
{
    const std::string picture = png.toBase64().toStdString();
    return listOf("userview_list", count, [&](std::size_t i) {
        std::string view = "{\"ViewID\":" + std::to_string(1000 + i) + ",\"ViewName\":\"View " + std::to_string(i) + "\"";
        if (!picture.empty())
            view += ",\"ImageState\":{\"image_base64\":\"" + picture + "\"}";
        return view + "}";
    });
}

// Bookmarks of another program or of an earlier review: no saved view of the model stands for them.
QByteArray foreignBookmarks(int count, int firstId = 42)
{
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += "<bookmark><Name type=\"10\">Foreign " + QByteArray::number(i + 1) +
                   "</Name><Description type=\"10\">kept</Description><bookmarkId type=\"5\">" +
                   QByteArray::number(firstId + i) + "</bookmarkId></bookmark>";
    return bookmark_file_test::bookmarkFile(entries);
}

// Bookmarks as the program writes them: a thumbnail each.
QByteArray programBookmarks(const QStringList& names, qulonglong firstId)
{
    BookmarkRecordList list;
    for (int i = 0; i < names.size(); ++i) {
        auto* record = new BookmarkRecord;
        record->insert(BookmarkKey::name(), names.at(i));
        record->insert(BookmarkKey::description(), QString());
        record->insert(BookmarkKey::thumbnail(), bookmark_file_test::viewThumbnail(i));
        record->insert(BookmarkKey::id(), firstId + qulonglong(i));
        list.append(record);
    }
    const QString path = nerio_test::scratchDir() + "/program-written.bmk";
    BookmarkParser parser;
    if (!parser.save(path, &list))
        return QByteArray();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The bookmarks of both files in one, those of the first first.
QByteArray combined(const QByteArray& first, const QByteArray& second)
{
    const int from = second.indexOf("<bookmark>");
    const int to = second.lastIndexOf("</bookmarks>");
    QByteArray out = first;
    return out.insert(out.lastIndexOf("</bookmarks>"), second.mid(from, to - from));
}

void writeBytes(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray bytesOf(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What a read of the bookmark file gives: the names, and whether it was read whole.
struct ReadBack
{
    QStringList names;
    bool whole = false;
};

ReadBack readBack(const std::string& path)
{
    ReadBack back;
    BookmarkParser parser;
    std::unique_ptr<BookmarkRecordList> list = parser.read(QString::fromStdString(path));
    if (!list)
        return back;
    back.whole = !parser.readInPart() && parser.errorString().isEmpty();
    for (const BookmarkRecord* record : list->records())
        back.names << record->value(BookmarkKey::name()).toString();
    return back;
}

QStringList rows(MainWindow& w)
{
    QStringList texts;
    QListWidget* list = w.bookmarkPanel()->listWidget();
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

using window_files::open;
using window_files::save;
using window_files::member;

// Window spots (normalised) where the ray meets a part's face, whatever annotation is drawn before it:
// a model full of notes draws their labels over its parts.
std::vector<osg::Vec2d> faceSpots(osgViewer::View* view)
{
    std::vector<osg::Vec2d> spots;
    osg::ref_ptr<Vantor::Model> top = Vantor::Model::GetTopModel(view->getSceneData());
    const osg::NodePath path = Vantor::OsgHelper::computeNodePath(top.get());
    for (double y = -0.6; y <= 0.6; y += 0.1)
        for (double x = -0.6; x <= 0.6; x += 0.1) {
            osgUtil::LineSegmentIntersector::Intersections hits;
            if (!view->computeIntersections(view->getCamera(), osgUtil::Intersector::PROJECTION, x, y, path, hits))
                continue;
            for (const auto& hit : hits)
                if (Vantor::DazoData::find<Vantor::DazoData::FaceData>(hit.drawable.get())) {
                    spots.emplace_back(x, y);
                    break;
                }
        }
    return spots;
}

std::size_t viewCount(MainWindow& w)
{
    return w.sceneModel()->getViewManager()->getNumChildren();
}

} // namespace

// Bookmarks read from the file that no saved view stands for are kept by a save, however the panel was
// refilled since; bookmarks the user deleted (a saved view, or all of them) are not.
TEST(BookmarkSaves, ASaveKeepsWhatTheBookmarkFileHeld)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QStringList foreign{"Foreign 1", "Foreign 2", "Foreign 3", "Foreign 4", "Foreign 5"};
    struct Case
    {
        const char* name;
        std::size_t savedViews; // in the model: "View 0", ... of ids 1000, ...
        QByteArray file;
        std::function<void(MainWindow&, UserPrompts&)> act;
        QStringList listedAfter; // the panel after the user's steps
        QStringList written;     // the bookmark file after the save
    };
    const Case cases[] = {
        {"5 bookmarks of another program, one added by the panel's button", 0, foreignBookmarks(5),
         [](MainWindow& w, UserPrompts&) { w.bookmarkPanel()->on_pushButtonAddBookmark_pressed(); }, {"Added"},
         QStringList{"Added"} + foreign},
        {"2 bookmarks the program wrote, one added by the ribbon", 0, programBookmarks({"Front", "Side"}, 7),
         [](MainWindow& w, UserPrompts&) { w.on_actionNewBookmark_triggered(); }, {"Added"}, {"Added", "Front", "Side"}},
        {"a model with saved views: the file's own bookmarks stay beside them", 2,
         combined(programBookmarks({"View 0", "View 1"}, 1000), foreignBookmarks(2)),
         [](MainWindow& w, UserPrompts&) { w.bookmarkPanel()->on_pushButtonAddBookmark_pressed(); },
         {"View 0", "View 1", "Added"}, {"View 0", "View 1", "Added", "Foreign 1", "Foreign 2"}},
        {"a saved view deleted: its bookmark goes, the others stay", 2,
         combined(programBookmarks({"View 0", "View 1"}, 1000), foreignBookmarks(1)),
         [](MainWindow& w, UserPrompts&) {
             w.bookmarkPanel()->listWidget()->setCurrentRow(1);
             w.bookmarkPanel()->on_pushButtonDeleteBookmark_pressed();
         },
         {"View 0"}, {"View 0", "Foreign 1"}},
        {"every bookmark cleared", 0, foreignBookmarks(5),
         [](MainWindow& w, UserPrompts&) {
             w.bookmarkPanel()->on_pushButtonAddBookmark_pressed();
             w.bookmarkPanel()->on_pushButtonClearBookmark_pressed();
         },
         {}, {}},
    };
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dazo_test::ScratchDir dir;
        Vantor::DazoLayout::ProgramDocuments docs;
        if (c.savedViews)
            docs.view = views(c.savedViews);
        ASSERT_TRUE(reader_test::writeSmallAssembly(dir.file("m.dazo"), docs));
        ASSERT_FALSE(c.file.isEmpty());
        writeBytes(dir.file("m.bmk"), c.file);

        UserPrompts prompts;
        ASSERT_TRUE(open(w, dir.file("m.dazo")));
        ASSERT_EQ(readBack(dir.file("m.bmk")).whole, true);
        c.act(w, prompts);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows(w) == c.listedAfter; }, 5000)) << rows(w).join(",").toStdString();
        const int asked = prompts.questions.size();
        ASSERT_TRUE(save(w));
        EXPECT_EQ(prompts.questions.size(), asked) << "the save asks nothing";
        const ReadBack back = readBack(dir.file("m.bmk"));
        EXPECT_TRUE(back.whole);
        EXPECT_EQ(back.names.join(", ").toStdString(), c.written.join(", ").toStdString());

        // A second save keeps them too.
        ASSERT_TRUE(save(w));
        EXPECT_EQ(readBack(dir.file("m.bmk")).names.join(", ").toStdString(), c.written.join(", ").toStdString());
        w.unLoadFile();
    }
}

// The bookmark file is written with the model, after every question of the save: a save the user
// cancels at any question leaves the model and the bookmark file as they were.
TEST(BookmarkSaves, NothingIsWrittenBeforeEveryQuestionIsAnswered)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    // A saved view holding a member the program does not read: the view document is read in part.
    const std::string partialViews = "{\"userview_list\":[{\"ViewID\":1000,\"ViewName\":\"Kept\",\"Unknown\":[1,2]}]}";
    struct Case
    {
        const char* name;
        bool readInPart;
        bool changedMeanwhile; // someone else writes the model after it was opened
        QMessageBox::StandardButton answer;
        int choice;         // at the file-changed question: 0 write over, 1 save as, 2 cancel
        const char* asked;  // the title of the question answered last
        bool written;
    };
    const Case cases[] = {
        {"read in part, Cancel", true, false, QMessageBox::Cancel, 0, "Save", false},
        {"changed by someone else, Cancel", false, true, QMessageBox::NoButton, 2, "File changed", false},
        {"changed by someone else, Save as, no file chosen", false, true, QMessageBox::NoButton, 1, "File changed", false},
        {"read in part, Save", true, false, QMessageBox::Save, 0, "Save", true},
        {"changed by someone else, Overwrite", false, true, QMessageBox::NoButton, 0, "File changed", true},
    };
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dazo_test::ScratchDir dir;
        const std::string model = dir.file("m.dazo");
        const std::string bmk = dir.file("m.bmk");
        Vantor::DazoLayout::ProgramDocuments docs;
        docs.view = c.readInPart ? partialViews : views(1);
        ASSERT_TRUE(reader_test::writeSmallAssembly(model, docs));
        writeBytes(bmk, foreignBookmarks(5));

        UserPrompts prompts;
        prompts.answer = c.answer;
        prompts.choice = c.choice;
        ASSERT_TRUE(open(w, model));
        w.bookmarkPanel()->on_pushButtonAddBookmark_pressed();
        ASSERT_EQ(viewCount(w), 2u);
        if (c.changedMeanwhile) {
            Vantor::DazoLayout::ProgramDocuments other;
            other.view = views(3);
            ASSERT_TRUE(reader_test::writeSmallAssembly(model, other));
        }
        const QByteArray modelBefore = bytesOf(model);
        const QByteArray bmkBefore = bytesOf(bmk);
        prompts.questions.clear();
        w.on_actionSave_triggered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isBusy(); }, 30000));
        ASSERT_FALSE(prompts.questions.isEmpty());
        EXPECT_TRUE(prompts.questions.last().startsWith(QString::fromLatin1(c.asked) + "|"))
            << prompts.questions.join("\n").toStdString();
        if (c.written) {
            EXPECT_NE(bytesOf(model), modelBefore);
            EXPECT_EQ(readBack(bmk).names.join(", ").toStdString(),
                      std::string(c.readInPart ? "Kept" : "View 0") + ", Added, Foreign 1, Foreign 2, Foreign 3, Foreign 4, Foreign 5");
        } else {
            EXPECT_TRUE(bytesOf(model) == modelBefore) << "the model is as it was";
            EXPECT_TRUE(bytesOf(bmk) == bmkBefore) << "the bookmark file is as it was: "
                                                   << readBack(bmk).names.join(", ").toStdString();
        }
        w.unLoadFile();
    }
}

// What a save writes, it reads back whole: a model past the bookmark file's bound of bookmarks writes
// the file within it, keeping first what only the file held, and the window answers while it does.
TEST(BookmarkSaves, WhatASaveWritesReadsBackWhole)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    dazo_test::ScratchDir dir;
    const std::string model = dir.file("m.dazo");
    const std::string bmk = dir.file("m.bmk");
    const std::size_t count = std::size_t(BookmarkParser::MaxBookmarks) + 1;
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.view = views(count, picture_test::pngOf(bookmark_file_test::viewThumbnail(3), 20));
    ASSERT_TRUE(reader_test::writeSmallAssembly(model, docs));
    writeBytes(bmk, foreignBookmarks(5));

    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    UserPrompts prompts;
    LogCapture log;
    ASSERT_TRUE(open(w, model));
    ASSERT_EQ(viewCount(w), count);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(w).size() == int(count); }, 10000));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        nerio_test::LoopTicker ticker;
        ASSERT_TRUE(save(w));
        // The faults this guards held the window for tens of seconds; the room is for a loaded run.
        EXPECT_LT(ticker.longestGap(), 3000) << "the window answers while the save writes";
        EXPECT_TRUE(prompts.questions.isEmpty());
        const ReadBack back = readBack(bmk);
        EXPECT_TRUE(back.whole);
        EXPECT_EQ(back.names.size(), BookmarkParser::MaxBookmarks);
        EXPECT_EQ(back.names.mid(back.names.size() - 5).join(", ").toStdString(),
                  "Foreign 1, Foreign 2, Foreign 3, Foreign 4, Foreign 5");
        EXPECT_LE(QFileInfo(QString::fromStdString(bmk)).size(), BookmarkParser::MaxFileBytes);

        // Opened again, the file is read whole and the panel lists every saved view.
        log.lines.clear();
        ASSERT_TRUE(open(w, model));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows(w).size() == int(count); }, 10000)) << rows(w).size();
        EXPECT_TRUE(log.lines.filter("read only in part").isEmpty()) << log.lines.join("\n").toStdString();
    }
}

// A view, note, measure or section a model has no room for is refused when the user adds it, with a
// message that names the bound; the model and what its file holds stay as they were.
TEST(BookmarkSaves, AModelRefusesWhatItHasNoRoomFor)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const auto notes = [](std::size_t i) {
        return "{\"Type\":\"Note\",\"Id\":" + std::to_string(1000 + i) + ",\"Text\":\"n\",\"Anchor\":[0,0,0]}";
    };
    const auto measures = [](std::size_t i) {
        return "{\"Kind\":1,\"Id\":" + std::to_string(1000 + i) + ",\"Title\":\"d\",\"Points\":[[0,0,0],[1,1,1]]}";
    };
    const auto sections = [](std::size_t i) {
        return "{\"Id\":" + std::to_string(1000 + i) + ",\"Opened\":false,\"Plane\":[0,0,1,0]}";
    };
    // The views fill a model file; notes, measures and sections fill the sample model once it is open,
    // so that the user clicks on its parts.
    struct Case
    {
        const char* name;
        std::function<void(MainWindow&)> fill;
        const char* action; // the ribbon's, then clicks on the model; none: the bookmark panel's add button
        int clicks;
        std::function<std::size_t(MainWindow&)> held;
        std::size_t bound;
        QString message;
    };
    const Case cases[] = {
        {"saved views", nullptr, nullptr, 0, viewCount, SavedViews,
         "This model holds 5000 saved views, as many as a model may hold"},
        {"notes", [&](MainWindow& w) { w.sceneModel()->getNoteManager()->fromJson(listOf("note_list", Notes, notes)); },
         "Note_Newbuilt", 1,
         [](MainWindow& w) { return std::size_t(w.sceneModel()->getNoteManager()->getNumChildren()); }, Notes,
         "This model holds 1000 notes, as many as a model may hold"},
        {"measures",
         [&](MainWindow& w) { w.sceneModel()->getMeasureManager()->fromJson(listOf("measure_list", Measures, measures)); },
         "Measure_PntToPntDistance", 2,
         [](MainWindow& w) { return std::size_t(w.sceneModel()->getMeasureManager()->getNumChildren()); }, Measures,
         "This model holds 1000 measures, as many as a model may hold"},
        {"sections",
         [&](MainWindow& w) { w.sceneModel()->getSectionManager()->fromJson(listOf("section_list", Sections, sections)); },
         "Section_Establish", 1,
         [](MainWindow& w) { return std::size_t(w.sceneModel()->getSectionManager()->getNumChildren()); }, Sections,
         "This model holds 1000 sections, as many as a model may hold"},
    };
    // The user types a note's text when asked.
    Vantor::PointNote::setTextPrompt([](std::string& text) {
        text = "typed";
        return true;
    });
    struct PromptBack
    {
        ~PromptBack() { Vantor::PointNote::setTextPrompt(nullptr); }
    } promptBack;
    MainWindow w;
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dazo_test::ScratchDir dir;
        const std::string model = dir.file("m.dazo");
        if (c.fill) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo"), QString::fromStdString(model)));
        } else {
            Vantor::DazoLayout::ProgramDocuments docs;
            docs.view = views(SavedViews);
            ASSERT_TRUE(reader_test::writeSmallAssembly(model, docs));
        }
        UserPrompts prompts;
        LogCapture log;
        ASSERT_TRUE(open(w, model));
        if (c.fill)
            c.fill(w);
        ASSERT_EQ(c.held(w), c.bound);
        if (!c.action) {
            w.bookmarkPanel()->on_pushButtonAddBookmark_pressed();
            EXPECT_EQ(prompts.warnings.filter(c.message).size(), 1) << prompts.warnings.join("\n").toStdString();
            EXPECT_EQ(rows(w).size(), int(c.bound));
        } else {
            // The camera frames the model first.
            nerio_test::waitFrames(*w.sceneView(), 3);
            nerio_test::waitUntilResting(*w.sceneView());
            osgViewer::View* view = w.sceneView()->getView();
            auto* pump = view_events::pumpOf(w.sceneView());
            ASSERT_TRUE(pump);
            const std::vector<osg::Vec2d> spots = faceSpots(view);
            ASSERT_GE(spots.size(), 2u);
            QAction* action = w.getAction(QString::fromLatin1(c.action));
            ASSERT_TRUE(action);
            action->trigger();
            view_events::send(pump, view, osgGA::GUIEventAdapter::FRAME); // the pump starts the queued command
            for (int i = 0; i < c.clicks; ++i) {
                const osg::Vec2d at = i ? spots.back() : spots.front();
                view_events::send(pump, view, osgGA::GUIEventAdapter::MOVE, at);
                view_events::send(pump, view, osgGA::GUIEventAdapter::PUSH, at);
                view_events::send(pump, view, osgGA::GUIEventAdapter::RELEASE, at);
            }
            if (action->isCheckable() && action->isChecked())
                action->trigger(); // the tool off again
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !log.lines.filter(c.message).isEmpty(); }, 5000))
            << log.lines.join("\n").toStdString();
        EXPECT_EQ(c.held(w), c.bound) << "nothing past the bound is added";
        // A save asks nothing, and the model opens again with as many as it holds, read whole.
        ASSERT_TRUE(save(w));
        EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join("\n").toStdString();
        ASSERT_TRUE(open(w, model));
        EXPECT_EQ(c.held(w), c.bound);
        EXPECT_TRUE(log.lines.filter("read only in part").isEmpty()) << log.lines.join("\n").toStdString();
        w.unLoadFile();
    }
}

// A model whose saved views were read in part (more than a model holds) is saved again and again, each
// time after the user tried to add a view: the file keeps one copy of the stored views, and every
// reopen lists as many as a model holds.
TEST(BookmarkSaves, AModelReadInPartKeepsOneCopyOfEachStoredDocument)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    dazo_test::ScratchDir dir;
    const std::string model = dir.file("m.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.view = views(SavedViews + 1);
    ASSERT_TRUE(reader_test::writeSmallAssembly(model, docs));
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    UserPrompts prompts;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(open(w, model));
        EXPECT_EQ(viewCount(w), SavedViews);
        w.bookmarkPanel()->on_pushButtonAddBookmark_pressed();
        EXPECT_EQ(viewCount(w), SavedViews);
        ASSERT_TRUE(save(w));
    }
    ASSERT_TRUE(open(w, model));
    EXPECT_EQ(viewCount(w), SavedViews);
    EXPECT_EQ(member(model, "view-original2"), "<missing>");
    EXPECT_EQ(member(model, "view-original3"), "<missing>");
    // The stored views are kept as they were: as the document, or once beside it.
    const std::string kept = member(model, "view-original");
    EXPECT_TRUE(member(model, "view") == docs.view || kept == docs.view);
}

namespace {

// The user's tool from the ribbon, then clicks on the model's faces (the first spot, then the last), the
// tool left on.
void useTool(MainWindow& w, const char* actionId, int clicks)
{
    nerio_test::waitFrames(*w.sceneView(), 3);
    nerio_test::waitUntilResting(*w.sceneView());
    osgViewer::View* view = w.sceneView()->getView();
    auto* pump = view_events::pumpOf(w.sceneView());
    ASSERT_TRUE(pump);
    const std::vector<osg::Vec2d> spots = faceSpots(view);
    ASSERT_GE(spots.size(), 2u);
    QAction* action = w.getAction(QString::fromLatin1(actionId));
    ASSERT_TRUE(action);
    if (!action->isCheckable() || !action->isChecked())
        action->trigger();
    view_events::send(pump, view, osgGA::GUIEventAdapter::FRAME); // the pump starts the queued command
    for (int i = 0; i < clicks; ++i) {
        const osg::Vec2d at = i ? spots.back() : spots.front();
        view_events::send(pump, view, osgGA::GUIEventAdapter::MOVE, at);
        view_events::send(pump, view, osgGA::GUIEventAdapter::PUSH, at);
        view_events::send(pump, view, osgGA::GUIEventAdapter::RELEASE, at);
    }
}

void toolOff(MainWindow& w, const char* actionId)
{
    QAction* action = w.getAction(QString::fromLatin1(actionId));
    if (action && action->isCheckable() && action->isChecked())
        action->trigger();
}

std::string noteEntry(std::size_t id)
{
    return "{\"Type\":\"Note\",\"Id\":" + std::to_string(id) + ",\"Text\":\"n\",\"Anchor\":[0,0,0]}";
}

std::vector<qulonglong> viewIds(MainWindow& w)
{
    std::vector<qulonglong> ids;
    for (const osg::ref_ptr<Vantor::View>& view : w.sceneModel()->getViewManager()->GetAllView())
        ids.push_back(qulonglong(view->getViewID()));
    return ids;
}

std::vector<qulonglong> noteIds(MainWindow& w)
{
    std::vector<qulonglong> ids;
    for (const osg::ref_ptr<Vantor::Note>& note : w.sceneModel()->getNoteManager()->GetAllNote())
        ids.push_back(qulonglong(note->getId()));
    return ids;
}

bool holds(const std::vector<qulonglong>& ids, qulonglong id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool statusSays(MainWindow& w, const QString& text)
{
    return QTest::qWaitFor([&] { return w.statusBar()->currentMessage().contains(text); }, 5000);
}

} // namespace

// A view or note the user added and undid, redone after a host added one at the last place the model
// had: the redo meets the bound a new add meets. It is refused with the add's words on screen and in
// the log, adds nothing, and its undo then takes nothing out; once there is room again, the redo puts
// it back. The save holds as many as a model holds, and reads back whole.
TEST(BookmarkSaves, ARedoneAddMeetsTheBoundAsANewAddDoes)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    struct Case
    {
        const char* name;
        std::size_t bound;
        std::function<void(MainWindow&, const std::string&)> make; // the model, one below the bound once open
        std::function<void(MainWindow&)> userAdds;
        std::function<void(MainWindow&)> hostAdds; // id 900000
        std::function<std::vector<qulonglong>(MainWindow&)> ids;
        std::function<void(MainWindow&, qulonglong)> userDeletes; // null: no way but the history
        QString message;
        bool asked; // the add also asks the user to acknowledge the refusal
    };
    const Case cases[] = {
        {"saved views", SavedViews,
         [](MainWindow& w, const std::string& model) {
             Vantor::DazoLayout::ProgramDocuments docs;
             docs.view = views(SavedViews - 1);
             ASSERT_TRUE(reader_test::writeSmallAssembly(model, docs));
             ASSERT_TRUE(open(w, model));
         },
         [](MainWindow& w) { w.bookmarkPanel()->on_pushButtonAddBookmark_pressed(); },
         [](MainWindow& w) {
             EXPECT_EQ(w.addViewsFromValue(-1, "{\"userview_list\":[{\"ViewID\":900000,\"ViewName\":\"Host\"}]}")
                           .trimmed(),
                       "900000");
         },
         viewIds,
         [](MainWindow& w, qulonglong id) {
             QListWidget* list = w.bookmarkPanel()->listWidget();
             for (int row = 0; row < list->count(); ++row)
                 if (qulonglong(w.bookmarkPanel()->bookmarkIdAt(row)) == id)
                     w.on_actionRemoveBookItemByIndex_triggered(unsigned(row));
         },
         "This model holds 5000 saved views, as many as a model may hold", true},
        {"notes", Notes,
         [](MainWindow& w, const std::string& model) {
             ASSERT_TRUE(QFile::copy(QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo"),
                                     QString::fromStdString(model)));
             ASSERT_TRUE(open(w, model));
             w.sceneModel()->getNoteManager()->fromJson(listOf("note_list", Notes - 1, noteEntry));
         },
         [](MainWindow& w) {
             // The note's text is asked for after the click.
             useTool(w, "Note_Newbuilt", 1);
             QTest::qWaitFor([&] { return w.sceneModel()->getNoteManager()->getNumChildren() == Notes; }, 5000);
             toolOff(w, "Note_Newbuilt");
         },
         [](MainWindow& w) {
             EXPECT_EQ(
                 w.addNotesFromValue(-1, QString::fromStdString("{\"note_list\":[" + noteEntry(900000) + "]}")).trimmed(),
                 "900000");
         },
         noteIds, nullptr, "This model holds 1000 notes, as many as a model may hold", false},
    };
    Vantor::PointNote::setTextPrompt([](std::string& text) {
        text = "typed";
        return true;
    });
    struct PromptBack
    {
        ~PromptBack() { Vantor::PointNote::setTextPrompt(nullptr); }
    } promptBack;
    MainWindow w;
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dazo_test::ScratchDir dir;
        const std::string model = dir.file("m.dazo");
        UserPrompts prompts;
        LogCapture log;
        c.make(w, model);
        ASSERT_EQ(c.ids(w).size(), c.bound - 1);
        const std::vector<qulonglong> before = c.ids(w);
        c.userAdds(w);
        const std::vector<qulonglong> added = c.ids(w);
        ASSERT_EQ(added.size(), c.bound);
        qulonglong mine = 0;
        for (qulonglong id : added)
            if (!holds(before, id))
                mine = id;
        ASSERT_NE(mine, 0u);
        w.undoLastCommand();
        ASSERT_EQ(c.ids(w), before);
        c.hostAdds(w);
        ASSERT_EQ(c.ids(w).size(), c.bound);

        prompts.warnings.clear();
        log.lines.clear();
        w.redoLastCommand();
        EXPECT_EQ(c.ids(w).size(), c.bound) << "nothing past the bound is added";
        EXPECT_FALSE(holds(c.ids(w), mine));
        EXPECT_TRUE(statusSays(w, c.message)) << w.statusBar()->currentMessage().toStdString();
        EXPECT_FALSE(log.lines.filter(c.message).isEmpty()) << log.lines.join("\n").toStdString();
        EXPECT_EQ(prompts.warnings.filter(c.message).size(), c.asked ? 1 : 0) << prompts.warnings.join("\n").toStdString();

        // The refused step took nothing in, so undoing it takes nothing out: the host's stays.
        w.undoLastCommand();
        EXPECT_EQ(c.ids(w).size(), c.bound);
        EXPECT_TRUE(holds(c.ids(w), 900000));
        if (c.userDeletes) {
            // Room again: the redo puts the user's back, and its undo takes it out.
            c.userDeletes(w, 900000);
            ASSERT_EQ(c.ids(w).size(), c.bound - 1);
            w.redoLastCommand();
            EXPECT_EQ(c.ids(w).size(), c.bound);
            EXPECT_TRUE(holds(c.ids(w), mine));
            w.undoLastCommand();
            EXPECT_EQ(c.ids(w).size(), c.bound - 1);
            EXPECT_FALSE(holds(c.ids(w), mine));
            c.hostAdds(w);
        }

        // What is saved is what a model holds, every one of them read back.
        ASSERT_TRUE(save(w));
        ASSERT_TRUE(open(w, model));
        EXPECT_EQ(c.ids(w).size(), c.bound);
        EXPECT_TRUE(holds(c.ids(w), 900000));
        EXPECT_TRUE(log.lines.filter("read only in part").isEmpty()) << log.lines.join("\n").toStdString();
        w.unLoadFile();
    }
}

// A note the user deleted, undone after a host added one at the last place the model had: putting it
// back is an add, and meets the bound. The undo is refused with the add's words, puts back nothing, and
// the save holds as many notes as a model holds.
TEST(BookmarkSaves, AnUndoneDeleteMeetsTheBoundAsAnAddDoes)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QString message = "This model holds 1000 notes, as many as a model may hold";
    dazo_test::ScratchDir dir;
    const std::string model = dir.file("m.dazo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo"), QString::fromStdString(model)));
    MainWindow w;
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    UserPrompts prompts;
    LogCapture log;
    ASSERT_TRUE(open(w, model));
    osg::ref_ptr<Vantor::NoteManager> notes = w.sceneModel()->getNoteManager();
    notes->fromJson(listOf("note_list", Notes, noteEntry));
    ASSERT_EQ(notes->getNumChildren(), Notes);

    // The user deletes note 17 in the annotation panel.
    CoordinationTreeWidget* tree = w.annotationPanel()->tree();
    QTreeWidgetItem* entry = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !entry; ++it)
        if (auto* note = dynamic_cast<Vantor::Note*>(CoordinationEntries::nodeOf(*it)))
            if (note->getId() == 17)
                entry = *it;
    ASSERT_TRUE(entry);
    tree->clearSelection();
    tree->setCurrentItem(entry, 0, QItemSelectionModel::Select);
    entry->setSelected(true);
    w.annotationPanel()->on_actionDeleteNode_triggered();
    ASSERT_EQ(notes->getNumChildren(), Notes - 1);
    ASSERT_FALSE(holds(noteIds(w), 17));
    ASSERT_EQ(w.addNotesFromValue(-1, QString::fromStdString("{\"note_list\":[" + noteEntry(900000) + "]}")).trimmed(),
              "900000");

    log.lines.clear();
    // The delete left the selection empty, a step of its own: the second undo is the delete's.
    w.undoLastCommand();
    w.undoLastCommand();
    EXPECT_EQ(notes->getNumChildren(), Notes) << "nothing past the bound is put back";
    EXPECT_FALSE(holds(noteIds(w), 17));
    EXPECT_TRUE(statusSays(w, message)) << w.statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(log.lines.filter(message).isEmpty()) << log.lines.join("\n").toStdString();
    // Redoing the delete of a note that is still out changes nothing.
    w.redoLastCommand();
    EXPECT_EQ(notes->getNumChildren(), Notes);
    EXPECT_TRUE(holds(noteIds(w), 900000));

    ASSERT_TRUE(save(w));
    ASSERT_TRUE(open(w, model));
    EXPECT_EQ(w.sceneModel()->getNoteManager()->getNumChildren(), Notes);
    EXPECT_TRUE(holds(noteIds(w), 900000));
    EXPECT_TRUE(log.lines.filter("read only in part").isEmpty()) << log.lines.join("\n").toStdString();
}

// A save of a model whose saved views hold large pictures (1024 by 1024 pixels, as another program may
// store them; each is decoded to a thumbnail when its row is drawn or the bookmark file written): the
// window answers while they are made, and what the save writes is what it writes once every row was
// drawn, the bookmark file and the model byte for byte, each thumbnail the view's picture at thumbnail
// size.
TEST(BookmarkSaves, ASaveMakesThePicturesWithoutHoldingTheWindow)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QColor sky(170, 190, 225), part(140, 145, 160);
    QImage large(1024, 1024, QImage::Format_RGB32);
    large.fill(sky);
    {
        QPainter painter(&large);
        painter.setBrush(part);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(512, 512), 320, 240);
    }
    const std::size_t count = 600;
    dazo_test::ScratchDir dir;
    const std::string model = dir.file("m.dazo");
    const std::string bmk = dir.file("m.bmk");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.view = views(count, picture_test::pngOf(large, 20));
    ASSERT_TRUE(reader_test::writeSmallAssembly(model, docs));

    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    UserPrompts prompts;
    ASSERT_TRUE(open(w, model));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(w).size() == int(count); }, 10000));
    {
        nerio_test::LoopTicker ticker;
        ASSERT_TRUE(save(w));
        EXPECT_LT(ticker.longestGap(), 3000) << "the window answers while the pictures are made";
    }
    const QByteArray firstFile = bytesOf(bmk);
    const std::string firstViews = member(model, "view");
    EXPECT_TRUE(firstViews == docs.view) << "the saved views are written back as they were read";

    // Every row drawn: each picture made on the window's thread, into its bookmark, as rows are.
    QListWidget* list = w.bookmarkPanel()->listWidget();
    for (int row = 0; row < list->count(); ++row)
        ASSERT_FALSE(list->item(row)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    ASSERT_TRUE(save(w));
    EXPECT_TRUE(bytesOf(bmk) == firstFile) << "the bookmark file is the same, byte for byte";
    EXPECT_TRUE(member(model, "view") == firstViews);

    BookmarkParser parser;
    std::unique_ptr<BookmarkRecordList> read = parser.read(QString::fromStdString(bmk));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), int(count));
    for (int i : {0, int(count) / 2, int(count) - 1}) {
        SCOPED_TRACE(i);
        const QImage thumbnail = read->at(i)->value(BookmarkKey::thumbnail()).value<QImage>();
        EXPECT_EQ(thumbnail.size(), QSize(128, 128));
        EXPECT_EQ(thumbnail.pixelColor(64, 64), part);
        EXPECT_EQ(thumbnail.pixelColor(2, 2), sky);
    }
}

// A measure the model has no room for is refused with words on screen, as a note or a section is: the
// status bar says why while the tool is on, whether the model was full when the tool started or became
// full by the measure just taken.
TEST(BookmarkSaves, AMeasureAtTheBoundIsRefusedWithAWordOnScreen)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QString message = "This model holds 1000 measures, as many as a model may hold";
    const auto measureEntry = [](std::size_t i) {
        return "{\"Kind\":1,\"Id\":" + std::to_string(1000 + i) + ",\"Title\":\"d\",\"Points\":[[0,0,0],[1,1,1]]}";
    };
    struct Case
    {
        const char* name;
        std::size_t held;   // when the tool starts
        int measuresTaken;  // of two clicks each, before the refused one
    };
    const Case cases[] = {
        {"full when the tool starts", Measures, 0},
        {"full after the measure just taken", Measures - 1, 1},
    };
    MainWindow w;
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dazo_test::ScratchDir dir;
        const std::string model = dir.file("m.dazo");
        ASSERT_TRUE(QFile::copy(QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo"), QString::fromStdString(model)));
        UserPrompts prompts;
        LogCapture log;
        ASSERT_TRUE(open(w, model));
        osg::ref_ptr<Vantor::MeasureManager> measures = w.sceneModel()->getMeasureManager();
        measures->fromJson(listOf("measure_list", c.held, measureEntry));
        ASSERT_EQ(measures->getNumChildren(), c.held);
        useTool(w, "Measure_PntToPntDistance", 2 * (c.measuresTaken + 1));
        EXPECT_EQ(measures->getNumChildren(), Measures) << "nothing past the bound is added";
        EXPECT_TRUE(statusSays(w, message)) << w.statusBar()->currentMessage().toStdString();
        EXPECT_FALSE(log.lines.filter(message).isEmpty()) << log.lines.join("\n").toStdString();
        toolOff(w, "Measure_PntToPntDistance");
        w.unLoadFile();
    }
}
