#include "app/InputText.h"

namespace {

// The length of the UTF-8 sequence starting at s[i] and its code point, or 0
// when the bytes there are not UTF-8 (overlong forms and surrogates included).
size_t Utf8Sequence(std::string_view s, size_t i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// One character (or one stray byte) of `text` at `i`, as shown; advances `i`.
void ShowOne(std::string_view text, size_t& i, std::string& out) {
    static const char digits[] = "0123456789abcdef";
    auto hex = [&](const char* prefix, unsigned v) {
        out += prefix;
        out += digits[(v >> 4) & 15];
        out += digits[v & 15];
    };
    char32_t cp;
    const size_t n = Utf8Sequence(text, i, cp);
    if (n == 0) {
        hex("\\x", static_cast<unsigned char>(text[i]));
        i += 1;
        return;
    }
    i += n;
    if (!IsControl(cp)) {
        out.append(text.data() + i - n, n);
        return;
    }
    switch (cp) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: hex(cp < 0x80 ? "\\x" : "\\u00", static_cast<unsigned>(cp));
    }
}

// The number of characters in `text`, a stray byte counting as one.
size_t Characters(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t cp;
        const size_t n = Utf8Sequence(text, i, cp);
        i += n ? n : 1;
    }
    return count;
}

}  // namespace

std::string ShownInput(std::string_view text, size_t limit) {
    const bool cut = Characters(text) > limit;
    const size_t keep = cut ? (limit > 0 ? limit - 1 : 0) : text.size();
    std::string out;
    size_t i = 0;
    for (size_t shown = 0; i < text.size() && shown < keep; ++shown) ShowOne(text, i, out);
    if (cut) out += "…";
    return out;
}

bool NeedsEscaping(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t n = Utf8Sequence(text, i, cp);
        if (n == 0 || IsControl(cp)) return true;
        i += n;
    }
    return false;
}
