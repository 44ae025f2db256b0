#include "core/serialization/SettingsChecks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/serialization/JsonFile.h"

namespace ztengine {

namespace {

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Shown(const ztmath::Vector3& v)
{
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}

bool SameValue(const ParamValue& a, const ParamValue& b)
{
    return a.GetType() == b.GetType() && a.GetCount() == b.GetCount() &&
           a.GetByteSize() == b.GetByteSize() &&
           (a.GetByteSize() == 0 || std::memcmp(a.GetData(), b.GetData(), a.GetByteSize()) == 0);
}

ParamValue Vec3Value(const ztmath::Vector3& value)
{
    ParamValue v;
    v.SetVec3Array(&value, 1);
    return v;
}

// The number a refusal used: its bound for a finite number beyond it, else the current value.
float Bounded(float value, float current, float min, float max)
{
    if (!std::isfinite(value))
        return current;
    return value < min ? min : (value > max ? max : value);
}

}  // namespace

ParamValue SingleFloat(float value)
{
    ParamValue v;
    v.SetFloatArray(&value, 1);
    return v;
}

ParamValue SingleInt(int32_t value)
{
    ParamValue v;
    v.SetIntArray(&value, 1);
    return v;
}

void ReportRefused(const std::string& fileName, const char* key, const std::string& why)
{
    std::printf("%s: \"%s\" %s; the file keeps what you wrote\n", fileName.c_str(), key, why.c_str());
    std::fflush(stdout);
}

std::string CompactJson(const rapidjson::Value& value)
{
    JsonStringBuffer buffer;
    JsonWriter writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void RefusedEntries::Keep(const std::string& key, std::string written, const ParamValue& used)
{
    m_entries[key] = Entry{std::move(written), used};
}

const std::string* RefusedEntries::WrittenFor(const std::string& key, const ParamValue& current) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || !SameValue(it->second.used, current))
        return nullptr;
    return &it->second.written;
}

std::map<std::string, std::string> ReadParamsFileEntries(const char* fileName)
{
    std::map<std::string, std::string> entries;
    std::string text;
    if (!ReadWholeFile(fileName, text))
        return entries;
    rapidjson::Document document;
    ParseJsonText(document, std::move(text));
    if (document.HasParseError() || !document.IsObject())
        return entries;
    const auto data = document.FindMember("data");
    if (data == document.MemberEnd() || !data->value.IsArray())
        return entries;
    for (const rapidjson::Value& element : data->value.GetArray()) {
        if (!element.IsObject())
            continue;
        const auto name = element.FindMember("__name");
        if (name == element.MemberEnd() || !name->value.IsString())
            continue;
        entries[std::string(name->value.GetString(), name->value.GetStringLength())] =
            CompactJson(element);
    }
    return entries;
}

CheckedSettings::CheckedSettings(std::string fileName, const Params& params,
                                 const ParamsProblems& problems, RefusedEntries& refused)
    : m_fileName(std::move(fileName)),
      m_params(params),
      m_refused(refused),
      m_written(ReadParamsFileEntries(m_fileName.c_str()))
{
    // The reader names an entry's key in its line: entry 3 ("m_gamma"): ...
    for (const std::string& problem : problems) {
        const size_t open = problem.find(" (\"");
        const size_t close = problem.find("\"): ");
        if (problem.rfind("entry ", 0) == 0 && open != std::string::npos && close != std::string::npos &&
            close > open + 3)
            m_partlyRead.insert(problem.substr(open + 3, close - open - 3));
    }
}

void CheckedSettings::Taken(const char* key, const ParamValue& used)
{
    if (m_partlyRead.count(key) == 0)
        return;
    const auto written = m_written.find(key);
    if (written != m_written.end())
        m_refused.Keep(key, written->second, used);
}

void CheckedSettings::Refuse(const char* key, const std::string& why, const ParamValue& used)
{
    const auto written = m_written.find(key);
    if (written != m_written.end())
        m_refused.Keep(key, written->second, used);
    ReportRefused(m_fileName, key, why);
}

const ParamValue* CheckedSettings::Typed(const char* key, ParamType type, const char* typeName,
                                         const ParamValue& current, const std::string& currentText)
{
    const ParamValue* value = m_params.GetParam(key);
    if (value == nullptr) {
        // An entry the parameter set could not read was reported by its reader; it stays in
        // the file all the same.
        const auto written = m_written.find(key);
        if (written != m_written.end())
            m_refused.Keep(key, written->second, current);
        return nullptr;
    }
    if (value->GetType() != type) {
        Refuse(key, std::string("is not stored as ") + typeName + ", using " + currentText, current);
        return nullptr;
    }
    return value;
}

void CheckedSettings::Float(const char* key, float& field, float min, float max)
{
    const ParamValue* value = Typed(key, ParamType::Float, "a Float", SingleFloat(field), Number(field));
    if (value == nullptr)
        return;
    const float read = value->GetFloat();
    if (std::isfinite(read) && read >= min && read <= max) {
        field = read;
        Taken(key, SingleFloat(field));
        return;
    }
    const float used = Bounded(read, field, min, max);
    const std::string why =
        std::isfinite(read) ? "of " + Number(read) + " is outside " + Number(min) + " to " + Number(max)
                            : "of " + Number(read) + " is not a finite number";
    Refuse(key, why + ", using " + Number(used), SingleFloat(used));
    field = used;
}

bool CheckedSettings::Checked(const char* key, float field, float min, float max)
{
    const ParamValue* value = Typed(key, ParamType::Float, "a Float", SingleFloat(field), Number(field));
    if (value == nullptr)
        return false;
    const float read = value->GetFloat();
    if (std::isfinite(read) && read >= min && read <= max) {
        Taken(key, SingleFloat(field));
        return true;
    }
    const std::string why =
        std::isfinite(read) ? "of " + Number(read) + " is outside " + Number(min) + " to " + Number(max)
                            : "of " + Number(read) + " is not a finite number";
    Refuse(key, why + ", using " + Number(field), SingleFloat(field));
    return false;
}

void CheckedSettings::Int(const char* key, int32_t& field, int32_t min, int32_t max)
{
    const ParamValue* value = Typed(key, ParamType::Int, "an Int", SingleInt(field), std::to_string(field));
    if (value == nullptr)
        return;
    const int32_t read = value->GetInt();
    if (read >= min && read <= max) {
        field = read;
        Taken(key, SingleInt(field));
        return;
    }
    const int32_t used = read < min ? min : max;
    Refuse(key,
           "of " + std::to_string(read) + " is outside " + std::to_string(min) + " to " +
               std::to_string(max) + ", using " + std::to_string(used),
           SingleInt(used));
    field = used;
}

void CheckedSettings::Switch(const char* key, bool& field)
{
    const ParamValue* value = Typed(key, ParamType::Int, "an Int", SingleInt(field ? 1 : 0), field ? "1" : "0");
    if (value == nullptr)
        return;
    field = value->GetInt() == 1;
    Taken(key, SingleInt(field ? 1 : 0));
}

void CheckedSettings::Vec3(const char* key, ztmath::Vector3& field, float min, float max)
{
    const ParamValue* value = Typed(key, ParamType::Vec3, "a Vec3", Vec3Value(field), Shown(field));
    if (value == nullptr)
        return;
    const ztmath::Vector3 read = value->GetVec3();
    ztmath::Vector3 used = read;
    bool finite = true;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        finite = finite && std::isfinite(read.data[i]);
        inside = inside && read.data[i] >= min && read.data[i] <= max;
        used.data[i] = Bounded(read.data[i], field.data[i], min, max);
    }
    if (finite && inside) {
        field = read;
        Taken(key, Vec3Value(field));
        return;
    }
    if (!finite)
        used = field;
    const std::string why = finite ? "of " + Shown(read) + " is outside " + Number(min) + " to " + Number(max)
                                   : "of " + Shown(read) + " is not finite";
    Refuse(key, why + ", using " + Shown(used), Vec3Value(used));
    field = used;
}

}  // namespace ztengine
