/*
 * Converts bytes to and from standard Base64 with '=' padding, using the same 64-character
 * alphabet both ways. The encoder packs each three bytes into a 24-bit value and emits four 6-bit
 * indices into the alphabet. The decoder looks each character up in a 256-entry table built at
 * compile time, which maps a character back to its index, and it rejects any text that the encoder
 * could not have produced in shape.
 */
#include "core/settings/Base64Text.h"

#include <array>

namespace carrowen::settings_detail {

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte starts as -1 and only the 64 alphabet characters get an index, so '=' also stays -1
// and the decoder has to handle it separately.
constexpr std::array<signed char, 256> makeTable() {
    std::array<signed char, 256> table{};
    for (auto& entry : table) {
        entry = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}
constexpr auto decodeTable = makeTable();
} // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Every started group of three bytes becomes four characters: for example, 5 bytes reserve
    // (5+2)/3*4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // A leftover of one byte gives two characters and "==", and a leftover of two gives three
    // characters and "=". For example, "M" (0x4D) gives indices 19 and 16, which is "TQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // An empty text passes this check and decodes to an empty string.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        unsigned v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // '=' is taken only as the third or fourth character of the final group, and it still
            // shifts v so the 24-bit layout holds. The pad check below then refuses a character
            // after '=', so "TQ=A" gives nothing.
            if (c == '=' && last && j >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            const int d = decodeTable[static_cast<unsigned char>(c)];
            if (d < 0 || pad > 0) {
                return std::nullopt;
            }
            v = (v << 6) | static_cast<unsigned>(d);
        }
        // Each '=' drops one output byte: two pads keep one byte, one pad keeps two.
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2) {
            out += static_cast<char>((v >> 8) & 0xFF);
        }
        if (pad < 1) {
            out += static_cast<char>(v & 0xFF);
        }
    }
    return out;
}

} // namespace carrowen::settings_detail
