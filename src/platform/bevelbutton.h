#pragma once

#include <QPushButton>

#include <functional>

// A push button with a bevel; onAction runs when it is clicked.
class BevelButton final : public QPushButton {
public:
    explicit BevelButton(const QString& caption = {}, QWidget* parent = nullptr);

    std::function<void()> onAction;
};
