#pragma once

class App;

// The start once the application object and its commands exist: the open step, then the default
// window, the main window, which shows the menu bar that the open step took from the application
// object. An error on the way shows the crash message; false then.
bool StartProgram(App& app);
