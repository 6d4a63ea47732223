/*
 * A frameless, 60% opaque dialog shows the result of a measurement as text and offers a close
 * button that hides it and, when a command manager is set, cancels the running command and clears
 * the execute type. A listener fills the dialog from surface-area and volume measures, but only
 * while the dialog is already visible.
 */
#include "view/MeasureProperty.h"

#include "common/ShownText.h"
#include "vantor/command/CommandManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

MeasureProperty::MeasureProperty(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setMaximumHeight(200);
    setWindowOpacity(0.6);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch();
    m_close = new QToolButton(this);
    m_close->setStyleSheet(QStringLiteral("border:none;"));
    m_close->setIcon(QIcon(QStringLiteral(":/VantorViewer/delete.png")));
    m_close->setAccessibleName(QStringLiteral("closeMeasureResult"));
    m_close->setToolTip(tr("Close"));
    top->addWidget(m_close);
    layout->addLayout(top);
    connect(m_close, &QToolButton::clicked, this, &MeasureProperty::on_close_button_triggered);
    m_caption = new QLabel(this);
    m_caption->setAccessibleName(QStringLiteral("measureCaption"));
    m_text = new QLabel(this);
    m_text->setAccessibleName(QStringLiteral("measureResult"));
    m_text->setStyleSheet(QStringLiteral("font: 18px"));
    layout->addWidget(m_caption);
    layout->addWidget(m_text);
    layout->addStretch();
}

void MeasureProperty::on_close_button_triggered()
{
    // Hiding comes first, so without a command manager the button still closes the dialog.
    hide();
    if (m_commandManager) {
        m_commandManager->CancelCurrentCmd();
        m_commandManager->setExecuteType(Vantor::CommandManager::NoneType);
    }
}

void MeasureProperty::setText(const QStringList& lines)
{
    // Each entry goes on its own line of the result label; an empty list clears it.
    m_text->setText(lines.join('\n'));
}

QString MeasureProperty::text() const
{
    return m_text->text();
}

void AreaAndVolumeMeasureManagerChangedListener::onMeasureChanged(Vantor::MeasureManager*, Vantor::Measure* measure)
{
    // A hidden panel is never refreshed or reopened here, and a null measure is ignored.
    if (!m_panel || !m_panel->isVisible() || !measure)
        return;
    const int kind = measure->getMeasureType();
    // Both the reported kind and the dynamic type must match before the measure counts as an area
    // or volume one.
    const bool area = kind == Vantor::Measure::SurfaceArea && dynamic_cast<Vantor::SurfaceAreaMeasure*>(measure);
    const bool volume = kind == Vantor::Measure::Volume && dynamic_cast<Vantor::VolumeMeasure*>(measure);
    if (!area && !volume)
        return;
    // A measure that asks to close the panel hides it and leaves the old text in place.
    if (measure->getClosePanel()) {
        m_panel->hide();
        return;
    }
    QString content = shownLocalText(measure->GetContent());
    // A zero append character means none; any other is added as one character after the content.
    if (measure->getAppendChar())
        content += QChar(measure->getAppendChar());
    // Title becomes the first line and content the second, both in the result label.
    m_panel->setText({shownLocalText(measure->GetTitle()), content});
}
