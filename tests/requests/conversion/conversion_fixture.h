#pragma once
// A company with the VAT series TbTva002 in force, stock integrated, one
// customer and two products, and the documents a conversion starts from,
// written as the document editor stores them.

#include <QStringList>

#include "app/principal/company_opening_fixture.h"
#include "app/principal/registry_store.h"
#include "platform/ui/scripted_host.h"

class ConversionTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        SerieTvaSansChangement(u"TbTva002"_qs);
        Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'Y' WHERE TbDoss_IdDoss = 1"_qs);
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) "
             u"VALUES (12, 'Vis', 10, 10)"_qs);
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) "
             u"VALUES (13, 'Clou', 5, 5)"_qs);
        Exec(u"INSERT INTO TbTES (TbTES_NmIdPrdt, TbTES_IdTypeDoc, TbTES_IdRefDoc, TbTES_Qte_Mvt) VALUES (12, 8, 1, 3)"_qs);
    }

    // A header row of Table for document Id, customer 7, dated 2026-02-20 and
    // due 10 days later, of 120.50 with tax; Extra adds columns and values
    // (", col", ", 'v'").
    void Entete(const QString &Table, int Id, const QString &ExtraCols = {}, const QString &ExtraVals = {})
    {
        Exec(u"INSERT INTO "_qs + Table +
             u" (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NmIdDoss, TbDoc_RefExt, TbDoc_Date, TbDoc_DateIsoFmt, "
             u"TbDoc_Date_Doc_Str, TbDoc_Date_Ech_Str, TbDoc_Ech_Onglet1D2C, TbDoc_Total_Ht, TbDoc_Total_Tva, "
             u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_Mtant_paye, TbDoc_Niv_relance, TbDoc_PmtTotal_YN, "
             u"TbDoc_Edite, TbDoc_NomTbTva, TbDoc_Validee, TbDoc_Ville"_qs +
             ExtraCols + u") VALUES ("_qs + QString::number(Id) +
             u", 7, 1, 'SRC', '2026-02-20', '2026-02-20', '20260220', '20260302', 1, 100.42, 20.08, 120.5, "
             u"20.5, 100, 2, 'Y', 'Y', 'TbTva002', 'N', 'Plougastel l''Île'"_qs +
             ExtraVals + u")"_qs);
    }

    // A line of Table: kind ("P" product, "T" title), product, quantity and
    // the planned-stock flag.
    void Ligne(const QString &Table, int Doc, int Id, const QString &Type, int Produit, const QString &Qte,
               const QString &Prevu, const QString &Designation = u"Vis inox"_qs)
    {
        Exec(u"INSERT INTO "_qs + Table +
             u" (TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_Position_TypLgn, TbLg_NmIdPrdt, TbLg_Qte, "
             u"TbLg_StockablePrev1Y_2N, TbLg_Designation, TbLg_PU_HT, TbLg_Total_HT, TbLg_Code_Tva, TbLg_Annee) "
             u"VALUES ("_qs +
             QString::number(Id) + u", "_qs + QString::number(Doc) + u", '"_qs + Type + u"', "_qs +
             QString::number(Produit) + u", "_qs + Qte + u", "_qs + Prevu + u", '"_qs + Designation +
             u"', 2.5, 10.04, 2, 2026)"_qs);
    }

    // The count of rows of a statement "SELECT COUNT(*) ...".
    int Count(const QString &Sql) { return Values(Sql).value(0).toInt(); }

    // The texts of the dialogs and messages shown so far.
    QStringList Shown() const
    {
        QStringList l;
        for (const auto &d : host.Dialogs())
            l << d.Text;
        return l;
    }
};
