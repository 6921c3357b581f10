// Lays out a ready program folder next to the built program: the program itself reads
// no command line and never creates a folder.
#include <cstdio>

#include "maintenance/ProgramFolderLayout.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!LayOutProgramFolder(argv[1], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
