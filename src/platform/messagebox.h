#pragma once

#include <QString>

// A modal message with one button. The program installs the windowed one at start-up; tests
// install a recorder. Without one installed, messages go to the log.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void Show(const QString& text) = 0;
};

// Installs box (not owned) as the receiver of ShowMessage; nullptr restores the default.
void InstallMessageBox(MessageBox* box);

void ShowMessage(const QString& text);
