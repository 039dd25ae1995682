#pragma once
// Type names as the singleton holders print them.
//
// QualifiedTypeName<T>() is T's C++ name with every "::" written as ".", the
// way the game's logs and object names spell namespaces:
// Quorvi::SDK::Systems::LevelManager -> "Quorvi.SDK.Systems.LevelManager".
// It comes from the compiler's (demangled) type name, so it needs no
// per-type declaration; template arguments keep their C++ spelling apart
// from the separators ("Ns.Box<Ns.Item>").
//
// ShortTypeName<T>() is the last part of that name, without namespaces or
// enclosing classes ("LevelManager"); template arguments stay attached.
#include <string>
#include <string_view>
#include <typeinfo>

namespace QuorviLab::Utility::Singleton {

// "A::B<C::D>" -> "A.B<C.D>".
std::string DottedTypeName(std::string_view cppName);
// "A.B<C.D>" -> "B<C.D>": the part after the last "." outside template arguments.
std::string LastTypeNamePart(std::string_view dottedName);
// The demangled C++ name of a type_info.
std::string CppTypeName(const std::type_info& type);

template <typename T>
std::string QualifiedTypeName() {
    return DottedTypeName(CppTypeName(typeid(T)));
}

template <typename T>
std::string ShortTypeName() {
    return LastTypeNamePart(QualifiedTypeName<T>());
}

}  // namespace QuorviLab::Utility::Singleton
