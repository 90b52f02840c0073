/*
 * Saves an edited document, with its lines, addresses, comment, stock movements and VAT
 * statistics, inside one transaction. SauverDocument checks the input, then runs one of two paths
 * on a working copy: CheminAchat for kind 9, CheminDocument for kinds 0 to 8. The steps hand
 * values to each other through that copy, so the comment id, state and identifier must be set
 * before the header row is built from them. Action M deletes the old lines, inserts the new ones
 * and updates the header; other actions insert everything. The caller's document is replaced after
 * the commit.
 */
#include "documents/save/document_save.h"

#include <QDate>
#include <QHash>
#include <set>
#include <stdexcept>

#include "app/core/services/amount_owed.h"
#include "app/core/services/document_columns.h"
#include "app/core/values/credit_note.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/money.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/services/save_step.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/stock_movements.h"
#include "app/principal/payment_reset.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "documents/editor/editor_wording.h"
#include "documents/number_entry.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Grid columns the save reads (the order of the lines tables).
enum {
    // Positions in ColonnesLignes(); the insert of the lines walks the same list by index, so the
    // two must change together.
    ColNmIdLgDoc = 0,
    ColNmIdPrdt = 5,
    ColTypLgn = 10,
    ColQte = 14,
    ColRemiseCalcul = 17,
    ColTotalTva = 22,
    ColStockable = 26,
    ColIdModele = 38,
};

int Numero(const TDocumentSaisi &D) { return EntierStrict(D.Remise.IdNumDoc.trimmed()); }

QString Montant(const TPrincipal &P, const QString &Texte) { return StringRe(Texte, P.OK_DECIMAL_THOUSND_YN); }

// Builds the SET list of an update. A value with a leading colon is a parameter name, such as
// :TbDoc_DateIsoFmt, and must stay unquoted to be bound. A column that V does not hold comes out
// as an empty text, so the caller must leave out of Colonnes whatever has to keep its stored
// value.
QString Affectations(const QStringList &Colonnes, const QHash<QString, QString> &V)
{
    QStringList l;
    for (const QString &c : Colonnes) {
        const QString v = V.value(c);
        l << u" "_s + c + u" ="_s + (v.startsWith(u':') ? v : QuotedStr(v.trimmed()));
    }
    return l.join(u","_s);
}

// value() gives an empty text past the end of a short line, so such a line simply does not count
// as moving stock.
bool EstProduitQuiBouge(const QStringList &Ligne)
{
    return Ligne.value(ColTypLgn).trimmed() == u"P"_s && Ligne.value(ColStockable).trimmed() == u"1"_s;
}

// The values of the header row that are not empty, for the insert and the
// update alike.
QHash<QString, QString> ValeursEntete(TPrincipal &P, TDocumentSaisi &D)
{
    // The name is changed in D itself, since the table below reads it from there for
    // TbDoc_IdNomDoc.
    D.Remise.EnvIdNomDocument = avoir::NomStocke(D.EtatDocAvoir, D.Remise.EnvIdNomDocument);
    QHash<QString, QString> v = {
        {u"TbDoc_NmIdDoc"_s, D.Remise.IdNumDoc},
        {u"TbDoc_NmIdCltFeur"_s, D.Remise.LblIdCltFr},
        {u"TbDoc_NmIdDoss"_s, P.IdLgnGlobBddPpalRegistre},
        {u"TbDoc_RefExt"_s, D.Remise.IdReferenceExterne},
        {u"TbDoc_Date"_s, D.Remise.LgDateDocStd},
        {u"TbDoc_DateIsoFmt"_s, u":TbDoc_DateIsoFmt"_s},
        {u"TbDoc_DateAnnee"_s, D.Remise.LgDateAnneeDoc},
        {u"TbDoc_DateMois"_s, D.Remise.LgDateMoisDoc},
        {u"TbDoc_Date_Ech"_s, D.Remise.LgDateEchStd},
        {u"TbDoc_Date_EchIso"_s, u":TbDoc_Date_EchIso"_s},
        {u"TbDoc_Date_Doc_Str"_s, D.Remise.LgDateStringDoc},
        {u"TbDoc_Date_Ech_Str"_s, D.Remise.LgDateStringEch},
        {u"TbDoc_Mode_Pmt"_s, D.Remise.LblIdPmt},
        {u"TbDoc_Code_ech"_s, D.Remise.LblIdEch},
        {u"TbDoc_Ech_Onglet1D2C"_s, D.Remise.IdPageControl},
        {u"TbDoc_Total_Ht"_s, Montant(P, D.LblTotHT)},
        {u"TbDoc_Total_Tva"_s, Montant(P, D.LblTotTva)},
        {u"TbDoc_Total_ttc"_s, Montant(P, D.LblTotTtc)},
        {u"TbDoc_Validee"_s, u"N"_s},
        {u"TbDoc_Niv_relance"_s, u"0"_s},
        {u"TbDoc_NomIdentifiant"_s, D.IdStrIdentifiant},
        {u"TbDoc_Ref_Comt"_s, D.VarDocIdCmt},
        {u"TbDoc_Ccial"_s, D.Remise.EnvIdChxCcialRpt},
        {u"TbDoc_AffMentionTvaYN"_s, D.Remise.IdAffMentTvaYN},
        {u"TbDoc_NomTbTva"_s, D.Remise.IdNomTableTva},
        {u"TbDoc_TransfFrToBl_YN"_s, u"N"_s},
        {u"TbDoc_TransfDvToFr_YN"_s, u"N"_s},
        {u"TbDoc_TransfBlToFr_YN"_s, u"N"_s},
        {u"TbDoc_IdNonListeY_N"_s, QString::number(D.Remise.IdUtilListA1)},
        {u"TbDoc_IdNonListeBBY_N"_s, QString::number(D.Remise.IdUtilListB2)},
        {u"TbDoc_TvaExoDebEnctId"_s, D.Remise.IdLgRbtnExoTva},
        {u"TbDoc_BaseTvaHt_Ttc"_s, D.Remise.IdSelectTva},
        {u"TbDoc_IdSemaine"_s, D.Remise.LgDateIdSemaine},
        {u"TbDoc_IdNomDoc"_s, D.Remise.EnvIdNomDocument},
        {u"TbDoc_TypeBlocHtVarA"_s, D.Remise.EnvIdMessageHautA},
        {u"TbDoc_TypeBlocHtVarB"_s, D.Remise.EnvIdMessageHautB},
        {u"TbDoc_TypeBlocBasId"_s, QString::number(D.IdDocPresentBas)},
        {u"TbDoc_ChiffrageB_OkY_N"_s, D.Remise.IdPrEcChiffrageBlBdcYN},
        {u"TbDoc_Cp"_s, D.Remise.IdTiersCP},
        {u"TbDoc_Ville"_s, D.Remise.IdTiersVille},
        {u"TbDoc_DateCreaDcIsoNoUpdt"_s, D.Remise.LgDateDocStd},
        {u"TbDoc_DateCreaDcStrNoUpdt"_s, D.Remise.LgDateStringDoc},
        {u"TbDoc_CodeEtat"_s, D.VarDocIdEtat},
        {u"TbDoc_CodeMentionTva"_s, D.Remise.IdCodeMentionSiExo},
        {u"TbDoc_RefExt2Tr"_s, D.Remise.EnvDcIdRefExt2Frm},
    };
    // A new document owes its whole total, no payment flag set; so does an
    // unpaid one whose total changed.
    for (const auto &[colonne, valeur] : ColonnesResteDu(SansPaiement(TMontant::LireValeur(D.LblTotTtc))))
        v.insert(colonne, valeur);
    return v;
}

// Each name must match a colon placeholder in ValeursEntete. These two dates are bound as numbers,
// while the other date columns go in as text.
std::vector<std::pair<const char *, double>> DatesEntete(const TDocumentSaisi &D)
{
    return {{"TbDoc_DateIsoFmt", ISO8601ToDateTime(D.Remise.LgDateDocIso)},
            {"TbDoc_Date_EchIso", ISO8601ToDateTime(D.Remise.LgDateEchIso)}};
}

// What the update of a modified document leaves as it is: its key, its
// payment and statement, its conversions and its creation date.
const std::set<QString> &NonModifies()
{
    // Columns such as TbDoc_IdRlvPmt have no value in ValeursEntete; without their entry here the
    // update would write an empty text over them. Others, such as TbDoc_TransfDvToFr_YN, do have
    // one, but it is the starting value of a new document and would undo a conversion already
    // recorded.
    static const std::set<QString> s = {
        u"TbDoc_NmIdDoc"_s,          u"TbDoc_IdRlvPmt"_s,        u"TbDoc_TotalTtcRlvPmt"_s,
        u"TbDoc_TotalDocsRlvPmt"_s,  u"TbDoc_Acpte_verse"_s,     u"TbDoc_Mtant_paye"_s,
        u"TbDoc_PmtPartiel_YN"_s,    u"TbDoc_PmtTotal_YN"_s,     u"TbDoc_PmtAttente_YN"_s,
        u"TbDoc_Niv_relance"_s,      u"TbDoc_DateRegltIso"_s,    u"TbDoc_DateRegltStr"_s,
        u"TbDoc_DateRlcIso"_s,       u"TbDoc_DateRlcStr"_s,      u"TbDoc_Reste_du"_s,
        u"TbDoc_TransfFrToBl_YN"_s,  u"TbDoc_TransfDvToFr_YN"_s, u"TbDoc_TransfBlToFr_YN"_s,
        u"TbDoc_TransfDocID"_s,      u"TbDoc_DateCreaDcIsoNoUpdt"_s, u"TbDoc_DateCreaDcStrNoUpdt"_s,
    };
    return s;
}

// Table names are joined to the SQL as they are, so each one passes here first; a name that is no
// identifier throws before the statement is built.
QString Table(const QString &Nom)
{
    if (!EstIdentifiantSql(Nom.trimmed()))
        throw std::invalid_argument("not a table name");
    return Nom.trimmed();
}

// Writes one of the two address rows of a document: LB for the delivery address, LA for the main
// one, which alone carries TvaInt1. The row id comes from IdMaxListeAdr for the update as well as
// the insert, so SelectMaxTbAdr must have run since the previous address row was written.
void Adresse(TPrincipal &P, const TDocumentSaisi &D, bool Livraison, bool Insertion)
{
    const QString kind = QString::number(D.Remise.Sorte);
    const QHash<QString, QString> v = {
        {u"TbAdr_IdLgn"_s, D.IdMaxListeAdr},
        {u"TbAdr_RefDoc_YN"_s, u"Y"_s},
        {u"TbAdr_Visible_YN"_s, u"Y"_s},
        {u"TbAdr_TypeDoc"_s, PassageIntToStrTypeDoc(D.Remise.Sorte)},
        {u"TbAdr_TypeListeAB"_s, Livraison ? u"LB"_s : u"LA"_s},
        {u"TbAdr_TypeDocId"_s, kind},
        {u"TbAdr_TypeIdDocX"_s, D.Remise.IdNumDoc},
        {u"TbAdr_Civilite"_s, Livraison ? D.Remise.Civ2 : D.Remise.Civ1},
        {u"TbAdr_Nom"_s, Livraison ? D.Remise.Nom2 : D.Remise.Nom1},
        {u"TbAdr_Adr1"_s, Livraison ? D.Remise.AdrA2 : D.Remise.AdrA1},
        {u"TbAdr_Adr2"_s, Livraison ? D.Remise.AdrB2 : D.Remise.AdrB1},
        {u"TbAdr_CP"_s, Livraison ? D.Remise.Cp2 : D.Remise.Cp1},
        {u"TbAdr_Ville"_s, Livraison ? D.Remise.Ville2 : D.Remise.Ville1},
        {u"TbAdr_Pays"_s, Livraison ? D.Remise.Pays2 : D.Remise.Pays1},
        {u"TbAdr_Annee"_s, D.Remise.LgDateAnneeDoc},
        {u"TbAdr_TxtC"_s, Livraison ? QString() : D.Remise.TvaInt1},
    };
    if (Insertion) {
        ExecuterEtFermer(*P.qQuery, u"INSERT INTO TbAdr ( "_s + ListeColonnes(ColonnesAdresse()) + u" ) VALUES ( "_s +
                                        ValeursColonnes(ColonnesAdresse(), v) + u")"_s);
        return;
    }
    // The row is found by document number, list and kind together, not by its id, because the
    // values being written include a new id.
    ExecuterEtFermer(*P.qQuery, u"UPDATE TbAdr SET"_s + Affectations(ColonnesAdresse(), v) +
                                    u" WHERE TbAdr_TypeIdDocX = "_s + QuotedStr(D.Remise.IdNumDoc.trimmed()) +
                                    u" AND TbAdr_TypeListeAB = '"_s + (Livraison ? u"LB"_s : u"LA"_s) +
                                    u"' AND TbAdr_TypeDocId = '"_s + kind + u"'"_s);
}

// An insert takes the new id from IdMaxListeCmt, so SelectMaxTbCmt must come first. An update uses
// IdPrEcRefLgTbCmt both as value and as condition, which keeps the row's id.
void Commentaire(TPrincipal &P, const TDocumentSaisi &D, bool Insertion)
{
    const QHash<QString, QString> v = {
        {u"TbComt_Id"_s, QString::number(Insertion ? D.IdMaxListeCmt : D.Remise.IdPrEcRefLgTbCmt)},
        {u"TbComt_TypeDocId"_s, QString::number(D.Remise.Sorte)},
        {u"TbComt_TypeRefIntId"_s, D.Remise.IdNumDoc},
        {u"TbComt_MemoTxt"_s, D.Remise.IdPrEcTxtMemoCmt},
        {u"TbComt_AffichageYN"_s, u"Y"_s},
        {u"TbComt_VisibleYN"_s, u"Y"_s},
        {u"TbComt_MoisCreation"_s, D.Remise.LgDateMoisDoc},
        {u"TbComt_AnneeCreation"_s, D.Remise.LgDateAnneeDoc},
        {u"TbComt_EtatLie"_s, QString::number(D.Remise.IdPrEcIdEtat)},
        {u"TbComt_FichSiteDocs_Lien"_s, D.Remise.IdPrEcTxtFichSiteCmt},
    };
    if (Insertion)
        ExecuterEtFermer(*P.qQuery, u"INSERT INTO TbCommentDocs ( "_s + ListeColonnes(ColonnesCommentaire()) +
                                        u" ) VALUES ( "_s + ValeursColonnes(ColonnesCommentaire(), v) + u")"_s);
    else
        ExecuterEtFermer(*P.qQuery, u"UPDATE TbCommentDocs SET"_s + Affectations(ColonnesCommentaire(), v) +
                                        u" WHERE TbComt_Id = "_s + QString::number(D.Remise.IdPrEcRefLgTbCmt));
}

// A modified document whose address row is missing gets it inserted, then
// every stored row is updated with the same values.
void AdresseModifiee(TPrincipal &P, const TDocumentSaisi &D, bool Livraison)
{
    const QString existe = u"Select TbAdr_TypeIdDocX From TbAdr Where TbAdr_TypeIdDocX = "_s +
                           QString::number(Numero(D)) + u" AND TbAdr_TypeListeAB = '"_s +
                           (Livraison ? u"LB"_s : u"LA"_s) + u"' AND TbAdr_TypeDocId = '"_s +
                           QString::number(D.Remise.Sorte) + u"'"_s;
    // The insert takes its id from IdMaxListeAdr, which the caller must have refreshed just
    // before.
    if (P.InterroX(existe).isEmpty())
        (Livraison ? InsertIdListeB : InsertIdListeA)(P, D);
    if (!P.InterroX(existe).isEmpty())
        (Livraison ? UpdateIdListeB : UpdateIdListeA)(P, D);
}

// The product ids of the lines that move stock, each once.
std::set<int> ProduitsQuiBougent(const TDocumentSaisi &D, int Depart)
{
    // Lines with products 12, 7 and 12 give 7 and 12, so a product on several lines is recomputed
    // once. A negative Depart counts as 0.
    std::set<int> ids;
    for (size_t r = static_cast<size_t>(std::max(0, Depart)); r < D.Lignes.size(); ++r)
        if (EstProduitQuiBouge(D.Lignes[r]))
            ids.insert(EntierStrict(D.Lignes[r].value(ColNmIdPrdt).trimmed()));
    return ids;
}

// Rewrites the stock journal of the document, then the stock of its products. It acts when stock
// is managed and the document is either of the kind set to move stock or a restocking; other kinds
// leave the journal alone.
void Stock(TPrincipal &P, TDocumentSaisi &D, const std::function<void(int)> &Position)
{
    if (D.GestionStkYN != u"Y"_s)
        return;
    const int mvt = D.Remise.IdDocXMvtStk.trimmed().toInt();
    if (D.Remise.Sorte != mvt && D.Remise.Sorte != sortes::Reappro)
        return;
    const QString n = P.InterroX(u"Select Count(*) From TbTES Where TbTES_IdRefDoc = "_s +
                                 QuotedStr(D.Remise.IdNumDoc.trimmed()) + u" AND TbTES_IdTypeDoc = '"_s +
                                 QString::number(D.Remise.Sorte) + u"'"_s);
    // The rows of an earlier save go first, otherwise a modified document would have its
    // quantities in the journal twice.
    if (n.trimmed() != u"0"_s && !n.trimmed().isEmpty())
        SuppLngTES(P, D);
    Position(70);
    MajTES(P, D, 0);
    Position(85);
    // This step passes on product ids without quantities, so the journal rows have to be written
    // before it.
    MajMajFichPrdt(P, D, 0);
    Position(95);
}

// An exact comparison, with no trimming and no change of case: any other text means that the
// address was not typed in the document.
bool Rapide(const QString &V, const char16_t *Attendu) { return V == QString::fromUtf16(Attendu); }

// The path of kinds 0 to 8. The comment comes first because the header stores its id, the old
// lines are deleted before the new ones go in, and stock and VAT statistics follow once lines and
// header are written.
void CheminDocument(TPrincipal &P, TDocumentSaisi &D, const std::function<void(int)> &Position)
{
    const int k = D.Remise.Sorte;
    if (Rapide(D.Remise.IdNonListAYN1, u"RapideLA"))
        D.IdStrIdentifiant = D.Remise.Nom1.trimmed();
    // Indexed by kind, with nine entries for kinds 0 to 8; SauverDocument lets no other kind in
    // here. A 0 leaves both block numbers as they are: kind 3 sets them to 30, kind 2 changes
    // nothing.
    static const int kBlocs[] = {0, 10, 0, 30, 40, 50, 0, 0, 80};
    if (kBlocs[k] != 0)
        D.IdDocPresentHt = D.IdDocPresentBas = kBlocs[k];
    Position(10);

    // Reference 0 means that the document has no comment row yet, so one is created. Either way
    // VarDocIdCmt ends up holding the id that the header writes in TbDoc_Ref_Comt.
    if (D.Remise.IdPrEcRefLgTbCmt == 0) {
        SelectMaxTbCmt(P, D);
        InsertIdListeCmtEtat(P, D);
        D.VarDocIdCmt = QString::number(D.IdMaxListeCmt);
    } else {
        UpdateIdListeCmtEtat(P, D);
        D.VarDocIdCmt = QString::number(D.Remise.IdPrEcRefLgTbCmt);
    }
    D.VarDocIdEtat = QString::number(D.Remise.IdPrEcIdEtat);

    if (D.Remise.IdTypeAction == u"M"_s) {
        ReindexNgEtSuppLng(P, D);
        SelectMaxTbAdr(P, D);
        if (Rapide(D.Remise.IdNonListAYN1, u"RapideLA"))
            AdresseModifiee(P, D, false);
        Position(20);
        // Taken again because the first address may have used the previous id: with a highest id
        // of 40, the LA row takes 41 and the LB row must get 42.
        SelectMaxTbAdr(P, D);
        if (Rapide(D.Remise.IdNonListBYN2, u"AdLivRapideLB"))
            AdresseModifiee(P, D, true);
        ValidFinSaisieInsertLng(P, D, 0, 0);
        Position(40);
        ValidFinSaisieUpdateDOC(P, D);
        Position(60);
        // After the header update, which leaves the payment columns of a paid document untouched;
        // this step then decides whether the payment still stands.
        ControleFinSiModifEtPmtEnCours(P, D);
    } else {
        SelectMaxTbAdr(P, D);
        if (Rapide(D.Remise.IdNonListAYN1, u"RapideLA"))
            InsertIdListeA(P, D);
        Position(20);
        SelectMaxTbAdr(P, D);
        if (Rapide(D.Remise.IdNonListBYN2, u"AdLivRapideLB"))
            InsertIdListeB(P, D);
        ValidFinSaisieInsertLng(P, D, 0, 0);
        Position(40);
        ValidFinSaisieInsertDOC(P, D);
        Position(60);
    }

    Stock(P, D, Position);
    // VAT statistics are kept for kinds 1 to 4; the others end with the stock step.
    if (k >= 1 && k <= 4) {
        Position(97);
        MajGlobTableTvaStat(P, D);
    }
}

// The path of purchase invoices, kind 9: one address at most, and no comment, stock or VAT
// statistics step. Lines are again written before the header.
void CheminAchat(TPrincipal &P, TDocumentSaisi &D, const std::function<void(int)> &Position)
{
    Position(10);
    // This id serves the insert of a new invoice; a modification takes it again after its lines
    // are renumbered.
    SelectMaxTbAdr(P, D);
    if (Rapide(D.Remise.IdNonListAYN1, u"RapideLA"))
        D.IdStrIdentifiant = D.Remise.Nom1.trimmed();
    if (D.Remise.IdTypeAction == u"M"_s) {
        ReindexNgEtSuppLng(P, D);
        Position(30);
        SelectMaxTbAdr(P, D);
        if (Rapide(D.Remise.IdNonListAYN1, u"RapideLA"))
            AdresseModifiee(P, D, false);
        Position(50);
        ValidFinSaisieInsertLng(P, D, 0, 0);
        Position(70);
        ValidFinSaisieUpdateDOC(P, D);
        // Must follow the header update: when a payment statement is undone, the totals of its
        // invoices are read back from TbAchat, this one included, and the new total has to be
        // there.
        ControleFinSiModifEtPmtEnCours(P, D);
    } else {
        Position(40);
        if (Rapide(D.Remise.IdNonListAYN1, u"RapideLA"))
            InsertIdListeA(P, D);
        ValidFinSaisieInsertLng(P, D, 0, 0);
        Position(60);
        ValidFinSaisieInsertDOC(P, D);
        Position(80);
    }
    Position(90);
}

} // namespace

// A kind without a code gives an empty text. The address rows are still found, since they are
// looked up by the number in TbAdr_TypeDocId and not by this code.
QString PassageIntToStrTypeDoc(TSorteDoc Sorte)
{
    switch (Sorte) {
    case sortes::Facture: return u"FR"_s;
    case sortes::Devis: return u"DV"_s;
    case sortes::BonLivraison: return u"BL"_s;
    case sortes::BonCommande: return u"BC"_s;
    case sortes::Reappro: return u"BF"_s;
    case sortes::FactureAchat: return u"AC"_s;
    default: return {};
    }
}

void SelectMaxTbAdr(TPrincipal &P, TDocumentSaisi &D)
{
    // An empty table has no maximum to read as a number, so it is caught by the count and
    // numbering starts at 1. Otherwise a highest id of 41 gives 42. The id is not reserved in the
    // table: a second row needs a second call after the first insert.
    if (P.InterroX(u"Select Count(*) From TbAdr"_s).trimmed() == u"0"_s) {
        D.IdMaxListeAdr = u"1"_s;
        return;
    }
    D.IdMaxListeAdr =
        QString::number(EntierStrict(P.InterroX(u"select Max(TbAdr_IdLgn) As \"NmIdAdr\" From TbAdr"_s).trimmed()) + 1);
}

// Same numbering as for the addresses, but the id is kept as an int, and InsertIdListeCmtEtat must
// follow to use it.
void SelectMaxTbCmt(TPrincipal &P, TDocumentSaisi &D)
{
    if (P.InterroX(u"Select Count(*) From TbCommentDocs"_s).trimmed() == u"0"_s) {
        D.IdMaxListeCmt = 1;
        return;
    }
    D.IdMaxListeCmt =
        EntierStrict(P.InterroX(u"select Max(TbComt_Id) As \"NmIdCmt\" From TbCommentDocs"_s).trimmed()) + 1;
}

// In these four calls the first flag selects the delivery address and the second an insert rather
// than an update.
void InsertIdListeA(TPrincipal &P, const TDocumentSaisi &D) { Adresse(P, D, false, true); }
void UpdateIdListeA(TPrincipal &P, const TDocumentSaisi &D) { Adresse(P, D, false, false); }
void InsertIdListeB(TPrincipal &P, const TDocumentSaisi &D) { Adresse(P, D, true, true); }
void UpdateIdListeB(TPrincipal &P, const TDocumentSaisi &D) { Adresse(P, D, true, false); }
void InsertIdListeCmtEtat(TPrincipal &P, const TDocumentSaisi &D) { Commentaire(P, D, true); }
void UpdateIdListeCmtEtat(TPrincipal &P, const TDocumentSaisi &D) { Commentaire(P, D, false); }

// Inserts the lines of the document, one statement for each. Selector 0 writes to the document's
// own lines table, 1 to TbModelComFr, and any other value throws. IdValeur fills the model column
// of every row, 0 for an ordinary document.
void ValidFinSaisieInsertLng(TPrincipal &P, const TDocumentSaisi &D, int IdTable, int IdValeur)
{
    if (IdTable != 0 && IdTable != 1)
        throw std::invalid_argument("lines table selector");
    const QString table = IdTable == 0 ? Table(D.Remise.IdWTableLnDoc) : u"TbModelComFr"_s;
    const QString entete = u"INSERT INTO "_s + table + u"("_s + ListeColonnes(ColonnesLignes()) + u" ) VALUES ( "_s;
    const int n = static_cast<int>(ColonnesLignes().size());
    // Line ids are the keys a modification deletes by: a new document never
    // takes one that the lines table holds already (rows reloaded from the
    // work table carry its keys); the engine numbers those instead.
    int libre = 0;
    if (IdTable == 0 && D.Remise.IdTypeAction != u"M"_s) {
        const QString max = P.InterroX(u"select Max(TbLg_NmIdLgDoc) From "_s + table).trimmed();
        // An empty lines table leaves the limit at 0, so any positive id is then kept.
        libre = max.isEmpty() ? 0 : EntierStrict(max);
    }
    for (const QStringList &ligne : D.Lignes) {
        QStringList v;
        for (int c = 0; c < n; ++c) {
            QString t = ligne.value(c);
            // A modification is exempt: ReindexNgEtSuppLng has just given its lines new ids, and
            // they must be stored as they are.
            if (c == ColNmIdLgDoc && IdTable == 0 && D.Remise.IdTypeAction != u"M"_s) {
                bool ok = false;
                const int id = t.trimmed().toInt(&ok);
                // With 120 as the highest stored id, a line carrying 118 or no readable number is
                // sent with a blank id, while 121 is kept.
                if (!ok || id <= libre)
                    t.clear();
            }
            // The quantity and columns 17 to 22 hold numbers in the user's notation and go through
            // the decimal and thousands setting before they are quoted.
            if (c == ColQte || (c >= ColRemiseCalcul && c <= ColTotalTva))
                t = Montant(P, t);
            if (c == ColIdModele)
                t = QString::number(IdValeur);
            v << QuotedStr(t.trimmed());
        }
        ExecuterEtFermer(*P.qQuery, entete + v.join(u" , "_s) + u")"_s);
    }
}

// D is not const because building the header values replaces the document name with its stored
// form.
void ValidFinSaisieInsertDOC(TPrincipal &P, TDocumentSaisi &D)
{
    const QString table = Table(D.Remise.IdWTableDoc);
    const QHash<QString, QString> v = ValeursEntete(P, D);
    const auto dates = DatesEntete(D);
    ExecuterEtFermer(*P.qQuery,
                     u"INSERT INTO "_s + table + u" ( "_s + ListeColonnes(ColonnesEntete()) + u" ) VALUES ( "_s +
                         ValeursColonnes(ColonnesEntete(), v) + u")"_s,
                     dates);
}

void ValidFinSaisieUpdateDOC(TPrincipal &P, TDocumentSaisi &D)
{
    const QString table = Table(D.Remise.IdWTableDoc);
    const int numero = Numero(D);
    const QHash<QString, QString> v = ValeursEntete(P, D);
    // The amount due follows the new total as long as no payment flag is set: an unpaid invoice
    // going from 100 to 120 then owes 120. With a partial, full or pending payment the column
    // keeps its value here, and ControleFinSiModifEtPmtEnCours deals with it.
    const bool resteDu = D.Remise.IdTypeAction == u"M"_s && sortes::EnTablesFacture(D.Remise.Sorte) &&
                         D.Remise.IdCtrlemodifPmtPartiel != u"Y"_s &&
                         D.Remise.IdCtrlemodifPmtTotal != u"Y"_s && D.Remise.IdCtrlemodifPmtAttente != u"Y"_s;
    QStringList colonnes;
    // The dates are still passed as parameters, so their two columns must not be added to
    // NonModifies, or the statement would lack the placeholders they are bound to.
    for (const QString &c : ColonnesEntete())
        if (!NonModifies().contains(c) || (resteDu && c == u"TbDoc_Reste_du"_s))
            colonnes << c;
    const auto dates = DatesEntete(D);
    ExecuterEtFermer(*P.qQuery,
                     u"UPDATE "_s + table + u" SET"_s + Affectations(colonnes, v) + u" WHERE TbDoc_NmIdDoc = "_s +
                         QString::number(numero),
                     dates);
}

// Gives the lines new ids, then deletes the rows loaded when the document was opened. With a table
// maximum of 500 and old rows 480 and 481, three lines get 501 to 503 and then 480 and 481 are
// deleted. The maximum is read while the old rows are still there, so no new id can equal one in
// FresModif.
void ReindexNgEtSuppLng(TPrincipal &P, TDocumentSaisi &D)
{
    Bloque(u"Bloque ReindexNgEtSuppLng 5760"_s, [&] {
        const QString table = Table(D.Remise.IdWTableLnDoc);
        const QString max = P.InterroX(u"select Max(TbLg_NmIdLgDoc) From "_s + table).trimmed();
        const int m = max.isEmpty() ? 1 : EntierStrict(max);
        for (size_t i = 0; i < D.Lignes.size(); ++i) {
            QStringList &ligne = D.Lignes[i];
            while (ligne.size() <= ColNmIdLgDoc)
                ligne << QString();
            ligne[ColNmIdLgDoc] = QString::number(m + 1 + static_cast<int>(i));
        }
        // Rows are deleted by the ids collected at opening, not by document number; with an empty
        // list nothing is deleted and the inserted lines add to the stored ones.
        for (const QString &id : D.FresModif)
            ExecuterEtFermer(*P.qQuery, u"DELETE FROM "_s + table + u" WHERE TbLg_NmIdLgDoc =  "_s +
                                            QString::number(EntierStrict(id.trimmed())));
    });
}

// Both kind and number are needed to pick the rows, as the journal holds the movements of several
// kinds of document.
void SuppLngTES(TPrincipal &P, const TDocumentSaisi &D)
{
    Bloque(u"Bloque SuppLngTES 5922"_s, [&] {
        ExecuterEtFermer(*P.qQuery, u"DELETE FROM TbTES WHERE TbTES_IdTypeDoc ="_s +
                                        QuotedStr(QString::number(D.Remise.Sorte)) + u" AND TbTES_IdRefDoc ="_s +
                                        QuotedStr(D.Remise.IdNumDoc.trimmed()));
    });
}

// Adds one journal row for each line that moves stock, without merging lines of the same product.
// It does not look for rows already there, so SuppLngTES has to run before it on a second save.
void MajTES(TPrincipal &P, const TDocumentSaisi &D, int Depart)
{
    Bloque(u"Bloque TES 6287"_s, [&] {
        // Day 0 of the date numbers is 30 December 1899. The cast drops the time of day: 45292.75
        // becomes 45292 days, 1 January 2024.
        const QDate base(1899, 12, 30);
        const QDate date = base.addDays(static_cast<qint64>(ISO8601ToDateTime(D.Remise.LgDateDocIso)));
        const int numero = Numero(D);
        for (size_t r = static_cast<size_t>(std::max(0, Depart)); r < D.Lignes.size(); ++r) {
            const QStringList &ligne = D.Lignes[r];
            if (!EstProduitQuiBouge(ligne))
                continue;
            double q = 0;
            // A quantity that cannot be read stops the step; going on would put a movement of 0 in
            // the journal.
            if (!LireNombre(ligne.value(ColQte).trimmed(), q))
                throw std::invalid_argument("quantity");
            TMouvementStock m;
            m.IdProduit = EntierStrict(ligne.value(ColNmIdPrdt).trimmed());
            m.TypeDoc = D.Remise.Sorte;
            m.IdRefDoc = numero;
            m.Date = date;
            m.Quantite = QuantiteJournal(D.Remise.Sorte, q, false);
            EcrireMouvementStock(*P.qQuery, m);
        }
    });
}

void MajMajFichPrdt(TPrincipal &P, const TDocumentSaisi &D, int Depart)
{
    Bloque(u"5901 - Bloque UPDT PRDT Sur: "_s + D.Remise.IdTypeAction, [&] {
        std::set<int> produits = ProduitsQuiBougent(D, Depart);
        // A modification also recomputes the products the document had when
        // it was opened, so that a product taken off gets its stock back.
        if (D.Remise.IdTypeAction == u"M"_s) {
            // This set takes every product line, whatever its stock flag or Depart, since a line
            // may have lost the flag while it was edited. Opened with products 5 and 8 and saved
            // with 8 and 9, the document has 5, 8 and 9 recomputed.
            std::set<int> tous;
            for (const QString &id : D.LPE)
                tous.insert(EntierStrict(id.trimmed()));
            for (size_t r = 0; r < D.Lignes.size(); ++r)
                if (D.Lignes[r].value(ColTypLgn).trimmed() == u"P"_s && !D.Lignes[r].value(ColNmIdPrdt).trimmed().isEmpty())
                    tous.insert(EntierStrict(D.Lignes[r].value(ColNmIdPrdt).trimmed()));
            produits = std::move(tous);
        }
        for (int id : produits)
            RecalculerStockProduit(*P.qQuery, id);
    });
}

namespace {

// The amount with 2 decimals, blanks removed; a text that is no number
// ends the save.
QString DeuxDecimales(const QString &Texte)
{
    auto nombre = ArrondiTexte(Texte, 2, false);
    // Abort has to leave the function by an exception, as the next line reads the value without
    // another test.
    if (!nombre)
        ui::Abort();
    // The comma becomes a point so that 12,50 and 12.50 compare as equal texts.
    return nombre->replace(u',', u'.');
}

// The unpaid state on one header row, the whole of Total due; the
// statement link goes too when asked.
void RemettreImpaye(TPrincipal &P, const QString &Table, int Numero, const std::optional<TMontant> &Total,
                    bool Releve)
{
    // The payment dates and notes are blanked together with the amounts, so that the row shows no
    // trace of a payment that no longer exists.
    QString sql = u"UPDATE "_s + Table + u" SET "_s + AffectationsResteDu(SansPaiement(Total)) +
                  u", TbDoc_Inf_reglt = '', TbDoc_Date_modif = '', "
                  u"TbDoc_DateRegltIso = '', TbDoc_DateRegltStr = ''"_s;
    if (Releve)
        sql += u", TbDoc_IdRlvPmt = '', TbDoc_TotalTtcRlvPmt = '', TbDoc_TotalDocsRlvPmt = ''"_s;
    ExecuterEtFermer(*P.qQuery, sql + u" WHERE TbDoc_NmIdDoc = "_s + QString::number(Numero));
}

} // namespace

// Cancels the payment of a modified invoice or purchase when its total has changed, since the
// amount paid no longer matches. It leaves early for a new document, a copy, another kind, an
// invoice with no payment flag, or an unchanged total. The notice put in PaiementAnnule is shown
// by SauverDocument after the commit.
void ControleFinSiModifEtPmtEnCours(TPrincipal &P, TDocumentSaisi &D)
{
    const bool achat = D.Remise.Sorte == sortes::FactureAchat;
    if (D.Remise.IdTypeAction != u"M"_s || D.Remise.LgUtCopieDocSur == u"Y"_s ||
        !(sortes::EnTablesFacture(D.Remise.Sorte) || achat))
        return;
    if (D.Remise.IdCtrlemodifPmtPartiel != u"Y"_s && D.Remise.IdCtrlemodifPmtTotal != u"Y"_s &&
        D.Remise.IdCtrlemodifPmtAttente != u"Y"_s)
        return;
    // A purchase has its total in a field of its own, so each case compares the right one with the
    // total noted before the change.
    const QString nouveau = achat ? D.Remise.EdtAchTTCFre : D.LblTotTtc;
    // Compared as texts with two decimals: 120,00 against 120.001 counts as unchanged and the
    // payment stays.
    if (DeuxDecimales(nouveau) == DeuxDecimales(D.Remise.IdCtrleModifMontantTtc))
        return;
    const int numero = Numero(D);
    if (!achat) {
        // The editor changes invoices and credit notes as kind 1.
        MajMajPmtFreVteSansOuAvecRlv(P, sortes::Facture, numero);
        // The statement link is not cleared here, hence the false; the payment records are handled
        // by the call just above.
        RemettreImpaye(P, u"TbFre"_s, numero, TMontant::LireValeur(D.LblTotTtc), false);
        D.PaiementAnnule = u"Le réglement (ou traite) lié(e) à cette facture a été supprimé(e).\r"_s;
        return;
    }
    const QString releve = P.InterroX(u"Select TbDoc_IdRlvPmt FROM TbAchat WHERE TbDoc_NmIdDoc =  "_s +
                                      QuotedStr(QString::number(numero)))
                               .trimmed();
    if (releve.isEmpty()) {
        // Paid without a statement: only its own row goes back to unpaid.
        RemettreImpaye(P, u"TbAchat"_s, numero, TMontant::LireValeur(nouveau), true);
    } else {
        // A statement pays several invoices at once, so changing one undoes them all: if statement
        // 12 covers invoices 3, 7 and 9, all three go back to unpaid and the statement is marked
        // as cancelled.
        const int idReleve = EntierStrict(releve);
        TKLDQuery &q = *P.qQuery3;
        q.Close();
        q.SetSQLText(
            (u"Select TbDoc_NmIdDoc, TbDoc_Total_ttc FROM TbAchat WHERE TbDoc_IdRlvPmt =  "_s + QString::number(idReleve))
                .toStdString());
        // The list is read in full and the query closed before the first update, because each
        // update clears the very column the query selects on.
        std::vector<std::pair<int, std::optional<TMontant>>> factures;
        {
            // Closes the shared query if a read throws, so that the next user of qQuery3 does not
            // find it open; the normal path closes it after this block.
            TFermeRequeteSurErreur fermeture(q);
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                factures.emplace_back(
                    q.Fields(0).AsInteger(),
                    TMontant::LireValeur(QString::fromStdString(q.Fields(1).AsString())));
        }
        q.Close();
        // Each invoice owes its own stored total again, not the total of the invoice being edited.
        for (const auto &[id, total] : factures)
            RemettreImpaye(P, u"TbAchat"_s, id, total, true);
        MarquerReleveAnnule(P, idReleve);
    }
    D.PaiementAnnule = u"Le réglement lié à cette facture a été supprimé.\r"_s;
}

void MajGlobTableTvaStat(TPrincipal &P, const TDocumentSaisi &D)
{
    // Gathers the header fields and the VAT amounts for the function of the same name that takes
    // the statistics database; nothing is computed here.
    TStatistiquesTva s;
    s.Sorte = D.Remise.Sorte;
    s.IdNumDoc = D.Remise.IdNumDoc;
    s.LblIdCltFr = D.Remise.LblIdCltFr;
    s.LgDateDocStd = D.Remise.LgDateDocStd;
    s.LgDateDocIso = D.Remise.LgDateDocIso;
    s.LgDateAnneeDoc = D.Remise.LgDateAnneeDoc;
    s.LgDateMoisDoc = D.Remise.LgDateMoisDoc;
    s.LgDateStringDoc = D.Remise.LgDateStringDoc;
    s.LgDateIdSemaine = D.Remise.LgDateIdSemaine;
    s.LgDateEchStd = D.Remise.LgDateEchStd;
    s.LgDateEchIso = D.Remise.LgDateEchIso;
    s.LgDateStringEch = D.Remise.LgDateStringEch;
    s.IdNomTableTva = D.Remise.IdNomTableTva;
    s.IdSelectTva = D.Remise.IdSelectTva;
    s.Tva = D.Tva;
    ::MajGlobTableTvaStat(P.BaseTva(), s);
}

// Runs the whole save and returns Refuse when a check fails, before anything is written.
// Exceptions from the steps are not caught here, so the caller must expect them. Position receives
// the progress from 10 upwards and must hold a function: calling an empty std::function throws.
TIssueSauvegarde SauverDocument(TPrincipal &P, TDocumentSaisi &D, const std::function<void(int)> &Position)
{
    const int k = D.Remise.Sorte;
    // This range also protects the table indexed by kind in CheminDocument.
    if (k < 0 || k > 9)
        return TIssueSauvegarde::Refuse;
    // Purchases are exempt from the line check; they have their own below, on the amount left to
    // allocate.
    if (k <= 8 && D.Lignes.empty()) {
        P.TskMessageBox(64, QString(), QString(),
                        u"Un document doit obligatoirement contenir une ligne (même vide).\rInsérer seulement un "
                        u"saut de ligne (soit une ligne vide) si nécessaire. Merci."_s,
                        kRemarque, 64);
        return TIssueSauvegarde::Refuse;
    }
    if (k == 9 && D.AccordPassageResteRepYN == u"N"_s) {
        P.TskMessageBox(64, QString(), QString(),
                        u"Revoir la répartition. Le reste à répartir n'est pas égal à 0.\r"_s, kRemarque, 64);
        return TIssueSauvegarde::Refuse;
    }
    // A second modification from the same editor would work from a FresModif list whose rows are
    // already deleted: the lines of the first save would stay and the new ones be added to them.
    if (D.Remise.IdTypeAction == u"M"_s && D.DejaPasse == u"Y"_s) {
        P.TskMessageBox(64, QString(), QString(),
                        u"La validation ne peut être executée deux fois. Fermer et recommencer l'opération. "
                        u"Merci.\r"_s,
                        kRemarque, 64);
        return TIssueSauvegarde::Refuse;
    }
    // The result is dropped: the call is there to check the document number before a transaction
    // is opened.
    Numero(D);
    // The save works on a copy until it is committed: a rolled-back try
    // leaves the editor's values as they were for the next one.
    TDocumentSaisi travail = D;
    {
        // Leaving this block without reaching Commit, by an exception in any step, undoes what the
        // steps wrote on this connection.
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        if (k == 9) {
            CheminAchat(P, travail, Position);
        } else {
            if (travail.Modele)
                EcrireModele(P, *travail.Modele, travail);
            CheminDocument(P, travail, Position);
        }
        transaction.Commit();
    }
    // Set on the copy after the commit, so a failed try does not block the next one.
    if (travail.Remise.IdTypeAction == u"M"_s)
        travail.DejaPasse = u"Y"_s;
    D = std::move(travail);
    // Shown once the transaction is over, so the message speaks of a cancelled payment that is
    // really stored and no transaction waits on the user.
    if (!D.PaiementAnnule.isEmpty())
        P.TskMessageBox(64, QString(), QString(), D.PaiementAnnule, u"Remarque... Modification du Total TTC."_s, 64);
    return TIssueSauvegarde::Enregistre;
}
