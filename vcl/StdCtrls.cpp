/*
 * Implements the simple controls: setters store a field, skip values that are unchanged where they
 * compare, and report the change with changed(Property::...), while the handle* methods apply the
 * user's input and fire OnChange inside guarded. TLabel fits itself to its text through adjust,
 * and TImage to its picture. TComboBox keeps itemIndex_ tied to its text through matchingItem and
 * calls prepareContent before it touches its items.
 */
#include "vcl/StdCtrls.h"

namespace vcl {

// --- TLabel ---------------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 65, 13);
}

void TLabel::setText(const std::string& text) { TControl::setText(text); }

// Only these changes can alter the measured text, so the others skip fitting.
void TLabel::adjust(Property what) {
    if (what == Property::Text || what == Property::Font || what == Property::Layout)
        fit();
}

// Measuring needs the backend; a word-wrapped or non-autosized label keeps its bounds, and a
// fitted one keeps its left and top.
void TLabel::fit() {
    if (!autoSize_ || wordWrap_ || !hasBackend())
        return;
    TPoint size = backend().textExtent(font(), caption());
    setBounds(left(), top(), size.X, size.Y);
}

void TLabel::setAutoSize(bool on) {
    if (on == autoSize_)
        return;
    autoSize_ = on;
    changed(Property::Layout);
}

void TLabel::setWordWrap(bool on) {
    if (on == wordWrap_)
        return;
    wordWrap_ = on;
    changed(Property::Layout);
}

void TLabel::setAlignment(TAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    changed(Property::Layout);
}

void TLabel::setTransparent(bool on) {
    if (on == transparent_)
        return;
    transparent_ = on;
    changed(Property::Layout);
}

// --- TSpeedButton -----------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 23, 22);
}

void TSpeedButton::setFlat(bool on) {
    if (on == flat_)
        return;
    flat_ = on;
    changed(Property::Layout);
}

// --- TImage -----------------------------------------------------------------------------------

TImage::TImage(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 105, 105);
}

void TImage::loadPicture(const std::string& path) {
    TBitmap picture;
    picture.loadFromFile(path);
    setPicture(picture);
}

// An empty picture leaves the bounds as they were, even with autoSize.
void TImage::setPicture(const TBitmap& picture) {
    picture_ = picture;
    if (autoSize_ && !picture_.empty())
        setBounds(left(), top(), picture_.width(), picture_.height());
    changed(Property::Picture);
}

// Turning autoSize on sizes the image to the current picture at once; turning it off keeps the
// present size.
void TImage::setAutoSize(bool on) {
    autoSize_ = on;
    if (on && !picture_.empty())
        setBounds(left(), top(), picture_.width(), picture_.height());
}

void TImage::setTransparent(bool on) {
    if (on == transparent_)
        return;
    transparent_ = on;
    changed(Property::Layout);
}

// --- TEdit ------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 121, 21);
    setColor(clWindow);
}

// Setting the same text fires nothing; otherwise OnChange fires directly, not through guarded.
void TEdit::setText(const std::string& text) {
    if (text == this->text())
        return;
    TControl::setText(text);
    fire(*this, OnChange, this);
}

void TEdit::setReadOnly(bool on) {
    if (on == readOnly_)
        return;
    readOnly_ = on;
    changed(Property::Layout);
}

// Calling TControl::setText instead of this class's setText keeps OnChange from firing twice.
bool TEdit::handleTextChanged(const std::string& text) {
    if (!acceptsInput() || readOnly_ || text == this->text())
        return true;
    TControl::setText(text);
    return guarded([&] { fire(*this, OnChange, this); });
}

TLabeledEdit::TLabeledEdit(TComponent* owner, std::string name) : TEdit(owner, std::move(name)) {}

void TLabeledEdit::setLabelCaption(const std::string& caption) {
    if (caption == labelCaption_)
        return;
    labelCaption_ = caption;
    changed(Property::Layout);
}

void TLabeledEdit::setLabelPosition(TLabelPosition position) {
    if (position == labelPosition_)
        return;
    labelPosition_ = position;
    changed(Property::Layout);
}

void TLabeledEdit::setLabelSpacing(int pixels) {
    if (pixels == labelSpacing_)
        return;
    labelSpacing_ = pixels;
    changed(Property::Layout);
}

// --- TComboBox --------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 145, 21);
    setColor(clWindow);
}

// Exact, case-sensitive match returning the first hit: with items {"a", "b", "a"} and text "a" the
// result is 0.
int TComboBox::matchingItem(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == text)
            return static_cast<int>(i);
    return -1;
}

void TComboBox::setStyle(TComboBoxStyle style) {
    if (style == style_)
        return;
    style_ = style;
    changed(Property::Layout);
}

// The text is kept and the index is matched again against the new items: with text "b" and items
// {"a", "b"}, itemIndex_ becomes 1.
void TComboBox::setItems(std::vector<std::string> items) {
    prepareContent();
    items_ = std::move(items);
    itemIndex_ = matchingItem(text());
    changed(Property::Items);
}

// A current selection stays as it is, and only an unmatched text is tried again, so adding the
// item equal to the text selects it.
void TComboBox::addItem(const std::string& item) {
    prepareContent();
    items_.push_back(item);
    if (itemIndex_ < 0)
        itemIndex_ = matchingItem(text());
    changed(Property::Items);
}

void TComboBox::clearItems() {
    prepareContent();
    items_.clear();
    itemIndex_ = -1;
    TControl::setText("");
    changed(Property::Items);
}

// Unlike setItems, this takes the index from the caller and the text from that item; an
// out-of-range index empties the text.
void TComboBox::replaceItems(std::vector<std::string> items, int index) {
    items_ = std::move(items);
    itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    TControl::setText(itemIndex_ >= 0 ? items_[itemIndex_] : std::string());
    changed(Property::Items);
}

void TComboBox::setItemIndex(int index) {
    prepareContent();
    if (index < 0 || index >= static_cast<int>(items_.size()))
        index = -1;
    itemIndex_ = index;
    TControl::setText(index >= 0 ? items_[index] : std::string());
    changed(Property::ItemIndex);
}

// Any text is accepted, and no OnChange fires; ItemIndex is reported only when the matching item
// differs.
void TComboBox::setText(const std::string& text) {
    prepareContent();
    TControl::setText(text);
    int index = matchingItem(text);
    if (index != itemIndex_) {
        itemIndex_ = index;
        changed(Property::ItemIndex);
    }
}

bool TComboBox::handleTextChanged(const std::string& text) {
    prepareContent();
    // A drop-down list takes no typed text; accepted text selects its first equal item, or -1.
    if (!acceptsInput() || style_ == csDropDownList || text == this->text())
        return true;
    TControl::setText(text);
    itemIndex_ = matchingItem(text);
    return guarded([&] { fire(*this, OnChange, this); });
}

// Going through setItemIndex makes the text follow the chosen item before OnChange fires.
bool TComboBox::handleItemChosen(int index) {
    prepareContent();
    if (!acceptsInput() || index < 0 || index >= static_cast<int>(items_.size()))
        return true;
    setItemIndex(index);
    return guarded([&] { fire(*this, OnChange, this); });
}

} // namespace vcl
