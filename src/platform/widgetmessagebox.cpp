/*
 * Shows text in a modal box with no icon and a single OK button.
 */
#include "platform/widgetmessagebox.h"

#include <QMessageBox>

void WidgetMessageBox::Show(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Saeculora"), text, QMessageBox::Ok);
    box.exec();
}
