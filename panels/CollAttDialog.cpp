/*
 * Shows and edits four coordination attributes kept as a string map on the annotation behind an
 * OSG node. The constructor copies that map from the node's AnnotationInfo into the fields, which
 * stay disabled until setEditable(true). OK reads the map again, sets the four keys from the
 * fields and stores the map back; Cancel closes the dialog, then empties the fields, the copied
 * map and the target node.
 */
#include "panels/CollAttDialog.h"

#include "common/ShownText.h"
#include "panels/CoordinationEntries.h"
#include "vantor/annotation/AnnotationInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Keys of the attribute map as stored; the other keys of the map are left as they are.
const char* const kTime = "Time";
const char* const kCreater = "Creater";
const char* const kSearcher = "Searcher";
const char* const kState = "State";

QString valueOf(const std::map<std::string, std::string>& map, const char* key)
{
    // A missing key gives an empty text, so its field shows blank.
    auto it = map.find(key);
    return it == map.end() ? QString() : shownLocalText(it->second);
}

// What a field holds, or the whole stored value when the field still shows it as it was.
std::string fieldValue(const std::map<std::string, std::string>& map, const char* key, const QString& field)
{
    // Example: when the field still reads exactly the shortened form of the stored value, the
    // whole stored value is kept; any other text, even one changed letter, is stored in the local
    // 8-bit encoding.
    auto it = map.find(key);
    if (it != map.end() && field == shownLocalText(it->second))
        return it->second;
    return field.toLocal8Bit().toStdString();
}

} // namespace

CollaborativeAttributeDialog::CollaborativeAttributeDialog(osg::Node* node)
    : QDialog(nullptr)
    , m_target(node)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_ui.setupUi(this);
    // The fields start disabled; isEditable() reads this state back from the Time field.
    setEditable(false);
    connect(m_ui.okButton, &QPushButton::clicked, this, &CollaborativeAttributeDialog::saveAttributes);
    connect(m_ui.cancelButton, &QPushButton::clicked, this, [this] {
        close();
        resetForm();
    });

    if (Vantor::AnnotationInfo* info = annotationOf(node)) {
        attributes_ = info->CoordinationUserData();
        // An empty map leaves every field blank and the state combo on its first entry.
        if (!attributes_.empty()) {
            m_ui.lineEdit_Time->setText(valueOf(attributes_, kTime));
            m_ui.lineEdit_Creater->setText(valueOf(attributes_, kCreater));
            m_ui.lineEdit_Searcher->setText(valueOf(attributes_, kSearcher));
            // A state that matches no entry leaves the first one.
            m_ui.comboBox_State->setCurrentText(valueOf(attributes_, kState));
        }
    }
}

CollaborativeAttributeDialog::~CollaborativeAttributeDialog() = default;

Vantor::AnnotationInfo* CollaborativeAttributeDialog::annotationOf(osg::Node* node)
{
    return CoordinationEntries::annotationOf(node);
}

void CollaborativeAttributeDialog::setEditable(bool editable)
{
    m_ui.lineEdit_Time->setEnabled(editable);
    m_ui.lineEdit_Creater->setEnabled(editable);
    m_ui.lineEdit_Searcher->setEnabled(editable);
    m_ui.comboBox_State->setEnabled(editable);
}

bool CollaborativeAttributeDialog::isEditable() const
{
    // isEnabledTo(this) ignores whether the dialog itself is enabled, so it reflects only what
    // setEditable set.
    return m_ui.lineEdit_Time->isEnabledTo(const_cast<CollaborativeAttributeDialog*>(this));
}

void CollaborativeAttributeDialog::saveAttributes()
{
    // Viewing changes nothing; editing sets the four keys and keeps what other tools stored beside them.
    if (isEditable()) {
        Vantor::AnnotationInfo* info = annotationOf(m_target.get());
        // The map is read again at save time, so keys changed on the annotation since the dialog
        // opened are kept.
        if (info)
            attributes_ = info->CoordinationUserData();
        attributes_[kTime] = fieldValue(attributes_, kTime, m_ui.lineEdit_Time->text());
        attributes_[kCreater] = fieldValue(attributes_, kCreater, m_ui.lineEdit_Creater->text());
        attributes_[kSearcher] = fieldValue(attributes_, kSearcher, m_ui.lineEdit_Searcher->text());
        // The state is stored as the combo's current text, without the comparison used for the
        // other fields.
        attributes_[kState] = m_ui.comboBox_State->currentText().toLocal8Bit().toStdString();
        // With no annotation the changes stay in the dialog's copy only.
        if (info)
            info->CoordinationUserData(attributes_);
    }
    close();
}

void CollaborativeAttributeDialog::resetForm()
{
    m_ui.lineEdit_Time->clear();
    m_ui.lineEdit_Creater->clear();
    m_ui.lineEdit_Searcher->clear();
    m_ui.comboBox_State->setCurrentIndex(0);
    attributes_.clear();
    m_target = nullptr;
}
