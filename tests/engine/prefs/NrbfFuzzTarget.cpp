/*
 * Builds valid inputs for the record reader and Base64, and checks arbitrary bytes against
 * properties that must hold for them. CheckOne tries the bytes as Base64 in both directions, then
 * passes them, and their decoded form if there is one, to CheckStream under each type table. A
 * failed property travels back as text and an empty string means success, so callers decide how to
 * fail. In the libFuzzer build the entry points at the end supply the seeds and turn such a text
 * into an abort.
 */
#include "tests/engine/prefs/NrbfFuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "engine/prefs/Base64.h"
#include "engine/prefs/Nrbf.h"
#include "engine/prefs/NrbfJson.h"
#include "game/persistence/RecordTypes.h"
#include "tests/engine/prefs/NrbfTestTypes.h"

namespace nrbf_fuzz {
namespace {

using namespace engine::nrbf;

// A stream that reads must survive writing and reading again unchanged, and
// its JSON must survive a trip through an object.
std::string CheckStream(const std::vector<std::uint8_t>& bytes, const TypeTable& types) {
    Object first;
    try {
        first = Read(bytes, types);
    } catch (const Error&) {
        return {};  // a clean refusal is the expected outcome for most inputs
    }
    try {
        // The second read is given the root type the first one found.
        const Object again = Read(Write(first, types), types, first.type->name);
        if (!DeepEqual(first, again)) return "a stream read back differently after writing it again";
        // JSON has one NaN, so compare as JSON: the text must be stable.
        const auto json = ToJson(first);
        if (ToJson(FromJson(json, *first.type, types)) != json) return "an object changed going through JSON";
    } catch (const Error& e) {
        // Past the first read an Error is a failure: the object was accepted, so writing and
        // rereading it must work.
        return std::string("an object that was read could not be written or read again: ") + e.what();
    }
    return {};
}

std::vector<std::uint8_t> Stream(const Object& o, const TypeTable& t) { return Write(o, t); }

}  // namespace

std::vector<std::vector<std::uint8_t>> Seeds() {
    const TypeTable& game = Quorvi::SDK::Systems::RecordTypes();
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const ClassSchema& s : game.All()) {
        Object o(s);
        seeds.push_back(Stream(o, game));
    }
    seeds.push_back(Stream(nrbf_test::SampleOuter(), nrbf_test::Types()));
    seeds.push_back(Stream(nrbf_test::Chain(4), nrbf_test::Types()));
    Object numbers(*nrbf_test::Types().Find("Test.Numbers"));
    seeds.push_back(Stream(numbers, nrbf_test::Types()));
    // The count is taken before the loop, which appends to the same vector. Testing against the
    // growing size would never end.
    const std::size_t streams = seeds.size();
    for (std::size_t i = 0; i < streams; ++i) {
        const std::string text = engine::base64::Encode(seeds[i]);
        seeds.emplace_back(text.begin(), text.end());
    }
    return seeds;
}

std::string CheckOne(const std::uint8_t* data, std::size_t size) {
    try {
        const std::vector<std::uint8_t> bytes(data, data + size);
        const std::string text(reinterpret_cast<const char*>(data), size);

        // Base64: what decodes re-encodes to the same text; what encodes decodes back.
        const auto decoded = engine::base64::Decode(text);
        // Two texts for the same bytes would show here, as encoding can return only one of them.
        if (decoded && engine::base64::Encode(*decoded) != text) return "Base64 accepted a non-canonical text";
        const auto roundTrip = engine::base64::Decode(engine::base64::Encode(bytes));
        if (!roundTrip || *roundTrip != bytes) return "Base64 did not round-trip bytes";

        // The same bytes go through both tables, so one of them usually meets types it does not
        // know, which must end in a refusal.
        for (const TypeTable* types : {&Quorvi::SDK::Systems::RecordTypes(), &nrbf_test::Types()}) {
            if (std::string e = CheckStream(bytes, *types); !e.empty()) return e;
            // Stored records arrive as Base64 text.
            if (decoded)
                if (std::string e = CheckStream(*decoded, *types); !e.empty()) return e;
        }
    } catch (const std::exception& e) {
        // The reader's own Error is dealt with in CheckStream, so what arrives here is a failure
        // of another kind.
        return std::string("unexpected exception: ") + e.what();
    }
    return {};
}

}  // namespace nrbf_fuzz

#ifdef TRUNDLE_LIBFUZZER
#include "tests/support/FuzzCorpus.h"
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::SeedCorpus(*argc, *argv, nrbf_fuzz::Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = nrbf_fuzz::CheckOne(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "nrbf fuzz: %s\n", failure.c_str());
        // Aborting is how libFuzzer learns of a failure; it then saves the input that caused it.
        std::abort();
    }
    return 0;
}
#endif
