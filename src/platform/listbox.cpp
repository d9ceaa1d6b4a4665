/*
 * Wraps QListWidget so that each row keeps all its cells in a vector beside the widget, which
 * shows only the first cell. The vector and the widget's items stay in the same order: AddRow
 * appends to both, DeleteAllRows clears both, and SortRows reorders the vector and rewrites the
 * item texts in place. Signals are blocked during these changes, so onChange, raised from
 * currentRowChanged, reaches the caller only for real selection changes; DeleteAllRows raises it
 * itself.
 */
#include "platform/listbox.h"

#include <QSignalBlocker>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setUniformItemSizes(true);
    setSortingEnabled(false);
    // Runs for every change of the current row that no QSignalBlocker holds back, SetListIndex
    // included.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (onChange) onChange();
    });
}

void ListBox::AddRow(const QStringList& cells) {
    // Blocked, so that no selection change during the insertion reaches onChange.
    const QSignalBlocker quiet(this);
    auto* item = new QListWidgetItem(cells.value(0));
    // A width of 0 leaves the width to the view; with uniform item sizes the view can take every
    // row's height from one row.
    item->setSizeHint(QSize(0, rowHeight));
    addItem(item);
    // Invariant: rows[i] holds the cells of item i.
    rows.push_back(cells);
}

void ListBox::DeleteAllRows() {
    // Read before clearing, since clear() leaves no current row.
    const bool hadSelection = currentRow() >= 0;
    {
        const QSignalBlocker quiet(this);
        clear();
        rows.clear();
    }
    // Raised once, after the blocker is gone, and only when a row had been selected: clearing a
    // list with no selection changes nothing.
    if (hadSelection && onChange) onChange();
}

QString ListBox::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    // QStringList::value gives an empty string for a column outside the row's cells.
    return rows[std::size_t(row)].value(column);
}

void ListBox::SetListIndex(int row) {
    // Any index outside -1 to RowCount()-1 becomes -1, which clears the selection.
    if (row < -1 || row >= RowCount()) row = -1;
    setCurrentRow(row);
}

namespace {

// Letters that carry their mark in the letter itself, so that no decomposition removes it.
constexpr std::pair<char16_t, const char16_t*> plainLetters[] = {
    {u'\u0141', u"L"},  {u'\u0142', u"l"},  {u'\u00D8', u"O"},  {u'\u00F8', u"o"},
    {u'\u0110', u"D"},  {u'\u0111', u"d"},  {u'\u00DF', u"ss"}, {u'\u00C6', u"AE"},
    {u'\u00E6', u"ae"}, {u'\u0152', u"OE"}, {u'\u0153', u"oe"}, {u'\u0131', u"i"},
    {u'\u00D0', u"D"},  {u'\u00F0', u"d"},  {u'\u00DE', u"Th"}, {u'\u00FE', u"th"},
};

// The text with its letters' accents and marks taken off and in lower case: the same for every
// machine, whatever its locale.
QString SortKey(const QString& text) {
    // Compatibility decomposition splits an accented letter into its base letter and combining
    // marks, as é into e and a non-spacing acute, which the loop then drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        // Letters such as Ł or ß have no decomposition, so the table maps each one to plain
        // letters; ß becomes ss.
        const auto plain = std::find_if(std::begin(plainLetters), std::end(plainLetters),
                                        [c](const auto& p) { return p.first == c.unicode(); });
        if (plain != std::end(plainLetters))
            key += QString::fromUtf16(plain->second);
        else
            key += c;
    }
    // Case folding, unlike a locale's lower-casing, gives the same key on every machine.
    return key.toCaseFolded();
}

// Accents and then letter case only break ties.
bool KeyedLess(const QString& keyA, const QString& a, const QString& keyB, const QString& b) {
    // Example: résumé and Resume share the key resume, so the case-insensitive comparison of the
    // originals decides, and é comes after e there; only a tie there too leaves the case-sensitive
    // comparison to decide.
    if (const int byKey = QString::compare(keyA, keyB); byKey != 0) return byKey < 0;
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0) return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

bool ListTextLess(const QString& a, const QString& b) {
    return KeyedLess(SortKey(a), a, SortKey(b), b);
}

void ListBox::SortRows(int column, bool descending) {
    if (column < 0) return;
    // The indices are sorted rather than the rows, so that each row's old index stays known for
    // moving the selection.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const QStringList& row : rows)
        keys.push_back(SortKey(row.value(column)));
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        // Swapping the operands reverses the order; equal rows still compare false both ways, so
        // stable_sort keeps them in their old order.
        if (descending) std::swap(l, r);
        const auto a = std::size_t(l), b = std::size_t(r);
        return KeyedLess(keys[a], rows[a].value(column), keys[b], rows[b].value(column));
    });
    std::vector<QStringList> sorted;
    sorted.reserve(rows.size());
    int selected = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The row that was current before the sort is found at its new place i.
        if (order[i] == currentRow()) selected = int(i);
        sorted.push_back(rows[std::size_t(order[i])]);
    }
    rows = std::move(sorted);
    // The items stay and only their texts change; the blocker keeps setCurrentRow below from
    // raising onChange.
    const QSignalBlocker quiet(this);
    for (int i = 0; i < RowCount(); ++i)
        item(i)->setText(rows[std::size_t(i)].value(0));
    setCurrentRow(selected);
}

// Qt lets Control with a click or the space bar, or a click below the rows, clear the selected
// row; here the user only moves it to another row.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // An event on no row, such as a click below the last one, would clear the selection; without
    // an event, Qt's answer stands.
    if (event && !index.isValid()) return QItemSelectionModel::NoUpdate;
    // Control with a click or the space bar on the selected row asks to deselect or toggle it;
    // both are refused.
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    // Runs after Qt's own handling, so the widget has already lost focus when onLostFocus is
    // called.
    if (onLostFocus) onLostFocus();
}
