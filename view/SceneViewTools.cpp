// The scene view's tools: the recent-command menu, note files and the area and volume result panel.

#include "view/SceneView.h"

#include "common/Prompts.h"
#include "view/MeasureProperty.h"
#include "view/SceneModel.h"
#include "vantor/command/CommandManager.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/note/NoteManager.h"
#include "vantor/annotation/JsonUtil.h"
#include "vantor/util/LogHandler.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <iterator>

namespace {

// Pairs a command name, as the command manager reports it in its recent list, with the file name
// of its icon in the viewer's icon resources.
struct CommandIcon
{
    // Matched against recent-list names by exact, case-sensitive string equality.
    const char* command;
    // A bare file name; recentCommandIconPath puts the resource prefix in front of it.
    const char* icon;
};

// The icon of each command the recent-command menu may list; the names are marked for translation in
// the "SceneView" context, which supplies their display texts.
const CommandIcon kCommandIcons[] = {
    {QT_TRANSLATE_NOOP("SceneView", "PntToPntDistanceCommand"), "pnttopnt.png"},
    {QT_TRANSLATE_NOOP("SceneView", "FaceToFaceDistanceCommand"), "facetoface.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LineToLineDistanceCommand"), "linetoline.png"},
    {QT_TRANSLATE_NOOP("SceneView", "PntToLineDistanceCommand"), "pnttoline.png"},
    {QT_TRANSLATE_NOOP("SceneView", "PntToFaceDistanceCommand"), "pnttoface.png"},
    {QT_TRANSLATE_NOOP("SceneView", "UpdateSectionCommand"), "updateSection.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LineToFaceDistanceCommand"), "linetoface.png"},
    {QT_TRANSLATE_NOOP("SceneView", "CenterToCenterDistanceCommand"), "centertocenter.png"},
    {QT_TRANSLATE_NOOP("SceneView", "ShaftToShaftDistanceCommand"), "shafttoshaft.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LineToLineAngleCommand"), "lineangleline.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LineToFaceAngleCommand"), "pnttopnt.png"},
    {QT_TRANSLATE_NOOP("SceneView", "FaceToFaceAngleCommand"), "faceangleface.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LineDistanceCommand"), "linedis.png"},
    {QT_TRANSLATE_NOOP("SceneView", "EllipseDistanceCommand"), "arcdis.png"},
    {QT_TRANSLATE_NOOP("SceneView", "RadiusDistanceCommand"), "radius.png"},
    {QT_TRANSLATE_NOOP("SceneView", "DiameterDistanceCommand"), "diameter.png"},
    {QT_TRANSLATE_NOOP("SceneView", "SurfaceAreaCommand"), "SurfaceArea.png"},
    {QT_TRANSLATE_NOOP("SceneView", "VolumeCommand"), "Volume.png"},
    {QT_TRANSLATE_NOOP("SceneView", "CreateSectionCommand"), "Establish.png"},
    {QT_TRANSLATE_NOOP("SceneView", "PointNoteCommand"), "note.png"},
    {QT_TRANSLATE_NOOP("SceneView", "ReverseSectionCommand"), "ReverseEstablish.png"},
    {QT_TRANSLATE_NOOP("SceneView", "AxisTransformDraggerCommand"), "Directionaldrop.png"},
    {QT_TRANSLATE_NOOP("SceneView", "AxisExplodeTransformDraggerCommand"), "Axisexplode.png"},
    {QT_TRANSLATE_NOOP("SceneView", "RadialExplodeTransformDraggerCommand"), "Radialexplode.png"},
    {QT_TRANSLATE_NOOP("SceneView", "CenterExplodeTransformDraggerCommand"), "Centerexplode.png"},
    {QT_TRANSLATE_NOOP("SceneView", "ScaleTransformDraggerCommand"), "suofang.png"},
    {QT_TRANSLATE_NOOP("SceneView", "RotateTransformDraggerCommand"), "Alongaxial.png"},
    {QT_TRANSLATE_NOOP("SceneView", "PlaneTransformDraggerCommand"), "Freedrop.png"},
    {QT_TRANSLATE_NOOP("SceneView", "UpdateAxisLocationCommand"), "UpdateAxisLocation.png"},
    {QT_TRANSLATE_NOOP("SceneView", "PointsAlignmentCommand"), "PointsAlign.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LinesAlignmentCommand"), "LinesAlign.png"},
    {QT_TRANSLATE_NOOP("SceneView", "FacesAlignmentCommand"), "FacesAlign.png"},
    {QT_TRANSLATE_NOOP("SceneView", "LineToFaceAlignmentCommand"), "LineToFaceAlign.png"},
    {QT_TRANSLATE_NOOP("SceneView", "SNoteCommand"), "note.png"},
    {QT_TRANSLATE_NOOP("SceneView", "RectNoteCommand"), "RectNote.png"},
    {QT_TRANSLATE_NOOP("SceneView", "CircleNoteCommand"), "CircleNote.png"},
    {QT_TRANSLATE_NOOP("SceneView", "EllipseNoteCommand"), "EllipseNote.png"},
    {QT_TRANSLATE_NOOP("SceneView", "BrushNoteCommand"), "3dPen.png"},
};

} // namespace

// tr looks the raw command name up in the "SceneView" context, where the entries of kCommandIcons
// are marked, so the menu shows the translated text; a name with no translation comes back
// unchanged.
QString SceneView::translateCommandName(const std::string& name) const
{
    return tr(name.c_str());
}

// Linear search of kCommandIcons. For example, "VolumeCommand" gives
// ":/VantorViewer/icon/Volume.png". A name not in the table gives an empty string, and
// fillRecentCommandMenu then leaves the action without an icon.
QString SceneView::recentCommandIconPath(const std::string& name)
{
    const auto* end = std::end(kCommandIcons);
    const auto* found = std::find_if(std::begin(kCommandIcons), end,
                                     [&](const CommandIcon& entry) { return name == entry.command; });
    return found == end ? QString() : QStringLiteral(":/VantorViewer/icon/") + QLatin1String(found->icon);
}

// Adds one action per name, in the order RecentlyList returns them, all owned by the menu. A null
// menu or a missing command manager adds nothing.
void SceneView::fillRecentCommandMenu(QMenu* menu)
{
    if (!menu || !m_commandManager)
        return;
    for (const std::string& name : m_commandManager->RecentlyList()) {
        auto* action = new QAction(menu);
        const QString icon = recentCommandIconPath(name);
        if (!icon.isEmpty())
            action->setIcon(QIcon(icon));
        action->setText(translateCommandName(name));
        // The untranslated name rides along in the action, because
        // on_actionRecentlyCommand_triggered must hand the manager the name it knows, not the
        // display text.
        action->setData(QString::fromStdString(name));
        menu->addAction(action);
    }
    // UniqueConnection keeps a second fill of the same menu from connecting the slot twice, which
    // would otherwise run the chosen command twice.
    connect(menu, &QMenu::triggered, this, &SceneView::on_actionRecentlyCommand_triggered, Qt::UniqueConnection);
}

void SceneView::contextMenuEvent(QContextMenuEvent* event)
{
    // A new menu is built on each right-click, so it lists the commands that are recent at that
    // moment.
    auto* menu = new QMenu(this);
    menu->setAccessibleName(tr("Recent commands"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillRecentCommandMenu(menu);
    // Without an event, such as when the method is called directly, the menu opens at the current
    // cursor position instead.
    menu->popup(event ? event->globalPos() : QCursor::pos());
}

void SceneView::on_actionRecentlyCommand_triggered(QAction* action)
{
    if (!action || !m_commandManager)
        return;
    // The running command is cancelled before the new type is set, so the two are never active
    // together.
    m_commandManager->CancelCurrentCmd();
    m_commandManager->setExecuteType(action->data().toString().toStdString());
}

// Strips the directory and every suffix from the model path. For example, "/models/pump.v1.osgb"
// gives "pump.v1.osgb", whose complete suffix is "v1.osgb", so the result is "pump.note". When
// there is no '/', lastIndexOf returns -1 and the whole string is kept.
QString SceneView::defaultNoteFileName(const QString& modelPath)
{
    const QString fileName = modelPath.mid(modelPath.lastIndexOf('/') + 1);
    const QString suffix = QFileInfo(fileName).completeSuffix();
    QString base = fileName;
    // The endsWith test ensures the chop only removes characters that really are ".suffix".
    if (!suffix.isEmpty() && base.endsWith(QLatin1Char('.') + suffix, Qt::CaseSensitive))
        base.chop(suffix.size() + 1);
    return base + QStringLiteral(".note");
}

void SceneView::exportNotes(const QString& modelPath)
{
    QString path = Prompts::get().getSaveFileName(this, tr("保存文件"), defaultNoteFileName(modelPath),
                                                  QStringLiteral("*.note"));
    if (path.isEmpty())
        return; // cancelled: nothing is written and the folder stays
    // File dialogs here add no extension of their own.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".note");
    // The folder is remembered as soon as a path is chosen, even if the export then fails;
    // importNotes opens its dialog there.
    m_lastDirectory = QFileInfo(path).absolutePath();

    osg::ref_ptr<Vantor::NoteManager> notes = m_sceneModel ? m_sceneModel->getNoteManager() : nullptr;
    if (!notes) {
        Vantor::LogHandler::getInstance()->reportWarning(tr("No notes to export: no model is open"));
        return;
    }
    std::string error;
    // encodeName turns the path into the local 8-bit file-system encoding that the std::string API
    // expects.
    if (!Vantor::JsonUtil::writeFile(QFile::encodeName(path).toStdString(), notes->toJson(false), &error)) {
        const QString message = tr("The notes could not be exported to %1; an earlier file there stays as it was: %2")
                                    .arg(path, QString::fromLocal8Bit(error.c_str()));
        Vantor::LogHandler::getInstance()->reportError(message);
        Prompts::get().warning(this, tr("Export notes"), message);
        return;
    }
    Vantor::LogHandler::getInstance()->reportInfo(tr("The notes were exported to %1").arg(path));
}

void SceneView::importNotes()
{
    // The open dialog starts in the folder last used by either export or import.
    const QString path = Prompts::get().getOpenFileName(this, tr("打开文件"), m_lastDirectory,
                                                        QStringLiteral("*.note"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // The folder is remembered before the open attempt, so even a file that fails to open moves
    // the next dialog there.
    m_lastDirectory = QFileInfo(path).absolutePath();
    if (!file.open(QIODevice::ReadOnly)) {
        Vantor::LogHandler::getInstance()->reportWarning(tr("Cannot open the note file %1").arg(path));
        return;
    }
    std::string text;
    // Rebuilds the text line by line with only '\n' endings. For example, "a\r\nb" becomes
    // "a\nb\n", and a last line without a newline gets one.
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        text.append(line.constData(), std::size_t(line.size()));
        text.push_back('\n');
    }
    osg::ref_ptr<Vantor::NoteManager> notes = m_sceneModel ? m_sceneModel->getNoteManager() : nullptr;
    // A missing note manager and a failed parse both produce the same warning.
    if (!notes || !notes->fromJson(text))
        Vantor::LogHandler::getInstance()->reportWarning(tr("No notes could be read from %1").arg(path));
}

// Creates the panel and its listener once and reuses them after that. The listener is registered
// with the current model's measure manager on every call, so a model opened since the last call
// also reaches the panel.
void SceneView::showMeasureProperty(const std::string& kind)
{
    if (!m_measurePanel) {
        m_measurePanel = new MeasureProperty(this);
        m_measurePanel->setAccessibleName(tr("Measure result"));
        m_measurePanel->setCommandManager(m_commandManager);
    }
    if (!m_measureListener)
        m_measureListener = std::make_shared<AreaAndVolumeMeasureManagerChangedListener>(m_measurePanel);
    if (m_sceneModel)
        if (osg::ref_ptr<Vantor::MeasureManager> measures = m_sceneModel->getMeasureManager())
            measures->AddMeasureListener(m_measureListener);
    placeMeasureProperty();
    // Any kind other than these two keeps whatever caption the panel showed before.
    if (kind == "SurfaceArea")
        m_measurePanel->caption()->setText(tr("面积测量"));
    else if (kind == "Volume")
        m_measurePanel->caption()->setText(tr("体积测量"));
    m_measurePanel->show();
}

// Only hides the panel and detaches the listener; both are kept for the next showMeasureProperty.
void SceneView::hideMeasureProperty()
{
    if (!m_measurePanel)
        return;
    m_measurePanel->hide();
    if (m_measureListener && m_sceneModel)
        if (osg::ref_ptr<Vantor::MeasureManager> measures = m_sceneModel->getMeasureManager())
            measures->RemoveMeasureListener(m_measureListener);
}

void SceneView::placeMeasureProperty()
{
    if (!m_measurePanel)
        return;
    // The panel is a top-level window: place it by the parent's position plus the view's own.
    const QWidget* parent = parentWidget();
    const int px = parent ? parent->x() : 0;
    const int py = parent ? parent->y() : 0;
    // For example, a parent at (100,50), the view at (10,20) and a view size of 900×600 give the
    // rectangle (115,75) with size 200×100; the width is capped at 200 and the height is one sixth
    // of the view's.
    m_measurePanel->setGeometry(px + x() + 5, py + y() + 5, std::min(width(), 200), height() / 6);
}
