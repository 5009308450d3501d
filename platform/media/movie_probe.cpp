#include "platform/media/movie_probe.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/media/ffmpeg_log.h"
#include "platform/media/movie_fragment_cut.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

double movieSeconds(const std::string& path) {
    // A leftover may be no movie at all; that is the answer, not an error to print.
    const QuietFfmpegLog quiet;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return 0;
    double seconds = 0;
    if (avformat_find_stream_info(input, nullptr) >= 0 &&
        av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0 && input->duration > 0) {
        seconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&input);
    return seconds;
}

std::string movieFragmentsPath(const std::string& path) { return path + ".fragments"; }

namespace {

void removeUnplayableMovie(const std::string& path) {
    for (const std::string& file : {path, movieFragmentsPath(path)}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    }
}

}  // namespace

double salvageMovie(const std::string& path) {
    const std::string fragments = movieFragmentsPath(path);
    if (const double seconds = movieSeconds(path); seconds > 0) {
        // Finished, but killed before its fragments were removed.
        std::error_code ec;
        if (std::filesystem::is_regular_file(fragments, ec)) std::filesystem::remove(fragments, ec);
        return seconds;
    }
    double seconds = movieSeconds(fragments);
    // A last fragment cut off by the write that failed (or the kill) can keep the whole file from
    // opening; without it the rest does.
    if (seconds <= 0 && cutToWholeFragments(fragments)) seconds = movieSeconds(fragments);
    if (seconds <= 0 || std::rename(fragments.c_str(), path.c_str()) != 0) {
        removeUnplayableMovie(path);
        return 0;
    }
    return seconds;
}

}  // namespace media
