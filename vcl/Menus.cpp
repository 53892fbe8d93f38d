/*
 * Links popup menus and their items both ways: a menu holds item pointers it does not own, each
 * item points back at its menu, and each destructor cuts the link from its own side.
 */
#include "vcl/Menus.h"

#include "vcl/Backend.h"
#include "vcl/Control.h"

#include <algorithm>

namespace vcl {

TMenuItem::TMenuItem(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TMenuItem::~TMenuItem() {
    if (menu_)
        menu_->remove(this);
}

bool TMenuItem::handleClick() {
    if (!enabled_)
        return true;
    return runGuarded(*this, [&] { fire(*this, OnClick, this); });
}

TPopupMenu::TPopupMenu(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TPopupMenu::~TPopupMenu() {
    for (TMenuItem* item : items_)
        item->menu_ = nullptr;
}

void TPopupMenu::add(TMenuItem* item) {
    if (item->menu_)
        item->menu_->remove(item);
    items_.push_back(item);
    item->menu_ = this;
}

void TPopupMenu::remove(TMenuItem* item) {
    std::erase(items_, item);
    if (item->menu_ == this)
        item->menu_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    // OnPopup may destroy the menu, so the backend shows it only if the lifetime token outlived
    // the handler.
    auto alive = lifetime();
    fire(*this, OnPopup, this);
    if (!alive.expired())
        backend().popup(*this, x, y);
}

} // namespace vcl
