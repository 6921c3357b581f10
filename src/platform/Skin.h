#pragma once

// The optional window skin: a style sheet over every window of the program. Going on
// without it is always fine.
void ApplySkin();
bool IsSkinApplied();
