/*
 * Keeps two name-to-file tables, one for sound effects and one for background music, and saves
 * them to and loads them from a JSON array of records. AddSound and AddBGM register a name once,
 * storing its file and the id the sound system returns for it. Load fills only the file tables and
 * loads nothing. Load remembers a path it could not read, and Save then will not overwrite that
 * file. Load also remembers the path it parsed, so that records it set aside as malformed are
 * written back when Save targets that same path.
 */
#include "core/resources/SoundManager.h"

#include <cstdio>

#include "core/resources/ResourceJson.h"
#include "core/sound/SoundSystem.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// Flushed at once so the report reaches the console in order with whatever is printed next.
void ReportDuplicate(const char* kind, const std::string& name)
{
    std::printf("%s with the name %s already exists!\n", kind, QuotedName(name).c_str());
    std::fflush(stdout);
}

}  // namespace

void SoundManager::AddSound(SoundSystem& sounds, const std::string& name,
                            const std::string& fileName)
{
    // Checked before anything is loaded: for a duplicate name, the first file and its id stay and
    // the sound system is not asked to load anything.
    if (HasSound(name)) {
        ReportDuplicate("sound", name);
        return;
    }
    m_soundFiles[name] = fileName;
    m_soundIds[name] = sounds.LoadSound(fileName);
}

void SoundManager::AddBGM(SoundSystem& sounds, const std::string& name,
                          const std::string& fileName)
{
    if (HasBGM(name)) {
        ReportDuplicate("BGM", name);
        return;
    }
    m_musicFiles[name] = fileName;
    m_musicIds[name] = sounds.LoadBGM(fileName);
}

void SoundManager::Save(const std::string& path)
{
    // The emptiness test keeps an unset marker from matching an empty path. A file Load could not
    // read is left as it is rather than replaced.
    if (!m_unreadablePath.empty() && m_unreadablePath == path) {
        ReportKeptUnreadableFile(path);
        return;
    }

    JsonStringBuffer buffer;
    JsonWriter writer(buffer);
    bool ok = writer.StartArray();
    // Sounds are written before music, each group in the map's key order, and each record is an
    // object of a name key and "FileName".
    const std::pair<const char*, const std::map<std::string, std::string>*> groups[] = {
        {"SoundName", &m_soundFiles},
        {"BGMName", &m_musicFiles},
    };
    for (const auto& [nameKey, files] : groups) {
        for (const auto& [name, file] : *files) {
            // Each write runs only while every earlier one succeeded, so the first refusal stops
            // the output and leaves ok false.
            ok = ok && writer.StartObject();
            ok = ok && writer.Key(nameKey) && writer.String(name.data(), name.size());
            ok = ok && writer.Key("FileName") && writer.String(file.data(), file.size());
            ok = ok && writer.EndObject();
        }
    }
    // Records Load set aside are written back only into the file they came from, after the records
    // generated from the tables.
    if (path == m_keptPath)
        ok = ok && m_keptRecords.WriteAll(writer);
    ok = ok && writer.EndArray() && writer.IsComplete();
    if (!ok) {
        ReportWriteError(path, "");
        return;
    }
    // Reached only when the whole array was produced, so a failed write never replaces the file
    // with partial text.
    WriteResourceFile(path, std::string_view(buffer.GetString(), buffer.GetSize()));
}

void SoundManager::Load(const std::string& path)
{
    rapidjson::Document document;
    std::string why;
    const JsonReadResult read = ReadJsonDocument(path, document, &why);
    // A missing file is simply nothing to load; the tables are left unchanged.
    if (read == JsonReadResult::Missing)
        return;
    if (read == JsonReadResult::Unreadable) {
        ReportUnreadableFile(path, why);
        m_unreadablePath = path;
        return;
    }
    if (read != JsonReadResult::Parsed || !document.IsArray()) {
        std::printf("%s is not a proper array of info\n", BareOrQuotedPath(path).c_str());
        std::fflush(stdout);
        // Blank text is reported but not marked unreadable, so a later Save may fill it.
        if (read != JsonReadResult::Blank)
            m_unreadablePath = path;
        return;
    }

    // Set only once the file parsed as an array, so kept records always belong to this path.
    m_keptPath = path;
    size_t index = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        // index counts every element, whether kept or used, so a kept record's index is its
        // position in the array.
        std::string problem = RecordProblem(element, {{"FileName", RecordValue::String}});
        if (problem.empty() && !FindString(element, "SoundName") && !FindString(element, "BGMName"))
            problem = "neither \"SoundName\" nor \"BGMName\" is a string";
        if (!problem.empty()) {
            m_keptRecords.Keep(path, index++, element, problem);
            continue;
        }
        ++index;
        const rapidjson::Value* file = FindString(element, "FileName");
        // A record that has both names is taken as a sound only.
        if (const rapidjson::Value* sound = FindString(element, "SoundName")) {
            const std::string name = ToString(*sound);
            // Names already present, whether loaded earlier or added with AddSound, are reported
            // and keep their first file.
            if (HasSound(name))
                ReportDuplicate("sound", name);
            else
                m_soundFiles[name] = ToString(*file);
        } else if (const rapidjson::Value* music = FindString(element, "BGMName")) {
            const std::string name = ToString(*music);
            if (HasBGM(name))
                ReportDuplicate("bgm", name);
            else
                m_musicFiles[name] = ToString(*file);
        }
    }
}

}  // namespace ztengine
