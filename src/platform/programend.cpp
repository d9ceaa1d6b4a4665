/*
 * Holds process-wide end state: a flag that EndProgram sets and ProgramEnding reads, and an
 * optional error handler.
 */
#include "platform/programend.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

bool ending = false;
std::function<void(const QString&)> errorHandler;

}  // namespace

void EndProgram(int code) {
    ending = true;
    QCoreApplication::exit(code);
}

bool ProgramEnding() {
    return ending;
}

void ResetProgramEnding() {
    ending = false;
}

void SetUnhandledErrorHandler(std::function<void(const QString&)> handler) {
    errorHandler = std::move(handler);
}

void ReportUnhandledError(const QString& message) {
    // An installed handler replaces both the log and the program end.
    if (errorHandler) {
        errorHandler(message);
        return;
    }
    qCritical().noquote() << message;
    EndProgram(1);
}
