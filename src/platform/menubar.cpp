#include "platform/menubar.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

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
            const QString name = item.name;
            QObject::connect(action, &QAction::triggered, action, [choose, name] { choose(name); });
        }
        action->setObjectName(item.name);
        action->setMenuRole(RoleOf(item.kind));
        action->setVisible(item.visible);
    }
}

struct MenuState {
    MenuBar* installed = nullptr;
    std::unique_ptr<QMenuBar> widget;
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
        QMenu* menu = widget->addMenu(entry.text);
        menu->menuAction()->setObjectName(entry.name);
        menu->menuAction()->setMenuRole(RoleOf(entry.kind));
        RenderItems(menu, entry.children, choose);
    }
    return widget;
}

void InstallMenuBar(MenuBar* bar) {
    State().widget.reset();
    State().installed = bar;
    if (bar) State().widget = RenderMenuBar(*bar, ChooseMenuItem);
}

MenuBar* InstalledMenuBar() {
    return State().installed;
}

QMenuBar* InstalledMenuBarWidget() {
    return State().widget.get();
}

void BindMenuHandler(const QString& name, std::function<bool()> handler) {
    State().handlers.insert(name, std::move(handler));
}

void ChooseMenuItem(const QString& name) {
    const auto found = State().handlers.constFind(name);
    if (found != State().handlers.constEnd() && *found) (*found)();
}

void ResetMenuBindings() {
    InstallMenuBar(nullptr);
    State().handlers.clear();
}
