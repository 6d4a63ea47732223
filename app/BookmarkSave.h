#pragma once

#include "panels/BookmarkParser.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// What a save writes to the bookmark file beside a model, taken as values on the window's thread so
// that the loader's thread writes it once the model is written.
struct BookmarkSave {
    // A thumbnail not decoded yet (its row was never drawn): made before the file is written, into the
    // value it stands in, off the window's thread (a model holds thousands of views, each picture takes
    // milliseconds).
    struct Picture {
        int entry = 0;
        int value = 0;
        std::function<QImage()> make;
    };

    QString path;
    QVector<BookmarkEntry> entries; // the panel's bookmarks in its order, then those only the file held
    QVector<bool> firstInRoom;      // an entry no saved view stands for: the file is all that keeps it
    QVector<Picture> pictures;
    std::atomic<bool> written{false};
};

// Makes the pictures, then writes the file, from any thread, within what a read takes whole; logs what
// it did and left out.
bool writeBookmarkFile(BookmarkSave& save);
