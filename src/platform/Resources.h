#pragma once

// Registers the pictures, layouts and style sheet compiled into the program.
void LoadResources();
