#pragma once

#include "platform/color.h"

#include <QLabel>

// A line of text.
class TextLabel final : public QLabel {
public:
    explicit TextLabel(QWidget* parent = nullptr);
    void SetTextColor(Color c);
};

// A font of family at size pixels, for the standard controls.
QFont FontOf(const QString& family, double pixels);
