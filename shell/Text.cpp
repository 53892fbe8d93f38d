/*
 * Upper-cases text byte by byte; titleIs compares both sides through AnsiUpperCase, so case never
 * decides a page match, and exactlyBold compares a whole font style set.
 */
#include "shell/Text.h"

#include "shell/Form1.h"

namespace shell {

std::string AnsiUpperCase(const std::string& text) {
    std::string upper = text;
    for (char& ch : upper) {
        auto c = static_cast<unsigned char>(ch);
        // Each byte in these ranges moves down by 0x20, e.g. 'a' (0x61) becomes 'A' (0x41).
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c -= 0x20;
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            c -= 0x10;
        else if (c == 0xFF)
            c = 0x9F;
        ch = static_cast<char>(c);
    }
    return upper;
}

bool titleIs(const TForm1& form, const std::string& caption) {
    return AnsiUpperCase(form.Label1->caption()) == AnsiUpperCase(caption);
}

bool exactlyBold(const vcl::TControl& control) {
    // A set comparison, so bold together with italic or underline does not count as exactly bold.
    return control.font().style() == vcl::TFontStyles{vcl::fsBold};
}

} // namespace shell
