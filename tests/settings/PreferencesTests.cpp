// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/FilePreferences.h"
#include "core/settings/MemoryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace carrowen;
namespace fs = std::filesystem;

namespace {

// Tests the PreferencesStore implementations: MemoryPreferences for typed values, and
// FilePreferences, which keeps one JSON file per domain in a settings folder with a lock file
// beside it. The helpers make a private temporary folder that is removed when it goes away, list a
// folder's names in sorted order, and read or write raw bytes so tests can plant damaged files and
// compare stored files byte for byte. fillEveryType and expectEveryType are run against any store
// as a pair. The file tests cover persistence, owner-only permissions, concurrent writers, damaged
// or oversized files moved aside, stale temporary files, and refused writes that leave the file
// untouched.
class TempDirectory {
public:
    TempDirectory() {
        // mkdtemp overwrites the X's in the buffer in place and creates the folder with owner-only
        // access, so it needs the string's writable data.
        std::string pattern = (fs::temp_directory_path() / "carrowen-prefs-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDirectory() {
        // The error_code overload of remove_all keeps the destructor from throwing if cleanup
        // fails.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<fs::path> filesIn(const fs::path& directory) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename());
    }
    // directory_iterator gives no fixed order, so the names are sorted. That also puts a
    // "main.json.corrupt-" copy before "main.lock".
    std::sort(names.begin(), names.end());
    return names;
}

void writeRaw(const fs::path& file, const std::string& bytes) {
    // trunc replaces any earlier content, so a test can plant exactly these bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every value type, including text that is not UTF-8 and a key that is not either.
void fillEveryType(PreferencesStore& store) {
    store.setString("text", "caf\xC3\xA9 \"quoted\"\n");
    store.setString("latin1 \xE9", "bytes \xFF\xFE");
    store.setStringArray("array", {"a", "", "\x80"});
    // The explicit length keeps the embedded zero byte, which would otherwise end the string.
    store.setData("data", std::string("\0\x01\xFF{}", 5));
    store.setBool("flag", true);
    store.setObject("json", JSONValue::parse(R"({"n":1.5,"list":[true,null,"x"]})"));
}

void expectEveryType(const PreferencesStore& store) {
    EXPECT_EQ(store.string("text"), "caf\xC3\xA9 \"quoted\"\n");
    EXPECT_EQ(store.string("latin1 \xE9"), "bytes \xFF\xFE");
    EXPECT_EQ(store.stringArray("array"), (std::vector<std::string>{"a", "", "\x80"}));
    EXPECT_EQ(store.data("data"), std::string("\0\x01\xFF{}", 5));
    EXPECT_TRUE(store.boolean("flag"));
    EXPECT_EQ(store.object("json"), JSONValue::parse(R"({"n":1.5,"list":[true,null,"x"]})"));
    // Typed reads do not pass one type off as another.
    EXPECT_EQ(store.string("data"), std::nullopt);
    EXPECT_EQ(store.data("text"), std::nullopt);
    EXPECT_EQ(store.stringArray("text"), std::nullopt);
    EXPECT_FALSE(store.boolean("text"));
    // Reading raw data as an object does not fail: it yields the data's stored Base64 text as a
    // JSON string.
    EXPECT_EQ(store.object("data"), JSONValue("AAH/e30="));
}

} // namespace

TEST(MemoryPreferences, TypedValues) {
    MemoryPreferences store;
    fillEveryType(store);
    expectEveryType(store);
    store.remove("flag");
    EXPECT_FALSE(store.contains("flag"));
}

TEST(FilePreferences, ValuesSurviveANewInstance) {
    TempDirectory dir;
    {
        // The nested folders do not exist yet, and the store creates them.
        FilePreferences store(dir.path() / "nested" / "carrowen", "main");
        EXPECT_EQ(store.keys(), std::vector<std::string>{}) << "a missing file reads as empty";
        fillEveryType(store);
        expectEveryType(store);
        store.setString("gone", "soon");
        EXPECT_TRUE(store.remove("gone"));
        // Removing a key that was never there still reports success.
        EXPECT_TRUE(store.remove("never there"));
    }
    FilePreferences reopened(dir.path() / "nested" / "carrowen", "main");
    expectEveryType(reopened);
    EXPECT_FALSE(reopened.contains("gone"));
    // Six keys remain: the ones from fillEveryType, since "gone" was removed.
    EXPECT_EQ(reopened.keys().size(), 6u);
}

TEST(FilePreferences, OwnerOnlyPermissionsAndNoTemporaryLeftBehind) {
    TempDirectory dir;
    const fs::path home = dir.path() / "carrowen";
    FilePreferences store(home, "main");
    store.setString("k", "v");

    struct stat info {};
    ASSERT_EQ(::stat(home.c_str(), &info), 0);
    // The settings folder is owner-only, and so are the data file and the lock at 520 and 522.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(store.filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((home / "main.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only the data file and the lock remain, so no temporary file is left behind.
    EXPECT_EQ(filesIn(home), (std::vector<fs::path>{"main.json", "main.lock"}));
}

TEST(FilePreferences, SeesChangesMadeByAnotherWriter) {
    TempDirectory dir;
    FilePreferences first(dir.path(), "main");
    FilePreferences second(dir.path(), "main");
    first.setString("a", "1");
    EXPECT_EQ(second.string("a"), "1");
    // Same size, written at once: only the file's identity tells the versions apart.
    second.setString("a", "2");
    EXPECT_EQ(first.string("a"), "2");
    first.setString("b", "x");
    // first's later write did not bring back its older copy of "a", so each write merges into
    // whatever the file holds at that moment.
    EXPECT_EQ(second.string("a"), "2");
    EXPECT_EQ(second.string("b"), "x");
}

TEST(FilePreferences, UnreadableFilesAreKeptAsideAndReadAsEmpty) {
    const std::string truncated = R"({"format":1,"token":"00","values":{"a":{"type":"text","val)";
    // A truncated document, binary junk, an unknown value type, bad Base64, a top-level array and
    // an empty file are each unreadable.
    const std::string cases[] = {
        truncated,
        "\x00\x01garbage",
        R"({"format":1,"values":{"a":{"type":"mystery","value":1}}})",
        R"({"format":1,"values":{"a":{"type":"data","value":"not base64!"}}})",
        R"(["not", "an", "object"])",
        "",
    };
    for (const auto& content : cases) {
        TempDirectory dir;
        FilePreferences store(dir.path(), "main");
        writeRaw(store.filePath(), content);

        // The bad file is only noticed when it is first read, since writeRaw planted it after
        // construction.
        EXPECT_EQ(store.keys(), std::vector<std::string>{}) << content;
        std::vector<fs::path> names = filesIn(dir.path());
        ASSERT_EQ(names.size(), 2u) << content; // the lock and the file kept aside
        // Because filesIn sorts, the kept copy comes before the lock.
        const std::string aside = names[0].string();
        EXPECT_EQ(aside.rfind("main.json.corrupt-", 0), 0u) << aside;
        EXPECT_EQ(readRaw(dir.path() / aside), content) << "kept byte for byte";

        // The next write starts a fresh file and leaves the kept copy alone.
        EXPECT_TRUE(store.setString("b", "new"));
        EXPECT_EQ(FilePreferences(dir.path(), "main").string("b"), "new");
        EXPECT_EQ(readRaw(dir.path() / aside), content);
    }
}

// A hostile or damaged file gets the depth and size limits of any JSON: read as empty and
// kept aside, instead of crashing every start that reads it.
TEST(FilePreferences, FilesBeyondTheJSONLimitsAreKeptAside) {
    // The first input nests 100000 arrays, far past any depth limit. The second holds text that
    // alone fills maxTextSize, so with its wrapper the file is over the size limit.
    const std::string deep = R"({"format":1,"values":{"a":{"type":"json","value":)" +
                             std::string(100000, '[') + std::string(100000, ']') + "}}}";
    const std::string huge = R"({"format":1,"values":{"a":{"type":"text","value":")" +
                             std::string(JSONValue::maxTextSize, 'x') + "\"}}}";
    for (const auto& [label, content] : {std::pair{"deep", deep}, std::pair{"huge", huge}}) {
        SCOPED_TRACE(label);
        TempDirectory dir;
        FilePreferences store(dir.path(), "main");
        writeRaw(store.filePath(), content);
        EXPECT_EQ(store.keys(), std::vector<std::string>{});
        std::vector<fs::path> names = filesIn(dir.path());
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].string().rfind("main.json.corrupt-", 0), 0u);
        // Comparing with EXPECT_TRUE means a failure does not print the huge text.
        EXPECT_TRUE(readRaw(dir.path() / names[0]) == content) << "kept byte for byte";
        EXPECT_TRUE(store.setString("b", "new"));
        EXPECT_EQ(FilePreferences(dir.path(), "main").string("b"), "new");
    }
}

namespace {
// depth arrays wrapped around the number 1, so a depth of 0 gives the bare number.
JSONValue nestedArrays(int depth) {
    JSONValue value(1);
    for (int i = 0; i < depth; ++i) {
        value = JSONValue(JSONValue::Array{std::move(value)});
    }
    return value;
}
} // namespace

// Whatever a write accepts, a later reader takes back; anything else is refused with the
// file left as it was, so that no setting is lost to a file the reader must put aside.
TEST(FilePreferences, WritesOnlyWhatTheReaderTakesBack) {
    TempDirectory dir;
    FilePreferences store(dir.path(), "main");
    ASSERT_TRUE(store.setString("router", "kept"));
    int accepted = 0;
    // The loop sweeps around maxDepth, so it has to cross the point where a stored value stops
    // being accepted.
    for (int depth = JSONValue::maxDepth - 8; depth <= JSONValue::maxDepth + 40; ++depth) {
        SCOPED_TRACE(depth);
        const std::string before = readRaw(store.filePath());
        // Each accepted value must read back equal in a new instance. Each refused one must leave
        // the file's bytes unchanged, as checked at 615.
        if (store.setObject("deep", nestedArrays(depth))) {
            ++accepted;
            EXPECT_EQ(FilePreferences(dir.path(), "main").object("deep"), nestedArrays(depth));
        } else {
            EXPECT_EQ(readRaw(store.filePath()), before);
        }
        // Whatever happened to "deep", the other setting must still be readable.
        EXPECT_EQ(FilePreferences(dir.path(), "main").string("router"), "kept");
    }
    EXPECT_GT(accepted, 0);
    // The file wraps each value in the document, values and entry objects, as the planted files
    // above show, so a value that is maxDepth deep is already too deep once stored.
    EXPECT_FALSE(store.setObject("deep", nestedArrays(JSONValue::maxDepth)));
    EXPECT_FALSE(store.setObject("deep", nestedArrays(1000)));

    // The size limit likewise: text just inside it is written and read back, data whose
    // Base64 form passes it is refused.
    const std::string large(JSONValue::maxTextSize - 1000, 'x');
    EXPECT_TRUE(store.setString("large", large));
    EXPECT_TRUE(FilePreferences(dir.path(), "main").string("large") == large);
    const std::string before = readRaw(store.filePath());
    // Base64 makes data about four thirds as long, so maxTextSize bytes of data go past the limit
    // and are refused.
    EXPECT_FALSE(store.setData("data", std::string(JSONValue::maxTextSize, '\0')));
    EXPECT_TRUE(readRaw(store.filePath()) == before);
    EXPECT_EQ(FilePreferences(dir.path(), "main").string("router"), "kept");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<fs::path>{"main.json", "main.lock"}));
}

// Writers killed mid-write leave their temporary files; the next write removes them, but
// never a write still in flight (its writer holds a lock on its temporary file) nor a file
// that is not one of the domain's temporary files.
TEST(FilePreferences, StaleTemporaryFilesAreRemoved) {
    TempDirectory dir;
    FilePreferences store(dir.path(), "main");
    ASSERT_TRUE(store.setString("a", "1"));
    // These names follow the tmp-number-number pattern and nobody holds a lock on them. That
    // includes the one with this process's own id, since this store is not writing it.
    const std::vector<std::string> stale = {"main.json.tmp-1-1", "main.json.tmp-4194304-77",
                                            "main.json.tmp-" + std::to_string(::getpid()) + "-99"};
    // These look like temporary files but are not this domain's, as each breaks the pattern
    // somewhere, or they are kept corrupt copies.
    const std::vector<fs::path> notOurs = {"main.json.tmp-1-2.json", "other.json.tmp-1-1",
                                           "main.json.tmp-x-1", "main.json.tmp-1-",
                                           "main.json.corrupt-20260101T000000Z"};
    for (const auto& name : stale) {
        writeRaw(dir.path() / name, "stale copy");
    }
    for (const auto& name : notOurs) {
        writeRaw(dir.path() / name, "someone else's");
    }
    const fs::path inFlight = dir.path() / "main.json.tmp-12345-1";
    writeRaw(inFlight, "in flight");
    const int fd = ::open(inFlight.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // An exclusive flock marks this file as a write still in flight, so the store must leave it.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    EXPECT_TRUE(store.setString("b", "2"));
    std::vector<fs::path> expected = notOurs;
    expected.insert(expected.end(), {"main.json", "main.json.tmp-12345-1", "main.lock"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(dir.path()), expected);

    ::close(fd); // its writer has gone
    EXPECT_TRUE(store.setString("c", "3"));
    expected.erase(std::find(expected.begin(), expected.end(), "main.json.tmp-12345-1"));
    EXPECT_EQ(filesIn(dir.path()), expected);
    // Clearing the temporary files lost none of the three settings.
    EXPECT_EQ(FilePreferences(dir.path(), "main").keys(),
              (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FilePreferences, AWiderSettingsFolderIsTightened) {
    TempDirectory dir;
    const fs::path home = dir.path() / "carrowen";
    // mkdir's mode is narrowed by the umask, so chmod makes sure the folder really starts at 0755.
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    FilePreferences store(home, "main");
    EXPECT_TRUE(store.setString("k", "v"));
    struct stat info {};
    ASSERT_EQ(::stat(home.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(FilePreferences, ASecondCorruptionKeepsTheFirstCopy) {
    TempDirectory dir;
    FilePreferences store(dir.path(), "main");
    writeRaw(store.filePath(), "first");
    // A reader meets the first damage and moves it aside.
    EXPECT_EQ(store.keys(), std::vector<std::string>{});
    writeRaw(store.filePath(), "second");
    // The second damage is met by a writer and moved aside without replacing the first copy.
    store.setString("a", "b"); // a writer meets the damage first this time
    std::vector<std::string> kept;
    for (const auto& name : filesIn(dir.path())) {
        if (name.string().find(".corrupt-") != std::string::npos) {
            kept.push_back(readRaw(dir.path() / name));
        }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(store.string("a"), "b");
}

TEST(FilePreferences, RejectsDomainsThatAreNotPlainNames) {
    for (const char* domain : {"", "../escape", "a/b", ".hidden"}) {
        // The constructor rejects an empty name, any slash or parent step, and a leading dot.
        EXPECT_THROW(FilePreferences("/tmp", domain), std::invalid_argument) << domain;
    }
}

TEST(FilePreferences, DefaultDirectoryFollowsXDG) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // getenv's pointer may not survive the setenv calls below, so the value is copied first.
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/config/here", 1);
    EXPECT_EQ(FilePreferences::defaultDirectory(), fs::path("/config/here/carrowen"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    // A relative XDG_CONFIG_HOME is ignored, and the folder falls back to HOME/.config.
    EXPECT_EQ(FilePreferences::defaultDirectory(),
              fs::path(std::getenv("HOME")) / ".config" / "carrowen");
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

namespace {
constexpr int keysPerWriter = 1000;

void writeKeys(const fs::path& directory, const std::string& prefix) {
    // Each writer has its own instance and makes one write per key, so stale copies would quickly
    // lose keys.
    FilePreferences store(directory, "shared");
    for (int i = 0; i < keysPerWriter; ++i) {
        store.setString(prefix + std::to_string(i), std::to_string(i));
    }
}

void expectAllKeys(const fs::path& directory, const std::vector<std::string>& prefixes) {
    FilePreferences reader(directory, "shared");
    // The total count shows that no writer dropped the other's keys, and the loop below checks
    // every value.
    EXPECT_EQ(reader.keys().size(), prefixes.size() * keysPerWriter);
    for (const auto& prefix : prefixes) {
        for (int i = 0; i < keysPerWriter; ++i) {
            ASSERT_EQ(reader.string(prefix + std::to_string(i)), std::to_string(i)) << prefix << i;
        }
    }
}
} // namespace

TEST(FilePreferences, TwoProcessesWritingDifferentKeysLoseNothing) {
    TempDirectory dir;
    pid_t children[2];
    const char* prefixes[] = {"first.", "second."};
    for (int n = 0; n < 2; ++n) {
        // Each child writes its own prefix in a separate process, and _exit skips the test
        // framework's teardown in the child.
        children[n] = ::fork();
        ASSERT_GE(children[n], 0);
        if (children[n] == 0) {
            writeKeys(dir.path(), prefixes[n]);
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that crashed or exited with an error fails the test even if the keys look right.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectAllKeys(dir.path(), {"first.", "second."});
}

TEST(FilePreferences, TwoInstancesInOneProcessLoseNothing) {
    TempDirectory dir;
    // Two instances in one process share no memory, so they have to coordinate through the file
    // alone.
    std::thread a([&] { writeKeys(dir.path(), "a."); });
    std::thread b([&] { writeKeys(dir.path(), "b."); });
    a.join();
    b.join();
    expectAllKeys(dir.path(), {"a.", "b."});
}

TEST(FilePreferences, OneInstanceSharedByThreads) {
    TempDirectory dir;
    FilePreferences store(dir.path(), "shared");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // The reads of "t0.0" mix with writes from the other threads on the same instance.
                store.setString("t" + std::to_string(t) + "." + std::to_string(i), "v");
                (void)store.string("t0.0");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 threads times 100 keys gives 400, so no write was lost.
    EXPECT_EQ(FilePreferences(dir.path(), "shared").keys().size(), 400u);
}

TEST(FilePreferences, SeveralChangesInOneWrite) {
    TempDirectory dir;
    FilePreferences store(dir.path(), "main");
    store.setString("b", "old");
    store.setString("d", "stays");
    // Changes apply in order: nullopt removes "b", and the second "a" overwrites the first, all in
    // one write.
    EXPECT_TRUE(store.setValues({{"c", PreferenceValue(true)},
                                 {"a", PreferenceValue(std::string("first"))},
                                 {"b", std::nullopt},
                                 {"a", PreferenceValue(std::string("last wins"))}}));
    FilePreferences reopened(dir.path(), "main");
    // keys() comes back sorted, and "b" is gone while "d" stays.
    EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(reopened.string("a"), "last wins");
    EXPECT_TRUE(reopened.boolean("c"));
    EXPECT_EQ(reopened.string("d"), "stays");
}

TEST(FilePreferences, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
    TempDirectory dir;
    const fs::path home = dir.path() / "locked";
    {
        FilePreferences setup(home, "main");
        setup.setString("a", "b"); // creates the directory and the lock file
    }
    // The damaged content goes in while the folder is still writable, and then 0500 stops any
    // rename inside it.
    writeRaw(home / "main.json", "damaged");
    ::chmod(home.c_str(), 0500); // nothing can be renamed in it now

    // Permissions do not bind the superuser: as root, run the store in a child that has
    // dropped to an unprivileged user owning the directory.
    auto scenario = [&home] {
        FilePreferences store(home, "main");
        // A successful run reads the file as empty and refuses the write, since the damaged file
        // cannot be moved aside.
        return store.keys().empty() && !store.setString("c", "d");
    };
    bool refused = false;
    if (::geteuid() == 0) {
        // 65534 is used as the unprivileged nobody user. Everything under the temporary folder is
        // handed to it so the child can still read them.
        const uid_t nobody = 65534;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            ASSERT_EQ(::chown(entry.path().c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Exit 2 means privileges could not be dropped, and exit 1 means the store did not
            // refuse. Either way refused stays false.
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::_exit(2);
            }
            ::_exit(scenario() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        refused = WEXITSTATUS(status) == 0;
    } else {
        refused = scenario();
    }
    EXPECT_TRUE(refused);
    ::chmod(home.c_str(), 0700);
    EXPECT_EQ(readRaw(home / "main.json"), "damaged");
}

// A network name is any bytes: JSON values (the router's last snapshot, sign-in records)
// keep texts and member names that are not UTF-8 byte for byte, in a file that stays JSON;
// an object that merely looks like the stored form stays what it was. Numbers JSON cannot
// spell are refused by both stores, and the stored value is kept.
TEST(Preferences, JSONValuesKeepEveryByteAndRefuseNumbersJSONCannotSpell) {
    // These cover non-UTF-8 text and member names, an object that merely looks Base64-like, and a
    // lone stray byte.
    const std::vector<JSONValue> kept = {
        JSONValue::object({{"ssid", "Caf\xE9 Libre"}, {"online", true}, {"date", 1.5}}),
        JSONValue::object({{"n\xFF", JSONValue::array({"\x80", "ok", 2})}}),
        JSONValue::object({{"bytes", "Q2Fm6Q=="}}),
        JSONValue("\xC3"),
    };
    // NaN and the infinities have no JSON spelling, even when nested.
    const std::vector<JSONValue> refused = {
        JSONValue::object({{"date", std::nan("")}}),
        JSONValue::array({1, JSONValue::array({std::numeric_limits<double>::infinity()})}),
        JSONValue(-std::numeric_limits<double>::infinity()),
    };
    TempDirectory dir;
    FilePreferences file(dir.path(), "main");
    MemoryPreferences memory;
    for (PreferencesStore* store : std::initializer_list<PreferencesStore*>{&file, &memory}) {
        for (const auto& value : kept) {
            SCOPED_TRACE(value.serialized());
            ASSERT_TRUE(store->setObject("value", value));
            EXPECT_EQ(store->object("value"), value);
        }
        for (const auto& value : refused) {
            EXPECT_FALSE(store->setObject("value", value));
            // After a refusal, the last value kept is still the stored one.
            EXPECT_EQ(store->object("value"), kept.back());
        }
    }
    for (const auto& value : kept) {
        ASSERT_TRUE(file.setObject("value", value));
        // A new instance reads back the same bytes, and the whole file still parses as JSON.
        EXPECT_EQ(FilePreferences(dir.path(), "main").object("value"), value);
        EXPECT_NO_THROW(JSONValue::parse(readRaw(file.filePath())));
    }
}
