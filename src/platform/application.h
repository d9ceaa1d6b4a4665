#pragma once

#include <QApplication>

// The application object of a windowed program: an error that escapes an event handler goes to
// the unhandled-error handler (programend.h) instead of through Qt's event loop.
class Application final : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (the file, page-setup and print dialogs, the buttons of message boxes) in the
// language of a two-letter code, from the translations installed with Qt; in English where Qt
// has none for it. Replaces the language set before.
void UseToolkitLanguage(const QString& code);
