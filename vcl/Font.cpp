/*
 * Holds a font's four look fields and reports each real change through onChange. Every setter
 * returns early when the value is the same; otherwise it stores the value and calls notify.
 * Assignment copies all four fields with a single notification and keeps the target's own
 * onChange.
 */
#include "vcl/Font.h"

#include <cmath>
#include <cstdlib>

namespace vcl {

TFont& TFont::operator=(const TFont& other) {
    // A self-assignment or an identical look changes nothing, so it fires no notification.
    if (this != &other && !sameLook(other)) {
        size_ = other.size_;
        name_ = other.name_;
        style_ = other.style_;
        color_ = other.color_;
        notify();
    }
    return *this;
}

void TFont::notify() {
    if (onChange)
        onChange();
}

void TFont::setSize(int points) {
    if (points == size_)
        return;
    size_ = points;
    notify();
}

// The class library's rounding: height = -round(size * 96 / 72).
int TFont::height() const { return -static_cast<int>(std::lround(size_ * 96.0 / 72.0)); }

// The sign is dropped, so -11 and 11 both give 11 * 72 / 96 = 8.25, rounded to 8 points.
void TFont::setHeight(int height) { setSize(static_cast<int>(std::lround(std::abs(height) * 72.0 / 96.0))); }

void TFont::setName(const std::string& name) {
    if (name == name_)
        return;
    name_ = name;
    notify();
}

void TFont::setStyle(TFontStyles style) {
    if (style == style_)
        return;
    style_ = style;
    notify();
}

void TFont::setColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    notify();
}

} // namespace vcl
