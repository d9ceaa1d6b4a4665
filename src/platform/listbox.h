#pragma once

#include <QListWidget>
#include <QStringList>

#include <functional>
#include <vector>

// A list of rows of text cells of which only the first shows, with one selected row that the user
// cannot clear. onChange runs whenever the selected row changes, also by code, and only then;
// adding rows selects nothing. Sorting uses one fixed text order, the same on every machine, and
// the selection stays with its row's cells.
class ListBox final : public QListWidget {
public:
    explicit ListBox(QWidget* parent = nullptr);

    void SetRowHeight(int pixels) { rowHeight = pixels; }
    void AddRow(const QStringList& cells);
    // Removes every row; a selected row thereby ends selected, which raises onChange.
    void DeleteAllRows();
    int RowCount() const { return int(rows.size()); }
    // The cell's text, empty outside the rows or the row's cells.
    QString Cell(int row, int column) const;

    int ListIndex() const { return currentRow(); }  // -1 when no row is selected
    void SetListIndex(int row);

    // Orders the rows by the text of column (ascending unless descending); a column outside the
    // cells leaves the order alone.
    void SortRows(int column, bool descending);

    std::function<void()> onChange;
    std::function<void()> onLostFocus;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    std::vector<QStringList> rows;
    int rowHeight = 18;
};

// The list's text order, fixed for every locale: by the letters with their accents taken off,
// then accents, then letter case break ties.
bool ListTextLess(const QString& a, const QString& b);
