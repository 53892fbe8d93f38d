/*
 * Records which form takes dropped files and tells the backend each time that changes. A drop is
 * stored in files() and then passed to OnDrop, with the effect starting as copy.
 */
#include "vcl/DropTarget.h"

#include "vcl/Backend.h"
#include "vcl/Control.h"

namespace vcl {

TDropFileTarget::TDropFileTarget(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TDropFileTarget::~TDropFileTarget() {
    // The backend is told of the unregistering only when one still exists at destruction.
    if (target_ && hasBackend()) {
        target_ = nullptr;
        backend().dropTargetChanged(*this);
    }
}

void TDropFileTarget::Register(TForm* target) {
    target_ = target;
    backend().dropTargetChanged(*this);
}

void TDropFileTarget::Revoke() {
    if (!target_)
        return;
    target_ = nullptr;
    backend().dropTargetChanged(*this);
}

bool TDropFileTarget::handleDrop(const std::vector<std::string>& files, TPoint point, TShiftState shift) {
    if (!target_)
        return false;
    files_ = files;
    TDropEffect effect = deCopy;
    runGuarded(*this, [&] { fire(*this, OnDrop, this, shift, point, effect); });
    return true;
}

} // namespace vcl
