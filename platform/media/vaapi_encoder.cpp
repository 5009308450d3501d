/*
 * Encodes H.264 on a VAAPI device by copying each picture from memory into frames that live on
 * that device. open builds the device context, then a pool of VAAPI frames with NV12 pixel layout
 * at the codec context's size. It hands the codec context its own reference to that pool and only
 * then opens the codec. upload takes its frame from that same pool, so it works only after open
 * has succeeded. firstRenderNode supplies a device path that open can use.
 */
#include "platform/media/vaapi_encoder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

extern "C" {
#include <libavutil/hwcontext.h>
}

namespace media {

namespace {
// Frames on the device: those the encoder holds as references plus one being uploaded.
constexpr int kDeviceFrames = 16;
}  // namespace

std::string firstRenderNode(const std::string& folder) {
    std::vector<std::string> nodes;
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no entries, so the result is empty instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 tests only the prefix, so entries such as "card0" are skipped.
        if (name.rfind("renderD", 0) == 0) nodes.push_back(entry.path().string());
    }
    if (nodes.empty()) return {};
    // Plain string order picks the smallest path, e.g. ".../renderD128" before ".../renderD129".
    return *std::min_element(nodes.begin(), nodes.end());
}

std::string VaapiEncoder::open(const std::string& device, AVCodecContext& context, int quality) {
    AVBufferRef* made = nullptr;
    int rc = av_hwdevice_ctx_create(&made, AV_HWDEVICE_TYPE_VAAPI, device.c_str(), nullptr, 0);
    // Ownership passes to device_ before the result is checked, so whatever was made is released
    // with the encoder.
    device_.reset(made);
    if (rc < 0) return ff::errorText("opening the device", rc);
    frames_.reset(av_hwframe_ctx_alloc(device_.get()));
    if (!frames_) return "out of memory";
    auto* frames = reinterpret_cast<AVHWFramesContext*>(frames_->data);
    frames->format = AV_PIX_FMT_VAAPI;
    frames->sw_format = AV_PIX_FMT_NV12;
    frames->width = context.width;
    frames->height = context.height;
    frames->initial_pool_size = kDeviceFrames;
    rc = av_hwframe_ctx_init(frames_.get());
    if (rc < 0) return ff::errorText("device frames", rc);
    context.pix_fmt = AV_PIX_FMT_VAAPI;
    // The codec context holds its own reference; frames_ keeps the pool for upload.
    context.hw_frames_ctx = av_buffer_ref(frames_.get());
    if (!context.hw_frames_ctx) return "out of memory";
    context.global_quality = quality;  // a constant quantiser, as the software encoder's quality number
    rc = avcodec_open2(&context, context.codec, nullptr);
    return rc < 0 ? ff::errorText("opening h264_vaapi", rc) : std::string{};
}

std::string VaapiEncoder::upload(const AVFrame* picture, ff::FramePtr& onDevice) const {
    onDevice.reset(av_frame_alloc());
    if (!onDevice) return "out of memory";
    int rc = av_hwframe_get_buffer(frames_.get(), onDevice.get(), 0);
    if (rc < 0) return ff::errorText("device frame", rc);
    rc = av_hwframe_transfer_data(onDevice.get(), picture, 0);
    if (rc < 0) return ff::errorText("uploading the frame", rc);
    // Only pixel data is transferred; the timestamp is copied here so the encoded packet keeps the
    // picture's time.
    onDevice->pts = picture->pts;
    return {};
}

}  // namespace media
