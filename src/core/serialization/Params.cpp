// Params and ParamValue: the typed value blocks, the setters and readers, and the JSON form of a
// set (writing, and the lenient reading of hand-edited files).
#include "core/serialization/Params.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <rapidjson/error/en.h>

#include "core/serialization/SettingsChecks.h"
#include "core/util/assert/AppAssert.h"

namespace ztengine {

namespace {

// The file's type numbers; they differ from ParamType.
constexpr int kFileFloat = 0;
constexpr int kFileInt = 1;
constexpr int kFileVec3 = 2;
constexpr int kFileVec4 = 3;
// These are the only values "__type" may hold in a file; FromJson skips an entry with any other
// value.
constexpr int kFileString = 4;


// A zero-byte request yields a null block, so an empty value owns no memory. FreeBlock must be
// given the same byte count the block was allocated with.
uint8_t* AllocateBlock(uint32_t bytes)
{
    return bytes == 0 ? nullptr : CountingAllocator<uint8_t>().allocate(bytes);
}

// Clear calls this for every value, empty ones too, with a null block and zero bytes.
void FreeBlock(uint8_t* block, uint32_t bytes)
{
    CountingAllocator<uint8_t>().deallocate(block, bytes);
}

uint32_t FloatsPerElement(ParamType type)
{
    // Only the float-based types have floats; Int, String and Empty give 0, so the float scans in
    // ToJson and SaveToFile pass over them.
    switch (type) {
    case ParamType::Vec3: return 3;
    case ParamType::Vec4: return 4;
    case ParamType::Float: return 1;
    default: return 0;
    }
}

// Any number, whole or not: a hand-edited 1 is as good as the 1.0 the writer puts there. A number
// beyond what a float holds reads as the nearest float (the largest one of its sign), so that
// the owner of the setting sees a number out of range, not a value of another type; converting
// it unbounded would be undefined.
float NearestFloat(const rapidjson::Value& v)
{
    // 1e39 gives FLT_MAX, -1e39 gives -FLT_MAX, and 0.1 rounds to the nearest float.
    const double d = v.GetDouble();
    if (d > static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (d < -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(d);
}

// An integer (written without fraction or exponent) read as the nearest 32-bit int, for the
// same reason.
int32_t NearestInt(const rapidjson::Value& v)
{
    if (v.IsInt64()) {
        const int64_t i = v.GetInt64();
        // 3000000000 becomes INT32_MAX and -3000000000 becomes INT32_MIN.
        return i > INT32_MAX ? INT32_MAX : (i < INT32_MIN ? INT32_MIN : static_cast<int32_t>(i));
    }
    // IsWholeNumber also admits values that fit only an unsigned 64-bit integer, that is values
    // above INT64_MAX, and those land here.
    return INT32_MAX;  // only beyond the 64-bit signed range
}

bool ReadInteger(const rapidjson::Value& v, int64_t& out)
{
    // Only whole numbers in the signed 64-bit range pass, so a "__type" of 1.0 or 1e0 or "1" is
    // refused.
    if (!v.IsInt64())
        return false;
    out = v.GetInt64();
    return true;
}

// Groups a flat number array into runs of `width` components. A run holding something that is
// not a usable number is dropped; a trailing partial run is ignored.
template <class Vec>
CountedVector<Vec> ReadVectorRuns(const rapidjson::Value& array, uint32_t width)
{
    CountedVector<Vec> out;
    // With width 3, seven numbers give two runs and the seventh is ignored. For [1,2,"x",4,5,6],
    // the first run is dropped and only (4,5,6) is kept.
    const rapidjson::SizeType runs = array.Size() / width;
    for (rapidjson::SizeType r = 0; r < runs; ++r) {
        Vec v;
        bool usable = true;
        for (uint32_t c = 0; c < width; ++c) {
            const rapidjson::Value& e = array[r * width + c];
            if (!e.IsNumber()) {
                usable = false;
                break;
            }
            v[static_cast<int>(c)] = NearestFloat(e);
        }
        if (usable)
            out.push_back(v);
    }
    return out;
}

}  // namespace

int FileTypeOf(ParamType type)
{
    // The reverse of the file's numbers. Empty has no file number and gives -1, but ToJson writes
    // Empty entries with null fields, so -1 is not written.
    switch (type) {
    case ParamType::Float: return kFileFloat;
    case ParamType::Int: return kFileInt;
    case ParamType::Vec3: return kFileVec3;
    case ParamType::Vec4: return kFileVec4;
    case ParamType::String: return kFileString;
    case ParamType::Empty: break;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// ParamValue

ParamValue::ParamValue(const ParamValue& other) { CopyFrom(other); }

// Takes over the block and leaves the source Empty and owning nothing, so its destructor frees
// nothing twice.
ParamValue::ParamValue(ParamValue&& other) noexcept
    : m_type(other.m_type), m_data(other.m_data), m_count(other.m_count),
      m_byteSize(other.m_byteSize)
{
    other.m_type = ParamType::Empty;
    other.m_data = nullptr;
    other.m_count = 0;
    other.m_byteSize = 0;
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

ParamValue& ParamValue::operator=(ParamValue&& other) noexcept
{
    if (this != &other) {
        // Clear frees this value's block and zeroes its fields first, so the swaps leave the
        // source Empty.
        Clear();
        std::swap(m_type, other.m_type);
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_byteSize, other.m_byteSize);
    }
    return *this;
}

ParamValue::~ParamValue() { Clear(); }

void ParamValue::Clear()
{
    FreeBlock(m_data, m_byteSize);
    m_type = ParamType::Empty;
    m_data = nullptr;
    m_count = 0;
    m_byteSize = 0;
}

// Any old block is freed before the new one is allocated. The new bytes are uninitialised and
// every caller fills them; zero bytes give a null block.
void ParamValue::Reset(ParamType type, uint32_t count, uint32_t byteSize)
{
    Clear();
    m_data = AllocateBlock(byteSize);
    m_type = type;
    m_count = count;
    m_byteSize = byteSize;
}

void ParamValue::CopyFrom(const ParamValue& other)
{
    // Copying an Empty value allocates nothing and skips the memcpy.
    Reset(other.m_type, other.m_count, other.m_byteSize);
    if (m_byteSize > 0)
        std::memcpy(m_data, other.m_data, m_byteSize);
}

void ParamValue::SetVec3Array(const ztmath::Vector3* values, uint32_t count)
{
    // An empty array does not make a zero-count Vec3 value: the slot becomes Empty and loses its
    // type. The other array setters do the same.
    if (count == 0) {
        Clear();
        return;
    }
    // Components are stored consecutively as x,y,z per vector, so two vectors take 24 bytes.
    Reset(ParamType::Vec3, count, count * 3 * sizeof(float));
    auto* out = reinterpret_cast<float*>(m_data);
    for (uint32_t i = 0; i < count; ++i) {
        out[3 * i + 0] = values[i].x;
        out[3 * i + 1] = values[i].y;
        out[3 * i + 2] = values[i].z;
    }
}

void ParamValue::SetVec4Array(const ztmath::Vector4* values, uint32_t count)
{
    if (count == 0) {
        Clear();
        return;
    }
    Reset(ParamType::Vec4, count, count * 4 * sizeof(float));
    auto* out = reinterpret_cast<float*>(m_data);
    for (uint32_t i = 0; i < count; ++i) {
        out[4 * i + 0] = values[i].x;
        out[4 * i + 1] = values[i].y;
        out[4 * i + 2] = values[i].z;
        out[4 * i + 3] = values[i].w;
    }
}

void ParamValue::SetFloatArray(const float* values, uint32_t count)
{
    if (count == 0) {
        Clear();
        return;
    }
    Reset(ParamType::Float, count, count * sizeof(float));
    std::memcpy(m_data, values, m_byteSize);
}

void ParamValue::SetIntArray(const int32_t* values, uint32_t count)
{
    if (count == 0) {
        Clear();
        return;
    }
    Reset(ParamType::Int, count, count * sizeof(int32_t));
    std::memcpy(m_data, values, m_byteSize);
}

void ParamValue::SetString(std::string_view text)
{
    // A zero byte inside the text would end it for every reader, so it ends it here too.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    // "abc" is stored as four bytes with its terminator and a count of 1. With no zero byte, find
    // returns npos and min keeps the whole text.
    Reset(ParamType::String, 1, static_cast<uint32_t>(text.size() + 1));
    std::memcpy(m_data, text.data(), text.size());
    m_data[text.size()] = 0;
}

void ParamValue::SetStringArray(const char* const* strings, uint32_t count)
{
    if (count == 0) {
        Clear();
        return;
    }
    // One string has the plain layout, so that GetString reads it like any single string.
    if (count == 1) {
        // The plain layout is what GetStringAt reads when the count is 1.
        SetString(strings[0]);
        return;
    }
    // Layout for two or more strings: a table of count 32-bit offsets, then each string with its
    // terminator. For {"a","bc"}, the table takes 8 bytes, "a" starts at 8 and "bc" at 10, for 13
    // bytes in all.
    uint32_t bytes = count * sizeof(uint32_t);
    for (uint32_t i = 0; i < count; ++i)
        bytes += static_cast<uint32_t>(std::strlen(strings[i]) + 1);
    Reset(ParamType::String, count, bytes);

    uint32_t offset = count * sizeof(uint32_t);
    for (uint32_t i = 0; i < count; ++i) {
        // The offset is copied byte-wise because the block guarantees no alignment; GetStringAt
        // reads it back the same way.
        std::memcpy(m_data + i * sizeof(uint32_t), &offset, sizeof(uint32_t));
        const size_t length = std::strlen(strings[i]) + 1;
        std::memcpy(m_data + offset, strings[i], length);
        offset += static_cast<uint32_t>(length);
    }
}

float ParamValue::FloatAt(uint32_t index) const
{
    // memcpy reads the float without casting the byte pointer. There is no bounds check here; the
    // public getters assert the index first.
    float f;
    std::memcpy(&f, m_data + index * sizeof(float), sizeof(float));
    return f;
}

ztmath::Vector3 ParamValue::GetVec3() const
{
    assert(IsVec3());
    // Each single getter reads element 0 of its type and asserts the type first.
    return GetVec3At(0);
}

ztmath::Vector4 ParamValue::GetVec4() const
{
    assert(IsVec4());
    return GetVec4At(0);
}

float ParamValue::GetFloat() const
{
    assert(IsFloat());
    return GetFloatAt(0);
}

int32_t ParamValue::GetInt() const
{
    assert(IsInt());
    return GetIntAt(0);
}

const char* ParamValue::GetString() const
{
    assert(IsString());
    return GetStringAt(0);
}

ztmath::Vector3 ParamValue::GetVec3At(uint32_t i) const
{
    assert(IsVec3());
    assert(i < m_count);
    return {FloatAt(3 * i), FloatAt(3 * i + 1), FloatAt(3 * i + 2)};
}

ztmath::Vector4 ParamValue::GetVec4At(uint32_t i) const
{
    assert(IsVec4());
    assert(i < m_count);
    return {FloatAt(4 * i), FloatAt(4 * i + 1), FloatAt(4 * i + 2), FloatAt(4 * i + 3)};
}

float ParamValue::GetFloatAt(uint32_t i) const
{
    assert(IsFloat());
    assert(i < m_count);
    return FloatAt(i);
}

int32_t ParamValue::GetIntAt(uint32_t i) const
{
    assert(IsInt());
    assert(i < m_count);
    int32_t v;
    std::memcpy(&v, m_data + i * sizeof(int32_t), sizeof(int32_t));
    return v;
}

const char* ParamValue::GetStringAt(uint32_t i) const
{
    assert(IsString());
    assert(i < m_count);
    // A count of 1 means the plain layout, with no offset table.
    if (m_count == 1)
        return reinterpret_cast<const char*>(m_data);
    uint32_t offset;
    std::memcpy(&offset, m_data + i * sizeof(uint32_t), sizeof(uint32_t));
    return reinterpret_cast<const char*>(m_data + offset);
}

// ---------------------------------------------------------------------------------------------
// Params: setters and queries

ParamValue& Params::Slot(std::string_view key)
{
    // Lookup by string_view copies the key only when the slot is new. An existing slot keeps its
    // value until the setter replaces it.
    auto it = m_params.find(key);
    if (it == m_params.end())
        it = m_params.emplace(CountedString(key), ParamValue()).first;
    return it->second;
}

void Params::SetVec3(const char* key, const ztmath::Vector3& value)
{
    // Every setter replaces whatever the key held before, of any type.
    Slot(key).SetVec3Array(&value, 1);
}

void Params::SetVec4(const char* key, const ztmath::Vector4& value)
{
    Slot(key).SetVec4Array(&value, 1);
}

void Params::SetVec4(const char* key, float x, float y, float z, float w)
{
    SetVec4(key, ztmath::Vector4(x, y, z, w));
}

void Params::SetFloat(const char* key, float value) { Slot(key).SetFloatArray(&value, 1); }

void Params::SetInt(const char* key, int32_t value) { Slot(key).SetIntArray(&value, 1); }

void Params::SetString(const char* key, const char* value) { Slot(key).SetString(value); }

void Params::SetVec3Array(const char* key, const ztmath::Vector3* values, uint32_t count)
{
    Slot(key).SetVec3Array(values, count);
}

void Params::SetVec4Array(const char* key, const ztmath::Vector4* values, uint32_t count)
{
    Slot(key).SetVec4Array(values, count);
}

void Params::SetFloatArray(const char* key, const float* values, uint32_t count)
{
    Slot(key).SetFloatArray(values, count);
}

void Params::SetIntArray(const char* key, const int32_t* values, uint32_t count)
{
    Slot(key).SetIntArray(values, count);
}

void Params::SetStringArray(const char* key, const char* const* strings, uint32_t count)
{
    Slot(key).SetStringArray(strings, count);
}

bool Params::HasParam(const char* key) const
{
    // Lookup by view; no key string is built.
    return m_params.find(std::string_view(key)) != m_params.end();
}

const ParamValue* Params::GetParam(const char* key) const
{
    auto it = m_params.find(std::string_view(key));
    return it == m_params.end() ? nullptr : &it->second;
}

ParamValue* Params::GetParam(const char* key)
{
    auto it = m_params.find(std::string_view(key));
    return it == m_params.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Params: writing

bool Params::ToJson(JsonWriter& w, const RefusedEntries* keep) const
{
    // Entries go out in m_params' order, each as {"__name","__type","__size","__data"} or as text
    // the keep list supplies.
    bool ok = w.StartArray();
    for (const auto& [key, value] : m_params) {
        if (keep != nullptr) {
            // Where keep has written text for this key and value, that text is emitted unchanged
            // as the entry's object in place of a generated one.
            if (const std::string* written = keep->WrittenFor(std::string(key.data(), key.size()), value)) {
                ok = ok && w.RawValue(written->data(), written->size(), rapidjson::kObjectType);
                continue;
            }
        }
        ok = ok && w.StartObject();
        ok = ok && w.Key("__name") && w.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        // An Empty value still writes its name, with null type, size and data, so the key survives
        // a save.
        if (value.IsEmpty()) {
            ok = ok && w.Key("__type") && w.Null();
            ok = ok && w.Key("__size") && w.Null();
            ok = ok && w.Key("__data") && w.Null();
            ok = ok && w.EndObject();
            continue;
        }
        const uint32_t count = value.GetCount();
        // A single float 0.5 under "k" gives {"__name":"k","__type":0,"__size":1,"__data":0.5}.
        ok = ok && w.Key("__type") && w.Int(FileTypeOf(value.GetType()));
        ok = ok && w.Key("__size") && w.Uint(count);
        ok = ok && w.Key("__data");
        switch (value.GetType()) {
        case ParamType::Float:
            // One value is written as a bare scalar, which is the form FromJson expects when the
            // count is 1 or "__data" is not an array.
            if (count == 1) {
                ok = ok && w.Double(value.GetFloat());
            } else {
                ok = ok && w.StartArray();
                for (uint32_t i = 0; i < count; ++i)
                    ok = ok && w.Double(value.GetFloatAt(i));
                ok = ok && w.EndArray();
            }
            break;
        case ParamType::Int:
            if (count == 1) {
                ok = ok && w.Int(value.GetInt());
            } else {
                ok = ok && w.StartArray();
                for (uint32_t i = 0; i < count; ++i)
                    ok = ok && w.Int(value.GetIntAt(i));
                ok = ok && w.EndArray();
            }
            break;
        case ParamType::String:
            if (count == 1) {
                ok = ok && w.String(value.GetString());
            } else {
                ok = ok && w.StartArray();
                for (uint32_t i = 0; i < count; ++i)
                    ok = ok && w.String(value.GetStringAt(i));
                ok = ok && w.EndArray();
            }
            break;
        case ParamType::Vec3:
        case ParamType::Vec4: {
            // Vectors are always one flat array of their components, whatever the count.
            const uint32_t floats = count * FloatsPerElement(value.GetType());
            const auto* data = static_cast<const uint8_t*>(value.GetData());
            ok = ok && w.StartArray();
            for (uint32_t i = 0; i < floats; ++i) {
                float f;
                std::memcpy(&f, data + i * sizeof(float), sizeof(float));
                // The float is widened to double, and the writer's shortest exact form reads back
                // to the same float.
                ok = ok && w.Double(f);
            }
            ok = ok && w.EndArray();
            break;
        }
        case ParamType::Empty:
            break;
        }
        ok = ok && w.EndObject();
    }
    return ok && w.EndArray();
}

bool Params::SaveToFile(const char* fileName, const RefusedEntries* keep) const
{
    // JSON has no form for infinities and NaN, and the writer would stop half-way through the
    // document: find them before anything is written.
    std::string why;
    for (const auto& [key, value] : m_params) {
        // The same skip as in ToJson, so the check covers exactly the values that will be
        // generated.
        if (keep != nullptr && keep->WrittenFor(std::string(key.data(), key.size()), value) != nullptr)
            continue;
        // FloatsPerElement gives 0 for Int, String and Empty, so only float-based values are
        // scanned. Only the first non-finite key found is named.
        const uint32_t floats = value.GetCount() * FloatsPerElement(value.GetType());
        const auto* data = static_cast<const uint8_t*>(value.GetData());
        for (uint32_t i = 0; i < floats; ++i) {
            float f;
            std::memcpy(&f, data + i * sizeof(float), sizeof(float));
            if (!std::isfinite(f)) {
                why = "\"" + std::string(key.data(), key.size()) + "\" is not a finite number";
                break;
            }
        }
        if (!why.empty())
            break;
    }

    bool ok = why.empty();
    JsonStringBuffer buffer;
    if (ok) {
        JsonWriter writer(buffer);
        // Builds everything in memory, wrapped as {"data":[...]}, before the file is touched.
        ok = writer.StartObject() && writer.Key("data") && ToJson(writer, keep) && writer.EndObject() &&
             writer.IsComplete();
        if (!ok)
            why = "the JSON writer refused a value";
    }
    // The file is replaced only when the whole text was built; on failure ReplaceFileContents
    // gives its reason in why.
    ok = ok && ReplaceFileContents(fileName, std::string_view(buffer.GetString(), buffer.GetSize()), &why);
    if (!ok) {
        std::printf("error writing out Params to File: %s (%s)\n", BareOrQuotedPath(fileName).c_str(), why.c_str());
        std::fflush(stdout);
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Params: reading

std::string ParamsEntryRead::Line() const
{
    // For index 3 and key speed, this gives "entry 3 (" plus the quoted key, then "): " and the
    // reason. An entry with no key omits the parenthesis.
    std::string place = "entry " + std::to_string(index);
    if (!key.empty())
        place += " (" + QuotedName(key) + ")";
    return place + ": " + why;
}

ParamsProblems ParamsReading::Problems() const
{
    // File-level problems come first, then each entry that was skipped or used only in part, in
    // array order.
    ParamsProblems lines = fileProblems;
    for (const ParamsEntryRead& entry : entries)
        if (entry.use != ParamsEntryRead::Use::Whole)
            lines.push_back(entry.Line());
    return lines;
}

bool Params::LoadFromFile(const char* fileName, ParamsProblems* problems)
{
    ParamsReading reading;
    const bool loaded = LoadFromFile(fileName, reading);
    // When the file could not be opened (openError non-zero), nothing is appended; the caller has
    // only the false result.
    if (problems != nullptr && reading.openError == 0) {
        const ParamsProblems lines = reading.Problems();
        problems->insert(problems->end(), lines.begin(), lines.end());
    }
    return loaded;
}

// The document stays inside reading, so entries' element and data pointers and the spellings
// remain valid as long as reading lives.
bool Params::LoadFromFile(const char* fileName, ParamsReading& reading)
{
    std::string text;
    // ReadWholeFile sets openError on failure; it is reset here on success.
    if (!ReadWholeFile(fileName, text, &reading.openError))
        return false;
    reading.openError = 0;
    // Recorded before parsing: blank text fails to parse, and blank lets the caller tell it apart
    // from broken JSON.
    reading.blank = IsBlankText(text);

    rapidjson::Document& document = reading.document;
    ParseJsonText(document, text, &reading.spellings);
    if (document.HasParseError()) {
        // The offset counts bytes of the file as read.
        reading.fileProblems.push_back("byte " + std::to_string(document.GetErrorOffset()) + ": " +
                                       rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    if (!document.IsObject()) {
        reading.fileProblems.push_back("the file is not a JSON object");
        return false;
    }
    const rapidjson::Value::ConstMemberIterator data = std::as_const(document).FindMember("data");
    if (data == std::as_const(document).MemberEnd()) {
        reading.fileProblems.push_back("there is no \"data\" member");
        return false;
    }
    if (!data->value.IsArray())
        reading.fileProblems.push_back("\"data\" is not an array");
    FromJson(data->value, &reading.entries);
    return true;
}

// Entries are added to the set, and keys already present but absent from the file remain. A name
// that appears twice ends with its later usable value.
bool Params::FromJson(const rapidjson::Value& data, std::vector<ParamsEntryRead>* read)
{
    if (!data.IsArray())
        return false;

    // Without a read list, every element reuses this one scratch entry.
    ParamsEntryRead scratch;
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& element : data.GetArray()) {
        // With a list, each element gets exactly one entry, skipped or not, in array order.
        ParamsEntryRead& entry = read != nullptr ? read->emplace_back() : scratch;
        // Clears whatever the scratch entry held from the previous element.
        entry = ParamsEntryRead{};
        entry.index = index++;
        entry.element = &element;
        // Appended in place: GCC 12's optimiser finds a false overflow in `what + "..."` here.
        auto skipped = [&](std::string_view what) { entry.why.assign(what).append("; the entry is not used"); };
        if (!element.IsObject()) {
            skipped("not an object");
            continue;
        }
        const auto name = element.FindMember("__name");
        const auto type = element.FindMember("__type");
        const auto size = element.FindMember("__size");
        const auto payload = element.FindMember("__data");
        const auto end = element.MemberEnd();
        if (name == end || !name->value.IsString()) {
            skipped("\"__name\" is missing or not a string");
            continue;
        }
        entry.key.assign(name->value.GetString(), name->value.GetStringLength());
        // The data is recorded even when the entry is skipped below, so callers can still see what
        // the file held.
        if (payload != end)
            entry.data = &payload->value;
        if (type == end || size == end || payload == end) {
            skipped("\"__type\", \"__size\" or \"__data\" is missing");
            continue;
        }
        int64_t fileType = 0;
        int64_t count = 0;
        // A "__type" or "__size" of 1.0 is refused here, even though 1.0 is whole in value.
        if (!ReadInteger(type->value, fileType) || !ReadInteger(size->value, count)) {
            skipped("\"__type\" or \"__size\" is not an integer");
            continue;
        }

        const std::string_view key(name->value.GetString(), name->value.GetStringLength());
        bool used = false;
        // Elements of an array that could not be read (the rest of the array is used).
        size_t unreadElements = 0;
        const rapidjson::Value& v = payload->value;
        // The array path is taken only when more than one value is announced and an array is
        // given. With "__size" 1, a float entry holding [2.5] is not a number and goes unused.
        const bool manyWanted = count > 1 && v.IsArray();
        ParamValue& value = entry.value;

        switch (fileType) {
        case kFileFloat:
            if (manyWanted) {
                CountedVector<float> floats;
                for (const rapidjson::Value& e : v.GetArray())
                    if (e.IsNumber())
                        floats.push_back(NearestFloat(e));
                // [1,"x",3] gives two floats and one unread element, so the entry is used in part.
                unreadElements = v.Size() - floats.size();
                if (!floats.empty()) {
                    value.SetFloatArray(floats.data(), static_cast<uint32_t>(floats.size()));
                    used = true;
                }
            } else if (v.IsNumber()) {
                const float f = NearestFloat(v);
                value.SetFloatArray(&f, 1);
                used = true;
            }
            break;

        case kFileInt:
            if (manyWanted) {
                CountedVector<int32_t> ints;
                for (const rapidjson::Value& e : v.GetArray())
                    if (IsWholeNumber(e))
                        ints.push_back(NearestInt(e));
                unreadElements = v.Size() - ints.size();
                if (!ints.empty()) {
                    value.SetIntArray(ints.data(), static_cast<uint32_t>(ints.size()));
                    used = true;
                }
            } else if (IsWholeNumber(v)) {
                const int32_t i = NearestInt(v);
                value.SetIntArray(&i, 1);
                used = true;
            }
            break;

        case kFileVec3:
            // Fewer than three numbers cannot make a vector, and the entry goes unused.
            if (!v.IsArray() || v.Size() < 3)
                break;
            if (count > 1) {
                const auto vectors = ReadVectorRuns<ztmath::Vector3>(v, 3);
                // The unread count includes the elements of dropped runs and of a trailing partial
                // run.
                unreadElements = v.Size() - 3 * vectors.size();
                if (!vectors.empty()) {
                    value.SetVec3Array(vectors.data(), static_cast<uint32_t>(vectors.size()));
                    used = true;
                }
            } else if (v[0].IsNumber() && v[1].IsNumber() && v[2].IsNumber()) {
                const ztmath::Vector3 vec(NearestFloat(v[0]), NearestFloat(v[1]), NearestFloat(v[2]));
                value.SetVec3Array(&vec, 1);
                used = true;
                // [1,2,3,4] with "__size" 1 gives (1,2,3) and one unread element.
                unreadElements = v.Size() - 3;
            }
            break;

        case kFileVec4:
            // Whatever "__size" says: every run of four makes one vector.
            if (v.IsArray() && v.Size() >= 4) {
                const auto vectors = ReadVectorRuns<ztmath::Vector4>(v, 4);
                unreadElements = v.Size() - 4 * vectors.size();
                if (!vectors.empty()) {
                    value.SetVec4Array(vectors.data(), static_cast<uint32_t>(vectors.size()));
                    used = true;
                }
            }
            break;

        case kFileString:
            if (manyWanted) {
                CountedVector<const char*> strings;
                for (const rapidjson::Value& e : v.GetArray())
                    if (e.IsString())
                        strings.push_back(e.GetString());
                // Only non-strings are counted. Strings beyond "__size" are dropped without a
                // count, so "__size" 2 with ["a","b","c"] keeps "a" and "b" and is still used
                // whole.
                unreadElements = v.Size() - strings.size();
                // A hand-edited "__size" may promise more strings than the file holds.
                const auto taken = static_cast<uint32_t>(
                    std::min<int64_t>(count, static_cast<int64_t>(strings.size())));
                if (taken > 0) {
                    // The pointers refer into the document; SetStringArray copies the characters
                    // into the value's own block.
                    value.SetStringArray(strings.data(), taken);
                    used = true;
                }
            } else if (v.IsString()) {
                value.SetString(std::string_view(v.GetString(), v.GetStringLength()));
                used = true;
            }
            break;

        default:
            // A "__type" of 7, or of -1, ends here.
            skipped("\"__type\" " + std::to_string(fileType) + " is not 0 to 4");
            continue;
        }
        if (!used) {
            skipped("\"__data\" does not hold a value of its \"__type\" " + std::to_string(fileType));
            continue;
        }
        // The entry keeps its own value only where the caller asked what became of each.
        if (read != nullptr)
            Slot(key) = value;
        else
            Slot(key) = std::move(value);
        // entry.why is empty for a used entry, so this reason is the only one it carries.
        if (unreadElements > 0) {
            entry.use = ParamsEntryRead::Use::InPart;
            entry.why = std::to_string(unreadElements) + " element(s) of \"__data\" are not of its \"__type\" " +
                        std::to_string(fileType) + " and are left out";
        } else {
            entry.use = ParamsEntryRead::Use::Whole;
        }
    }
    // True whenever "data" is an array, even when every entry was skipped.
    return true;
}

}  // namespace ztengine
