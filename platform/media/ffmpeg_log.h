#pragma once

namespace media {

// FFmpeg's messages go to the error output, warnings and worse only (no encoder banner for every
// movie). Set up once, before the first FFmpeg work of the process; safe to call from any thread.
void setUpFfmpegLog();

// While one lives, what FFmpeg says on this thread is dropped: a probe of a file that may be no
// movie at all is expected to fail, and its complaints ("moov atom not found") are no error of
// the program. Other threads, such as an encoder's with its real errors, are still heard.
class QuietFfmpegLog {
public:
    QuietFfmpegLog();
    ~QuietFfmpegLog();
    QuietFfmpegLog(const QuietFfmpegLog&) = delete;
    QuietFfmpegLog& operator=(const QuietFfmpegLog&) = delete;
};

}  // namespace media
