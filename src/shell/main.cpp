#include "platform/messagebox.h"
#include "platform/widgetmessagebox.h"
#include "shell/app.h"
#include "shell/crashmessage.h"

#include <QApplication>
#include <QWidget>

#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    WidgetMessageBox messageBox;
    InstallMessageBox(&messageBox);

    App app;
    try {
        app.Event_Open();
    } catch (const std::exception& error) {
        ShowMessage(CrashMessage(QString::fromUtf8(error.what())));
        return 1;
    }

    // Stands in for the main window until it exists.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Saeculora"));
    window.resize(800, 600);
    window.show();
    return application.exec();
}
