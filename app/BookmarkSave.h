#pragma once

#include "panels/BookmarkParser.h"

#include <QString>
#include <QVector>

#include <atomic>

// What a save writes to the bookmark file beside a model, taken as values on the window's thread so
// that the loader's thread writes it once the model is written.
struct BookmarkSave {
    QString path;
    QVector<BookmarkEntry> entries; // the panel's bookmarks in its order, then those only the file held
    QVector<bool> firstInRoom;      // an entry no saved view stands for: the file is all that keeps it
    std::atomic<bool> written{false};
};

// Writes the file from any thread, within what a read takes whole; logs what it did and left out.
bool writeBookmarkFile(BookmarkSave& save);
