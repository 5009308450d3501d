/*
 * Routes FFmpeg's log through speakUnlessQuiet, which passes messages on to FFmpeg's default
 * printer unless a QuietFfmpegLog lives on the calling thread; the per-thread count lets guards
 * nest.
 */
#include "platform/media/ffmpeg_log.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace media {

namespace {

// The quiet guards alive on this thread.
thread_local int quietDepth = 0;

void speakUnlessQuiet(void* context, int level, const char* format, va_list args) {
    if (quietDepth > 0) return;
    av_log_default_callback(context, level, format, args);
}

}  // namespace

void setUpFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Only lowers the verbosity to warnings; a quieter level already set is kept.
        if (av_log_get_level() > AV_LOG_WARNING) av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(speakUnlessQuiet);
    });
}

QuietFfmpegLog::QuietFfmpegLog() {
    setUpFfmpegLog();
    ++quietDepth;
}

QuietFfmpegLog::~QuietFfmpegLog() { --quietDepth; }

}  // namespace media
