#pragma once

#include <functional>

#include "program/ProgramStores.h"

class MainWindow;

// Connects the main window's account commands: "账号资料" and "帐户管理" open the accounts
// window, "账号添加" the registration window (not for a guest), "作者" the about window,
// and both "切换用户" run `switchUser`.
void ConnectAccountCommands(MainWindow& main, ProgramStores& stores,
                            std::function<void()> switchUser);

// The registration and accounts windows use the store as they find it; one that could not
// be opened before (error 01 at the start) is tried again when either window is created.
void OpenAccountStoreIfClosed(ProgramStores& stores);
