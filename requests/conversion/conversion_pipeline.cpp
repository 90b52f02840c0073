/*
 * Converts one stored document into a new document of another kind inside one database
 * transaction. TrsfDocVersDoc drives the run: it checks that the pair is allowed and not done yet,
 * picks the VAT table, lets Etapes number and write the rows, and commits last. The steps pass
 * results to one another through the object's fields, so the number, line base and VAT table must
 * be set before the rows that carry them. PreparerDates must have filled the date fields
 * beforehand. Static tables map each kind to its SQL tables and each allowed pair to the flag that
 * marks the source as converted.
 */
#include "requests/conversion/conversion_pipeline.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/core/services/amount_owed.h"
#include "app/core/services/document_columns.h"
#include "app/core/services/document_number.h"
#include "app/core/services/now.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/services/save_step.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_series.h"
#include "app/core/services/vat_statistics.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/windows/frm_gauge.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "requests/conversion/conversion_rows.h"
#include "requests/date_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// What a kind of conversion is made of, in the order of TSorteConversion:
// its document kind, its tables, the TbDoss column of its start number and
// the bottom block of its presentation.
struct TTablesSorte {
    TSorteDoc Sorte;
    const char16_t *Entete, *Lignes;
    const char16_t *Depart;
    const char16_t *BlocBas;
};
// Indexed directly by the numeric value of TSorteConversion, so the rows must stay in the order of
// that enum: a swapped row would silently send one kind's documents into another kind's tables.
const TTablesSorte kSortes[] = {
    {sortes::Devis, u"TbDev", u"TbLgDev", u"TbDoss_IdDmrDoc3", u"30"},
    {sortes::BonLivraison, u"TbBdl", u"TbLgBdl", u"TbDoss_IdDmrDoc4", u"40"},
    {sortes::Facture, u"TbFre", u"TbLgFr", u"TbDoss_IdDmrDoc1", u"10"},
};

const TTablesSorte &Tables(TSorteConversion Sorte) { return kSortes[static_cast<int>(Sorte)]; }

// The three conversions, with the source's flag that tells it was done.
struct TPaire {
    TSorteConversion Origine, Destination;
    const char16_t *FlagSource;
};
// The whitelist of allowed conversions. A pair absent from here, such as a quote into a delivery
// note, makes Paire return null, and ControleAvtTrf then gives an empty answer that stops the run
// before anything is written.
const TPaire kPaires[] = {
    {TSorteConversion::Facture, TSorteConversion::BonLivraison, u"TbDoc_TransfFrToBl_YN"},
    {TSorteConversion::Devis, TSorteConversion::Facture, u"TbDoc_TransfDvToFr_YN"},
    {TSorteConversion::BonLivraison, TSorteConversion::Facture, u"TbDoc_TransfBlToFr_YN"},
};

const TPaire *Paire(TSorteConversion Org, TSorteConversion Dest)
{
    for (const TPaire &p : kPaires)
        if (p.Origine == Org && p.Destination == Dest)
            return &p;
    return nullptr;
}

// An integer read back from a one-value query: its text must be one.
int Entier(const QString &Texte, int SiVide)
{
    const QString t = Texte.trimmed();
    return t.isEmpty() ? SiVide : EntierStrict(t);
}

// Shows the progress window for the run, when the program has one.
class TJaugeConversion {
public:
    // The window is opened by the first call rather than by the constructor, with its maximum set
    // beforehand. FShown then holds it until this object is destroyed, so it is released both at
    // the normal end of Etapes and when a step throws.
    void Position(int Valeur)
    {
        if (!FrmGauge)
            return;
        if (!FShown) {
            FrmGauge->ProgressBar1->SetMax(100);
            FShown.emplace(*FrmGauge);
        }
        FrmGauge->ProgressBar1->SetPosition(Valeur);
    }

private:
    std::optional<GaugeShown> FShown;
};

} // namespace

// Derives all the date fields from two dates so that they cannot disagree. For 5 March 2024 the
// document gets "20240305", "2024-03-05", "05/03/2024", month "3" and ISO week 10. The week and
// the year are independent: 30 December 2024 belongs to ISO week 1 while DateAnneeDoc stays
// "2024".
void TConversionDoc::PreparerDates(const QDate &Doc, const QDate &Ech)
{
    DateStringDoc = Doc.toString(u"yyyyMMdd"_s);
    DateDocIso = Doc.toString(u"yyyy-MM-dd"_s);
    DateDocStd = Doc.toString(u"dd/MM/yyyy"_s);
    DateStringEch = Ech.toString(u"yyyyMMdd"_s);
    DateEchIso = Ech.toString(u"yyyy-MM-dd"_s);
    DateEchStd = Ech.toString(u"dd/MM/yyyy"_s);
    DateMoisDoc = QString::number(Doc.month());
    DateAnneeDoc = QString::number(Doc.year());
    DateFmatIso = Doc;
    DateSem = Doc.weekNumber();
    DateSemFmat = TPrincipal::AddLeadingZerosDt(QString::number(DateSem), 2);
}

TSorteDoc TConversionDoc::IntDoc(TSorteConversion Sorte) { return Tables(Sorte).Sorte; }
QString TConversionDoc::NmTbDoc(TSorteConversion Sorte) { return QString::fromUtf16(Tables(Sorte).Entete); }
QString TConversionDoc::NmTbLngDoc(TSorteConversion Sorte) { return QString::fromUtf16(Tables(Sorte).Lignes); }

// The result starts the closing message. A quote gives an empty text because no pair in kPaires
// has it as destination.
QString TConversionDoc::RenommeDocDest() const
{
    switch (Destination) {
    case TSorteConversion::Facture: return u"La facture"_s;
    case TSorteConversion::BonLivraison: return u"Le Bon de Livraison"_s;
    case TSorteConversion::Devis: break;
    }
    return {};
}

int TConversionDoc::NouveauNumero() const { return EntierStrict(IdRefIncNvDoc.trimmed()); }

// The answer is the reverse of the stored flag: a flag of "Y" means already converted and gives
// "N", while any other value, an empty one included, gives "Y". The flag is read from the source's
// own header row, where TrfInscriptionTrfDoc sets it.
QString TConversionDoc::ControleAvtTrf()
{
    const TPaire *p = Paire(Origine, Destination);
    if (!p)
        return {};
    const QString fait = Ppal.InterroX(u"select "_s + QString::fromUtf16(p->FlagSource) + u" From "_s +
                                       NmTbDoc(Origine) + u" WHERE TbDoc_NmIdDoc = "_s + QString::number(IdDoc));
    return fait.trimmed() == u"Y"_s ? u"N"_s : u"Y"_s;
}

// The choice depends on the company's VAT change settings, today's date and the date of the new
// document, so DateFmatIso must be set first. The result becomes PourMemoTbTva, and an empty one
// makes TrsfDocVersDoc stop without writing.
QString TConversionDoc::NomTbTvaEtChgtBascltCnv()
{
    const TChangementTva chgt{LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s).trimmed(),
                              LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s).trimmed(),
                              LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaAn"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaMois"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaJour"_s)};
    try {
        QString choisie;
        try {
            choisie = ChoixSerieTva(chgt, Maintenant().date(), DateFmatIso);
        } catch (const std::invalid_argument &) {
            // This rethrow lands in the outer handler, so an invalid date shows two messages, this
            // one about the date and then the general one about VAT, before the empty result is
            // returned.
            Ppal.TskMessageBox(64, QString(), QString(),
                               u"[Date du document]\rMerci de renseigner une date valide pour ce document.\r"_s,
                               kRemarque, 64);
            throw;
        }
        // The name goes into statements: only a series of the register.
        return SerieTvaSure(*Ppal.qQueryX, choisie);
    } catch (const std::exception &) {
        Ppal.TskMessageBox(64, QString(), QString(),
                           u"Revoir la gestion de la Tva sur les conversions de document. Merci.\r"_s, kRemarque, 64);
        return {};
    }
}

// The lines table and start-number column of the destination kind are passed, not those of the
// source, since the new document is numbered within its own kind. Every row written later refers
// to this number.
void TConversionDoc::TrfCalculIncrtSiNvDOC()
{
    const TTablesSorte &k = Tables(Destination);
    IdRefIncNvDoc = QString::number(
        NumeroNouveauDocument(Ppal, QString::fromUtf16(k.Lignes), QString::fromUtf16(k.Depart)));
}

// Stores the highest line id in use, not the next free one; TrfCopieVersTableLgn adds 1 for its
// first line. An empty table gives 1, so the first line ever written there gets id 2.
void TConversionDoc::TrfReindexDocLn()
{
    Bloque(u"bloque reindex Autom"_s, [&] {
        IdRefIncNvLnDoc = QString::number(
            Entier(Ppal.InterroX(u"select Max(TbLg_NmIdLgDoc) From "_s + NmTbLngDoc(Destination)), 1));
    });
}

// The registry entry takes precedence whenever it exists, and TbDoss is queried only without it. A
// failing query gives an empty text instead of an exception, so an absent setting does not stop
// the conversion.
QString TConversionDoc::RecupStrSqlEtInfosRegistre(const QString &Registre, const QString &Colonne)
{
    if (ExisteRegistreDoss(Registre))
        return LectRegistreDoss(Registre);
    try {
        return Ppal.InterroX(u"SELECT "_s + Colonne + u" FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s);
    } catch (const std::exception &) {
        return {};
    }
}

// The setting names are built from the number of the destination kind: for a kind numbered 3 the
// registry entry is Doss_AvantId3B and the column TbDoss_AvantId3B. The text is placed in front of
// the visible number.
QString TConversionDoc::FctRecupAvantIdDoc()
{
    const QString k = QString::number(IntDoc(Destination));
    return RecupStrSqlEtInfosRegistre(u"Doss_AvantId"_s + k + u"B"_s, u"TbDoss_AvantId"_s + k + u"B"_s).trimmed();
}

QString TConversionDoc::FctRecupApresIdDoc()
{
    const QString k = QString::number(IntDoc(Destination));
    return RecupStrSqlEtInfosRegistre(u"Doss_ApresId"_s + k + u"B"_s, u"TbDoss_ApresId"_s + k + u"C"_s).trimmed();
}

QString TConversionDoc::DeterminePersOuListeNmDocAut()
{
    const QString k = QString::number(IntDoc(Destination));
    return RecupStrSqlEtInfosRegistre(u"Doss_ChoixLstPersNomDoc"_s + k, u"TbDoss_ChoixLstPersNomDoc"_s + k).trimmed();
}

// Does its own lookup instead of using RecupStrSqlEtInfosRegistre because a failed query must fall
// back to list entry "1", not to an empty id.
QString TConversionDoc::DetermineIdListeNmDocAut()
{
    const QString k = QString::number(IntDoc(Destination));
    if (ExisteRegistreDoss(u"Doss_IdDossNmDoc"_s + k))
        return LectRegistreDoss(u"Doss_IdDossNmDoc"_s + k).trimmed();
    try {
        return Ppal.InterroX(u"SELECT TbDoss_IdDossNmDoc"_s + k + u" FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s).trimmed();
    } catch (const std::exception &) {
        return u"1"_s;
    }
}

// The setting "P" takes the title from the TbIntitule row of the destination kind; any other
// value, an empty one included, takes it from the title list. The old title is cleared first so
// that a failure cannot leave a previous run's title behind.
void TConversionDoc::DeterminerNomDocumentAut()
{
    Bloque(u"Erreur nom du document rep A"_s, [&] {
        const int k = IntDoc(Destination);
        RetourNomDocumentAut.clear();
        if (DeterminePersOuListeNmDocAut() == u"P"_s)
            RetourNomDocumentAut =
                Ppal.InterroX(u"SELECT Designation FROM TbIntitule WHERE IdRef = "_s + QString::number(k)).trimmed();
        else
            RetourNomDocumentAut = TPrincipal::LectureIdIntitule(k, DetermineIdListeNmDocAut());
    });
}

// Columns set on the insertion get new values, and the remaining header columns are taken from the
// source row. A column that must not follow the source therefore has to be set here, even when it
// is only set to empty. The due date is parsed back from DateStringEch, which must hold a valid
// yyyyMMdd text.
void TConversionDoc::TrfValidFinTransfInsertDOC(int)
{
    Bloque(u"Doc Autom - Ecriture Doc - Etape A - 2113"_s, [&] {
        const std::vector<TLigneSource> source = LireLignes(
            *Ppal.qQuery3, u"SELECT * FROM "_s + NmTbDoc(Origine) + u" where TbDoc_NmIdDoc = "_s + QString::number(IdDoc));
        // Without a source row there is nothing to copy, so the exception ends the step before any
        // insertion.
        if (source.empty())
            throw std::runtime_error("source document not found");
        const TLigneSource &s = source.front();
        DeterminerNomDocumentAut();
        // The visible number is prefix, number padded to five digits, then suffix: number 42 with
        // prefix "F" and suffix "-A" gives "F00042-A". It differs from the internal number, which
        // links the rows.
        IdRefExterneDocCpSur = FctRecupAvantIdDoc() + TPrincipal::AddLeadingZeros(IdRefIncNvDoc, 5) + FctRecupApresIdDoc();

        TInsertion v;
        v.Texte(u"TbDoc_NmIdDoc"_s, IdRefIncNvDoc);
        v.Texte(u"TbDoc_RefExt"_s, IdRefExterneDocCpSur);
        v.Texte(u"TbDoc_RefExt2Tr"_s, IdRefExterneDocCpSur);
        // The header's dates are DATE columns: bound as dates.
        const QDate ech = *DateAAAAMMJJ(DateStringEch);
        v.Date(u"TbDoc_Date"_s, DateFmatIso);
        v.Date(u"TbDoc_DateCreaDcIsoNoUpdt"_s, DateFmatIso);
        v.Date(u"TbDoc_DateIsoFmt"_s, DateFmatIso);
        v.Date(u"TbDoc_Date_Ech"_s, ech);
        v.Date(u"TbDoc_Date_EchIso"_s, ech);
        v.Texte(u"TbDoc_DateAnnee"_s, DateAnneeDoc);
        v.Texte(u"TbDoc_DateMois"_s, DateMoisDoc);
        v.Texte(u"TbDoc_Date_Doc_Str"_s, DateStringDoc);
        v.Texte(u"TbDoc_DateCreaDcStrNoUpdt"_s, DateStringDoc);
        v.Texte(u"TbDoc_Date_Ech_Str"_s, DateStringEch);
        v.Texte(u"TbDoc_Code_ech"_s, IdCbxNbJoursEch);
        v.Texte(u"TbDoc_Ech_Onglet1D2C"_s, IdPageCtrlEchChx);
        // A new document: nothing paid, so all of its total is due and no
        // payment flag is set; and not printed yet, whatever its source was.
        for (const auto &[colonne, valeur] :
             ColonnesResteDu(SansPaiement(TMontant::LireValeur(s.Texte(u"TbDoc_Total_ttc"_s)))))
            v.Texte(colonne, valeur);
        v.Texte(u"TbDoc_Edite"_s, QString());
        // These are set to empty explicitly because the new document would otherwise inherit the
        // source's payment and statement details.
        for (const char16_t *c : {u"TbDoc_IdRlvPmt", u"TbDoc_TotalTtcRlvPmt", u"TbDoc_TotalDocsRlvPmt",
                                  u"TbDoc_Acpte_verse", u"TbDoc_Inf_reglt", u"TbDoc_Ref_Comt",
                                  u"TbDoc_DateRegltIso", u"TbDoc_DateRegltStr", u"TbDoc_DateRlcIso",
                                  u"TbDoc_DateRlcStr"})
            v.Texte(QString::fromUtf16(c), QString());
        v.Texte(u"TbDoc_Niv_relance"_s, u"0"_s);
        v.Texte(u"TbDoc_CodeEtat"_s, u"0"_s);
        v.Texte(u"TbDoc_NomTbTva"_s, PourMemoTbTva);
        v.Texte(u"TbDoc_IdSemaine"_s, DateSemFmat);
        v.Texte(u"TbDoc_IdNomDoc"_s, RetourNomDocumentAut);
        v.Texte(u"TbDoc_TypeBlocBasId"_s, QString::fromUtf16(Tables(Destination).BlocBas));
        v.Executer(*Ppal.qQuery, NmTbDoc(Destination), ColonnesEntete(), s);
    });
}

// Needs the numbers from TrfCalculIncrtSiNvDOC and TrfReindexDocLn. The stock setting is loaded
// before it is tested, and any value other than "Y" skips the three stock steps while the lines
// are still copied.
void TConversionDoc::TrfCopieVersTableLgn(int Depart, int IdDocRech)
{
    ParamComportementStkAuto();
    if (IdOuvGestionStkYNAuto == u"Y"_s) {
        SuppLngTESAuto();
        MajTESAuto(Depart);
        MajFichPrdtAuto(Depart);
    }
    Bloque(u"Blocage Doc Autom. - Ecriture Lngs - Etape B"_s, [&] {
        const std::vector<TLigneSource> lignes =
            LireLignes(*Ppal.qQuery3, u"SELECT * FROM "_s + NmTbLngDoc(Origine) + u" where TbLg_NmIdDoc = "_s +
                                          QString::number(IdDocRech));
        const QString table = NmTbLngDoc(Destination);
        const int base = EntierStrict(IdRefIncNvLnDoc.trimmed());
        // The size is converted to int so that a Depart larger than the number of lines gives a
        // negative count and the loop does not run; a negative Depart counts as 0. Etapes passes
        // 0, so all lines are copied.
        const int n = static_cast<int>(lignes.size()) - std::max(0, Depart);
        for (int i = 0; i < n; ++i) {
            TInsertion v;
            // Ids follow on from the stored maximum: with a base of 480, three lines get 481, 482
            // and 483.
            v.Texte(u"TbLg_NmIdLgDoc"_s, QString::number(base + i + 1));
            v.Texte(u"TbLg_NmIdDoc"_s, IdRefIncNvDoc);
            v.Texte(u"TbLg_Annee"_s, DateAnneeDoc);
            v.Texte(u"TbLg_CodeEch"_s, IdCbxNbJoursEch);
            v.Texte(u"TbLg_Tva_NmTb"_s, PourMemoTbTva);
            v.Date(u"TbLg_DateIsoFmt"_s, DateFmatIso);
            v.Texte(u"TbLg_IdSemaine"_s, DateSemFmat);
            v.Texte(u"TbLg_IdMois"_s, DateMoisDoc);
            v.Executer(*Ppal.qQuery, table, ColonnesLignes(), lignes[static_cast<size_t>(i)]);
        }
    });
}

// Called again for each address, after the previous one was inserted, so two addresses of one
// document get different ids: with a maximum of 57, they get 58 and 59.
int TConversionDoc::SelectMaxTbAdrAutom()
{
    if (Ppal.InterroX(u"Select Count(*) From TbAdr"_s).trimmed() == u"0"_s)
        return 1;
    return Entier(Ppal.InterroX(u"select Max(TbAdr_IdLgn) As \"NmIdAdr\" From TbAdr"_s), 0) + 1;
}

// Handles the two address lists "LA" and "LB" separately. An address is copied only when the
// source header's flag for that list is "1"; otherwise the list is skipped.
void TConversionDoc::TrfValidFinTransfInsertTBADR(int)
{
    Bloque(u"Blocage Doc Autom. - Ecriture Lgns Adr - Etape C"_s, [&] {
        const struct {
            const char16_t *Liste, *Drapeau;
        } adresses[] = {{u"LA", u"TbDoc_IdNonListeY_N"}, {u"LB", u"TbDoc_IdNonListeBBY_N"}};
        for (const auto &a : adresses) {
            const QString liste = QString::fromUtf16(a.Liste);
            const QString drapeau = Ppal.InterroX(u"Select "_s + QString::fromUtf16(a.Drapeau) + u" From "_s +
                                                  NmTbDoc(Origine) + u" Where TbDoc_NmIdDoc = "_s +
                                                  QString::number(IdDoc));
            if (drapeau.trimmed() != u"1"_s)
                continue;
            const int id = SelectMaxTbAdrAutom();
            const std::vector<TLigneSource> source =
                LireLignes(*Ppal.qQuery3, u"Select * From TbAdr Where TbAdr_TypeIdDocX = "_s + QString::number(IdDoc) +
                                              u" AND TbAdr_TypeListeAB = '"_s + liste + u"' AND TbAdr_TypeDocId = '"_s +
                                              QString::number(IntDoc(Origine)) + u"'"_s);
            // Stands in when the flag is set but no address row is found, so a row is still
            // inserted for the new document.
            const TLigneSource vide;
            TInsertion v;
            // Blanking every column first keeps the insertion from filling the unlisted ones from
            // the source row. The calls below then replace the blanks where a value is wanted, so
            // this loop must stay ahead of them.
            for (const QString &c : ColonnesAdresse())
                v.Texte(c, QString());
            const TLigneSource &s = source.empty() ? vide : source.front();
            const QStringList &colonnes = ColonnesAdresse();
            // Copies a contiguous run of columns, so it relies on the order of ColonnesAdresse().
            // Both names must stay in that list, with TbAdr_Civilite first, as indexOf gives -1
            // for a missing name.
            const int civilite = static_cast<int>(colonnes.indexOf(u"TbAdr_Civilite"_s));
            const int site = static_cast<int>(colonnes.indexOf(u"TbAdr_Site_web"_s));
            for (int c = civilite; c <= site; ++c)
                v.Copie(colonnes[c], s.Valeur(colonnes[c]));
            v.Copie(u"TbAdr_TxtB"_s, s.Valeur(u"TbAdr_TxtB"_s));
            v.Copie(u"TbAdr_TxtC"_s, s.Valeur(u"TbAdr_TxtC"_s));
            v.Texte(u"TbAdr_IdLgn"_s, QString::number(id));
            v.Texte(u"TbAdr_RefDoc_YN"_s, u"Y"_s);
            v.Texte(u"TbAdr_Visible_YN"_s, u"Y"_s);
            // From here the row is tied to the new document. Its kind, list and document number
            // are the same three keys by which the source address was looked up above.
            v.Texte(u"TbAdr_TypeDoc"_s, CodeSorte(Destination));
            v.Texte(u"TbAdr_TypeListeAB"_s, liste);
            v.Texte(u"TbAdr_TypeDocId"_s, QString::number(IntDoc(Destination)));
            v.Texte(u"TbAdr_TypeIdDocX"_s, IdRefIncNvDoc);
            v.Texte(u"TbAdr_Annee"_s, DateAnneeDoc);
            v.Executer(*Ppal.qQuery, u"TbAdr"_s, colonnes, s);
        }
    });
}

// Must run after the header insertion, since its second update targets the new row. ControleAvtTrf
// already refuses an unknown pair, so the message and abort below concern a call made outside
// TrsfDocVersDoc.
void TConversionDoc::TrfInscriptionTrfDoc()
{
    const TPaire *p = Paire(Origine, Destination);
    if (!p) {
        ui::ShowMessage(u"Doc Autom. - Bloque MajDocTrf Autom - Lg 1052"_s);
        ui::Abort();
    }
    Bloque(u"Doc Autom. - Bloque MajDocTrf Autom - Etape C - Lg 1058"_s, [&] {
        const QString source = QString::number(IdDoc);
        const QString nouveau = QString::number(NouveauNumero());
        const QString flag = QString::fromUtf16(p->FlagSource);
        ExecuterEtFermer(*Ppal.qQuery, u"UPDATE "_s + NmTbDoc(Origine) + u" SET "_s + flag +
                                           u" = 'Y', TbDoc_Validee = 'Y' WHERE TbDoc_NmIdDoc = "_s + QuotedStr(source));
        // The new document carries the flag that forbids converting it back.
        QString retour;
        // An invoice turned into a delivery note marks that note as already invoiced, and the
        // reverse holds for a delivery note turned into an invoice. A quote leaves this part
        // empty, so its new invoice only gets TbDoc_Validee.
        if (flag == u"TbDoc_TransfFrToBl_YN"_s)
            retour = u"TbDoc_TransfBlToFr_YN = 'Y', "_s;
        else if (flag == u"TbDoc_TransfBlToFr_YN"_s)
            retour = u"TbDoc_TransfFrToBl_YN = 'Y', "_s;
        ExecuterEtFermer(*Ppal.qQuery, u"UPDATE "_s + NmTbDoc(Destination) + u" SET "_s + retour +
                                           u"TbDoc_Validee = 'Y' WHERE TbDoc_NmIdDoc = "_s + QuotedStr(nouveau));
    });
}

// The order matters: the number and line base come before the rows that use them, and the VAT
// recalculation follows the header and lines it works on. The source is marked only once the
// copies exist, and the VAT statistics are copied for invoices alone.
void TConversionDoc::Etapes()
{
    TJaugeConversion jauge;
    jauge.Position(10);
    TrfCalculIncrtSiNvDOC();
    jauge.Position(20);
    TrfReindexDocLn();
    TrfValidFinTransfInsertDOC(0);
    jauge.Position(40);
    TrfCopieVersTableLgn(0, IdDoc);
    TrfRecalculTvaAutreSerie();
    jauge.Position(60);
    TrfValidFinTransfInsertTBADR(0);
    jauge.Position(80);
    TrfInscriptionTrfDoc();
    jauge.Position(90);
    if (Destination == TSorteConversion::Facture)
        TrfCopieVersTableStatRepartTVA(0, IdDoc);
}

// The guard lives inside the try block, so leaving early or through an exception destroys it
// before Commit is reached. The success message comes after the block, once the commit has gone
// through.
bool TConversionDoc::TrsfDocVersDoc()
{
    try {
        TKLDTransactionGuard transaction(*Ppal.KLDDatabase1);
        if (ControleAvtTrf() != u"Y"_s) {
            Ppal.TskMessageBox(64, QString(), QString(), u"La conversion de ce document a déja eu lieu.\r"_s, kRemarque,
                               64);
            return false;
        }
        PourMemoTbTva = NomTbTvaEtChgtBascltCnv();
        // No message here, because NomTbTvaEtChgtBascltCnv has already shown one when it returns
        // empty on an error.
        if (PourMemoTbTva.isEmpty())
            return false;
        Etapes();
        transaction.Commit();
    } catch (const std::exception &) {
        // The step told its error; the transaction rolled back whole.
        ui::ShowMessage(u"Erreur pendant la création automatique du document."_s);
        return false;
    }
    Ppal.TskMessageBox(64, QString(), QString(),
                       RenommeDocDest() + u" N° : "_s + IdRefIncNvDoc + u" a été crée.\r"_s, kRemarque, 64);
    return true;
}
