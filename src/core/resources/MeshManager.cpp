// The mesh list: its strict loader, its compact writer, the loading jobs and the Add operations.
#include "core/resources/MeshManager.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/resources/ResourceJson.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// An integer written without a fraction or exponent that fits 32 signed bits.
bool ReadInt(const rapidjson::Value& object, const char* key, int32_t& out)
{
    // Finds the key once; a missing key or a value that is not a 32-bit integer returns false and
    // leaves `out` as it was.
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt())
        return false;
    out = it->value.GetInt();
    return true;
}

// A number written with a fraction or an exponent ("0" is refused, "0.0" taken) that a float
// can hold.
bool ReadFloat(const rapidjson::Value& object, const char* key, float& out)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsDouble())
        return false;
    const double value = it->value.GetDouble();
    // The negated test also refuses NaN and infinities, and any finite double beyond float range:
    // 1e39 fails here, while 3.0e38 passes and narrows to a float.
    if (!(std::fabs(value) <= static_cast<double>(FLT_MAX)))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool ReadString(const rapidjson::Value& object, const char* key, std::string& out)
{
    // A null result fails the read and leaves `out` as it was.
    const rapidjson::Value* value = FindString(object, key);
    if (value == nullptr)
        return false;
    out = ToString(*value);
    return true;
}

// A stack or slice count as the builders take it, said aloud when it differs from the record's.
uint32_t Segments(int32_t count, const std::string& meshName, const char* what)
{
    // `note` comes back empty whenever the count was in range, so only clamped counts are printed.
    std::string note;
    const int32_t used = MeshManager::SegmentsToBuild(count, meshName, what, note);
    if (!note.empty()) {
        // Flushed at once so the message appears even if a later build step stops the program.
        std::printf("%s\n", note.c_str());
        std::fflush(stdout);
    }
    return static_cast<uint32_t>(used);
}

}  // namespace

int32_t MeshManager::SegmentsToBuild(int32_t count, const std::string& meshName,
                                     const char* what, std::string& note)
{
    // Cleared first so a reused string never carries an earlier mesh's message.
    note.clear();
    if (count >= 1 && count <= kMaxSegments)
        return count;
    // Counts below 1 become 1 and counts above the limit become kMaxSegments: for mesh "ring",
    // count 0 returns 1 with the note "mesh … : 0 stacks is out of range, building it with 1".
    const int32_t used = count < 1 ? 1 : kMaxSegments;
    note = "mesh " + QuotedName(meshName) + ": " + std::to_string(count) + " " + what +
           " is out of range, building it with " + std::to_string(used);
    return used;
}

void MeshManager::Load()
{
    rapidjson::Document document;
    // When the list cannot be read, the method returns and `m_meshes` stays as it was.
    if (!ReadResourceList(m_fileName, document, m_keepUnreadableFile))
        return;

    // The element's position in the file array, counted for every element, so each kept record is
    // stored with its place in the file.
    size_t index = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        const std::string problem = RecordProblem(
            element, {{"MeshName", RecordValue::String},
                      {"MeshType", RecordValue::Int},
                      {"MeshStacks", RecordValue::Int},
                      {"MeshSlices", RecordValue::Int},
                      {"MeshStartAngle", RecordValue::Float},
                      {"MeshEndAngle", RecordValue::Float},
                      {"MeshMinorFactor", RecordValue::Float},
                      {"MeshFilePath", RecordValue::String},
                      {"MeshFileName", RecordValue::String}});
        // A record with a problem is handed to `m_keptRecords` instead of being loaded.
        if (!problem.empty()) {
            m_keptRecords.Keep(m_fileName, index++, element, problem);
            continue;
        }
        ++index;
        MeshBuildInfo info;
        // The reads short-circuit: the first field that fails to read stops the rest.
        const bool complete = ReadString(element, "MeshName", info.m_name) &&
                              ReadInt(element, "MeshType", info.m_type) &&
                              ReadInt(element, "MeshStacks", info.m_stacks) &&
                              ReadInt(element, "MeshSlices", info.m_slices) &&
                              ReadFloat(element, "MeshStartAngle", info.m_startAngle) &&
                              ReadFloat(element, "MeshEndAngle", info.m_endAngle) &&
                              ReadFloat(element, "MeshMinorFactor", info.m_minorFactor) &&
                              ReadString(element, "MeshFilePath", info.m_filePath) &&
                              ReadString(element, "MeshFileName", info.m_fileName);
        // An incomplete record is dropped without a message and is not kept either.
        if (complete)
            m_meshes.push_back(std::move(info));
    }
}

void MeshManager::Save()
{
    // Writes each record with the same keys in the same order that Load reads them.
    SaveResourceList(m_fileName, m_keepUnreadableFile, m_meshes, m_keptRecords, [this](JsonWriter& writer, const MeshBuildInfo& info) {
        // `ok` turns false at the first failed write, after which no further writes are attempted,
        // and the lambda returns the result.
        bool ok = writer.StartObject();
        ok = ok && writer.Key("MeshName") && writer.String(info.m_name.data(), info.m_name.size());
        ok = ok && writer.Key("MeshType") && writer.Int(info.m_type);
        ok = ok && writer.Key("MeshStacks") && writer.Int(info.m_stacks);
        ok = ok && writer.Key("MeshSlices") && writer.Int(info.m_slices);
        // Floats go through WritableFloat with the list's file name and the key before they are
        // written.
        ok = ok && writer.Key("MeshStartAngle") &&
             writer.Double(WritableFloat(info.m_startAngle, m_fileName, "MeshStartAngle"));
        ok = ok && writer.Key("MeshEndAngle") &&
             writer.Double(WritableFloat(info.m_endAngle, m_fileName, "MeshEndAngle"));
        ok = ok && writer.Key("MeshMinorFactor") &&
             writer.Double(WritableFloat(info.m_minorFactor, m_fileName, "MeshMinorFactor"));
        ok = ok && writer.Key("MeshFilePath") &&
             writer.String(info.m_filePath.data(), info.m_filePath.size());
        ok = ok && writer.Key("MeshFileName") &&
             writer.String(info.m_fileName.data(), info.m_fileName.size());
        ok = ok && writer.EndObject();
        return ok;
    });
}

int32_t MeshManager::BuildMesh(Graphics3D& renderer, const MeshBuildInfo& info) const
{
    // Stack and slice counts pass through Segments, so an out-of-range count is clamped and
    // announced each time a mesh is built; the record keeps the count as written.
    switch (info.m_type) {
    case MeshTypeSharedCube:
        // Returns the default cube made by QueueBuildJobs and creates nothing, unlike
        // MeshTypeCube, which makes a new cube on every call.
        return m_defaultCubeMesh;
    case MeshTypeCube:
        return renderer.CreateCubeMesh();
    case MeshTypeSphere:
        return renderer.CreateSphereMesh(Segments(info.m_stacks, info.m_name, "stacks"),
                                         Segments(info.m_slices, info.m_name, "slices"));
    case MeshTypeCylinder:
        return renderer.CreateCylinderMesh(Segments(info.m_stacks, info.m_name, "stacks"),
                                           Segments(info.m_slices, info.m_name, "slices"));
    case MeshTypeTorus:
        return renderer.CreateTorusMesh(Segments(info.m_stacks, info.m_name, "stacks"),
                                        Segments(info.m_slices, info.m_name, "slices"),
                                        info.m_startAngle, info.m_endAngle, info.m_minorFactor);
    case MeshTypePlane:
        return renderer.CreatePlaneMesh(Segments(info.m_stacks, info.m_name, "stacks"),
                                        Segments(info.m_slices, info.m_name, "slices"));
    case MeshTypeCone:
        return renderer.CreateConeMesh(Segments(info.m_stacks, info.m_name, "stacks"),
                                       Segments(info.m_slices, info.m_name, "slices"));
    case MeshTypeCustom:
        return renderer.CreateCustomMesh(info.m_filePath.c_str(), info.m_fileName.c_str());
    default:
        // An unknown type builds nothing and reports -1.
        return -1;
    }
}

void MeshManager::QueueBuildJobs(Graphics3D& renderer, App& application)
{
    // Created before any job is queued, so MeshTypeSharedCube records and the GetMesh fallback
    // have a handle before any queued build runs.
    m_defaultCubeMesh = renderer.CreateCubeMesh();
    for (size_t i = 0; i < m_meshes.size(); ++i) {
        const int32_t type = m_meshes[i].m_type;
        // Records whose type lies outside the range from shared cube to custom get no job and no
        // handle.
        if (type < MeshTypeSharedCube || type > MeshTypeCustom)
            continue;
        // By index, not by address: an Add during loading may move the records.
        application.QueueJob([this, &renderer, i]() {
            // The list may have shrunk through RemoveMesh before the job runs; an index past its
            // end builds nothing.
            if (i >= m_meshes.size())
                return true;
            // A copy, taken before building, of the record at index `i` as it stands when the job
            // runs.
            const MeshBuildInfo info = m_meshes[i];
            const int32_t mesh = BuildMesh(renderer, info);
            if (mesh >= 0)
                m_meshHandles.emplace(info.m_name, mesh);
            return true;
        });
    }
}

MeshBuildInfo* MeshManager::RecordFor(const std::string& name, int32_t type)
{
    // Whether a record exists is judged by the handle map. A name with no handle gets a new record
    // appended. A name with a handle gets its first matching record retyped. A name with a handle
    // but no record gives nullptr, and the caller then updates no record. The pointer is valid
    // only until the next push onto `m_meshes`.
    if (m_meshHandles.count(name) == 0) {
        MeshBuildInfo info;
        info.m_name = name;
        m_meshes.push_back(std::move(info));
        m_meshes.back().m_type = type;
        return &m_meshes.back();
    }
    for (MeshBuildInfo& info : m_meshes) {
        if (info.m_name == name) {
            info.m_type = type;
            return &info;
        }
    }
    return nullptr;
}

int32_t MeshManager::AddCubeMesh(Graphics3D& renderer, std::string name)
{
    // The record says shared cube while the call builds a new cube. After the list is saved and
    // loaded again, the name maps to the default cube instead.
    RecordFor(name, MeshTypeSharedCube);
    const int32_t mesh = renderer.CreateCubeMesh();
    // Assigning, unlike the job's emplace, replaces any earlier handle for the name.
    m_meshHandles[name] = mesh;
    return mesh;
}

int32_t MeshManager::AddSegmentedMesh(Graphics3D& renderer, std::string name, int32_t type,
                                      int32_t stacks, int32_t slices)
{
    // The record stores the counts exactly as given; only the built mesh is clamped.
    if (MeshBuildInfo* info = RecordFor(name, type)) {
        info->m_stacks = stacks;
        info->m_slices = slices;
    }
    // Built from a separate copy so the mesh is made even when RecordFor returns nullptr.
    MeshBuildInfo built;
    built.m_name = name;
    built.m_type = type;
    built.m_stacks = stacks;
    built.m_slices = slices;
    const int32_t mesh = BuildMesh(renderer, built);
    // With an unknown type BuildMesh gives -1, which is stored here and then returned by GetMesh
    // for this name.
    m_meshHandles[name] = mesh;
    return mesh;
}

int32_t MeshManager::AddSphereMesh(Graphics3D& renderer, std::string name, int32_t stacks,
                                   int32_t slices)
{
    return AddSegmentedMesh(renderer, std::move(name), MeshTypeSphere, stacks, slices);
}

int32_t MeshManager::AddCylinderMesh(Graphics3D& renderer, std::string name, int32_t stacks,
                                     int32_t slices)
{
    return AddSegmentedMesh(renderer, std::move(name), MeshTypeCylinder, stacks, slices);
}

int32_t MeshManager::AddPlaneMesh(Graphics3D& renderer, std::string name, int32_t stacks,
                                  int32_t slices)
{
    return AddSegmentedMesh(renderer, std::move(name), MeshTypePlane, stacks, slices);
}

int32_t MeshManager::AddConeMesh(Graphics3D& renderer, std::string name, int32_t stacks,
                                 int32_t slices)
{
    return AddSegmentedMesh(renderer, std::move(name), MeshTypeCone, stacks, slices);
}

int32_t MeshManager::AddTorusMesh(Graphics3D& renderer, std::string name, int32_t stacks,
                                  int32_t slices, float startAngle, float endAngle,
                                  float minorFactor)
{
    // The angles and minor factor are recorded and passed to the renderer without any range check.
    if (MeshBuildInfo* info = RecordFor(name, MeshTypeTorus)) {
        info->m_stacks = stacks;
        info->m_slices = slices;
        info->m_startAngle = startAngle;
        info->m_endAngle = endAngle;
        info->m_minorFactor = minorFactor;
    }
    MeshBuildInfo built;
    built.m_name = name;
    built.m_type = MeshTypeTorus;
    built.m_stacks = stacks;
    built.m_slices = slices;
    built.m_startAngle = startAngle;
    built.m_endAngle = endAngle;
    built.m_minorFactor = minorFactor;
    const int32_t mesh = BuildMesh(renderer, built);
    m_meshHandles[name] = mesh;
    return mesh;
}

int32_t MeshManager::AddCustomMesh(Graphics3D& renderer, std::string name, const char* filePath,
                                   const char* fileName)
{
    // Null pointers become empty strings, both in the record and in the call to the renderer.
    const std::string path = filePath != nullptr ? filePath : "";
    const std::string file = fileName != nullptr ? fileName : "";
    if (MeshBuildInfo* info = RecordFor(name, MeshTypeCustom)) {
        info->m_filePath = path;
        info->m_fileName = file;
    }
    // Calls the renderer directly rather than going through BuildMesh.
    const int32_t mesh = renderer.CreateCustomMesh(path.c_str(), file.c_str());
    m_meshHandles[name] = mesh;
    return mesh;
}

int32_t MeshManager::GetMesh(const char* name) const
{
    // A null name is looked up as the empty string. A name with no handle falls back to the cube
    // made by QueueBuildJobs.
    const auto it = m_meshHandles.find(name != nullptr ? name : "");
    return it == m_meshHandles.end() ? m_defaultCubeMesh : it->second;
}

void MeshManager::RemoveMesh(const std::string& name)
{
    // Only the first record with this name is erased, and every later record moves down one place.
    for (size_t i = 0; i < m_meshes.size(); ++i) {
        if (m_meshes[i].m_name == name) {
            m_meshes.erase(m_meshes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // The name's handle leaves the map, but nothing here releases the mesh itself from the
    // renderer.
    m_meshHandles.erase(name);
}

}  // namespace ztengine
