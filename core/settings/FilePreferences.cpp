// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/FilePreferences.h"

#include "core/codec/Base64.h"
#include "core/text/UTF8.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carrowen {

namespace {

constexpr int formatVersion = 1;
constexpr std::size_t tokenLength = 32;
// How far ahead of a file's modification time the clock must be before two versions of it
// can no longer share that time (file systems keep coarse timestamps).
constexpr double settleSeconds = 1.0;
// The file's own objects around a stored JSON value: the document, "values" and the entry.
constexpr int envelopeDepth = 3;
// Temporary files are "<domain>.json" followed by this, the writer's pid, '-' and a counter.
constexpr std::string_view tempMarker = ".tmp-";

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const struct stat& info) {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A JSON string literal for valid UTF-8 text.
void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Text that is not UTF-8 (a network name can be any bytes) cannot be a JSON string; it is
// kept as {"bytes": Base64} so that nothing is altered.
void appendText(std::string& out, std::string_view text) {
    if (UTF8::isValid(text)) {
        appendQuoted(out, text);
    } else {
        out += "{\"bytes\":\"";
        out += Base64::encoded(text);
        out += "\"}";
    }
}

std::optional<std::string> readText(const JSONValue& value) {
    if (const std::string* text = value.ifString()) {
        return *text;
    }
    const JSONValue::Object* object = value.asObject();
    if (object != nullptr && object->size() == 1) {
        if (const JSONValue* bytes = value["bytes"]; bytes != nullptr && bytes->ifString()) {
            return Base64::decoded(*bytes->ifString());
        }
    }
    return std::nullopt;
}

// Containers nested in the value (0 for a scalar), counted without recursion so that a value
// built deeper than any reader allows cannot exhaust the stack here.
int containerDepth(const JSONValue& root) {
    int deepest = 0;
    std::vector<std::pair<const JSONValue*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, outer] = pending.back();
        pending.pop_back();
        if (const auto* array = value->asArray()) {
            deepest = std::max(deepest, outer + 1);
            for (const auto& element : *array) {
                pending.emplace_back(&element, outer + 1);
            }
        } else if (const auto* object = value->asObject()) {
            deepest = std::max(deepest, outer + 1);
            for (const auto& [key, member] : *object) {
                pending.emplace_back(&member, outer + 1);
            }
        }
    }
    return deepest;
}

// Whether the file's reader takes the value back: a stored JSON value shares the reader's
// depth limit with the objects of the file around it.
bool storable(const PreferenceValue& value) {
    const auto* json = std::get_if<JSONValue>(&value);
    return json == nullptr || (containerDepth(*json) <= JSONValue::maxDepth - envelopeDepth &&
                               JSONValue::allFinite(*json));
}

// Member names must be strings: a key that is not UTF-8 (or that starts with NUL, the
// marker of this form) is written as NUL, "b64:" and its Base64.
constexpr std::string_view encodedKeyMarker{"\0b64:", 5};

void appendKey(std::string& out, std::string_view key) {
    if (UTF8::isValid(key) && (key.empty() || key.front() != '\0')) {
        appendQuoted(out, key);
    } else {
        std::string encoded(encodedKeyMarker);
        encoded += Base64::encoded(key);
        appendQuoted(out, encoded);
    }
}

std::optional<std::string> decodeKey(const std::string& stored) {
    if (stored.empty() || stored.front() != '\0') {
        return stored;
    }
    if (stored.compare(0, encodedKeyMarker.size(), encodedKeyMarker) != 0) {
        return std::nullopt;
    }
    return Base64::decoded(std::string_view(stored).substr(encodedKeyMarker.size()));
}

// The value with every text and member name passed through `map`; nothing when `map`
// refuses one. The depth was bounded when the value was read or stored.
template <class Map> std::optional<JSONValue> mapTexts(const JSONValue& value, const Map& map) {
    if (const std::string* text = value.ifString()) {
        std::optional<std::string> mapped = map(*text);
        return mapped ? std::optional<JSONValue>(std::move(*mapped)) : std::nullopt;
    }
    if (const auto* array = value.asArray()) {
        JSONValue::Array result;
        result.reserve(array->size());
        for (const auto& element : *array) {
            auto mapped = mapTexts(element, map);
            if (!mapped) {
                return std::nullopt;
            }
            result.push_back(std::move(*mapped));
        }
        return JSONValue(std::move(result));
    }
    if (const auto* object = value.asObject()) {
        JSONValue::Object result;
        for (const auto& [key, member] : *object) {
            std::optional<std::string> name = map(key);
            auto mapped = mapTexts(member, map);
            if (!name || !mapped || !result.emplace(std::move(*name), std::move(*mapped)).second) {
                return std::nullopt;
            }
        }
        return JSONValue(std::move(result));
    }
    return value;
}

// `"key":{"type":...,"value":...}`
std::string fragment(std::string_view key, const PreferenceValue& value) {
    std::string out;
    appendKey(out, key);
    out += ":{\"type\":";
    if (const auto* text = std::get_if<std::string>(&value)) {
        out += "\"text\",\"value\":";
        appendText(out, *text);
    } else if (const auto* array = std::get_if<std::vector<std::string>>(&value)) {
        out += "\"textArray\",\"value\":[";
        bool first = true;
        for (const auto& element : *array) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendText(out, element);
        }
        out += ']';
    } else if (const auto* data = std::get_if<PreferenceData>(&value)) {
        out += "\"data\",\"value\":\"";
        out += Base64::encoded(data->bytes);
        out += '"';
    } else if (const bool* flag = std::get_if<bool>(&value)) {
        out += "\"bool\",\"value\":";
        out += *flag ? "true" : "false";
    } else if (const auto& json = std::get<JSONValue>(value); JSONValue::allUTF8(json)) {
        out += "\"json\",\"value\":";
        out += json.serialized();
    } else {
        // A JSON string can only hold UTF-8; a value with other bytes (a network name is
        // any bytes) is written with every text, member names too, as Base64.
        out += "\"jsonBytes\",\"value\":";
        out += mapTexts(json, [](const std::string& text) { return Base64::encoded(text); })
                   .value()
                   .serialized();
    }
    out += '}';
    return out;
}

std::optional<PreferenceValue> decodeEntry(const JSONValue& entry) {
    const JSONValue* typeMember = entry["type"];
    const JSONValue* valueMember = entry["value"];
    if (typeMember == nullptr || typeMember->ifString() == nullptr || valueMember == nullptr) {
        return std::nullopt;
    }
    const std::string& type = *typeMember->ifString();
    const JSONValue& value = *valueMember;
    if (type == "text") {
        auto text = readText(value);
        return text ? std::optional<PreferenceValue>(std::in_place, std::in_place_type<std::string>,
                                                     std::move(*text))
                    : std::nullopt;
    }
    if (type == "textArray") {
        const JSONValue::Array* elements = value.asArray();
        if (elements == nullptr) {
            return std::nullopt;
        }
        std::vector<std::string> array;
        array.reserve(elements->size());
        for (const auto& element : *elements) {
            auto text = readText(element);
            if (!text) {
                return std::nullopt;
            }
            array.push_back(std::move(*text));
        }
        return PreferenceValue(std::move(array));
    }
    if (type == "data") {
        if (value.ifString() == nullptr) {
            return std::nullopt;
        }
        auto bytes = Base64::decoded(*value.ifString());
        return bytes ? std::optional<PreferenceValue>(PreferenceData{std::move(*bytes)})
                     : std::nullopt;
    }
    if (type == "bool") {
        return value.ifBool() ? std::optional<PreferenceValue>(*value.ifBool()) : std::nullopt;
    }
    if (type == "json") {
        return PreferenceValue(value);
    }
    if (type == "jsonBytes") {
        auto decoded = mapTexts(value, [](const std::string& text) { return Base64::decoded(text); });
        return decoded ? std::optional<PreferenceValue>(std::move(*decoded)) : std::nullopt;
    }
    return std::nullopt;
}

std::string newToken() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    token.reserve(tokenLength);
    while (token.size() < tokenLength) {
        std::uint64_t bits = generator();
        for (int i = 0; i < 16 && token.size() < tokenLength; ++i, bits >>= 4) {
            token += hex[bits & 15];
        }
    }
    return token;
}

// The token a file of ours carries right after its format number.
std::string headerPrefix() {
    return "{\"format\":" + std::to_string(formatVersion) + ",\"token\":\"";
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Whole file from an open descriptor; nothing on a read error or when it is larger than
// `limit`.
std::optional<std::string> readAll(int fd, std::size_t sizeHint, std::size_t limit) {
    std::string text;
    text.reserve(std::min(sizeHint, limit));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > limit) {
            return std::nullopt;
        }
    }
}

bool makeDirectories(const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) {
        return true;
    }
    if (directory.has_parent_path() && directory.parent_path() != directory &&
        !makeDirectories(directory.parent_path())) {
        return false;
    }
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return true;
}

// The settings directory holds secrets' neighbours: nobody but its owner may list it, even
// when it was made earlier by something else with a wider mode.
void tightenDirectory(const std::filesystem::path& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
        ::chmod(directory.c_str(), info.st_mode & 0700);
    }
}

// Whether `name` is one of the domain's temporary files: "<domain>.json.tmp-<pid>-<n>".
// No other file of any domain has that form (a domain's own files end in ".json" or
// ".lock", its kept copies in a time stamp with letters).
bool isTemporaryName(std::string_view name, std::string_view fileName) {
    if (name.substr(0, fileName.size()) != fileName) {
        return false;
    }
    name.remove_prefix(fileName.size());
    if (name.substr(0, tempMarker.size()) != tempMarker) {
        return false;
    }
    name.remove_prefix(tempMarker.size());
    const std::size_t dash = name.find('-');
    auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(name.substr(0, dash)) &&
           digits(name.substr(dash + 1));
}

// Removes temporary files that writers killed mid-write left behind. Called with the
// domain's lock held, so no writer sharing that lock is at work; a writer also holds an
// exclusive flock on its temporary file until it is renamed, so even a write that got past
// the domain lock some other way (its lock file replaced under it) is never touched.
void removeStaleTemporaries(const std::filesystem::path& directory, std::string_view fileName) {
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    const int directoryFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name, fileName)) {
            continue;
        }
        const int fd = ::openat(directoryFd, entry->d_name,
                                O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::fstatat(directoryFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            ::unlinkat(directoryFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

double secondsSinceModified(const timespec& modified) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec - modified.tv_sec) +
           static_cast<double>(now.tv_nsec - modified.tv_nsec) / 1e9;
}

class FlockGuard {
public:
    explicit FlockGuard(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                fd_ = -1;
                return;
            }
        }
    }
    ~FlockGuard() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
        }
    }
    bool locked() const { return fd_ >= 0; }
    FlockGuard(const FlockGuard&) = delete;
    FlockGuard& operator=(const FlockGuard&) = delete;

private:
    int fd_;
};

struct Entry {
    PreferenceValue value;
    std::string fragment;
};
using Entries = std::map<std::string, Entry, std::less<>>;

// Parses a whole file of ours; nothing for anything else (which is then kept aside). The file
// is read with the depth and size limits of any JSON: it may come from anywhere.
std::optional<Entries> parseFile(std::string_view text, std::string& token) {
    JSONValue document;
    try {
        document = JSONValue::parse(text);
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
    const JSONValue* format = document["format"];
    const JSONValue* values = document["values"];
    if (format == nullptr || format->ifNumber() == nullptr ||
        *format->ifNumber() != formatVersion || values == nullptr ||
        values->asObject() == nullptr) {
        return std::nullopt;
    }
    token.clear();
    if (const JSONValue* found = document["token"]; found != nullptr && found->ifString()) {
        token = *found->ifString();
    }
    Entries entries;
    for (const auto& [storedKey, storedEntry] : *values->asObject()) {
        auto key = decodeKey(storedKey);
        auto value = decodeEntry(storedEntry);
        if (!key || !value) {
            return std::nullopt;
        }
        std::string text = fragment(*key, *value);
        entries.emplace(std::move(*key), Entry{std::move(*value), std::move(text)});
    }
    return entries;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

namespace {

// Moves an unreadable file out of the way under a name no other file has.
bool keepAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    std::string target = base;
    struct stat info {};
    for (int n = 2; ::lstat(target.c_str(), &info) == 0; ++n) {
        target = base + "-" + std::to_string(n);
    }
    return ::rename(file.c_str(), target.c_str()) == 0 || errno == ENOENT;
}

enum class ReadResult { ok, missing, unreadable };

ReadResult readFile(const std::filesystem::path& file, Entries& entries, std::string& token,
                    std::optional<FileIdentity>& identity) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::missing : ReadResult::unreadable;
    }
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) <= JSONValue::maxTextSize) {
        text = readAll(fd, static_cast<std::size_t>(info.st_size), JSONValue::maxTextSize);
    }
    ::close(fd);
    if (!text) {
        return ReadResult::unreadable;
    }
    auto parsed = parseFile(*text, token);
    if (!parsed) {
        return ReadResult::unreadable;
    }
    entries = std::move(*parsed);
    identity = FileIdentity::of(info);
    return ReadResult::ok;
}

} // namespace

struct FilePreferences::State {
    Entries entries;
    // What the entries reflect: `loaded` false before the first look at the disk; then the
    // identity of the file read, or nothing when there was no file.
    bool loaded = false;
    std::optional<FileIdentity> identity;
    std::string token;
    // The file's time is far enough in the past that a newer version cannot share it.
    bool settled = false;
    int lockFd = -1;
    unsigned long tempCounter = 0;
    bool damagedInPlace = false;

    // Whether the file on disk still carries the token of the version cached.
    bool tokenMatches(const std::filesystem::path& file) const {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const std::string prefix = headerPrefix();
        std::string head(prefix.size() + tokenLength, '\0');
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        return !token.empty() && got == head.size() &&
               head.compare(0, prefix.size(), prefix) == 0 &&
               head.compare(prefix.size(), tokenLength, token) == 0;
    }

    // Whether the cache is the file now on disk. `info` is the file's stat, nothing when the
    // file is missing. A strong check also reads the token when the times cannot tell.
    bool current(const std::optional<struct stat>& info, const std::filesystem::path& file,
                 bool strong) {
        if (!loaded) {
            return false;
        }
        if (!info || !identity) {
            return !info && !identity;
        }
        if (!(FileIdentity::of(*info) == *identity)) {
            return false;
        }
        if (settled && !strong) {
            return true;
        }
        if (!tokenMatches(file)) {
            return false;
        }
        settled = secondsSinceModified(identity->modified) > settleSeconds;
        return true;
    }

    bool openLock(const std::filesystem::path& directory, const std::filesystem::path& lockFile) {
        if (lockFd >= 0) {
            return true;
        }
        if (!makeDirectories(directory)) {
            return false;
        }
        tightenDirectory(directory);
        lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return lockFd >= 0;
    }

    // Brings the cache up to date with the disk. With `lockHeld` false a file that cannot be
    // read is re-examined under the lock before being kept aside.
    void refresh(const std::filesystem::path& file, const std::filesystem::path& lockFile,
                 bool lockHeld, bool strong);

    void clear() {
        entries.clear();
        identity.reset();
        token.clear();
        settled = false;
        loaded = true;
    }
};

void FilePreferences::State::refresh(const std::filesystem::path& file,
                                     const std::filesystem::path& lockFile, bool lockHeld,
                                     bool strong) {
    State& state = *this;
    struct stat info {};
    std::optional<struct stat> onDisk;
    if (::stat(file.c_str(), &info) == 0) {
        onDisk = info;
    } else if (errno != ENOENT) {
        onDisk = info; // present but not examinable: the read below decides
    }
    if (state.current(onDisk, file, strong)) {
        return;
    }
    Entries entries;
    std::string token;
    std::optional<FileIdentity> identity;
    switch (readFile(file, entries, token, identity)) {
    case ReadResult::ok:
        state.entries = std::move(entries);
        state.token = std::move(token);
        state.identity = identity;
        state.loaded = true;
        state.settled = secondsSinceModified(identity->modified) > settleSeconds;
        return;
    case ReadResult::missing:
        state.clear();
        return;
    case ReadResult::unreadable:
        break;
    }
    // Readers never move files: under the lock a writer may have just replaced it.
    if (!lockHeld) {
        if (!openLock(file.parent_path(), lockFile)) {
            state.clear();
            return;
        }
        FlockGuard guard(state.lockFd);
        refresh(file, lockFile, true, true);
        return;
    }
    const bool keptAside = keepAside(file);
    state.clear();
    // A file that could not be moved away must not be replaced by the next write.
    state.damagedInPlace = !keptAside;
}

FilePreferences::FilePreferences(std::filesystem::path directory, std::string domain)
    : directory_(std::move(directory)), domain_(std::move(domain)),
      state_(std::make_unique<State>()) {
    if (domain_.empty() || domain_.find('/') != std::string::npos || domain_.front() == '.' ||
        domain_.find('\0') != std::string::npos) {
        throw std::invalid_argument("a preferences domain must be a plain file name");
    }
    file_ = directory_ / (domain_ + ".json");
    lockFile_ = directory_ / (domain_ + ".lock");
}

FilePreferences::~FilePreferences() {
    if (state_->lockFd >= 0) {
        ::close(state_->lockFd);
    }
}

std::filesystem::path FilePreferences::defaultDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::filesystem::path(config) / "carrowen";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr && home[0] != '\0' ? home : "/") / ".config" /
           "carrowen";
}

std::optional<PreferenceValue> FilePreferences::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    state_->refresh(file_, lockFile_, false, false);
    auto found = state_->entries.find(key);
    if (found == state_->entries.end()) {
        return std::nullopt;
    }
    return found->second.value;
}

std::vector<std::string> FilePreferences::keys() const {
    std::lock_guard lock(mutex_);
    state_->refresh(file_, lockFile_, false, false);
    std::vector<std::string> result;
    result.reserve(state_->entries.size());
    for (const auto& [key, entry] : state_->entries) {
        result.push_back(key);
    }
    return result;
}

bool FilePreferences::setValue(std::string_view key, std::optional<PreferenceValue> value) {
    std::vector<std::pair<std::string, std::optional<PreferenceValue>>> changes;
    changes.emplace_back(std::string(key), std::move(value));
    return setValues(std::move(changes));
}

bool FilePreferences::setValues(
    std::vector<std::pair<std::string, std::optional<PreferenceValue>>> changes) {
    std::lock_guard lock(mutex_);
    State& state = *state_;
    if (!state.openLock(directory_, lockFile_)) {
        return false;
    }
    FlockGuard guard(state.lockFd);
    if (!guard.locked()) {
        return false;
    }
    // Another process may have written since the last look: start from what is on disk.
    state.damagedInPlace = false;
    state.refresh(file_, lockFile_, true, true);
    if (state.damagedInPlace) {
        return false;
    }

    // The last change of each key wins; changes that change nothing are dropped.
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> latest;
    for (auto& [key, value] : changes) {
        latest.insert_or_assign(std::move(key), std::move(value));
    }
    std::map<std::string, std::optional<Entry>, std::less<>> edits;
    for (auto& [key, value] : latest) {
        auto existing = state.entries.find(key);
        if (!value ? existing == state.entries.end()
                   : existing != state.entries.end() && existing->second.value == *value) {
            continue;
        }
        std::optional<Entry> entry;
        if (value) {
            if (!storable(*value)) {
                return false;
            }
            std::string text = fragment(key, *value);
            entry = Entry{std::move(*value), std::move(text)};
        }
        edits.emplace(key, std::move(entry));
    }
    if (edits.empty()) {
        return true;
    }

    // The whole document: the stored fragments as they are, the edited keys replaced.
    const std::string token = newToken();
    std::string document = headerPrefix();
    document += token;
    document += "\",\"values\":{";
    std::size_t total = document.size() + 2;
    for (const auto& [name, entry] : state.entries) {
        total += entry.fragment.size() + 1;
    }
    for (const auto& [name, entry] : edits) {
        total += entry ? entry->fragment.size() + 1 : 0;
    }
    document.reserve(total);
    bool first = true;
    auto add = [&](const std::string& text) {
        if (!first) {
            document += ',';
        }
        first = false;
        document += text;
    };
    auto stored = state.entries.begin();
    auto edit = edits.begin();
    while (stored != state.entries.end() || edit != edits.end()) {
        if (edit == edits.end() || (stored != state.entries.end() && stored->first < edit->first)) {
            add(stored->second.fragment);
            ++stored;
            continue;
        }
        if (stored != state.entries.end() && stored->first == edit->first) {
            ++stored; // replaced or removed by the edit
        }
        if (edit->second) {
            add(edit->second->fragment);
        }
        ++edit;
    }
    document += "}}";
    // What the reader would refuse is not written: the file on disk stays as it was.
    if (document.size() > JSONValue::maxTextSize) {
        return false;
    }

    removeStaleTemporaries(directory_, file_.filename().native());
    const std::string temp = file_.string() + std::string(tempMarker) + std::to_string(::getpid()) +
                             "-" + std::to_string(++state.tempCounter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // Held until the descriptor closes (or the process dies): marks the write as in flight.
    struct stat info {};
    const bool written = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod(fd, 0600) == 0 &&
                         writeAll(fd, document) && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0;
    // Renamed before the descriptor (and with it the flock) is released.
    const bool renamed = written && ::rename(temp.c_str(), file_.c_str()) == 0;
    if (!renamed) {
        ::unlink(temp.c_str());
    }
    ::close(fd); // the data reached the disk through fsync already
    if (!renamed) {
        return false;
    }
    // The rename itself must reach the disk before the write counts as done.
    if (const int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }

    for (auto& [key, entry] : edits) {
        if (entry) {
            state.entries.insert_or_assign(key, std::move(*entry));
        } else {
            state.entries.erase(key);
        }
    }
    state.identity = FileIdentity::of(info);
    state.token = token;
    state.settled = false;
    state.loaded = true;
    return true;
}

} // namespace carrowen
