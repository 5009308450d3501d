/*
 * Checks the file helpers on a fresh temporary folder. fileExists and removePath cover files and
 * whole folder trees. movePath refuses to overwrite and works across file systems.
 * writeFileAtomically replaces content byte for byte and leaves no temporary behind.
 * removeInterruptedWrites deletes only the leftovers that match one file's temporary-name
 * patterns. freeDiskBytes reports nothing for a missing path.
 */
#include "platform/system/files.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

// Reads the whole file through rdbuf, so embedded NUL bytes survive the comparison.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Files, ExistsAndRemove) {
    TempDir dir;
    const auto file = dir.path() / "a.txt";
    EXPECT_FALSE(sys::fileExists(file));
    // Removing a path that is not there counts as success.
    EXPECT_TRUE(sys::removePath(file)) << "removing nothing leaves nothing";
    ASSERT_TRUE(sys::writeFileAtomically(file, "abc"));
    EXPECT_TRUE(sys::fileExists(file));
    EXPECT_TRUE(sys::fileExists(dir.path())) << "folders count too";
    EXPECT_TRUE(sys::removePath(file));
    EXPECT_FALSE(sys::fileExists(file));

    std::filesystem::create_directories(dir.path() / "f" / "g");
    ASSERT_TRUE(sys::writeFileAtomically(dir.path() / "f" / "g" / "x", "1"));
    // A folder holding further folders and a file is removed as a whole.
    EXPECT_TRUE(sys::removePath(dir.path() / "f"));
    EXPECT_FALSE(sys::fileExists(dir.path() / "f"));
}

TEST(Files, MoveNeverReplacesTheTarget) {
    TempDir dir;
    const auto from = dir.path() / "from", to = dir.path() / "to";
    EXPECT_FALSE(sys::movePath(from, to)) << "missing source";
    EXPECT_FALSE(sys::fileExists(to));

    ASSERT_TRUE(sys::writeFileAtomically(from, "source"));
    ASSERT_TRUE(sys::writeFileAtomically(to, "target"));
    // With a target already present, the move fails and both files keep their own content.
    EXPECT_FALSE(sys::movePath(from, to));
    EXPECT_EQ(readText(from), "source");
    EXPECT_EQ(readText(to), "target");

    ASSERT_TRUE(sys::removePath(to));
    EXPECT_TRUE(sys::movePath(from, to));
    EXPECT_FALSE(sys::fileExists(from));
    EXPECT_EQ(readText(to), "source");
}

TEST(Files, MoveAcrossFileSystems) {
    // A move between file systems cannot be a plain rename, which is why the source sits on
    // /dev/shm. The test is skipped where that folder is missing.
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
    TempDir dir;
    // The source name takes the temporary folder's unique name, so runs side by side do not
    // collide in the shared /dev/shm.
    const auto from = std::filesystem::path("/dev/shm") / ("tarvo-move-" + dir.path().filename().string());
    ASSERT_TRUE(sys::writeFileAtomically(from, "across"));
    const auto to = dir.path() / "moved";
    EXPECT_TRUE(sys::movePath(from, to));
    EXPECT_FALSE(sys::fileExists(from));
    EXPECT_EQ(readText(to), "across");
}

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto file = dir.path() / "data.bin";
    ASSERT_TRUE(sys::writeFileAtomically(file, "first"));
    // Three bytes with a NUL in the middle check that the content is written by length, not as a C
    // string.
    const std::string binary("a\0b", 3);
    ASSERT_TRUE(sys::writeFileAtomically(file, binary));
    EXPECT_EQ(readText(file), binary);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    // Only the target itself is left, so no temporary file from either write remains.
    EXPECT_EQ(entries, 1u);
    // The parent is not created, so writing below a missing folder fails.
    EXPECT_FALSE(sys::writeFileAtomically(dir.path() / "missing" / "x", "y"));
}

// What a kill in the middle of a write of the file leaves goes at the next start; the file itself,
// the temporaries of other files and the person's files that only look alike stay.
TEST(Files, InterruptedWritesOfTheFileAreRemoved) {
    TempDir dir;
    // The two leftover forms are the name with a leading dot plus a dot and a six-character
    // suffix, and the name plus ".tmp-" and six characters.
    const char* leftovers[] = {".temp_Photo2.jpg.Ab12Cd", "temp_Photo2.jpg.tmp-x9Y8z7"};
    // Names that miss either pattern by one rule are kept: a five- or seven-character suffix, a
    // '!' in it, an extra prefix, no suffix at all, or a different base name.
    const char* kept[] = {"temp_Photo2.jpg", ".temp_Photo2.jpg", ".temp_Photo2.jpg.Ab12C", "temp_Photo2.jpg.tmp-abc!ef",
                          "temp_Photo2.jpg.tmp-x9Y8z7a", "xtemp_Photo2.jpg.tmp-x9Y8z7", ".notes.backup", "thesis.tmp-final1",
                          "report.tmp-ABC123", ".photo.jpg.Ab12Cd", "TarvoCameraHD.json.tmp-x9Y8z7", "output_TarvoCam.mov"};
    for (const char* name : leftovers) std::ofstream(dir.path() / name) << "partial";
    for (const char* name : kept) std::ofstream(dir.path() / name) << "whole";
    // A folder that matches the pattern is skipped, since only files are taken as interrupted
    // writes.
    std::filesystem::create_directory(dir.path() / ".temp_Photo2.jpg.Zz99Yy");

    // The return value counts the files removed: the two leftovers.
    EXPECT_EQ(sys::removeInterruptedWrites(dir.path() / "temp_Photo2.jpg"), 2);
    for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".temp_Photo2.jpg.Zz99Yy")) << "a folder is no write of ours";
    // A missing folder removes nothing and reports zero instead of failing.
    EXPECT_EQ(sys::removeInterruptedWrites(dir.path() / "missing" / "temp_Photo2.jpg"), 0);
}

TEST(Files, FreeDisk) {
    TempDir dir;
    const auto free = sys::freeDiskBytes(dir.path());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    // A path that does not exist gives no figure at all rather than zero.
    EXPECT_FALSE(sys::freeDiskBytes(dir.path() / "no" / "such").has_value());
}

}  // namespace
