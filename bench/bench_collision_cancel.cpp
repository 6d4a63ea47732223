// Cancel in the interference dialog while a check runs: the time from the press until the progress
// dialog closes. Reads the model, lists its first part as object 1 and checks it against the whole
// model ("object 1 vs all"), as a user would, then presses the progress dialog's cancel button (or
// its close button) the given seconds after the start. Run under a display (xvfb-run).
//
//   bench_collision_cancel <file.dazo> [seconds, default 2] [--close]

#include "dialogs/CollisionCancelDialog.h"
#include "dialogs/CollisionDialog.h"
#include "dialogs/MyCollisionCallback.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/model/Model.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_collision_cancel <file.dazo> [seconds] [--close]\n");
        return 2;
    }
    const double delay = argc > 2 ? std::atof(argv[2]) : 2.0;
    const bool byClose = argc > 3 && std::strcmp(argv[3], "--close") == 0;
    DazoReaderWriter reader;
    osg::ref_ptr<osg::Node> root = reader.readNode(argv[1]);
    osg::ref_ptr<Vantor::Model> top = root ? Vantor::Model::GetTopModel(root) : nullptr;
    if (!top) {
        std::fprintf(stderr, "bench_collision_cancel: cannot read %s\n", argv[1]);
        return 1;
    }
    std::list<osg::ref_ptr<osg::Node>> parts;
    Vantor::OsgHelper::GetBottomNode(top.get(), parts, 1);
    if (parts.empty())
        return 1;

    SceneView view;
    SceneModel scene;
    view.setSceneModel(&scene);
    scene.setModel(root.get());
    CollisionDialog dialog;
    QTableWidget table;
    dialog.setSceneView(&view);
    dialog.setResultTable(&table);
    dialog.modeSelector()->setCurrentIndex(1);
    view.getSelectionManager()->clearSelection();
    view.getSelectionManager()->addSelected(parts.front().get());
    dialog.on_ButtonOneAdd_checked();

    QElapsedTimer clock;
    qint64 pressed = -1;
    QTimer::singleShot(int(delay * 1000), &dialog, [&] {
        pressed = clock.nsecsElapsed();
        if (byClose)
            dialog.progressDialog()->reject();
        else
            dialog.progressDialog()->form().pushButton->click();
    });
    clock.start();
    dialog.on_ButtonCompute_checked(); // returns once the progress dialog closed and the worker ended
    const double end = clock.nsecsElapsed() / 1e9;
    app.processEvents();
    std::printf("%s pressed at %.2f s; the dialog closed at %.2f s: %.2f s after the press; completed: %s; rows:",
                byClose ? "close" : "cancel", pressed / 1e9, end, pressed >= 0 ? end - pressed / 1e9 : 0.0,
                dialog.callback() && dialog.callback()->IsCompleted() ? "yes" : "no");
    for (int r = 0; r < table.rowCount(); ++r)
        std::printf(" [%s]", table.item(r, 0) ? table.item(r, 0)->text().toUtf8().constData() : "");
    std::printf("\n");
    return 0;
}
