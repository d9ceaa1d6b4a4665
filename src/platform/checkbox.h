#pragma once

#include <QCheckBox>

#include <functional>

// A check box; onAction runs whenever its value changes, also by code.
class CheckBox final : public QCheckBox {
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool ticked) { setChecked(ticked); }

    std::function<void()> onAction;
};
