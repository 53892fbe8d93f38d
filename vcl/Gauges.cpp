/*
 * Three controls keep their state in the model and report changes to the peer through changed()
 * with the matching Property. TSpinEdit stores its number only as the control's text. value()
 * parses that text on every read and applies the limits then. setValue formats the number back
 * through setText. Both setText and user input fire OnChange. The gauge and the progress bar store
 * numbers directly. The progress bar keeps its position within its range; the gauge keeps its
 * progress raw.
 */
#include "vcl/Gauges.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vcl {

// --- TSpinEdit --------------------------------------------------------------------------------

TSpinEdit::TSpinEdit(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 121, 22);
    setColor(clWindow);
    // Goes past the TSpinEdit override, so construction fires no OnChange.
    TControl::setText("0");
}

int TSpinEdit::held(int value) const {
    // Equal limits, including the default 0 and 0, mean no limits. With limits 1..10, a value of
    // 15 becomes 10.
    if (maxValue_ == minValue_)
        return value;
    return std::clamp(value, minValue_, maxValue_);
}

int TSpinEdit::value() const {
    const std::string& t = text();
    // Only spaces are trimmed, so " 42 " reads as 42.
    size_t begin = t.find_first_not_of(' ');
    size_t end = t.find_last_not_of(' ');
    int v = 0;
    if (begin == std::string::npos)
        return minValue_;
    auto [ptr, ec] = std::from_chars(t.data() + begin, t.data() + end + 1, v);
    // The number must use up the whole trimmed text. So "12a", or a number beyond int's range,
    // gives the minimum. The text itself is never rewritten here.
    if (ec != std::errc() || ptr != t.data() + end + 1)
        return minValue_;
    return held(v);
}

void TSpinEdit::setValue(int value) { setText(std::to_string(held(value))); }

void TSpinEdit::setText(const std::string& text) {
    if (text == this->text())
        return;
    TControl::setText(text);
    // The peer is told first, then the handler runs. Equal text returns early above, so repeating
    // a value fires nothing.
    changed(Property::Value);
    fire(*this, OnChange, this);
}

void TSpinEdit::setLimits(int minValue, int maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    // The text stays as it is; the new limits apply at the next value() read.
    changed(Property::Value);
}

bool TSpinEdit::handleTextChanged(const std::string& text) {
    // Input is dropped, but still reported as handled, when acceptsInput is false or the text is
    // unchanged.
    if (!acceptsInput() || text == this->text())
        return true;
    // There is no changed() call, since the peer already shows what the user typed.
    TControl::setText(text);
    return guarded([&] { fire(*this, OnChange, this); });
}

bool TSpinEdit::handleStep(int delta) {
    if (!acceptsInput())
        return true;
    // Stepped in a wider type, so an arrow at either end of int's range stays at that end.
    const long long next = static_cast<long long>(value()) + delta;
    const int stepped = static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
    // Going through setValue applies the limits and fires OnChange. guarded catches a handler's
    // error and gives false.
    return guarded([&] { setValue(stepped); });
}

// --- TGauge -----------------------------------------------------------------------------------

TGauge::TGauge(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 100, 100);
}

void TGauge::setGaugeKind(TGaugeKind kind) {
    // Layout is reported even when the kind is unchanged.
    gaugeKind_ = kind;
    changed(Property::Layout);
}

void TGauge::setProgress(int progress) {
    if (progress == progress_)
        return;
    progress_ = progress;
    changed(Property::Value);
}

void TGauge::setRange(int minValue, int maxValue) {
    minValue_ = minValue;
    // A maximum below the minimum is raised to it: setRange(50, 10) gives 50..50.
    maxValue_ = std::max(minValue, maxValue);
    changed(Property::Value);
}

int TGauge::percentDone() const {
    if (maxValue_ == minValue_)
        return 0;
    int held = std::clamp(progress_, minValue_, maxValue_);
    // The product is widened so that the times-100 step cannot overflow int. For example, range
    // 0..200 with progress 50 gives 25, and progress 300 is held to 200, giving 100.
    return static_cast<int>((static_cast<long long>(held) - minValue_) * 100 / (maxValue_ - minValue_));
}

void TGauge::setForeColor(TColor color) {
    foreColor_ = color;
    changed(Property::Color);
}

void TGauge::setBackColor(TColor color) {
    backColor_ = color;
    changed(Property::Color);
}

// --- TProgressBar -----------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 150, 16);
}

void TProgressBar::setPosition(int position) {
    // The position is clamped before the comparison. Pushing past the end while already at that
    // end gives no change notice.
    position = std::clamp(position, min_, max_);
    if (position == position_)
        return;
    position_ = position;
    changed(Property::Value);
}

void TProgressBar::setRange(int minValue, int maxValue) {
    min_ = minValue;
    max_ = std::max(minValue, maxValue);
    // Narrowing the range pulls the position along: position 80 with setRange(0, 50) becomes 50.
    position_ = std::clamp(position_, min_, max_);
    changed(Property::Value);
}

void TProgressBar::setBarColor(TColor color) {
    barColor_ = color;
    changed(Property::Color);
}

} // namespace vcl
