// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/settings/PreferencesStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace carrowen {

// Preferences of one domain kept in the file "<directory>/<domain>.json".
//
// File format: one JSON object {"format":1,"values":{key: {"type": T, "value": V}}} where T
// is "text" (V a string), "textArray" (V an array of strings), "data" (V the bytes in
// Base64), "bool" (V a boolean) or "json" (V any JSON value).
//
// Nothing stored is ever lost:
// - every write replaces the file atomically (temporary file in the same directory, fsync,
//   rename, fsync of the directory);
// - writers, in this process or any other, take an exclusive flock on "<domain>.lock",
//   re-read the file under it and change only the key written, so concurrent writers of
//   different keys all keep their values;
// - a file that cannot be read or parsed (within the depth and size limits of any JSON
//   text) reads as empty, but is first renamed to "<domain>.json.corrupt-<UTC timestamp>"
//   and never overwritten;
// - a write the reader could not take back (a JSON value nested too deeply for the file,
//   a file larger than the size limit) is refused and changes nothing;
// - temporary files left by writers that were killed are removed by the next write;
// - the directory is created 0700 (tightened to that when found wider) and the files 0600.
// Reads use the parsed file, re-read only when its inode, size or modification time changed.
class FilePreferences final : public PreferencesStore {
public:
    // `domain` must be a plain file name part: not empty, no '/', not starting with '.'.
    // Throws std::invalid_argument otherwise. The directory is created on the first write.
    FilePreferences(std::filesystem::path directory, std::string domain);
    ~FilePreferences() override;

    FilePreferences(const FilePreferences&) = delete;
    FilePreferences& operator=(const FilePreferences&) = delete;

    // $XDG_CONFIG_HOME/carrowen when XDG_CONFIG_HOME is an absolute path, else
    // $HOME/.config/carrowen.
    static std::filesystem::path defaultDirectory();

    std::optional<PreferenceValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, std::optional<PreferenceValue> value) override;
    std::vector<std::string> keys() const override;
    // All changes in one atomic file write.
    bool
    setValues(std::vector<std::pair<std::string, std::optional<PreferenceValue>>> changes) override;

    const std::filesystem::path& filePath() const { return file_; }
    const std::filesystem::path& directory() const { return directory_; }

private:
    struct State;

    std::filesystem::path directory_;
    std::string domain_;
    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
};

} // namespace carrowen
