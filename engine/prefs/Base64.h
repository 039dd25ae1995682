#pragma once
// Standard Base64 (RFC 4648 section 4): alphabet A-Z a-z 0-9 + /, "=" padding.
//
// Encode always pads. Decode is strict, because its input comes from the
// preference store or the command line: no whitespace, no missing padding,
// no characters outside the alphabet and no non-zero bits in the last
// character's unused low bits. So a text decodes only when it is exactly what
// Encode would have written for those bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::base64 {

std::string Encode(std::span<const std::uint8_t> bytes);

// The bytes, or nothing when `text` is not canonical Base64. Never allocates
// more than three quarters of the text's length.
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

}  // namespace engine::base64
