/*
 * Converts a ShortString to and from its record field: a length byte, the characters, then zeros
 * to the field's end.
 */
#include "engines/ShortString.h"

#include <algorithm>

namespace engines {

void ShortString::pack(std::span<std::uint8_t, FieldSize> out) const {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    // The constructors keep at most 255 characters, so the size fits the length byte and the copy
    // fits the field.
    out[0] = static_cast<std::uint8_t>(text_.size());
    std::copy(text_.begin(), text_.end(), out.begin() + 1);
}

ShortString ShortString::unpack(std::span<const std::uint8_t, FieldSize> in) {
    const auto* chars = reinterpret_cast<const char*>(in.data() + 1);
    return ShortString(std::string_view(chars, in[0]));
}

} // namespace engines
