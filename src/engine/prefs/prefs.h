// Prefs: the stored preferences, string keys to string values in one file. Changes stay in memory
// until save() (or deleteAll(), which saves); a save writes a temporary file, syncs it and renames it
// over the old one, so an interrupted write leaves the previous file intact. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Prefs {
public:
    // Loads `file` if it exists; a missing file is an empty store.
    explicit Prefs(std::filesystem::path file);
    // The default file: $BRIMVALE_PREFS, else $XDG_DATA_HOME/brimvale/prefs.txt, else
    // ~/.local/share/brimvale/prefs.txt.
    static std::filesystem::path defaultPath();

    bool hasKey(const std::string& key) const { return values_.count(key) > 0; }
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    void setString(const std::string& key, std::string value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void deleteKey(const std::string& key);
    // Removes every key and saves the empty store.
    bool deleteAll();
    // Writes the store atomically; false (logged) when the file could not be written.
    bool save();

    const std::filesystem::path& path() const { return file_; }
    // Test hook: runs after the temporary file is written and synced, before the rename.
    void setBeforeRenameHook(std::function<void()> hook) { beforeRename_ = std::move(hook); }

private:
    bool load();
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
    std::function<void()> beforeRename_;
};

}  // namespace engine
