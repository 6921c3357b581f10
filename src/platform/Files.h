#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The folder of the running executable: every data file is addressed from it.
std::filesystem::path ExecutableFolder();

bool FileExists(const std::filesystem::path& path);

// The whole content of a regular file; nullopt when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes through a temporary file in the same folder, flushed and renamed over the
// target, so a crash leaves either the old or the new content. Creates no folder.
bool WriteWholeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Copies a regular file, replacing the target atomically. False when the source is not
// a readable regular file or the target folder is missing.
bool CopyWholeFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file; false when nothing was removed.
bool DeleteFileAt(const std::filesystem::path& path);

// Typed text made fit to be part of a file name that stays in its folder: "/", "\" and
// NUL become "_", and every ".." becomes "__".
std::string SafeFileNamePart(std::string_view text);
