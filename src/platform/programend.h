#pragma once

#include <QString>

#include <functional>

// Ends the event loop with code. Through QCoreApplication::exit, not quit(): quit() would send a
// close event to every window, which would save the settings again, also on the crash path.
void EndProgram(int code);

// Whether EndProgram was called; windows then ignore close events.
bool ProgramEnding();

// Forgets an earlier EndProgram, for a test that runs the program again.
void ResetProgramEnding();

// Receives every error that escapes an event handler, with its message.
void SetUnhandledErrorHandler(std::function<void(const QString&)> handler);

// Hands an escaped error to the installed handler; without one it is logged and the program ends
// with code 1.
void ReportUnhandledError(const QString& message);
