/*
 * Tests a store that keeps one suite's settings as a single JSON object in `<folder>/<suite>.json`
 * and answers reads from that file, falling back to registered defaults held only in memory. The
 * cases cover typed conversion of stored and registered values, rewriting the file only when its
 * spelling changes, and moving damaged or hostile files aside as `.corrupt-` copies. They also
 * cover reporting failed writes and held locks through handlers, and merging concurrent writers
 * from threads and forked processes through a `.json.lock` file. Each test uses its own TempDir.
 * The helpers read, plant and list files directly, so assertions see what is on disk rather than
 * what the store caches.
 */
#include "platform/store/user_defaults.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace {

using store::UserDefaults;
using store::Value;

// Copies the whole file through its stream buffer, so exact bytes such as a trailing newline can
// be compared.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Plants contents behind the store's back, truncating whatever was there, to simulate hand edits
// and damage.
void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::trunc);
    out << text;
}

// Collects set-aside copies by the `.corrupt-` marker in their names, looking only at the top
// level of the folder, which is where the tests expect such copies to land.
std::vector<std::filesystem::path> corruptFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    }
    return out;
}

// A missing key yields nullopt, false, 0 or 0.0, and reading alone must not create the file.
TEST(UserDefaults, MissingKeysReadAsNothing) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    EXPECT_FALSE(d.objectForKey("a").has_value());
    EXPECT_FALSE(d.boolForKey("a"));
    EXPECT_EQ(d.integerForKey("a"), 0);
    EXPECT_EQ(d.doubleForKey("a"), 0.0);
    EXPECT_FALSE(d.stringForKey("a").has_value());
    EXPECT_FALSE(std::filesystem::exists(d.filePath()));
}

// Registered defaults answer reads but never reach disk, so a second store on the same folder sees
// none of them. The text "380" reads as the integer 380, and the empty text counts as present
// rather than missing.
TEST(UserDefaults, RegisteredDefaultsAreReadButNeverWritten) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    d.registerDefaults({{"flag", "YES"}, {"count", "380"}, {"text", ""}});
    EXPECT_TRUE(d.boolForKey("flag"));
    EXPECT_EQ(d.integerForKey("count"), 380);
    EXPECT_EQ(d.stringForKey("text"), std::optional<std::string>(""));
    EXPECT_FALSE(std::filesystem::exists(d.filePath()));

    UserDefaults reopened(dir.path(), "Suite");
    EXPECT_FALSE(reopened.objectForKey("flag").has_value());
}

// The stored values false and 0 must still win over the registered YES and 7. A falsy stored value
// is not treated as absent.
TEST(UserDefaults, StoredValueBeatsRegisteredDefault) {
    TempDir dir;
    {
        UserDefaults d(dir.path(), "Suite");
        d.registerDefaults({{"flag", "YES"}, {"count", "7"}});
        ASSERT_TRUE(d.setBool("flag", false));
        ASSERT_TRUE(d.setInteger("count", 0));
    }
    UserDefaults d(dir.path(), "Suite");
    d.registerDefaults({{"flag", "YES"}, {"count", "7"}});
    EXPECT_FALSE(d.boolForKey("flag"));
    EXPECT_EQ(d.integerForKey("count"), 0);
}

// -9000000000 lies outside the 32-bit range, so this checks that 64-bit integers survive the round
// trip. Comparing against Value(true) checks that the boolean comes back as a boolean, not as 1.
TEST(UserDefaults, ValuesPersistTypedAcrossReopen) {
    TempDir dir;
    {
        UserDefaults d(dir.path(), "Suite");
        ASSERT_TRUE(d.setBool("b", true));
        ASSERT_TRUE(d.setInteger("i", -9000000000LL));
        ASSERT_TRUE(d.setDouble("d", 2.5));
        ASSERT_TRUE(d.setString("s", "日本"));
    }
    UserDefaults d(dir.path(), "Suite");
    EXPECT_EQ(*d.objectForKey("b"), Value(true));
    EXPECT_EQ(d.integerForKey("i"), -9000000000LL);
    EXPECT_EQ(d.doubleForKey("d"), 2.5);
    EXPECT_EQ(d.stringForKey("s"), std::optional<std::string>("日本"));

    // The file is one JSON object with booleans, numbers and texts as such.
    const auto json = nlohmann::json::parse(readText(d.filePath()));
    ASSERT_TRUE(json.is_object());
    EXPECT_TRUE(json.at("b").is_boolean());
    EXPECT_TRUE(json.at("i").is_number_integer());
    EXPECT_TRUE(json.at("s").is_string());
}

// Writing an unchanged value reports success rather than treating the missing change as a failure.
TEST(UserDefaults, WritingTheSameValueAgainSucceeds) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    EXPECT_TRUE(d.setInteger("k", 3));
    EXPECT_TRUE(d.setInteger("k", 3));
    EXPECT_EQ(d.integerForKey("k"), 3);
}

// The file is replaced (a new inode) by every write that changes it, and only then.
TEST(UserDefaults, OnlyAChangedSpellingRewritesTheFile) {
    // stored is the exact on-disk spelling planted before the write, and rewritten says whether
    // the path should afterwards name a new inode. For example, {"k":3.0} followed by the integer
    // 3 must be rewritten because 3.0 and 3 are spelled differently, while {"k":true} followed by
    // true must not be.
    struct Case {
        const char* stored;
        Value value;
        bool rewritten;
    };
    const Case cases[] = {
        {"{\"k\":3}", Value(3), false},
        {"{\"k\":3}", Value(4), true},
        {"{\"k\":3.0}", Value(3), true},
        {"{\"k\":\"3\"}", Value(3), true},
        {"{\"k\":true}", Value(true), false},
        {"{\"k\":true}", Value(1), true},
        {"{\"k\":\"a\"}", Value("a"), false},
        {"{\"other\":1}", Value(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " <- " + c.value.dump());
        TempDir dir;
        UserDefaults d(dir.path(), "Suite");
        // The file is planted after the store is built, so each write must compare against the
        // file as it is on disk at that moment.
        writeText(d.filePath(), c.stored);
        struct stat before {};
        ASSERT_EQ(::stat(d.filePath().c_str(), &before), 0);
        ASSERT_TRUE(d.setObject("k", c.value));
        struct stat after {};
        ASSERT_EQ(::stat(d.filePath().c_str(), &after), 0);
        // A changed inode means the path now names a different file rather than one edited in
        // place.
        EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten);
        // dump is compared instead of Value equality so that 3, 3.0 and "3" stay distinct.
        EXPECT_EQ(d.objectForKey("k")->dump(), c.value.dump());
    }
}

// One value paired with what each typed getter should return for it. A nullopt asString means the
// value has no text form.
struct ConversionCase {
    const char* name;
    Value value;
    bool asBool;
    std::int64_t asInteger;
    double asDouble;
    std::optional<std::string> asString;
};

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

// The same table runs once through a stored value and once through a registered one, so both
// lookup paths must convert identically.
TEST_P(Conversions, TypedReadsOfAStoredValue) {
    const auto& c = GetParam();
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    ASSERT_TRUE(d.setObject("k", c.value));
    EXPECT_EQ(d.boolForKey("k"), c.asBool);
    EXPECT_EQ(d.integerForKey("k"), c.asInteger);
    EXPECT_DOUBLE_EQ(d.doubleForKey("k"), c.asDouble);
    EXPECT_EQ(d.stringForKey("k"), c.asString);
}

TEST_P(Conversions, TypedReadsOfARegisteredValue) {
    const auto& c = GetParam();
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    d.registerDefaults({{"k", c.value}});
    EXPECT_EQ(d.boolForKey("k"), c.asBool);
    EXPECT_EQ(d.integerForKey("k"), c.asInteger);
    EXPECT_DOUBLE_EQ(d.doubleForKey("k"), c.asDouble);
    EXPECT_EQ(d.stringForKey("k"), c.asString);
}

// The clamped results expected when integer text overflows std::int64_t.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

// The table fixes these rules. Text reads as a number from its leading digits, so " 12px" gives
// 12. Fractions truncate toward zero, so 2.75 gives 2 and -2.5 gives -2. Text like "yes" or "true"
// is true as a bool but 0 as an integer. "99999999999999999999" clamps to kMax while reading as
// the double 1e20. Containers and null read as false, 0 and no text.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversions,
    ::testing::Values(
        ConversionCase{"TextYES", "YES", true, 0, 0.0, "YES"},
        ConversionCase{"TextNO", "NO", false, 0, 0.0, "NO"},
        ConversionCase{"TextYesLower", "yes", true, 0, 0.0, "yes"},
        ConversionCase{"TextTrue", "true", true, 0, 0.0, "true"},
        ConversionCase{"Text380", "380", true, 380, 380.0, "380"},
        ConversionCase{"Text999", "999", true, 999, 999.0, "999"},
        ConversionCase{"TextZero", "0", false, 0, 0.0, "0"},
        ConversionCase{"TextNegative", "-12", true, -12, -12.0, "-12"},
        ConversionCase{"TextLeadingDigits", " 12px", true, 12, 12.0, " 12px"},
        ConversionCase{"TextFraction", "2.75", true, 2, 2.75, "2.75"},
        ConversionCase{"TextEmpty", "", false, 0, 0.0, ""},
        ConversionCase{"TextHuge", "99999999999999999999", true, kMax, 1e20, "99999999999999999999"},
        ConversionCase{"TextHugeNegative", "-99999999999999999999", true, kMin, -1e20, "-99999999999999999999"},
        ConversionCase{"BoolTrue", true, true, 1, 1.0, "1"},
        ConversionCase{"BoolFalse", false, false, 0, 0.0, "0"},
        ConversionCase{"Integer", 42, true, 42, 42.0, "42"},
        ConversionCase{"IntegerZero", 0, false, 0, 0.0, "0"},
        ConversionCase{"Double", 2.5, true, 2, 2.5, "2.5"},
        ConversionCase{"DoubleNegative", -2.5, true, -2, -2.5, "-2.5"},
        ConversionCase{"Array", Value::array({1, 2}), false, 0, 0.0, std::nullopt},
        ConversionCase{"Object", Value::object({{"a", 1}}), false, 0, 0.0, std::nullopt},
        ConversionCase{"Null", nullptr, false, 0, 0.0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// JSON has no spelling for infinity or NaN, so these writes fail and leave the key absent.
TEST(UserDefaults, NonFiniteDoubleIsRefused) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    EXPECT_FALSE(d.setDouble("d", std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(d.setDouble("d", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(d.objectForKey("d").has_value());
}

TEST(UserDefaults, SuiteNamesThatAreNotPlainFileNamesAreRefused) {
    for (const char* name : {"", ".", "..", "../evil", "a/b"}) {
        TempDir dir;
        UserDefaults d(dir.path() / "prefs", name);
        EXPECT_FALSE(d.setBool("k", true)) << name;
        EXPECT_FALSE(d.boolForKey("k")) << name;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "evil.json")) << name;
    }
    // A name containing dots but no slash is still a plain file name.
    EXPECT_TRUE(UserDefaults::isValidSuiteName("group.tarvocamerahd"));
}

// Every missing folder on the path is created by the first write.
TEST(UserDefaults, CreatesThePreferencesFolderOnFirstWrite) {
    TempDir dir;
    UserDefaults d(dir.path() / "Library" / "Preferences", "Suite");
    ASSERT_TRUE(d.setString("k", "v"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Library" / "Preferences" / "Suite.json"));
}

// The bad contents are a cut-off object, a top-level array, an empty file, a bare string, and an
// object followed by trailing text. Each must count as damaged.
TEST(UserDefaults, CorruptFileIsMovedAsideAndDefaultsApply) {
    const std::vector<std::string> badContents = {"{\"KEY_A\": tru", "[1, 2, 3]", "", "\"text\"", "{\"a\":1} trailing"};
    for (const auto& bad : badContents) {
        TempDir dir;
        UserDefaults d(dir.path(), "Suite");
        d.registerDefaults({{"KEY_A", "YES"}});
        writeText(d.filePath(), bad);

        // Reading sets the file aside and answers from the defaults. The original path must be
        // gone and the copy must keep the bad bytes unchanged.
        EXPECT_TRUE(d.boolForKey("KEY_A")) << bad;
        EXPECT_FALSE(std::filesystem::exists(d.filePath())) << bad;
        const auto aside = corruptFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u) << bad;
        EXPECT_EQ(readText(aside[0]), bad);
        // rfind with position 0 succeeds only at the start, so this is a prefix check on the
        // copy's name.
        EXPECT_EQ(aside[0].filename().string().rfind("Suite.json.corrupt-", 0), 0u);

        // Writing afterwards starts from an empty object.
        ASSERT_TRUE(d.setInteger("KEY_B", 5));
        EXPECT_EQ(nlohmann::json::parse(readText(d.filePath())), (nlohmann::json{{"KEY_B", 5}}));
    }
}

// Whichever use meets a damaged file first sets it aside; the handler hears of each kept copy
// once, with its name, and not again while the suite is used on.
TEST(UserDefaults, TheHandlerIsToldOfEachFileSetAside) {
    // firstUse is the operation that first meets the damaged file. Reads, writes, takes and
    // explicit checks must all trigger the same setting aside.
    struct Case {
        const char* name;
        std::function<void(UserDefaults&)> firstUse;
    };
    const Case cases[] = {
        {"a read", [](UserDefaults& d) { d.boolForKey("KEY_A"); }},
        {"a write", [](UserDefaults& d) { d.setBool("KEY_A", true); }},
        {"a take", [](UserDefaults& d) { d.takeObject("KEY_A"); }},
        {"a check", [](UserDefaults& d) { d.setAsideIfDamaged(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        UserDefaults d(dir.path(), "Suite");
        std::vector<std::filesystem::path> told;
        d.setSetAsideHandler([&told](const UserDefaults&, const std::filesystem::path& keptAs) { told.push_back(keptAs); });
        writeText(d.filePath(), "{\"KEY_A\": tru");
        c.firstUse(d);
        // Further reads and writes after the first use must not report the same copy again.
        d.storedValues();
        d.setInteger("KEY_B", 1);
        // Comparing the reported paths with the folder listing ties each report to a copy that
        // actually exists.
        EXPECT_EQ(told, corruptFiles(dir.path()));
        ASSERT_EQ(told.size(), 1u);

        // Damaging the file again after a good write produces a new copy and a new report.
        writeText(d.filePath(), "[]");
        d.storedValues();
        EXPECT_EQ(told.size(), 2u) << "a file damaged again is a second copy";
    }
}

// Files no application run writes: too deep, too large, or not a regular file at all. Each is
// set aside like a corrupt file, without a crash, a hang or an endless read, and the next write
// stays small.
TEST(UserDefaults, HostileFilesAreSetAsideAndDefaultsApply) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Two megabytes is 2 << 20, or 2097152 bytes. A FIFO with no writer would block an open for
    // reading, and /dev/zero never ends. Nesting 40 deep must be rejected, while the 12-deep file
    // planted further down must be accepted.
    const Case cases[] = {
        {"nested 200000 deep", [](const auto& f) { writeText(f, std::string(200000, '[') + std::string(200000, ']')); }},
        {"nested 40 deep in a key",
         [](const auto& f) { writeText(f, "{\"KEY_A\":" + std::string(40, '[') + std::string(40, ']') + "}"); }},
        {"two megabytes", [](const auto& f) { writeText(f, "{\"KEY_A\":\"" + std::string(2 << 20, 'x') + "\"}"); }},
        {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        UserDefaults d(dir.path(), "Suite");
        d.registerDefaults({{"KEY_A", "YES"}});
        c.make(d.filePath());
        EXPECT_TRUE(d.boolForKey("KEY_A"));
        EXPECT_EQ(corruptFiles(dir.path()).size(), 1u);
        ASSERT_TRUE(d.setInteger("KEY_B", 5));
        // Exact bytes are checked: compact output with one trailing newline, carrying nothing from
        // the hostile file.
        EXPECT_EQ(readText(d.filePath()), "{\"KEY_B\":5}\n");
    }
}

// A number no double holds (a hand-edited file) costs only the setting that holds it: the rest of
// the file is kept, nothing is moved aside, and the next write leaves the number out.
TEST(UserDefaults, AnOutOfRangeNumberDropsOnlyItsOwnValue) {
    // kept is what storedValues must return once the out-of-range value is dropped.
    struct Case {
        const char* name;
        std::string text;
        nlohmann::json kept;
    };
    // 1e-400 underflows to 0.0 and is kept as that, unlike the overflowing values. The text
    // "1e400" is only text and survives, while the key spelled with escapes is dropped like any
    // other.
    const Case cases[] = {
        {"large", R"({"KEY_A":1e400,"KEY_B":true,"KEY_C":"x"})", {{"KEY_B", true}, {"KEY_C", "x"}}},
        {"large negative", R"({"KEY_B":2, "KEY_A" : -1.5E+400})", {{"KEY_B", 2}}},
        {"four hundred digits", "{\"KEY_A\":" + std::string(400, '9') + ",\"KEY_B\":3}", {{"KEY_B", 3}}},
        {"inside an array", R"({"KEY_A":[1,1e999],"KEY_B":[4]})", {{"KEY_B", {4}}}},
        {"inside an object", R"({"KEY_A":{"n":1e400},"KEY_B":{"n":5}})", {{"KEY_B", {{"n", 5}}}}},
        {"a key with escapes, a text that looks like one",
         R"({"KEY_\"A\\":1e400,"KEY_B":"1e400","KEY_C":1e-400})", {{"KEY_B", "1e400"}, {"KEY_C", 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        UserDefaults d(dir.path(), "Suite");
        // Once the stored KEY_A is dropped, the registered "7" shows through and reads as 7.
        d.registerDefaults({{"KEY_A", "7"}});
        writeText(d.filePath(), c.text);
        EXPECT_EQ(nlohmann::json(d.storedValues()), c.kept);
        EXPECT_EQ(d.integerForKey("KEY_A"), 7);
        EXPECT_TRUE(corruptFiles(dir.path()).empty());
        ASSERT_TRUE(d.setBool("KEY_D", true));
        // The rewrite must contain the kept values plus the new key, and nothing of the dropped
        // number.
        nlohmann::json written = c.kept;
        written["KEY_D"] = true;
        EXPECT_EQ(nlohmann::json::parse(readText(d.filePath())), written);
    }
}

// When the file is broken besides, the whole file goes aside and no value from it is kept.
TEST(UserDefaults, AnOutOfRangeNumberInAFileBrokenBesidesIsMovedAside) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    writeText(d.filePath(), R"({"KEY_A":1e400,"KEY_B":tru})");
    EXPECT_TRUE(d.storedValues().empty());
    EXPECT_EQ(corruptFiles(dir.path()).size(), 1u);
}

// The planted file is already compact with no trailing newline. Adding `,"KEY_C":true` costs 14
// bytes and the newline one more, 15 in all, which fits under the 16 allowed.
TEST(UserDefaults, AFileWrittenAgainDoesNotGrow) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    // Nesting within the limit, as a hand-edited file might hold.
    writeText(d.filePath(), "{\"KEY_A\":" + std::string(12, '[') + "1,2,3" + std::string(12, ']') + "}");
    const auto before = std::filesystem::file_size(d.filePath());
    ASSERT_TRUE(d.setBool("KEY_C", true));
    EXPECT_LE(std::filesystem::file_size(d.filePath()), before + 16);
}

// A write that meets a damaged file sets it aside and still succeeds, starting from an empty
// object.
TEST(UserDefaults, CorruptFileFoundByAWriteIsKeptAsideToo) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    writeText(d.filePath(), "not json");
    ASSERT_TRUE(d.setBool("k", true));
    ASSERT_EQ(corruptFiles(dir.path()).size(), 1u);
    EXPECT_TRUE(d.boolForKey("k"));
}

// Set, remove and take must all fail here. The take reports no value even though the key is
// stored.
TEST(UserDefaults, FailedWriteReturnsFalseAndKeepsTheOldFile) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    ASSERT_TRUE(d.setInteger("k", 1));
    // A folder where the temporary file must go makes the write fail, for root as well.
    std::filesystem::create_directory(dir.path() / "Suite.json.tmp");
    EXPECT_FALSE(d.setInteger("k", 2));
    EXPECT_FALSE(d.removeObject("k"));
    EXPECT_FALSE(d.takeObject("k").has_value());
    EXPECT_EQ(d.integerForKey("k"), 1);
}

// A folder where the file cannot be written: the one listening is told once which file, however
// many changes fail, and the changes hold in the object while the file keeps what it had.
TEST(UserDefaults, ChangesThatCannotBeWrittenAreSaidOnceAndHoldInTheObject) {
    // Each seam blocks a different file the write needs, while Suite.json itself stays writable.
    struct Seam {
        const char* label;
        const char* blocker;  // a folder in the place of a file the write makes
    };
    for (const Seam& seam : {Seam{"the lock cannot be made", "Suite.json.lock"},
                             Seam{"the temporary cannot be made", "Suite.json.tmp"}}) {
        SCOPED_TRACE(seam.label);
        TempDir dir;
        // The file is seeded by throwaway stores before the blocker exists.
        ASSERT_TRUE(UserDefaults(dir.path(), "Suite").setInteger("count", 1));
        ASSERT_TRUE(UserDefaults(dir.path(), "Suite").setString("gone", "x"));
        const std::string before = readText(dir.path() / "Suite.json");
        // Whatever file already sits at the blocker's path is removed so a folder can take its
        // place.
        std::filesystem::remove(dir.path() / seam.blocker);
        std::filesystem::create_directory(dir.path() / seam.blocker);

        UserDefaults d(dir.path(), "Suite");
        d.registerDefaults({{"grid", "NO"}});
        std::vector<std::filesystem::path> told;
        d.setUnkeptHandler([&told](const UserDefaults& suite) { told.push_back(suite.filePath()); });
        EXPECT_FALSE(d.setBool("grid", true));
        EXPECT_FALSE(d.setInteger("count", 2));
        EXPECT_FALSE(d.setInteger("count", 3));
        EXPECT_FALSE(d.removeObject("gone"));
        // Four failing changes produce one report, and it names Suite.json rather than the
        // blocker.
        EXPECT_EQ(told, std::vector<std::filesystem::path>{dir.path() / "Suite.json"}) << "said once, naming the file";
        // The in-memory changes still win: grid overrides the registered NO, count reads 3, and
        // gone stays removed.
        EXPECT_TRUE(d.boolForKey("grid"));
        EXPECT_EQ(d.integerForKey("count"), 3);
        EXPECT_FALSE(d.objectForKey("gone").has_value());
        EXPECT_EQ(readText(dir.path() / "Suite.json"), before) << "the file keeps what it had";
    }
}

// A held lock is said by its own handler; the changes it costs are not said a second time.
TEST(UserDefaults, ALockHeldIsSaidByItsHandlerAlone) {
    // A zero wait makes the held lock fail at once. Only the lock handler hears of it, once across
    // the check and the write.
    TempDir dir;
    LockHolder holder(dir.path() / "Suite.json.lock");
    ASSERT_TRUE(holder.holding());
    UserDefaults d(dir.path(), "Suite", std::chrono::milliseconds(0));
    int held = 0, unkept = 0;
    d.setLockHeldHandler([&held](const UserDefaults&) { ++held; });
    d.setUnkeptHandler([&unkept](const UserDefaults&) { ++unkept; });
    EXPECT_FALSE(d.checkWritable());
    EXPECT_FALSE(d.setInteger("k", 2));
    EXPECT_EQ(held, 1);
    EXPECT_EQ(unkept, 0);
    EXPECT_EQ(d.integerForKey("k"), 2) << "the change holds for the run";
}

// A regular file in the folder path means the folder can never be created, so every write fails
// and the registered default stays visible.
TEST(UserDefaults, PreferencesFolderThatCannotExistFailsEveryWrite) {
    TempDir dir;
    writeText(dir.path() / "file", "x");
    UserDefaults d(dir.path() / "file" / "Preferences", "Suite");
    d.registerDefaults({{"k", "YES"}});
    EXPECT_FALSE(d.setBool("k", false));
    EXPECT_TRUE(d.boolForKey("k"));
}

// A take returns and removes only a stored value, after which the registered default shows through
// again. Removing an absent key still succeeds.
TEST(UserDefaults, RemoveAndTake) {
    TempDir dir;
    UserDefaults d(dir.path(), "Suite");
    d.registerDefaults({{"mode", "registered"}});
    EXPECT_FALSE(d.takeObject("mode").has_value()) << "a registered default is not taken";
    ASSERT_TRUE(d.setString("mode", "video"));
    ASSERT_TRUE(d.setString("other", "x"));
    EXPECT_EQ(d.takeObject("mode"), std::optional<Value>("video"));
    EXPECT_FALSE(d.takeObject("mode").has_value());
    EXPECT_EQ(d.stringForKey("mode"), std::optional<std::string>("registered"));
    EXPECT_TRUE(d.removeObject("other"));
    EXPECT_TRUE(d.removeObject("other"));
    EXPECT_TRUE(d.storedValues().empty());
}

// Each store writes 60 keys the other never touches. Finding all 120 afterwards shows that every
// write merges with the file's current contents instead of writing back only its own view.
TEST(UserDefaults, TwoStoresOnOneFileFromThreadsLoseNoKey) {
    TempDir dir;
    UserDefaults a(dir.path(), "Shared");
    UserDefaults b(dir.path(), "Shared");
    constexpr int kPerWriter = 60;
    std::thread ta([&] {
        for (int i = 0; i < kPerWriter; ++i) ASSERT_TRUE(a.setInteger("a" + std::to_string(i), i));
    });
    std::thread tb([&] {
        for (int i = 0; i < kPerWriter; ++i) ASSERT_TRUE(b.setInteger("b" + std::to_string(i), i));
    });
    ta.join();
    tb.join();
    const auto values = UserDefaults(dir.path(), "Shared").storedValues();
    EXPECT_EQ(values.size(), 2u * kPerWriter);
    for (int i = 0; i < kPerWriter; ++i) {
        EXPECT_EQ(values.at("a" + std::to_string(i)), i);
        EXPECT_EQ(values.at("b" + std::to_string(i)), i);
    }
}

// The child reports failures only through its exit code, and _exit skips exit handlers and static
// destructors in the forked copy of the test process.
TEST(UserDefaults, TwoProcessesLoseNoKey) {
    TempDir dir;
    constexpr int kPerWriter = 60;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefaults c(dir.path(), "Shared");
        int failures = 0;
        for (int i = 0; i < kPerWriter; ++i) failures += c.setInteger("child" + std::to_string(i), i) ? 0 : 1;
        ::_exit(failures == 0 ? 0 : 1);
    }
    UserDefaults p(dir.path(), "Shared");
    for (int i = 0; i < kPerWriter; ++i) EXPECT_TRUE(p.setInteger("parent" + std::to_string(i), i));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(p.storedValues().size(), 2u * kPerWriter);
}

// The application takes the launch mode while a widget process writes other keys of the suite:
// each take finds the value and no key the widget wrote is lost.
TEST(UserDefaults, TakeLosesNoConcurrentWrite) {
    TempDir dir;
    UserDefaults widget(dir.path(), "group");
    UserDefaults app(dir.path(), "group");
    constexpr int kWrites = 80;
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) ASSERT_TRUE(widget.setInteger("w" + std::to_string(i), i));
    });
    for (int i = 0; i < kWrites; ++i) {
        ASSERT_TRUE(app.setString("mode", i % 2 ? "photo" : "video"));
        EXPECT_EQ(app.takeObject("mode"), std::optional<Value>(i % 2 ? "photo" : "video"));
    }
    writer.join();
    const auto values = app.storedValues();
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kWrites));
    EXPECT_EQ(values.count("mode"), 0u);
}

// A lock another process does not let go costs this one the writes, never its progress: the suite
// turns read-only, says so once, and keeps reading what the file holds.
TEST(UserDefaults, ALockHeldPastTheWaitMakesTheSuiteReadOnly) {
    // The first store writes and lets go before the holder takes the lock.
    TempDir dir;
    ASSERT_TRUE(UserDefaults(dir.path(), "Suite").setInteger("k", 1));
    LockHolder holder(dir.path() / "Suite.json.lock");
    ASSERT_TRUE(holder.holding());

    // A 20 ms wait is short enough for the held lock to exhaust it.
    UserDefaults d(dir.path(), "Suite", std::chrono::milliseconds(20));
    std::vector<std::filesystem::path> told;
    d.setLockHeldHandler([&told](const UserDefaults& suite) { told.push_back(suite.lockFilePath()); });
    EXPECT_FALSE(d.setInteger("k", 2));
    EXPECT_TRUE(d.readOnly());
    EXPECT_EQ(told, std::vector<std::filesystem::path>{dir.path() / "Suite.json.lock"});
    EXPECT_EQ(d.integerForKey("k"), 1);

    // Releasing the lock does not restore this instance, but a new instance on the same file can
    // write again.
    holder.release();
    EXPECT_FALSE(d.setInteger("k", 3)) << "read-only for the rest of its life";
    EXPECT_FALSE(d.checkWritable());
    EXPECT_EQ(told.size(), 1u);
    UserDefaults next(dir.path(), "Suite", std::chrono::milliseconds(20));
    EXPECT_TRUE(next.checkWritable());
    EXPECT_TRUE(next.setInteger("k", 4));
}

// The check and the take meet the same held lock, yet the handler is told only once.
TEST(UserDefaults, CheckingALockHeldPastTheWaitSaysSo) {
    TempDir dir;
    LockHolder holder(dir.path() / "Suite.json.lock");
    ASSERT_TRUE(holder.holding());
    UserDefaults d(dir.path(), "Suite", std::chrono::milliseconds(0));
    int told = 0;
    d.setLockHeldHandler([&told](const UserDefaults&) { ++told; });
    EXPECT_FALSE(d.checkWritable());
    EXPECT_FALSE(d.takeObject("k").has_value());
    EXPECT_EQ(told, 1);
}

// A lock let go while a write waits for it: the write goes through.
TEST(UserDefaults, AWriteWaitsForALockLetGoInTime) {
    // The ten-minute wait far exceeds any delay before the release, so the write must succeed and
    // the store must not turn read-only.
    TempDir dir;
    LockHolder holder(dir.path() / "Suite.json.lock");
    ASSERT_TRUE(holder.holding());
    UserDefaults d(dir.path(), "Suite", std::chrono::minutes(10));
    bool written = false;
    std::thread writer([&] { written = d.setInteger("k", 5); });
    holder.release();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_FALSE(d.readOnly());
    EXPECT_EQ(d.integerForKey("k"), 5);
}

TEST(UserDefaults, KilledWriterLeavesAFileThatParses) {
    TempDir dir;
    {
        UserDefaults seed(dir.path(), "Suite");
        ASSERT_TRUE(seed.setString("kept", "yes"));
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child writes forever, cycling 50 keys of 4096 bytes each plus a counter, and only the
    // kill stops it.
    if (child == 0) {
        ::close(ready[0]);
        UserDefaults c(dir.path(), "Suite");
        for (std::int64_t i = 0;; ++i) {
            c.setString("big" + std::to_string(i % 50), std::string(4096, 'x'));
            c.setInteger("counter", i);
            // After 21 rounds the child signals through the pipe, so the kill lands while writes
            // are under way and the counter is at least 20.
            if (i == 20) {
                const char byte = 1;
                (void)!::write(ready[1], &byte, 1);
            }
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The file must parse as an object that keeps the seeded key, with no copy set aside.
    UserDefaults d(dir.path(), "Suite");
    const auto json = nlohmann::json::parse(readText(d.filePath()), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.at("kept"), "yes");
    EXPECT_GE(json.at("counter").get<std::int64_t>(), 20);
    EXPECT_TRUE(corruptFiles(dir.path()).empty());
    // A write after the kill still works: the lock died with the process.
    EXPECT_TRUE(d.setBool("after", true));
}

}  // namespace
