#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class Window;

// The special kinds of menu item that a platform may move to its own places.
enum class MenuItemKind { Plain, Quit, Preferences, ApplicationMenu };

// A menu or an item: a caption of "-" is a separator line; an empty one is kept as it stands.
struct MenuItem {
    QString name;  // internal name, unique in the bar; commands are bound to it
    QString text;
    QString shortcut;  // "Ctrl+S", empty for none
    MenuItemKind kind = MenuItemKind::Plain;
    bool autoEnable = true;
    bool visible = true;
    std::vector<MenuItem> children;
};

// A menu bar built in code: its top-level entries with their subtrees, kept as data.
class MenuBar {
public:
    virtual ~MenuBar() = default;

    // Appends a top-level entry; it becomes the last one.
    void Append(MenuItem entry) { entries.push_back(std::move(entry)); }
    // The menu or item of that internal name anywhere in the bar; nullptr when there is none.
    MenuItem* Find(const QString& name);
    const std::vector<MenuItem>& Entries() const { return entries; }

private:
    std::vector<MenuItem> entries;
};

// Renders bar into Qt's menu bar: separators for "-", the special kinds as action roles, the
// shortcut texts as key sequences acting from every window. A title of no text or "." shows the
// first word of its menu's internal name; a menu without items and an item without text are
// hidden. Choosing an item calls choose with its internal name.
std::unique_ptr<QMenuBar> RenderMenuBar(const MenuBar& bar,
                                        std::function<void(const QString&)> choose);

// The application object's menu bar: installed (rendered, not owned) or none. Removing it
// keeps the rendering, as a desktop whose application menu stays on screen.
void InstallMenuBar(MenuBar* bar);
MenuBar* InstalledMenuBar();
// The Qt rendering of the last installed bar; nullptr before the first.
QMenuBar* MenuBarWidget();
// The program's default window shows the rendering of the last installed bar as its own menu
// bar, with the shortcuts reaching the commands also while it is hidden.
void ShowMenuBarIn(Window& window);

// Binds a command handler to an item's internal name; the bindings stay when the bar goes.
void BindMenuHandler(const QString& name, std::function<bool()> handler);
// Calls the handler bound to name, as choosing the item does; nothing when none is bound.
void ChooseMenuItem(const QString& name);
// Forgets every binding, the installed bar and its rendering, for a test that starts again.
void ResetMenuBindings();
