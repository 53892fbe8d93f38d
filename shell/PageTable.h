// The pages of the left menu, one entry each, and what the window shows of them everywhere else:
// per page its menu button (name, caption, help topic), what it sets on the controls of the shared
// pool (place, size, caption or text, hint, label alignment and wrapping, visibility), the
// handlers it binds to them, and its own steps that read files or drives; and the captions of
// the pool's controls. The window builds its menu from the table (Form1Design.cpp), its language
// part sets the captions from it (Form1.cpp), the help icon reads the topics (Help.cpp) and the
// dispatcher (Pages.cpp) runs the reset rows, then the page's rows, bindings and steps.
// Controls and handlers are named by member pointer, so a misspelt name does not compile.
#pragma once

#include <climits>
#include <span>
#include <string>
#include <vector>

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

// One handler bound to one event of a control, or the event left without one (PageTable.cpp:
// click, change, mouseDown, noClick, noChange).
using Binding = void (*)(TForm1&);

// A caption the language part sets: the control, its entry, and the length above which the
// caption is drawn in the small font (TForm1::prisposob; 0: never fitted).
struct Caption {
    ControlOf control;
    TextFrom text;
    int fit = 0;
};

// The help topic of a page with tabs: the one of the tab whose button is bold.
struct TabTopic {
    const char* topic;
    vcl::TSpeedButton* TForm1::*tab;
};

// A button of the left menu: its member, its name, its caption (a page's caption becomes the
// page title) and the caption's small-font length (TForm1::prisposob; 0: never fitted).
struct MenuButton {
    vcl::TSpeedButton* TForm1::*button;
    const char* name;
    TextFrom caption;
    int fit = 0;
};

struct Page {
    MenuButton menu; // in the menu in the table's order
    // What the help icon opens on the page: its topic, or the topic of its bold tab; nothing when
    // the page has neither.
    const char* topic = nullptr;
    std::span<const TabTopic> tabTopics{};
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

// The help button, which opens the help file, no page.
extern const MenuButton HelpButton;

// The menu from the top: the pages' buttons in the table's order, the help button among them.
std::vector<const MenuButton*> Menu();

// The captions of the pool's controls, whichever page shows them.
extern const std::span<const Caption> Captions;

// Sets the captions of the menu and of the pool from the language texts, each fitted to its
// length.
void SetCaptions(TForm1& form);

// Applies rows in order to the controls of `form`; a label step on a control that is no label
// is a fault of the table and throws std::logic_error.
void Apply(TForm1& form, std::span<const Row> rows);

} // namespace shell::pages
