#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/scripted_host.h"
#include "support/qt_messages.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Sort = ui::Grid::SortType;

// Each sort type orders a column's texts its own way; texts that are not
// values of the type come first. Empty cells take part as empty texts.
TEST(GridTest, AColumnSortsByItsSortType)
{
    const struct {
        Sort Type;
        QStringList Texts, Sorted;
    } cases[] = {
        {Sort::Numeric,
         {u"1234,5"_s, u"99"_s, u""_s, u"-3.5"_s, u"1 234,50"_s, u"000007"_s},
         {u""_s, u"1 234,50"_s, u"-3.5"_s, u"000007"_s, u"99"_s, u"1234,5"_s}},
        {Sort::Date,
         {u"05/03/2024"_s, u"20/08/2021"_s, u"31/12/2023"_s, u"x"_s},
         {u"x"_s, u"20/08/2021"_s, u"31/12/2023"_s, u"05/03/2024"_s}},
        {Sort::CaseInsensitive,
         {u"zinc"_s, u"Élan"_s, u"abri"_s, u"Bazar"_s},
         {u"abri"_s, u"Bazar"_s, u"Élan"_s, u"zinc"_s}},
        {Sort::Alphabetic, {u"FR"_s, u""_s, u"BL"_s}, {u""_s, u"BL"_s, u"FR"_s}},
    };
    ui::ScriptedHost host;
    for (const auto &c : cases) {
        ui::Form form;
        new QVBoxLayout(&form);
        auto *grid = new ui::Grid(&form, u"NextGridPal"_s);
        form.layout()->addWidget(grid);
        const int column = grid->AddColumn(u"Montant"_s);
        grid->SetColumnSortType(column, c.Type);
        grid->SetSortable(true);
        std::vector<int> clicked;
        grid->OnHeaderClick = [&](int col) { clicked.push_back(col); };
        for (const QString &text : c.Texts)
            grid->SetCell(column, grid->AddRow(), text);
        form.show();
        QCoreApplication::processEvents(); // lays the shown form out, no timers involved
        QHeaderView *header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
        QStringList sorted;
        for (int row = 0; row < grid->RowCount(); ++row)
            sorted << grid->Cell(column, row);
        EXPECT_EQ(sorted, c.Sorted) << c.Texts.join(u'|').toStdString();
        EXPECT_EQ(clicked, std::vector<int>{column});
    }
}

// A cell written into a row that has none yet is the grid's own, with its
// column's alignment and colour, like a cell of a row added one by one; a
// second write replaces its text.
TEST(GridTest, CellsOfCountedRowsTakeTheirColumnsLook)
{
    ui::Grid grid(nullptr, u"GrdListe"_s);
    const int left = grid.AddColumn(u"Nom"_s);
    const int right = grid.AddColumn(u"Montant"_s);
    grid.SetColumnAlignment(right, Qt::AlignRight);
    grid.SetColumnTextColor(right, Qt::red);
    grid.SetRowCount(2);
    grid.SetCell(right, 1, u"12,50"_s);
    grid.SetCell(left, 1, u"Alpha"_s);
    grid.SetCell(left, 1, u"Bravo"_s);
    const int added = grid.AddRow();
    grid.SetCell(right, added, u"3,00"_s);
    for (const int row : {1, added}) {
        const QTableWidgetItem *cell = grid.item(row, right);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type(), QTableWidgetItem::UserType);
        EXPECT_EQ(cell->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(cell->foreground().color(), QColor(Qt::red));
    }
    EXPECT_EQ(grid.Cell(right, 1), u"12,50"_s);
    EXPECT_EQ(grid.Cell(left, 1), u"Bravo"_s);
    EXPECT_EQ(grid.Cell(right, added), u"3,00"_s);
    EXPECT_EQ(grid.item(0, right), nullptr);

    // An alignment set on the cell itself wins over its column's, and a copy
    // of a cell keeps its column's.
    QTableWidgetItem *own = grid.item(1, left);
    own->setTextAlignment(Qt::AlignCenter);
    EXPECT_EQ(own->textAlignment(), int(Qt::AlignCenter));
    const std::unique_ptr<QTableWidgetItem> copy(grid.item(added, right)->clone());
    EXPECT_EQ(copy->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// A figure is never cut short: its column widens, under an update as well,
// and a hidden one when it is shown; a text that is no figure, or a shorter
// figure, leaves the widths as they are.
TEST(GridTest, AColumnWidensToShowItsFiguresWhole)
{
    ui::Grid grid(nullptr, u"GrdListe"_s);
    const int nom = grid.AddColumn(u"Nom"_s);
    const int montant = grid.AddColumn(u"Montant"_s);
    const int reste = grid.AddColumn(u"Reste"_s);
    for (int c : {nom, montant, reste})
        grid.setColumnWidth(c, 60);
    grid.setColumnHidden(reste, true);
    grid.SetRowCount(2);
    const QString grand = u"-1 234 567 890 123,45"_s;
    const int place = grid.fontMetrics().horizontalAdvance(grand);
    {
        ui::GridUpdate update(grid);
        grid.SetCell(montant, 0, grand);
        grid.SetCell(reste, 0, grand);
    }
    grid.SetCell(nom, 0, u"SOCIETE NOUVELLE DES ETABLISSEMENTS MARTIN"_s);
    grid.SetCell(nom, 1, u"1 234 567 890"_s);
    grid.SetCell(montant, 1, u"3,00"_s);
    EXPECT_GT(grid.columnWidth(montant), place);
    EXPECT_EQ(grid.columnWidth(nom), 60);
    grid.setColumnHidden(reste, false);
    EXPECT_EQ(grid.columnWidth(reste), grid.columnWidth(montant));
}

// Cells written under an update reach the view once, when the outermost
// update ends, with every cell in the change; rows added meanwhile reach it
// at once, and cells written outside an update each tell it.
TEST(GridTest, CellsWrittenUnderAnUpdateReachTheViewAtItsEnd)
{
    ui::Form form;
    new QVBoxLayout(&form);
    auto *grid = new ui::Grid(&form, u"GrdContacts"_s);
    form.layout()->addWidget(grid);
    grid->AddColumn(u"Nom"_s);
    grid->AddColumn(u"Ville"_s);
    form.show();
    QCoreApplication::processEvents();
    std::vector<std::pair<QModelIndex, QModelIndex>> changes;
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &to) { changes.emplace_back(from, to); });
    {
        const ui::GridUpdate outer(*grid);
        {
            const ui::GridUpdate inner(*grid);
            grid->SetRowCount(2);
            grid->SetCell(0, 0, u"DUPONT"_s);
            grid->SetCell(1, 1, u"LYON"_s);
            grid->SetCell(1, 1, u"NANTES"_s);
        }
        const int row = grid->AddRow();
        grid->SetCell(0, row, u"MARTIN"_s);
        EXPECT_EQ(grid->verticalHeader()->count(), 3);
        EXPECT_TRUE(changes.empty());
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, grid->model()->index(0, 0));
    EXPECT_EQ(changes[0].second, grid->model()->index(2, 1));
    EXPECT_EQ(grid->Cell(1, 1), u"NANTES"_s);
    EXPECT_EQ(grid->Cell(0, 2), u"MARTIN"_s);

    changes.clear();
    grid->SetCell(1, 2, u"BREST"_s);
    grid->SetCell(1, 2, u"LILLE"_s);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].first, grid->model()->index(2, 1));
    EXPECT_EQ(changes[1].second, grid->model()->index(2, 1));
    { const ui::GridUpdate nothing(*grid); }
    EXPECT_EQ(changes.size(), 2u) << "an update that wrote no cell tells the view nothing";
}

// An edited cell reaches its column's validator once committed, with the
// text its key filter let through; a column without an editor opens none.
TEST(GridTest, EditedCellsGoThroughTheKeyFilterToTheValidator)
{
    ui::Form form;
    auto *layout = new QVBoxLayout(&form);
    auto *grid = new ui::Grid(&form, u"Grille"_s);
    layout->addWidget(grid);
    grid->AddColumn(u"Texte"_s);
    grid->AddColumn(u"Quantité"_s);
    grid->AddColumn(u"Taux"_s);
    grid->SetColumnEditor(1, ui::Grid::EditorKind::Text, 4);
    grid->SetColumnEditor(2, ui::Grid::EditorKind::List);
    grid->SetColumnItems(2, {u"Taux 20 %"_s, u"Taux 5,5"_s});
    grid->SetRowCount(2);
    std::vector<std::tuple<int, int, QString>> valides;
    grid->OnValidate = [&](int c, int r, const QString &t) { valides.emplace_back(c, r, t); };
    grid->OnEditKeyPress = [](int, QChar &Key) {
        if (Key == u'.')
            Key = u',';
        else if (!Key.isDigit() && Key != u',')
            Key = QChar();
    };
    int entrees = 0;
    grid->OnEditEnter = [&](int) { ++entrees; };
    form.show();
    QCoreApplication::processEvents();

    grid->EditCell(1, 1);
    auto *editeur = grid->findChild<QLineEdit *>();
    ASSERT_NE(editeur, nullptr);
    EXPECT_EQ(editeur->maxLength(), 4);
    QTest::keyClicks(editeur, u"2a.55"_s);
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(valides.size(), 1u);
    EXPECT_EQ(valides[0], std::make_tuple(1, 1, u"2,55"_s));
    EXPECT_EQ(grid->Cell(1, 1), u"2,55"_s);
    EXPECT_EQ(entrees, 1);

    grid->ValidateCell(2, 0, u"Taux 5,5"_s);
    EXPECT_EQ(valides.back(), std::make_tuple(2, 0, u"Taux 5,5"_s));
    grid->EditCell(0, 0);
    QCoreApplication::processEvents();
    for (const QLineEdit *e : grid->findChildren<QLineEdit *>())
        EXPECT_FALSE(e->isVisible()) << "no editor opens on a column without one";
    EXPECT_EQ(valides.size(), 2u);

    // Tab, Shift+Tab and Escape type nothing: the key filter never sees
    // them, they keep their meaning.
    const auto editer = [&](int Colonne, const QString &Texte) {
        grid->EditCell(Colonne, 0);
        QLineEdit *e = nullptr;
        for (QLineEdit *l : grid->findChildren<QLineEdit *>())
            if (l->isVisible())
                e = l;
        if (e)
            QTest::keyClicks(e, Texte);
        return e;
    };
    QLineEdit *e = editer(1, u"7"_s);
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(valides.back(), std::make_tuple(1, 0, u"7"_s));
    EXPECT_EQ(grid->currentColumn(), 2);
    e = editer(1, u"8"_s);
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(valides.back(), std::make_tuple(1, 0, u"8"_s));
    EXPECT_EQ(grid->currentColumn(), 0);
    e = editer(1, u"9"_s);
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(grid->Cell(1, 0), u"8"_s);
    EXPECT_EQ(valides.back(), std::make_tuple(1, 0, u"8"_s));
}

// A validator that disables the grid while it runs (as a computation does)
// sends the focus on to the window's next control; Tab, Shift+Tab and Enter
// after typing still leave the user in the grid, on the next or the
// previous cell, its editor open when its column has one, and reaching a
// column without editor is no failed edit. Reopening the cell being edited
// keeps its edit going.
TEST(GridKeyboard, ACommitKeepsTheFocusInTheGridAndGoesOn)
{
    ui::Form form;
    auto *layout = new QVBoxLayout(&form);
    auto *avant = new QLineEdit(&form);
    layout->addWidget(avant);
    auto *grid = new ui::Grid(&form, u"Grille"_s);
    layout->addWidget(grid);
    for (const QString &c : {u"Réf"_s, u"Quantité"_s, u"Total"_s, u"Taux"_s})
        grid->AddColumn(c);
    grid->SetColumnEditor(0, ui::Grid::EditorKind::Text);
    grid->SetColumnEditor(1, ui::Grid::EditorKind::Text);
    grid->SetColumnEditor(3, ui::Grid::EditorKind::List);
    grid->SetColumnItems(3, {u"Taux 20 %"_s});
    grid->SetRowCount(3);
    std::vector<std::tuple<int, int, QString>> valides;
    grid->OnValidate = [&](int c, int r, const QString &t) {
        grid->setEnabled(false);
        valides.emplace_back(c, r, t);
        grid->setEnabled(true);
    };
    grid->OnEditEnter = [](int) {};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QtMessages messages;
    const auto taper = [](const QString &Texte, Qt::Key Key, Qt::KeyboardModifiers Modificateurs = {}) {
        QTest::keyClicks(QApplication::focusWidget(), Texte);
        QTest::keyClick(QApplication::focusWidget(), Key, Modificateurs);
        QCoreApplication::processEvents();
    };
    const auto dansLaGrille = [&] {
        QWidget *focus = QApplication::focusWidget();
        return focus == grid || grid->isAncestorOf(focus);
    };
    const auto ici = [&] { return std::pair{grid->currentColumn(), grid->currentRow()}; };

    grid->EditCell(0, 0);
    taper(u"R1"_s, Qt::Key_Tab);
    EXPECT_EQ(ici(), std::pair(1, 0));
    EXPECT_TRUE(grid->EditorText().has_value());
    EXPECT_TRUE(dansLaGrille());
    taper(u"7"_s, Qt::Key_Tab);
    EXPECT_EQ(valides.back(), std::make_tuple(1, 0, u"7"_s));
    EXPECT_EQ(ici(), std::pair(2, 0));
    EXPECT_FALSE(grid->EditorText().has_value());
    EXPECT_TRUE(dansLaGrille());
    taper({}, Qt::Key_Tab);
    EXPECT_EQ(ici(), std::pair(3, 0));
    grid->EditCell(3, 0);
    taper({}, Qt::Key_Tab);
    EXPECT_EQ(valides.back(), std::make_tuple(3, 0, u"Taux 20 %"_s));
    EXPECT_EQ(ici(), std::pair(0, 1));
    EXPECT_TRUE(dansLaGrille());

    grid->EditCell(1, 2);
    taper(u"8"_s, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(valides.back(), std::make_tuple(1, 2, u"8"_s));
    EXPECT_EQ(ici(), std::pair(0, 2));
    EXPECT_TRUE(grid->EditorText().has_value());
    taper(u"R3"_s, Qt::Key_Return);
    EXPECT_EQ(valides.back(), std::make_tuple(0, 2, u"R3"_s));
    EXPECT_TRUE(dansLaGrille());
    EXPECT_FALSE(avant->hasFocus());

    // A handler reopening the cell being typed in (as a deferred re-focus
    // does) leaves the user typing in its editor: nothing is committed
    // before Tab.
    grid->EditCell(1, 1);
    const size_t deja = valides.size();
    QTest::keyClicks(QApplication::focusWidget(), u"1"_s);
    grid->EditCell(1, 1);
    taper(u"2"_s, Qt::Key_Tab);
    EXPECT_EQ(std::vector(valides.begin() + qsizetype(deja), valides.end()),
              (std::vector{std::make_tuple(1, 1, u"12"_s)}));
    EXPECT_EQ(ici(), std::pair(2, 1));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u"; "_s).toStdString();
}

} // namespace
