#pragma once

// What every window of the program shares, set once on the application before the first
// window: the 12-pixel CJK font that the windows' places were made for.
void ApplyProgramLook();
