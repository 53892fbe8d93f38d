// The simple controls: label, flat speed button, image, edit, labelled edit, combo box.
#pragma once

#include "vcl/Control.h"
#include "vcl/Graphics.h"

#include <string>
#include <vector>

namespace vcl {

class TLabel : public TControl {
  public:
    explicit TLabel(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::Label; }
    void setText(const std::string& text) override;

    // With autoSize on, a caption or font change resizes the label to its text.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    TAlignment alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);
    // A transparent label shows the form's picture behind its text.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

  protected:
    void adjust(Property what) override;

  private:
    void fit();
    bool autoSize_ = true;
    bool wordWrap_ = false;
    TAlignment alignment_ = taLeftJustify;
    bool transparent_ = false;
};

// A flat push button drawn by us; it has no keyboard focus.
class TSpeedButton : public TControl {
  public:
    explicit TSpeedButton(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::SpeedButton; }
    bool flat() const { return flat_; }
    void setFlat(bool on);

  private:
    bool flat_ = true;
};

class TImage : public TControl {
  public:
    explicit TImage(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::Image; }
    const TBitmap& picture() const { return picture_; }
    // Loads a bitmap file (TBitmap::loadFromFile); with autoSize the image takes its size.
    void loadPicture(const std::string& path);
    void setPicture(const TBitmap& picture);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

  private:
    TBitmap picture_;
    bool autoSize_ = false;
    bool transparent_ = false;
};

class TEdit : public TControl {
  public:
    explicit TEdit(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::Edit; }
    // Setting the text fires OnChange, as the system's edit control reports every change.
    void setText(const std::string& text) override;
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    TNotifyEvent OnChange;

    // The user changed the text (typing, pasting).
    bool handleTextChanged(const std::string& text);

  private:
    bool readOnly_ = false;
};

enum class TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
using enum TLabelPosition;

// An edit with its own label beside it; the label is drawn by the backend from these values.
class TLabeledEdit : public TEdit {
  public:
    explicit TLabeledEdit(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::LabeledEdit; }
    const std::string& labelCaption() const { return labelCaption_; }
    void setLabelCaption(const std::string& caption);
    TLabelPosition labelPosition() const { return labelPosition_; }
    void setLabelPosition(TLabelPosition position);
    int labelSpacing() const { return labelSpacing_; }
    void setLabelSpacing(int pixels);

  private:
    std::string labelCaption_;
    TLabelPosition labelPosition_ = lpAbove;
    int labelSpacing_ = 3;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };
using enum TComboBoxStyle;

// A drop-down combo. With csDropDown the user may type any text; itemIndex is then the first
// item that equals the text exactly, or -1. OnChange fires on the user's typing and choosing,
// not when the program sets the text, the items or the index.
class TComboBox : public TControl {
  public:
    explicit TComboBox(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::ComboBox; }

    TComboBoxStyle style() const { return style_; }
    void setStyle(TComboBoxStyle style);
    const std::vector<std::string>& items() const {
        prepareContent();
        return items_;
    }
    // Replaces the items; the text stays, itemIndex follows it.
    void setItems(std::vector<std::string> items);
    void addItem(const std::string& item);
    // Empties the list and the text, as the system's combo does.
    void clearItems();
    int itemIndex() const {
        prepareContent();
        return itemIndex_;
    }
    // Chooses an item (its text becomes the combo's text); -1 empties the text.
    void setItemIndex(int index);
    void setText(const std::string& text) override;

    TNotifyEvent OnChange;

    // The user typed: the edit part now holds `text`.
    bool handleTextChanged(const std::string& text);
    // The user chose item `index` from the list.
    bool handleItemChosen(int index);

  protected:
    // For the drive and filter combos, which fill their own items.
    void replaceItems(std::vector<std::string> items, int index);

  private:
    int matchingItem(const std::string& text) const;
    TComboBoxStyle style_ = csDropDown;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

} // namespace vcl
