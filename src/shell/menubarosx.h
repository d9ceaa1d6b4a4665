#pragma once

#include "platform/menubar.h"

// The application's menu bar: six top-level menus, the first and the last without text or items,
// holding the File, Edit, Window and Help commands.
class MenuBarOSX final : public MenuBar {
public:
    void Constructor();

    // Each builds one top-level menu with its subtree and appends it to the bar.
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();

private:
    void BuildMenu(const char* topName);
};

// The one menu bar, built at the first call.
MenuBarOSX* menuBarOSXInstance();
