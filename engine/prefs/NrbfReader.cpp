// The strict reader. Every length, count and id is checked against the bytes
// that are left and against ReadLimits before anything is allocated for it.
// It reads in two passes:
//  1. records in stream order; class records must match the TypeTable member
//     for member, and references are noted with the slot they will fill;
//  2. references are resolved: each must name a record of the expected kind
//     and type; objects and arrays must form a tree under the root (referenced
//     once, all reachable), which rules out cycles and shared sub-objects.
#include <unordered_map>
#include <unordered_set>

#include "engine/prefs/Nrbf.h"
#include "engine/prefs/NrbfDetail.h"

namespace engine::nrbf {
namespace {

using namespace detail;

// Reads one stream. The cursor, counters and tables start empty and are not reset, so each stream
// needs its own Reader. The first pass fills objects_ and refs_, and Resolve then joins them. The
// objects built point at schemas inside the TypeTable, so the table has to outlive the result.
class Reader {
public:
    // The bytes and the table are referred to, not copied, and must stay alive while the Reader
    // works; the limits are copied.
    Reader(std::span<const std::uint8_t> bytes, const TypeTable& types, const ReadLimits& limits)
        : data_(bytes), types_(types), limits_(limits) {}

    Object Run(std::string_view expectedRoot) {
        if (data_.size() > limits_.maxBytes) Fail("stream is larger than the limit of " + std::to_string(limits_.maxBytes) + " bytes", 0);
        const ClassSchema* rootSchema = nullptr;
        if (!expectedRoot.empty()) {
            // An empty name leaves rootSchema null, and then a root of whatever type the table
            // knows is accepted.
            rootSchema = types_.Find(expectedRoot);
            if (!rootSchema) throw Error("nrbf: type " + std::string(expectedRoot) + " is not in the table");
        }
        if (data_.empty()) Fail("empty stream", 0);
        if (U8() != kSerializedStreamHeader) Fail("not a binary-format stream (no header record)", 0);
        // The header is 17 bytes: the record type at offset 0, root id at 1, header id at 5, major
        // version at 9 and minor at 13. The offsets in the errors below come from this layout.
        const std::int32_t rootId = I32();
        I32();  // header id: -1 when there are no headers; nothing depends on it
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
        if (rootId <= 0) Fail("root id must be positive", 1);

        std::shared_ptr<Object> root;
        for (;;) {
            // Offset of the record type byte, used to locate errors in this record.
            const std::size_t at = pos_;
            const std::uint8_t rt = U8();
            // Libraries are taken before the root test because they may stand ahead of the root,
            // whose class record needs its library declared first.
            if (rt == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (rt == kMessageEnd) break;
            const bool first = !root;
            switch (rt) {
                case kClassWithMembersAndTypes:
                case kSystemClassWithMembersAndTypes:
                case kClassWithId: {
                    // The expected type is passed for the first object alone. Later top-level
                    // objects are checked in Resolve against the member that refers to them.
                    auto [id, obj] = ReadClass(rt, first ? rootSchema : nullptr, 0, 0, at);
                    if (first) {
                        if (id != rootId) Fail("the first object is not the root the header names", at);
                        root = obj;
                    }
                    // The entry and root share one object, so slots that Resolve fills later show
                    // up in the root as well.
                    Register(id, Entry{Entry::kObject, obj, obj->type}, at);
                    break;
                }
                case kBinaryObjectString: {
                    if (first) Fail("the root must be a class record", at);
                    const std::int32_t id = I32();
                    std::string s = Lps();
                    Register(id, Entry{Entry::kString, std::move(s), nullptr}, at);
                    break;
                }
                case kArraySinglePrimitive:
                case kArraySingleString: {
                    if (first) Fail("the root must be a class record", at);
                    auto [id, arr] = ReadArray(rt, at);
                    Register(id, Entry{Entry::kArray, arr, nullptr}, at);
                    break;
                }
                default: Fail("unsupported record type " + std::to_string(rt), at);
            }
        }
        // The cursor is just past the end record here, so pos_ - 1 points at that record.
        if (!root) Fail("stream holds no object", pos_ - 1);
        if (pos_ != data_.size()) Fail("bytes after the end record", pos_);
        // Waits for the end of the stream because a reference may name a record that comes after
        // it.
        Resolve(rootId);
        // Moves the content out of the object that objects_ still shares, so nothing may use the
        // tables after this.
        return std::move(*root);
    }

private:
    // The kind states which alternative value holds: a string, a shared Object or a shared Array.
    // Resolve relies on the two agreeing when it calls std::get.
    struct Entry {
        enum Kind { kString, kObject, kArray } kind;
        Value value;
        const ClassSchema* type;  // objects
    };
    // A reference waiting for its target.
    struct Ref {
        std::int32_t target;
        std::int32_t owner;  // the top-level record that holds the slot
        Entry::Kind want;
        const ClassSchema* type;  // objects
        bool strings;             // arrays
        PrimitiveType element;    // arrays of primitives
        // Points into an object's members or an array's items. Those vectors get their full size
        // before a reference is noted and must not grow afterwards, or this pointer would dangle.
        Value* slot;
        std::size_t at;
    };

    [[noreturn]] void Fail(const std::string& what, std::size_t at) const { throw Error("nrbf: " + what, at); }

    void Need(std::size_t n) const {
        // Subtracting from the size cannot wrap, as pos_ never passes the end, whereas pos_ + n
        // could overflow for a huge n.
        if (data_.size() - pos_ < n) Fail("stream ends early", data_.size());
    }
    std::uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    // Builds the number from its lowest byte up, whatever the byte order of the host: 2C 01 00 00
    // gives 44 + 256 = 300. The size must be at most 8.
    std::uint64_t Bits(std::size_t size) {
        Need(size);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v |= std::uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += size;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }

    // LengthPrefixedString: a 7-bit-encoded byte count (at most five bytes,
    // at most 2^31 - 1), then UTF-8.
    std::string Lps() {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8();
            // Four bytes have supplied 28 bits, so the fifth may add three more to stay within 31.
            // The test also refuses a continuation bit in it.
            if (i == 4) {
                if (b > 0x07) Fail("string length out of range", at);
                length |= std::uint32_t(b) << 28;
                break;
            }
            // The low seven bits are data and the top bit says that more follow: AC 02 gives 44 +
            // (2 << 7) = 300.
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Comes before the string is built, so a length of 2 GB in a short stream allocates
        // nothing.
        Need(length);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        if (!IsValidUtf8(s)) Fail("string is not valid UTF-8", at);
        return s;
    }

    void CountRecord(std::size_t at) {
        // A limit of 100 accepts the hundredth record and fails on the next.
        if (++records_ > limits_.maxRecords) Fail("too many records", at);
    }
    void CountItems(std::size_t n, std::size_t at) {
        // items_ never exceeds the limit, so the subtraction cannot wrap, while items_ + n might.
        if (n > limits_.maxItems - items_) Fail("too many members and array items", at);
        items_ += n;
    }

    void ReadLibrary() {
        // The caller has already consumed the record type byte, so the record starts one byte
        // back.
        const std::size_t at = pos_ - 1;
        const std::int32_t id = I32();
        Lps();  // the assembly name; types are matched by their full name only
        if (id <= 0) Fail("library id must be positive", at);
        // Libraries and objects share one id space. This catches an id taken by an earlier object,
        // and Register catches the reverse order.
        if (!libraries_.insert(id).second || objects_.count(id)) Fail("id " + std::to_string(id) + " used twice", at);
        CountRecord(at);
    }

    void Register(std::int32_t id, Entry entry, std::size_t at) {
        if (id <= 0) Fail("object id must be positive", at);
        // The library test comes first, so a clashing id is not entered. emplace leaves an
        // existing entry alone and reports false for a duplicate.
        if (libraries_.count(id) || !objects_.emplace(id, std::move(entry)).second)
            Fail("id " + std::to_string(id) + " used twice", at);
    }

    // The stream's description of one member must be the table's.
    void CheckMemberType(const ClassSchema& schema, const Member& m, std::uint8_t binaryType, std::size_t at) {
        // In the switch below, return means the description matches, and break leads to the wrong
        // member type error at the end.
        const std::string where = schema.name + "." + m.name;
        switch (m.type.kind) {
            case MemberType::Kind::Primitive:
                if (binaryType != kPrimitive) break;
                // The extra byte is read after the binary type has matched, because other member
                // types carry different extra data or none, and the cursor would lose its place.
                if (static_cast<PrimitiveType>(U8()) != m.type.primitive) Fail(where + " has the wrong primitive type", at);
                return;
            case MemberType::Kind::String:
                if (binaryType != kString) break;
                return;
            case MemberType::Kind::PrimitiveArray:
                if (binaryType != kPrimitiveArray) break;
                if (static_cast<PrimitiveType>(U8()) != m.type.primitive) Fail(where + " has the wrong array element type", at);
                return;
            case MemberType::Kind::StringArray:
                if (binaryType != kStringArray) break;
                return;
            case MemberType::Kind::Class: {
                const ClassSchema* c = types_.Find(m.type.className);
                // ReadMember repeats this lookup and uses the result without a null test, which
                // holds because a schema gets into metadata_ after this check has passed.
                if (!c) Fail(where + " names a type that is not in the table", at);
                // A table type without a library has to be described as a system class, and one
                // with a library as a class. Just the latter has a library id after its name.
                if (binaryType != (c->library.empty() ? kSystemClass : kClass)) break;
                if (Lps() != c->name) Fail(where + " has the wrong class type", at);
                if (binaryType == kClass) {
                    const std::int32_t lib = I32();
                    // The library must have been declared earlier in the stream.
                    if (!libraries_.count(lib)) Fail(where + " names an unknown library", at);
                }
                return;
            }
        }
        Fail(where + " has the wrong member type", at);
    }

    // A class record whose record type byte has been read. `expected` is the
    // required type or null; `owner` is 0 for a top-level record, else the id
    // of the top-level record this one is nested in.
    std::pair<std::int32_t, std::shared_ptr<Object>> ReadClass(std::uint8_t rt, const ClassSchema* expected,
                                                                std::int32_t owner, std::size_t depth, std::size_t at) {
        // Tested on entry, before the recursion through ReadMember goes a level deeper.
        if (depth > limits_.maxDepth) Fail("objects nested too deeply", at);
        CountRecord(at);
        const std::int32_t id = I32();
        const bool nested = owner != 0;
        // Value types nested in their owner carry negative ids; everything
        // else a positive one.
        if (nested ? id >= 0 : id <= 0) Fail("object id out of range", at);
        const ClassSchema* schema = nullptr;
        // This short form holds the id of an earlier class record in place of names and types, and
        // reuses the schema that was checked then.
        if (rt == kClassWithId) {
            auto it = metadata_.find(I32());
            if (it == metadata_.end()) Fail("class record refers to unknown metadata", at);
            schema = it->second;
        } else {
            const std::string name = Lps();
            schema = types_.Find(name);
            if (!schema) Fail("unknown type " + name, at);
            if ((rt == kSystemClassWithMembersAndTypes) != schema->library.empty())
                Fail(schema->name + " is stored as the wrong kind of class record", at);
            const std::int32_t count = I32();
            // The count is compared, never used as a size, so the table decides how much is read
            // and allocated.
            if (count < 0 || static_cast<std::size_t>(count) != schema->members.size())
                Fail(schema->name + " has the wrong number of members", at);
            // Names must come in table order, since the values are later read by position.
            for (const Member& m : schema->members)
                if (Lps() != m.name) Fail(schema->name + " has a different member where " + m.name + " belongs", at);
            Need(schema->members.size());
            // The type bytes stand in one block, followed by the extra data of the members that
            // have any. For a primitive and a string that is 00 01, then one byte for the
            // primitive type. The block is copied out so that CheckMemberType can move the cursor
            // through the extra data.
            std::vector<std::uint8_t> binaryTypes(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                                  data_.begin() + static_cast<std::ptrdiff_t>(pos_ + schema->members.size()));
            pos_ += schema->members.size();
            for (std::size_t i = 0; i < schema->members.size(); ++i)
                CheckMemberType(*schema, schema->members[i], binaryTypes[i], at);
            if (rt == kClassWithMembersAndTypes && !libraries_.count(I32())) Fail("class record names an unknown library", at);
            // Positive ids are unique (checked when the record is registered);
            // the reference serialiser may reuse a negative one, and then the
            // latest record of that id describes it.
            metadata_[id] = schema;
        }
        // Comparing pointers is enough, because both come from lookups in the same table.
        if (expected && schema != expected) Fail("expected " + expected->name + ", found " + schema->name, at);
        if (nested && !schema->valueType) Fail(schema->name + " is not a value type and cannot be written inline", at);

        // The budget is charged before the members are allocated.
        CountItems(schema->members.size(), at);
        auto obj = std::make_shared<Object>();
        obj->type = schema;
        // Full size before the first ReadMember, because AddRef keeps the addresses of these
        // elements.
        obj->members.resize(schema->members.size());
        // A nested value object is not in objects_, so references inside it are charged to the
        // top-level record around it. Resolve can then follow them from that id.
        const std::int32_t slotOwner = nested ? owner : id;
        for (std::size_t i = 0; i < schema->members.size(); ++i)
            ReadMember(*schema, schema->members[i], obj->members[i], slotOwner, depth);
        return {id, obj};
    }

    Value ReadPrimitive(PrimitiveType type) {
        const std::size_t at = pos_;
        // A primitive member has no record type byte; its raw bytes follow directly.
        const std::uint64_t bits = Bits(SizeOf(type));
        if (type == PrimitiveType::Boolean && bits > 1) Fail("boolean that is neither 0 nor 1", at);
        return FromBits(type, bits);
    }

    void ReadMember(const ClassSchema& schema, const Member& m, Value& slot, std::int32_t owner, std::size_t depth) {
        // Handled before the record type is read, since for a primitive that byte would already be
        // part of the value.
        if (m.type.kind == MemberType::Kind::Primitive) {
            slot = ReadPrimitive(m.type.primitive);
            return;
        }
        std::size_t at = pos_;
        std::uint8_t rt = U8();
        const std::string where = schema.name + "." + m.name;
        switch (m.type.kind) {
            case MemberType::Kind::String:
                if (rt == kBinaryObjectString) {
                    CountRecord(at);
                    const std::int32_t id = I32();
                    std::string s = Lps();
                    // An inline string is registered as well as stored, because another member or
                    // item may refer to its id. The entry takes a copy and the slot takes the
                    // original.
                    Register(id, Entry{Entry::kString, s, nullptr}, at);
                    slot = std::move(s);
                    return;
                }
                if (rt == kMemberReference) return AddRef(Entry::kString, nullptr, false, {}, slot, owner, at);
                // Null leaves the slot as the resize in ReadClass made it.
                if (rt == kObjectNull) return;
                break;
            case MemberType::Kind::Class: {
                const ClassSchema* c = types_.Find(m.type.className);
                if (c->valueType) {
                    // The reference serialiser may put a library record just
                    // before a nested object.
                    while (rt == kBinaryLibrary) {
                        ReadLibrary();
                        at = pos_;
                        rt = U8();
                    }
                    if (rt == kClassWithMembersAndTypes || rt == kSystemClassWithMembersAndTypes || rt == kClassWithId) {
                        // Recursion passes the same owner on. The negative id is dropped, so
                        // nothing can refer to a nested value object.
                        slot = ReadClass(rt, c, owner, depth + 1, at).second;
                        return;
                    }
                    Fail(where + " is a value type and must be written inline", at);
                }
                if (rt == kMemberReference) return AddRef(Entry::kObject, c, false, {}, slot, owner, at);
                if (rt == kObjectNull) return;
                break;
            }
            case MemberType::Kind::PrimitiveArray:
            case MemberType::Kind::StringArray:
                // Arrays are accepted as references alone; their records stand at the top level.
                if (rt == kMemberReference)
                    return AddRef(Entry::kArray, nullptr, m.type.kind == MemberType::Kind::StringArray, m.type.primitive,
                                  slot, owner, at);
                if (rt == kObjectNull) return;
                break;
            case MemberType::Kind::Primitive: break;
        }
        Fail("unexpected record " + std::to_string(rt) + " for " + where, at);
    }

    void AddRef(Entry::Kind want, const ClassSchema* type, bool strings, PrimitiveType element, Value& slot,
                std::int32_t owner, std::size_t at) {
        const std::int32_t target = I32();
        if (target <= 0) Fail("reference to a non-positive id", at);
        // A reference counts as a record, so maxRecords also bounds the size of refs_.
        CountRecord(at);
        refs_.push_back({target, owner, want, type, strings, element, &slot, at});
    }

    std::pair<std::int32_t, std::shared_ptr<Array>> ReadArray(std::uint8_t rt, std::size_t at) {
        CountRecord(at);
        const std::int32_t id = I32();
        const std::int32_t length = I32();
        if (length < 0) Fail("negative array length", at);
        auto arr = std::make_shared<Array>();
        const auto n = static_cast<std::size_t>(length);
        if (rt == kArraySinglePrimitive) {
            arr->element = static_cast<PrimitiveType>(U8());
            // Must precede the use of SizeOf, whose result is a divisor below.
            if (!IsSupported(arr->element)) Fail("array of an unsupported primitive type", at);
            const std::size_t size = SizeOf(arr->element);
            // Dividing avoids the overflow that n * size could cause. With 8 bytes left and 4-byte
            // elements, at most 2 items are accepted.
            if (n > (data_.size() - pos_) / size) Fail("array longer than the stream", at);
            CountItems(n, at);
            arr->items.reserve(n);
            for (std::size_t i = 0; i < n; ++i) arr->items.push_back(ReadPrimitive(arr->element));
            return {id, arr};
        }
        arr->strings = true;
        // The bytes left are no bound here, since a null run of a few bytes can cover many items.
        // The item limit is what holds the allocation down.
        CountItems(n, at);
        // Sizing first makes the items null by default and keeps their addresses fixed for AddRef.
        arr->items.resize(n);
        std::size_t i = 0;
        while (i < n) {
            const std::size_t itemAt = pos_;
            const std::uint8_t item = U8();
            if (item == kBinaryObjectString) {
                CountRecord(itemAt);
                const std::int32_t sid = I32();
                std::string s = Lps();
                Register(sid, Entry{Entry::kString, s, nullptr}, itemAt);
                arr->items[i++] = std::move(s);
            } else if (item == kMemberReference) {
                // The array's own id is the owner, as arrays are top-level records.
                AddRef(Entry::kString, nullptr, false, {}, arr->items[i++], id, itemAt);
            } else if (item == kObjectNull) {
                ++i;
            } else if (item == kObjectNullMultiple256 || item == kObjectNullMultiple) {
                // The first form stores the run length in one byte, the second in four.
                const std::int64_t count = item == kObjectNullMultiple256 ? U8() : I32();
                // With 10 items and i at 4, a run may cover at most 6. A count of zero or less is
                // refused, so each pass moves forward.
                if (count < 1 || static_cast<std::uint64_t>(count) > n - i) Fail("null run longer than the array", itemAt);
                i += static_cast<std::size_t>(count);
            } else {
                Fail("unexpected record " + std::to_string(item) + " in a string array", itemAt);
            }
        }
        return {id, arr};
    }

    void Resolve(std::int32_t rootId) {
        std::unordered_map<std::int32_t, std::vector<std::int32_t>> children;
        std::unordered_set<std::int32_t> referenced;
        // This loop checks and collects but writes no slot; values are stored after the tree is
        // known to be sound.
        for (const Ref& r : refs_) {
            auto it = objects_.find(r.target);
            if (it == objects_.end()) Fail("reference to missing object " + std::to_string(r.target), r.at);
            const Entry& e = it->second;
            if (e.kind != r.want) Fail("reference to object " + std::to_string(r.target) + " of the wrong kind", r.at);
            // Strings may be shared and take no part in the tree, so the checks below don't apply
            // to them.
            if (e.kind == Entry::kString) continue;
            if (e.kind == Entry::kObject && e.type != r.type)
                Fail("reference to a " + e.type->name + " where a " + r.type->name + " belongs", r.at);
            if (e.kind == Entry::kArray) {
                const Array& a = *std::get<std::shared_ptr<Array>>(e.value);
                if (a.strings != r.strings || (!a.strings && a.element != r.element))
                    Fail("reference to an array of the wrong element type", r.at);
            }
            // The first insert of an id succeeds and a second reports false, so each target has
            // one parent. The root may have none.
            if (r.target == rootId || !referenced.insert(r.target).second)
                Fail("object " + std::to_string(r.target) + " is referenced more than once", r.at);
            children[r.owner].push_back(r.target);
        }
        // Every object and array must hang under the root, at a bounded depth.
        std::unordered_set<std::int32_t> reached;
        // An explicit stack keeps a long chain off the call stack. The walk ends because each
        // object has one parent and the root has none. Two objects that refer to each other but
        // not to the root are never entered, and the next loop reports them as unreachable.
        std::vector<std::pair<std::int32_t, std::size_t>> stack{{rootId, 0}};
        while (!stack.empty()) {
            auto [id, depth] = stack.back();
            stack.pop_back();
            if (depth > limits_.maxDepth) Fail("objects nested too deeply", Error::kNoOffset);
            reached.insert(id);
            auto it = children.find(id);
            if (it == children.end()) continue;
            for (std::int32_t child : it->second) stack.push_back({child, depth + 1});
        }
        for (const auto& [id, e] : objects_)
            if (e.kind != Entry::kString && !reached.count(id))
                Fail("object " + std::to_string(id) + " is not reachable from the root", Error::kNoOffset);

        // Each reference to a string makes its own copy: a 1,000-byte string referred to 50 times
        // costs 50,000 bytes. The total is therefore checked before each copy, while objects and
        // arrays just share a pointer.
        std::size_t stringBytes = 0;
        for (const Ref& r : refs_) {
            const Entry& e = objects_.at(r.target);
            if (e.kind == Entry::kString) {
                const std::size_t n = std::get<std::string>(e.value).size();
                if (n > limits_.maxResolvedStringBytes - stringBytes) Fail("referenced strings add up to too much", r.at);
                stringBytes += n;
            }
            *r.slot = e.value;
        }
    }

    std::span<const std::uint8_t> data_;
    const TypeTable& types_;
    const ReadLimits limits_;
    // Offset of the next unread byte; it moves forward after a check that the bytes are there.
    std::size_t pos_ = 0;
    std::size_t records_ = 0;
    // Members and array items so far, counted together against maxItems.
    std::size_t items_ = 0;
    std::unordered_set<std::int32_t> libraries_;
    // Schemas by the id of the class record that described them, for later kClassWithId records.
    // It also holds the negative ids of nested records, which objects_ doesn't.
    std::unordered_map<std::int32_t, const ClassSchema*> metadata_;
    // Top-level objects and arrays plus the strings read anywhere, by positive id. It keeps the
    // slots' owners alive until Resolve is done.
    std::unordered_map<std::int32_t, Entry> objects_;
    std::vector<Ref> refs_;
};

}  // namespace

// The Reader is a temporary that is gone on return; a failure leaves as an Error, so no partly
// filled object is handed out.
Object Read(std::span<const std::uint8_t> bytes, const TypeTable& types, std::string_view expectedRoot,
            const ReadLimits& limits) {
    return Reader(bytes, types, limits).Run(expectedRoot);
}

}  // namespace engine::nrbf
