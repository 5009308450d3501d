#include "platform/media/movie_fragment_cut.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace media {

namespace {

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | bytes[i];
    return v;
}

struct Box {
    std::uint64_t size = 0;  // header included; 0 when the box cannot be read
    std::string type;
};

Box readBox(std::ifstream& in, std::uint64_t at, std::uint64_t fileSize) {
    std::array<unsigned char, 16> head{};
    if (fileSize - at < 8) return {};
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(head.data()), 8)) return {};
    Box box;
    box.type.assign(reinterpret_cast<const char*>(head.data()) + 4, 4);
    box.size = bigEndian(head.data(), 4);
    if (box.size == 1) {
        // The size follows as 64 bits.
        if (fileSize - at < 16 || !in.read(reinterpret_cast<char*>(head.data()) + 8, 8)) return {};
        box.size = bigEndian(head.data() + 8, 8);
        if (box.size < 16) return {};
    } else if (box.size < 8) {
        // 0 ("up to the end of the file") is never written into fragments: a box cut off as it began.
        return {};
    }
    return box;
}

}  // namespace

std::uint64_t wholeFragmentsLength(const std::string& path) {
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::uint64_t at = 0;
    std::uint64_t whole = 0;
    bool header = false;
    bool fragmentOpen = false;  // a moof waits for its mdat
    while (at < fileSize) {
        const Box box = readBox(in, at, fileSize);
        if (box.size == 0 || box.size > fileSize - at) break;
        const std::uint64_t end = at + box.size;
        if (box.type == "moov") {
            header = true;
            whole = end;
        } else if (box.type == "moof") {
            if (!header || fragmentOpen) break;
            fragmentOpen = true;
        } else if (box.type == "mdat") {
            if (!fragmentOpen) break;
            fragmentOpen = false;
            whole = end;
        } else if (!fragmentOpen && header) {
            whole = end;
        }
        at = end;
    }
    return header ? whole : 0;
}

bool cutToWholeFragments(const std::string& path) {
    const std::uint64_t whole = wholeFragmentsLength(path);
    if (whole == 0) return false;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) != whole && !ec) std::filesystem::resize_file(path, whole, ec);
    return !ec;
}

}  // namespace media
