/*
 * Tests the menu tree returned by menuBarOSXInstance, its rendering into a QMenuBar by
 * RenderMenuBar, and the dispatch of chosen items to a CommandHost. The tree keeps every menu and
 * item as built. The rendering hides empty menus and textless items, turns "-" into separators,
 * and maps the item kinds to Qt menu roles. RecordingHost and RecordingExport write every call
 * into one shared list, so each command's effects compare as an ordered sequence. MenuCommandTest
 * wires the host into the App, creates the app object and registers its handlers before each test,
 * and clears the bindings after it.
 */
#include "platform/menubar.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/commandhost.h"
#include "shell/menubarosx.h"
#include "support/stringlistprinter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One line per menu or item: depth, name, text, shortcut and kind.
void Describe(const std::vector<MenuItem>& items, int depth, QStringList& lines) {
    // The names are picked by the kind's integer value, so this order has to match the order of
    // the kind values.
    static const char* const kinds[] = {"plain", "quit", "preferences", "application"};
    for (const MenuItem& item : items) {
        // An item that is not auto-enabled or not visible gets the " hidden/disabled" suffix; no
        // line of the expected tree has it.
        lines.append(QStringLiteral("%1%2 '%3' '%4' %5%6")
                         .arg(QString(depth * 2, QLatin1Char(' ')), item.name, item.text,
                              item.shortcut, QLatin1String(kinds[int(item.kind)]),
                              item.autoEnable && item.visible ? "" : " hidden/disabled"));
        // Recursing depth first puts each item's children directly under it, indented two spaces
        // per level.
        Describe(item.children, depth + 1, lines);
    }
}

TEST(MenuBarOSXTest, TheTreeHoldsEveryMenuAndItemAsBuilt) {
    MenuBarOSX* bar = menuBarOSXInstance();
    // A second call returns the same pointer, so every test here works on one shared tree.
    EXPECT_EQ(menuBarOSXInstance(), bar);  // built once
    QStringList lines;
    Describe(bar->Entries(), 0, lines);
    // Six top-level menus, the first and last untitled and empty. A text of "-" marks the
    // separators, and "." marks menus whose shown title is taken from the name.
    const QStringList expected = {
        "UntitledMenu3 '' '' plain",
        "FileMenu '' '' plain",
        "  FileSaveMap 'Save Map...' '' plain",
        "    SaveMapAsDisplayed 'As Displayed' '' plain",
        "    SaveMapFiner 'Finer' 'Ctrl+S' plain",
        "    SaveMapFinest 'Finest' '' plain",
        "    UntitledMenu11 '' '' plain",
        "  FilePrintMap 'Print Map...' '' plain",
        "    PrintMapAsDisplayed 'As Displayed' '' plain",
        "    PrintMapFiner 'Finer' 'Ctrl+P' plain",
        "    PrintMapFinest 'Finest' '' plain",
        "    UntitledMenu10 '' '' plain",
        "  UntitledMenu2 '-' '' plain",
        "  FileQuit 'Quit' 'Ctrl+Q' quit",
        "  UntitledMenu9 '' '' plain",
        "EditMenu '.' '' plain",
        "  EditCopy 'Copy' 'Ctrl+C' plain",
        "  EditPaste '' 'Ctrl+V' plain",
        "  UntitledMenu8 '' '' plain",
        "WindowMenu '.' '' plain",
        "  WindowZoomIn 'Zoom In' '' plain",
        "  WindowZoomOut 'Zoom Out' '' plain",
        "  UntitledMenu1 '-' '' plain",
        "  WindowMainMap 'Main Map' 'Ctrl+1' plain",
        "  WindowNarrate 'Narrate' 'Ctrl+2' plain",
        "  WindowOptions 'Options' 'Ctrl+3' plain",
        "  WindowPrefs 'Preferences' 'Ctrl+,' preferences",
        "  UntitledMenu7 '' '' plain",
        "HelpMenu '.' '' plain",
        "  HelpUsing 'Using Saeculora' '' plain",
        "  UntitledMenu0 '-' '' plain",
        "  HelpAbout 'About' '' application",
        "  UntitledMenu6 '' '' plain",
        "  UntitledMenu5 '' '' application",
        "UntitledMenu4 '' '' plain",
    };
    EXPECT_EQ(lines, expected);
}

// The Qt rendering: six menus, separators for "-", the special kinds as roles, the shortcuts as
// key sequences, and an item's action reports its internal name.
TEST(MenuBarOSXTest, TheRenderedBarMapsKindsSeparatorsAndShortcuts) {
    QStringList chosen;
    std::unique_ptr<QMenuBar> widget =
        RenderMenuBar(*menuBarOSXInstance(), [&](const QString& name) { chosen.append(name); });
    // The bar's actions are its top-level menus in tree order, so index 1 is FileMenu and the
    // untitled menus at 0 and 5 hold no actions.
    const QList<QAction*> menus = widget->actions();
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(menus[1]->objectName(), "FileMenu");
    EXPECT_TRUE(menus[0]->menu()->actions().isEmpty());
    EXPECT_TRUE(menus[5]->menu()->actions().isEmpty());

    // findChild searches the whole widget tree by object name, so items inside submenus are found
    // too.
    auto action = [&](const char* name) { return widget->findChild<QAction*>(name); };
    ASSERT_NE(action("FileQuit"), nullptr);
    EXPECT_EQ(action("FileQuit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(action("WindowPrefs")->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(action("HelpAbout")->menuRole(), QAction::ApplicationSpecificRole);
    EXPECT_EQ(action("WindowZoomIn")->menuRole(), QAction::NoRole);
    // UntitledMenu1 has the text "-" and becomes a separator, while UntitledMenu9 has empty text
    // and stays an ordinary action.
    EXPECT_TRUE(action("UntitledMenu1")->isSeparator());
    EXPECT_FALSE(action("UntitledMenu9")->isSeparator());
    EXPECT_EQ(action("SaveMapFiner")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(action("WindowPrefs")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // EditPaste keeps its key sequence even though its empty text hides it in the rendering.
    EXPECT_EQ(action("EditPaste")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    ASSERT_NE(action("FilePrintMap")->menu(), nullptr);
    // The PrintMap submenu holds all four items of the tree, including the textless
    // UntitledMenu10.
    EXPECT_EQ(action("FilePrintMap")->menu()->actions().size(), 4);

    // Triggering an action passes its internal name to the callback given to RenderMenuBar, in
    // trigger order, even for the hidden EditPaste.
    action("PrintMapFinest")->trigger();
    action("EditPaste")->trigger();
    EXPECT_EQ(chosen, QStringList({"PrintMapFinest", "EditPaste"}));
}

// What the bar shows: the word of the internal name for an empty or "." title, no menu without
// items and no item without text; the tree itself keeps them all.
TEST(MenuBarOSXTest, TheRenderedBarShowsTitlesAndHidesWhatHasNoText) {
    std::unique_ptr<QMenuBar> widget = RenderMenuBar(*menuBarOSXInstance(), [](const QString&) {});
    QStringList shown;
    for (const QAction* menu : widget->actions())
        shown.append(menu->isVisible() ? menu->text() : QStringLiteral("(hidden)"));
    // FileMenu and the "." menus show as File, Edit, Window and Help; the untitled menus at both
    // ends have no items and are hidden.
    EXPECT_EQ(shown, QStringList({"(hidden)", "File", "Edit", "Window", "Help", "(hidden)"}));

    QStringList hiddenItems;
    // The !item->menu() check leaves out the actions that open submenus, so only hidden leaf items
    // are collected.
    for (const QAction* item : widget->findChildren<QAction*>())
        if (!item->isVisible() && !item->menu()) hiddenItems.append(item->objectName());
    // Sorting removes any dependence on findChildren's order; it compares strings, so
    // UntitledMenu10 sorts before UntitledMenu5.
    hiddenItems.sort();
    EXPECT_EQ(hiddenItems,
              QStringList({"EditPaste", "UntitledMenu10", "UntitledMenu11", "UntitledMenu5",
                           "UntitledMenu6", "UntitledMenu7", "UntitledMenu8", "UntitledMenu9"}));
    EXPECT_TRUE(widget->findChild<QAction*>("UntitledMenu1")->isVisible());  // a separator
}

// Appends each export call to the list it was given, the owning host's log, so export and host
// calls interleave in one order.
class RecordingExport final : public MapExport {
public:
    explicit RecordingExport(QStringList& log) : log(log) {}
    void SetResolution(int resolution) override {
        log.append(QString("resolution %1").arg(resolution));
    }
    void SaveMap(int mode) override { log.append(QString("SaveMap %1").arg(mode)); }

private:
    QStringList& log;
};

class RecordingHost final : public CommandHost {
public:
    MapExport* Exporter() override { return &exporter; }
    void SetMainCursor(MouseCursor shape) override {
        log.append(shape == MouseCursor::Wait ? "wait cursor" : "arrow cursor");
    }
    void SaveSettings() override { log.append("save settings"); }
    void Quit() override { log.append("quit"); }
    void setzoom(int direction) override { log.append(QString("setzoom %1").arg(direction)); }
    void FocusMainMap() override { log.append("focus main map"); }
    void ShowNarrative() override { log.append("narrative"); }
    void ShowOptions() override { log.append("options"); }
    void ShowHelp() override { log.append("help"); }
    void ShowAbout() override { log.append("about"); }

    QStringList log;
    // Declared after log, so log is constructed before the exporter takes a reference to it.
    RecordingExport exporter{log};
};

class MenuCommandTest : public testing::Test {
protected:
    // The host is set on the app before CreateAppObject and RegisterAppMenuHandlers, and the
    // handlers reach the recording host; TearDown clears the bindings so one test's handlers do
    // not reach the next.
    void SetUp() override {
        app.host = &host;
        CreateAppObject();
        RegisterAppMenuHandlers(app);
    }
    void TearDown() override { ResetMenuBindings(); }

    App app;
    RecordingHost host;
};

struct CommandCase {
    const char* item;
    QStringList effect;
};

TEST_F(MenuCommandTest, EveryBoundItemDispatchesByItsName) {
    // Export items set the resolution (1 as displayed, 2 finer, 3 finest) and wrap SaveMap in the
    // wait cursor. SaveMap receives 2 from the save items, 0 from the print items and 1 from
    // EditCopy.
    const QStringList printFiner = {"resolution 2", "wait cursor", "SaveMap 0", "arrow cursor"};
    // WindowZoomIn passes -1 and WindowZoomOut 1 to setzoom, and WindowPrefs opens the same
    // options as WindowOptions. EditPaste, the FileSaveMap submenu and UntitledMenu5 log nothing.
    const CommandCase cases[] = {
        {"SaveMapAsDisplayed", {"resolution 1", "wait cursor", "SaveMap 2", "arrow cursor"}},
        {"SaveMapFiner", {"resolution 2", "wait cursor", "SaveMap 2", "arrow cursor"}},
        {"SaveMapFinest", {"resolution 3", "wait cursor", "SaveMap 2", "arrow cursor"}},
        {"PrintMapAsDisplayed", {"resolution 1", "wait cursor", "SaveMap 0", "arrow cursor"}},
        {"PrintMapFiner", printFiner},
        {"PrintMapFinest", {"resolution 3", "wait cursor", "SaveMap 0", "arrow cursor"}},
        {"EditCopy", {"resolution 1", "wait cursor", "SaveMap 1", "arrow cursor"}},
        {"FileQuit", {"save settings", "quit"}},
        {"WindowZoomIn", {"setzoom -1"}},
        {"WindowZoomOut", {"setzoom 1"}},
        {"WindowMainMap", {"focus main map"}},
        {"WindowNarrate", {"narrative"}},
        {"WindowOptions", {"options"}},
        {"WindowPrefs", {"options"}},
        {"HelpUsing", {"help"}},
        {"HelpAbout", {"about"}},
        {"EditPaste", {}},
        {"FileSaveMap", {}},
        {"UntitledMenu5", {}},
    };
    for (const CommandCase& c : cases) {
        // The log is cleared for each row, so each item's effects are compared alone.
        host.log.clear();
        ChooseMenuItem(QString::fromLatin1(c.item));
        EXPECT_EQ(host.log, c.effect) << c.item;
    }
}

// The installed bar's rendering reaches the same handlers; removing the bar from the application
// object keeps the bindings and the rendering.
TEST_F(MenuCommandTest, TheInstalledBarDispatchesAndTheBindingsOutliveIt) {
    // CreateAppObject in SetUp installed the shared tree as the app's menu bar.
    ASSERT_EQ(InstalledMenuBar(), menuBarOSXInstance());
    QMenuBar* widget = MenuBarWidget();
    ASSERT_NE(widget, nullptr);
    widget->findChild<QAction*>("WindowZoomOut")->trigger();
    // After the bar is removed, MenuBarWidget still returns the same widget, and WindowZoomIn
    // chosen by name still reaches the host after the earlier setzoom 1.
    InstallMenuBar(nullptr);
    EXPECT_EQ(MenuBarWidget(), widget);
    ChooseMenuItem("WindowZoomIn");
    EXPECT_EQ(host.log, QStringList({"setzoom 1", "setzoom -1"}));
}

// Shown in a window, the shortcuts reach their commands, also while the bar is hidden as in full
// screen; Ctrl+V, whose item has no text, does nothing.
TEST_F(MenuCommandTest, TheShortcutsOfTheShownBarReachTheCommands) {
    InstallMenuBar(nullptr);
    Window window;
    ShowMenuBarIn(window);
    window.Show();
    window.activateWindow();
    // Shortcuts fire only in an active window, so the test waits for activation before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    // Ctrl+V belongs to EditPaste, which has no effect, so it adds nothing to the log.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    // With the bar hidden, Ctrl+Q still saves and quits, and Ctrl+S still runs SaveMapFiner's
    // export at resolution 2.
    window.SetMenuBarVisible(false);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(host.log, QStringList({"focus main map", "save settings", "quit", "resolution 2",
                                     "wait cursor", "SaveMap 2", "arrow cursor"}));
}

// An export whose SaveMap throws leaves the wait cursor and reaches the crash path.
TEST_F(MenuCommandTest, AFailedExportLeavesTheWaitCursor) {
    class FailingExport final : public MapExport {
        void SetResolution(int) override {}
        void SaveMap(int) override { throw std::runtime_error("printer gone"); }
    };
    // A host whose only state is the last cursor shape it was given; every other call does
    // nothing.
    class FailingHost final : public CommandHost {
    public:
        MapExport* Exporter() override { return &exporter; }
        void SetMainCursor(MouseCursor shape) override { cursor = shape; }
        void SaveSettings() override {}
        void Quit() override {}
        void setzoom(int) override {}
        void FocusMainMap() override {}
        void ShowNarrative() override {}
        void ShowOptions() override {}
        void ShowHelp() override {}
        void ShowAbout() override {}
        FailingExport exporter;
        MouseCursor cursor = MouseCursor::Arrow;
    } failing;
    app.host = &failing;
    // The error propagates out of ChooseMenuItem, and the last cursor shape set is Wait, because
    // the step after SaveMap is never reached.
    EXPECT_THROW(ChooseMenuItem("SaveMapFinest"), std::runtime_error);
    EXPECT_EQ(failing.cursor, MouseCursor::Wait);
}

}  // namespace
