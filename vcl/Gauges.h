// Number field, pie gauge, progress bar.
#pragma once

#include "vcl/Control.h"

#include <string>

namespace vcl {

// A number field with up and down arrows. Limits 0 and 0 mean none.
class TSpinEdit : public TControl {
  public:
    explicit TSpinEdit(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::SpinEdit; }
    // The number in the field; a text that is no number gives the minimum (0 without limits).
    int value() const;
    // Sets the value (held to the limits when there are any); fires OnChange, like typing.
    void setValue(int value);
    void setText(const std::string& text) override;
    int minValue() const { return minValue_; }
    int maxValue() const { return maxValue_; }
    void setLimits(int minValue, int maxValue);

    TNotifyEvent OnChange;

    bool handleTextChanged(const std::string& text);
    // The up or down arrow: value plus or minus one; at either end of int's range it stays there.
    bool handleStep(int delta);

  private:
    int held(int value) const;
    int minValue_ = 0, maxValue_ = 0;
};

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
using enum TGaugeKind;

class TGauge : public TControl {
  public:
    explicit TGauge(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::Gauge; }
    TGaugeKind gaugeKind() const { return gaugeKind_; }
    void setGaugeKind(TGaugeKind kind);
    // The progress as set; the display holds it to minValue..maxValue.
    int progress() const { return progress_; }
    void setProgress(int progress);
    int minValue() const { return minValue_; }
    int maxValue() const { return maxValue_; }
    void setRange(int minValue, int maxValue);
    // What the gauge shows: the progress held to its range, in percent of it.
    int percentDone() const;
    TColor foreColor() const { return foreColor_; }
    void setForeColor(TColor color);
    TColor backColor() const { return backColor_; }
    void setBackColor(TColor color);

  private:
    TGaugeKind gaugeKind_ = gkPie;
    int progress_ = 0, minValue_ = 0, maxValue_ = 100;
    TColor foreColor_ = clBlack, backColor_ = clWhite;
};

class TProgressBar : public TControl {
  public:
    explicit TProgressBar(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::ProgressBar; }
    int position() const { return position_; }
    // Held to min..max, as the system's bar does.
    void setPosition(int position);
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setRange(int minValue, int maxValue);
    // Colour of the filled part (the control's color is the empty part).
    TColor barColor() const { return barColor_; }
    void setBarColor(TColor color);

  private:
    int position_ = 0, min_ = 0, max_ = 100;
    TColor barColor_ = clNavy;
};

} // namespace vcl
