// Merge all of models made of many copies of one part (the format stores the part once), run as the
// ribbon runs it in the real main window: how long until the window has the merged model or refused
// it, the rise of the process's peak resident size meanwhile, and what came of it.
//
//   bench_merge_copies make <folder>   writes the copies models: 2,000 and 10,000 copies of a part of
//                                      4,096 points side by side, 249,999 copies of a part of 256 points
//                                      (with the top, the most models a read places)
//   bench_merge_copies run <file.dazo> one merge all; prints "copies<TAB>seconds<TAB>peak rise kB<TAB>outcome"
//
// Needs a display: bench/merge_copies.sh runs every model under a private Xvfb, each in a process of
// its own, and prints one table.

#include "ProcessStatus.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "dialogs/SystemSetting.h"
#include "view/SceneModel.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/merge/ModelMergeCommand.h"
#include "vantor/model/Model.h"

#include "dazo/Vantor_Body.h"
#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_Face.h"
#include "dazo/Vantor_Instance.h"
#include "dazo/Vantor_Material.h"
#include "dazo/Vantor_Prototype.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace VantorSoft;

// A sheet of side x side points, gently waved, two triangles a square.
std::shared_ptr<Vantor_Prototype> sheet(unsigned side, float spacing)
{
    auto body = std::make_shared<Vantor_Body>();
    for (unsigned j = 0; j < side; ++j)
        for (unsigned i = 0; i < side; ++i)
            body->PointsArray().push_back({spacing * float(i), spacing * float(j), 0.1f * spacing * std::sin(float(i + j))});
    auto face = std::make_shared<Vantor_Face>();
    auto material = std::make_shared<Vantor_Material>();
    material->DiffuseColor(Vantor_RGBA{120, 120, 200, 255});
    face->Material(material);
    for (unsigned j = 0; j + 1 < side; ++j)
        for (unsigned i = 0; i + 1 < side; ++i) {
            const unsigned a = j * side + i;
            for (unsigned k : {a, a + 1, a + side + 1, a, a + side + 1, a + side})
                face->PointsIndexArray().push_back(k);
        }
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

bool writeCopies(const std::string& path, int copies, unsigned side, float spacing)
{
    auto proto = sheet(side, spacing);
    const float pitch = spacing * float(side) * 1.1f;
    const int row = int(std::ceil(std::sqrt(double(copies))));
    auto top = std::make_shared<Vantor_Instance>();
    top->Name("Copies");
    top->Visible(true);
    top->Assembly(true);
    for (int i = 0; i < copies; ++i) {
        auto inst = std::make_shared<Vantor_Instance>();
        inst->Name("Copy");
        inst->Visible(true);
        inst->Prototype(proto);
        inst->PlcMatrix()[12] = pitch * float(i % row);
        inst->PlcMatrix()[13] = pitch * float(i / row);
        top->AddSubInstance(inst);
    }
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    if (!Vantor::DazoLayout::WriteArchive(doc, {}, path, &error)) {
        std::fprintf(stderr, "bench_merge_copies: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

struct Answers : Prompts
{
    QString said;
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::Yes;
    }
    void warning(QWidget*, const QString&, const QString& text) override { said = text; }
};

int run(const QString& path)
{
    // Settings of its own, as a fresh user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path() + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path() + "/settings");
    SystemSetting::setConfigDirectory(settings.path());
    Answers answers;
    Prompts::set(&answers);
    MainWindow window;
    window.resize(1200, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.loadFile(path) ||
        !QTest::qWaitFor([&] { return !window.isBusy(); }, 600000) || !window.sceneModel()->getModel()) {
        std::fprintf(stderr, "bench_merge_copies: cannot open %s\n", qPrintable(path));
        return 1;
    }
    const auto* top = dynamic_cast<const Vantor::Model*>(window.sceneModel()->getModel());
    const unsigned copies = top ? top->getModelChildrenNum() : 0;
    QTest::qWait(500);
    const osg::Node* before = window.sceneModel()->getModel();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = statusKb("VmHWM");
    QElapsedTimer timer;
    timer.start();
    window.on_actionModelAutoCombine_triggered();
    bool merged = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            merged = window.sceneModel()->getModel() != before;
            return merged || !answers.said.isEmpty() || !window.mergeCommand();
        },
        24 * 3600 * 1000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const std::string outcome = merged ? "merged"
                                : !answers.said.isEmpty() ? "refused: " + answers.said.toStdString()
                                : ended ? "nothing" : "not ended within a day";
    std::printf("%u\t%.2f\t%ld\t%s\n", copies, seconds, statusKb("VmHWM") - base, outcome.c_str());
    std::fflush(stdout);
    Prompts::set(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "make") {
        const std::string folder = argv[2];
        return writeCopies(folder + "/copies_2000.dazo", 2000, 64, 0.01f) &&
                       writeCopies(folder + "/copies_10000.dazo", 10000, 64, 0.01f) &&
                       writeCopies(folder + "/copies_249999.dazo", 249999, 16, 0.002f)
                   ? 0
                   : 1;
    }
    if (mode == "run") {
        QApplication app(argc, argv);
        return run(QString::fromLocal8Bit(argv[2]));
    }
    std::fprintf(stderr, "usage: bench_merge_copies make <folder> | run <file.dazo>\n");
    return 2;
}
