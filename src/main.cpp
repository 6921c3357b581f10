/*
 * Hands the command line to ProgramEntry and returns its exit code.
 */
#include "program/ProgramEntry.h"

int main(int argc, char** argv) { return ProgramEntry(argc, argv); }
