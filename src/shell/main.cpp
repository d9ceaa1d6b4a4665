#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "dialog/maindlg.h"
#include "mainwindow/mainwindow.h"
#include "pages/narrwin.h"
#include "pages/narrwinpageshost.h"
#include "platform/application.h"
#include "platform/messagebox.h"
#include "platform/programend.h"
#include "platform/widgetmessagebox.h"
#include "shell/app.h"
#include "shell/settingsfile.h"
#include "shell/splashpicture.h"

#include <exception>

int main(int argc, char** argv) {
    Application application(argc, argv);
    WidgetMessageBox messageBox;
    InstallMessageBox(&messageBox);
    NarrWinPagesHost pagesHost;  // without SetLocation until the options window has it
    InstallPagesHost(&pagesHost);
    SetUnhandledErrorHandler(Event_UnhandledException);
    MainWindow::SetSettingsSaver(SaveSettings);
    MainWindow::SetSplashShower([] {
        ShowSplashPicture(LoadEmbeddedPicture("kyv-" + atlasValues.language + "-full.png"), true);
    });

    App app;
    app.showSplash = [](std::shared_ptr<Picture> picture) {
        ShowSplashPicture(std::move(picture));
    };
    try {
        app.Event_Open();
        MainWindowInstance();  // the default window, opened after the open step
    } catch (const std::exception& error) {
        Event_UnhandledException(QString::fromUtf8(error.what()));
        return 1;
    }
    const int code = Application::exec();
    delete ExistingMainWindow();
    delete ExistingMainDlg();
    delete ExistingNarrWin();
    return code;
}
