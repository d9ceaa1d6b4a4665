#pragma once

#include <QRadioButton>

#include <functional>

// A radio button; buttons with the same parent form one group. onAction runs when it becomes the
// selected one, also by code.
class RadioButton final : public QRadioButton {
public:
    explicit RadioButton(const QString& caption = {}, QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool on) { setChecked(on); }

    std::function<void()> onAction;
};
