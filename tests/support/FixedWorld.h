#pragma once

#include <string>
#include <vector>

// Fixes what the program reads from the world for its lifetime: today's date and the
// local address, each read afresh when the program asks (a test may change them), and
// the program exit, whose codes it records. Puts the real date and address and the test's
// recording exit back when it goes.
class FixedWorld {
 public:
  static constexpr const char* kDate = "2026-03-14";
  static constexpr const char* kIp = "192.168.1.20";

  FixedWorld();
  ~FixedWorld();
  FixedWorld(const FixedWorld&) = delete;
  FixedWorld& operator=(const FixedWorld&) = delete;

  std::string date = kDate;
  std::string ip = kIp;
  std::vector<int> exitCodes;
};
