#pragma once

#include <QComboBox>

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
