/*
 * Builds the menu bar from one flat constexpr table in which each row gives an item's name, the
 * item it hangs under (nullptr for a top-level menu), its text, its shortcut and its kind.
 * Constructor calls the six Untitled methods in bar order. Each passes one top-level name to
 * BuildMenu, which appends that menu to the bar and then files the rows that follow under their
 * parents, looked up by name through Find. menuBarOSXInstance makes the bar lazily, once, and
 * keeps it in a file-scope unique_ptr.
 */
#include "shell/menubarosx.h"

#include <array>
#include <memory>

namespace {

using Kind = MenuItemKind;

// One row of the table; its strings are Latin-1 literals that ItemOf converts to QString.
struct MenuRow {
    const char* name;
    const char* under;  // nullptr: a top-level menu of the bar
    const char* text;
    const char* shortcut;
    Kind kind;
};

// The whole tree in build order; each item follows its menu or submenu.
constexpr std::array menuRows = {
    MenuRow{"UntitledMenu3", nullptr, "", "", Kind::Plain},
    MenuRow{"FileMenu", nullptr, "", "", Kind::Plain},
    MenuRow{"FileSaveMap", "FileMenu", "Save Map...", "", Kind::Plain},
    MenuRow{"SaveMapAsDisplayed", "FileSaveMap", "As Displayed", "", Kind::Plain},
    MenuRow{"SaveMapFiner", "FileSaveMap", "Finer", "Ctrl+S", Kind::Plain},
    MenuRow{"SaveMapFinest", "FileSaveMap", "Finest", "", Kind::Plain},
    MenuRow{"UntitledMenu11", "FileSaveMap", "", "", Kind::Plain},
    MenuRow{"FilePrintMap", "FileMenu", "Print Map...", "", Kind::Plain},
    MenuRow{"PrintMapAsDisplayed", "FilePrintMap", "As Displayed", "", Kind::Plain},
    MenuRow{"PrintMapFiner", "FilePrintMap", "Finer", "Ctrl+P", Kind::Plain},
    MenuRow{"PrintMapFinest", "FilePrintMap", "Finest", "", Kind::Plain},
    MenuRow{"UntitledMenu10", "FilePrintMap", "", "", Kind::Plain},
    MenuRow{"UntitledMenu2", "FileMenu", "-", "", Kind::Plain},
    MenuRow{"FileQuit", "FileMenu", "Quit", "Ctrl+Q", Kind::Quit},
    MenuRow{"UntitledMenu9", "FileMenu", "", "", Kind::Plain},
    MenuRow{"EditMenu", nullptr, ".", "", Kind::Plain},
    MenuRow{"EditCopy", "EditMenu", "Copy", "Ctrl+C", Kind::Plain},
    MenuRow{"EditPaste", "EditMenu", "", "Ctrl+V", Kind::Plain},
    MenuRow{"UntitledMenu8", "EditMenu", "", "", Kind::Plain},
    MenuRow{"WindowMenu", nullptr, ".", "", Kind::Plain},
    MenuRow{"WindowZoomIn", "WindowMenu", "Zoom In", "", Kind::Plain},
    MenuRow{"WindowZoomOut", "WindowMenu", "Zoom Out", "", Kind::Plain},
    MenuRow{"UntitledMenu1", "WindowMenu", "-", "", Kind::Plain},
    MenuRow{"WindowMainMap", "WindowMenu", "Main Map", "Ctrl+1", Kind::Plain},
    MenuRow{"WindowNarrate", "WindowMenu", "Narrate", "Ctrl+2", Kind::Plain},
    MenuRow{"WindowOptions", "WindowMenu", "Options", "Ctrl+3", Kind::Plain},
    MenuRow{"WindowPrefs", "WindowMenu", "Preferences", "Ctrl+,", Kind::Preferences},
    MenuRow{"UntitledMenu7", "WindowMenu", "", "", Kind::Plain},
    MenuRow{"HelpMenu", nullptr, ".", "", Kind::Plain},
    MenuRow{"HelpUsing", "HelpMenu", "Using Saeculora", "", Kind::Plain},
    MenuRow{"UntitledMenu0", "HelpMenu", "-", "", Kind::Plain},
    MenuRow{"HelpAbout", "HelpMenu", "About", "", Kind::ApplicationMenu},
    MenuRow{"UntitledMenu6", "HelpMenu", "", "", Kind::Plain},
    MenuRow{"UntitledMenu5", "HelpMenu", "", "", Kind::ApplicationMenu},
    MenuRow{"UntitledMenu4", nullptr, "", "", Kind::Plain},
};

// Copies a row into a MenuItem but leaves out its under field: parentage is expressed only by
// which children list BuildMenu pushes the item into.
MenuItem ItemOf(const MenuRow& row) {
    MenuItem item;
    item.name = QString::fromLatin1(row.name);
    item.text = QString::fromLatin1(row.text);
    item.shortcut = QString::fromLatin1(row.shortcut);
    item.kind = row.kind;
    return item;
}

// Owner of the single bar; it stays empty until the first call of menuBarOSXInstance.
std::unique_ptr<MenuBarOSX> instance;

}  // namespace

// The calls follow the order of the top-level rows in the table, so the menus appear on the bar in
// table order.
void MenuBarOSX::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
}

void MenuBarOSX::Untitled0() {
    BuildMenu("UntitledMenu3");
}
void MenuBarOSX::Untitled1() {
    BuildMenu("FileMenu");
}
void MenuBarOSX::Untitled2() {
    BuildMenu("EditMenu");
}
void MenuBarOSX::Untitled3() {
    BuildMenu("WindowMenu");
}
void MenuBarOSX::Untitled4() {
    BuildMenu("HelpMenu");
}
void MenuBarOSX::Untitled5() {
    BuildMenu("UntitledMenu4");
}

// The top-level row of that name and the rows after it up to the next top-level row, each
// appended to its parent found by name.
void MenuBarOSX::BuildMenu(const char* topName) {
    // Linear search with qstrcmp for the first row whose name equals topName, whether or not that
    // row is top-level.
    auto row = menuRows.begin();
    while (row != menuRows.end() && qstrcmp(row->name, topName) != 0)
        ++row;
    // An unknown name builds nothing and appends nothing to the bar.
    if (row == menuRows.end()) return;
    // The top-level item is appended before its rows are processed, so that Find can already reach
    // it as their parent.
    Append(ItemOf(*row));
    // The loop ends at the first row whose under is null, which is the next top-level menu, so
    // only the table order groups rows into menus.
    for (++row; row != menuRows.end() && row->under; ++row) {
        MenuItem* parent = Find(QString::fromLatin1(row->under));
        // A row whose parent is not found is dropped without notice; because each row follows its
        // parent, a submenu such as FileSaveMap is already in the tree when its own items come.
        if (parent) parent->children.push_back(ItemOf(*row));
    }
}

MenuBarOSX* menuBarOSXInstance() {
    // Constructor runs exactly once, right after creation; every later call returns the same bar.
    if (!instance) {
        instance = std::make_unique<MenuBarOSX>();
        instance->Constructor();
    }
    return instance.get();
}
