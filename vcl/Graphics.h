// Bitmaps and the canvas a form paints on: pictures drawn at a point, text drawn with a brush
// that is solid (filled with its colour) or clear (no fill).
#pragma once

#include "vcl/Font.h"
#include "vcl/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

// A picture held in memory as 32-bit pixels (0x00BBGGRR, as TColor), top row first.
class TBitmap {
  public:
    TBitmap() = default;
    // Loads a Windows bitmap file (1, 4, 8, 24 or 32 bits per pixel, uncompressed) through the
    // os file layer; throws os::InOutError when the file cannot be read, Exception ("Bitmap image
    // is not valid") when it is no such bitmap.
    void loadFromFile(const std::string& path);
    // Reads the bytes of a bitmap file; false when they are no bitmap this class reads.
    bool loadFromBytes(const std::vector<std::uint8_t>& bytes);
    bool empty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height, TColor fill = clWhite);
    TColor pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void setPixel(int x, int y, TColor c) { pixels_[static_cast<size_t>(y) * width_ + x] = c; }
    const std::vector<TColor>& pixels() const { return pixels_; }
    // Bumps on every change, so that backends can cache what they made of the picture.
    std::uint64_t generation() const { return generation_; }

  private:
    int width_ = 0, height_ = 0;
    std::vector<TColor> pixels_;
    std::uint64_t generation_ = 0;
};

class TBrush {
  public:
    TColor color = clWhite;
    TBrushStyle style = bsSolid;
};

// One drawing step on a canvas.
struct CanvasOp {
    enum Kind { Picture, Text } kind = Text;
    int x = 0, y = 0;
    std::string text;                        // Text
    std::shared_ptr<const TBitmap> picture;  // Picture: a copy of the bitmap as drawn
    TFont font;
    TBrush brush;
};

// A canvas records what is drawn on it; the backend carries the steps onto the screen (the
// Win32 backend draws them at once and again on the next paint; the headless backend keeps
// them for tests). A form's OnPaint starts from a cleared canvas.
class TCanvas {
  public:
    TBrush& brush() { return brush_; }
    TFont& font() { return font_; }
    void draw(int x, int y, const TBitmap& picture);
    void textOut(int x, int y, const std::string& text);
    const std::vector<CanvasOp>& ops() const { return ops_; }
    void clear() { ops_.clear(); }
    // Called after every step, so that the backend can draw it at once. Draw on the main thread
    // only: a worker draws through Synchronize.
    std::function<void(const CanvasOp&)> onDraw;

  private:
    static constexpr size_t kKeptOps = 1024;
    void record(CanvasOp op);
    TBrush brush_;
    TFont font_;
    std::vector<CanvasOp> ops_;
};

} // namespace vcl
