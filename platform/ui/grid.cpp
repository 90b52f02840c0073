#include "platform/ui/grid.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/ui/handler.h"
#include "platform/ui/text_controls.h"

namespace ui {

namespace {

constexpr int kMaxStars = 5;

// Draws a rating as stars; the number stays the cell's value, so rating
// columns sort by it.
class RatingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int stars = std::clamp(index.data().toInt(), 0, kMaxStars);
        opt.text = QString(stars, QChar(0x2605)) + QString(kMaxStars - stars, QChar(0x2606));
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
};

std::optional<double> Number(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> Day(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? std::optional<qint64>(date.toJulianDay()) : std::nullopt;
}

// Texts without a value sort before those with one, and among themselves.
template <typename T>
bool ValueLess(const std::optional<T> &a, const std::optional<T> &b, const QString &ta,
               const QString &tb)
{
    if (a && b)
        return *a < *b;
    if (a.has_value() != b.has_value())
        return !a.has_value();
    return ta < tb;
}

const QCollator &FrenchCollator(Qt::CaseSensitivity sensitivity)
{
    static const auto make = [](Qt::CaseSensitivity s) {
        QCollator collator{QLocale(QLocale::French, QLocale::France)};
        collator.setCaseSensitivity(s);
        return collator;
    };
    static const QCollator sensitive = make(Qt::CaseSensitive);
    static const QCollator insensitive = make(Qt::CaseInsensitive);
    return sensitivity == Qt::CaseSensitive ? sensitive : insensitive;
}

// Tab and Shift+Tab leave a cell for the next and the previous one.
enum class TabKey { None, Next, Previous };

TabKey TabKeyOf(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return TabKey::None;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return TabKey::Previous;
    return key->key() == Qt::Key_Tab ? TabKey::Next : TabKey::None;
}

// An amount, a quantity or a rate as the forms write them: a sign, digits
// grouped by spaces, a decimal comma (or point) and decimals.
bool IsFigure(const QString &text)
{
    const auto digit = [&](qsizetype i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
    const auto blank = [&](qsizetype i) {
        return text.at(i) == u' ' || text.at(i) == QChar(0x00A0) || text.at(i) == QChar(0x202F);
    };
    const qsizetype n = text.size();
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    if (i == n || !digit(i))
        return false;
    while (i < n && (digit(i) || blank(i)))
        ++i;
    if (i == n || (text.at(i) != u',' && text.at(i) != u'.') || ++i == n)
        return false;
    while (i < n && digit(i))
        ++i;
    return i == n;
}

// The place of a cell's button: a square at its right end.
QRect ButtonRect(const QRect &cell)
{
    const int w = std::min(cell.height() + 2, cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

} // namespace

// The editor of an edited column. Its commit goes through the grid's
// ValidateCell, so that the column's validator sees every committed text.
class CellEditorDelegate : public QStyledItemDelegate {
public:
    explicit CellEditorDelegate(Grid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int column = index.column();
        const Grid::Column &c = FGrid->FColumns.at(static_cast<size_t>(column));
        QWidget *editor = nullptr;
        if (c.Editor == Grid::EditorKind::List) {
            auto *combo = new QComboBox(parent);
            combo->addItems(c.Items);
            QObject::connect(combo, &QComboBox::activated, FGrid, [grid = FGrid, column] {
                QMetaObject::invokeMethod(grid, [grid, column] { Fire(grid->OnEditChange, column); },
                                          Qt::QueuedConnection);
            });
            editor = combo;
        } else {
            auto *edit = new QLineEdit(parent);
            if (c.MaxLength > 0)
                edit->setMaxLength(c.MaxLength);
            if (c.Button) {
                // Takes no focus, so that the edit is still open when clicked.
                auto *button = new QToolButton(edit);
                button->setObjectName(QStringLiteral("CellButton"));
                button->setText(QStringLiteral("..."));
                button->setToolTip(c.ButtonHint);
                button->setFocusPolicy(Qt::NoFocus);
                button->setCursor(Qt::ArrowCursor);
                QObject::connect(button, &QToolButton::clicked, FGrid,
                                 [grid = FGrid] { grid->CellButtonClicked(grid->currentColumn(), grid->currentRow()); });
            }
            editor = edit;
        }
        editor->setToolTip(c.Hint);
        editor->installEventFilter(const_cast<CellEditorDelegate *>(this));
        FGrid->FEditor = editor;
        return editor;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!HasButton(index))
            return;
        QStyleOptionButton b;
        b.rect = ButtonRect(option.rect);
        b.text = QStringLiteral("...");
        b.state = option.state & QStyle::State_Enabled;
        b.palette = option.palette;
        const QWidget *w = option.widget;
        (w ? w->style() : FGrid->style())->drawControl(QStyle::CE_PushButton, &b, painter, w);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const auto type = event->type();
        if (HasButton(index) && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                                 type == QEvent::MouseButtonDblClick)) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
                if (type == QEvent::MouseButtonRelease)
                    FGrid->CellButtonClicked(index.column(), index.row());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(std::max(0, combo->findText(text)));
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        FGrid->ValidateCell(index.column(), index.row(), text);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::Resize)
            if (auto *button = editor->findChild<QToolButton *>(QStringLiteral("CellButton"))) {
                const QRect r = ButtonRect(editor->rect());
                button->setGeometry(r);
                static_cast<QLineEdit *>(editor)->setTextMargins(0, 0, r.width(), 0);
            }
        if (!editor || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const int column = FGrid->currentColumn();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FGrid->CommitEditor(editor);
            Fire(FGrid->OnEditEnter, column);
            return true;
        }
        if (const TabKey tab = TabKeyOf(key); tab != TabKey::None) {
            FGrid->CommitEditor(editor);
            FGrid->MoveFromCommittedCell(tab == TabKey::Previous);
            return true;
        }
        const QChar original = TypedChar(key);
        if (FGrid->OnEditKeyPress && !original.isNull()) {
            QChar ch = original;
            Fire(FGrid->OnEditKeyPress, column, ch);
            if (ch.isNull())
                return true;
            if (ch != original) {
                if (auto *edit = qobject_cast<QLineEdit *>(editor))
                    edit->insert(QString(ch));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // The button shows on the current row, under its editor when open.
    bool HasButton(const QModelIndex &index) const
    {
        return index.row() == FGrid->currentRow() && FGrid->FColumns.at(static_cast<size_t>(index.column())).Button;
    }

    Grid *FGrid;
};

// A cell; it compares with another of its column by the column's sort type,
// which the grid sets while it sorts.
class GridItem : public QTableWidgetItem {
public:
    // The column's alignment is kept beside the item rather than among its
    // values: a list makes thousands of cells, and a value costs each of them
    // an allocation. An alignment set on the cell itself still comes first.
    explicit GridItem(Qt::Alignment alignment) : QTableWidgetItem(UserType), FAlignment(alignment | Qt::AlignVCenter)
    {
    }
    QTableWidgetItem *clone() const override { return new GridItem(*this); }

    QVariant data(int role) const override
    {
        QVariant value = QTableWidgetItem::data(role);
        if (role == Qt::TextAlignmentRole && !value.isValid())
            return QVariant(FAlignment.toInt());
        if (role == Qt::ToolTipRole && !value.isValid())
            if (const auto *grid = static_cast<const Grid *>(tableWidget()); grid && column() >= 0) {
                const QString &hint = grid->FColumns.at(static_cast<size_t>(column())).Hint;
                if (!hint.isEmpty())
                    return hint;
            }
        return value;
    }

    bool operator<(const QTableWidgetItem &other) const override
    {
        const auto *grid = static_cast<const Grid *>(tableWidget());
        if (!grid)
            return QTableWidgetItem::operator<(other);
        if (grid->FSortingKind == Grid::ColumnKind::Rating)
            return data(Qt::DisplayRole).toInt() < other.data(Qt::DisplayRole).toInt();
        const QString a = text();
        const QString b = other.text();
        switch (grid->FSortingType) {
        case Grid::SortType::Numeric:
            return ValueLess(Number(a), Number(b), a, b);
        case Grid::SortType::Date:
            return ValueLess(Day(a), Day(b), a, b);
        case Grid::SortType::CaseInsensitive:
            return FrenchCollator(Qt::CaseInsensitive).compare(a, b) < 0;
        case Grid::SortType::Alphabetic:
            break;
        }
        return FrenchCollator(Qt::CaseSensitive).compare(a, b) < 0;
    }

private:
    Qt::Alignment FAlignment;
};

Grid::Grid(QWidget *parent, const QString &name) : QTableWidget(parent), Control(this, name)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A grid of rows is one stop of Tab, as a list is; a grid whose cells are
    // edited takes Tab from cell to cell (SetColumnEditor).
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // One line per row: a text too long for its cell is cut short, not wrapped.
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QObject::connect(this, &QTableWidget::cellDoubleClicked, this, [this] { Fire(OnDblClick); });
    QObject::connect(this, &QTableWidget::currentCellChanged, this,
                     [this](int row, int, int previousRow, int) {
                         if (row == previousRow)
                             return;
                         // The cells' buttons follow the current row.
                         if (std::any_of(FColumns.begin(), FColumns.end(), [](const Column &c) { return c.Button; }))
                             viewport()->update();
                         Fire(OnSelectCell);
                     });
    // A column shown again is as wide as its figures need.
    QObject::connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int before, int size) {
        if (before == 0 && size > 0 && column < static_cast<int>(FColumns.size()) &&
            size < FColumns[static_cast<size_t>(column)].FigureWidth)
            setColumnWidth(column, FColumns[static_cast<size_t>(column)].FigureWidth);
    });
    // The header has flipped its indicator when it reports the click; the
    // click handler may still change the texts the rows sort by.
    QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        Fire(OnHeaderClick, column);
        if (FSortable)
            SortBy(column, horizontalHeader()->sortIndicatorOrder());
    });
}

int Grid::AddColumn(const QString &header, ColumnKind kind)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    setHorizontalHeaderItem(column, new QTableWidgetItem(header));
    Column c;
    c.Kind = kind;
    FColumns.push_back(c);
    if (kind == ColumnKind::Rating)
        setItemDelegateForColumn(column, new RatingDelegate(this));
    return column;
}

QString Grid::ColumnHeader(int column) const
{
    const QTableWidgetItem *item = horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

void Grid::SetColumnHeader(int column, const QString &header)
{
    if (QTableWidgetItem *item = horizontalHeaderItem(column))
        item->setText(header);
    else
        setHorizontalHeaderItem(column, new QTableWidgetItem(header));
}

void Grid::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    FColumns.at(column).Alignment = alignment;
    for (int row = 0; row < rowCount(); ++row)
        ItemAt(column, row)->setTextAlignment(alignment | Qt::AlignVCenter);
    if (QTableWidgetItem *header = horizontalHeaderItem(column))
        header->setTextAlignment(alignment | Qt::AlignVCenter);
}

void Grid::SetColumnAutoSize(int column)
{
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}

// Every cell of a row exists, so that empty cells sort as empty texts.
int Grid::AddRow()
{
    const int row = rowCount();
    setRowCount(row + 1);
    const QSignalBlocker quiet(CellsChangeQuietly() ? model() : nullptr);
    for (int column = 0; column < columnCount(); ++column)
        ItemAt(column, row);
    return row;
}

QTableWidgetItem *Grid::NewItem(int column) const
{
    const Column &c = FColumns.at(column);
    auto *it = new GridItem(c.Alignment);
    if (c.TextColor.isValid())
        it->setForeground(c.TextColor);
    if (c.Kind == ColumnKind::Check) {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    return it;
}

QTableWidgetItem *Grid::ItemAt(int column, int row)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = NewItem(column);
        setItem(row, column, it);
    }
    return it;
}

QString Grid::Cell(int column, int row) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void Grid::SetCell(int column, int row, const QString &text)
{
    const QSignalBlocker quiet(CellsChangeQuietly() ? model() : nullptr);
    if (QTableWidgetItem *it = item(row, column)) {
        it->setText(text);
        ShowFigureWhole(column, *it);
        return;
    }
    // A new cell takes its text before it joins the table, which then tells
    // its view once rather than twice: lists fill thousands of cells.
    QTableWidgetItem *it = NewItem(column);
    it->setText(text);
    setItem(row, column, it);
    ShowFigureWhole(column, *it);
}

void Grid::ShowFigureWhole(int column, const QTableWidgetItem &item)
{
    Column &c = FColumns.at(static_cast<size_t>(column));
    if (c.Kind != ColumnKind::Text || !IsFigure(item.text()) ||
        horizontalHeader()->sectionResizeMode(column) == QHeaderView::Stretch)
        return;
    // As the style draws an item's text: its margins each side, and the
    // grid line the cell gives up.
    const QVariant font = item.data(Qt::FontRole);
    // The style elides by the text's fractional width: rounded down, a
    // figure a fraction of a pixel too wide lost its last digits.
    const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : this->font());
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int width =
        static_cast<int>(std::ceil(metrics.horizontalAdvance(item.text()))) + 2 * margin + (showGrid() ? 1 : 0);
    c.FigureWidth = std::max(c.FigureWidth, width);
    if (!isColumnHidden(column) && columnWidth(column) < width)
        setColumnWidth(column, width);
}

void Grid::SetImage(int column, int row, const QIcon &icon)
{
    const QSignalBlocker quiet(CellsChangeQuietly() ? model() : nullptr);
    ItemAt(column, row)->setIcon(icon);
}

int Grid::Rating(int column, int row) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->data(Qt::DisplayRole).toInt() : 0;
}

void Grid::SetRating(int column, int row, int stars)
{
    const QSignalBlocker quiet(CellsChangeQuietly() ? model() : nullptr);
    ItemAt(column, row)->setData(Qt::DisplayRole, std::clamp(stars, 0, kMaxStars));
}

bool Grid::Checked(int column, int row) const
{
    const QTableWidgetItem *it = item(row, column);
    return it && it->checkState() == Qt::Checked;
}

void Grid::SetChecked(int column, int row, bool checked)
{
    const QSignalBlocker quiet(CellsChangeQuietly() ? model() : nullptr);
    ItemAt(column, row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int Grid::CheckColumn() const
{
    for (std::size_t c = 0; c < FColumns.size(); ++c)
        if (FColumns[c].Kind == ColumnKind::Check)
            return static_cast<int>(c);
    return -1;
}

void Grid::Toggle(int column, int row)
{
    if (column >= 0 && row >= 0 && row < rowCount())
        SetChecked(column, row, !Checked(column, row));
}

void Grid::SetColumnEditor(int column, EditorKind kind, int maxLength)
{
    Column &c = FColumns.at(column);
    c.Editor = kind;
    c.MaxLength = maxLength;
    if (kind != EditorKind::None) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setTabKeyNavigation(true);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        setItemDelegateForColumn(column, new CellEditorDelegate(this));
    }
}

void Grid::SetColumnItems(int column, const QStringList &items) { FColumns.at(column).Items = items; }

void Grid::SetColumnTextColor(int column, const QColor &color)
{
    FColumns.at(column).TextColor = color;
    for (int row = 0; row < rowCount(); ++row)
        ItemAt(column, row)->setForeground(color);
}

void Grid::ValidateCell(int column, int row, const QString &text)
{
    SetCell(column, row, text);
    Fire(OnValidate, column, row, text);
}

void Grid::EditCell(int column, int row)
{
    // Already open there (a handler reopening the cell the user is in): the
    // focus goes straight to its editor, since the grid taking it first
    // would commit and close the edit.
    if (EditorText() && currentIndex() == model()->index(row, column)) {
        FEditor->setFocus();
        return;
    }
    setFocus();
    setCurrentCell(row, column);
    if (FColumns.at(column).Editor != EditorKind::None)
        QTableWidget::edit(model()->index(row, column));
}

void Grid::CommitEditor(QWidget *editor)
{
    QWidget *focus = window()->focusWidget();
    const bool focused = focus && (focus == editor || editor->isAncestorOf(focus));
    const QPointer<QWidget> open(editor);
    commitData(editor);
    if (open && open == FEditor && state() == EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // A validator that disables the grid while it computes sends the focus
    // on to the window's next control; the user is still in the grid.
    if (focused && isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void Grid::MoveFromCommittedCell(bool backward)
{
    const QModelIndex next = moveCursor(backward ? MovePrevious : MoveNext, Qt::NoModifier);
    if (!next.isValid())
        return;
    setCurrentCell(next.row(), next.column());
    // A cell that is not edited is only reached: opening no editor there is
    // no failure.
    if (FColumns.at(static_cast<size_t>(next.column())).Editor != EditorKind::None)
        QTableWidget::edit(next);
}

std::optional<QString> Grid::EditorText() const
{
    if (!FEditor || state() != EditingState)
        return std::nullopt;
    if (const auto *combo = qobject_cast<const QComboBox *>(FEditor.data()))
        return combo->currentText();
    if (const auto *line = qobject_cast<const QLineEdit *>(FEditor.data()))
        return line->text();
    return std::nullopt;
}

void Grid::CloseEditor(const std::optional<QString> &commit)
{
    if (!EditorText())
        return;
    const int column = currentColumn(), row = currentRow();
    // Closing the view's way drops the editor's text without committing it.
    closeEditor(FEditor, QAbstractItemDelegate::NoHint);
    if (commit)
        ValidateCell(column, row, *commit);
}

void Grid::SetColumnButton(int column, const QString &hint)
{
    Column &c = FColumns.at(column);
    c.Button = true;
    c.ButtonHint = hint;
    if (!dynamic_cast<CellEditorDelegate *>(itemDelegateForColumn(column)))
        setItemDelegateForColumn(column, new CellEditorDelegate(this));
}

void Grid::SetColumnHint(int column, const QString &hint) { FColumns.at(column).Hint = hint; }

void Grid::CellButtonClicked(int column, int row)
{
    CloseEditor(EditorText());
    QMetaObject::invokeMethod(this, [this, column, row] { Fire(OnCellButton, column, row); }, Qt::QueuedConnection);
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (index.isValid() && FColumns.at(static_cast<size_t>(index.column())).Editor == EditorKind::None) {
        // A check box of a text column is ticked by its delegate, which sees
        // the click or the key here; no editor may open on the cell. A check
        // column's box is the grid's own (see mouseReleaseEvent).
        if (trigger == AllEditTriggers || !(index.flags() & Qt::ItemIsUserCheckable) || IsCheck(index))
            return false;
        const EditTriggers triggers = editTriggers();
        setEditTriggers(NoEditTriggers);
        const bool handled = QTableWidget::edit(index, trigger, event);
        setEditTriggers(triggers);
        return handled;
    }
    return QTableWidget::edit(index, trigger, event);
}

void Grid::SetSelectedRow(int row) { setCurrentCell(row, std::max(0, currentColumn())); }

void Grid::SetMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
}

// Rows are sorted only when a header is clicked, never while a grid is being
// filled, so that the rows already written keep their places.
void Grid::SetSortable(bool sortable)
{
    FSortable = sortable;
    horizontalHeader()->setSortIndicatorShown(sortable);
    horizontalHeader()->setSectionsClickable(sortable);
}

void Grid::SortBy(int column, Qt::SortOrder order)
{
    FSortingKind = FColumns.at(column).Kind;
    FSortingType = FColumns.at(column).Sort;
    sortItems(column, order);
}

void Grid::BeginUpdate()
{
    if (FUpdates++ == 0)
        setUpdatesEnabled(false);
}

void Grid::EndUpdate()
{
    if (FUpdates == 0 || --FUpdates > 0)
        return;
    if (FCellsChanged) {
        FCellsChanged = false;
        if (rowCount() > 0 && columnCount() > 0)
            emit model()->dataChanged(model()->index(0, 0), model()->index(rowCount() - 1, columnCount() - 1));
    }
    setUpdatesEnabled(true);
}

// A cell's change tells the view at once (about 1.4K instructions a cell,
// and a repaint of it when shown); under an update the view hears once, at
// its end. Qt's own sorting moves rows as cells arrive and must hear each.
bool Grid::CellsChangeQuietly()
{
    if (FUpdates == 0 || isSortingEnabled())
        return false;
    FCellsChanged = true;
    return true;
}

bool Grid::IsCheck(const QModelIndex &index) const
{
    return index.isValid() && FColumns.at(static_cast<std::size_t>(index.column())).Kind == ColumnKind::Check;
}

// A click on a check box ticks it or unticks it on its release; the second
// click of a double click on the same box lets it be, so that a double click
// ticks once, whatever order the events come in.
void Grid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    FSecondClick = IsCheck(at) && at == FLastToggled &&
                   event->timestamp() - FLastToggleTime < static_cast<quint64>(QApplication::doubleClickInterval());
    QTableWidget::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (IsCheck(at) && !std::exchange(FSecondClick, false)) {
            Toggle(at.column(), at.row());
            FLastToggled = at;
            FLastToggleTime = event->timestamp();
        }
        Fire(OnClick);
    }
}

// The second press of a double click may come as this event alone.
void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && IsCheck(indexAt(event->position().toPoint()))) {
        FSecondClick = true;
        Fire(OnDblClick);
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && CheckColumn() >= 0 &&
        currentRow() >= 0) {
        Toggle(CheckColumn(), currentRow());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void Grid::keyReleaseEvent(QKeyEvent *event)
{
    QTableWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        Fire(OnKeyUp, event->key());
}

void Grid::wheelEvent(QWheelEvent *event)
{
    if (!OnMouseWheel)
        return QTableWidget::wheelEvent(event);
    event->accept();
    Fire(OnMouseWheel, event->angleDelta().y());
}

void Grid::contextMenuEvent(QContextMenuEvent *event)
{
    if (FPopupMenu && !FPopupMenu->isEmpty())
        FPopupMenu->popup(event->globalPos());
}

} // namespace ui
