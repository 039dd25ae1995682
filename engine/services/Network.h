#pragma once
// Network reachability, as a phone platform reports it: whether any network
// other than the machine's own loopback is up. It says nothing about whether
// a particular server answers.
#include <string>
#include <vector>

namespace engine {

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

class Network {
public:
    // True when some interface that is not loopback is up with an address.
    static bool IsReachable();
    // The same test over a given list (the platform's, or a test's).
    static bool AnyReachable(const std::vector<NetworkInterface>& interfaces);
    // The machine's interfaces; empty when they cannot be listed.
    static std::vector<NetworkInterface> Interfaces();
};

}  // namespace engine
