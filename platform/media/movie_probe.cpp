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

// A link in a movie's place is not followed, and not taken for a movie of ours.
void removeIfRegular(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) std::filesystem::remove(file, ec);
}

void removeUnplayableMovie(const std::string& path) {
    removeIfRegular(path);
    removeIfRegular(movieFragmentsPath(path));
}

}  // namespace

double salvageMovie(const std::string& path) {
    const std::string fragments = movieFragmentsPath(path);
    // A reader plays a last fragment cut short, or a tail that is no movie, with errors and a
    // length it does not have: both go before the file is looked at.
    if (cutToWholeMovie(path)) {
        if (const double seconds = movieSeconds(path); seconds > 0) {
            // Finished, but killed before its fragments were removed.
            removeIfRegular(fragments);
            return seconds;
        }
    }
    const double seconds = cutToWholeMovie(fragments) ? movieSeconds(fragments) : 0;
    if (seconds <= 0 || std::rename(fragments.c_str(), path.c_str()) != 0) {
        removeUnplayableMovie(path);
        return 0;
    }
    return seconds;
}

}  // namespace media
