// A control's font: size in points, face name, style set and colour.
#pragma once

#include "vcl/Types.h"

#include <functional>
#include <string>

namespace vcl {

class TFont {
  public:
    TFont() = default;
    TFont(const TFont& other) : size_(other.size_), name_(other.name_), style_(other.style_), color_(other.color_) {}
    // Copies the look, not the owner's notification.
    TFont& operator=(const TFont& other);

    int size() const { return size_; }
    void setSize(int points);
    // The font height in pixels at 96 dots per inch, negative as the system gives it (8 pt: -11).
    int height() const;
    void setHeight(int height);
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    TFontStyles style() const { return style_; }
    void setStyle(TFontStyles style);
    TColor color() const { return color_; }
    void setColor(TColor color);

    bool sameLook(const TFont& other) const {
        return size_ == other.size_ && name_ == other.name_ && style_ == other.style_ && color_ == other.color_;
    }

    // Called after every change; the owning control notifies its peer.
    std::function<void()> onChange;

  private:
    void notify();
    int size_ = 8;
    std::string name_ = "MS Sans Serif";
    TFontStyles style_;
    TColor color_ = clWindowText;
};

} // namespace vcl
