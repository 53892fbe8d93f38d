/*
 * Decodes Windows bitmap bytes into a top-row-first TColor array and records canvas drawing steps.
 * loadFromBytes checks the whole header and the data's extent before decoding. It replaces the
 * bitmap's contents only on success and bumps the generation. A failed load leaves the old
 * picture. TCanvas turns each draw or text call into a CanvasOp carrying the current font and
 * brush. It keeps a bounded list of these and hands each new step to onDraw at once.
 */
#include "vcl/Graphics.h"

#include "os/Files.h"
#include "os/Seam.h"

#include <algorithm>
#include <span>

namespace vcl {

namespace {

// Reads a little-endian unsigned value of `bytes` bytes starting at `at`, highest byte first. The
// bytes 0x01, 0x02 give 0x0201.
std::uint32_t le(const std::vector<std::uint8_t>& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + i];
    return v;
}

} // namespace

void TBitmap::setSize(int width, int height, TColor fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Every pixel is reset to the fill, and any earlier content is discarded.
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
    ++generation_;
}

bool TBitmap::loadFromBytes(const std::vector<std::uint8_t>& b) {
    // 54 is the 14-byte file header plus the smallest, 40-byte info header. These offsets are then
    // read without further checks.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    std::uint32_t dataAt = le(b, 10, 4);
    std::uint32_t headerSize = le(b, 14, 4);
    if (headerSize < 40 || 14 + headerSize > b.size())
        return false;
    auto width = static_cast<std::int32_t>(le(b, 18, 4));
    auto height = static_cast<std::int32_t>(le(b, 22, 4));
    std::uint32_t bits = le(b, 28, 2);
    std::uint32_t compression = le(b, 30, 4);
    std::uint32_t paletteUsed = le(b, 46, 4);
    // A negative height marks rows stored top row first; otherwise the last row comes first.
    bool topDown = height < 0;
    // The most negative height has no positive counterpart: a damaged picture, not a size.
    if (height == INT32_MIN)
        return false;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    // Only uncompressed data is read, or bit-field data at 32 bits. Both are read as blue, green,
    // red bytes.
    if (compression != 0 && !(compression == 3 && bits == 32))
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;

    std::vector<TColor> palette;
    if (bits <= 8) {
        // A palette count of zero means the full table for the depth, such as 16 entries at 4
        // bits. Each entry is 4 bytes in blue, green, red order.
        size_t entries = paletteUsed ? paletteUsed : (1u << bits);
        size_t at = 14 + headerSize;
        if (at + entries * 4 > b.size())
            return false;
        for (size_t i = 0; i < entries; ++i)
            palette.push_back(RGBColor(b[at + i * 4 + 2], b[at + i * 4 + 1], b[at + i * 4]));
    }
    // Rows are padded to 4 bytes. At 24 bits a 3-pixel row is (72 + 31) / 32 * 4 = 12 bytes, and
    // at 1 bit a 5-pixel row is 4 bytes.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // With both sides capped at 16384, this sum stays within size_t, so an image running past the
    // end is rejected before any read.
    if (dataAt + stride * height > b.size())
        return false;

    std::vector<TColor> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        size_t row = dataAt + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            TColor c = 0;
            if (bits == 24 || bits == 32) {
                size_t p = row + static_cast<size_t>(x) * (bits / 8);
                c = RGBColor(b[p + 2], b[p + 1], b[p]);
            } else {
                size_t bit = static_cast<size_t>(x) * bits;
                unsigned byte = b[row + bit / 8];
                // The leftmost pixel sits in the high bits. At 4 bits, x = 0 takes byte >> 4 and x
                // = 1 takes byte >> 0, each masked with 0xF.
                unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a short palette draws black rather than reading past the table.
                c = index < palette.size() ? palette[index] : clBlack;
            }
            pixels[static_cast<size_t>(y) * width + x] = c;
        }
    }
    // The bitmap is replaced only now, after every check has passed.
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    ++generation_;
    return true;
}

void TBitmap::loadFromFile(const std::string& path) {
    auto file = os::get<os::Files>().open(path, os::Access::Read);
    std::vector<std::uint8_t> bytes(file->size());
    file->readExact(std::as_writable_bytes(std::span(bytes)));
    if (!loadFromBytes(bytes))
        throw Exception("Bitmap image is not valid");
}

void TCanvas::record(CanvasOp op) {
    // Between two paints only the latest steps are kept; what the backend drew stays drawn.
    if (ops_.size() >= kKeptOps)
        ops_.erase(ops_.begin(), ops_.begin() + kKeptOps / 2);
    ops_.push_back(std::move(op));
    if (onDraw)
        onDraw(ops_.back());
}

void TCanvas::draw(int x, int y, const TBitmap& picture) {
    CanvasOp op;
    op.kind = CanvasOp::Picture;
    op.x = x;
    op.y = y;
    // The bitmap is copied, so later changes to it do not alter the recorded step.
    op.picture = std::make_shared<const TBitmap>(picture);
    // TFont's assignment copies only the look, so the step's font carries no onChange.
    op.font = font_;
    op.brush = brush_;
    record(std::move(op));
}

void TCanvas::textOut(int x, int y, const std::string& text) {
    CanvasOp op;
    op.kind = CanvasOp::Text;
    op.x = x;
    op.y = y;
    op.text = text;
    op.font = font_;
    op.brush = brush_;
    record(std::move(op));
}

} // namespace vcl
