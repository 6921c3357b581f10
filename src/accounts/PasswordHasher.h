#pragma once

#include <string>

// Argon2id password hashes (libsodium). The account store calls them through
// PasswordHasher::Current(), so tests can count verifications or make hashing fail.
class PasswordHasher {
 public:
  virtual ~PasswordHasher() = default;

  // An Argon2id hash string of `password`; empty text when hashing failed (out of memory).
  virtual std::string Hash(const std::string& password) = 0;
  // True when `hash` is a hash of `password`.
  virtual bool Verify(const std::string& hash, const std::string& password) = 0;

  static PasswordHasher& Current();
  // Installs the hasher the program uses from now on; nullptr restores the real one.
  static void Install(PasswordHasher* hasher);
};

// The real hasher, with libsodium's interactive limits.
class SodiumPasswordHasher : public PasswordHasher {
 public:
  std::string Hash(const std::string& password) override;
  bool Verify(const std::string& hash, const std::string& password) override;
};
