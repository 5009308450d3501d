#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/image.h"

namespace media {

// A picture made band by band as a writer reads it top to bottom, so the whole picture never has
// to exist at once.
struct BandedImage {
    int width = 0;
    int height = 0;
    // Writes the rows [firstRow, firstRow + band.height()) into band (width pixels wide); false
    // means the rows could not be made and the reader gives up.
    std::function<bool(int firstRow, Image& band)> fill;

    bool empty() const { return width <= 0 || height <= 0 || !fill; }
};

// All rows in one picture; empty when a band could not be made.
Image materialize(const BandedImage& image);

// Reads a banded picture in order while a helper thread makes the bands that come next, so
// making and consuming overlap. The helper stops and is joined when the reader goes away.
class BandReader {
public:
    BandReader(const BandedImage& image, int bandHeight, int bandsAhead = 2);
    ~BandReader();
    BandReader(const BandReader&) = delete;
    BandReader& operator=(const BandReader&) = delete;

    // The next band (its first row follows the previous band's last), or nullptr once all rows
    // were read or a band could not be made. The band stays valid until the next call.
    const Image* next();
    bool failed() const;

private:
    struct Slot {
        Image band;
        bool ready = false;
    };
    void produce();

    const BandedImage& image_;
    const int bandHeight_;
    const int bandCount_;
    std::vector<Slot> slots_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int consumed_ = 0;  // bands handed out; the one handed out last may still be in use
    bool failed_ = false;
    bool stopping_ = false;
    std::thread helper_;
};

}  // namespace media
