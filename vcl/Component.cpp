/*
 * Each component adds itself to its owner's list when built. When destroyed, it first deletes its
 * own components, last first, and then leaves its owner's list.
 */
#include "vcl/Component.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner, std::string name) : name_(std::move(name)), owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    destroyComponents();
    if (owner_)
        std::erase(owner_->components_, this);
}

void TComponent::destroyComponents() {
    // The loop always takes the last entry, because each delete erases that entry from components_
    // and would break an iterator.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last; // its destructor takes it off the list
    }
}

TComponent* TComponent::findComponent(const std::string& name) const {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const TComponent* c) { return c->name() == name; });
    return it == components_.end() ? nullptr : *it;
}

} // namespace vcl
