/*
 * Holds the work area's layout tables and applies them to the form's controls by name. Each page
 * has an array of rows, and one reset array is shared by all pages. The dispatcher applies
 * ResetRows first, which hides every pool control and puts the shared ones back in their usual
 * places. It then applies the rows that PageRows finds for the clicked menu button. AudioListRows
 * and JobListRows are applied later by their pages. A row's shown defaults to Show, so listing a
 * control is enough to show it, and because rows run in order a later row on the same control
 * wins.
 */
#include "shell/PagesLayout.h"

#include "shell/Globals.h"
#include "vcl/Form.h"
#include "vcl/StdCtrls.h"

#include <map>
#include <stdexcept>

namespace shell::pages {

namespace {

// These are short names for the two visibility values the tables spell out; a row that names
// neither shows its control.
constexpr Shown Hide = Shown::Hide;
constexpr Shown Same = Shown::Unchanged;

// Every page starts from this state. A field that a page's row leaves at Keep inherits the value
// set here; for example, Edit1 stays at left 168, top 120, width 225 on the copy-files page. A
// control left out of this array would keep whatever visibility the previous page gave it.
const Row Reset[] = {
    {.control = "ComboBox1", .top = 120, .shown = Hide},
    {.control = "Edit1", .left = 168, .top = 120, .width = 225, .shown = Hide},
    {.control = "Image3", .left = 400, .top = 119, .hint = Emptied, .shown = Hide},
    {.control = "Label5", .top = 315, .shown = Hide},
    {.control = "Label4", .top = 235, .shown = Hide},
    {.control = "Label6", .top = 104, .shown = Hide},
    {.control = "SpeedButton12", .width = 115, .shown = Hide},
    {.control = "Label2", .width = 208, .wrap = Wrap::On, .shown = Hide},
    {.control = "Label3", .width = 206, .wrap = Wrap::On, .shown = Hide},
    {.control = "DriveComboBox1", .top = 120, .shown = Hide},
    {.control = "CheckBox1", .top = 208, .shown = Hide},
    {.control = "CheckBox2", .top = 224, .shown = Hide},
    {.control = "CheckBox3", .top = 240, .shown = Hide},
    {.control = "CheckListBox1", .top = 168, .height = 129, .shown = Hide},
    {.control = "Image4", .hint = Emptied, .shown = Hide},
    {.control = "SpeedButton15", .hint = Emptied, .shown = Hide},
    {.control = "Edit2", .shown = Hide},
    {.control = "ComboBox2", .shown = Hide},
    {.control = "ComboBox3", .shown = Hide},
    {.control = "FilterComboBox1", .shown = Hide},
    {.control = "LabeledEdit1", .shown = Hide},
    {.control = "LabeledEdit2", .shown = Hide},
    {.control = "StringGrid1", .shown = Hide},
    {.control = "SpinEdit1", .shown = Hide},
    {.control = "Gauge1", .shown = Hide},
    {.control = "CheckBox4", .shown = Hide},
    {.control = "CheckBox5", .shown = Hide},
    {.control = "checkbox6", .shown = Hide},
    {.control = "SpeedButton13", .shown = Hide},
    {.control = "SpeedButton14", .shown = Hide},
    {.control = "SpeedButton16", .shown = Hide},
    {.control = "SpeedButton17", .shown = Hide},
    {.control = "SpeedButton20", .shown = Hide},
    {.control = "SpeedButton21", .shown = Hide},
    {.control = "SpeedButton22", .shown = Hide},
    {.control = "SpeedButton23", .shown = Hide},
    {.control = "SpeedButton24", .shown = Hide},
    {.control = "SpeedButton25", .shown = Hide},
    {.control = "SpeedButton26", .shown = Hide},
    {.control = "SpeedButton27", .shown = Hide},
    {.control = "SpeedButton28", .shown = Hide},
    {.control = "SpeedButton29", .shown = Hide},
    {.control = "SpeedButton30", .shown = Hide},
    {.control = "SpeedButton31", .shown = Hide},
    {.control = "SpeedButton32", .shown = Hide},
    {.control = "SpeedButton33", .shown = Hide},
    {.control = "SpeedButton34", .shown = Hide},
    {.control = "SpeedButton35", .shown = Hide},
};

// Rows that give only a name, such as Gauge1, just show the control where it already is.
const Row CopyFiles[] = {
    {.control = "Label2", .left = 170, .top = 105, .text = Lang(29), .align = Align::Left},
    {.control = "Label3", .left = 170, .top = 155, .text = Lang(30), .align = Align::Left},
    {.control = "Label4", .top = 300, .text = Emptied},
    {.control = "Edit1", .left = 168, .top = 120, .width = 225, .text = Emptied},
    {.control = "Edit2", .top = 170, .text = Emptied},
    {.control = "Image3", .left = 400, .top = 119, .hint = Lang(215)},
    {.control = "Image4", .left = 400, .top = 169, .hint = Lang(216)},
    {.control = "CheckBox1", .top = 208},
    {.control = "CheckBox2", .top = 224},
    {.control = "CheckBox3", .top = 240},
    {.control = "checkbox6", .top = 255},
    {.control = "Gauge1"},
    {.control = "SpeedButton13"},
    {.control = "SpeedButton14"},
    {.control = "SpeedButton15", .hint = Lang(48)},
};

// CheckListBox1 stays hidden here; AudioListRows shows it after the page's own steps.
const Row AudioCd[] = {
    {.control = "ComboBox1", .top = 100},
    {.control = "Edit1", .top = 140, .width = 150},
    {.control = "Image3", .left = 325, .top = 139, .hint = Lang(218)},
    {.control = "Label5", .top = 125, .text = Lang(81)},
    {.control = "SpeedButton16"},
    {.control = "SpeedButton17"},
    {.control = "SpeedButton23"},
    {.control = "Label4", .top = 255},
};

const Row AudioList[] = {
    {.control = "CheckListBox1", .left = 168, .top = 168, .width = 289, .height = 129},
};

const Row WholeMedium[] = {
    {.control = "DriveComboBox1", .top = 105},
    {.control = "Label2", .left = 170, .top = 160, .text = Lang(49), .align = Align::Left},
    {.control = "Edit2", .top = 175},
    {.control = "CheckBox1", .top = 208},
    {.control = "CheckBox2", .top = 224},
    {.control = "checkbox6", .top = 239},
    {.control = "SpeedButton13"},
    {.control = "SpeedButton14"},
    {.control = "SpeedButton15", .hint = Lang(173)},
    {.control = "Gauge1"},
    {.control = "Image4", .left = 400, .top = 169, .hint = Lang(218)},
    {.control = "FilterComboBox1"},
};

// The labelled edits and labels of this page come from JobListRows, which is applied after the
// page's steps.
const Row FinishCopying[] = {
    {.control = "SpeedButton20"},
    {.control = "SpeedButton21"},
    {.control = "SpeedButton22"},
    {.control = "CheckListBox1", .top = 185, .height = 90},
};

// A width of 999 with wrapping off keeps each label on one line, whatever the length of its text.
const Row JobList[] = {
    {.control = "LabeledEdit1"},
    {.control = "LabeledEdit2"},
    {.control = "Label2", .left = 170, .top = 145, .width = 999, .align = Align::Left, .wrap = Wrap::Off},
    {.control = "Label3", .left = 170, .top = 160, .width = 999, .align = Align::Left, .wrap = Wrap::Off},
};

const Row DiskImage[] = {
    {.control = "Gauge1"},
    {.control = "DriveComboBox1", .top = 120},
    {.control = "Label2", .left = 170, .top = 155, .text = Lang(54), .align = Align::Left},
    {.control = "Edit2", .top = 170},
    {.control = "SpeedButton13"},
    {.control = "SpeedButton14"},
    {.control = "SpeedButton15", .hint = Lang(48)},
    {.control = "SpeedButton32"},
    {.control = "SpeedButton33"},
    {.control = "Label6", .top = 104},
    {.control = "CheckBox2", .top = 224},
    {.control = "checkbox6", .top = 239},
    {.control = "Image4", .left = 400, .top = 169, .hint = Lang(217)},
};

// Edit1 starts at 225 with width 232, so its right edge is at 457, the same as the audio list's
// (168 + 289).
const Row DamagedMedia[] = {
    {.control = "CheckListBox1", .top = 168, .height = 110},
    {.control = "Label4", .top = 105, .text = Lang(86)},
    {.control = "Label5", .top = 120, .text = Lang(87)},
    {.control = "Edit1", .left = 225, .top = 140, .width = 232},
    {.control = "Label6", .top = 143, .text = Lang(88)},
    {.control = "SpeedButton24"},
    {.control = "SpeedButton25"},
    {.control = "SpeedButton26"},
};

// SpeedButton12 keeps width 115, because 140 is the width by which the secure-delete page is
// recognised.
const Row Format[] = {
    {.control = "DriveComboBox1", .top = 120},
    {.control = "SpeedButton12", .left = 320, .top = 119, .width = 115, .text = Lang(28)},
};

const Row Sectors[] = {
    {.control = "DriveComboBox1", .top = 110},
    {.control = "SpeedButton28"},
    {.control = "SpeedButton29"},
    {.control = "SpeedButton30"},
    {.control = "SpeedButton31"},
    {.control = "StringGrid1"},
    {.control = "SpinEdit1"},
};

// The tabs show the two labels; the page only places them.
const Row SettingsPage[] = {
    {.control = "Label2", .left = 170, .align = Align::Left, .shown = Same},
    {.control = "Label3", .left = 170, .align = Align::Left, .shown = Same},
    {.control = "SpeedButton12", .left = 360, .top = 250, .text = Lang(27)},
    {.control = "SpeedButton27", .text = Lang(192)},
    {.control = "SpeedButton34", .text = Lang(191)},
    {.control = "SpeedButton35", .text = Lang(92)},
};

// Image3 goes to the top of Image4 as well, which the page does in code.
const Row SecureDelete[] = {
    {.control = "Label6", .top = 150, .text = Lang(153)},
    {.control = "Edit2"},
    {.control = "SpeedButton12", .left = 168, .top = 210, .width = 140, .text = Lang(151)},
    {.control = "Image3", .left = 400, .hint = Lang(219)},
};

// Turns Lang into its LangTexts entry and Empty into an empty string; Apply never passes Unchanged
// here.
std::string textOf(TextFrom from) {
    return from.kind == TextFrom::Lang ? LangTexts.at(from.index) : std::string();
}

} // namespace

// These are views over the static arrays above, so they stay valid for the whole run.
const std::span<const Row> ResetRows = Reset;
const std::span<const Row> AudioListRows = AudioList;
const std::span<const Row> JobListRows = JobList;

// A name with no page, including a misspelt one, gives an empty span, which Apply runs as no rows.
std::span<const Row> PageRows(const std::string& button) {
    static const std::map<std::string, std::span<const Row>> pages = {
        {"SpeedButton1", CopyFiles},     {"SpeedButton2", AudioCd},   {"SpeedButton3", WholeMedium},
        {"SpeedButton4", FinishCopying}, {"SpeedButton8", DiskImage}, {"SpeedButton5", DamagedMedia},
        {"SpeedButton6", Format},        {"SpeedButton7", Sectors},   {"SpeedButton9", SettingsPage},
        {"SpeedButton10", SecureDelete},
    };
    auto page = pages.find(button);
    return page == pages.end() ? std::span<const Row>() : page->second;
}

// Per row, the order is bounds, text, hint, label settings, then visibility. A faulty row throws
// when it is reached, after the earlier rows have already taken effect.
void Apply(vcl::TForm& form, std::span<const Row> rows) {
    for (const Row& row : rows) {
        vcl::TControl* c = form.findControl(row.control);
        if (!c)
            throw std::logic_error(std::string("page layout names no control of the form: ") + row.control);
        // Keep fields take the control's current value, so one setBounds call covers all four
        // bounds. For example, the Format row on SpeedButton12 with height h gives setBounds(320,
        // 119, 115, h).
        c->setBounds(row.left == Keep ? c->left() : row.left, row.top == Keep ? c->top() : row.top,
                     row.width == Keep ? c->width() : row.width,
                     row.height == Keep ? c->height() : row.height);
        if (row.text.kind != TextFrom::Unchanged) c->setText(textOf(row.text));
        if (row.hint.kind != TextFrom::Unchanged) c->setHint(textOf(row.hint));
        // This check runs only when the row asks for a label setting, so aligning or wrapping
        // anything that is not a TLabel throws rather than being ignored.
        if (row.align != Align::Unchanged || row.wrap != Wrap::Unchanged) {
            auto* label = dynamic_cast<vcl::TLabel*>(c);
            if (!label)
                throw std::logic_error(std::string("page layout aligns a control that is no label: ") +
                                       row.control);
            // Align has only Left besides Unchanged, so a row that sets only the wrapping leaves
            // the alignment as it is.
            if (row.align == Align::Left) label->setAlignment(vcl::taLeftJustify);
            if (row.wrap != Wrap::Unchanged) label->setWordWrap(row.wrap == Wrap::On);
        }
        // Visibility is set last, so a control appears only once its place and text are set.
        if (row.shown != Shown::Unchanged) c->setVisible(row.shown == Shown::Show);
    }
}

} // namespace shell::pages
