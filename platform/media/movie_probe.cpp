#include "platform/media/movie_probe.h"

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

double movieSeconds(const std::string& path) {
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

double salvageMovie(const std::string& path) {
    if (const double seconds = movieSeconds(path); seconds > 0) return seconds;
    const std::string fragments = movieFragmentsPath(path);
    const double seconds = movieSeconds(fragments);
    if (seconds <= 0 || std::rename(fragments.c_str(), path.c_str()) != 0) return 0;
    return seconds;
}

}  // namespace media
