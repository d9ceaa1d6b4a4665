#include "platform/popupmenu.h"

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (onChange) onChange();
    });
}
