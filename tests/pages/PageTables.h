// What each page of the left menu shows, control by control, written down from the page
// descriptions and the pool's initial places: the dispatcher's result is checked against these.
#pragma once

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace pages_test {

// Any sits in the width or height of an Expected entry; being INT_MIN, it can never equal a real
// control size. The left and top of every entry in Pages are plain numbers.
inline constexpr int Any = INT_MIN; // auto-sized labels: their size follows the text

// What a caption or hint must read. kind picks which of the two other fields counts, and the other
// one is ignored.
struct ExpectedText {
    // Unchecked is the default, so an omitted or brace-empty ExpectedText, as in {"Image3", ...,
    // {}, L(215)}, says nothing about that property.
    enum Kind { Unchecked, Lang, Literal } kind = Unchecked;
    // Index of an entry of the language file, read only when kind is Lang. For example, L(29) asks
    // that the first-page Label2 shows entry 29.
    int lang = 0;
    // Read only when kind is Literal. Text("") demands an empty text, which is stricter than
    // Unchecked: the copy page's Label4 and both edits must be blank.
    std::string literal;
};
// Builds a Lang expectation. L(48) as the second ExpectedText of an entry expects entry 48 as that
// control's hint, as on SpeedButton15 of the first page.
inline ExpectedText L(int index) {
    return {ExpectedText::Lang, index, {}};
}
// Takes the string by value and moves it into the result, so a temporary like Text("D:\\") is not
// copied twice.
inline ExpectedText Text(std::string text) {
    return {ExpectedText::Literal, 0, std::move(text)};
}

// One visible control of a page, filled by aggregate initialisation in field order. {"Image3",
// 400, 119, 33, 33, {}, L(215)} therefore gives its place and size, leaves the text unchecked and
// asks for hint 215. Entries without a text or hint check only the bounds.
struct Expected {
    std::string control;
    // Pixel bounds of the control on the window. width and height may be Any for auto-sized
    // labels.
    int left, top, width, height;
    // Defaults to Unchecked, so the four-number entries such as Gauge1's compare bounds alone.
    ExpectedText text{};
    // Checked only when given as the sixth initialiser. An entry needs a text placeholder, {} or a
    // real one, before its hint.
    ExpectedText hint{};
};

// The expected state of one page of the left menu, keyed by the button that opens it.
struct PageTable {
    // Name of the menu button, e.g. "SpeedButton9" for the general settings tab.
    std::string button;
    // Every name listed in Pages appears in Pool, and none is Label1.
    std::vector<Expected> visible; // every other control of the pool is hidden
};
// GoogleTest calls this overload when it prints a PageTable, so a parameterised case is named by
// its button instead of a raw byte dump.
inline void PrintTo(const PageTable& page, std::ostream* out) {
    *out << page.button;
}

// The work-area pool; Label1, the page title, is always visible and checked apart.
inline const std::vector<std::string> Pool = {
    "Label2",         "Label3",          "Label4",        "Label5",        "Label6",        "Edit1",
    "Edit2",          "Image3",          "Image4",        "ComboBox1",     "ComboBox2",     "ComboBox3",
    "DriveComboBox1", "FilterComboBox1", "CheckListBox1", "LabeledEdit1",  "LabeledEdit2",  "StringGrid1",
    "SpinEdit1",      "Gauge1",          "CheckBox1",     "CheckBox2",     "CheckBox3",     "CheckBox4",
    "CheckBox5",      "checkbox6",       "SpeedButton12", "SpeedButton13", "SpeedButton14", "SpeedButton15",
    "SpeedButton16",  "SpeedButton17",   "SpeedButton20", "SpeedButton21", "SpeedButton22", "SpeedButton23",
    "SpeedButton24",  "SpeedButton25",   "SpeedButton26", "SpeedButton27", "SpeedButton28", "SpeedButton29",
    "SpeedButton30",  "SpeedButton31",   "SpeedButton32", "SpeedButton33", "SpeedButton34", "SpeedButton35",
};

// Each page opened from the welcome texts of a freshly created window; the finish-copying page
// with an empty job list, the damaged-media page with an empty list.
inline const std::vector<PageTable> Pages = {
    {"SpeedButton1",
     {
         {"Label2", 170, 105, 208, 84, L(29)},
         {"Label3", 170, 155, 206, 90, L(30)},
         {"Label4", 170, 300, Any, Any, Text("")},
         {"Edit1", 168, 120, 225, 22, Text("")},
         {"Edit2", 168, 170, 225, 22, Text("")},
         {"Image3", 400, 119, 33, 33, {}, L(215)},
         {"Image4", 400, 169, 33, 33, {}, L(216)},
         {"CheckBox1", 165, 208, 175, 17, L(33)},
         {"CheckBox2", 165, 224, 175, 17, L(34)},
         {"CheckBox3", 165, 240, 175, 17, L(35)},
         {"checkbox6", 165, 255, 170, 19, L(190)},
         {"Gauge1", 168, 280, 265, 20},
         {"SpeedButton13", 336, 200, 89, 20, L(36)},
         {"SpeedButton14", 336, 220, 89, 20, L(37)},
         {"SpeedButton15", 336, 240, 89, 20, L(38), L(48)},
     }},
    {"SpeedButton2",
     {
         {"ComboBox1", 168, 100, 145, 22, Text("D:\\")},
         {"Edit1", 168, 140, 150, 22},
         {"Image3", 325, 139, 33, 33, {}, L(218)},
         {"Label5", 170, 125, Any, Any, L(81)},
         {"SpeedButton16", 337, 95, 136, 20, L(43)},
         {"SpeedButton17", 345, 115, 120, 20, L(44)},
         {"SpeedButton23", 345, 135, 120, 20, L(80)},
         {"Label4", 170, 255, Any, Any},
         {"CheckListBox1", 168, 168, 289, 129},
     }},
    {"SpeedButton3",
     {
         {"DriveComboBox1", 168, 105, 145, 20},
         {"Label2", 170, 160, 208, 84, L(49)},
         {"Edit2", 168, 175, 225, 22},
         {"CheckBox1", 165, 208, 175, 17},
         {"CheckBox2", 165, 224, 175, 17},
         {"checkbox6", 165, 239, 170, 19},
         {"SpeedButton13", 336, 200, 89, 20},
         {"SpeedButton14", 336, 220, 89, 20},
         {"SpeedButton15", 336, 240, 89, 20, {}, L(173)},
         {"Gauge1", 168, 280, 265, 20},
         {"Image4", 400, 169, 33, 33, {}, L(218)},
         {"FilterComboBox1", 168, 135, 145, 22},
     }},
    {"SpeedButton4",
     {
         {"SpeedButton20", 168, 280, 95, 20, L(74)},
         {"SpeedButton21", 264, 280, 95, 20, L(75)},
         {"SpeedButton22", 360, 280, 95, 20, L(76)},
         {"CheckListBox1", 168, 185, 289, 90},
         {"LabeledEdit1", 230, 100, 227, 22},
         {"LabeledEdit2", 230, 120, 227, 22},
         {"Label2", 170, 145, 999, 84, L(67)},
         {"Label3", 170, 160, 999, 90, L(68)},
     }},
    {"SpeedButton8",
     {
         {"Gauge1", 168, 280, 265, 20},
         {"DriveComboBox1", 168, 120, 145, 20},
         {"Label2", 170, 155, 208, 84, L(54)},
         {"Edit2", 168, 170, 225, 22},
         {"SpeedButton13", 336, 200, 89, 20},
         {"SpeedButton14", 336, 220, 89, 20},
         {"SpeedButton15", 336, 240, 89, 20, {}, L(48)},
         {"SpeedButton32", 320, 110, 106, 22, L(142)},
         {"SpeedButton33", 320, 135, 106, 22, L(143)},
         {"Label6", 170, 104, Any, Any},
         {"CheckBox2", 165, 224, 175, 17},
         {"checkbox6", 165, 239, 170, 19},
         {"Image4", 400, 169, 33, 33, {}, L(217)},
     }},
    {"SpeedButton5",
     {
         {"CheckListBox1", 168, 168, 289, 110},
         {"Label4", 170, 105, Any, Any, L(86)},
         {"Label5", 170, 120, Any, Any, L(87)},
         {"Edit1", 225, 140, 232, 22},
         {"Label6", 170, 143, Any, Any, L(88)},
         {"SpeedButton24", 360, 280, 95, 20, L(89)},
         {"SpeedButton25", 264, 280, 95, 20, L(90)},
         {"SpeedButton26", 168, 280, 95, 20, L(91)},
     }},
    {"SpeedButton6",
     {
         {"DriveComboBox1", 168, 120, 145, 20},
         {"SpeedButton12", 320, 119, 115, 22, L(28)},
     }},
    {"SpeedButton7",
     {
         {"DriveComboBox1", 168, 110, 145, 20},
         {"SpeedButton28", 168, 136, 92, 22, L(110)},
         {"SpeedButton29", 352, 136, 92, 22, L(111)},
         {"SpeedButton30", 352, 115, 92, 22, L(113)},
         {"SpeedButton31", 170, 303, 160, 22, L(136)},
         {"StringGrid1", 168, 165, 274, 134},
         {"SpinEdit1", 265, 136, 82, 23, Text("1"), L(112)},
     }},
    {"SpeedButton9", // the general tab, with every setting 0
     {
         {"Label2", 170, 110, Any, Any, L(193)},
         {"ComboBox1", 168, 125, 145, 22, L(194)},
         {"Label3", 170, 165, Any, Any, L(15)},
         {"ComboBox2", 168, 180, 145, 22, L(21)},
         {"CheckBox4", 168, 210, 300, 16, L(60)},
         {"CheckBox5", 168, 230, 340, 16, L(61)},
         {"SpeedButton12", 360, 250, 115, 22, L(27)},
         {"SpeedButton27", 340, 80, 130, 20, L(192)},
         {"SpeedButton34", 340, 100, 130, 20, L(191)},
         {"SpeedButton35", 340, 120, 130, 20, L(92)},
     }},
    {"SpeedButton10",
     {
         {"Label6", 170, 150, Any, Any, L(153)},
         {"Edit2", 168, 170, 225, 22},
         {"SpeedButton12", 168, 210, 140, 22, L(151)},
         {"Image3", 400, 169, 33, 33, {}, L(219)},
     }},
};

} // namespace pages_test
