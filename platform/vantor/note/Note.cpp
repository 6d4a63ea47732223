/*
 * Builds and stores notes: labels with a leader line and a mark at a model point, and 3D markup
 * shapes outlined by points. Each note keeps its own text, anchor, label position, colours and
 * sizes, taken at construction from process-wide defaults held here. Every setter stores a value
 * and then calls redraw, which clears the group's children and rebuilds one overlay from the
 * current values. JSON goes out through toJson and writeNote and comes back through create, which
 * picks the class from "Type", and fromJson, which reads the fields and then redraws.
 */
#include "vantor/note/Note.h"

#include "vantor/annotation/Drawing.h"
#include "vantor/annotation/JsonUtil.h"
#include "vantor/util/LogHandler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <osg/Geode>

#include <cmath>

namespace Vantor {

namespace {
// These are the process-wide label and mark colours. A note copies them, and the size values, only
// when it is built, so a later setFontColor or setMarkColor changes notes made afterwards and
// leaves existing ones as they are.
osg::Vec4 s_fontColor(0x1E / 255.0f, 0x90 / 255.0f, 1.0f, 1.0f);
osg::Vec4 s_markColor(1.0f, 0.0f, 0.0f, 1.0f);
// This is empty unless setTextPrompt installed a prompt; when set, promptText calls it instead of
// opening a dialog.
PointNote::TextPrompt s_textPrompt;

// Gives the line width every note starts with, taken from the SNote mark size; a size of zero or
// less gives 1.
float markWidth()
{
    return float(SNote::m_markSize > 0 ? SNote::m_markSize : 1);
}

// A stored size is taken only when it is a sane pixel size.
float readSize(const rapidjson::Value& object, const char* key, float fallback)
{
    const double v = JsonUtil::getDouble(object, key, fallback);
    // The value read, or fallback when the key is absent, passes through this check. For example,
    // 12.5 is kept, while 0, -3, 1500 or a non-finite value give fallback.
    return std::isfinite(v) && v > 0.0 && v <= 1000.0 ? float(v) : fallback;
}

// Alpha is always 1, whatever the alpha of the colour given.
osg::Vec4 toVec4(const QColor& c)
{
    return osg::Vec4(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
}
} // namespace

int Note::fontSize = 14;
int SNote::m_markSize = 1;

// ---- Note ----

Note::Note()
    : m_textColor(s_fontColor)
    , m_textSize(float(fontSize > 0 ? fontSize : 14))
    , m_lineColor(s_markColor)
    , m_lineWidth(markWidth())
{
    // Inside this constructor the virtual call reaches Note::redraw even when a derived note is
    // being built, so each derived constructor draws again once its part exists.
    redraw();
}

// The copy takes the values as they stand and does not redraw. The drawn children come over
// through osg::Group's copy, shared or duplicated as copyop directs.
Note::Note(const Note& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop)
    , AnnotationInfo(other)
    , m_text(other.m_text)
    , m_anchor(other.m_anchor)
    , m_textPosition(other.m_textPosition)
    , m_textColor(other.m_textColor)
    , m_textSize(other.m_textSize)
    , m_lineColor(other.m_lineColor)
    , m_lineWidth(other.m_lineWidth)
{
}

Note::~Note() = default;

void Note::setFontColor(const QColor& color)
{
    // An invalid colour leaves the current one in place.
    if (color.isValid())
        s_fontColor = toVec4(color);
}

osg::Vec4 Note::getFontColor()
{
    return s_fontColor;
}

void Note::setText(const std::string& text)
{
    m_text = text;
    redraw();
}

void Note::setAnchor(const osg::Vec3d& p)
{
    m_anchor = p;
    redraw();
}

void Note::setTextPosition(const osg::Vec3d& p)
{
    m_textPosition = p;
    redraw();
}

void Note::drawLabel(const Drawing::Overlay& overlay) const
{
    // The mark is a point whose size grows with the line width: width 1 gives a size of 6, and
    // width 3 gives 10.
    Drawing::addPoints(overlay, {m_anchor}, m_lineColor, 4.0f + 2.0f * m_lineWidth);
    // When the label sits on the anchor, as right after a press, no leader is drawn, since it
    // would have no length.
    if (m_textPosition != m_anchor)
        Drawing::addLines(overlay, {m_anchor, m_textPosition}, GL_LINES, m_textColor, m_lineWidth);
    Drawing::addLabel(overlay, m_textPosition, m_text, m_textColor, m_textSize);
}

void Note::redraw()
{
    // Every drawn child is removed first, so repeated redraws leave one overlay instead of piling
    // them up.
    removeChildren(0, getNumChildren());
    // The overlay is made for the anchor and filled by drawLabel; only its frame joins the group.
    const Drawing::Overlay overlay = Drawing::makeOverlay(m_anchor);
    drawLabel(overlay);
    addChild(overlay.frame.get());
}

void Note::writeNote(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    object.AddMember("Type", JsonUtil::string(typeName(), allocator), allocator);
    writeInfo(object, allocator);
    object.AddMember("Name", JsonUtil::string(getName(), allocator), allocator);
    // A hidden note has mask 0; any other mask is written as visible.
    object.AddMember("Visible", getNodeMask() != 0, allocator);
    object.AddMember("Text", JsonUtil::string(m_text, allocator), allocator);
    object.AddMember("Anchor", JsonUtil::vec3(m_anchor, allocator), allocator);
    object.AddMember("TextPosition", JsonUtil::vec3(m_textPosition, allocator), allocator);
    object.AddMember("TextColor", JsonUtil::vec4(m_textColor, allocator), allocator);
    object.AddMember("TextSize", double(m_textSize), allocator);
    object.AddMember("LineColor", JsonUtil::vec4(m_lineColor, allocator), allocator);
    object.AddMember("LineWidth", double(m_lineWidth), allocator);
}

void Note::readNote(const rapidjson::Value& object)
{
    // Each field is read only if present; otherwise the value the note already has stands, so a
    // sparse object read into a fresh note keeps the construction defaults.
    readInfo(object);
    setName(JsonUtil::getString(object, "Name", getName()));
    // Visibility comes back as one of two masks: 0, or all bits set.
    setNodeMask(JsonUtil::getBool(object, "Visible", getNodeMask() != 0) ? 0xFFFFFFFFu : 0u);
    m_text = JsonUtil::getString(object, "Text", m_text);
    JsonUtil::getVec3(object, "Anchor", m_anchor);
    // The anchor is read first so that a missing label position falls back to the anchor just
    // read, which leaves the leader with no length.
    if (!JsonUtil::getVec3(object, "TextPosition", m_textPosition))
        m_textPosition = m_anchor;
    JsonUtil::getVec4(object, "TextColor", m_textColor);
    // A stored size out of range keeps the current size.
    m_textSize = readSize(object, "TextSize", m_textSize);
    JsonUtil::getVec4(object, "LineColor", m_lineColor);
    m_lineWidth = readSize(object, "LineWidth", m_lineWidth);
}

rapidjson::Value Note::toJson(rapidjson::Document::AllocatorType& allocator) const
{
    rapidjson::Value object(rapidjson::kObjectType);
    writeNote(object, allocator);
    return object;
}

bool Note::fromJson(const rapidjson::Value& object)
{
    // A non-object leaves the note untouched.
    if (!object.IsObject())
        return false;
    readNote(object);
    // readNote only stores values, so the drawing is rebuilt once here, after all fields are in.
    redraw();
    return true;
}

bool Note::toDocument(const std::string& path, std::string* error) const
{
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Value list(rapidjson::kArrayType);
    // The document holds a "note_list" array with this note as its single entry.
    list.PushBack(toJson(doc.GetAllocator()), doc.GetAllocator());
    doc.AddMember("note_list", list, doc.GetAllocator());
    return JsonUtil::writeFile(path, doc, error);
}

osg::ref_ptr<Note> Note::create(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return nullptr;
    // A missing "Type" is read as "Note".
    const std::string type = JsonUtil::getString(object, "Type", "Note");
    osg::ref_ptr<Note> note;
    if (type == "PointNote")
        note = new PointNote;
    else if (type == "3DNote")
        note = new Note3D;
    else if (type == "SNote")
        note = new SNote;
    else if (type == "Note")
        note = new Note;
    else {
        // A kind this program does not know cannot be drawn or written back as it was.
        LogHandler::getInstance()->reportWarning(
            QString("Note of unknown type \"%1\" skipped").arg(LogHandler::quoted(type)));
        return nullptr;
    }
    // A kind's own fromJson may still refuse the object, as Note3D does without a known shape and
    // its points. In that case no note is returned.
    if (!note->fromJson(object))
        return nullptr;
    return note;
}

// ---- SNote ----

SNote::SNote()
{
    // Rebuilds the drawing now that the object is a complete SNote, using the look the Note
    // constructor took.
    redraw();
}

SNote::SNote(const SNote& other, const osg::CopyOp& copyop)
    : Note(other, copyop)
{
}

SNote::~SNote() = default;

void SNote::setMarkColor(const QColor& color)
{
    if (color.isValid())
        s_markColor = toVec4(color);
}

osg::Vec4 SNote::getMarkColor()
{
    return s_markColor;
}

// ---- PointNote ----

PointNote::PointNote()
{
    redraw();
}

PointNote::PointNote(const PointNote& other, const osg::CopyOp& copyop)
    : Note(other, copyop)
{
}

PointNote::~PointNote() = default;

void PointNote::ViewProperties()
{
    showProperties(false);
}

void PointNote::EditProperties()
{
    showProperties(true);
}

void PointNote::setTextPrompt(TextPrompt prompt)
{
    // An empty function object leaves no hook, because promptText tests the hook before anything
    // else.
    s_textPrompt = std::move(prompt);
}

bool PointNote::promptText(std::string& text, const std::string& title)
{
    // An installed prompt answers in place of the dialog; it edits the text it is handed and
    // reports whether to keep it.
    if (s_textPrompt)
        return s_textPrompt(text);
    // Without a Qt application no dialog can be built, so the prompt counts as cancelled.
    if (!QCoreApplication::instance())
        return false;
    QDialog dialog;
    dialog.setObjectName("PointNoteProperties");
    dialog.setWindowTitle(QString::fromLocal8Bit(title.c_str()));
    dialog.setAccessibleName(QStringLiteral("Note text"));
    // Widgets created with the dialog as parent are destroyed with it when it leaves scope.
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QPlainTextEdit(QString::fromLocal8Bit(text.c_str()), &dialog);
    edit->setObjectName("noteText");
    edit->setAccessibleName(QStringLiteral("Note text"));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setAccessibleName(QStringLiteral("Note text buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The text goes in and out as local 8-bit bytes, matching how notes hold text.
    text = edit->toPlainText().toLocal8Bit().toStdString();
    return true;
}

void PointNote::showProperties(bool editable)
{
    if (editable) {
        // Editing works on a copy, so Cancel leaves m_text as it was. setText stores the new text
        // and redraws only after OK.
        std::string text = m_text;
        if (promptText(text, getName()))
            setText(text);
        return;
    }
    QDialog dialog;
    dialog.setObjectName("PointNoteProperties");
    dialog.setWindowTitle(QString::fromLocal8Bit(getName().c_str()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QPlainTextEdit(QString::fromLocal8Bit(m_text.c_str()), &dialog);
    edit->setObjectName("noteText");
    edit->setAccessibleName(QStringLiteral("Note text"));
    edit->setReadOnly(true);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->setAccessibleName(QStringLiteral("Note buttons"));
    // The Close button signals rejected, which closes the dialog; nothing is written back.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

// ---- Note3D ----

Note3D::Note3D()
{
    // The note starts with no points and no text, so its first drawing has an empty outline and no
    // label.
    redraw();
}

// Shape and points are copied with the common note values, and, as with Note, no redraw runs.
Note3D::Note3D(const Note3D& other, const osg::CopyOp& copyop)
    : Note(other, copyop)
    , m_shape(other.m_shape)
    , m_points(other.m_points)
{
}

Note3D::~Note3D() = default;

void Note3D::setShape(int shape)
{
    m_shape = shape;
    redraw();
}

void Note3D::setPoints(const std::vector<osg::Vec3d>& points)
{
    m_points = points;
    redraw();
}

void Note3D::redraw()
{
    removeChildren(0, getNumChildren());
    // The overlay is made at the first outline point, or at the label position when there are no
    // points.
    const Drawing::Overlay overlay = Drawing::makeOverlay(m_points.empty() ? m_textPosition : m_points.front());
    // Brush strokes stay open as a strip, while the other shapes close back to their first point.
    // Outlines are drawn one unit wider than the line width.
    Drawing::addLines(overlay, m_points, m_shape == Brush ? GL_LINE_STRIP : GL_LINE_LOOP, m_lineColor,
                      m_lineWidth + 1.0f);
    // Unlike a plain note, a markup note draws no label while its text is empty.
    if (!m_text.empty())
        Drawing::addLabel(overlay, m_textPosition, m_text, m_textColor, m_textSize);
    addChild(overlay.frame.get());
}

rapidjson::Value Note3D::toJson(rapidjson::Document::AllocatorType& allocator) const
{
    rapidjson::Value object(rapidjson::kObjectType);
    writeNote(object, allocator);
    // The shape is written as its number, 0 to 3 in the order of Shape.
    object.AddMember("Shape", m_shape, allocator);
    object.AddMember("Points", JsonUtil::points(m_points, allocator), allocator);
    return object;
}

bool Note3D::fromJson(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return false;
    // A missing "Shape" gives -1, which the range check below turns away.
    const int shape = JsonUtil::getInt(object, "Shape", -1);
    std::vector<osg::Vec3d> points;
    // A shape without its outline, or of a kind unknown here, has nothing to draw.
    if (shape < Rect || shape > Brush || !JsonUtil::getPoints(object, "Points", points) || points.size() < 2) {
        LogHandler::getInstance()->reportWarning(QStringLiteral("3D note without a known shape or its points skipped"));
        return false;
    }
    // Everything is checked before anything is read, so a refused object leaves this note
    // unchanged.
    readNote(object);
    m_shape = shape;
    // Swapping moves the parsed points in without copying them.
    m_points.swap(points);
    redraw();
    return true;
}

} // namespace Vantor
