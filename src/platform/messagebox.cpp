/*
 * Routes each ShowMessage to the installed MessageBox, or to Qt's warning log when none is
 * installed.
 */
#include "platform/messagebox.h"

#include <QDebug>

namespace {

MessageBox* installed = nullptr;

}  // namespace

void InstallMessageBox(MessageBox* box) {
    installed = box;
}

void ShowMessage(const QString& text) {
    if (installed)
        installed->Show(text);
    else
        qWarning().noquote() << text;
}
