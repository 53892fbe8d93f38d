// The layouts of the work area: for each page of the left menu, what it sets on the controls of
// the shared pool (place, size, caption or text, hint, label alignment and wrapping, visibility),
// and the reset that every dispatch runs before a page. Controls are named as on the form; the
// bindings of handlers and the steps that read files or drives are the dispatcher's own code.
#pragma once

#include <climits>
#include <span>
#include <string>

namespace vcl {
class TForm;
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

// What one layout step does to one control; Keep and Unchanged leave a property as it is.
struct Row {
    const char* control;
    int left = Keep, top = Keep, width = Keep, height = Keep;
    TextFrom text{};
    TextFrom hint{};
    Align align = Align::Unchanged; // labels only
    Wrap wrap = Wrap::Unchanged;    // labels only
    Shown shown = Shown::Show;
};

// Step 3 of every dispatch: places, wrapping, cleared hints, and every pool control hidden.
extern const std::span<const Row> ResetRows;

// The rows of each page, by the name of its menu button. The audio and finish-copying pages lay
// out part of their controls after their own steps (AudioListRows, JobListRows).
std::span<const Row> PageRows(const std::string& button);
extern const std::span<const Row> AudioListRows;
extern const std::span<const Row> JobListRows;

// Applies rows in order to the named controls of `form`; a row naming no control of the form
// is a fault of the table and throws std::logic_error.
void Apply(vcl::TForm& form, std::span<const Row> rows);

} // namespace shell::pages
