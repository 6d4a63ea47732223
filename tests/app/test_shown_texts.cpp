// Names and texts of any length stay whole in the model and in the saved file, while what the window shows
// of them (tree, panels, rows, dialogs) is laid out from a bounded text; pictures from other encoders are
// kept as stored; and what a model or its bookmark file left unread is said where the user sees it.

#include "../panels/LogCapture.h"
#include "../reader/ReaderFixtures.h"
#include "support/BookmarkFiles.h"
#include "support/HostilePictures.h"

#include "WindowFiles.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "common/ShownText.h"
#include "panels/BookmarkDialog.h"
#include "panels/BookmarkListWidgetItem.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkWidget.h"
#include "panels/CoordinationTreeWidget.h"
#include "panels/CoordinationWidget.h"
#include "panels/MyTreeView.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/note/Note.h"
#include "vantor/note/NoteManager.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/JsonParse.h"
#include "view/SceneModel.h"
#include "view/UserView.h"
#include "vantor/view/ViewManager.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <string>

using namespace reader_test;

namespace {

// Accepts every dialog the program runs, after `fill` had its say; answers questions "save".
struct AcceptingPrompts : Prompts
{
    std::function<void(QDialog*)> fill;
    int questions = 0;
    int exec(QDialog* dialog) override
    {
        if (fill)
            fill(dialog);
        return QDialog::Accepted;
    }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        ++questions;
        return QMessageBox::Save;
    }
    int choose(QWidget*, const QString&, const QString&, const QStringList&) override { return 0; }
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString&) override {}
    void critical(QWidget*, const QString&, const QString&) override {}
    AcceptingPrompts() { Prompts::set(this); }
    ~AcceptingPrompts() override { Prompts::set(nullptr); }
};

struct ChineseInterface
{
    ChineseInterface()
    {
        loaded = translator.load(QStringLiteral(NERIO_BIN_DIR "/lang/nerioviewer_zh.qm"));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~ChineseInterface() { QCoreApplication::removeTranslator(&translator); }
    QTranslator translator;
    bool loaded = false;
};

using window_files::open;
using window_files::save;
using window_files::member;

// A name of `count` characters mixing scripts, so a cut in the middle of a character would show.
std::string longText(std::size_t count)
{
    const std::string pieces[] = {"a", "\xe6\xb3\xa8", "\xf0\x9f\x94\xa9", "b"}; // a, 注, a bolt (two UTF-16 units)
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += pieces[i % 4];
    return text;
}

// What the window shows of a text is its first ShownTextLength characters, then an ellipsis.
void expectShownCut(const QString& shown, const std::string& whole)
{
    EXPECT_EQ(shown.size(), ShownTextLength + 1);
    EXPECT_TRUE(QString::fromStdString(whole).startsWith(shown.left(ShownTextLength)));
    EXPECT_EQ(shown.back(), QChar(0x2026));
}

QModelIndex findRow(QAbstractItemModel* model, const QModelIndex& parent, const std::function<bool(const QModelIndex&)>& match)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (match(index))
            return index;
        const QModelIndex below = findRow(model, index, match);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

QTreeWidgetItem* findEntry(QTreeWidget* tree, const std::function<bool(QTreeWidgetItem*)>& match)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (match(*it))
            return *it;
    return nullptr;
}

} // namespace

// What is shown of a text is cut to a bound whatever its length or script, never inside a character, and
// a field left as shown gives the whole text back.
TEST(ShownTexts, AreBoundedWhateverTheTextsLength)
{
    const struct
    {
        const char* what;
        std::string text;
        bool cut;
    } cases[] = {
        {"empty", "", false},
        {"a short name", "Bolt M8", false},
        {"Chinese", "\xe8\x9e\xba\xe6\xa0\x93", false},
        {"as long as shown", std::string(ShownTextLength, 'x'), false},
        {"one character more", std::string(ShownTextLength + 1, 'x'), true},
        {"a million letters", std::string(1000000, 'x'), true},
        {"a million mixed characters", longText(1000000), true},
        {"four-byte characters across the bound", longText(3) + std::string(ShownTextLength - 4, 'y') + longText(4), true},
        {"bytes that are not UTF-8 past the bound", std::string(2000, 'x') + "\xff\xfe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString whole = QString::fromStdString(c.text);
        for (const QString& shown : {shownText(c.text), shownLocalText(c.text), shownText(whole)}) {
            EXPECT_LE(shown.size(), ShownTextLength + 1);
            if (!c.cut) {
                EXPECT_EQ(shown, whole);
                continue;
            }
            EXPECT_EQ(shown.back(), QChar(0x2026));
            const QString kept = shown.chopped(1);
            EXPECT_TRUE(whole.startsWith(kept));
            EXPECT_GE(kept.size(), ShownTextLength - 1);
            EXPECT_FALSE(kept.back().isHighSurrogate());
        }
        EXPECT_EQ(editedText(shownText(whole), whole), whole);
        EXPECT_EQ(editedText(QStringLiteral("renamed"), whole), c.text == "renamed" ? whole : QStringLiteral("renamed"));
    }
}

// A logged line is cut at its bound whatever a message quotes, as a message and as UTF-8 bytes, and a
// note of a kind the program does not know is named by the start of its kind.
TEST(ShownTexts, LoggedLinesAreBounded)
{
    LogCapture log;
    Vantor::LogHandler* handler = Vantor::LogHandler::getInstance();
    const int most = Vantor::LogHandler::MaxTextLength;
    const struct
    {
        const char* what;
        std::string text;
        bool cut;
    } cases[] = {
        {"short", "Section 3 closed", false},
        {"as long as a line may be", std::string(most, 'x'), false},
        {"one character more", std::string(most + 1, 'x'), true},
        {"a million mixed characters", longText(1000000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString whole = QString::fromStdString(c.text);
        log.lines.clear();
        handler->reportWarning(c.text);
        handler->reportWarning(whole);
        ASSERT_EQ(log.lines.size(), 2);
        for (const QString& line : log.lines) {
            const QString logged = line.mid(line.indexOf(QStringLiteral("] ")) + 2);
            EXPECT_EQ(logged.endsWith(QChar(0x2026)), c.cut);
            EXPECT_TRUE(whole.startsWith(c.cut ? logged.chopped(1) : logged));
            EXPECT_LE(logged.size(), most + 1);
        }
    }
    log.lines.clear();
    Vantor::JsonText note;
    ASSERT_TRUE(note.parse("{\"Type\":\"" + std::string(1u << 20, 't') + "\"}").ok());
    EXPECT_FALSE(Vantor::Note::create(note.document()).valid());
    const QString named = QStringLiteral("Note of unknown type \"") + QString(256, 't') + QChar(0x2026) + "\" skipped";
    EXPECT_TRUE(log.has(named)) << qPrintable(log.lines.join('\n').left(2000));
}

// A part named with a long text: the tree and the property panel show it cut, a rename left as shown keeps
// it whole, and the saved file holds it whole.
TEST(ShownTexts, APartsLongNameIsShownCutAndSavedWhole)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    const std::string name = longText(300000);
    {
        auto top = place("Top", nullptr, 0, 0, 0);
        top->Assembly(true);
        top->AddSubInstance(place(name, tetrahedron(material(255, 0, 0)), 0, 0, 0));
        top->AddSubInstance(place("Right", triangle(), 10, 0, 0));
        Vantor_Document doc;
        doc.AddTopInstances(top);
        ASSERT_TRUE(Vantor::DazoLayout::WriteArchive(doc, {}, path));
    }
    AcceptingPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    auto* tree = w.findChild<MyTreeView*>("treeViewStructure");
    ASSERT_TRUE(tree);
    QAbstractItemModel* model = tree->model();
    const QModelIndex row = findRow(model, QModelIndex(), [](const QModelIndex& i) {
        return i.data(Qt::DisplayRole).toString().startsWith(QLatin1Char('a'));
    });
    ASSERT_TRUE(row.isValid());
    expectShownCut(row.data(Qt::DisplayRole).toString(), name);
    EXPECT_LT(tree->columnWidth(0), 20 * (ShownTextLength + 40));

    // Renamed as the row shows it, the name stays whole; renamed to another, it is the other.
    EXPECT_TRUE(model->setData(row, row.data(Qt::DisplayRole), Qt::EditRole));
    ASSERT_TRUE(save(w));
    {
        DazoReaderWriter reader;
        osg::ref_ptr<osg::Node> saved = reader.readNode(path);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(child(saved.get(), name) != nullptr) << "the long name did not come back whole";
    }
    EXPECT_TRUE(model->setData(row, QStringLiteral("Bolt"), Qt::EditRole));
    EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QStringLiteral("Bolt"));
}

// A saved view and a note named with long texts: the bookmark row, its edit dialog and the annotation
// panel show them cut; an edit that leaves the name as shown keeps it whole, and a save writes both whole.
TEST(ShownTexts, LongViewAndNoteTextsAreShownCutAndSavedWhole)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    const std::string viewName = longText(200000), remark = longText(100000), noteName = longText(150000),
                      noteText = longText(120000);
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.view = "{\"userview_list\":[{\"ViewID\":7,\"ViewName\":\"" + viewName + "\",\"ViewRemark\":\"" + remark + "\"}]}";
    docs.note = "{\"note_list\":[{\"Type\":\"Note\",\"Id\":9,\"Name\":\"" + noteName + "\",\"Text\":\"" + noteText +
                "\",\"Anchor\":[0,0,0]}]}";
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    AcceptingPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));

    BookmarkWidget* panel = w.bookmarkPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->listWidget()->count(), 1);
    QListWidgetItem* item = panel->listWidget()->item(0);
    expectShownCut(item->data(Qt::DisplayRole).toString(), viewName);
    expectShownCut(item->data(Qt::ToolTipRole).toString(), remark);

    CoordinationTreeWidget* annotations = w.annotationPanel()->tree();
    QTreeWidgetItem* entry = findEntry(annotations, [](QTreeWidgetItem* i) { return i->text(0).startsWith(QLatin1Char('a')); });
    ASSERT_TRUE(entry);
    expectShownCut(entry->text(0), noteName);

    // The dialog shows the name cut; left so, with the remark changed, the name stays whole.
    QString shownInDialog;
    prompts.fill = [&](QDialog* dialog) {
        auto* edit = qobject_cast<BookmarkDialog*>(dialog);
        ASSERT_TRUE(edit);
        shownInDialog = edit->getName();
        edit->descriptionEdit()->setPlainText(QStringLiteral("checked"));
    };
    panel->setcurrentRow(0);
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "on_pushButtonEditBookmark_pressed"));
    expectShownCut(shownInDialog, viewName);

    // A new note: the note document is written anew, the long one in it whole.
    osg::ref_ptr<Vantor::Note> added = new Vantor::Note;
    added->setText("new");
    ASSERT_TRUE(w.sceneModel()->getNoteManager()->InsertNotations(added.get(), -1));
    ASSERT_TRUE(save(w));

    Vantor::JsonText views, notes;
    ASSERT_TRUE(views.parse(member(path, "view")).ok());
    ASSERT_TRUE(notes.parse(member(path, "note")).ok());
    const auto& view = views.document()["userview_list"][0];
    EXPECT_TRUE(std::string(view["ViewName"].GetString(), view["ViewName"].GetStringLength()) == viewName);
    EXPECT_STREQ(view["ViewRemark"].GetString(), "checked");
    const auto& note = notes.document()["note_list"][0];
    EXPECT_TRUE(std::string(note["Name"].GetString(), note["Name"].GetStringLength()) == noteName);
    EXPECT_TRUE(std::string(note["Text"].GetString(), note["Text"].GetStringLength()) == noteText);
}

// A thumbnail as another encoder writes it is read whole: the view document is not read in part, a save
// asks nothing and keeps no original beside it, and the picture is written back as stored. Only a picture
// refused, or one carrying more than what draws it and a little, is read in part.
TEST(ShownTexts, ThumbnailsOfOtherEncodersAreReadWhole)
{
    using namespace picture_test;
    const QImage image = patternImage(120, 90);
    const QByteArray ours = pngOf(image, 20);
    QByteArray resolution, gamma;
    putBigEndian32(resolution, 3780);
    putBigEndian32(resolution, 3780);
    resolution += '\1';
    putBigEndian32(gamma, 45455);
    const struct
    {
        const char* what;
        QByteArray png;
        bool whole;
    } cases[] = {
        {"as the program writes it", ours, true},
        {"deflated harder", pngOf(image, 0), true},
        {"interlaced, by another writer", patternPng(120, 90, true), true},
        {"with resolution, sRGB, gamma and a short text",
         pngWithChunks(ours, pngChunk("pHYs", resolution) + pngChunk("sRGB", QByteArray(1, '\0')) + pngChunk("gAMA", gamma) +
                                 textChunk("tEXt", 40, "Software")),
         true},
        {"with a colour profile", pngWithChunks(ours, iccpChunk(QColorSpace(QColorSpace::AdobeRgb).iccProfile())), true},
        {"1024 x 1024 in 4 kB", uniformPng(1024, 1024, 8, 2), true},
        {"with 100 kB of text", pngWithChunks(ours, textChunk("zTXt", 100000) + textChunk("tEXt", 100000)), false},
        {"claiming 30000 x 30000", claimingPng(30000, 30000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dazo_test::ScratchDir dir;
        const std::string path = dir.file("m.dazo");
        Vantor::DazoLayout::ProgramDocuments docs;
        docs.view = "{\"userview_list\":[{\"ViewID\":3,\"ViewName\":\"v\",\"ImageState\":{\"image_base64\":\"" +
                    c.png.toBase64().toStdString() + "\"}}]}";
        ASSERT_TRUE(writeSmallAssembly(path, docs));
        AcceptingPrompts prompts;
        MainWindow w;
        ASSERT_TRUE(open(w, path));
        EXPECT_EQ(w.documentReadInPart("view").isEmpty(), c.whole) << qPrintable(w.documentReadInPart("view"));
        // A change to the view document writes it anew.
        osg::ref_ptr<Vantor::ViewManager> views = w.sceneModel()->getViewManager();
        ASSERT_EQ(views->getNumChildren(), 1u);
        auto* view = dynamic_cast<Vantor::UserView*>(views->getChild(0));
        ASSERT_TRUE(view);
        view->setViewName("renamed");
        ASSERT_TRUE(save(w));
        EXPECT_EQ(prompts.questions, c.whole ? 0 : 1);
        EXPECT_EQ(member(path, "view-original") == "<missing>", c.whole);
        Vantor::JsonText saved;
        ASSERT_TRUE(saved.parse(member(path, "view")).ok());
        const QByteArray written(saved.document()["userview_list"][0]["ImageState"]["image_base64"].GetString());
        if (c.whole)
            EXPECT_EQ(written, c.png.toBase64());
        else
            EXPECT_NE(written, c.png.toBase64());
    }
}

// A saved view's picture is decoded when it is first shown, not when the model is read or written: a
// picture whose image data is damaged is reported only once it is asked for, and the bookmark row knows its
// size before.
TEST(ShownTexts, ThumbnailsAreDecodedWhenFirstShown)
{
    using namespace picture_test;
    const QByteArray damaged = patternPng(200, 100, false, -50); // its last row short
    const QByteArray good = patternPng(256, 128, false);
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.view = "{\"userview_list\":[{\"ViewID\":1,\"ViewName\":\"d\",\"ImageState\":{\"image_base64\":\"" +
                damaged.toBase64().toStdString() + "\"}},{\"ViewID\":2,\"ViewName\":\"g\",\"ImageState\":{\"image_base64\":\"" +
                good.toBase64().toStdString() + "\"}}]}";
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    LogCapture log;
    AcceptingPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    QApplication::processEvents();
    EXPECT_TRUE(log.lines.filter(QStringLiteral("picture could not be read")).isEmpty()) << qPrintable(log.lines.join('\n'));
    EXPECT_EQ(w.getAllViewsValue().count(QString::fromLatin1(good.toBase64())), 1); // written back without it
    EXPECT_TRUE(log.lines.filter(QStringLiteral("picture could not be read")).isEmpty());

    QListWidget* rows = w.bookmarkPanel()->listWidget();
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->item(1)->data(BookmarkListWidgetItem::FrameSizeRole).toSize(), QSize(128 + 12, 64 + 12));
    EXPECT_EQ(rows->item(1)->data(Qt::DecorationRole).value<QPixmap>().size(), QSize(128 + 12, 64 + 12));
    EXPECT_TRUE(log.lines.filter(QStringLiteral("picture could not be read")).isEmpty());
    (void)rows->item(0)->data(Qt::DecorationRole);
    EXPECT_EQ(log.lines.filter(QStringLiteral("Saved view: picture could not be read")).size(), 1)
        << qPrintable(log.lines.join('\n'));
}

// What a model left unread is said in the status bar, where the user sees it: which documents, and how
// many entries of how many were kept; likewise for a bookmark file beside it read in part or not at all.
// In both languages.
TEST(ShownTexts, WhatWasLeftUnreadIsSaidWithTheDocumentsAndCounts)
{
    using namespace Vantor::EntryBounds;
    auto notes = [](std::size_t count) {
        std::string text = "{\"note_list\":[";
        for (std::size_t i = 0; i < count; ++i)
            text += (i ? ",{\"Type\":\"Note\",\"Id\":" : "{\"Type\":\"Note\",\"Id\":") + std::to_string(100 + i) + "}";
        return text + "]}";
    };
    const std::string refused = "{\"userview_list\":[{\"ViewID\":1,\"ImageState\":{\"image_base64\":\"" +
                                picture_test::claimingPng(30000, 30000).toBase64().toStdString() + "\"}},{\"ViewID\":2}]}";
    const struct
    {
        const char* what;
        std::string note, view;
        QByteArray bookmarks; // beside the model; empty: none
        const char* english;
        const char* chinese;
    } cases[] = {
        {"notes past their bound", notes(Notes + 2), "", {}, "notes (1000 of 1002 entries kept)",
         "注释（1002 个条目中保留了 1000 个）"},
        {"a note document that does not parse", "{\"note_list\":[{", "", {}, "notes (not read)", "注释（未读取）"},
        {"a view's picture refused", "", refused, {}, "saved views (2 of 2 entries kept)", "视图（2 个条目中保留了 2 个）"},
        {"bookmarks past their bound", "", "", bookmark_file_test::manyBookmarks(BookmarkParser::MaxBookmarks + 5),
         "1000 bookmark", "保留了 1000 个书签"},
        {"a bookmark file that does not parse", "", "", "<NerioBookmark version=\"1.0\"><bookmarks>",
         "could not be read; it is left as it is", "无法读取；它保持原样"},
    };
    for (bool chinese : {false, true}) {
        std::unique_ptr<ChineseInterface> language;
        if (chinese) {
            language = std::make_unique<ChineseInterface>();
            ASSERT_TRUE(language->loaded);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (chinese ? ", in Chinese" : ""));
            dazo_test::ScratchDir dir;
            const std::string path = dir.file("m.dazo");
            Vantor::DazoLayout::ProgramDocuments docs;
            docs.note = c.note;
            docs.view = c.view;
            ASSERT_TRUE(writeSmallAssembly(path, docs));
            if (!c.bookmarks.isEmpty()) {
                QFile file(QString::fromStdString(dir.file("m.bmk")));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.bookmarks);
            }
            LogCapture log;
            AcceptingPrompts prompts;
            MainWindow w;
            ASSERT_TRUE(open(w, path));
            QApplication::processEvents();
            const QString said = w.statusBar()->currentMessage();
            EXPECT_TRUE(said.contains(QString::fromUtf8(chinese ? c.chinese : c.english))) << qPrintable(said);
        }
    }
}
