#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

class RecordCard;

// The record card's own size: its picture is taken at exactly this size.
inline constexpr int kCardPictureWidth = 856;
inline constexpr int kCardPictureHeight = 616;

// The card drawn as it stands, 856 × 616, as JPEG bytes; nullopt when it cannot be encoded.
// The card draws itself, so a window standing over it on the screen does not show.
std::optional<std::string> CardPictureAsJpeg(RecordCard& card);

// The file a record card is exported to: "<export folder>/<name>.jpg", or, with no export
// folder set, "Gdocumentation/<name>.jpg" in the program folder. A relative export folder
// counts from the program folder. The name cannot lead the file out of its folder.
std::filesystem::path CardExportFile(const std::filesystem::path& programFolder,
                                     const std::string& exportFolder, const QString& personName);
