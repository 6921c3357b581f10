#pragma once

// What every window of the program shares, set once on the application before the first
// window: the 12-pixel CJK font that the windows' places were made for, and disabled
// boxes drawn in dark grey on a grey ground (contrast about 7:1), so that a box that only
// shows a value reads clearly and still looks unlike one that takes typing.
void ApplyProgramLook();

class QWidget;

// Marks `display`, a disabled group that only shows values, so that its captions (labels,
// check boxes, buttons, its title) read as clearly as the disabled boxes, with the skin on
// and off. Call it before the group is first shown.
void ShowCaptionsReadablyWhileDisabled(QWidget& display);
