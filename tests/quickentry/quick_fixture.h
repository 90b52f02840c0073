#pragma once
// The seeded company opened as the program opens it, its VAT series
// mirrored into the registry, the tables a quick invoice writes emptied, and
// helpers to put products and work-table rows in place.

#include <QCoreApplication>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "quickentry/entry_rules.h"

// Where keys typed in a grid go: its open cell editor, or the grid.
inline QWidget *RecepteurGrille(QTableWidget &Grille)
{
    for (auto *w : Grille.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return w;
    return &Grille;
}

// A barcode read as a scanner types it: each digit pressed and released,
// then Enter.
inline void Scanner(QTableWidget &Grille, const QString &Code)
{
    QTest::keyClicks(RecepteurGrille(Grille), Code);
    QCoreApplication::processEvents();
    QTest::keyClick(RecepteurGrille(Grille), Qt::Key_Return);
    QCoreApplication::processEvents();
}

class QuickEntryTest : public SeededCompanyTest {
protected:
    // What the writer touches, to tell that a failed write left nothing.
    static QStringList TablesEcrites()
    {
        return {QStringLiteral("TbFre"),  QStringLiteral("TbLgFr"),         QStringLiteral("TbAdr"),
                QStringLiteral("TbTES"),  QStringLiteral("TbTvaVteRepart"), QStringLiteral("TbCorrespTvaCdTableCdLng")};
    }
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        LanctParamRegistreTva(principal);
        for (const QString &t : TablesEcrites() + QStringList{QStringLiteral("TbLW"), QStringLiteral("TbPrdt")})
            Exec(QStringLiteral("DELETE FROM ") + t);
        principal.OK_DECIMAL_THOUSND_YN = QStringLiteral("N");
    }

    int Compte(const QString &Table)
    {
        return Values(QStringLiteral("SELECT COUNT(*) FROM ") + Table).value(0).toInt();
    }

    // A stocked product, 10,00 before VAT at rate code Tva of TbTva002.
    void Produit(int Id, const QString &Nom, const QString &CodeBarre = {}, const QString &Tva = QStringLiteral("1"),
                 const QString &Inventaire = QStringLiteral("20"))
    {
        Exec(QStringLiteral("INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Code_Ext, TbPrdt_Designation, "
                            "TbPrdt_Stockable, TbPrdt_Qte_StkInvent, TbPrdt_Prix_VteHT, TbPrdt_Prix_VteTTC, "
                            "TbPrdt_Tva, TbPrdt_Code_barre, TbPrdt_Reports_Doc01) VALUES (%1, 'R%1', '%2', 'Y', %3, "
                            "10, 12, %4, '%5', '4')")
                 .arg(Id)
                 .arg(Nom, Inventaire, Tva, CodeBarre));
    }

    // A computed product line of the grid.
    static saisierapide::Ligne LigneProduit(int Serie, const QString &Prdt, const QString &Designation,
                                            const QString &Qte, const QString &Pu, const QString &Total,
                                            const QString &CodeTva, const QString &Stock = QStringLiteral("2"))
    {
        using namespace saisierapide;
        Ligne l(kColonnes);
        l[ColNmIdDoc] = QStringLiteral("0");
        l[ColLibre] = QStringLiteral("2");
        l[ColNmIdPrdt] = Prdt;
        l[ColSeq] = QStringLiteral("2");
        l[ColSerie] = QString::number(Serie);
        l[ColTypLgn] = QStringLiteral("P");
        l[ColOdd] = QStringLiteral("5");
        l[ColDesignation] = Designation;
        l[ColQte] = Qte;
        l[ColPuHt] = Pu;
        l[ColTotalHt] = Total;
        l[ColCodeTva] = CodeTva;
        l[ColCbxTva] = QStringLiteral("Taux");
        l[ColStockable] = Stock;
        l[ColTvaNmTb] = QStringLiteral("TbTva002");
        return l;
    }
};
