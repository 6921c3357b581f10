#pragma once

class MainWindow;
struct ProgramStores;

// Gives the main window's command "查看回收站" (menu and side menu) the recycle-bin window:
// one window at a time, brought forward when it is open already, whose restores and
// emptyings refill the main window's lists, and which reads its list again when the
// database file is replaced or emptied.
void ConnectRecycleBinCommands(MainWindow& main, ProgramStores& stores);
