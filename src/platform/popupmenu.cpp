/*
 * Wraps the combo box so that row edits run silently and keep the selection.
 */
#include "platform/popupmenu.h"

#include <QSignalBlocker>

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (onChange) onChange();
    });
}

void PopupMenu::AddRow(const QString& text) {
    const QSignalBlocker quiet(this);
    // addItem on an empty box selects row 0; restoring the saved index keeps -1.
    const int selected = currentIndex();
    addItem(text);
    setCurrentIndex(selected);
}

void PopupMenu::DeleteAllRows() {
    const QSignalBlocker quiet(this);
    clear();
}
