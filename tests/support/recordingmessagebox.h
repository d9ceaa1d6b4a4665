#pragma once

#include "platform/messagebox.h"

#include <QStringList>

// Records the messages instead of showing them, while it lives.
class RecordingMessageBox final : public MessageBox {
public:
    RecordingMessageBox() { InstallMessageBox(this); }
    ~RecordingMessageBox() override { InstallMessageBox(nullptr); }
    void Show(const QString& text) override { messages.append(text); }

    QStringList messages;
};
