#pragma once

class MainWindow;
struct ProgramStores;

// Gives a new main window its remote banners: the banner clicks and "更新" open their
// links, and, when the window opened its database, the banners are fetched from the
// notice server of the program folder's system settings.
void ConnectNoticeCommands(MainWindow& main, ProgramStores& stores);
