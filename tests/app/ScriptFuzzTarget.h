#pragma once
// The fuzz target for the --script timeline parser, shared by the seeded
// mutation test (run by `make test`) and the libFuzzer build (`make fuzz`).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace script_fuzz {

// Timelines to start from: every action with its edge values, comments,
// quotes, separators.
std::vector<std::string> Seeds();

// Parses one input. Returns an empty string, or what went wrong: an
// exception, an action outside what the parser promises (a negative or
// infinite time, steering beyond -1..1, a drag of no time, a point that is
// not finite), a refusal without a message, or a second parse that differs.
std::string CheckOne(const std::uint8_t* data, std::size_t size);

}  // namespace script_fuzz
