/*
 * Lets a consumer read a BandedImage in order while a helper thread fills upcoming bands into a
 * ring of reused slots. The producer and next() share one mutex and condition variable, and
 * consumed_, each slot's ready flag, failed_ and stopping_ are what either side waits on.
 */
#include "platform/media/banded_image.h"

#include <algorithm>

namespace media {

Image materialize(const BandedImage& image) {
    if (image.empty()) return {};
    Image out = Image::createForOverwrite(image.width, image.height);
    // fill(0, out) makes every row in one call, the picture being one band.
    if (out.empty() || !image.fill(0, out)) return {};
    return out;
}

// The band count rounds up: height 1000 in bands of 128 gives 8, the last with 104 rows. There is
// one slot more than bandsAhead, for the band the reader still uses.
BandReader::BandReader(const BandedImage& image, int bandHeight, int bandsAhead)
    : image_(image),
      bandHeight_(std::max(bandHeight, 1)),
      bandCount_(image.empty() ? 0 : (image.height + bandHeight_ - 1) / bandHeight_),
      slots_(static_cast<std::size_t>(std::max(bandsAhead, 1) + 1)) {
    if (bandCount_ > 0) helper_ = std::thread([this] { produce(); });
}

BandReader::~BandReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joining waits for a fill() already in progress. image_ is a reference, so the BandedImage
    // must outlive the reader.
    if (helper_.joinable()) helper_.join();
}

void BandReader::produce() {
    const int slotCount = static_cast<int>(slots_.size());
    for (int index = 0; index < bandCount_; ++index) {
        Slot& slot = slots_[static_cast<std::size_t>(index % slotCount)];
        {
            // The slot is free once the reader has moved past the band it held; the band handed
            // out last is still being read.
            std::unique_lock lock(mutex_);
            // With three slots, band 3 reuses band 0's slot once consumed_ is 2, that is after
            // next() has marked band 0 done.
            changed_.wait(lock, [&] { return stopping_ || index - consumed_ < slotCount - 1; });
            if (stopping_) return;
        }
        const int firstRow = index * bandHeight_;
        const int rows = std::min(bandHeight_, image_.height - firstRow);
        if (slot.band.width() != image_.width || slot.band.height() != rows) slot.band = Image::createForOverwrite(image_.width, rows);
        const bool made = !slot.band.empty() && image_.fill(firstRow, slot.band);
        {
            std::lock_guard lock(mutex_);
            if (made) slot.ready = true;
            else failed_ = true;
        }
        changed_.notify_all();
        if (!made) return;
    }
}

const Image* BandReader::next() {
    std::unique_lock lock(mutex_);
    const auto slotOf = [this](int index) -> Slot& { return slots_[static_cast<std::size_t>(index) % slots_.size()]; };
    // The band handed out last is done with.
    if (consumed_ > 0) slotOf(consumed_ - 1).ready = false;
    changed_.notify_all();
    if (consumed_ >= bandCount_) return nullptr;
    Slot& slot = slotOf(consumed_);
    changed_.wait(lock, [&] { return slot.ready || failed_; });
    if (!slot.ready) return nullptr;
    ++consumed_;
    changed_.notify_all();
    return &slot.band;
}

bool BandReader::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

}  // namespace media
