#pragma once

#include <QApplication>

// The application object of a windowed program: an error that escapes an event handler goes to
// the unhandled-error handler (programend.h) instead of through Qt's event loop.
class Application final : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
