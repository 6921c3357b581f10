/*
 * Hashes and checks passwords as libsodium Argon2id strings behind a replaceable hasher. Current()
 * returns an installed test hasher when one is set, and otherwise a single function-local
 * SodiumPasswordHasher. Both operations first initialise libsodium once; if that fails, Hash gives
 * empty text and Verify gives false.
 */
#include "accounts/PasswordHasher.h"

#include <sodium.h>

#include <QtGlobal>

namespace {

// libsodium must be initialised once before its first use.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) qWarning("cannot initialise libsodium: no password can be hashed or checked");
  return ready;
}

PasswordHasher*& Installed() {
  static PasswordHasher* installed = nullptr;
  return installed;
}

}  // namespace

PasswordHasher& PasswordHasher::Current() {
  static SodiumPasswordHasher real;
  return Installed() ? *Installed() : real;
}

void PasswordHasher::Install(PasswordHasher* hasher) { Installed() = hasher; }

std::string SodiumPasswordHasher::Hash(const std::string& password) {
  if (!SodiumReady()) return {};
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    qWarning("cannot hash a password: out of memory");
    return {};
  }
  // crypto_pwhash_str writes a NUL-terminated string, so the string is built from the array up to
  // that terminator.
  return hash;
}

bool SodiumPasswordHasher::Verify(const std::string& hash, const std::string& password) {
  return SodiumReady() &&
         crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}
