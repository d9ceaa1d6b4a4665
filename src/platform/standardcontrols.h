#pragma once

#include "platform/color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

// A popup menu of text rows; onChange runs whenever the selected row changes, also by code.
class PopupMenu final : public QComboBox {
public:
    explicit PopupMenu(QWidget* parent = nullptr);
    void AddRow(const QString& text) { addItem(text); }
    int ListIndex() const { return currentIndex(); }  // -1 when no row is selected
    void SetListIndex(int index) { setCurrentIndex(index); }

    std::function<void()> onChange;
};

// A check box; onAction runs whenever its value changes, also by code.
class CheckBox final : public QCheckBox {
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool ticked) { setChecked(ticked); }

    std::function<void()> onAction;
};

// A push button with a bevel; onAction runs when it is clicked.
class BevelButton final : public QPushButton {
public:
    explicit BevelButton(const QString& caption = {}, QWidget* parent = nullptr);

    std::function<void()> onAction;
};

// A line of text.
class TextLabel final : public QLabel {
public:
    explicit TextLabel(QWidget* parent = nullptr);
    void SetTextColor(Color c);
};

// A font of family at size pixels, for the standard controls.
QFont FontOf(const QString& family, double pixels);
