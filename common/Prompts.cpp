/*
 * Sends every dialog and menu of the program through the Prompts object returned by get(), which
 * is a built-in default until set() installs another. Most methods forward straight to Qt's static
 * dialogs. choose and confirmWithCheckBox build a message box themselves, so they can name each
 * button and decide what closing the box counts as.
 */
#include "common/Prompts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// Lives for the whole program, so get() always has something to return.
Prompts g_default;
Prompts* g_current = &g_default;
} // namespace

Prompts& Prompts::get() { return *g_current; }
// Passing null puts the default back rather than leaving nothing installed.
void Prompts::set(Prompts* prompts) { g_current = prompts ? prompts : &g_default; }

QString Prompts::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Prompts::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString Prompts::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QColor Prompts::getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

QMessageBox::StandardButton Prompts::question(QWidget* parent, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, title, text, buttons);
}

// Returns the index of the chosen answer. The last answer acts as cancel: with {"Save", "Discard",
// "Cancel"}, Escape or closing the box gives 2.
int Prompts::choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        const bool cancels = i + 1 == answers.size();
        // Only the last answer gets RejectRole, which lets Escape and closing map onto it.
        QPushButton* button = box.addButton(answers[i], cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        // Sets each button's accessible name to its answer's text.
        button->setAccessibleName(answers[i]);
        buttons << button;
    }
    if (!buttons.isEmpty()) {
        box.setEscapeButton(buttons.last());
        box.setDefaultButton(static_cast<QPushButton*>(buttons.last()));
    }
    box.exec();
    const int chosen = buttons.indexOf(box.clickedButton());
    // With no answers, no button exists and the result is -1.
    return chosen >= 0 ? chosen : answers.size() - 1;
}

void Prompts::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void Prompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void Prompts::critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

QAction* Prompts::execMenu(QMenu* menu, const QPoint& globalPosition)
{
    // A null menu gives null, as if nothing were chosen.
    return menu ? menu->exec(globalPosition) : nullptr;
}

int Prompts::exec(QDialog* dialog)
{
    // A null dialog counts as rejected.
    return dialog ? dialog->exec() : QDialog::Rejected;
}

bool Prompts::confirmWithCheckBox(QWidget* parent, const QString& title, const QString& text, const QString& checkText,
                                  bool* checked)
{
    // The box's own text stays empty: the message goes into a separate label placed in the box's
    // grid next to the check box.
    QMessageBox box(QMessageBox::Information, title, QString(), QMessageBox::NoButton, parent, Qt::Sheet);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = new QLabel(text, &box);
    label->setScaledContents(true);
    label->setIndent(14);
    auto* check = new QCheckBox(checkText, &box);
    check->setAccessibleName(checkText);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    ok->setAccessibleName(ok->text());
    cancel->setAccessibleName(cancel->text());
    if (grid) {
        grid->addWidget(label, 0, 1, 1, 4);
        grid->addWidget(check, 1, 2, 1, 3);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
        grid->addWidget(ok, 1, 3);
        grid->addWidget(cancel, 1, 4);
    }
    box.exec();
    // The check box's state is written back only when the caller passed a pointer for it.
    if (checked)
        *checked = check->isChecked();
    // Only a click on OK gives true. Cancel, Escape or closing the box all give false.
    return box.clickedButton() == ok;
}
