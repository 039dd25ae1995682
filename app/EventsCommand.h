#pragma once
// `trundle events tail [N]`: the last N analytics events (default 10) from
// events.jsonl in the player's data folder, oldest first, one JSON line each
// as written. Lines that are not whole events (a damaged line) are skipped
// and counted on `err`. A missing log prints nothing and says so on `err`.
// Returns 0 on success, 1 for a bad command line or an unreadable file.
#include <ostream>
#include <string>
#include <vector>

int RunEventsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
