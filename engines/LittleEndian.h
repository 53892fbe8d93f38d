// Little-endian fields of the record files, written byte by byte so the layout does not depend
// on the compiler's struct packing or the machine's byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace engines::le {

inline void putU32(std::span<std::uint8_t, 4> out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t getU32(std::span<const std::uint8_t, 4> in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return v;
}

inline void putF64(std::span<std::uint8_t, 8> out, double d) {
    auto v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline double getF64(std::span<const std::uint8_t, 8> in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return std::bit_cast<double>(v);
}

} // namespace engines::le
