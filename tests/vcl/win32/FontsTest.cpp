// The faces the programs name must draw real text under Wine (tools/wine-fonts.sh sets the
// prefix up): each is found under its own name and has glyphs for its letters.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A face name and a CreateFontA height; a negative height asks GDI for that character height in
// pixels, without the internal leading.
struct Face {
    const char* name;
    int height;
};

class Fonts : public ::testing::TestWithParam<Face> {};

TEST_P(Fonts, FaceIsFoundAndHasGlyphs) {
    // The font must be selected into a device context before GetTextFaceA can report the face GDI
    // actually matched.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font =
        CreateFontA(GetParam().height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, GetParam().name);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    WORD glyphs[8] = {};
    const char text[] = "AgZz09%x";
    // GGI_MARK_NONEXISTING_GLYPHS makes each character the font lacks come back as 0xFFFF, which
    // the loop below looks for. The count 8 covers the eight letters of text, not its terminator.
    GetGlyphIndicesA(dc, text, 8, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, 8, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);

    // The checks run after the font and DC are released, so a failing expectation leaks no GDI
    // object.
    EXPECT_STREQ(face, GetParam().name) << "the face was replaced by another one";
    for (WORD g : glyphs)
        EXPECT_NE(g, 0xFFFF) << "a letter has no glyph in " << GetParam().name;
    // On average each of the eight letters must be more than three pixels wide.
    EXPECT_GT(size.cx, 8 * 3) << "text of eight letters is too narrow to be real text";
}

INSTANTIATE_TEST_SUITE_P(ProgramFaces, Fonts,
                         ::testing::Values(Face{"Arial", -11}, Face{"Arial", -16}, Face{"Tahoma", -11},
                                           Face{"Tahoma", -9}, Face{"MS Sans Serif", -11}),
                         [](const auto& info) {
                             // Builds the test name from the face and height, because gtest names
                             // take only letters, digits and underscores. For example, {"MS Sans
                             // Serif", -11} becomes MS_Sans_Serif_11.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n + "_" + std::to_string(-info.param.height);
                         });

} // namespace
