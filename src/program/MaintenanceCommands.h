#pragma once

#include "program/ProgramStores.h"

class LoginWindow;
class MainWindow;
class QWidget;

// Opens the rebuild window modal over `parent` and returns when it has closed. What it
// rebuilds is used from then on: a new account store by the login window, a new database
// by `main` when a main window is open (nullptr: none).
void OpenDatabaseSettingsWindow(ProgramStores& stores, LoginWindow& login, MainWindow* main,
                                QWidget* parent);

// Connects the main window's maintenance commands (rebuilds, emptying the database, the
// exports and the settings windows) and the photo-export buttons of its record card.
void ConnectMaintenanceCommands(MainWindow& main, ProgramStores& stores, LoginWindow& login);
