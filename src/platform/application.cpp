/*
 * Wraps Qt's application object so that an exception thrown from any event handler is reported
 * through ReportUnhandledError, and the event then counts as handled. It also swaps Qt's own
 * translator while the program runs.
 */
#include "platform/application.h"

#include "platform/programend.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <exception>

namespace {

QPointer<QTranslator> toolkitTranslator;

}  // namespace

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
    // Reached only after an error was reported; true tells Qt the event was handled.
    return true;
}

void UseToolkitLanguage(const QString& code) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    delete toolkitTranslator.data();  // a translator removes itself when it goes
    auto* translator = new QTranslator(application);
    // A translator that fails to load is deleted, leaving Qt's texts in English. The former
    // translator is gone either way.
    if (translator->load(QLocale(code), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        // The QPointer turns null if the application deletes the translator as its child, so the
        // delete above never acts twice.
        toolkitTranslator = translator;
    } else {
        delete translator;
    }
}
