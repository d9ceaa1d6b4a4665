#pragma once

#include <QComboBox>

#include <functional>

// A popup menu of text rows; onChange runs whenever the selected row changes, also by code.
// Adding rows and removing them all raise no event and select nothing, unlike the bare combo
// box, which selects its first row on its own and reports -1 when cleared.
class PopupMenu final : public QComboBox {
public:
    explicit PopupMenu(QWidget* parent = nullptr);
    void AddRow(const QString& text);
    void DeleteAllRows();
    int ListIndex() const { return currentIndex(); }  // -1 when no row is selected
    void SetListIndex(int index) { setCurrentIndex(index); }

    std::function<void()> onChange;
};
