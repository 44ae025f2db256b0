#pragma once
// How the game takes a value a player wrote in one of its settings files ("config.ini",
// "settings.ini", "playerSettings.ini"). Every value is checked against the range the game's own
// controls allow, and one rule holds for all three files:
//  - a value in range is used;
//  - a number outside its range is used as its nearest bound;
//  - a value that is not a finite number, or not stored as the key's type, leaves the setting
//    as it was (the default at start-up);
//  - either refusal prints one line naming the file, the key, the value and what the game uses;
//  - a refused value stays in the file as the player wrote it until the player changes that
//    setting in the game: the save at exit writes the player's own entry back for it.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "core/math/Vector3.h"
#include "core/serialization/Params.h"

namespace ztengine {

// The compact JSON text of a value, as the file's own writer would put it.
std::string CompactJson(const rapidjson::Value& value);

// Single values in the form RefusedEntries compares them.
ParamValue SingleFloat(float value);
ParamValue SingleInt(int32_t value);

// The one line of a refused value: the file, the key and `why` (what was read and what the game
// uses instead).
void ReportRefused(const std::string& fileName, const char* key, const std::string& why);

// The entries of a file that the game refused, each kept as the player wrote it together with
// the value the game plays with instead.
class RefusedEntries {
public:
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    bool Has(const std::string& key) const { return m_entries.count(key) != 0; }

    // `written`: the entry's JSON text in the file; `used`: what the game uses in its place.
    void Keep(const std::string& key, std::string written, const ParamValue& used);
    // The player's own text for `key` while `current` is still the value used in its place;
    // null once the setting was changed in the game (or when it was never refused).
    const std::string* WrittenFor(const std::string& key, const ParamValue& current) const;

private:
    struct Entry {
        std::string written;
        ParamValue used;
    };
    std::map<std::string, Entry> m_entries;
};

// The elements of a parameter-set file's "data" array by their "__name" (the last one of a name
// wins, as it does on loading), in compact JSON text. Empty for a file that does not read.
std::map<std::string, std::string> ReadParamsFileEntries(const char* fileName);

// One settings file's values taken from its parameter set under the rule above. A key that is
// absent leaves its setting as it is. An entry present in the file that the parameter set could
// not read at all was reported by the reader; it is kept in the file like any refused value.
class CheckedSettings {
public:
    // `problems`: what the parameter set's reader said of the file. An entry it could read only
    // in part is used as far as it was read, and kept in the file as the player wrote it.
    CheckedSettings(std::string fileName, const Params& params, const ParamsProblems& problems,
                    RefusedEntries& refused);

    void Float(const char* key, float& field, float min, float max);
    // A Float the game checks but does not take: `field` stays as it is, and a refusal says so.
    // True when the key is present and was taken as valid.
    bool Checked(const char* key, float field, float min, float max);
    void Int(const char* key, int32_t& field, int32_t min, int32_t max);
    // A switch is on exactly when its Int is 1; any other Int is off.
    void Switch(const char* key, bool& field);
    // Each component within [min, max].
    void Vec3(const char* key, ztmath::Vector3& field, float min, float max);

private:
    // The key's value when it is stored as `type`; otherwise null, and a key present in another
    // form is refused with `current` used in its place.
    const ParamValue* Typed(const char* key, ParamType type, const char* typeName,
                            const ParamValue& current, const std::string& currentText);
    void Refuse(const char* key, const std::string& why, const ParamValue& used);
    // A value taken from an entry its reader could read only in part.
    void Taken(const char* key, const ParamValue& used);

    std::string m_fileName;
    const Params& m_params;
    RefusedEntries& m_refused;
    std::map<std::string, std::string> m_written;
    std::set<std::string> m_partlyRead;
};

}  // namespace ztengine
