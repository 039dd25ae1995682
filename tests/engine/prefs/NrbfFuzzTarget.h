#pragma once
// The fuzz target for the record reader and Base64, shared by the seeded
// mutation test (run by `make test`) and the libFuzzer build (`make fuzz`).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nrbf_fuzz {

// Valid inputs to start mutating from: streams of every game record type and
// of the test types, and their Base64 texts.
std::vector<std::vector<std::uint8_t>> Seeds();

// Feeds one input to Base64 and to the reader under both type tables. Returns
// an empty string, or what went wrong: a property that failed (a stream read
// back differently after writing, a decoded text that is not canonical) or an
// exception other than the reader's own error.
std::string CheckOne(const std::uint8_t* data, std::size_t size);

}  // namespace nrbf_fuzz
