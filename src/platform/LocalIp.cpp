/*
 * Gives the local IPv4 address from a source tests can replace, else by walking the machine's
 * interface list on each call.
 */
#include "platform/LocalIp.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}

std::string MachineAddress() {
  ifaddrs* interfaces = nullptr;
  // If the interface list cannot be fetched, the answer is loopback text.
  if (getifaddrs(&interfaces) != 0) return "127.0.0.1";
  std::string address = "127.0.0.1";
  for (ifaddrs* it = interfaces; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    // Interfaces that are down or loopback are skipped.
    if ((it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* inet = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
    // The first address that converts wins; the break still reaches freeifaddrs below.
    if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text)) {
      address = text;
      break;
    }
  }
  freeifaddrs(interfaces);
  return address;
}

}  // namespace

std::string LocalIpAddress() { return Source() ? Source()() : MachineAddress(); }

void SetLocalIpSource(std::function<std::string()> source) { Source() = std::move(source); }
