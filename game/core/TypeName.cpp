/*
 * Turns a runtime type's demangled name into dotted form and cuts out its last part, using plain
 * character scans.
 */
#include "game/core/TypeName.h"

#include "engine/reflect/Type.h"

namespace QuorviLab::Utility::Singleton {

std::string DottedTypeName(std::string_view cppName) {
    std::string out;
    out.reserve(cppName.size());
    for (size_t i = 0; i < cppName.size(); ++i) {
        // The length test must come first so the look-ahead stays in bounds; a single ':' is
        // copied unchanged.
        if (cppName[i] == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += cppName[i];
        }
    }
    return out;
}

// In "A.B<C.D>" the dot at index 1 sets start to 2, while the one at index 5 sits at depth 1 and
// is ignored.
std::string LastTypeNamePart(std::string_view dottedName) {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < dottedName.size(); ++i) {
        char c = dottedName[i];
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth > 0)
            --depth;
        else if (c == '.' && depth == 0)
            start = i + 1;
    }
    return std::string(dottedName.substr(start));
}

std::string CppTypeName(const std::type_info& type) { return engine::detail::Demangle(type.name()); }

}  // namespace QuorviLab::Utility::Singleton
