/*
 * Reads the settings file, one number per line, into Settings, and the language file, one line per
 * entry, into LangTexts. It also builds the file paths and values that depend on those settings.
 * Each accessor checks its entry's range every time it is called and throws through rangeError
 * when the value is out of range.
 */
#include "shell/Settings.h"

#include "shell/Globals.h"
#include "vcl/Types.h"

#include <charconv>

namespace shell {

std::int32_t readNumber(os::TextReader& in) {
    while (in.peek() >= 0 && in.peek() <= 32)
        in.get();
    // Only whitespace was left, so the result is 0 rather than an error.
    if (in.atEnd()) return 0;
    std::string token;
    while (token.size() < 32 && in.peek() > 32)
        token.push_back(static_cast<char>(in.get()));
    std::int32_t value = 0;
    // from_chars accepts no leading plus, so a plus is skipped unless a minus follows it: "+12"
    // reads as 12, while "+-5" fails and throws.
    const char* begin = token.data() + (token.size() > 1 && token[0] == '+' && token[1] != '-' ? 1 : 0);
    auto [end, error] = std::from_chars(begin, token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size())
        throw os::InOutError(os::io::InvalidNumericInput, in.path());
    // Discards the rest of the line, so any text after the number is ignored and the next call
    // starts on the next line.
    for (int c = in.get(); c >= 0 && c != '\n'; c = in.get()) {
    }
    return value;
}

void readSettings(const std::string& path, int count) {
    os::TextReader in(path);
    for (int k = 0; k < count; ++k)
        Settings[k] = static_cast<std::uint8_t>(readNumber(in) & 0xFF);
}

void readLangTexts(const std::string& path) {
    os::TextReader in(path);
    std::size_t k = 0;
    while (auto line = in.readLine()) {
        // Too many lines throw; too few lines leave the remaining entries as they were.
        if (k == LangTextCount)
            throw vcl::Exception("Range check error: " + path + " has more than 300 lines");
        LangTexts[k++] = std::move(*line);
    }
}

std::string settingsPath() {
    return ProgramDir + "\\settings.ini";
}

namespace {
const char* const languageExtensions[] = {"svk", "cze", "eng", "spa", "ger", "fra"};
const char* const schemes[] = {"classic", "nature", "banana"};
const char* const entryNames[] = {
    "filler",       "language",    "block size",      "media manager at logon", "media manager",
    "MP3 bit rate", "MP3 maximum", "MP3 sample rate", "variable bit rate",      "stereo",
    "colour scheme"};
} // namespace

void rangeError(int entry, int value, int highest) {
    // The reported line is entry + 1 because the entries are counted from 0 and lines from 1.
    throw vcl::Exception("Invalid value " + std::to_string(value) + " in " + settingsPath() + ", line " +
                         std::to_string(entry + 1) + " (" + entryNames[entry] + "): allowed are 0 to " +
                         std::to_string(highest));
}

std::string langFilePath() {
    int language = Settings[setting::Language];
    if (language > 5) rangeError(setting::Language, language, 5);
    return ProgramDir + "\\lang\\lang." + languageExtensions[language];
}

std::string helpFilePath() {
    // Unlike langFilePath, this does not range-check the language number.
    return ProgramDir + "\\help\\" + std::to_string(Settings[setting::Language]) + ".hlp";
}

std::size_t blockSize() {
    int size = Settings[setting::BlockSize];
    if (size > 2) rangeError(setting::BlockSize, size, 2);
    return app::BlockSizes[static_cast<std::size_t>(size)];
}

std::string schemeName() {
    int scheme = Settings[setting::Scheme];
    if (scheme > 2) rangeError(setting::Scheme, scheme, 2);
    return schemes[scheme];
}

// For example, scheme 1 with role "x" gives ProgramDir + "\bits\nature_x".
std::string schemeFile(const std::string& role) {
    return ProgramDir + "\\bits\\" + schemeName() + "_" + role;
}

} // namespace shell
