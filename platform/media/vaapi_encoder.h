#pragma once

#include <string>

#include "platform/media/movie_ffmpeg.h"

namespace media {

// The first render node ("renderD128", ...) in `folder` as a full path; empty when there is none.
std::string firstRenderNode(const std::string& folder = "/dev/dri");

// H.264 on a VAAPI device. Frames go in as NV12 pictures in memory of the size opened and are
// uploaded per frame.
class VaapiEncoder {
public:
    // Opens the device and, on it, `context`: an h264_vaapi context with its size, times and
    // colours set. An error text (empty on success) says why it could not.
    std::string open(const std::string& device, AVCodecContext& context, int quality);
    // The picture on the device, timed as `picture`, for the encoder.
    std::string upload(const AVFrame* picture, ff::FramePtr& onDevice) const;

private:
    ff::BufferPtr device_;
    ff::BufferPtr frames_;
};

}  // namespace media
