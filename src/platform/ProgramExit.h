#pragma once

#include <functional>

// Ends the program: every event loop returns and the process exits with `code`.
void ExitProgram(int code);

// Replaces what ExitProgram does (tests record the request instead); an empty function
// restores the real exit.
void SetProgramExitHandler(std::function<void(int)> handler);
