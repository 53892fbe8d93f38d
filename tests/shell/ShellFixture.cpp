/*
 * Builds the fake program world each shell test runs in. The constructor clears the program-wide
 * shell globals and engine job state, then sets up a Windows XP version, two security groups, two
 * drives and a fresh application; the destructor closes the engines' files and resets the globals
 * again. installProgramFolder fills the fake files with the settings, language, scheme, help and
 * list files, using the byte and text builders defined here. createWindow then points ProgramDir
 * at that folder and creates the form, and messageTexts reads back what the headless backend
 * recorded.
 */
#include "tests/shell/ShellFixture.h"

#include "engines/CopyJob.h"
#include "engines/CurrentDriveInfo.h"
#include "engines/DriveRecord.h"

namespace shell_test {

namespace {
// Appends v little-endian, low byte first: put16(s, 0x1234) appends 0x34 then 0x12.
void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so put32(s, 54) appends the bytes 54, 0, 0, 0.
void put32(std::string& s, unsigned v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
} // namespace

std::string bitmapFile(int width, int height, vcl::TColor colour) {
    // BMP rows are padded to a multiple of four bytes. For width 33, 99 bytes of pixels round up
    // to 100; for width 500, 1500 stays 1500.
    const unsigned row = (static_cast<unsigned>(width) * 3 + 3) & ~3u;
    std::string s = "BM";
    // The file size is the 54 header bytes plus every padded row; 54 is also the pixel offset
    // written two fields later.
    put32(s, 54 + row * height);
    put32(s, 0);
    put32(s, 54);
    // 40 is the size of the info header that follows, which starts with width, height, one plane
    // and 24 bits per pixel.
    put32(s, 40);
    put32(s, width);
    put32(s, height);
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, row * height);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Every pixel gets three bytes taken from the colour's bits 16-23, then 8-15, then
            // 0-7.
            s += static_cast<char>((colour >> 16) & 0xFF);
            s += static_cast<char>((colour >> 8) & 0xFF);
            s += static_cast<char>(colour & 0xFF);
        }
        // Pads the row out to `row` bytes with zeros; nothing is appended when width * 3 is
        // already a multiple of four.
        s.append(row - static_cast<unsigned>(width) * 3, '\0');
    }
    return s;
}

// Every line ends in CR LF, so a file of n lines has exactly n entries, the last being "<ext>
// n-1".
std::string langFile(const std::string& ext, int lines) {
    std::string text;
    for (int n = 0; n < lines; ++n)
        text += ext + " " + std::to_string(n) + "\r\n";
    return text;
}

// One decimal number per line, in the order given, each ending in CR LF.
std::string settingsFile(std::vector<int> values) {
    std::string text;
    for (int v : values)
        text += std::to_string(v) + "\r\n";
    return text;
}

// Globals are reset before anything else is built, and the application is created last, after
// every fake it may query.
ShellFixture::ShellFixture() {
    shell::resetGlobals();
    // The jobs' shared state is program-wide: a test begins without what the one before it left,
    // whatever order the tests run in.
    engines::DriveInfo = {};
    engines::CopyJob = {};
    engines::EndedJob = {};
    engines::DriveRec = {};
    version.windowsXP();
    security.groups = std::vector<os::Sid>{os::Sid{5, {32, 545}}, os::administratorsSid()};
    // The two drives match the letters that DriveTypes reports as fixed, C and E.
    volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(512, 8, 100000, 50000);
    volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(512, 8, 100000, 50000);
    // A no-op handler, so creating a window triggers no test reaction.
    backend.onWindowCreated = [this](os::WindowHandle, vcl::TForm&) {};
    app = std::make_unique<vcl::TApplication>();
}

// Undoes the constructor: the engines' files are closed, the application is destroyed, and the
// globals are reset so the next test starts clean.
ShellFixture::~ShellFixture() {
    engines::JobFile.close();
    engines::DriveFile.close();
    app.reset();
    shell::resetGlobals();
}

void ShellFixture::installProgramFolder() {
    files.addFolder(Dir);
    files.setCurrentDirectory(Dir);
    // Eleven zeros, one for each settings line; every test that changes a value calls setSettings
    // again.
    setSettings({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Uses the default of 300 lines per language. The order puts fra sixth, matching language 5 →
    // lang.fra in SettingsTest.
    for (const char* ext : {"svk", "cze", "eng", "spa", "ger", "fra"})
        files.addFile(Dir + "\\lang\\lang." + ext, langFile(ext));
    const std::pair<const char*, const char*> schemes[] = {{"classic", "12632256\r\n0\r\n"},
                                                           {"nature", "8454016\r\n32768\r\n"},
                                                           {"banana", "8454143\r\n128\r\n"}};
    // Each scheme gets the same bitmap set plus a colours.ini of two numbers. The files are named
    // "<scheme>_<name>", as schemeFile resolves them.
    for (auto [scheme, colours] : schemes) {
        const std::string base = Dir + "\\bits\\" + scheme + "_";
        files.addFile(base + "back.bmp", bitmapFile(500, 330));
        for (const char* icon : {"minimize", "close"})
            files.addFile(base + icon + ".bmp", bitmapFile(16, 14));
        files.addFile(base + "help.bmp", bitmapFile(16, 14));
        files.addFile(base + "open.bmp", bitmapFile(33, 33));
        files.addFile(base + "save.bmp", bitmapFile(33, 33));
        files.addFile(base + "smback.bmp", bitmapFile(200, 150));
        files.addFile(base + "id3back.bmp", bitmapFile(300, 220));
        files.addFile(base + "colours.ini", colours);
    }
    // Six help files numbered 0 to 5, one for each allowed language value, so helpFilePath finds
    // "5.hlp" for language 5.
    for (int n = 0; n < 6; ++n)
        files.addFile(
            Dir + "\\help\\" + std::to_string(n) + ".hlp",
            "@topic Introduction\r\n@title Intro\r\nText.\r\n@topic EditMenu\r\n@title Copy\r\nText.\r\n");
    // The two list files exist but are empty.
    files.addFile(Dir + "\\databaza.qrv", "");
    files.addFile(Dir + "\\drives.qrv", "");
}

shell::TForm1& ShellFixture::createWindow() {
    // Set before the form is created, so its creation reads from the fake program folder.
    shell::ProgramDir = Dir;
    form = app->CreateForm<shell::TForm1>(lame, cdrip);
    return *form;
}

// Texts come in the order the backend recorded them; backend.clearRecords() empties the record
// between steps.
std::vector<std::string> ShellFixture::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : backend.messages())
        texts.push_back(m.text);
    return texts;
}

} // namespace shell_test
