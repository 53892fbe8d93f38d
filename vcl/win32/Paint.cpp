// The looks we draw ourselves: labels and flat buttons over the form's picture, the check-box
// pack's marks, the pie gauge, pictures, the lines of the check list and the folder list.
#include "vcl/win32/Win32.h"

#include "vcl/FileCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/Lists.h"
#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace vcl::win32 {

// Holds the GDI drawing for controls the backend paints itself, plus the colour and font
// conversions the whole backend uses. colorRef turns a model colour into a COLORREF: with the top
// byte 0xFF, the low byte is a system colour index; otherwise the top byte is dropped, so
// 0x00123456 stays 0x123456. fontFor keeps one HFONT per font description for the whole process.
// The Selected and Owned wrappers restore or delete GDI objects at scope end. Each paint function
// casts the control to the class its kind implies, so callers must pass the right kind.
// Owner-drawn list lines share lineBackground and lineText for selection colours, text and focus.
COLORREF colorRef(TColor color) {
    if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(int(color & 0xFF));
    return color & 0xFFFFFF;
}

// The key is name, height and the four style flags; colour is left out because it is set at draw
// time. One description always yields the same HFONT, and none is ever deleted, so callers can
// select one without owning it.
HFONT fontFor(const TFont& font) {
    using Key = std::tuple<std::string, int, bool, bool, bool, bool>;
    static std::map<Key, HFONT> cache;
    TFontStyles s = font.style();
    Key key{font.name(),          font.height(),           s.contains(fsBold),
            s.contains(fsItalic), s.contains(fsUnderline), s.contains(fsStrikeOut)};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    HFONT f =
        CreateFontA(font.height(), 0, 0, 0, s.contains(fsBold) ? FW_BOLD : FW_NORMAL, s.contains(fsItalic),
                    s.contains(fsUnderline), s.contains(fsStrikeOut), DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.name().c_str());
    cache.emplace(key, f);
    return f;
}

void drawPicture(HDC dc, int x, int y, const TBitmap& picture, bool transparent) {
    if (picture.empty()) return;
    int w = picture.width(), h = picture.height();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so the model's first pixel row is the top row.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> bgrx(picture.pixels().size());
    for (size_t i = 0; i < bgrx.size(); ++i) {
        TColor c = picture.pixels()[i];
        // Swaps the low and high colour bytes, because a 32-bit DIB stores blue in the low byte.
        // Example: 0x00112233 becomes 0x00332211.
        bgrx[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    if (!transparent) {
        SetDIBitsToDevice(dc, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bgrx.data(), &bi, DIB_RGB_COLORS);
        return;
    }
    // A transparent picture leaves out the colour of its bottom left pixel, as the class library does.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    SetDIBitsToDevice(mem, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bgrx.data(), &bi, DIB_RGB_COLORS);
    TransparentBlt(dc, x, y, w, h, mem, 0, 0, w, h, colorRef(picture.pixel(0, h - 1)));
    // The bitmap is deselected before it is deleted, since a bitmap still selected into a DC
    // cannot be freed.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

namespace {

// Selects an object for one scope and puts back the previous one on exit; it deletes nothing. It
// cannot be copied, so the restore runs once.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(dc_, old_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// RAII for a GDI object we create.
template <class H> class Owned {
  public:
    // Deletes the object with DeleteObject at scope end; the conversion to H lets it be passed
    // straight to GDI calls. Not for fontFor's fonts, which the cache keeps.
    explicit Owned(H h) : h_(h) {}
    ~Owned() { DeleteObject(h_); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    operator H() const { return h_; }

  private:
    H h_;
};

// Text of a disabled control, engraved as the system draws it.
void drawText(HDC dc, const std::string& text, RECT r, UINT flags, COLORREF color, bool enabled) {
    SetBkMode(dc, TRANSPARENT);
    // A disabled text is drawn twice: first in the highlight colour offset by (1,1), then in the
    // shadow colour at its place.
    if (!enabled) {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), int(text.size()), &shifted, flags);
        color = GetSysColor(COLOR_BTNSHADOW);
    }
    SetTextColor(dc, color);
    DrawTextA(dc, text.c_str(), int(text.size()), &r, flags);
}

// A new brush is made for each call and freed on return.
void fillRect(HDC dc, const RECT& r, COLORREF color) {
    Owned<HBRUSH> brush(CreateSolidBrush(color));
    FillRect(dc, &r, brush);
}

} // namespace

// Only a TLabel fills its own background, wraps and aligns. A transparent label and every other
// kind draw left-aligned text over what is already there, such as the form's picture.
void paintLabel(HDC dc, const RECT& r, TControl& control, const std::string& text) {
    UINT flags = DT_EXPANDTABS;
    TAlignment align = taLeftJustify;
    if (control.kind() == ControlKind::Label) {
        auto& label = static_cast<TLabel&>(control);
        if (!label.transparent()) fillRect(dc, r, colorRef(label.color()));
        if (label.wordWrap()) flags |= DT_WORDBREAK;
        align = label.alignment();
    }
    flags |= align == taCenter ? DT_CENTER : align == taRightJustify ? DT_RIGHT : DT_LEFT;
    Selected font(dc, fontFor(control.font()));
    drawText(dc, text, r, flags, colorRef(control.font().color()), control.enabled());
}

TPoint labelExtent(const TFont& font, const std::string& text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(screen, fontFor(font));
    SIZE size{};
    GetTextExtentPoint32A(screen, text.c_str(), int(text.size()), &size);
    // An empty text measures zero high, so it takes the font's line height instead.
    if (text.empty()) {
        TEXTMETRICA tm;
        GetTextMetricsA(screen, &tm);
        size.cy = tm.tmHeight;
    }
    SelectObject(screen, oldFont);
    // Wine draws a long text a pixel or two wider than it measures it, which would cut the last
    // letter of a label sized to the measure; so the text is drawn once off screen and the label
    // takes the width its ink reaches.
    const int width = size.cx + size.cy + 8, height = size.cy;
    if (!text.empty() && height > 0) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        Owned<HBITMAP> bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        HDC dc = CreateCompatibleDC(screen);
        if (bitmap && bits && dc) {
            auto* pixels = static_cast<std::uint32_t*>(bits);
            // White background and black text, so any non-white pixel is ink.
            std::fill(pixels, pixels + std::size_t(width) * height, 0x00FFFFFFu);
            HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
            HGDIOBJ old = SelectObject(dc, fontFor(font));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            RECT r{0, 0, width, height};
            DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_EXPANDTABS | DT_LEFT);
            // Makes sure the drawing has reached the DIB's bits before they are read directly.
            GdiFlush();
            int reach = 0;
            // Each row is scanned from the right down to the current reach, so reach ends one past
            // the rightmost ink column of any row. Example: with ink up to column 52 and a measure
            // of 50, the width becomes 53.
            for (int y = 0; y < height; ++y)
                for (int x = width - 1; x >= reach; --x)
                    if ((pixels[std::size_t(y) * width + x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
                        reach = x + 1;
                        break;
                    }
            // The width is never narrower than the measure.
            size.cx = std::max<LONG>(size.cx, reach);
            SelectObject(dc, old);
            SelectObject(dc, oldBitmap);
        }
        if (dc) DeleteDC(dc);
    }
    ReleaseDC(nullptr, screen);
    return {size.cx, size.cy};
}

// Flat look: an edge only when enabled and hovered (raised) or pressed (sunken); a pressed caption
// moves by (1,1).
void paintSpeedButton(HDC dc, const RECT& r, TControl& button, bool pressed, bool hot) {
    RECT edge = r;
    if (button.enabled() && (pressed || hot))
        DrawEdge(dc, &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    RECT text = r;
    if (pressed) OffsetRect(&text, 1, 1);
    Selected font(dc, fontFor(button.font()));
    drawText(dc, button.caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
             colorRef(button.font().color()), button.enabled());
}

// Draws a 13x13 sunken box, white when enabled and button face when not. imageType picks the ink
// from three colours, using the first when out of range, and igHookRed draws a hook where the
// others draw a cross. Disabled marks use the grey-text colour.
void paintCheckMark(HDC dc, int x, int y, int imageType, bool checked, bool enabled) {
    RECT box{x, y, x + 13, y + 13};
    fillRect(dc, box, enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    if (!checked) return;
    COLORREF colors[] = {RGB(0, 0, 192), RGB(208, 0, 0), RGB(0, 144, 0)};
    COLORREF ink =
        enabled ? colors[imageType >= 0 && imageType < 3 ? imageType : 0] : GetSysColor(COLOR_GRAYTEXT);
    Owned<HPEN> pen(CreatePen(PS_SOLID, 2, ink));
    Selected usePen(dc, pen);
    if (imageType == int(igHookRed)) {
        POINT hook[] = {{x + 3, y + 6}, {x + 5, y + 9}, {x + 10, y + 3}};
        Polyline(dc, hook, 3);
    } else {
        MoveToEx(dc, x + 3, y + 3, nullptr);
        LineTo(dc, x + 10, y + 10);
        MoveToEx(dc, x + 9, y + 3, nullptr);
        LineTo(dc, x + 2, y + 10);
    }
}

void paintPCheck(HDC dc, const RECT& r, TControl& control, bool focused) {
    auto& box = static_cast<TPCheck&>(control);
    // Centres the box vertically. Example: a 21-pixel-high rect puts it 4 pixels down.
    int top = (r.bottom - r.top - 13) / 2;
    paintCheckMark(dc, r.left, r.top + top, int(box.imageType()), box.checked(), box.enabled());
    // The caption starts 18 pixels in: the 13-pixel box plus a gap.
    RECT text{r.left + 18, r.top, r.right, r.bottom};
    Selected font(dc, fontFor(box.font()));
    drawText(dc, box.caption(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, colorRef(box.font().color()),
             box.enabled());
    if (focused && !box.caption().empty()) {
        RECT used = text;
        // Measures the caption so the focus rectangle hugs the text rather than the whole control.
        // Example: r.bottom 21 and text height 13 give a focus rect from y 3 to 18.
        DrawTextA(dc, box.caption().c_str(), -1, &used, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        int h = used.bottom - used.top;
        RECT focus{used.left - 1, (r.bottom - h) / 2 - 1, used.right + 1, (r.bottom + h) / 2 + 1};
        DrawFocusRect(dc, &focus);
    }
}

void paintGauge(HDC dc, const RECT& r, TControl& control) {
    auto& gauge = static_cast<TGauge&>(control);
    int w = r.right - r.left, h = r.bottom - r.top;
    int percent = gauge.percentDone();
    Owned<HBRUSH> back(CreateSolidBrush(colorRef(gauge.backColor())));
    Owned<HBRUSH> fore(CreateSolidBrush(colorRef(gauge.foreColor())));
    Selected pen(dc, GetStockObject(BLACK_PEN));
    {
        Selected brush(dc, back);
        // The whole background shape is drawn first with a black outline; the filled part goes
        // over it.
        if (gauge.gaugeKind() == gkPie)
            Ellipse(dc, 0, 0, w, h);
        else
            Rectangle(dc, 0, 0, w, h);
    }
    if (percent > 0) {
        Selected brush(dc, fore);
        if (gauge.gaugeKind() == gkPie) {
            // The slice grows clockwise from twelve o'clock.
            double angle = 3.14159265358979 * (percent / 50.0 + 0.5);
            int mx = w / 2, my = h / 2;
            // At 100 or more the whole ellipse is filled instead of a slice.
            if (percent >= 100)
                Ellipse(dc, 0, 0, w, h);
            else
                Pie(dc, 0, 0, w, h, int(std::lround(mx * (1 - std::cos(angle)))),
                    int(std::lround(my * (1 - std::sin(angle)))), mx, 0);
        } else {
            // Stays inside the one-pixel outline. Example: w 102 and 40 percent fill x from 1 to
            // 41.
            RECT filled{1, 1, 1 + (w - 2) * percent / 100, h - 1};
            FillRect(dc, &filled, fore);
        }
    }
    std::string text = std::to_string(percent) + "%";
    Selected font(dc, fontFor(gauge.font()));
    RECT all{0, 0, w, h};
    // The percentage is always drawn as enabled, centred over both parts.
    drawText(dc, text, all, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colorRef(gauge.font().color()), true);
}

void paintImage(HDC dc, const RECT&, TControl& control) {
    auto& image = static_cast<TImage&>(control);
    // The picture is drawn unscaled at the control's top-left corner; the rect goes unused.
    drawPicture(dc, 0, 0, image.picture(), image.transparent());
}

namespace {

// Background, text colour and focus of an owner-drawn line.
COLORREF lineBackground(const DRAWITEMSTRUCT& item, TControl& list) {
    bool selected = item.itemState & ODS_SELECTED;
    // Selected lines take the highlight colours, the others the list's colour; the text colour is
    // returned to match the fill.
    fillRect(item.hDC, item.rcItem, selected ? GetSysColor(COLOR_HIGHLIGHT) : colorRef(list.color()));
    return selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colorRef(list.font().color());
}

void lineText(const DRAWITEMSTRUCT& item, TControl& list, const std::string& text, int indent,
              COLORREF color) {
    RECT r = item.rcItem;
    r.left += indent;
    Selected font(item.hDC, fontFor(list.font()));
    drawText(item.hDC, text, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, color, list.enabled());
    // The focus rectangle spans the whole line and is drawn after the text.
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        DrawFocusRect(item.hDC, &focus);
    }
}

void paintFolder(HDC dc, int x, int y, bool open) {
    // An open folder is a lighter yellow. The shape is a tab and body 14 pixels wide and 10 high,
    // starting two pixels below y.
    Owned<HBRUSH> yellow(CreateSolidBrush(open ? RGB(255, 232, 140) : RGB(240, 200, 80)));
    Owned<HPEN> edge(CreatePen(PS_SOLID, 1, RGB(150, 110, 20)));
    Selected pen(dc, edge);
    Selected brush(dc, yellow);
    POINT tab[] = {{x, y + 2},      {x + 5, y + 2},   {x + 6, y + 3},
                   {x + 13, y + 3}, {x + 13, y + 11}, {x, y + 11}};
    Polygon(dc, tab, 6);
}

} // namespace

void paintCheckListItem(const DRAWITEMSTRUCT& item, TControl& control) {
    auto& list = static_cast<TCheckListBox&>(control);
    // A line the model no longer has is skipped, as is itemID -1, which the list box sends when it
    // is empty.
    if (int(item.itemID) < 0 || int(item.itemID) >= list.count()) return;
    COLORREF text = lineBackground(item, control);
    RECT r = item.rcItem;
    int top = r.top + (r.bottom - r.top - 13) / 2;
    // The system's check box frame sits 2 pixels in; the text starts at 19.
    RECT box{r.left + 2, top, r.left + 15, top + 13};
    DrawFrameControl(item.hDC, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (list.checked(int(item.itemID)) ? DFCS_CHECKED : 0) |
                         (list.enabled() ? 0 : DFCS_INACTIVE));
    lineText(item, control, list.items()[item.itemID], 19, text);
}

void paintDirectoryItem(const DRAWITEMSTRUCT& item, TControl& control) {
    std::vector<std::string> lines;
    int pathLines = 0;
    if (control.kind() == ControlKind::DirectoryListBox) {
        auto& list = static_cast<TDirectoryListBox&>(control);
        lines = list.items();
        pathLines = list.pathLines();
    } else {
        lines = {static_cast<TDirectoryOutline&>(control).directory()};
        pathLines = 1;
    }
    int line = int(item.itemID);
    if (line < 0 || line >= int(lines.size())) return;
    COLORREF text = lineBackground(item, control);
    int depth = line < pathLines ? line : pathLines;
    int x = item.rcItem.left + 2 + depth * 8;
    paintFolder(item.hDC, x, item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - 13) / 2,
                line < pathLines);
    // The text starts 17 pixels past the folder, measured from the line's left edge.
    lineText(item, control, lines[size_t(line)], x + 17 - item.rcItem.left, text);
}

} // namespace vcl::win32
