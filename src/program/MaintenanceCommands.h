#pragma once

#include "program/ProgramStores.h"

class MainWindow;
class QWidget;

// Opens the rebuild window modal over `parent` and returns when it has closed. A rebuilt
// store is reopened at once and announced by `stores`, so that every window that holds
// its records lets them go.
void OpenDatabaseSettingsWindow(ProgramStores& stores, QWidget* parent);

// Connects the main window's maintenance commands (rebuilds, emptying the database, the
// exports and the settings windows) and the photo-export buttons of its record card.
void ConnectMaintenanceCommands(MainWindow& main, ProgramStores& stores);
