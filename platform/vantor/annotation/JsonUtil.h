#pragma once

#include <osg/Vec3d>
#include <osg/Vec4>
#include <osg/Vec4d>
#include "vantor/util/JsonParse.h"

#include <rapidjson/document.h>

#include <QString>

#include <string>
#include <vector>

namespace Vantor {

// Small rapidjson helpers shared by the annotation libraries. Readers never throw and never assert: a
// member of the wrong kind reads as absent.
namespace JsonUtil {

rapidjson::Value string(const std::string& text, rapidjson::Document::AllocatorType& allocator);
rapidjson::Value vec3(const osg::Vec3d& v, rapidjson::Document::AllocatorType& allocator);
rapidjson::Value vec4(const osg::Vec4& v, rapidjson::Document::AllocatorType& allocator);
rapidjson::Value vec4d(const osg::Vec4d& v, rapidjson::Document::AllocatorType& allocator);
rapidjson::Value points(const std::vector<osg::Vec3d>& list, rapidjson::Document::AllocatorType& allocator);

std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback = std::string());
bool getBool(const rapidjson::Value& object, const char* key, bool fallback);
double getDouble(const rapidjson::Value& object, const char* key, double fallback);
int getInt(const rapidjson::Value& object, const char* key, int fallback);
// Each returns false and leaves the output as it was when the member is missing or malformed.
bool getVec3(const rapidjson::Value& object, const char* key, osg::Vec3d& out);
bool getVec4(const rapidjson::Value& object, const char* key, osg::Vec4& out);
bool getVec4d(const rapidjson::Value& object, const char* key, osg::Vec4d& out);
bool getPoints(const rapidjson::Value& object, const char* key, std::vector<osg::Vec3d>& out);

// Reads a document {"<key>": [entry, ...]} into `json`, keeping at most `most` entries of the list
// (the rest are read but not kept, which is logged) and returns the list; null, logged, for a text
// that is not such a document or that passes what a parse may cost. `what` names the document in the
// log, a text of the context "AnnotationDocument".
const rapidjson::Value* readList(const char* text, std::size_t size, const char* key, std::size_t most,
                                 const char* what, JsonText& json);
// `what` of readList in the interface's language.
QString documentTitle(const char* what);

std::string toPrettyText(const rapidjson::Value& value);
// Writes the pretty text to the file whole (path bytes as given; FileUtil::WriteWhole): false, with the
// reason in error, when it cannot, and an earlier file at path then stays as it was.
bool writeFile(const std::string& path, const rapidjson::Value& value, std::string* error = nullptr);

} // namespace JsonUtil
} // namespace Vantor
