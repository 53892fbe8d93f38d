// Text rules of the main window that several handlers share: upper case by the ANSI code page's
// rules, and the page tests that read the page on show back from the controls.
#pragma once

#include <string>

namespace vcl {
class TControl;
}

namespace shell {

class TForm1;

// Upper case by the rules of the ANSI code page (Windows-1252): a to z and the accented small
// letters of the page; every other byte stays.
std::string AnsiUpperCase(const std::string& text);

// The page title (Label1's caption) equals `caption`, both upper-cased by AnsiUpperCase.
bool titleIs(const TForm1& form, const std::string& caption);

// The font style of the control is exactly bold (bold alone): an open settings tab or a chosen
// image direction.
bool exactlyBold(const vcl::TControl& control);

} // namespace shell
