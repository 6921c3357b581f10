#pragma once

// What every window of the program shares, set once on the application before the first
// window: the 12-pixel CJK font that the windows' places were made for, and disabled
// boxes drawn in dark grey on a grey ground (contrast about 7:1), so that a box that only
// shows a value reads clearly and still looks unlike one that takes typing.
void ApplyProgramLook();
