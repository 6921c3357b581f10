#pragma once

#include <functional>
#include <string>

// The machine's local IPv4 address as text: the first address of an interface that is
// up and not loopback, else "127.0.0.1".
std::string LocalIpAddress();

// Replaces where the address comes from (tests); an empty function restores the real one.
void SetLocalIpSource(std::function<std::string()> source);
