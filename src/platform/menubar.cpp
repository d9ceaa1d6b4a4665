#include "platform/menubar.h"

#include "platform/window.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

MenuItem* FindIn(std::vector<MenuItem>& items, const QString& name) {
    for (MenuItem& item : items) {
        if (item.name == name) return &item;
        if (MenuItem* found = FindIn(item.children, name)) return found;
    }
    return nullptr;
}

QAction::MenuRole RoleOf(MenuItemKind kind) {
    switch (kind) {
        case MenuItemKind::Quit:
            return QAction::QuitRole;
        case MenuItemKind::Preferences:
            return QAction::PreferencesRole;
        case MenuItemKind::ApplicationMenu:
            return QAction::ApplicationSpecificRole;
        case MenuItemKind::Plain:
            break;
    }
    return QAction::NoRole;
}

// A menu title of no text or a lone "." shows the word its internal name starts with, as
// "File" for FileMenu.
QString ShownTitle(const MenuItem& entry) {
    if (!entry.text.isEmpty() && entry.text != QLatin1String(".")) return entry.text;
    return entry.name.endsWith(QLatin1String("Menu")) ? entry.name.chopped(4) : entry.name;
}

void RenderItems(QMenu* menu, const std::vector<MenuItem>& items,
                 const std::function<void(const QString&)>& choose) {
    for (const MenuItem& item : items) {
        QAction* action = nullptr;
        if (item.text == QLatin1String("-")) {
            action = menu->addSeparator();
        } else if (!item.children.empty()) {
            QMenu* sub = menu->addMenu(item.text);
            RenderItems(sub, item.children, choose);
            action = sub->menuAction();
        } else {
            action = menu->addAction(item.text);
            action->setShortcut(QKeySequence(item.shortcut));
            // The bar stands for the application's: its shortcuts act from every window.
            action->setShortcutContext(Qt::ApplicationShortcut);
            const QString name = item.name;
            QObject::connect(action, &QAction::triggered, action, [choose, name] { choose(name); });
        }
        action->setObjectName(item.name);
        action->setMenuRole(RoleOf(item.kind));
        // An item without text shows nothing; hidden, its shortcut is off as well.
        action->setVisible(item.visible && !item.text.isEmpty());
    }
}

struct MenuState {
    MenuBar* installed = nullptr;
    // The rendering of the last installed bar; a window that shows it owns it.
    QPointer<QMenuBar> widget;
    QHash<QString, std::function<bool()>> handlers;
};

MenuState& State() {
    static MenuState state;
    return state;
}

}  // namespace

MenuItem* MenuBar::Find(const QString& name) {
    return FindIn(entries, name);
}

std::unique_ptr<QMenuBar> RenderMenuBar(const MenuBar& bar,
                                        std::function<void(const QString&)> choose) {
    auto widget = std::make_unique<QMenuBar>();
    for (const MenuItem& entry : bar.Entries()) {
        QMenu* menu = widget->addMenu(ShownTitle(entry));
        menu->menuAction()->setObjectName(entry.name);
        menu->menuAction()->setMenuRole(RoleOf(entry.kind));
        menu->menuAction()->setVisible(entry.visible && !entry.children.empty());
        RenderItems(menu, entry.children, choose);
    }
    return widget;
}

void InstallMenuBar(MenuBar* bar) {
    State().installed = bar;
    if (!bar) return;  // the rendering stays for the window that shows it
    delete State().widget.data();
    State().widget = RenderMenuBar(*bar, ChooseMenuItem).release();
}

void ShowMenuBarIn(Window& window) {
    QMenuBar* widget = State().widget.data();
    if (!widget) return;
    // The window carries the shortcuts too, so that they act while the bar is hidden.
    for (QAction* action : widget->findChildren<QAction*>())
        if (!action->shortcut().isEmpty()) window.addAction(action);
    window.ShowMenuBar(widget);
}

MenuBar* InstalledMenuBar() {
    return State().installed;
}

QMenuBar* MenuBarWidget() {
    return State().widget.data();
}

void BindMenuHandler(const QString& name, std::function<bool()> handler) {
    State().handlers.insert(name, std::move(handler));
}

void ChooseMenuItem(const QString& name) {
    const auto found = State().handlers.constFind(name);
    if (found != State().handlers.constEnd() && *found) (*found)();
}

void ResetMenuBindings() {
    State().installed = nullptr;
    delete State().widget.data();
    State().handlers.clear();
}
