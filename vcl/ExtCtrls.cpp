/*
 * Drives the timer through a backend peer that is made once a backend exists. The peer is told of
 * every interval or enabled change, and ticks come back through handleTick.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Control.h"

namespace vcl {

TTimer::TTimer(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) { ensurePeer(); }

TTimer::~TTimer() { peer_.reset(); }

void TTimer::ensurePeer() {
    if (!peer_ && hasBackend())
        peer_ = backend().createTimer(*this);
}

void TTimer::setInterval(unsigned milliseconds) {
    interval_ = milliseconds;
    ensurePeer();
    if (peer_)
        peer_->changed();
}

void TTimer::setEnabled(bool on) {
    enabled_ = on;
    ensurePeer();
    if (peer_)
        peer_->changed();
}

bool TTimer::handleTick() {
    // A disabled timer or a zero interval ignores the tick and reports the timer alive.
    if (!enabled_ || interval_ == 0)
        return true;
    return runGuarded(*this, [&] { fire(*this, OnTimer, this); });
}

} // namespace vcl
