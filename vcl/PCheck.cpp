/*
 * Holds the option-pack check box's state, with setters that notify only on a real change. The
 * input handlers flip the state through setChecked before firing the program's event.
 */
#include "vcl/PCheck.h"

namespace vcl {

TPCheck::TPCheck(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 97, 17);
}

void TPCheck::setChecked(bool checked) {
    if (checked == checked_)
        return;
    checked_ = checked;
    changed(Property::Checked);
}

void TPCheck::setImageType(TPCheckImage type) {
    if (type == imageType_)
        return;
    imageType_ = type;
    changed(Property::Picture);
}

bool TPCheck::handleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!acceptsInput())
        return true;
    // Only the left button flips the state; other buttons still reach OnMouseDown.
    if (button == mbLeft)
        setChecked(!checked_);
    return guarded([&] { fire(*this, OnMouseDown, this, button, shift, x, y); });
}

bool TPCheck::handleKeyToggle() {
    if (!acceptsInput())
        return true;
    setChecked(!checked_);
    return guarded([&] { fire(*this, OnClick, this); });
}

} // namespace vcl
