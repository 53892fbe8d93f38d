// The fixed-size text of the record files: a length byte followed by 255 single-byte characters
// in the system's ANSI code page. Assigning a longer text keeps its first 255 characters, as the
// record files can hold no more; so a job or record in memory already holds what the file will.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engines {

class ShortString {
  public:
    static constexpr std::size_t MaxLength = 255;
    // Bytes a ShortString takes in a record: the length byte and the 255 character bytes.
    static constexpr std::size_t FieldSize = 1 + MaxLength;

    ShortString() = default;
    ShortString(std::string_view text) : text_(text.substr(0, MaxLength)) {}
    ShortString(const char* text) : ShortString(std::string_view(text)) {}
    ShortString(const std::string& text) : ShortString(std::string_view(text)) {}

    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    char operator[](std::size_t i) const { return text_[i]; }
    void clear() { text_.clear(); }

    friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }

    // Writes the field: length byte, characters, then zeros up to the field's end (bytes past
    // the length carry no meaning; zeros keep the files reproducible).
    void pack(std::span<std::uint8_t, FieldSize> out) const;
    // Reads a field; characters past its length byte are ignored.
    static ShortString unpack(std::span<const std::uint8_t, FieldSize> in);

  private:
    std::string text_;
};

} // namespace engines
