#pragma once
// The list grid: columns of text, pictures, ratings (0 to 5 stars) or check
// boxes that the user ticks (a click in the cell, a double click, or Space
// on the row), one row per record, a selected row, and headers that sort on a click. A
// column may also be edited in place, through a line edit or a list.

#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class GridItem;

// A figure written into a text column (an amount, a quantity, a rate: a
// signed number with decimals, "-1 234 567 890,00") is never cut short: the
// column widens to show it whole, and a column hidden meanwhile widens when
// it is shown. No column narrows for it, nor for a shorter figure.
class Grid : public QTableWidget, public Control {
public:
    enum class ColumnKind { Text, Image, Rating, Check };
    // How a column's texts compare when its header sorts the rows. Numbers
    // use the decimal comma (or point) and no thousands separator; dates are
    // "dd/mm/yyyy". Texts that are not numbers, or dates, come first.
    enum class SortType { Alphabetic, CaseInsensitive, Numeric, Date };

    Grid(QWidget *parent, const QString &name);

    int AddColumn(const QString &header, ColumnKind kind = ColumnKind::Text);
    QString ColumnHeader(int column) const;
    void SetColumnHeader(int column, const QString &header);
    ColumnKind Kind(int column) const { return FColumns.at(column).Kind; }
    int ColumnCount() const { return columnCount(); }
    SortType ColumnSortType(int column) const { return FColumns.at(column).Sort; }
    void SetColumnSortType(int column, SortType type) { FColumns.at(column).Sort = type; }
    Qt::Alignment ColumnAlignment(int column) const { return FColumns.at(column).Alignment; }
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    // The column takes the width that the others leave.
    void SetColumnAutoSize(int column);

    int RowCount() const { return rowCount(); }
    void SetRowCount(int rows) { setRowCount(rows); }
    int AddRow(); // the new row's index
    void ClearRows() { setRowCount(0); }

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString &text);
    void SetImage(int column, int row, const QIcon &icon);
    int Rating(int column, int row) const;
    void SetRating(int column, int row, int stars);
    bool Checked(int column, int row) const;
    void SetChecked(int column, int row, bool checked);

    // -1 when no row is selected.
    int SelectedRow() const { return currentRow(); }
    void SetSelectedRow(int row);
    // Several rows may be selected (with Ctrl and Shift); the selected row is
    // the current one.
    void SetMultiSelect(bool multiSelect);

    // A click on a header sorts by its column, a second click reverses.
    void SetSortable(bool sortable);
    bool Sortable() const { return FSortable; }

    // In-place editing, per column: a line edit of at most MaxLength
    // characters (0: no limit) or a drop-down list of the column's items.
    // Once the user commits an edit, the grid writes the text into the cell
    // and calls the column's validator with it (ValidateCell); nothing else
    // is written. Editing selects cells rather than rows. Tab or Shift+Tab
    // in an editor commits it and goes on to the next or the previous cell
    // shown (from the last of a row to the next row), opening that cell's
    // editor when its column has one; Enter commits it and runs OnEditEnter.
    // Either way the keyboard focus stays in the grid, whatever the
    // validator did with it meanwhile.
    enum class EditorKind { None, Text, List };
    void SetColumnEditor(int column, EditorKind kind, int maxLength = 0);
    EditorKind ColumnEditor(int column) const { return FColumns.at(column).Editor; }
    void SetColumnItems(int column, const QStringList &items);
    QStringList ColumnItems(int column) const { return FColumns.at(column).Items; }
    // The text colour of every cell of the column.
    void SetColumnTextColor(int column, const QColor &color);
    // Writes the text into the cell and runs the column's validator, as a
    // committed edit does.
    void ValidateCell(int column, int row, const QString &text);
    // Focuses the cell and opens its editor.
    void EditCell(int column, int row);
    // The text of the cell editor open on the current cell; none when no
    // cell is being edited.
    std::optional<QString> EditorText() const;
    // Closes the open editor; with a text, commits it into the current cell
    // as a committed edit does, without it the edit is dropped.
    void CloseEditor(const std::optional<QString> &commit);
    // A button "..." at the right of the column's cell on the current row
    // and of its editor; a click commits the edit and runs OnCellButton.
    void SetColumnButton(int column, const QString &hint);
    // The tooltip of the column's cells and of their editor.
    void SetColumnHint(int column, const QString &hint);

    // Between the two the grid does not repaint, and the cells written tell
    // the view (and itemChanged) nothing until the last EndUpdate, which
    // tells it of every cell at once; updates nest.
    void BeginUpdate();
    void EndUpdate();

    // The menu of a right click in the grid; nothing shows while it is empty.
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }

    std::function<void()> OnClick; // a left click anywhere in the grid
    std::function<void()> OnDblClick;
    std::function<void()> OnSelectCell; // the selected row changed
    // A header was clicked; runs before the rows are sorted by that column.
    std::function<void(int column)> OnHeaderClick;
    // A key was released in the grid (auto-repeat aside): its Qt key code.
    std::function<void(int key)> OnKeyUp;
    // A character typed in a cell's line edit; set Key to QChar() to drop it.
    std::function<void(int column, QChar &Key)> OnEditKeyPress;
    // Enter in a cell's editor: the edit is committed and the editor closed
    // first; the handler moves the focus on.
    std::function<void(int column)> OnEditEnter;
    // The column's validator, run on each committed edit.
    std::function<void(int column, int row, const QString &text)> OnValidate;
    // The user chose another item in a list editor, which is still open;
    // run once the choice's own event is over.
    std::function<void(int column)> OnEditChange;
    // The button of a cell was clicked; run once the click is over.
    std::function<void(int column, int row)> OnCellButton;
    // The wheel turned over the grid (the vertical angle delta); when set,
    // the grid does not scroll by itself.
    std::function<void(int delta)> OnMouseWheel;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class GridItem;
    friend class CellEditorDelegate;
    struct Column {
        ColumnKind Kind = ColumnKind::Text;
        SortType Sort = SortType::Alphabetic;
        Qt::Alignment Alignment = Qt::AlignLeft;
        EditorKind Editor = EditorKind::None;
        int MaxLength = 0;
        QStringList Items;
        QColor TextColor;
        bool Button = false;
        QString ButtonHint;
        QString Hint;
        int FigureWidth = 0; // the width the widest figure written needs
    };

    // A cell of the column's alignment and colour, not yet in the table.
    QTableWidgetItem *NewItem(int column) const;
    QTableWidgetItem *ItemAt(int column, int row);
    // Widens the item's column when the item holds a figure it cuts short.
    void ShowFigureWhole(int column, const QTableWidgetItem &item);
    // Whether a cell written now keeps its change from the view until
    // EndUpdate; true marks the grid as having such changes.
    bool CellsChangeQuietly();
    void SortBy(int column, Qt::SortOrder order);
    // Commits the editor's text through ValidateCell and closes it; the
    // grid keeps the keyboard focus the editor had.
    void CommitEditor(QWidget *editor);
    // Makes the cell after (or before) the current one current, with its
    // editor open when it has one.
    void MoveFromCommittedCell(bool backward);
    // Commits the open edit, then runs OnCellButton once the running event
    // is over.
    void CellButtonClicked(int column, int row);
    // The first check column, -1 for none.
    int CheckColumn() const;
    bool IsCheck(const QModelIndex &index) const;
    void Toggle(int column, int row);

    std::vector<Column> FColumns;
    bool FSortable = false;
    // What the cells compare by while the grid sorts.
    ColumnKind FSortingKind = ColumnKind::Text;
    SortType FSortingType = SortType::Alphabetic;
    int FUpdates = 0;
    // The box a click ticked last, and when: a second click on it soon after
    // is a double click's, which ticks nothing more.
    QPersistentModelIndex FLastToggled;
    quint64 FLastToggleTime = 0;
    bool FSecondClick = false;
    bool FCellsChanged = false;
    QPointer<QMenu> FPopupMenu;
    QPointer<QWidget> FEditor; // the cell editor open, if any
};

// Begins an update of a grid for its lifetime.
class GridUpdate {
public:
    explicit GridUpdate(Grid &grid) : FGrid(grid) { FGrid.BeginUpdate(); }
    ~GridUpdate() { FGrid.EndUpdate(); }
    GridUpdate(const GridUpdate &) = delete;
    GridUpdate &operator=(const GridUpdate &) = delete;

private:
    Grid &FGrid;
};

} // namespace ui
