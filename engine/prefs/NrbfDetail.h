/*
 * Primitive values pass through one 64-bit integer: BitsOf widens what a Value holds into it, and
 * FromBits narrows it back to the alternative that the given type calls for. ZeroOf, Holds and
 * FromBits pair the same eleven types with the same alternatives, so a type added to one has to be
 * added to the others too. A type outside those yields monostate or false instead of an error,
 * which leaves the refusal to the caller. Nothing here keeps state.
 */
#pragma once
// Pieces shared by the NRBF writer and reader: record and type codes of the
// format, and the mapping between primitive types and Value alternatives.
#include <cstdint>
#include <cstring>

#include "engine/prefs/Nrbf.h"

namespace engine::nrbf::detail {

// RecordTypeEnumeration.
enum RecordType : std::uint8_t {
    // These numbers are the bytes that stand in the stream, so they must not be renumbered.
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// BinaryTypeEnumeration.
enum BinaryType : std::uint8_t {
    // These codes say how a member is declared, not what record follows. The numbers overlap with
    // RecordType (1 is kString here but kClassWithId there), and both enums convert silently to
    // integers, so the compiler won't catch a mix-up.
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

// The typed literals choose the variant alternative; a bare 0 would not say which integer width is
// meant.
inline Value ZeroOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return false;
        case PrimitiveType::Byte: return std::uint8_t{0};
        case PrimitiveType::SByte: return std::int8_t{0};
        case PrimitiveType::Int16: return std::int16_t{0};
        case PrimitiveType::UInt16: return std::uint16_t{0};
        case PrimitiveType::Int32: return std::int32_t{0};
        case PrimitiveType::UInt32: return std::uint32_t{0};
        case PrimitiveType::Int64: return std::int64_t{0};
        case PrimitiveType::UInt64: return std::uint64_t{0};
        case PrimitiveType::Single: return 0.0f;
        case PrimitiveType::Double: return 0.0;
        default: return std::monostate{};
    }
}

// The match is exact, with no widening: an Int32 value of 5 does not count as Int64. Null fails
// for each type.
inline bool Holds(const Value& v, PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return std::holds_alternative<bool>(v);
        case PrimitiveType::Byte: return std::holds_alternative<std::uint8_t>(v);
        case PrimitiveType::SByte: return std::holds_alternative<std::int8_t>(v);
        case PrimitiveType::Int16: return std::holds_alternative<std::int16_t>(v);
        case PrimitiveType::UInt16: return std::holds_alternative<std::uint16_t>(v);
        case PrimitiveType::Int32: return std::holds_alternative<std::int32_t>(v);
        case PrimitiveType::UInt32: return std::holds_alternative<std::uint32_t>(v);
        case PrimitiveType::Int64: return std::holds_alternative<std::int64_t>(v);
        case PrimitiveType::UInt64: return std::holds_alternative<std::uint64_t>(v);
        case PrimitiveType::Single: return std::holds_alternative<float>(v);
        case PrimitiveType::Double: return std::holds_alternative<double>(v);
        default: return false;
    }
}

// Little-endian bytes of a primitive value that Holds(v, type).
inline std::uint64_t BitsOf(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::uint64_t {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, bool>) {
                return x ? 1 : 0;
            } else if constexpr (std::is_same_v<X, float>) {
                // Copies the bit pattern, so 1.0f gives 0x3F800000; a cast would give 1.
                std::uint32_t b;
                std::memcpy(&b, &x, 4);
                return b;
            } else if constexpr (std::is_same_v<X, double>) {
                std::uint64_t b;
                std::memcpy(&b, &x, 8);
                return b;
            } else if constexpr (std::is_integral_v<X>) {
                // Negative values are sign-extended: an int8 of -1 becomes 64 one bits. A caller
                // must keep just the low bytes of the type's size.
                return static_cast<std::uint64_t>(x);
            } else {
                // Null, strings, objects and arrays have no primitive bits and come out as 0, the
                // same as a real zero, hence the Holds precondition.
                return 0;
            }
        },
        v);
}

// The value of `type` whose little-endian bytes are `bits` (low SizeOf bytes).
inline Value FromBits(PrimitiveType type, std::uint64_t bits) {
    switch (type) {
        case PrimitiveType::Boolean: return bits != 0;
        case PrimitiveType::Byte: return static_cast<std::uint8_t>(bits);
        // Narrowing to the unsigned type of the same width first drops the upper bits, then the
        // sign is reinterpreted: 0xFF becomes 255, then -1.
        case PrimitiveType::SByte: return static_cast<std::int8_t>(static_cast<std::uint8_t>(bits));
        case PrimitiveType::Int16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
        case PrimitiveType::UInt16: return static_cast<std::uint16_t>(bits);
        case PrimitiveType::Int32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        case PrimitiveType::UInt32: return static_cast<std::uint32_t>(bits);
        case PrimitiveType::Int64: return static_cast<std::int64_t>(bits);
        case PrimitiveType::UInt64: return bits;
        case PrimitiveType::Single: {
            std::uint32_t b = static_cast<std::uint32_t>(bits);
            float f;
            std::memcpy(&f, &b, 4);
            return f;
        }
        case PrimitiveType::Double: {
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        default: return std::monostate{};
    }
}

}  // namespace engine::nrbf::detail
