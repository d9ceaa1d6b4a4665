/*
 * Sends checked web addresses to the installed browser when there is one, else to the desktop's.
 */
#include "platform/webbrowser.h"

#include <QDesktopServices>

namespace {

class DesktopBrowser final : public WebBrowser {
public:
    void Open(const QUrl& address) override { QDesktopServices::openUrl(address); }
};

DesktopBrowser desktop;
WebBrowser* installed = nullptr;

}  // namespace

void InstallWebBrowser(WebBrowser* browser) {
    installed = browser;
}

void OpenWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return;
    (installed ? *installed : desktop).Open(url);
}
