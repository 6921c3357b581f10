#pragma once

#include <filesystem>
#include <string>

// INI files hold GBK text with CR LF line ends; a line ends at CR LF, LF or a lone CR.
// Sections, keys and values are kept exactly as stored: no trimming, case-sensitive. A
// line that is not valid GBK is skipped by reads and kept byte for byte by writes. Texts
// here are UTF-8.

// The value of `key` in `section`; empty text for a missing file, section or key.
std::string ReadIniValue(const std::filesystem::path& file, const std::string& section,
                         const std::string& key);

// Sets `key` in `section`, adding the section and key when missing, and rewrites the
// file atomically (temporary file, flush, rename) keeping every other line in order. The
// file is read and replaced under its store lock, so writers in other processes lose
// nothing of each other's. Returns false when the value cannot be written (folder
// missing, text not GBK, the file there cannot be read).
bool WriteIniValue(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, const std::string& value);
