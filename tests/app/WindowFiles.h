#pragma once

// A model opened and saved in the main window as the user does, and a member of what was saved.

#include "app/MainWindow.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "view/SceneModel.h"

#include <QSignalSpy>
#include <QTest>

#include <string>

namespace window_files {

// Loads and waits until the load's result has reached the window.
inline bool open(MainWindow& w, const std::string& path)
{
    return w.loadFile(QString::fromStdString(path)) && QTest::qWaitFor([&] { return !w.isBusy(); }, 60000) &&
           w.sceneModel()->getModel() != nullptr;
}

// The user's Save: true when the loader wrote the model.
inline bool save(MainWindow& w)
{
    QSignalSpy saved(w.loader(), &ObjectLoader::saveFileFinish);
    w.on_actionSave_triggered();
    return QTest::qWaitFor([&] { return !w.isBusy(); }, 60000) && saved.count() > 0;
}

inline std::string member(const std::string& archive, const std::string& key)
{
    std::string bytes;
    return Vantor::DazoLayout::ReadMember(archive, key, bytes) ? bytes : std::string("<missing>");
}

} // namespace window_files
