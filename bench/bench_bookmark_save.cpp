// The save of a model with many saved views and a bookmark file beside it, in the real main window:
// models of 0, 1,000, 1,001, 5,000 and 5,001 saved views (each with a thumbnail like that of a real
// view), and one of 2,000 saved views whose pictures are 1024 by 1024 pixels (valid, as another
// program may store them: each is decoded to a thumbnail when it is shown or saved), each beside a
// bookmark file of 5 bookmarks that no saved view stands for.
//
//   bench_bookmark_save make <dir>          writes views-<N>.dazo and views-<N>.bmk for every N, and
//                                           pictures-2000.dazo and .bmk
//   bench_bookmark_save run <dir> <row> [<keep>]
//                                           <row>: N, or "pictures-2000"; copies that model to a
//                                           scratch folder, opens it, saves it
//                                           (the user's Save, every question answered Save) and opens
//                                           it again; prints one markdown row: views, save seconds
//                                           (click to the end of the save), the longest time the
//                                           window did not answer during the save, the bookmark
//                                           file's size, what reading it back gives (bookmarks, and
//                                           whether whole), how many of the 5 it kept, and what the
//                                           panel lists after the reopen. With <keep>, the saved model
//                                           and bookmark file are copied there (to compare two builds'
//                                           bytes, run both with QT_HASH_SEED=0: a bookmark's values
//                                           are written in the order of a QHash)
//
// Needs a display: bench/bookmark_save.sh runs every row under a private Xvfb, each in a process of
// its own.

#include "reader/ReaderFixtures.h"
#include "support/BookmarkFiles.h"
#include "support/HostilePictures.h"
#include "support/LoopTicker.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "dialogs/SystemSetting.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkWidget.h"
#include "view/SceneModel.h"
#include "vantor/view/ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sstream>

namespace {

const int kCounts[] = {0, 1000, 1001, 5000, 5001};
const int kLargePictureViews = 2000;

// Every question answered Save (or Yes, OK), as a user who saves.
struct SavingPrompts : Prompts
{
    SavingPrompts() { Prompts::set(this); }
    ~SavingPrompts() override { Prompts::set(nullptr); }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons b) override
    {
        for (QMessageBox::StandardButton one : {QMessageBox::Save, QMessageBox::Yes, QMessageBox::Ok})
            if (b & one)
                return one;
        return QMessageBox::Cancel;
    }
    int choose(QWidget*, const QString&, const QString&, const QStringList&) override { return 0; }
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString&) override {}
    void critical(QWidget*, const QString&, const QString&) override {}
};

// A picture of 1024 by 1024 pixels in a few flat colours, as another program may store a view's: a
// few kilobytes, so that the model of 2,000 is small, yet each takes its time to decode.
QImage largePicture()
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    image.fill(QColor(170, 190, 225));
    QPainter painter(&image);
    painter.setBrush(QColor(140, 145, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(512, 512), 320, 240);
    return image;
}

std::string viewList(int count, bool large = false)
{
    // A few different pictures: XPM text grows with the colours of each. The large pictures are one.
    std::vector<std::string> pictures;
    for (int i = 0; i < (large ? 1 : 8); ++i)
        pictures.push_back(picture_test::pngOf(large ? largePicture() : bookmark_file_test::viewThumbnail(i), 20)
                               .toBase64()
                               .toStdString());
    std::ostringstream out;
    out << "{\"userview_list\":[";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "{\"ViewID\":" << 1000 + i << ",\"ViewName\":\"View " << i
            << "\",\"ImageState\":{\"image_base64\":\"" << pictures[std::size_t(i) % pictures.size()] << "\"}}";
    out << "]}";
    return out.str();
}

QByteArray foreignBookmarks()
{
    QByteArray entries;
    for (int i = 0; i < 5; ++i)
        entries += "<bookmark><Name type=\"10\">Foreign " + QByteArray::number(i + 1) +
                   "</Name><bookmarkId type=\"5\">" + QByteArray::number(42 + i) + "</bookmarkId></bookmark>";
    return bookmark_file_test::bookmarkFile(entries);
}

int make(const QString& dir)
{
    QDir().mkpath(dir);
    std::vector<std::pair<QString, std::string>> models;
    for (int n : kCounts)
        models.emplace_back(QStringLiteral("views-%1").arg(n), n ? viewList(n) : std::string());
    models.emplace_back(QStringLiteral("pictures-%1").arg(kLargePictureViews), viewList(kLargePictureViews, true));
    for (const auto& [name, views] : models) {
        Vantor::DazoLayout::ProgramDocuments docs;
        docs.view = views;
        const QString base = dir + "/" + name;
        if (!reader_test::writeSmallAssembly((base + ".dazo").toStdString(), docs))
            return 1;
        QFile bmk(base + ".bmk");
        if (!bmk.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        bmk.write(foreignBookmarks());
        std::printf("%s\n", qPrintable(base));
    }
    return 0;
}

bool waitIdle(MainWindow& w)
{
    return QTest::qWaitFor([&] { return !w.isBusy(); }, 600000);
}

int run(const QString& dir, const QString& row, const QString& scratch, const QString& keep)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch + "/settings");
    SystemSetting::setConfigDirectory(scratch);
    bool numbered = false;
    row.toInt(&numbered);
    const QString base = numbered ? QStringLiteral("views-%1").arg(row) : row;
    const QString model = scratch + "/" + base + ".dazo";
    const QString bmk = scratch + "/" + base + ".bmk";
    if (!QFile::copy(dir + "/" + base + ".dazo", model) || !QFile::copy(dir + "/" + base + ".bmk", bmk))
        return 1;

    SavingPrompts prompts;
    MainWindow w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    if (!w.loadFile(model) || !waitIdle(w))
        return 1;

    QSignalSpy saved(w.loader(), &ObjectLoader::saveFileFinish);
    nerio_test::LoopTicker ticker;
    QElapsedTimer clock;
    clock.start();
    w.on_actionSave_triggered();
    if (!waitIdle(w))
        return 1;
    const double seconds = clock.elapsed() / 1000.0;
    const double longest = ticker.longestGap() / 1000.0;
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString& file : {model, bmk}) {
            const QString to = keep + "/" + QFileInfo(file).fileName();
            QFile::remove(to);
            if (!QFile::copy(file, to))
                return 1;
        }
    }

    BookmarkParser parser;
    std::unique_ptr<BookmarkRecordList> list = parser.read(bmk);
    int kept = 0;
    if (list)
        for (const BookmarkRecord* record : list->records())
            kept += record->value(BookmarkKey::name()).toString().startsWith("Foreign") ? 1 : 0;
    const QString readBack = !list ? QStringLiteral("not read")
                                   : QStringLiteral("%1%2").arg(list->size()).arg(parser.readInPart() ? ", in part" : ", whole");

    w.unLoadFile();
    if (!w.loadFile(model) || !waitIdle(w))
        return 1;
    QTest::qWait(200);
    const int listed = w.bookmarkPanel()->listWidget()->count();
    const std::size_t views = w.sceneModel()->getViewManager()->getNumChildren();

    const QString label = numbered ? row : QStringLiteral("%1 (1024 x 1024 pictures, %2 kB model)")
                                                .arg(kLargePictureViews)
                                                .arg(QFileInfo(dir + "/" + base + ".dazo").size() / 1000);
    std::printf("| %s | %.2f | %.2f | %s | %.1f MB | %s | %d of 5 | %d rows (%zu views)%s |\n", qPrintable(label), seconds, longest,
                saved.count() ? "saved" : "not saved", QFileInfo(bmk).size() / 1e6, qPrintable(readBack), kept, listed,
                views, QFile::exists(model) ? "" : " (model missing)");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (scratch.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    if (mode == "make" && argc == 3)
        return make(QString::fromLocal8Bit(argv[2]));
    if (mode == "run" && (argc == 4 || argc == 5))
        return run(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(), QString::fromLocal8Bit(argv[3]),
                   scratch.path(), argc == 5 ? QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath() : QString());
    std::fprintf(stderr, "usage: %s make <dir> | run <dir> <views | pictures-2000> [<keep dir>]\n", argv[0]);
    return 2;
}
