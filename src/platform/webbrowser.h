#pragma once

#include <QUrl>

// The system's web browser. The default one hands the address to the desktop; tests install a
// recorder.
class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    virtual void Open(const QUrl& address) = 0;
};

// Installs browser (not owned) as the receiver of OpenWebAddress; nullptr restores the default.
void InstallWebBrowser(WebBrowser* browser);

// Opens an "http" or "https" address in the browser; any other text, or one that is no valid
// address, is ignored. The address goes to the desktop as a URL, never through a shell.
void OpenWebAddress(const QString& address);
