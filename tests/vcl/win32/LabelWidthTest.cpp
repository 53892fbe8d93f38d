// A label that sizes itself to its caption must show the whole caption: Wine draws a long text a
// pixel or two wider than it measures it, so the room is taken from where the letters reach.
#include "vcl/Font.h"
#include "vcl/win32/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rightmost column the text's letters reach when drawn as a label draws it, in a wide bitmap.
int inkReach(const vcl::TFont& font, const std::string& text) {
    const int width = 600, height = 40;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill(pixels, pixels + width * height, 0x00FFFFFFu);
    HGDIOBJ oldFont = SelectObject(dc, vcl::win32::fontFor(font));
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, width, height};
    DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_EXPANDTABS | DT_LEFT);
    GdiFlush();
    int reach = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[y * width + x] & 0x00FFFFFFu) != 0x00FFFFFFu && x + 1 > reach) reach = x + 1;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return reach;
}

TEST(LabelWidth, EveryLetterOfTheCaptionLiesWithinTheLabel) {
    vcl::TFont font;
    font.setName("Arial");
    font.setSize(8);
    const std::vector<std::string> captions = {
        "Laufwerk als Abbild sichern", "Abbild zur\xFC" "ckschreiben", "Cr\xE9" "er l'image du lecteur",
        "Copy the drive to an image",  "Datei kopieren", "Fichier image \xE0 cr\xE9" "er :", "W", "n"};
    for (const auto& caption : captions) {
        const int reach = inkReach(font, caption);
        ASSERT_GT(reach, 0) << "nothing drawn for \"" << caption << "\"";
        EXPECT_GE(vcl::win32::labelExtent(font, caption).X, reach) << "\"" << caption << "\" is cut";
    }
    EXPECT_GT(vcl::win32::labelExtent(font, "").Y, 0) << "an empty label keeps a line's height";
}

} // namespace
