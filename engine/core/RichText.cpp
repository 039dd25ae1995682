/*
 * Turns rich-text markup into plain text or terminal escape sequences. Walk splits the text into
 * plain runs and the tags ParseTag recognises; Strip keeps just the runs, while ToAnsi also tracks
 * which tags are open and updates the style after bold, italic and colour tags. Brackets that are
 * not a known tag stay in the text.
 */
#include "engine/core/RichText.h"

#include <cctype>
#include <optional>
#include <vector>

namespace engine::richtext {
namespace {

enum class TagKind { Bold, Italic, Colour, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::string colour;  // ANSI parameters for an opening colour tag; empty = no colour
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects a lower-case name, which ParseTag provides. An unknown name gives an empty string, and
// the tag is still accepted, without a colour.
std::string NamedColour(const std::string& name) {
    struct Named {
        const char* name;
        const char* sgr;
    };
    static const Named kNames[] = {
        {"black", "30"},       {"red", "31"},        {"green", "32"},       {"yellow", "33"},
        {"blue", "34"},        {"magenta", "35"},    {"fuchsia", "35"},     {"cyan", "36"},
        {"aqua", "36"},        {"white", "37"},      {"grey", "90"},        {"gray", "90"},
        {"silver", "37"},      {"lime", "92"},       {"orange", "38;5;208"}, {"brown", "38;5;130"},
        {"navy", "38;5;18"},   {"darkblue", "38;5;18"}, {"maroon", "38;5;88"}, {"olive", "38;5;100"},
        {"purple", "38;5;90"}, {"teal", "38;5;30"},  {"lightblue", "38;5;117"},
    };
    for (const Named& n : kNames)
        if (name == n.name) return n.sgr;
    return {};
}

std::string HexColour(const std::string& hex) {
    // Sizes include the leading '#': six digits, or eight with a last pair that is checked but not
    // used. "#ff8000" gives "38;2;255;128;0".
    if (hex.size() != 7 && hex.size() != 9) return {};
    for (size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return {};
    const auto byte = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
    return "38;2;" + std::to_string(byte(1)) + ";" + std::to_string(byte(3)) + ";" + std::to_string(byte(5));
}

// The tag that starts at text[at] (a '<'), and its length; none when the
// brackets hold something else.
std::optional<Tag> ParseTag(std::string_view text, size_t at, size_t& length) {
    const size_t end = text.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string body = Lower(text.substr(at + 1, end - at - 1));
    Tag tag{TagKind::Bold, false, {}};
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
    }
    const size_t eq = body.find('=');
    const std::string name = body.substr(0, eq);
    // Bold and italic take no value. Colour and size need one when opening and must not have one
    // when closing; other combinations are left as text.
    const bool hasValue = eq != std::string::npos;
    if (name == "b" && !hasValue) {
        tag.kind = TagKind::Bold;
    } else if (name == "i" && !hasValue) {
        tag.kind = TagKind::Italic;
    } else if (name == "color" && hasValue != tag.closing) {
        tag.kind = TagKind::Colour;
        if (hasValue) {
            std::string value = body.substr(eq + 1);
            // Strips one pair of matching quotes. The size test keeps a lone quote, which is both
            // front and back, from counting as a pair.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            tag.colour = !value.empty() && value[0] == '#' ? HexColour(value) : NamedColour(value);
        }
    } else if (name == "size" && hasValue != tag.closing) {
        tag.kind = TagKind::Size;
    } else {
        return std::nullopt;
    }
    length = end - at + 1;
    return tag;
}

// Walks the text, handing plain runs and tags to the callbacks.
template <typename OnText, typename OnTag>
void Walk(std::string_view text, OnText onText, OnTag onTag) {
    size_t i = 0, run = 0;
    while (i < text.size()) {
        size_t length = 0;
        std::optional<Tag> tag;
        if (text[i] == '<') tag = ParseTag(text, i, length);
        if (!tag) {
            // Moves on by one character, not past the next '>', so a stray '<' cannot hide a real
            // tag that follows it.
            ++i;
            continue;
        }
        // The run is empty when two tags touch or the text starts with a tag, so callbacks must
        // accept empty text.
        onText(text.substr(run, i - run));
        onTag(*tag);
        i += length;
        run = i;
    }
    onText(text.substr(run));
}

}  // namespace

std::string Strip(std::string_view text) {
    std::string out;
    Walk(text, [&](std::string_view s) { out.append(s); }, [](const Tag&) {});
    return out;
}

std::string ToAnsi(std::string_view text) {
    std::string out;
    // Counters, not flags, so closing an inner bold tag leaves the outer one in effect.
    int bold = 0, italic = 0;
    // An unknown colour is pushed as an empty entry, so its closing tag removes that entry and not
    // the enclosing colour. While it is innermost, text has no colour.
    std::vector<std::string> colours;  // open colour tags, innermost last
    bool styled = false;               // an escape sequence is in effect
    const auto apply = [&] {
        // Reset, then set what is still open: closing an inner colour brings
        // back the outer one.
        std::string sgr = "0";
        if (bold > 0) sgr += ";1";
        if (italic > 0) sgr += ";3";
        if (!colours.empty() && !colours.back().empty()) sgr += ";" + colours.back();
        // Nothing to set and nothing to undo, as after a stray closing tag in plain text, so no
        // sequence is written.
        if (sgr == "0" && !styled) return;
        // For bold inside red the parameters are "0;1;31"; once bold closes they become "0;31",
        // and red stays.
        out += "\x1b[" + sgr + "m";
        styled = sgr != "0";
    };
    Walk(
        text, [&](std::string_view s) { out.append(s); },
        [&](const Tag& tag) {
            switch (tag.kind) {
                // A closing tag without an open one leaves the count at 0; a negative count would
                // cancel the next opening tag.
                case TagKind::Bold: bold += tag.closing ? (bold > 0 ? -1 : 0) : 1; break;
                case TagKind::Italic: italic += tag.closing ? (italic > 0 ? -1 : 0) : 1; break;
                case TagKind::Colour:
                    if (!tag.closing)
                        colours.push_back(tag.colour);
                    else if (!colours.empty())
                        colours.pop_back();
                    break;
                // Size has no terminal counterpart here: the tag is dropped and the style stays as
                // it was, so apply is skipped.
                case TagKind::Size: return;
            }
            apply();
        });
    // Tags left open must not style whatever is printed next.
    if (styled) out += "\x1b[0m";
    return out;
}

}  // namespace engine::richtext
