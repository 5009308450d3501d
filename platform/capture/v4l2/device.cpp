/*
 * Drives a V4L2 video capture node: it probes the node's formats, frame sizes, frame intervals and
 * a fixed set of controls, turns property changes from the base Device into control writes, and
 * streams frames. open() must succeed before startStreaming(). The first successful open reads the
 * driver's offer once and publishes it through describe(), and startStreaming() accepts the active
 * format only when it equals one of those recorded choices. Streaming sets the format and rate,
 * then maps and queues the driver's buffers. A separate thread polls, dequeues, converts each
 * buffer to BGRA, hands it to the handler and requeues it. stopStreaming() wakes that thread
 * through an eventfd, joins it and only then unmaps the buffers, and close() calls it before
 * closing the node.
 */
#include "platform/capture/v4l2/device.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/capture/v4l2/frame_converter.h"

namespace capture {

namespace {

// Retries while a signal interrupts the call, so callers see only a real success or failure, with
// errno left from the last attempt for errnoError to read.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

Error errnoError(const std::string& what) {
    // errno is copied first because building the message could overwrite it. Missing-node errnos
    // map to DeviceNotFound, EBUSY to DeviceBusy and EACCES or EPERM to PermissionDenied; anything
    // else stays MediaServicesFailed.
    const int e = errno;
    ErrorCode code = ErrorCode::MediaServicesFailed;
    if (e == ENOENT || e == ENODEV || e == ENXIO) code = ErrorCode::DeviceNotFound;
    if (e == EBUSY) code = ErrorCode::DeviceBusy;
    if (e == EACCES || e == EPERM) code = ErrorCode::PermissionDenied;
    return {code, what + ": " + std::strerror(e)};
}

// V4L2 intervals are seconds per frame, so 1/30 stands for 30 frames per second.
V4l2Interval intervalOf(const v4l2_fract& f) { return {f.numerator, f.denominator}; }

// A webcam before its formats and controls are known.
DeviceDescription webcamDescription(const std::string& id, const std::string& name) {
    // Both id and name are the node path at construction; the first open replaces them with the
    // bus info and card name.
    DeviceDescription desc;
    desc.uniqueID = id;
    desc.localizedName = name;
    desc.deviceType = DeviceType::External;
    // The app looks for a back camera first; a lone webcam serves as one.
    desc.position = Position::Back;
    return desc;
}

// Walks the interval indices until the driver answers with an error past the last one. A stepwise
// or continuous answer describes the whole range at once, so its two ends are kept and the walk
// stops.
void enumerateIntervals(int fd, std::uint32_t pixelFormat, V4l2FrameSize& size) {
    v4l2_frmivalenum iv{};
    iv.pixel_format = pixelFormat;
    iv.width = size.width;
    iv.height = size.height;
    for (iv.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &iv) == 0; ++iv.index) {
        if (iv.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            size.discrete.push_back(intervalOf(iv.discrete));
        } else {
            // The shortest time per frame is the highest rate, hence min is the fastest.
            size.fastest = intervalOf(iv.stepwise.min);
            size.slowest = intervalOf(iv.stepwise.max);
            break;
        }
    }
}

}  // namespace

// Appends to out's vectors without clearing them. Formats with no enumerable sizes still get an
// entry with an empty size list.
Error queryV4l2Device(int fd, V4l2Capabilities& out) {
    v4l2_capability cap{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &cap) != 0) return errnoError("not a V4L2 device");
    // With V4L2_CAP_DEVICE_CAPS set, capabilities covers the whole physical device and device_caps
    // this node alone, so the test checks the node actually opened.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return {ErrorCode::DeviceNotFound, "not a streaming capture device"};
    out.card = reinterpret_cast<const char*>(cap.card);
    out.busInfo = reinterpret_cast<const char*>(cap.bus_info);

    // The local named fd_ is a format descriptor record, unrelated to the descriptor fd.
    v4l2_fmtdesc fd_{};
    fd_.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (fd_.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &fd_) == 0; ++fd_.index) {
        V4l2PixelFormat pf;
        pf.pixelFormat = fd_.pixelformat;
        pf.description = reinterpret_cast<const char*>(fd_.description);
        v4l2_frmsizeenum fs{};
        fs.pixel_format = fd_.pixelformat;
        for (fs.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &fs) == 0; ++fs.index) {
            if (fs.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                V4l2FrameSize s;
                s.width = fs.discrete.width;
                s.height = fs.discrete.height;
                enumerateIntervals(fd, fd_.pixelformat, s);
                pf.sizes.push_back(s);
            } else {
                // A span of sizes: offer its two ends.
                for (auto [w, h] : {std::pair{fs.stepwise.min_width, fs.stepwise.min_height},
                                    std::pair{fs.stepwise.max_width, fs.stepwise.max_height}}) {
                    V4l2FrameSize s;
                    s.width = w;
                    s.height = h;
                    enumerateIntervals(fd, fd_.pixelformat, s);
                    pf.sizes.push_back(s);
                }
                // A range is reported whole at index 0, so after its two ends there is nothing
                // more to ask. For example, 160x120 up to 1920x1080 yields exactly those two
                // sizes, each with its own intervals.
                break;
            }
        }
        out.formats.push_back(std::move(pf));
    }

    // Only these ten controls are asked about; one the driver lacks or marks disabled is left out,
    // so controls lists only what can be set.
    for (std::uint32_t id : {V4L2_CID_FOCUS_AUTO, V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_AUTO_FOCUS_START,
                             V4L2_CID_EXPOSURE_AUTO, V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_AUTO_EXPOSURE_BIAS, V4L2_CID_AUTO_WHITE_BALANCE,
                             V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_ZOOM_ABSOLUTE, V4L2_CID_FLASH_LED_MODE}) {
        v4l2_queryctrl q{};
        q.id = id;
        if (xioctl(fd, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED)) continue;
        out.controls.push_back({id, q.minimum, q.maximum, q.step, q.default_value});
    }
    return {};
}

// The constructor is private, so the pointer is built with new rather than make_shared; nothing is
// opened here.
std::shared_ptr<V4l2Device> V4l2Device::atPath(core::RunLoop& loop, const std::string& path) {
    return std::shared_ptr<V4l2Device>(new V4l2Device(loop, path));
}

V4l2Device::V4l2Device(core::RunLoop& loop, std::string path)
    : Device(loop, webcamDescription(path, path)), path_(std::move(path)) {}

// Closing stops any stream first, so the capture thread is joined before the object goes.
V4l2Device::~V4l2Device() { close(); }

// Returns at once while already open. The node is non-blocking so a dequeue with nothing ready
// returns EAGAIN instead of stalling the capture thread. A probe failure closes the descriptor and
// leaves described_ false, so the next open probes again; later opens reuse choices_ without
// asking the driver.
Error V4l2Device::open() {
    if (fd_ >= 0) return {};
    const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errnoError(path_);
    if (!described_) {
        V4l2Capabilities caps;
        if (Error e = queryV4l2Device(fd, caps)) {
            ::close(fd);
            return e;
        }
        // An empty result ends the open with UnsupportedFormat, so a described device always has
        // at least one format.
        auto choices = mapV4l2Formats(caps);
        if (choices.empty()) {
            ::close(fd);
            return {ErrorCode::UnsupportedFormat, path_ + ": no YUYV, NV12 or MJPEG format"};
        }
        V4l2ControlMap controls(caps.controls);
        // The bus info becomes the unique ID, falling back to the path when the driver leaves it
        // empty; the card name becomes the display name.
        DeviceDescription desc = webcamDescription(caps.busInfo.empty() ? path_ : caps.busInfo, caps.card);
        desc.capabilities = controls.capabilities();
        // Zoom is a single device control, so every format gets the same maximum factor.
        for (auto& c : choices) c.format.videoMaxZoomFactor = controls.maxZoomFactor();
        for (const auto& c : choices) desc.formats.push_back(c.format);
        choices_ = std::move(choices);
        controls_ = std::move(controls);
        describe(std::move(desc));
        described_ = true;
    }
    // fd_ is set only after every check passes, so a failed open leaves the device closed.
    fd_ = fd;
    return {};
}

// Streaming is stopped first because the capture thread, STREAMOFF and the buffer release all use
// fd_. Calling close again is harmless.
void V4l2Device::close() {
    stopStreaming();
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

void V4l2Device::apply(const std::vector<V4l2ControlMap::Setting>& settings) {
    // A control the driver refuses leaves the device as it was, like a refused mode.
    for (const auto& s : settings) {
        v4l2_control c{};
        c.id = s.id;
        c.value = s.value;
        xioctl(fd_, VIDIOC_S_CTRL, &c);
    }
}

void V4l2Device::didChangeZoom(double factor) {
    // Nothing is written when the control map yields no setting for this factor.
    if (auto s = controls_.zoom(factor)) apply({*s});
}

void V4l2Device::didChangeFocus() {
    // A pending single-shot end is cancelled so an older timer cannot hold the lens after a new
    // mode was chosen.
    focusSettle_.cancel();
    apply(controls_.focus(focusMode(), lensPosition()));
    if (focusMode() != FocusMode::AutoFocus) {
        reportAdjustingFocus(false);
        return;
    }
    // A single shot reports itself adjusting until the driver has had its time, then holds the lens.
    reportAdjustingFocus(true);
    // After singleShotFocusSeconds on the run loop the lens is held, its absolute focus is read
    // back as a lens position when the map can convert it, and adjusting ends.
    focusSettle_ = loop().postAfter(V4l2ControlMap::singleShotFocusSeconds(), [this] {
        apply(controls_.focusHeld());
        if (const auto position = controls_.lensPositionOf(read(V4L2_CID_FOCUS_ABSOLUTE))) reportLensPosition(*position);
        reportAdjustingFocus(false);
    });
}

// Any failed VIDIOC_G_CTRL gives nullopt, including while the node is closed and fd_ is -1.
std::optional<std::int32_t> V4l2Device::read(std::uint32_t id) const {
    v4l2_control c{};
    c.id = id;
    if (xioctl(fd_, VIDIOC_G_CTRL, &c) < 0) return std::nullopt;
    return c.value;
}

void V4l2Device::didChangeExposure() {
    // A custom exposure drops any held value and writes the chosen duration with no bias.
    if (exposureMode() == ExposureMode::Custom) {
        heldExposure_.reset();
        apply(controls_.exposure(exposureMode(), 0, {}, exposureDuration()));
        return;
    }
    // Only a positive absolute exposure is reported as metered, always with the fixed ISO.
    if (const auto time = read(V4L2_CID_EXPOSURE_ABSOLUTE); time && *time > 0)
        reportMeteredExposure(V4l2ControlMap::exposureDurationOf(*time), V4l2ControlMap::kFixedISO);
    // heldExposure_ is captured once, on the first change into Locked, and survives later changes
    // while locked. For example, auto at 333 then Locked holds 333, and a bias change while locked
    // still writes 333; leaving Locked clears it.
    if (exposureMode() != ExposureMode::Locked) {
        heldExposure_.reset();
    } else if (!heldExposure_) {
        // Read before the automatic exposure is switched off, while it still shows its choice.
        heldExposure_ = read(V4L2_CID_EXPOSURE_ABSOLUTE);
    }
    apply(controls_.exposure(exposureMode(), exposureTargetBias(), heldExposure_));
}

void V4l2Device::didChangeWhiteBalance() {
    // Gains are turned into temperature and tint, and only the temperature is passed on.
    apply(controls_.whiteBalance(whiteBalanceMode(), temperatureAndTintValues(deviceWhiteBalanceGains()).temperature));
}

void V4l2Device::didChangeTorch() { apply(controls_.torch(torchMode())); }

Error V4l2Device::startStreaming(StreamHandler handler) {
    // The mutex keeps a start and a stop from interleaving. A running stream makes this return
    // success without touching the driver.
    std::lock_guard lock(streamMutex_);
    if (thread_.joinable()) return {};
    const Format format = activeFormat();
    const auto it = std::find_if(choices_.begin(), choices_.end(),
                                 [&](const V4l2FormatChoice& c) { return c.format == format; });
    if (it == choices_.end()) return {ErrorCode::UnsupportedFormat, "format not offered by the driver"};

    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<std::uint32_t>(format.width);
    fmt.fmt.pix.height = static_cast<std::uint32_t>(format.height);
    // The matching choice links the platform format to the driver's pixel code; V4L2_FIELD_ANY
    // lets the driver pick the field order.
    fmt.fmt.pix.pixelformat = it->pixelFormat;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd_, VIDIOC_S_FMT, &fmt) != 0) return errnoError("set format");
    // The driver has the last word on size and layout.
    const int width = static_cast<int>(fmt.fmt.pix.width), height = static_cast<int>(fmt.fmt.pix.height);
    if (width <= 0 || height <= 0) return {ErrorCode::UnsupportedFormat, "driver chose an empty size"};

    const FrameDuration d = activeVideoMinFrameDuration();
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A frame duration of value 1 and timescale 30 becomes 1/30 seconds per frame.
    parm.parm.capture.timeperframe.numerator = static_cast<std::uint32_t>(d.value);
    parm.parm.capture.timeperframe.denominator = static_cast<std::uint32_t>(d.timescale);
    xioctl(fd_, VIDIOC_S_PARM, &parm);  // fixed-rate drivers refuse; their rate stands

    v4l2_requestbuffers req{};
    // The driver may grant a different count. Fewer than two is refused, since with one buffer the
    // driver has nowhere to capture while the thread reads.
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count < 2) return errnoError("request buffers");
    for (std::uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (xioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0) {
            Error e = errnoError("query buffer");
            releaseBuffers();
            return e;
        }
        // Each buffer is mapped at the offset QUERYBUF reported. MAP_SHARED lets the process see
        // what the driver writes.
        void* p = ::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
        if (p == MAP_FAILED) {
            Error e = errnoError("map buffer");
            releaseBuffers();
            return e;
        }
        // The mapping is recorded before queuing, so a queue failure still unmaps it in
        // releaseBuffers.
        buffers_.push_back({p, buf.length});
        if (xioctl(fd_, VIDIOC_QBUF, &buf) != 0) {
            Error e = errnoError("queue buffer");
            releaseBuffers();
            return e;
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        Error e = errnoError("start stream");
        releaseBuffers();
        return e;
    }
    // The eventfd is how stopStreaming wakes the poll. stop_ is cleared before the thread starts
    // so a previous stop cannot end the new stream at once.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stop_ = false;
    // The width, height, pixel code and stride the driver settled on are passed by value, so the
    // thread needs nothing from fmt.
    thread_ = std::thread(&V4l2Device::run, this, std::move(handler), fmt.fmt.pix.pixelformat, width, height,
                          static_cast<int>(fmt.fmt.pix.bytesperline));
    return {};
}

void V4l2Device::run(StreamHandler handler, std::uint32_t pixelFormat, int width, int height, int bytesPerLine) {
    media::Image converted;
    std::uint64_t index = 0;
    while (!stop_) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // The one-second timeout rechecks stop_ even if the wake write failed. A signal retries,
        // and any other poll error ends the thread without a report.
        if (::poll(fds, 2, 1000) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // stop_ is checked again after poll, so a stop requested during the wait is not followed
        // by another dequeue.
        if (stop_ || (fds[1].revents & POLLIN)) break;
        // An error or hangup on the node, as when the camera is unplugged, is reported once and
        // ends the thread. The stream counts as running until stopStreaming joins it.
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            if (handler.onError) handler.onError({ErrorCode::DeviceDisconnected, "camera went away"});
            break;
        }
        if (!(fds[0].revents & POLLIN)) continue;
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_, VIDIOC_DQBUF, &buf) != 0) {
            // The node is non-blocking, so a wakeup without a finished buffer gives EAGAIN and the
            // loop waits again.
            if (errno == EAGAIN) continue;
            if (handler.onError) handler.onError(errnoError("dequeue buffer"));
            break;
        }
        // Every dequeued buffer takes an index, delivered or not, so gaps show dropped frames. If
        // buffer 5 is declined, the next delivered frame has index 6.
        const std::uint64_t thisIndex = index++;
        if (buf.index < buffers_.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR) &&
            (!handler.wantsFrame || handler.wantsFrame())) {
            const auto* data = static_cast<const std::uint8_t*>(buffers_[buf.index].start);
            // bytesused is clamped to the mapping, so the converter never reads past it.
            const std::size_t used = std::min<std::size_t>(buf.bytesused, buffers_[buf.index].length);
            if (convertToBGRA(pixelFormat, data, used, width, height, bytesPerLine, converted)) {
                VideoFrame frame;
                // If the handler keeps this image, its use count stays above one and the next
                // conversion allocates a fresh image instead of overwriting it.
                frame.image = converted;
                frame.index = thisIndex;
                // The timestamp comes from the run loop's clock at dequeue, not from the driver's
                // buffer time.
                frame.timestamp = loop().clock().now();
                if (handler.onFrame) handler.onFrame(std::move(frame));
            }
        }
        // Each dequeued buffer is requeued whether it was delivered or not, so the driver keeps
        // every buffer in circulation.
        xioctl(fd_, VIDIOC_QBUF, &buf);
    }
}

void V4l2Device::stopStreaming() {
    std::lock_guard lock(streamMutex_);
    if (!thread_.joinable()) return;
    // The order matters: stop, wake, join, and only then STREAMOFF and unmapping, so no buffer is
    // unmapped while the thread may read it.
    stop_ = true;
    const std::uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
        // The poll timeout ends the thread all the same.
    }
    thread_.join();
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(fd_, VIDIOC_STREAMOFF, &type);
    releaseBuffers();
    ::close(wakeFd_);
    wakeFd_ = -1;
}

void V4l2Device::releaseBuffers() {
    // Requesting zero buffers after unmapping frees the driver's buffers, which lets a later
    // stream request them again.
    for (const auto& b : buffers_) ::munmap(b.start, b.length);
    buffers_.clear();
    v4l2_requestbuffers req{};
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    xioctl(fd_, VIDIOC_REQBUFS, &req);
}

}  // namespace capture
