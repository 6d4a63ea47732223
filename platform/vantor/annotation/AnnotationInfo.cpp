#include "vantor/annotation/AnnotationInfo.h"

#include "vantor/annotation/JsonUtil.h"
#include "vantor/model/ModelId.h"
#include "vantor/util/LogHandler.h"

namespace Vantor {

AnnotationInfo::AnnotationInfo()
    : m_id(GenerateModelID())
{
}

void AnnotationInfo::setId(uint64_t id)
{
    m_id = id;
    // Ids read from a file are never handed out again; an absurd one from a damaged file must not push
    // the process-wide generator to its end.
    if (id < (uint64_t(1) << 62))
        ReserveModelID(id);
}

void AnnotationInfo::writeInfo(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    object.AddMember("Id", rapidjson::Value(uint64_t(m_id)), allocator);
    rapidjson::Value groups(rapidjson::kArrayType);
    for (const auto& g : m_groups) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("Number", g.first, allocator);
        item.AddMember("Name", JsonUtil::string(g.second, allocator), allocator);
        groups.PushBack(item, allocator);
    }
    object.AddMember("Groups", groups, allocator);
    rapidjson::Value coordination(rapidjson::kObjectType);
    for (const auto& a : m_coordination)
        coordination.AddMember(JsonUtil::string(a.first, allocator), JsonUtil::string(a.second, allocator), allocator);
    object.AddMember("Coordination", coordination, allocator);
}

void AnnotationInfo::readInfo(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    auto id = object.FindMember("Id");
    if (id != object.MemberEnd() && id->value.IsUint64())
        setId(id->value.GetUint64());

    // A damaged member loses only what is damaged; the annotation itself and its other entries load.
    // Damaged entries of one list are logged a few at a time (LogRun): a list of a million damaged
    // entries is not a million lines.
    auto line = [this](const std::string& what) {
        return QString("Annotation %1: %2").arg(qulonglong(m_id)).arg(QString::fromUtf8(what.c_str()));
    };
    auto damaged = [&line](const std::string& what) { LogHandler::getInstance()->reportError(line(what)); };

    auto groups = object.FindMember("Groups");
    if (groups != object.MemberEnd()) {
        if (!groups->value.IsArray()) {
            damaged("\"Groups\" is not a list; the annotation is in no group");
        } else {
            m_groups.clear();
            LogRun run(LOG_ERROR);
            for (const auto& g : groups->value.GetArray()) {
                // Only an object has a member end to compare with.
                if (!g.IsObject()) {
                    run.report(line("a group without a whole \"Number\" skipped"));
                    continue;
                }
                auto number = g.FindMember("Number");
                if (number == g.MemberEnd() || !number->value.IsInt()) {
                    run.report(line("a group without a whole \"Number\" skipped"));
                    continue;
                }
                auto name = g.FindMember("Name");
                if (name != g.MemberEnd() && !name->value.IsString())
                    run.report(line("a group \"Name\" that is not a text read as empty"));
                m_groups[number->value.GetInt()] = JsonUtil::getString(g, "Name");
            }
        }
    }

    auto coordination = object.FindMember("Coordination");
    if (coordination != object.MemberEnd()) {
        if (!coordination->value.IsObject()) {
            damaged("\"Coordination\" is not an object; the collaboration attributes are empty");
        } else {
            m_coordination.clear();
            LogRun run(LOG_ERROR);
            for (const auto& a : coordination->value.GetObject()) {
                if (!a.value.IsString()) {
                    run.report(line("the collaboration attribute \"" +
                                    std::string(a.name.GetString(), a.name.GetStringLength()) +
                                    "\" is not a text and is skipped"));
                    continue;
                }
                m_coordination[std::string(a.name.GetString(), a.name.GetStringLength())] =
                    std::string(a.value.GetString(), a.value.GetStringLength());
            }
        }
    }
}

} // namespace Vantor
