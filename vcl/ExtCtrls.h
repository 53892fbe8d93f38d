// The timer.
#pragma once

#include "vcl/Backend.h"
#include "vcl/Component.h"

#include <memory>

namespace vcl {

class TTimer : public TComponent {
  public:
    explicit TTimer(TComponent* owner, std::string name = {});
    ~TTimer() override;
    unsigned interval() const { return interval_; }
    void setInterval(unsigned milliseconds);
    bool enabled() const { return enabled_; }
    // Enabling it (again) starts a full interval.
    void setEnabled(bool on);

    TNotifyEvent OnTimer;

    // An interval has passed; fires OnTimer while enabled. False when a handler destroyed it.
    bool handleTick();

  private:
    void ensurePeer();
    unsigned interval_ = 1000;
    bool enabled_ = true;
    std::unique_ptr<TimerPeer> peer_;
};

} // namespace vcl
