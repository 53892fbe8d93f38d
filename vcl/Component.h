// Components: named objects owned by another component (a form owns its controls, timers,
// menus and dialogs) and destroyed with it.
#pragma once

#include "vcl/Types.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace vcl {

class TComponent : public TObject {
  public:
    // `owner` takes the new component and deletes it in its own destructor; null: the caller owns it.
    explicit TComponent(TComponent* owner, std::string name = {});
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    TComponent* owner() const { return owner_; }
    const std::vector<TComponent*>& components() const { return components_; }
    // The owned component of that name, or null.
    TComponent* findComponent(const std::string& name) const;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // A token that expires when the component is destroyed: event dispatch holds one so that a
    // handler may delete its own control or form.
    std::weak_ptr<void> lifetime() const { return alive_; }

  protected:
    // Deletes the owned components, last first. A class whose components refer to it calls this
    // at the start of its own destructor.
    void destroyComponents();

  private:
    std::string name_;
    TComponent* owner_;
    std::vector<TComponent*> components_;
    int tag_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// The system's test "the class is exactly T, not a class derived from it".
template <class T> bool isExactly(const TObject* object) {
    return object && typeid(*object) == typeid(T);
}

// Fires an event held by `self`: the handler is copied first and the event reports whether
// `self` outlived it, so that a handler may delete its own control or form. Exceptions pass on.
template <class Handler, class... Args>
bool fire(const TComponent& self, const Handler& handler, Args&&... args) {
    if (!handler)
        return true;
    auto alive = self.lifetime();
    Handler copy = handler;
    copy(std::forward<Args>(args)...);
    return !alive.expired();
}

} // namespace vcl
