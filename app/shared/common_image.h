#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/geometry.h"
#include "platform/media/image.h"
#include "platform/media/jpeg.h"
#include "platform/media/pixel_ops.h"
#include "platform/media/text_drawing.h"

// Image utilities of the photo path: each takes a picture and returns a new one; none keeps state.
namespace common {

// Turned by 90 (a quarter turn counterclockwise: the top row becomes the left column, read bottom
// to top), 180, or 270 (a quarter turn clockwise); nothing for any other angle.
std::optional<media::Image> rotateImage(const media::Image& img, int angle);
// The turn rotateImage makes for an angle; nothing for any angle it does not take.
std::optional<media::Turn> rotateImageTurn(int angle);

// Mirrored left to right; top stays top.
media::Image photoInversion(const media::Image& img);

// Stretched to exactly the size (rounded to whole pixels); the aspect ratio is the caller's.
media::Image resizedImage2(const media::Image& img, core::Size resizedSize);

// The face the date stamp is set in.
media::FontSpec stampFont(double size);

// The smallest of the sizes 10, 12, ..., 298 at which the text in the stamp font is wider than
// widthPixel; 50 when none is.
long textToFontSize(const std::string& text, long widthPixel);

// Where the date stamp goes on a w x h picture: reference length L, the height factor k and the
// target width W = L / 4.2 (truncated) the font is fitted to.
struct DateStampLayout {
    double referenceLength = 0;
    double heightFactor = 0;
    long targetWidth = 0;
};
DateStampLayout dateStampLayout(int width, int height, long orientation, bool orientFixedFlg);

// Turns the stamp so it stands upright in the bottom-right corner of the picture as shown under
// the EXIF orientation (3, 6 or 8; any other value leaves it unturned).
media::TextTransform dateStampTransform(int width, int height, long orientation);

// The stamp's text attributes at a font size: white bold, thin black outline, soft black shadow.
media::TextStyle dateStampStyle(long fontSize);

// Top-left of the stamp's text box, before the orientation transform.
core::Point dateStampOrigin(int width, int height, double heightFactor, core::Size textSize);

// The picture with the stamp drawn in, the same size. A picture handed over with std::move whose
// buffer nobody else holds is drawn on in place; otherwise the stamp goes onto a copy and the
// caller's picture is untouched.
media::Image photoAndText(media::Image img, const std::string& text, long orientation, bool orientFixedFlg);

// The pixels photoAndText may change with the same arguments.
core::Rect photoAndTextBounds(const media::Image& img, const std::string& text, long orientation, bool orientFixedFlg);

// The stamp drawn alone on a transparent picture (premultiplied) covering the pixels photoAndText
// changes on a width x height picture; laid over a picture at (x, y) with media::blendOver it gives
// what photoAndText gives. The last one made is kept: photos taken within the same minute (a burst)
// carry the same stamp, and drawing it costs a tenth of a photo. Empty pixels: nothing to draw.
struct DateStampOverlay {
    media::Image pixels;
    int x = 0;
    int y = 0;
};
std::shared_ptr<const DateStampOverlay> dateStampOverlay(int width, int height, const std::string& text,
                                                         long orientation, bool orientFixedFlg);

// Writes the picture as a JPEG with its metadata; a file that could not be written is a failure.
media::JpegResult subPhotoFileSave(const media::Image& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path);
// The same for a picture made band by band as it is written.
media::JpegResult subPhotoFileSave(const media::BandedImage& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path);

}  // namespace common
