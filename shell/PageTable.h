// The pages of the left menu, one entry each: the menu button, what the page sets on the controls
// of the shared pool (place, size, caption or text, hint, label alignment and wrapping,
// visibility), the handlers it binds to them, and the page's own steps that read files or drives.
// Controls and handlers are named by member pointer, so a misspelt name does not compile. The
// dispatcher (Pages.cpp) runs the reset rows, then the page's rows, bindings and steps.
#pragma once

#include <climits>
#include <span>
#include <string>

namespace vcl {
class TControl;
class TObject;
class TSpeedButton;
} // namespace vcl

namespace shell {
class TForm1;
}

namespace shell::pages {

inline constexpr int Keep = INT_MIN;

// Where a caption, text or hint comes from.
struct TextFrom {
    enum Kind : unsigned char { Unchanged, Lang, Empty } kind = Unchanged;
    int index = 0; // of LangTexts, for Lang
};
constexpr TextFrom Lang(int index) {
    return {TextFrom::Lang, index};
}
inline constexpr TextFrom Emptied{TextFrom::Empty, 0};

enum class Shown : unsigned char { Unchanged, Show, Hide };
enum class Align : unsigned char { Unchanged, Left };
enum class Wrap : unsigned char { Unchanged, On, Off };

// A control of the main window, named by its member.
using ControlOf = vcl::TControl* (*)(TForm1&);
template <auto Member> vcl::TControl* of(TForm1& form) {
    return form.*Member;
}

// What one layout step does to one control; Keep and Unchanged leave a property as it is.
struct Row {
    ControlOf control;
    int left = Keep, top = Keep, width = Keep, height = Keep;
    TextFrom text{};
    TextFrom hint{};
    Align align = Align::Unchanged; // labels only
    Wrap wrap = Wrap::Unchanged;    // labels only
    Shown shown = Shown::Show;
};

// One handler bound to one event of a control (see Bind below).
using Binding = void (*)(TForm1&);

struct Page {
    vcl::TSpeedButton* TForm1::*button;
    std::span<const Row> rows;         // laid out first
    std::span<const Binding> bindings; // then bound
    void (*steps)(TForm1&) = nullptr;  // then the page's own steps, in their order
};

// What every dispatch lays out before the page's own rows: places, wrapping, cleared hints, and
// every pool control hidden.
extern const std::span<const Row> ResetRows;

// The ten pages in the order of the menu.
extern const std::span<const Page> Pages;

// The page of a menu button, or nullptr.
const Page* PageOf(TForm1& form, const vcl::TSpeedButton* button);

// Applies rows in order to the controls of `form`; a label step on a control that is no label
// is a fault of the table and throws std::logic_error.
void Apply(TForm1& form, std::span<const Row> rows);

} // namespace shell::pages
