#pragma once

class QLineEdit;

// Makes `box` a password box whose input shows as "*", whatever the style of the
// platform or of a style sheet would show.
void MaskWithAsterisks(QLineEdit& box);
