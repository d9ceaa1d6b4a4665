#include "platform/listbox.h"

#include <QSignalBlocker>

#include <algorithm>
#include <numeric>

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setUniformItemSizes(true);
    setSortingEnabled(false);
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (onChange) onChange();
    });
}

void ListBox::AddRow(const QStringList& cells) {
    const QSignalBlocker quiet(this);
    auto* item = new QListWidgetItem(cells.value(0));
    item->setSizeHint(QSize(0, rowHeight));
    addItem(item);
    rows.push_back(cells);
}

void ListBox::DeleteAllRows() {
    const bool hadSelection = currentRow() >= 0;
    {
        const QSignalBlocker quiet(this);
        clear();
        rows.clear();
    }
    if (hadSelection && onChange) onChange();
}

QString ListBox::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows[std::size_t(row)].value(column);
}

void ListBox::SetListIndex(int row) {
    if (row < -1 || row >= RowCount()) row = -1;
    setCurrentRow(row);
}

bool ListTextLess(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0) return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void ListBox::SortRows(int column, bool descending) {
    if (column < 0) return;
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        const QString& a = rows[std::size_t(l)].value(column);
        const QString& b = rows[std::size_t(r)].value(column);
        return descending ? ListTextLess(b, a) : ListTextLess(a, b);
    });
    std::vector<QStringList> sorted;
    sorted.reserve(rows.size());
    int selected = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == currentRow()) selected = int(i);
        sorted.push_back(rows[std::size_t(order[i])]);
    }
    rows = std::move(sorted);
    const QSignalBlocker quiet(this);
    for (int i = 0; i < RowCount(); ++i)
        item(i)->setText(rows[std::size_t(i)].value(0));
    setCurrentRow(selected);
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    if (onLostFocus) onLostFocus();
}
