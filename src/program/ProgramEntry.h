#pragma once

// Starts the program: the login window, then the event loop until the program ends.
// The process exit code is always 0.
int ProgramEntry(int argc, char** argv);
