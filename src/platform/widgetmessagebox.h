#pragma once

#include "platform/messagebox.h"

// The modal message box of a windowed program.
class WidgetMessageBox final : public MessageBox {
public:
    void Show(const QString& text) override;
};
