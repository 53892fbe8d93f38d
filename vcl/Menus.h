// Popup menus and their items.
#pragma once

#include "vcl/Component.h"

#include <string>
#include <vector>

namespace vcl {

class TPopupMenu;

class TMenuItem : public TComponent {
  public:
    explicit TMenuItem(TComponent* owner, std::string name = {});
    ~TMenuItem() override;
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    TPopupMenu* menu() const { return menu_; }

    TNotifyEvent OnClick;

    // The user chose the item; its error goes to the error box. False when it was destroyed.
    bool handleClick();

  private:
    friend class TPopupMenu;
    std::string caption_;
    bool enabled_ = true;
    TPopupMenu* menu_ = nullptr;
};

class TPopupMenu : public TComponent {
  public:
    explicit TPopupMenu(TComponent* owner, std::string name = {});
    ~TPopupMenu() override;
    // Appends an item (its owner keeps it); an item sits in one menu at a time.
    void add(TMenuItem* item);
    void remove(TMenuItem* item);
    const std::vector<TMenuItem*>& items() const { return items_; }
    // Shows the menu at a point of the screen and returns once it is closed.
    void Popup(int x, int y);

    TNotifyEvent OnPopup;

  private:
    std::vector<TMenuItem*> items_;
};

} // namespace vcl
