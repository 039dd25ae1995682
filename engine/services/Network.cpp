/*
 * Decides whether the machine has a usable network by listing its interfaces through getifaddrs,
 * merging them by name and testing the result. AnyReachable is separate from the system call so
 * that it can run on a made-up list.
 */
#include "engine/services/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

namespace engine {

bool Network::AnyReachable(const std::vector<NetworkInterface>& interfaces) {
    for (const auto& i : interfaces)
        if (i.up && !i.loopback && i.hasAddress) return true;
    return false;
}

std::vector<NetworkInterface> Network::Interfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    // One entry per interface name; getifaddrs lists an interface once per address.
    std::map<std::string, NetworkInterface> byName;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetworkInterface& i = byName[a->ifa_name];
        i.name = a->ifa_name;
        // Flags accumulate over an interface's several entries, so one without an IP address
        // cannot clear what another set.
        i.up = i.up || (a->ifa_flags & IFF_UP);
        i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
        // ifa_addr may be null for an interface without an address.
        if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) i.hasAddress = true;
    }
    freeifaddrs(list);
    std::vector<NetworkInterface> out;
    for (auto& [name, i] : byName) out.push_back(i);
    return out;
}

bool Network::IsReachable() { return AnyReachable(Interfaces()); }

}  // namespace engine
