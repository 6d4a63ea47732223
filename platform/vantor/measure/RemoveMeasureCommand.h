/*
 * Adapts the generic annotation removal command to measures: the caller sets the manager and the
 * measures to take out, and bound() and fullText() give the base the measure limit and the message
 * for a model that has reached it.
 */
#pragma once

#include "vantor/annotation/RemoveAnnotationsCommand.h"
#include "vantor/measure/MeasureManager.h"

#include <QCoreApplication>

namespace Vantor {

class RemoveMeasureCommand : public RemoveAnnotationsCommand<MeasureManager, Measure>
{
public:
    std::string Type() override { return "RemoveMeasureCommand"; }
    std::string Name() override { return "RemoveMeasureCommand"; }

    void setMeasureManagerPtr(osg::ref_ptr<MeasureManager> manager) { m_manager = manager; }
    void setMeasures(std::list<osg::ref_ptr<Measure>> measures) { m_items = std::move(measures); }

protected:
    std::size_t bound() const override { return EntryBounds::Measures; }
    std::string fullText() const override
    {
        // %1 takes the bound as a qulonglong, and the text is converted to the local 8-bit
        // encoding, not UTF-8, for the std::string.
        return QCoreApplication::translate("MeasureCommand",
                                           "This model holds %1 measures, as many as a "
                                           "model may hold: delete one before adding another.")
            .arg(qulonglong(EntryBounds::Measures))
            .toLocal8Bit()
            .toStdString();
    }
};

} // namespace Vantor
