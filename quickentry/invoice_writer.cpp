/*
 * Stores one quick invoice in the database. TerminerValidation drives the work: it checks the
 * document number and the VAT series, opens a transaction, has the helpers write the addresses,
 * the lines, the header and, when stock applies, the movements, and then hands the dates and VAT
 * amounts to the shared statistics. The helpers keep no state of their own; they share the queries
 * held by TPrincipal, and each takes its values from the same TFactureRapide, so the rows agree on
 * number, customer and dates. The commit comes last, after the statistics.
 */
#include "quickentry/invoice_writer.h"

#include <QHash>
#include <set>
#include <stdexcept>

#include "app/core/services/amount_owed.h"
#include "app/core/services/document_columns.h"
#include "app/core/values/credit_note.h"
#include "app/core/values/money.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/services/save_step.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/stock_movements.h"
#include "app/core/services/vat_statistics.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "quickentry/amounts.h"

using namespace Qt::Literals::StringLiterals;

namespace saisierapide {

namespace {

// The one document kind written here. Addresses, header, movements and statistics take it from
// this constant, while the SQL that clears old movements in Stock spells its kind as '1', so the
// two have to be changed together.
constexpr TSorteDoc kSorte = sortes::Facture;

QString Montant(const TPrincipal &P, const QString &Texte) { return TexteNombreSql(Texte, P.OK_DECIMAL_THOUSND_YN); }

QString ProchainIdAdresse(TPrincipal &P)
{
    // Max over an empty table yields NULL rather than a number, so the empty table is answered
    // first, with id 1.
    if (P.InterroX(u"Select Count(*) From TbAdr"_s).trimmed() == u"0"_s)
        return u"1"_s;
    // With a highest id of 41 the new row gets 42. The id is read afresh for each address, so the
    // billing row has to be inserted before the delivery row asks for its own.
    return QString::number(
        EntierStrict(P.InterroX(u"select Max(TbAdr_IdLgn) As \"NmIdAdr\" From TbAdr"_s).trimmed()) + 1);
}

// Writes one address of the invoice. Livraison picks the fields ending in 2 and list type LB,
// otherwise those ending in 1 and LA; the year and TvaInt1 are the same for both.
void InsertAdresse(TPrincipal &P, const TFactureRapide &F, bool Livraison)
{
    const QHash<QString, QString> v = {
        {u"TbAdr_IdLgn"_s, ProchainIdAdresse(P)},
        {u"TbAdr_RefDoc_YN"_s, u"Y"_s},
        {u"TbAdr_Visible_YN"_s, u"Y"_s},
        {u"TbAdr_TypeDoc"_s, u"FR"_s},
        {u"TbAdr_TypeListeAB"_s, Livraison ? u"LB"_s : u"LA"_s},
        {u"TbAdr_TypeDocId"_s, QString::number(kSorte)},
        {u"TbAdr_TypeIdDocX"_s, F.IdNumDoc},
        {u"TbAdr_Civilite"_s, Livraison ? F.Civ2 : F.Civ1},
        {u"TbAdr_Nom"_s, Livraison ? F.Nom2 : F.Nom1},
        {u"TbAdr_Adr1"_s, Livraison ? F.AdrA2 : F.AdrA1},
        {u"TbAdr_Adr2"_s, Livraison ? F.AdrB2 : F.AdrB1},
        {u"TbAdr_CP"_s, Livraison ? F.Cp2 : F.Cp1},
        {u"TbAdr_Ville"_s, Livraison ? F.Ville2 : F.Ville1},
        {u"TbAdr_Pays"_s, Livraison ? F.Pays2 : F.Pays1},
        {u"TbAdr_Annee"_s, F.LgDateAnneeDoc},
        {u"TbAdr_TxtC"_s, F.TvaInt1},
    };
    // The hash has no order of its own: names and values both follow ColonnesAdresse, which keeps
    // each value under its column.
    ExecuterEtFermer(*P.qQuery, u"INSERT INTO TbAdr ( "_s + ListeColonnes(ColonnesAdresse()) + u" ) VALUES ( "_s +
                                    ValeursColonnes(ColonnesAdresse(), v) + u")"_s);
}

void InsertLignes(TPrincipal &P, const TFactureRapide &F, const Lignes &L)
{
    const QString max = P.InterroX(u"select Max(TbLg_NmIdLgDoc) From TbLgFr"_s).trimmed();
    // Ids continue from the highest one in the whole table, not per invoice: with a maximum of
    // 120, the rows k = 0, 1, 2 become 121, 122 and 123.
    const int base = max.isEmpty() ? 1 : EntierStrict(max);
    const QString entete = u"INSERT INTO TbLgFr("_s + ListeColonnes(ColonnesLignes()) + u" ) VALUES ( "_s;
    for (size_t k = 0; k < L.size(); ++k) {
        const Ligne &x = L[k];
        QStringList v;
        // The values are joined by position, so the 44 grid columns must stay in the order of
        // ColonnesLignes. Most cells pass through unchanged; the cases replace those that belong
        // to the document (number, customer, dates, payment) or that the grid holds in another
        // form.
        for (int c = 0; c < 44; ++c) {
            QString t = x.value(c);
            switch (c) {
            case ColNmIdLgDoc: t = QString::number(base + 1 + static_cast<int>(k)); break;
            case ColNmIdDoc: t = F.IdNumDoc; break;
            case 2: t = F.LblIdCltFr; break;
            case 24: t = x.value(ColCodeTva); break; // TbLg_Code_Imp
            // The grid shows the style by name, the table stores its code.
            case ColIdStyle: t = NomStyle_ToCode(t); break;
            case 30: t = F.LgDateAnneeDoc; break;
            case 32: t = F.LblIdEch; break;
            case 33: t = F.LblIdPmt; break;
            case ColIdModele: t = u"0"_s; break;
            case 41: t = F.LgDateDocIso; break;
            case 42: t = F.LgDateIdSemaine; break;
            case 43: t = F.LgDateMoisDoc; break;
            default:
                // Quantity and columns 17 to 22 hold displayed numbers and need their SQL form.
                // LW_Vers_TBProvK converts the same set through EstColonneNombre, so a new number
                // column has to be added in both places.
                if (c == ColQte || (c >= 17 && c <= 22))
                    t = Montant(P, t);
            }
            v << QuotedStr(t.trimmed());
        }
        ExecuterEtFermer(*P.qQuery, entete + v.join(u" , "_s) + u")"_s);
    }
}

// Writes the header row from the invoice fields and the totals already computed. It does no sums
// itself; it only derives from the total including tax whether this is a credit note, and what
// remains due.
void InsertEntete(TPrincipal &P, const TFactureRapide &F, const TTotaux &T)
{
    // A total that cannot be read leaves this empty. The document is then not taken for a credit
    // note, and SansPaiement receives the empty value.
    const auto total = TMontant::LireValeur(T.TotTtc);
    const bool estAvoir = total && avoir::EstAvoir(*total);
    // The two ISO date columns hold parameter names instead of values. Their dates are bound when
    // the statement runs, so each name here must match the one in the parameter list below.
    QHash<QString, QString> v = {
        {u"TbDoc_NmIdDoc"_s, F.IdNumDoc},
        {u"TbDoc_NmIdCltFeur"_s, F.LblIdCltFr},
        {u"TbDoc_NmIdDoss"_s, P.IdLgnGlobBddPpalRegistre},
        {u"TbDoc_RefExt"_s, F.IdReferenceExterne},
        {u"TbDoc_Date"_s, F.LgDateDocStd},
        {u"TbDoc_DateIsoFmt"_s, u":TbDoc_DateIsoFmt"_s},
        {u"TbDoc_DateAnnee"_s, F.LgDateAnneeDoc},
        {u"TbDoc_DateMois"_s, F.LgDateMoisDoc},
        {u"TbDoc_Date_Ech"_s, F.LgDateEchStd},
        {u"TbDoc_Date_EchIso"_s, u":TbDoc_Date_EchIso"_s},
        {u"TbDoc_Date_Doc_Str"_s, F.LgDateStringDoc},
        {u"TbDoc_Date_Ech_Str"_s, F.LgDateStringEch},
        {u"TbDoc_Mode_Pmt"_s, F.LblIdPmt},
        {u"TbDoc_Code_ech"_s, F.LblIdEch},
        {u"TbDoc_Ech_Onglet1D2C"_s, F.IdPageControl},
        {u"TbDoc_Total_Ht"_s, Montant(P, T.TotHT)},
        {u"TbDoc_Total_Tva"_s, Montant(P, T.TotTva)},
        {u"TbDoc_Total_ttc"_s, Montant(P, T.TotTtc)},
        {u"TbDoc_Validee"_s, u"N"_s},
        {u"TbDoc_Niv_relance"_s, u"0"_s},
        {u"TbDoc_NomIdentifiant"_s, F.Nom1},
        {u"TbDoc_AffMentionTvaYN"_s, F.IdAffMentTvaYN},
        {u"TbDoc_NomTbTva"_s, F.IdNomTableTva},
        {u"TbDoc_TransfFrToBl_YN"_s, u"N"_s},
        {u"TbDoc_TransfDvToFr_YN"_s, u"N"_s},
        {u"TbDoc_TransfBlToFr_YN"_s, u"N"_s},
        {u"TbDoc_IdNonListeY_N"_s, QString::number(F.IdUtilListA1)},
        {u"TbDoc_IdNonListeBBY_N"_s, QString::number(F.IdUtilListB2)},
        {u"TbDoc_TvaExoDebEnctId"_s, F.IdLgRbtnExoTva},
        {u"TbDoc_BaseTvaHt_Ttc"_s, F.IdSelectTva},
        {u"TbDoc_IdSemaine"_s, F.LgDateIdSemaine},
        {u"TbDoc_IdNomDoc"_s, avoir::NomStocke(estAvoir, F.EnvIdNomDocument)},
        {u"TbDoc_TypeBlocBasId"_s, QString::number(10 * kSorte)},
        {u"TbDoc_ChiffrageB_OkY_N"_s, u"N"_s},
        {u"TbDoc_Cp"_s, F.Cp1},
        {u"TbDoc_Ville"_s, F.Ville1},
        {u"TbDoc_DateCreaDcIsoNoUpdt"_s, F.LgDateDocStd},
        {u"TbDoc_DateCreaDcStrNoUpdt"_s, F.LgDateStringDoc},
        {u"TbDoc_CodeMentionTva"_s, F.IdCodeMentionSiExo},
        {u"TbDoc_RefExt2Tr"_s, F.IdReferenceExterne},
    };
    // The amounts due are added last because insert replaces an existing key: a column listed both
    // above and here takes the value from here.
    for (const auto &[colonne, valeur] : ColonnesResteDu(SansPaiement(total)))
        v.insert(colonne, valeur);
    ExecuterEtFermer(*P.qQuery,
                     u"INSERT INTO TbFre ( "_s + ListeColonnes(ColonnesEntete()) + u" ) VALUES ( "_s +
                         ValeursColonnes(ColonnesEntete(), v) + u")"_s,
                     {{"TbDoc_DateIsoFmt", ISO8601ToDateTime(F.LgDateDocIso)},
                      {"TbDoc_Date_EchIso", ISO8601ToDateTime(F.LgDateEchIso)}});
}

// A product line that moves stock: a numeric quantity, kind "P", flag "1".
std::optional<double> QuantiteQuiBouge(const Ligne &x)
{
    // Both cells must match. EcrireSerieProduit writes "P" as the type of a product row and "1" or
    // "2" as its stock flag, so titles, comments and unstocked products are left out here.
    if (x.value(ColTypLgn).trimmed() != u"P"_s || x.value(ColStockable).trimmed() != u"1"_s)
        return std::nullopt;
    const QString q = x.value(ColQte).trimmed();
    return q.isEmpty() ? std::nullopt : NombreCellule(q);
}

// Replaces the invoice's stock movements in three steps: delete the old ones, write one per moving
// line, then recompute the products concerned. Position is called without a test, so it must not
// be empty.
void Stock(TPrincipal &P, const TFactureRapide &F, const Lignes &L, const std::function<void(int)> &Position)
{
    // Passing through an integer drops spaces and leading zeros, so the delete and the new
    // movements refer to the document in the same form.
    const QString numero = QString::number(EntierStrict(F.IdNumDoc.trimmed()));
    // Movements already recorded under this number are removed first; otherwise writing the
    // invoice again would count its quantities twice.
    if (P.InterroX(u"Select Count(*) From TbTES Where TbTES_IdRefDoc = "_s + QuotedStr(numero) +
                   u" AND TbTES_IdTypeDoc = '1'"_s)
            .trimmed() != u"0"_s)
        Bloque(u"Bloque SuppLngTES 5922"_s, [&] {
            ExecuterEtFermer(*P.qQuery, u"DELETE FROM TbTES WHERE TbTES_IdTypeDoc ='1' AND TbTES_IdRefDoc ="_s +
                                            QuotedStr(numero));
        });
    Position(70);
    // A set, so that a product sold on several lines is recomputed once: lines for products 7, 12
    // and 7 give three movements but two recalculations.
    std::set<int> produits;
    Bloque(u"Bloque TES 6287"_s, [&] {
        const QDate date = QDate::fromString(F.LgDateDocIso.trimmed(), u"yyyy-MM-dd"_s);
        for (const Ligne &x : L) {
            const auto q = QuantiteQuiBouge(x);
            if (!q)
                continue;
            TMouvementStock m;
            m.IdProduit = EntierStrict(x.value(ColNmIdPrdt).trimmed());
            m.TypeDoc = kSorte;
            m.IdRefDoc = EntierStrict(numero);
            m.Date = date;
            m.Quantite = QuantiteJournal(kSorte, *q, false);
            EcrireMouvementStock(*P.qQuery, m);
            produits.insert(m.IdProduit);
        }
    });
    Position(85);
    // The recalculation waits until every movement is written, since a product may appear again on
    // a later line.
    Bloque(u"5901 - Bloque UPDT PRDT Sur: C"_s, [&] {
        for (int id : produits)
            RecalculerStockProduit(*P.qQuery, id);
    });
    Position(95);
}

} // namespace

QString FctIdGestionStkYN(TPrincipal &P)
{
    // A blank setting counts as "N", so the caller can compare with "Y" without handling an empty
    // text.
    const QString v = LireReglage(P, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"N"_s).trimmed();
    return v.isEmpty() ? u"N"_s : v;
}

void TerminerValidation(TPrincipal &P, const TFactureRapide &F, const Lignes &L, const TTotaux &T,
                        const std::function<void(int)> &Position)
{
    // Position may be left out by the caller. This wrapper does the test once, and it is the
    // wrapper that goes to Stock, which calls it unconditionally.
    const auto position = [&](int p) {
        if (Position)
            Position(p);
    };
    // The result is dropped: the call is there to reject a bad number before the transaction opens
    // and any row is written.
    EntierStrict(F.IdNumDoc.trimmed());
    const QString serie = SerieTvaSure(*P.qQueryX, F.IdNomTableTva.trimmed());
    position(10);
    // From here to Commit, leaving by an exception abandons all the writes. New steps that belong
    // to the invoice must therefore sit between these two points.
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    Bloque(u"Enregistrement impossible: adresse de facturation."_s, [&] { InsertAdresse(P, F, false); });
    position(20);
    // The default choice is AdLivNormalLB, which writes the billing address alone.
    if (F.IdNonListBYN2 == u"AdLivRapideLB"_s)
        Bloque(u"Enregistrement impossible: adresse de livraison."_s, [&] { InsertAdresse(P, F, true); });
    Bloque(u"Enregistrement impossible: lignes de la facture."_s, [&] { InsertLignes(P, F, L); });
    position(40);
    Bloque(u"Enregistrement impossible: entête de la facture."_s, [&] { InsertEntete(P, F, T); });
    position(60);
    bool ok = false;
    const int sorteStock = F.IdDocXMvtStk.trimmed().toInt(&ok);
    // All three conditions are needed: stock integrated, a readable kind, and that kind being the
    // invoice. A blank kind fails toInt and leaves the stock alone.
    if (FctIdGestionStkYN(P) == u"Y"_s && ok && sorteStock == kSorte)
        Stock(P, F, L, position);
    position(97);
    TStatistiquesTva s;
    s.Sorte = kSorte;
    s.IdNumDoc = F.IdNumDoc;
    s.LblIdCltFr = F.LblIdCltFr;
    s.LgDateDocStd = F.LgDateDocStd;
    s.LgDateDocIso = F.LgDateDocIso;
    s.LgDateAnneeDoc = F.LgDateAnneeDoc;
    s.LgDateMoisDoc = F.LgDateMoisDoc;
    s.LgDateStringDoc = F.LgDateStringDoc;
    s.LgDateIdSemaine = F.LgDateIdSemaine;
    s.LgDateEchStd = F.LgDateEchStd;
    s.LgDateEchIso = F.LgDateEchIso;
    s.LgDateStringEch = F.LgDateStringEch;
    // The series name checked before the transaction is used here, not the raw field.
    s.IdNomTableTva = serie;
    s.IdSelectTva = F.IdSelectTva;
    s.Tva = T.Tva;
    MajGlobTableTvaStat(P.BaseTva(), s);
    transaction.Commit();
    // Reported after the commit, so 100 means the invoice is stored, whereas 97 can still be
    // followed by a failure.
    position(100);
}

} // namespace saisierapide
