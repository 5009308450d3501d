/*
 * Helpers for the photo library tests: a temporary folder that removes itself, generated JPEGs and
 * movies, external programs run with their output captured, whole-file reads and writes, and a
 * library fixture whose queue is drained by hand. LibraryFixture::change submits one change and
 * then drains the queue, so the change completes before it returns. reopen destroys the library
 * and runs its leftover queued work before opening a new one on the same config.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace photos::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "photos-test-XXXXXX").string();
    // mkdtemp replaces the trailing six X characters in place, which is why the pattern is a
    // mutable string that is kept as the path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Builds an EXIF block in Intel byte order that holds only DateTimeOriginal, sized to the text
// plus its terminating NUL.
std::vector<std::uint8_t> exifBlock(const std::string& dateTimeOriginal) {
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_EXIF], entry);
    exif_entry_initialize(entry, EXIF_TAG_DATE_TIME_ORIGINAL);
    ExifMem* mem = exif_mem_new_default();
    // exif_entry_initialize allocated default data for the tag; that data is freed and replaced
    // with the caller's text, and components counts the NUL as well.
    exif_mem_free(mem, entry->data);
    entry->size = static_cast<unsigned>(dateTimeOriginal.size() + 1);
    entry->components = entry->size;
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, entry->size));
    std::memcpy(entry->data, dateTimeOriginal.c_str(), entry->size);
    exif_mem_unref(mem);
    // The content holds its own reference to the entry, so dropping this one does not free it.
    exif_entry_unref(entry);
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &buffer, &size);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    // exif_data_save_data allocated the buffer with libexif's default allocator, hence std::free.
    std::free(buffer);
    exif_data_unref(data);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::string& dateTimeOriginal) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // Red rises from left to right and green from top to bottom. std::max(1, ...) avoids a
            // division by zero for a width or height of 1; width 8 gives 255*x/7.
            p[0] = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
            p[1] = static_cast<std::uint8_t>(255 * y / std::max(1, height - 1));
            p[2] = 128;
            p[3] = 255;
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // BGRA input with a row pitch of four bytes per pixel, encoded at quality 90 with 4:2:0
    // subsampling.
    tjCompress2(handle, pixels.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_420, 90, 0);
    std::vector<std::uint8_t> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    if (!dateTimeOriginal.empty()) {
        const auto exif = exifBlock(dateTimeOriginal);
        // The big-endian APP1 length counts the payload plus its own two bytes, but not the FF E1
        // marker.
        const std::size_t length = exif.size() + 2;
        std::vector<std::uint8_t> app1 = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                          static_cast<std::uint8_t>(length & 0xFF)};
        app1.insert(app1.end(), exif.begin(), exif.end());
        // Offset 2 is right after the SOI marker, so the EXIF segment comes before every segment
        // that turbojpeg wrote.
        out.insert(out.begin() + 2, app1.begin(), app1.end());
    }
    return out;
}

ProgramResult runProgram(const std::vector<std::string>& argv) {
    int fds[2];
    // A failed pipe gives a default result, whose exitCode is -1.
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    // In the child, standard output goes to the pipe's write end, and both original ends are
    // closed so the parent sees end of file when the child exits.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    ProgramResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void makeMovie(const std::filesystem::path& file, const std::string& creationTime) {
    // Made once per test program and copied, since encoding costs a good part of a second.
    static TempDir templateDir;
    const auto movie = templateDir.path() / "template.mov";
    // Checked on each call, so a failed first encoding is retried next time; ASSERT in a void
    // function returns only from this function.
    if (!std::filesystem::exists(movie)) {
        const auto r = runProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc=duration=1:size=64x64:rate=10", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                   movie.string()});
        ASSERT_EQ(r.exitCode, 0) << "ffmpeg failed";
    }
    if (creationTime.empty()) {
        // With no date, the template is copied unchanged; otherwise ffmpeg copies the streams and
        // sets creation_time.
        std::filesystem::copy_file(movie, file, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const auto r = runProgram({"ffmpeg", "-v", "error", "-y", "-i", movie.string(), "-c", "copy", "-metadata",
                               "creation_time=" + creationTime, file.string()});
    ASSERT_EQ(r.exitCode, 0) << "ffmpeg failed";
}

void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

LibraryFixture::LibraryFixture() : config(LibraryConfig::underHome(home.path())) {
    config.initialStatus = AuthorizationStatus::Authorized;
    reopen();
}

void LibraryFixture::reopen() {
    library.reset();
    // The old library is destroyed and its remaining queued work run before a new one opens on the
    // same folder.
    queue.drain();
    Error error;
    library = Library::open(config, queue, clock, &error);
    EXPECT_TRUE(library) << error.message;
}

std::pair<bool, Error> LibraryFixture::change(Library::ChangeBlock block) {
    int calls = 0;
    std::pair<bool, Error> result{false, {}};
    library->performChanges(std::move(block), [&](bool ok, const Error& e) {
        ++calls;
        result = {ok, e};
    });
    // The completion must not run inside performChanges. It may come only from the queue drain,
    // and exactly once.
    EXPECT_EQ(calls, 0) << "completion came before the library queue ran";
    queue.drain();
    EXPECT_EQ(calls, 1);
    return result;
}

}  // namespace photos::test
