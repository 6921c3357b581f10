#pragma once

#include <filesystem>
#include <string>

// INI files hold GBK text with CR LF line ends; a line ends at CR LF, LF or a lone CR.
// Sections, keys and values are kept exactly as stored: no trimming, case-sensitive. A
// line that is not valid GBK but is valid UTF-8 (saved by an editor that writes UTF-8) is
// read as UTF-8; a GBK line always reads as GBK. A line that is neither is skipped by
// reads. Writes keep every line but the written key's byte for byte. Texts here are UTF-8.

// The value of `key` in `section`; empty text for a missing file, section or key.
std::string ReadIniValue(const std::filesystem::path& file, const std::string& section,
                         const std::string& key);

// True when `section` holds `key`, whatever its value (an empty one included).
bool HasIniKey(const std::filesystem::path& file, const std::string& section,
               const std::string& key);

// Sets `key` in `section`, adding the section and key when missing, and rewrites the
// file atomically (temporary file, flush, rename) keeping every other line in order. The
// file is read and replaced under its store lock, so writers in other processes lose
// nothing of each other's. Returns false when the value cannot be written (folder
// missing, text not GBK, the file there cannot be read).
bool WriteIniValue(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, const std::string& value);
