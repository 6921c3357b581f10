#pragma once

#include <filesystem>
#include <string>

// Lays out a ready program folder: the folders "date", "Image" and "Gdocumentation",
// "date/system.ini" (readable by its owner only: it holds the database password; an
// existing one is kept and given the defaults of the keys it lacks), then "Date.mdb",
// "zh.edb" and "date/date.ini" from the templates. Any other file that exists is kept as
// it is. Returns false (with the reason in `error`) when
// something could not be written; when the administrator's password cannot be hashed,
// nothing after "date/system.ini" is written.
bool LayOutProgramFolder(const std::filesystem::path& folder, std::string& error);
