#pragma once

#include <filesystem>
#include <string>

// INI files hold GBK text with CR LF line ends. Sections, keys and values are kept
// exactly as stored: no trimming, case-sensitive. Texts here are UTF-8.

// The value of `key` in `section`; empty text for a missing file, section or key.
std::string ReadIniValue(const std::filesystem::path& file, const std::string& section,
                         const std::string& key);

// Sets `key` in `section`, adding the section and key when missing, and rewrites the
// file atomically (temporary file, flush, rename) keeping every other line in order.
// Returns false when the value cannot be written (folder missing, text not GBK).
bool WriteIniValue(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, const std::string& value);
