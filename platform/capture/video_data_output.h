#pragma once

#include <functional>

#include "platform/capture/frame.h"

namespace capture {

// Hands the session's BGRA frames to a delegate on the main loop. Late frames never queue up here:
// the session drops a frame while the one before is still on its way.
class VideoDataOutput final : public Output {
public:
    using Delegate = std::function<void(const VideoFrame&)>;
    void setSampleBufferDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
    void sessionDidDeliverVideo(const VideoFrame& frame) override {
        if (delegate_) delegate_(frame);
    }

private:
    Delegate delegate_;
};

}  // namespace capture
