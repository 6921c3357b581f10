#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "app/Session.h"

// A ready program folder in a temporary directory, laid out as the run script lays out
// the real one (database password "pastek", administrator password "715"), removed
// when the test ends.
class TempProgramFolder {
 public:
  static constexpr const char* kDatabasePassword = "pastek";
  static constexpr const char* kAdminPassword = "715";

  TempProgramFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

  // A session over this folder with a fixed operator, address and date.
  Session MakeSession(const std::string& user = "admin") const;

 private:
  QTemporaryDir dir_;
  std::filesystem::path path_;
};
