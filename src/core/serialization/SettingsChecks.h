#pragma once
// How the game takes a value a player wrote in one of its settings files ("config.ini",
// "settings.ini", "playerSettings.ini", "lightSettings.config"). One rule holds for all of them:
//  - a value of the key's kind is taken as written, also beyond what the game's own controls
//    offer (a slider's range): one line then says so;
//  - only a number the game cannot play with is bounded: a number beyond its key's limits (a
//    window size that cannot open, a player mass the physics world cannot carry, a speed that
//    would carry the player out of every room) is used as its nearest limit, and so is a number
//    beyond what its type holds (1e39 for a float, and 1e-50 too, which a float holds only as 0,
//    or 1e-400, which even the reader's double holds only as 0);
//  - a value that is not a finite number, or not of the key's kind, leaves the setting as it
//    was (the default at start-up);
//  - a bounded or refused value is said in one line naming the file, the key, the value read
//    (a long one only in its first bytes, saying where it was cut) and the value used, and it
//    stays in the file as the player wrote it, its numbers in the player's own spelling, until
//    the player changes that setting in the game: the save writes the player's own entry back;
//  - a key written more than once is said in one line naming the one that is used;
//  - what the game does not know (an entry of another key, a note, a member beside "data") is
//    said in one line: the saves write only the settings the game knows.
#include <cfloat>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/math/Vector3.h"
#include "core/serialization/JsonFile.h"
#include "core/serialization/Params.h"
#include "core/util/QuotedName.h"

namespace ztengine {

// The compact JSON text of a value, as the file's own writer would put it, but for the numbers
// `spellings` knows, which keep the file's own text. Written without recursion: a value a file
// nests a million levels deep is quoted whole, as the player wrote it.
std::string CompactJson(const rapidjson::Value& value, const NumberSpellings* spellings = nullptr);

// Single values in the form RefusedEntries compares them.
ParamValue SingleFloat(float value);
ParamValue SingleInt(int32_t value);

// The one line of a refused value: the file, the key and `why` (what was read and what the game
// uses instead).
void ReportRefused(const std::string& fileName, const char* key, const std::string& why);

// Whether a settings file that did not load may still hold the player's values, or lead to them.
// One that is not there at all, or holds nothing but blanks, holds nothing of theirs. Anything
// else that is there may: a file that cannot be opened or read, a folder, a pipe or a device,
// text that is no settings file, a link that leads nowhere (it may lead to the player's file once
// what it names is back). Its owner names such a file in one line, and the saves the player does
// not ask for (settings.ini's at start-up, config.ini's and playerSettings.ini's at exit) leave it
// as it is; only the saves a panel's button asks for (the Options window's "Apply Settings", the
// shadow and player windows' "Save Settings") replace it, where it is a file, and make the file
// where a link that leads nowhere leads, where that folder is there (the link stays).
// `openError`: ReadWholeFile's error for the file, 0 when it was read; `blank`: what was read
// holds nothing but blanks. For a file that may hold the player's values and could not be read,
// `why` receives the words for its line.
bool FileThatDidNotLoadMayHoldValues(const std::string& path, int openError, bool blank, std::string& why);

// A closed range of numbers.
struct NumberRange {
    double min;
    double max;
};
inline constexpr NumberRange kAnyFloat{-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)};
inline constexpr NumberRange kAnyInt{static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)};

// What the game does with one number (or each component of a vector) of a settings file.
struct NumberRule {
    // What the game can play with; beyond it the nearest limit is used. The whole range of the
    // key's type when nothing in the game breaks on any finite value.
    NumberRange limits = kAnyFloat;
    // What the game's own control for the key offers, when it has a bounded one: a value beyond
    // it is played as written, with a line.
    std::optional<NumberRange> control = std::nullopt;
    // A number at or below it means none at all (a window of no width): the setting keeps its
    // own value, with a line, however near the limits it lies.
    std::optional<double> noneAtOrBelow = std::nullopt;
};

// The entries of a file that the game refused, each kept as the player wrote it together with
// the value the game plays with instead.
class RefusedEntries {
public:
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    bool Has(const std::string& key) const { return m_entries.count(key) != 0; }

    // `written`: the entry's JSON text in the file; `used`: what the game uses in its place.
    void Keep(const std::string& key, std::string written, const ParamValue& used);
    // An entry written back as it is whatever the game's value is by then: one of a setting the
    // file never gives a value to.
    void KeepAlways(const std::string& key, std::string written);
    // The player's own text for `key` while `current` is still the value used in its place (or
    // always, for an entry kept always); null once the setting was changed in the game (or when
    // it was never refused).
    const std::string* WrittenFor(const std::string& key, const ParamValue& current) const;

private:
    struct Entry {
        std::string written;
        std::optional<ParamValue> used;
    };
    std::map<std::string, Entry> m_entries;
};

// How an Int switch reads its number.
enum class SwitchRule {
    OnAtOne,      // on exactly at 1
    OnAboveZero,  // on at any number above 0
};

// One settings file's values taken under the rule above. A key that is absent leaves its setting
// as it is.
class CheckedSettings {
public:
    // A parameter-set file, already loaded into `params`, as its reader took it. An entry it
    // could read only in part is used as far as it was read, said in the reader's line and kept
    // in the file as the player wrote it; an entry it could not read at all is refused like any
    // value of the wrong kind. Each key's value comes from the entry chosen for it in `reading`,
    // which may be an earlier one than the set holds (see Choose).
    CheckedSettings(std::string fileName, const Params& params, const ParamsReading& reading,
                    RefusedEntries& refused);
    // A file that is one JSON object of plain members ("config.ini"): integers, true and false.
    // An integer beyond the 32-bit range is not one the file can hold: it keeps the setting.
    // `spellings`: the numbers' texts of the object's document.
    CheckedSettings(std::string fileName, const rapidjson::Value& object, const NumberSpellings& spellings,
                    RefusedEntries& refused);

    void Float(const char* key, float& field, const NumberRule& rule = {});
    // A Float the game always plays as `value`: a number read is checked like any other, then
    // `field` becomes `value`, and a number other than it is said in one line. The game's own
    // changes to the field during a run are not the player's: the file's entry is kept always,
    // as written, and its line then speaks of what the player wrote only.
    void Fixed(const char* key, float& field, float value);
    // `rule.limits` within the 32-bit range.
    void Int(const char* key, int32_t& field, const NumberRule& rule);
    // An Int switch read by `rule`. A number other than 0 or 1 is said in one line with what it
    // plays as and how it is saved (the 0 or 1 it means).
    void Switch(const char* key, bool& field, SwitchRule rule = SwitchRule::OnAtOne);
    // A member written as true or false.
    void Flag(const char* key, bool& field);
    // Each component under `rule`.
    void Vec3(const char* key, ztmath::Vector3& field, const NumberRule& rule = {});

    // Whether the file has an entry of `key` at all, usable or not.
    bool Holds(const char* key) const;
    // Says, one line each, what the file holds that the game does not know and its saves leave
    // out: every member beside the parameter set's "data" (or beside config.ini's settings),
    // every entry that has no name (in the reader's own line), and every entry whose key was not
    // asked for above. Called once every key has been asked for.
    void SayUnknownEntries() const;

private:
    enum class Kind { Float, Int, Vec3, Flag };
    // The key as the file holds it: absent, or present with its raw value (the number as
    // written) and whether it is of `kind`.
    struct Found {
        bool present = false;
        bool rightKind = false;
        const rapidjson::Value* raw = nullptr;
        const ParamValue* value = nullptr;
    };
    Found Find(const char* key, Kind kind, const ParamValue& current, const std::string& currentText);
    Found FindMember(const char* key, Kind kind, const ParamValue& current, const std::string& currentText);
    // A number read for a Float or Int key: the file's own number where it has one.
    double ReadNumber(const Found& found, Kind kind) const;
    std::string ReadText(const Found& found, double read) const;
    // Whether a number read as 0 is spelled with a digit other than 0 before its exponent: one
    // too small for even the reader's double (1e-400), beyond what a float holds as 1e-50 is.
    bool SpelledAboveZero(const rapidjson::Value* raw, double read) const;
    // A value's text as the file holds it, and as a line quotes it.
    std::string Written(const rapidjson::Value& value) const;
    std::string Quoted(const rapidjson::Value& value) const;
    // The file's entry of `key` as the saves keep it: config.ini's member value, a parameter
    // set's whole element. Null when the file has none.
    const rapidjson::Value* EntryOf(const char* key) const;

    // A value the game plays with in place of what was written: said and kept.
    void Refuse(const char* key, const std::string& why, const ParamValue& used);
    // A value taken from an entry its reader could read only in part.
    void Taken(const char* key, const ParamValue& used);
    // The entry of `key` the game takes when it reads `wanted`: the last one the reader took as a
    // value of that type; when none is, the last one the reader used, or the last one when it used
    // none. Null when the file has none.
    const ParamsEntryRead* Choose(const std::string& key, ParamType wanted) const;
    // The entry Find chose for `key`; null before, or when the file has none.
    const ParamsEntryRead* Chosen(const std::string& key) const;

    std::string m_fileName;
    const ParamsReading* m_reading = nullptr;
    const rapidjson::Value* m_object = nullptr;
    const NumberSpellings* m_spellings = nullptr;
    RefusedEntries& m_refused;
    // The parameter-set file's named entries by key, each key's in the file's order.
    std::map<std::string, std::vector<const ParamsEntryRead*>> m_entries;
    // The entry taken for each key asked for.
    std::map<std::string, const ParamsEntryRead*> m_chosen;
    std::set<std::string> m_asked;
};

}  // namespace ztengine
