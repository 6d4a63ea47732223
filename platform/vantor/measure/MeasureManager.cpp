/*
 * Reads and writes a model's measures as JSON under the "measure_list" key through the
 * AnnotationGroup helpers, with roomBelow(EntryBounds::Measures) as the limit passed for loading.
 */
#include "vantor/measure/MeasureManager.h"

namespace Vantor {

MeasureManager::MeasureManager() = default;

MeasureManager::MeasureManager(const MeasureManager& other, const osg::CopyOp& copyop)
    : AnnotationGroup(other, copyop)
{
}

MeasureManager::~MeasureManager() = default;

bool MeasureManager::fromJson(const std::string& text)
{
    // The label is only marked for translation here, and each JSON entry becomes a measure through
    // Measure::create.
    return appendFromJson(text.data(), text.size(), "measure_list", QT_TRANSLATE_NOOP("AnnotationDocument", "Measure document"),
                          roomBelow(EntryBounds::Measures),
                          [](const rapidjson::Value& entry) { return Measure::create(entry); });
}

rapidjson::Document MeasureManager::toJson()
{
    return itemsToJson("measure_list");
}

} // namespace Vantor
