#pragma once

#include <functional>
#include <string>

// Today's date as text ("2026-12-14"): the time stamp of a main-window session.
std::string CurrentDateText();

// Replaces where the date comes from (tests); an empty function restores the real one.
void SetCurrentDateTextSource(std::function<std::string()> source);
