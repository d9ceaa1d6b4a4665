#include "platform/application.h"

#include "platform/programend.h"

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The program ends only through EndProgram: Qt's own quit would close every window again.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportUnhandledError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportUnhandledError(QStringLiteral("unknown error"));
    }
    return true;
}
