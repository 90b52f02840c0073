// The conversion's stock movements, with the new stock of the products
// concerned, and its VAT statistics rows.

#include <map>
#include <set>
#include <stdexcept>

#include "app/core/services/amount_owed.h"
#include "app/core/services/document_columns.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/services/save_step.h"
#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/stock_movements.h"
#include "app/core/services/vat_breakdown.h"
#include "app/core/services/vat_statistics.h"
#include "app/principal/principal.h"
#include "platform/sync/silent_abort.h"
#include "requests/conversion/conversion_pipeline.h"
#include "requests/conversion/conversion_rows.h"
#include "requests/date_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The lines whose planned stock moves when their document is converted:
// product lines marked "1" (planned); titles and comments never move.
bool MouvementPrevu(const TLigneSource &Ligne)
{
    return Ligne.Texte(u"TbLg_Position_TypLgn"_s) == u"P"_s && Ligne.Texte(u"TbLg_StockablePrev1Y_2N"_s) == u"1"_s;
}

// The assignments that put a product line in the series of Taux: the
// figures of its basis stay; its VAT is that of its amount at its code's new
// rate, rounded as the VAT of a rate is, so that a code's only line carries
// its statistics row's figures. A line before tax gets as amount including
// tax the sum, and as unit price including tax its unit price plus the VAT
// of the rate on it. A line including tax gets its amount and its unit price
// before tax as the line dialog gives an amount before tax (HorsTaxe: over
// the rate, half away from zero), so that the unit price of a line of one
// unit is its total. Unit prices keep the company's decimals; a unit price
// the line lacks leaves the other one empty.
QString LigneAutreSerie(const TLigneSource &Ligne, const std::map<int, TMontant> &Taux, bool Ttc, int Decimales)
{
    const TLigneTaxable t =
        LigneTaxable(Ligne.Texte(u"TbLg_Code_Tva"_s), Ligne.Texte(u"TbLg_Total_HT"_s), Ligne.Texte(u"TbLg_Total_TTC"_s));
    const auto r = Taux.find(t.Code);
    const TMontant taux = r == Taux.end() ? TMontant() : r->second;
    const TMontant tva = Ttc ? t.Ttc.TvaDansTtc(taux) : t.Ht.TvaSurHt(taux);
    const TMontant ht = Ttc ? t.Ttc.HorsTaxe(taux) : t.Ht;
    const QString prix = Ligne.Texte(Ttc ? u"TbLg_PU_TTC"_s : u"TbLg_PU_HT"_s);
    QString autrePrix;
    if (!prix.isEmpty()) {
        const auto lu = TDecimal::Lire(ArrondiTexte(prix, Decimales, false).value_or(prix));
        const auto p = lu ? PrixAutreBase(*lu, taux, !Ttc, Decimales) : std::nullopt;
        if (!p)
            throw std::invalid_argument("unit price");
        autrePrix = p->Sql();
    }
    const QString montants = u"TbLg_Total_tva = "_s + QuotedStr(tva.Sql()) + u", "_s;
    if (Ttc)
        return montants + u"TbLg_Total_HT = "_s + QuotedStr(ht.Sql()) + u", TbLg_PU_HT = "_s + QuotedStr(autrePrix);
    return montants + u"TbLg_Total_TTC = "_s + QuotedStr((ht + tva).Sql()) + u", TbLg_PU_TTC = "_s +
           QuotedStr(autrePrix);
}

} // namespace

void TConversionDoc::ParamComportementStkAuto()
{
    try {
        const QString v =
            Ppal.InterroX(u"Select TbDoss_IntegrerStkYN From TbDoss Where TbDoss_IdDoss = "_s + QuotedStr(u"1"_s));
        IdOuvGestionStkYNAuto = v.trimmed() == u"N"_s ? u"N"_s : u"Y"_s;
    } catch (const std::exception &) {
        IdOuvGestionStkYNAuto = u"N"_s;
    }
}

void TConversionDoc::SuppLngTESAuto()
{
    Bloque(u"Bloque SuppLngTES"_s, [&] {
        const QString sorte = QString::number(IntDoc(Destination));
        const QString numero = QString::number(EntierStrict(IdRefIncNvDoc.trimmed()));
        if (Ppal.InterroX(u"Select Count(*) From TbTES Where TbTES_IdRefDoc = "_s + QuotedStr(numero) +
                          u" AND TbTES_IdTypeDoc = '"_s + sorte + u"'"_s)
                .trimmed() == u"0"_s)
            return;
        ExecuterEtFermer(*Ppal.qQuery, u"DELETE FROM TbTES WHERE TbTES_IdTypeDoc ="_s + QuotedStr(sorte) +
                                           u" AND TbTES_IdRefDoc ="_s + QuotedStr(numero));
    });
}

void TConversionDoc::MajTESAuto(int Depart)
{
    Bloque(u"Bloque TES Auto AALwDoc 1332"_s, [&] {
        const std::vector<TLigneSource> lignes =
            LireLignes(*Ppal.qQuery3, u"SELECT * FROM "_s + NmTbLngDoc(Origine) + u" where TbLg_NmIdDoc = "_s +
                                          QString::number(IdDoc));
        const TSorteDoc sorte = IntDoc(Destination);
        const int numero = EntierStrict(IdRefIncNvDoc.trimmed());
        const int n = static_cast<int>(lignes.size()) - std::max(0, Depart);
        for (int i = 0; i < n; ++i) {
            const TLigneSource &l = lignes[static_cast<size_t>(i)];
            if (!MouvementPrevu(l))
                continue;
            const std::optional<Variant> q = l.Valeur(u"TbLg_Qte"_s);
            TMouvementStock m;
            m.IdProduit = EntierStrict(l.Texte(u"TbLg_NmIdPrdt"_s));
            m.TypeDoc = sorte;
            m.IdRefDoc = numero;
            m.Date = DateFmatIso;
            m.Quantite = QuantiteJournal(sorte, q ? q->AsDouble() : 0.0, true);
            EcrireMouvementStock(*Ppal.qQuery, m);
        }
    });
}

void TConversionDoc::MajFichPrdtAuto(int Depart)
{
    Bloque(u"bloque UPDT PRDT - AUTO"_s, [&] {
        const std::vector<TLigneSource> lignes =
            LireLignes(*Ppal.qQuery3, u"SELECT * FROM "_s + NmTbLngDoc(Origine) + u" where TbLg_NmIdDoc = "_s +
                                          QString::number(IdDoc));
        // A product on several lines gets the same new stock: once is enough.
        std::set<int> produits;
        const int n = static_cast<int>(lignes.size()) - std::max(0, Depart);
        for (int i = 0; i < n; ++i)
            if (MouvementPrevu(lignes[static_cast<size_t>(i)]))
                produits.insert(EntierStrict(lignes[static_cast<size_t>(i)].Texte(u"TbLg_NmIdPrdt"_s)));
        for (int id : produits)
            RecalculerStockProduit(*Ppal.qQuery, id);
    });
}

QString TConversionDoc::DefNomTableStatTvaLwDoc(TSorteConversion Org)
{
    switch (Org) {
    case TSorteConversion::Devis: return u"TbTvaVteRepartDV"_s;
    case TSorteConversion::BonLivraison: return u"TbTvaVteRepartBL"_s;
    case TSorteConversion::Facture: break;
    }
    return {};
}

void TConversionDoc::TrfCopieVersTableStatRepartTVA(int Depart, int IdDocRech)
{
    const QString table = DefNomTableStatTvaLwDoc(Origine);
    if (table.isEmpty())
        return;
    Bloque(u"Blocage Doc Autom. - Ecriture Lngs - Etape B"_s, [&] {
        const std::vector<TLigneSource> lignes =
            LireLignes(*Ppal.qQuery3, u"SELECT * FROM "_s + table + u" where TbDoc_RefInt = "_s + QString::number(IdDocRech));
        const QDate ech = *DateAAAAMMJJ(DateStringEch);
        const int n = static_cast<int>(lignes.size()) - std::max(0, Depart);
        QString serie;
        for (int i = 0; i < n; ++i) {
            const TLigneSource &l = lignes[static_cast<size_t>(i)];
            TInsertion v;
            if (l.Texte(u"TbDoc_NomTbTva"_s) != PourMemoTbTva) {
                if (FVentilation) {
                    // The row holds the new series' amounts of its code, and
                    // nothing when no line carries the code any more: the
                    // rows then make the document's totals.
                    const int code = l.Texte(u"TbDoc_IdLigneTva"_s).trimmed().toInt();
                    TTauxVentile montants;
                    for (const TTauxVentile &t : FVentilation->Taux)
                        if (t.Code == code) {
                            montants = t;
                            v.Texte(u"TbDoc_NomValTaux"_s, t.Taux.Affiche());
                        }
                    v.Texte(u"TbDoc_Total_Ht"_s, montants.Ht.Sql());
                    v.Texte(u"TbDoc_Total_Tva"_s, montants.Tva.Sql());
                    v.Texte(u"TbDoc_Total_ttc"_s, (montants.Ht + montants.Tva).Sql());
                }
                // Another series: the code is re-made from the new series
                // and the row's rate.
                if (serie.isEmpty())
                    serie = Ppal.InterroX(u"SELECT TbTva_IdSerieTva FROM TbGestTva WHERE TbTva_NomTable = "_s +
                                          QuotedStr(PourMemoTbTva))
                                .trimmed();
                const QString taux = l.Texte(u"TbDoc_IdLigneTva"_s);
                v.Texte(u"TbDoc_CodeTable_CodeLigne"_s, serie + taux);
                v.Texte(u"TbDoc_NomTbTva"_s, PourMemoTbTva);
                v.Texte(u"TbDoc_IdTableTva"_s, serie);
                MajTableCorrespTableLigneTvaLwDoc(serie, serie + taux, taux);
            }
            v.Texte(u"TbDoc_NmIdDocLn"_s, QString());
            v.Texte(u"TbDoc_NmIdDoss"_s, Ppal.IdLgnGlobBddPpalRegistre);
            v.Texte(u"TbDoc_RefInt"_s, IdRefIncNvDoc);
            v.Date(u"TbDoc_Date"_s, DateFmatIso);
            v.Date(u"TbDoc_DateIsoFmt"_s, DateFmatIso);
            v.Date(u"TbDoc_Date_Ech"_s, ech);
            v.Date(u"TbDoc_Date_EchIso"_s, ech);
            v.Texte(u"TbDoc_DateAnnee"_s, DateAnneeDoc);
            v.Texte(u"TbDoc_DateMois"_s, DateMoisDoc);
            v.Texte(u"TbDoc_Date_Doc_Str"_s, DateStringDoc);
            v.Texte(u"TbDoc_Date_Ech_Str"_s, DateStringEch);
            v.Texte(u"TbDoc_IdSemaine"_s, DateSemFmat);
            v.Executer(*Ppal.qQuery, u"TbTvaVteRepart"_s, ColonnesStatTva(), l);
        }
    });
}

void TConversionDoc::TrfRecalculTvaAutreSerie()
{
    FVentilation.reset();
    Bloque(u"Blocage Doc Autom. - Calcul Tva - Etape B"_s, [&] {
        const QString source = Ppal.InterroX(u"SELECT TbDoc_NomTbTva FROM "_s + NmTbDoc(Origine) +
                                             u" WHERE TbDoc_NmIdDoc = "_s + QString::number(IdDoc));
        if (source.trimmed() == PourMemoTbTva.trimmed())
            return;
        const QString entete = NmTbDoc(Destination), lignes = NmTbLngDoc(Destination);
        const QString id = QuotedStr(IdRefIncNvDoc);
        const bool ttc = Ppal.InterroX(u"SELECT TbDoc_BaseTvaHt_Ttc FROM "_s + entete + u" WHERE TbDoc_NmIdDoc = "_s + id)
                             .trimmed() == u"TTC"_s;
        const std::map<int, TMontant> taux = TauxDeSerie(Ppal, PourMemoTbTva);
        const int decimales = DecimalesPrixUnitaire(
            RecupStrSqlEtInfosRegistre(u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s));
        const std::vector<TLigneSource> produits =
            LireLignes(*Ppal.qQuery3, u"SELECT TbLg_NmIdLgDoc, TbLg_Code_Tva, TbLg_Total_HT, TbLg_Total_TTC, "
                                      u"TbLg_PU_HT, TbLg_PU_TTC FROM "_s +
                                          lignes + u" WHERE TbLg_NmIdDoc = "_s + id +
                                          u" AND TbLg_Position_TypLgn = 'P'"_s);
        for (const TLigneSource &l : produits)
            ExecuterEtFermer(*Ppal.qQuery, u"UPDATE "_s + lignes + u" SET "_s +
                                               LigneAutreSerie(l, taux, ttc, decimales) +
                                               u" WHERE TbLg_NmIdLgDoc = "_s + l.Texte(u"TbLg_NmIdLgDoc"_s));
        const TVentilationTva v = VentilerTva(LignesTaxables(Ppal, lignes, id), taux, ttc);
        const QString total = QuotedStr(v.Ttc.Sql());
        ExecuterEtFermer(*Ppal.qQuery, u"UPDATE "_s + entete + u" SET TbDoc_Total_Ht = "_s + QuotedStr(v.Ht.Sql()) +
                                           u", TbDoc_Total_Tva = "_s + QuotedStr(v.Tva.Sql()) +
                                           u", TbDoc_Total_ttc = "_s + total + u", "_s +
                                           AffectationsResteDu(SansPaiement(v.Ttc)) + u" WHERE TbDoc_NmIdDoc = "_s + id);
        FVentilation = v;
    });
}

void TConversionDoc::MajTableCorrespTableLigneTvaLwDoc(const QString &, const QString &, const QString &CodeLigneTva)
{
    // The shared label rule reads the series of the table itself and
    // compares series and rate apart.
    TStatistiquesTva s;
    s.IdNomTableTva = PourMemoTbTva;
    s.Tva.push_back({CodeLigneTva, {}, {}, {}});
    MajTableCorrespTableLigneTva(Ppal.BaseTva(), s, u"Bloque TbCorrespTvaCdLwDoc"_s);
}
