/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time, through a
 * 24-bit group held in v. Encode indexes the alphabet directly; Decode uses a reverse table built
 * from it at compile time, so the two cannot disagree.
 */
#include "engine/prefs/Base64.h"

#include <array>

namespace engine::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for alphabet characters, 0xFF for everything else (padding included).
constexpr std::array<std::uint8_t, 256> MakeReverse() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = 0xFF;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr auto kReverse = MakeReverse();

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One leftover byte fills two characters, the second padded with zero bits: 0x4D gives indices
    // 19 and 16, hence "TQ==".
    if (rest == 1) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Decode(std::string_view text) {
    // This also guarantees that non-empty text has at least four characters, so the look at size()
    // - 2 below stays in range. Empty text decodes to an empty vector, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = 1;
        if (text[text.size() - 2] == '=') padding = 2;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t pad = last ? padding : 0;
        std::uint32_t v = 0;
        for (size_t j = 0; j < 4; ++j) {
            // Padding shifts in zeros so that the data bytes keep their places at bits 16 and 8.
            if (j >= 4 - pad) {
                v <<= 6;
                continue;
            }
            std::uint8_t d = kReverse[static_cast<unsigned char>(text[i + j])];
            if (d == 0xFF) return std::nullopt;  // outside the alphabet, or "=" in the middle
            v = (v << 6) | d;
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
        // The bits the padding leaves over must be zero, or two texts would
        // decode to the same bytes.
        if (pad == 1 && (v & 0xFF) != 0) return std::nullopt;
        // With two pads only the top byte is data. "TR==" gives v = 0x4D1000, whose low 16 bits
        // are not zero, so it is refused; "TQ==" gives 0x4D0000 and passes.
        if (pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace engine::base64
