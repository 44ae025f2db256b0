/*
 * Checks a settings file's values against rules, sets the game's fields from them and prints a
 * line for each value it cannot use as written. CheckedSettings reads either a ParamsReading,
 * whose entries it groups by key, or a plain JSON object together with its number spellings; every
 * method tests m_object to tell the two apart. Each typed read (Float, Fixed, Int, Switch, Flag,
 * Vec3) first calls Find, which records the key as asked, picks the entry and refuses a wrong
 * kind. It then takes the raw number, clamps it or refuses it, and sets the field. Refused and
 * partly used entries go into RefusedEntries as compact text made by CompactJson, so that a later
 * save can write the player's form back. SayUnknownEntries belongs after every typed read, since
 * it reports the keys nothing asked for.
 */
#include "core/serialization/SettingsChecks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/serialization/JsonFile.h"

namespace ztengine {

namespace {

// A number as the lines show it: whole numbers in full, others in six digits.
std::string NumberText(double value)
{
    // Whole values below 1e15 print with %.0f, so 12 shows as "12"; fractions, larger values, NaN
    // and infinities go through %g, so 0.1 shows as "0.1" and 1e20 as "1e+20". Both forms fit the
    // 40 bytes.
    char text[40];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A bound of a number that was read, in as many digits as it takes for the two not to read
// alike: the lightest player mass the game takes lies just above 2^-23, and in six digits both
// are 1.19209e-07.
std::string BoundText(double bound, double read)
{
    // Formats the value to the given number of significant digits.
    auto inDigits = [](double value, int digits) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        return std::string(text);
    };
    // Adds digits until the two texts differ. 17 digits is enough to tell any two different
    // doubles apart. With a NaN read, "nan" never matches, so the count stays at 6.
    int digits = 6;
    while (digits < 17 && inDigits(bound, digits) == inDigits(read, digits))
        ++digits;
    // When six digits already tell them apart, NumberText is used, so a whole bound such as
    // 1000000 prints in full rather than as 1e+06.
    return digits == 6 ? NumberText(bound) : inDigits(bound, digits);
}

std::string Shown(const double (&v)[3])
{
    return "(" + NumberText(v[0]) + ", " + NumberText(v[1]) + ", " + NumberText(v[2]) + ")";
}

// Three numbers of the file, each as it spells it.
std::string Shown(const std::string (&v)[3])
{
    return "(" + v[0] + ", " + v[1] + ", " + v[2] + ")";
}

// The components are widened to double, so 0.1f still shows in six digits as 0.1.
std::string Shown(const ztmath::Vector3& v)
{
    const double d[3] = {v.x, v.y, v.z};
    return Shown(d);
}

// Compares the bytes of the two blocks, so 0.0 and -0.0 differ and two NaNs with the same bits
// match. The size-zero test keeps memcmp off the null block of an Empty value.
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

// The overlap of two ranges. fmax and fmin take the other bound when one is NaN.
NumberRange Within(const NumberRange& a, const NumberRange& b)
{
    return {std::fmax(a.min, b.min), std::fmin(a.max, b.max)};
}

// A NaN compares false both ways, so it is never inside.
bool Inside(double value, const NumberRange& range)
{
    return value >= range.min && value <= range.max;
}

// Clamps the value into the range: with 0 to 10, 12 gives 10 and -3 gives 0.
double Nearest(double value, const NumberRange& range)
{
    return value < range.min ? range.min : (value > range.max ? range.max : value);
}

// Why the number `read`, beyond `limits`, is not used as written (NaN for a vector, whose
// components are shown whole).
std::string Beyond(const NumberRange& limits, double read)
{
    // Exact comparison, so the type wording appears only when Within left the whole float or int
    // range, that is, when the rule's limits were at least that wide.
    if (limits.min == kAnyFloat.min && limits.max == kAnyFloat.max)
        return " is beyond what a float holds";
    if (limits.min == kAnyInt.min && limits.max == kAnyInt.max)
        return " is beyond a 32-bit integer";
    return " is outside " + BoundText(limits.min, read) + " to " + BoundText(limits.max, read);
}

// One line: the file, then the key (when given) and what is said of it.
void Say(const std::string& fileName, const char* key, const std::string& what)
{
    // The flush sends each line out at once, even when stdout is buffered to a file.
    if (key != nullptr)
        std::printf("%s: %s %s\n", BareOrQuotedPath(fileName).c_str(), QuotedName(key).c_str(), what.c_str());
    else
        std::printf("%s: %s\n", BareOrQuotedPath(fileName).c_str(), what.c_str());
    std::fflush(stdout);
}

// A value the game plays as written though the Options window's control cannot produce it.
void SayBeyondControl(const std::string& fileName, const char* key, const std::string& text,
                      const NumberRange& control)
{
    // For example: "of 150 is outside the 0 to 100 of its control; it is played as written".
    Say(fileName, key,
        "of " + text + " is outside the " + NumberText(control.min) + " to " + NumberText(control.max) +
            " of its control; it is played as written");
}

// The name a line gives the kind of a parameter-set file's key.
std::string TypeName(ParamType type)
{
    // Find only ever asks for Vec3, Float or Int, so anything that is not Float or Int is named as
    // a Vec3.
    return type == ParamType::Float ? "a Float" : type == ParamType::Int ? "an Int" : "a Vec3";
}

// Compact JSON text, as the file's own writer puts it, made piece by piece: the brackets and
// separators here, each single value (a string, a name, a number) by the writer itself.
class CompactText {
public:
    // m_buffer is declared before m_writer and so is built first; the writer may take it in its
    // constructor.
    CompactText() : m_writer(m_buffer) {}

    void Append(char c) { m_text += c; }
    void AppendRaw(const std::string& text) { m_text += text; }
    // A single value only: the writer visits an array or an object by recursion.
    void AppendSingle(const rapidjson::Value& value)
    {
        // Emptying the buffer and resetting the writer lets each value be written as a new root. A
        // rapidjson writer that has finished one root takes no second one without Reset.
        Begin();
        value.Accept(m_writer);
        End();
    }
    void AppendString(std::string_view text)
    {
        Begin();
        // The writer quotes and escapes the name as it would any other string.
        m_writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        End();
    }

    // Moves the text out, so it is taken once, when the whole root is done.
    std::string Take() { return std::move(m_text); }

private:
    void Begin()
    {
        m_buffer.Clear();
        m_writer.Reset(m_buffer);
    }
    // Appends by size, so the bytes are copied as the buffer holds them.
    void End() { m_text.append(m_buffer.GetString(), m_buffer.GetSize()); }

    // The buffer holds one single value's text at a time, and m_text gathers the whole result.
    JsonStringBuffer m_buffer;
    JsonWriter m_writer;
    std::string m_text;
};

// A number other than 0 that a float holds only as 0 (1e-50): beyond what a float holds, as 1e39
// is. A number a float holds as one of its smallest (1e-40) is not.
bool VanishesAsFloat(double value)
{
    // For example, 1e-50 becomes 0.0f and counts as vanishing; 1e-40 becomes a nonzero subnormal
    // and does not; 0 itself never counts.
    return value != 0.0 && static_cast<float>(value) == 0.0f;
}

const std::string kLeftOut = "is not a setting the game knows; it is left out when the file is saved";

// The number exactly as the JSON reader holds it, also beyond the float and int ranges.
double RawNumber(const rapidjson::Value& v)
{
    // Integers are converted from their integer form, and those above the int64 range through
    // uint64. So 3000000000 reads as 3e9, which the Int checks then find beyond a 32-bit integer.
    if (v.IsInt64())
        return static_cast<double>(v.GetInt64());
    if (v.IsUint64())
        return static_cast<double>(v.GetUint64());
    return v.GetDouble();
}

}  // namespace

// A count-1 value, used as the current or used value that RefusedEntries compares against.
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

// Every refusal line ends with this clause.
void ReportRefused(const std::string& fileName, const char* key, const std::string& why)
{
    Say(fileName, key, why + "; the file keeps what you wrote");
}

// Tells whether a file that gave no values might still hold some of the player's. It sets `why`
// only when the open failed and the answer is true.
bool FileThatDidNotLoadMayHoldValues(const std::string& path, int openError, bool blank, std::string& why)
{
    // A file that was read may hold values unless it was only blanks; `why` stays as it was.
    if (openError == 0)
        return !blank;
    // A link is there even when what it names is not: opening it fails as for a missing file.
    std::error_code error;
    // symlink_status looks at the link itself rather than its target, so a link to a missing file
    // reports symlink. The error_code form does not throw.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // Only a path where nothing at all exists counts as holding nothing.
    if (openError == ENOENT && status.type() == std::filesystem::file_type::not_found)
        return false;
    // For example, a link whose target is missing fails with ENOENT but has type symlink, and gets
    // the link wording; any other failure gets ReadFailureText.
    why = status.type() == std::filesystem::file_type::symlink && openError == ENOENT
              ? "it is a link to a file that is not there"
              : ReadFailureText(path, openError);
    return true;
}

// A file may nest its values deeper than the stack goes: the open arrays and objects are kept on
// a stack of their own, never in calls.
std::string CompactJson(const rapidjson::Value& root, const NumberSpellings* spellings)
{
    // An array or object begun, and the place of its next element or member.
    struct Open {
        // The array or object, and the index of the child to write next.
        const rapidjson::Value* value;
        rapidjson::SizeType next;
    };
    std::vector<Open> open;
    CompactText out;
    // The value still to write. It is null on the passes that only go back to the innermost open
    // container.
    const rapidjson::Value* value = &root;
    for (;;) {
        if (value != nullptr) {
            // Only numbers are looked up in the spellings, and the spelling is used only when the
            // value is a scalar.
            const std::string* text = spellings != nullptr && value->IsNumber() ? spellings->Of(*value) : nullptr;
            if (value->IsArray()) {
                out.Append('[');
                open.push_back({value, 0});
            } else if (value->IsObject()) {
                out.Append('{');
                open.push_back({value, 0});
            } else if (text != nullptr) {
                // The file's own spelling, so 1.50 stays "1.50" rather than becoming "1.5".
                out.AppendRaw(*text);
            } else {
                out.AppendSingle(*value);
            }
        }
        // With nothing open, the root and everything in it have been written.
        if (open.empty())
            return out.Take();
        Open& top = open.back();
        value = nullptr;
        const bool isArray = top.value->IsArray();
        // Example trace for {"a":[1,2]}: '{' is pushed, then "a:" is written and the array is
        // pushed with '['. Next come 1, then ",2", then ']', and the object, now past its last
        // member, closes with '}'.
        if (top.next < (isArray ? top.value->Size() : top.value->MemberCount())) {
            if (top.next > 0)
                out.Append(',');
            if (isArray) {
                value = &(*top.value)[top.next];
            } else {
                // Members are taken by position, so duplicate names and their order come out as in
                // the file.
                const auto member = top.value->MemberBegin() + top.next;
                out.AppendString(std::string_view(member->name.GetString(), member->name.GetStringLength()));
                out.Append(':');
                value = &member->value;
            }
            // `top` must not be used once the child is handled: a child container's push_back can
            // reallocate the stack. The next pass takes back() afresh.
            ++top.next;
            continue;
        }
        // All children are written, so the container closes and the loop goes on with its parent's
        // next child.
        out.Append(isArray ? ']' : '}');
        open.pop_back();
    }
}

// Replaces any earlier entry for the key. The used value decides later whether the written text
// still applies.
void RefusedEntries::Keep(const std::string& key, std::string written, const ParamValue& used)
{
    m_entries[key] = Entry{std::move(written), used};
}

// With no used value, WrittenFor returns the text whatever the current value is.
void RefusedEntries::KeepAlways(const std::string& key, std::string written)
{
    m_entries[key] = Entry{std::move(written), std::nullopt};
}

// For example, the player wrote 500 and the game used 100. While the value is still 100, the save
// writes 500. After it changes to 80, this returns null and 80 is saved.
const std::string* RefusedEntries::WrittenFor(const std::string& key, const ParamValue& current) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || (it->second.used && !SameValue(*it->second.used, current)))
        return nullptr;
    return &it->second.written;
}

// Groups the entries by key in file order, leaving out those with no string name. It keeps
// pointers into `reading`, which must outlive this object; m_object stays null.
CheckedSettings::CheckedSettings(std::string fileName, const Params& params,
                                 const ParamsReading& reading, RefusedEntries& refused)
    : m_fileName(std::move(fileName)), m_reading(&reading), m_spellings(&reading.spellings), m_refused(refused)
{
    for (const ParamsEntryRead& entry : reading.entries)
        if (!entry.key.empty())
            m_entries[entry.key].push_back(&entry);
}

// The object form; m_reading is not set, and every method checks m_object first.
CheckedSettings::CheckedSettings(std::string fileName, const rapidjson::Value& object,
                                 const NumberSpellings& spellings, RefusedEntries& refused)
    : m_fileName(std::move(fileName)), m_object(&object), m_spellings(&spellings), m_refused(refused)
{
}

std::string CheckedSettings::Written(const rapidjson::Value& value) const
{
    return CompactJson(value, m_spellings);
}

std::string CheckedSettings::Quoted(const rapidjson::Value& value) const
{
    return ShownJson(Written(value));
}

// In the reading form only keys that Find has already chosen are found; before that, this gives
// null.
const rapidjson::Value* CheckedSettings::EntryOf(const char* key) const
{
    if (m_object != nullptr) {
        const auto member = m_object->FindMember(key);
        return member != m_object->MemberEnd() ? &member->value : nullptr;
    }
    const ParamsEntryRead* chosen = Chosen(key);
    return chosen != nullptr ? chosen->element : nullptr;
}

// True when the reader made the number 0 but the file's digits are not all zero. For example,
// "1e-400" underflows to 0, yet its significand has a 1.
bool CheckedSettings::SpelledAboveZero(const rapidjson::Value* raw, double read) const
{
    if (read != 0.0 || raw == nullptr || !raw->IsNumber() || m_spellings == nullptr)
        return false;
    const std::string* text = m_spellings->Of(*raw);
    if (text == nullptr)
        return false;
    // Cuts off the exponent, so "0e10" does not count its 1.
    const std::string significand = text->substr(0, text->find_first_of("eE"));
    return significand.find_first_of("123456789") != std::string::npos;
}

const ParamsEntryRead* CheckedSettings::Choose(const std::string& key, ParamType wanted) const
{
    // Of the key's entries, the last one used with the wanted type wins.
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    // A value the player wrote that the game can play is never passed over for a later one of
    // another type, which it would refuse.
    for (auto entry = it->second.rbegin(); entry != it->second.rend(); ++entry)
        if ((*entry)->use != ParamsEntryRead::Use::None && (*entry)->value.GetType() == wanted)
            return *entry;
    // If none has that type, the last entry used at all is chosen, else the last entry. For
    // example, [Float used, Int used] with Vec3 wanted gives the Int entry, which Find then
    // refuses.
    const ParamsEntryRead* chosen = it->second.back();
    for (const ParamsEntryRead* entry : it->second)
        if (entry->use != ParamsEntryRead::Use::None)
            chosen = entry;
    return chosen;
}

// Holds only keys that Find has chosen.
const ParamsEntryRead* CheckedSettings::Chosen(const std::string& key) const
{
    const auto it = m_chosen.find(key);
    return it != m_chosen.end() ? it->second : nullptr;
}

bool CheckedSettings::Holds(const char* key) const
{
    if (m_object != nullptr)
        return m_object->HasMember(key);
    return m_entries.count(key) != 0;
}

void CheckedSettings::SayUnknownEntries() const
{
    if (m_object != nullptr) {
        for (const auto& member : m_object->GetObject()) {
            const std::string name(member.name.GetString(), member.name.GetStringLength());
            if (m_asked.count(name) == 0)
                Say(m_fileName, nullptr, QuotedName(name) + " " + kLeftOut);
        }
        return;
    }
    // Beside "data": a note of the player's, or a second "data" that the reader passed over.
    bool seenData = false;
    for (const auto& member : m_reading->document.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (name == "data" && !seenData)
            seenData = true;
        else if (name == "data")
            Say(m_fileName, nullptr, "a second \"data\" is not read; it is left out when the file is saved");
        else
            Say(m_fileName, nullptr, QuotedName(name) + " beside \"data\" " + kLeftOut);
    }
    // Entries with no name are reported through their reader line; named ones only when no read
    // asked for them.
    for (const ParamsEntryRead& entry : m_reading->entries) {
        if (entry.key.empty())
            Say(m_fileName, nullptr, entry.Line() + ", and it is left out when the file is saved");
        else if (m_asked.count(entry.key) == 0)
            Say(m_fileName, nullptr,
                "entry " + std::to_string(entry.index) + " (" + QuotedName(entry.key) + ") " + kLeftOut);
    }
}

CheckedSettings::Found CheckedSettings::FindMember(const char* key, Kind kind, const ParamValue& current,
                                                   const std::string& currentText)
{
    Found found;
    m_asked.insert(key);
    // The first of members of the same name is the one the file's reader finds.
    const auto member = m_object->FindMember(key);
    if (member == m_object->MemberEnd())
        return found;
    // Counts the members of that name; rapidjson compares string values by content.
    int times = 0;
    for (const auto& each : m_object->GetObject())
        times += each.name == member->name ? 1 : 0;
    if (times > 1)
        Say(m_fileName, key,
            "is written " + std::to_string(times) + " times; the first, " + Quoted(member->value) +
                ", is used, and the others are left out when the file is saved");
    found.present = true;
    found.raw = &member->value;
    // Flag needs a bool and Int a number that fits a 32-bit int. Any other kind takes any number.
    found.rightKind = kind == Kind::Flag  ? member->value.IsBool()
                      : kind == Kind::Int ? member->value.IsInt()
                                          : member->value.IsNumber();
    if (found.rightKind)
        return found;
    std::string why = kind == Kind::Flag ? " is not true or false" : " is not an integer";
    // A whole number that fails IsInt, such as 3000000000, is out of range; 2.5 is simply not an
    // integer.
    if (kind == Kind::Int && IsWholeNumber(member->value))
        why = " is beyond a 32-bit integer";
    // The field is left as it was, since every caller returns when the kind is wrong.
    Refuse(key, "of " + Quoted(member->value) + why + ", using " + currentText, current);
    return found;
}

CheckedSettings::Found CheckedSettings::Find(const char* key, Kind kind, const ParamValue& current,
                                             const std::string& currentText)
{
    if (m_object != nullptr)
        return FindMember(key, kind, current, currentText);

    Found found;
    m_asked.insert(key);
    const ParamType wanted = kind == Kind::Vec3 ? ParamType::Vec3
                             : kind == Kind::Float ? ParamType::Float
                                                   : ParamType::Int;
    const ParamsEntryRead* chosen = Choose(key, wanted);
    if (chosen == nullptr)
        return found;
    // Recorded so that EntryOf, Taken and Chosen later find this same entry.
    m_chosen[key] = chosen;
    const auto& all = m_entries.at(key);
    if (all.size() > 1) {
        const std::string times = "is written " + std::to_string(all.size()) + " times";
        if (chosen->use == ParamsEntryRead::Use::None)
            Say(m_fileName, key, times + " and none can be used; only the last is kept when the file is saved");
        else
            Say(m_fileName, key,
                times + "; the one in entry " + std::to_string(chosen->index) + ", " +
                    Quoted(chosen->data != nullptr ? *chosen->data : *chosen->element) +
                    ", is used, and the others are left out when the file is saved");
    }

    found.present = true;
    // raw is the "__data" as written and may be null; value is what the reader made of it.
    found.raw = chosen->data;
    found.value = &chosen->value;
    found.rightKind = found.value->GetType() == wanted;
    if (!found.rightKind) {
        // The value as written, and the type the file gave it when that is another one.
        const std::string read = "of " + Quoted(chosen->data != nullptr ? *chosen->data : *chosen->element);
        // For example, Int wanted but "__type" 0 gives: has "__type" 0 where an Int ("__type" 1)
        // belongs.
        const auto type = chosen->element->FindMember("__type");
        if (type != chosen->element->MemberEnd() && IsWholeNumber(type->value) &&
            !(type->value.IsInt() && type->value.GetInt() == FileTypeOf(wanted)))
            Refuse(key,
                   read + " has \"__type\" " + Quoted(type->value) + " where " + TypeName(wanted) +
                       " (\"__type\" " + std::to_string(FileTypeOf(wanted)) + ") belongs, using " + currentText,
                   current);
        else
            Refuse(key, read + " is not " + TypeName(wanted) + ", using " + currentText, current);
        return found;
    }
    // An entry used in part is still played, so its reader line is printed here.
    if (chosen->use == ParamsEntryRead::Use::InPart)
        Say(m_fileName, nullptr, chosen->Line());
    return found;
}

double CheckedSettings::ReadNumber(const Found& found, Kind kind) const
{
    // The raw number keeps the file's full range and precision; for Int it is used only when
    // whole. Otherwise the reader's value serves.
    if (found.raw != nullptr && found.raw->IsNumber() && (kind != Kind::Int || IsWholeNumber(*found.raw)))
        return RawNumber(*found.raw);
    return kind == Kind::Int ? found.value->GetInt() : found.value->GetFloat();
}

std::string CheckedSettings::ReadText(const Found& found, double read) const
{
    if (found.raw != nullptr && found.raw->IsNumber())
        return Quoted(*found.raw);
    return NumberText(read);
}

// Only entries used in part are kept. Wholly used ones are written back from the set, and refused
// ones were kept by Refuse.
void CheckedSettings::Taken(const char* key, const ParamValue& used)
{
    const ParamsEntryRead* chosen = m_object == nullptr ? Chosen(key) : nullptr;
    if (chosen != nullptr && chosen->use == ParamsEntryRead::Use::InPart)
        m_refused.Keep(key, Written(*chosen->element), used);
}

// The entry is kept as written together with the value used, so an unchanged value saves as the
// player wrote it.
void CheckedSettings::Refuse(const char* key, const std::string& why, const ParamValue& used)
{
    if (const rapidjson::Value* entry = EntryOf(key))
        m_refused.Keep(key, Written(*entry), used);
    ReportRefused(m_fileName, key, why);
}

// Example with limits 0.1 to 10: 20 becomes 10 and prints "of 20 is outside 0.1 to 10, using 10";
// infinity leaves the field as it was.
void CheckedSettings::Float(const char* key, float& field, const NumberRule& rule)
{
    const Found found = Find(key, Kind::Float, SingleFloat(field), NumberText(field));
    if (!found.present || !found.rightKind)
        return;
    const double read = ReadNumber(found, Kind::Float);
    const std::string text = ReadText(found, read);
    if (!std::isfinite(read)) {
        Refuse(key, "of " + text + " is not a finite number, using " + NumberText(field), SingleFloat(field));
        return;
    }
    const NumberRange limits = Within(rule.limits, kAnyFloat);
    if (!Inside(read, limits)) {
        field = static_cast<float>(Nearest(read, limits));
        Refuse(key, "of " + text + Beyond(limits, read) + ", using " + BoundText(field, read), SingleFloat(field));
        return;
    }
    // Reached only inside the limits. With limits -1 to 1, 1e-50 becomes 0 and is reported as
    // beyond what a float holds.
    if (VanishesAsFloat(read) || SpelledAboveZero(found.raw, read)) {
        field = static_cast<float>(Nearest(0.0, limits));
        Refuse(key, "of " + text + Beyond(kAnyFloat, read) + ", using " + NumberText(field), SingleFloat(field));
        return;
    }
    field = static_cast<float>(read);
    Taken(key, SingleFloat(field));
    if (rule.control && !Inside(read, *rule.control))
        SayBeyondControl(m_fileName, key, text, *rule.control);
}

// A readable number always plays as `value`; only unreadable ones are refused.
void CheckedSettings::Fixed(const char* key, float& field, float value)
{
    const Found found = Find(key, Kind::Float, SingleFloat(field), NumberText(field));
    if (found.present && found.rightKind) {
        const double read = ReadNumber(found, Kind::Float);
        const std::string text = ReadText(found, read);
        if (!std::isfinite(read) || !Inside(read, kAnyFloat) || VanishesAsFloat(read) ||
            SpelledAboveZero(found.raw, read)) {
            const std::string why = std::isfinite(read) ? Beyond(kAnyFloat, read) : " is not a finite number";
            Refuse(key, "of " + text + why + ", using " + NumberText(field), SingleFloat(field));
        } else {
            field = value;
            // For example, with `value` 1, a file holding 2 prints "of 2 plays as 1, the value
            // every run starts with".
            if (read != static_cast<double>(value))
                Say(m_fileName, key,
                    "of " + text + " plays as " + NumberText(value) + ", the value every run starts with");
        }
    }
    // Whatever the run makes of the field, the save writes the entry back as the player wrote it.
    if (const rapidjson::Value* entry = EntryOf(key))
        m_refused.KeepAlways(key, Written(*entry));
}

// Order of checks: the noneAtOrBelow floor refuses outright, then the limits clamp, then the value
// is taken.
void CheckedSettings::Int(const char* key, int32_t& field, const NumberRule& rule)
{
    const Found found = Find(key, Kind::Int, SingleInt(field), std::to_string(field));
    if (!found.present || !found.rightKind)
        return;
    const double read = ReadNumber(found, Kind::Int);
    const std::string text = ReadText(found, read);
    // With noneAtOrBelow 0, a file holding 0 or -5 is refused and the field is not changed.
    if (rule.noneAtOrBelow && read <= *rule.noneAtOrBelow) {
        Refuse(key, "of " + text + " is not above " + NumberText(*rule.noneAtOrBelow) + ", using " + std::to_string(field),
               SingleInt(field));
        return;
    }
    const NumberRange limits = Within(rule.limits, kAnyInt);
    if (!Inside(read, limits)) {
        // Clamped into the int range first, so the cast is in range: 3e9 gives 2147483647.
        field = static_cast<int32_t>(Nearest(read, limits));
        Refuse(key, "of " + text + Beyond(limits, read) + ", using " + std::to_string(field), SingleInt(field));
        return;
    }
    // Here read is whole: ReadNumber took the raw number only when it was whole, and the reader's
    // int otherwise.
    field = static_cast<int32_t>(read);
    Taken(key, SingleInt(field));
    if (rule.control && !Inside(read, *rule.control))
        SayBeyondControl(m_fileName, key, text, *rule.control);
}

// OnAtOne is on only at exactly 1; otherwise any number above 0 is on. A 2 is therefore off under
// OnAtOne and on under the other rule.
void CheckedSettings::Switch(const char* key, bool& field, SwitchRule rule)
{
    const Found found = Find(key, Kind::Int, SingleInt(field ? 1 : 0), field ? "1" : "0");
    if (!found.present || !found.rightKind)
        return;
    const double read = ReadNumber(found, Kind::Int);
    field = rule == SwitchRule::OnAtOne ? read == 1.0 : read > 0.0;
    Taken(key, SingleInt(field ? 1 : 0));
    // Any other number is saved as the 0 or 1 it plays as.
    if (read != 0.0 && read != 1.0)
        Say(m_fileName, key,
            "of " + ReadText(found, read) + " is not 1 (on) or 0 (off): it is " + (field ? "on and saved as 1" : "off and saved as 0"));
}

// Reads a JSON true or false. Nothing is kept with Taken, so a used flag is written from the set.
void CheckedSettings::Flag(const char* key, bool& field)
{
    const Found found = Find(key, Kind::Flag, SingleInt(field ? 1 : 0), field ? "true" : "false");
    if (!found.present || !found.rightKind || found.raw == nullptr)
        return;
    field = found.raw->GetBool();
}

void CheckedSettings::Vec3(const char* key, ztmath::Vector3& field, const NumberRule& rule)
{
    const Found found = Find(key, Kind::Vec3, Vec3Value(field), Shown(field));
    if (!found.present || !found.rightKind)
        return;
    double read[3];
    // The components as the file spells them, for the lines.
    std::string spelled[3];
    const rapidjson::Value* raw = found.raw;
    // The components come from the raw "__data" only when it is an array whose first three items
    // are numbers; otherwise from the reader's vector.
    const bool written = raw != nullptr && raw->IsArray() && raw->Size() >= 3 && (*raw)[0].IsNumber() &&
                         (*raw)[1].IsNumber() && (*raw)[2].IsNumber();
    const ztmath::Vector3 stored = found.value->GetVec3();
    for (int i = 0; i < 3; ++i) {
        read[i] = written ? RawNumber((*raw)[static_cast<rapidjson::SizeType>(i)]) : stored.data[i];
        spelled[i] = written ? Quoted((*raw)[static_cast<rapidjson::SizeType>(i)]) : NumberText(read[i]);
    }

    const NumberRange limits = Within(rule.limits, kAnyFloat);
    bool finite = true;
    bool inside = true;
    bool vanishes = false;
    bool inControl = true;
    ztmath::Vector3 used;
    for (int i = 0; i < 3; ++i) {
        finite = finite && std::isfinite(read[i]);
        inside = inside && Inside(read[i], limits);
        const bool vanish = VanishesAsFloat(read[i]) ||
                            (written && SpelledAboveZero(&(*raw)[static_cast<rapidjson::SizeType>(i)], read[i]));
        vanishes = vanishes || vanish;
        inControl = inControl && (!rule.control || Inside(read[i], *rule.control));
        // A vanishing component becomes 0, then every component is clamped into the limits.
        used.data[i] = static_cast<float>(Nearest(vanish ? 0.0 : read[i], limits));
    }
    // Any non-finite component leaves the whole field as it was.
    if (!finite) {
        Refuse(key, "of " + Shown(spelled) + " is not finite, using " + Shown(field), Vec3Value(field));
        return;
    }
    // The field is set before the refusal, so the "using" text shows the clamped vector.
    field = used;
    if (!inside || vanishes) {
        // The NaN read keeps the bounds at six digits. When every component is inside the limits
        // but one vanishes, the float wording is used.
        Refuse(key, "of " + Shown(spelled) + Beyond(inside ? kAnyFloat : limits, NAN) + ", using " + Shown(field),
               Vec3Value(field));
        return;
    }
    Taken(key, Vec3Value(field));
    if (!inControl)
        SayBeyondControl(m_fileName, key, Shown(spelled), *rule.control);
}

}  // namespace ztengine
