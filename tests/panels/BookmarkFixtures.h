/*
 * Builds saved views from a generated JSON record with a solid-colour PNG picture, and supplies a
 * Prompts that records every message and answers questions and dialogs from fields the test sets.
 * savedView goes through UserView::readList, so each view is built by the same reader that takes
 * in a model file's views. ScriptedPrompts hands itself to Prompts::set on construction and
 * nullptr on destruction, so it must outlive every panel call that should reach it.
 */
#pragma once

// Saved views with a picture, and dialogs answered without showing them.

#include "common/Prompts.h"
#include "view/UserView.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>
#include <string>

namespace bookmark_test {

// A saved view as the model file brings it: id, name, remark, manipulator type and a uniform picture.
inline osg::ref_ptr<Vantor::UserView> savedView(qint64 id, const QString& name, const QString& remark, int manipulator,
                                                QSize size = QSize(128, 128), QColor colour = QColor(120, 120, 120))
{
    // An invalid size leaves png empty, so the record carries an empty image_base64 string.
    QByteArray png;
    if (size.isValid()) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The multi-argument arg fills the three lowest placeholders left after id and manipulator, so
    // png, name and remark land in %3, %4 and %5.
    const QString json = QStringLiteral(R"({"userview_list": [{"ViewID": %1, "ManipulatorState": {"ManipulatorType": %2},
        "ImageState": {"image_base64": "%3"}, "ViewName": "%4", "ViewRemark": "%5"}]})")
                             .arg(id)
                             .arg(manipulator)
                             .arg(QString::fromLatin1(png.toBase64()), name, remark);
    const auto views = Vantor::UserView::readList(json.toUtf8().toStdString());
    // An empty list from readList gives nullptr rather than a view.
    return views.empty() ? nullptr : views.front();
}

// Answers every question with `answer` and runs dialogs through `run` (rejected when unset).
struct ScriptedPrompts : Prompts
{
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    std::function<int(QDialog*)> run;
    QStringList questions; // "title|text"
    QStringList informations;
    QStringList warnings; // "title|text"
    QString saveName;
    int dialogs = 0;

    ScriptedPrompts() { Prompts::set(this); }
    ~ScriptedPrompts() override { Prompts::set(nullptr); }

    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        questions << title + "|" + text;
        return answer;
    }
    void information(QWidget*, const QString& title, const QString& text) override { informations << title + "|" + text; }
    void warning(QWidget*, const QString& title, const QString& text) override { warnings << title + "|" + text; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return saveName; }
    int exec(QDialog* dialog) override
    {
        ++dialogs;
        // Without run, every dialog is counted as shown and returns Rejected, so the code under
        // test sees a cancel.
        return run ? run(dialog) : int(QDialog::Rejected);
    }
};

} // namespace bookmark_test
