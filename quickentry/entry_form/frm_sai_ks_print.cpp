// The print button's sequence: the grid and header checks, the hand-over
// to the writer, the write in one transaction, the print and the closing.
// Every stop leaves the form open with what was typed.

#include <QScopeGuard>
#include <optional>

#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "quickentry/amounts.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/frm_xx_sai.h"
#include "quickentry/invoice_writer.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

// Title of the message boxes shown from this file.
const QString kRemarque = u"Remarque..."_s;

// Shows the message, then aborts the click. It never returns, so a check that calls it needs no
// return of its own and the lines after it can rely on the condition checked.
[[noreturn]] void Refus(const QString &Texte)
{
    Principal->TskMessageBox(0, QString(), QString(), Texte, kRemarque, 64);
    ui::Abort();
}

// True means stop and correct. Only an explicit No lets the printing go on: a box closed without
// an answer counts as Yes.
bool SuspendreQuestion(const QString &Texte)
{
    return Principal->TskMessageDlgBs(0, QString(), QString(), Texte, ui::MsgDlgType::Confirmation,
                                      ui::mbYes | ui::mbNo, 0) != ui::mrNo;
}

} // namespace

void TFrmSaiKs::BtnImprimerClick()
{
    // TEMP_FRM_PRDT doubles as the re-entrancy lock: a second click that arrives while a message
    // box of the first is open returns here. An archive opened for consultation is not printed
    // either.
    if (TEMP_FRM_PRDT || Principal->ConsultArchiveYN == u"Y"_s)
        return;
    // Taken once and used three times: against the limit, to refuse an empty grid, and to cut the
    // lines handed to the writer.
    const int n = DernLigne_UtilsId();
    // 479 still passes, 480 stops. The lock is not yet taken here, so a plain return is enough.
    if (n >= kLigneLimite) {
        ui::ShowMessage(u"Ne pas utiliser les 10 dernières lignes de la grille.\rSupprimez des lignes."_s);
        return;
    }
    TEMP_FRM_PRDT = true;
    // Releases the lock on every exit below, the plain returns and the aborts raised inside the
    // called checks alike. Without it one refused click would leave the button dead.
    const auto liberer = qScopeGuard([this] { TEMP_FRM_PRDT = false; });
    // Takes the focus away from the field being typed in before the checks read the form.
    EdtChxClient->setFocus();
    LW_Vers_TBProvK(0);
    if (ControleEtatListeTVA())
        Refus(u"La Tva et la quantité doivent être renseignées sur chaque ligne Produit\rRenseignez / Déterminez la "
              u"Tva. Mettre la quantité à 0 si nécessaire."_s);
    CalcTvaSql();
    // Runs before the test for an empty grid, so a bad date or a missing customer name is reported
    // first. When it returns, Facture is filled.
    Prevalidation();
    if (n == 0)
        Refus(u"Un document doit obligatoirement contenir une ligne.\rInsérer seulement une ligne. Merci."_s);
    const QString ttc = LblTotTtc->Caption();
    // The caption is compared as text, so just these two spellings count as zero. A zero total can
    // ask two questions in a row: the one about missing information comes only after a No to the
    // first. With another total, that question is the only one.
    if (ttc == u"0"_s || ttc == u"0,00"_s) {
        if (SuspendreQuestion(u"ATTENTION - Le TTC est à zéro\rVoir colonne remarque pour + d'infos\rVoulez-vous "
                              u"suspendre l'impression et rectifier ?"_s))
            return;
        if (ControleEtatListeRMQ() &&
            SuspendreQuestion(u"Attention - Des informations semblent absentes.\rVoulez-vous suspendre l'impression "
                              u"et rectifier ?"_s))
            return;
    } else if (ControleEtatListeRMQ() &&
               SuspendreQuestion(u"ATTENTION - Attention - Des informations semblent absentes.\rVoulez-vous "
                                 u"suspendre l'impression et rectifier ?"_s)) {
        return;
    }

    Lignes lignes = LireGrille();
    // Drops the filler rows after the last one in use, so that they are not written as invoice
    // lines. With n = 3, rows 0 to 2 remain.
    lignes.resize(static_cast<size_t>(n));
    {
        // Shown from the first step on, hidden on every way out.
        std::optional<GaugeShown> jauge;
        // Called by the writer with its progress. The gauge is shown at the first call, not
        // before, and stays until jauge leaves the enclosing block, which happens before the
        // printing starts. Without a FrmGauge the write goes on with no display.
        const auto position = [&jauge](int Position) {
            if (!FrmGauge)
                return;
            if (!jauge) {
                FrmGauge->ProgressBar1->SetMax(100);
                jauge.emplace(*FrmGauge);
            }
            FrmGauge->ProgressBar1->SetPosition(Position);
        };
        // A failed write has shown its step's message and rolled back:
        // nothing is printed and the form stays open with its lines.
        TerminerValidation(*Principal, Facture, lignes, Totaux, position);
    }
    // From here on the invoice is written. Nothing above may touch these lists, or a failed write
    // would leave an entry for an invoice that does not exist.
    LblIdClt->SetCaption(u"0"_s);
    // The four lists grow together, one entry each, so that the same position in all of them
    // describes the same invoice.
    LstFrs << Facture.IdNumDoc.trimmed();
    LstFrsIdent << Facture.Nom1.trimmed();
    LstFrsMontant << LblTotTtc->Caption().trimmed();
    LstFrsDate << Facture.LgDateDocStd.trimmed();
    ui::RunHandler([] { Principal->MajNgTabul(QString()); });
    LancementImpression();
    // Must precede Close(), so that whatever runs during the closing already sees it.
    OkPrFermetureParFrm = true;
    Close();
}

void TFrmSaiKs::Prevalidation()
{
    // The order matters: ControlerDates fills doc, ech and both date strings, which RemplirFacture
    // then copies. Each failed check leaves by an abort, so no result has to be tested by the
    // caller.
    QDate doc, ech;
    ControlerDates(doc, ech);
    IdOuvDocXMvtStk = LireReglage(*Principal, QString(), u"TbDoss_StockConstSurDoc"_s, u"1"_s).trimmed();
    // LireReglage gives its default only when the read fails. An empty column comes back empty,
    // and this line turns it into "1" too.
    if (IdOuvDocXMvtStk.isEmpty())
        IdOuvDocXMvtStk = u"1"_s;
    if (EdtListARapNom->Text().trimmed().isEmpty())
        Refus(u"Indiquer un nom de "_s + STRG_NM_TIERS + u". Ou faire une recherche ..."_s + u"\r"_s);
    if (EdtRapCPText.trimmed().isEmpty() || EdtRapVilleText.trimmed().isEmpty())
        Refus(u"Le code postal et la ville du "_s + STRG_NM_TIERS + u" doivent être mentionnés."_s + u"\r"_s);
    // With neither button checked, IdRbtnChoixTva keeps the value it had.
    if (RbtnChxTvaHT->Checked())
        IdRbtnChoixTva = u"HT"_s;
    else if (RbtnChxTvaTTC->Checked())
        IdRbtnChoixTva = u"TTC"_s;
    // The name alone decides: a delivery street or town without a name does not make a delivery
    // address.
    const bool livraison = !LFNom2.trimmed().isEmpty();

    // Empties the customer search field when this method ends, even if RemplirFacture aborts. It
    // is declared after the refusals above, so those leave the search text in place.
    struct ViderRecherche {
        ui::Edit *E;
        ~ViderRecherche() { E->SetText(QString()); }
    } vider{EdtChxClient};
    RemplirFacture(doc, ech, livraison);
}

// The document and due dates of the form: an invalid one aborts, one out
// of its limits is refused once.
void TFrmSaiKs::ControlerDates(QDate &Doc, QDate &Ech)
{
    // The limit applies only when the setting is "Y". An unreadable limit date falls back to "N",
    // which DateDeAAAAMMJJ turns into an invalid date, and the test further down then skips the
    // limit.
    const bool limiteActive = Reglage(u"Doss_Date_max_ActifYN"_s, u"TbDoss_Date_max_ActifYN"_s, u"N"_s) == u"Y"_s;
    const QDate limite =
        limiteActive ? DateDeAAAAMMJJ(Reglage(u"Doss_Date_max_saisie"_s, u"TbDoss_Date_max_saisie"_s, u"N"_s))
                     : QDate();
    if (!EdtJour->Text().trimmed().isEmpty())
        EssaiEncodeDateEch();
    // Builds YYYYMMDD; the month list counts from 0. Year 2024, index 2 and day "5" give
    // "20240305". An empty day adds nothing, and the six characters left are rejected as an
    // invalid date just below.
    DateStringDoc = CbxAn->Text() + AddLeadingZerosDt(QString::number(CbxMois->ItemIndex() + 1)) +
                    AddLeadingZerosDt(EdtJour->Text().trimmed());
    DateStringEch = CbxAnEch->Text() + AddLeadingZerosDt(QString::number(CbxMoisEch->ItemIndex() + 1)) +
                    AddLeadingZerosDt(EdtJourEch->Text().trimmed());
    Doc = DateDeAAAAMMJJ(DateStringDoc);
    if (!Doc.isValid()) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"[Date du document]\rMerci de renseigner une date valide pour ce document."_s,
                                 kRemarque, 64);
        EdtJour->setFocus();
        EdtJour->selectAll();
        EdtJour->SetColor(QColor(0xf9, 0x86, 0x86));
        ui::Abort();
    }
    Ech = DateDeAAAAMMJJ(DateStringEch);
    if (!Ech.isValid()) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"[Date d'échéance]\rMerci de renseigner une date valide pour ce document."_s,
                                 kRemarque, 64);
        // With Gbjour visible the focus goes to the list of terms in days, otherwise to the day
        // field of the due date.
        if (Gbjour->isVisible()) {
            CbxEchJours->setFocus();
        } else {
            EdtJourEch->setFocus();
            EdtJourEch->selectAll();
            EdtJourEch->SetColor(QColor(0xf9, 0x86, 0x86));
        }
        ui::Abort();
    }
    // A warning rather than a ban: the flag is set before the refusal, so the next click passes
    // this test. A document of 15/01/2025 due on 20/12/2024 is stopped here first, by the next
    // test at the second click, and passes both at the third.
    if (CbxAnEch->Text().toInt() < CbxAn->Text().toInt() && DejaPasseA != u"A"_s) {
        DejaPasseA = u"A"_s;
        Refus(u"Vérifiez les dates.\rL'année d'échéance est inférieure à celle du document."_s);
    }
    if (Ech < Doc && DejaPasseB != u"A"_s) {
        DejaPasseB = u"A"_s;
        Refus(u"Vérifiez la date d'échéance avant de valider.\rLa date d'échéance est inférieure à la date du "
              u"document."_s);
    }
    // A document dated on the limit day itself is accepted.
    if (limiteActive && limite.isValid() && DejaPasseL != u"A"_s && limite < Doc) {
        DejaPasseL = u"A"_s;
        Refus(u"Date limite de saisie atteinte. Vérifiez la date de saisie avant de valider.\rLa date de saisie "
              u"mentionnée est supérieure à la date limite de saisie.\rChoisir une autre date ou modifier les "
              u"paramètres (voir dossier - Onglet Dates limites)."_s);
    }
    const QDate aujourdhui = Maintenant().date();
    // Both ends are included: with today at 01/03/2025, the last date accepted is 30/04/2025.
    const QDate de = aujourdhui.addDays(-480), a = aujourdhui.addDays(60);
    // Unlike the flags above, this one counts: starting from 0, four clicks are refused and the
    // fifth goes through with the same date.
    if (DejaPasseM < 4 && (Doc > a || Doc < de)) {
        ++DejaPasseM;
        Refus(u"La date [ "_s + Doc.toString(u"dd/MM/yyyy"_s) + u" ] du document n'est pas correcte."_s + u"\r"_s +
              u"La date doit être comprise: "_s + u"\r"_s + u"Entre "_s + u"-480"_s + u" jours et +"_s + u"60"_s +
              u" jours avec la date du jour de saisie."_s + u"\r"_s + u"La date doit se situer entre le : "_s +
              de.toString(u"dd/MM/yyyy"_s) + u" et le : "_s + a.toString(u"dd/MM/yyyy"_s) + u" ."_s + u"\r"_s);
    }
}

// The invoice the writer takes, from the form checked.
void TFrmSaiKs::RemplirFacture(const QDate &Doc, const QDate &Ech, bool Livraison)
{
    TFactureRapide &f = Facture;
    f.IdNumDoc = IdRefCrDoc->Caption();
    f.IdReferenceExterne = IdRefExterneDoc;
    // The same dates go out in three forms: "05/03/2024" for display, "2024-03-05" in ISO order
    // and the raw "20240305".
    f.LgDateDocStd = Doc.toString(u"dd/MM/yyyy"_s);
    f.LgDateDocIso = Doc.toString(u"yyyy-MM-dd"_s);
    f.LgDateEchStd = Ech.toString(u"dd/MM/yyyy"_s);
    f.LgDateEchIso = Ech.toString(u"yyyy-MM-dd"_s);
    f.LgDateStringDoc = DateStringDoc;
    f.LgDateStringEch = DateStringEch;
    // ISO week, padded to two digits. Around New Year it can belong to the neighbouring year:
    // 30/12/2024 gives "01", while the year field below stays 2024.
    f.LgDateIdSemaine = AddLeadingZerosDt(QString::number(Doc.weekNumber()));
    f.LgDateMoisDoc = QString::number(Doc.month());
    f.LgDateAnneeDoc = QString::number(Doc.year());
    // The writer takes the customer chosen, unless the name was changed
    // since: then the invoice is for a customer without a card.
    FIdClientValide = EdtMemoRechTiers->Text().trimmed() == EdtListARapNom->Text().trimmed()
                          ? LblIdClt->Caption().trimmed()
                          : u"0"_s;
    // "0" stands for no customer card. An empty identifier must not remain, since SecondControle
    // aborts on it.
    if (FIdClientValide.isEmpty())
        FIdClientValide = u"0"_s;
    IdCpTiers = EdtRapCPText.trimmed();
    IdVilleTiers = EdtRapVilleText.trimmed();
    // The series the lines were computed with, followed to the date
    // validated here.
    SuivreDateSerieTva();
    // Has to be set before SecondControle, which refuses an empty table name.
    f.IdNomTableTva = NOM_UNIQ_TB_TVA;
    // Comes before the payment mode is copied below, because it may empty that field.
    SecondControle(QString());
    f.LblIdCltFr = FIdClientValide;
    f.LblIdPmt = EdtReportModePmt->Text();
    f.LblIdEch = IdCbxNbJoursEch;
    f.IdPageControl = Gbdate->isVisible() ? u"1"_s : u"2"_s;
    IdPageCtrlEchChx = f.IdPageControl;
    f.EnvIdNomDocument = RetourNomDocument;
    f.IdSelectTva = IdRbtnChoixTva;
    f.IdLgRbtnExoTva = IdRbtnExoTva;
    f.IdAffMentTvaYN = IdAffYNRegimeTva;
    f.IdCodeMentionSiExo = RecupIdMentionTvaSiExo();
    f.Civ1 = EdtCiviliteTiers->Text().trimmed();
    f.Nom1 = EdtListARapNom->Text().trimmed();
    f.AdrA1 = EdtRapAdrAText.trimmed();
    f.AdrB1 = EdtRapAdrBText.trimmed();
    f.Cp1 = IdCpTiers;
    f.Ville1 = IdVilleTiers;
    f.Pays1 = EdtPaysTiersText.trimmed();
    f.TvaInt1 = EdtTvaTiers->Text().trimmed();
    f.IdUtilListA1 = 1;
    // The marker and the counter tell whether the second address is to be used; its fields are
    // copied in both cases.
    f.IdNonListBYN2 = Livraison ? u"AdLivRapideLB"_s : u"AdLivNormalLB"_s;
    f.IdUtilListB2 = Livraison ? 1 : 0;
    f.Civ2 = LFCiv2;
    f.Nom2 = LFNom2;
    f.AdrA2 = LFAdrA2;
    f.AdrB2 = LFAdrB2;
    f.Cp2 = LFCp2;
    f.Ville2 = LFVille2;
    f.Pays2 = LFPays2;
    f.IdDocXMvtStk = IdOuvDocXMvtStk;
    SecondControle(QString());
}

// Reports a failure by aborting, not by its result: whenever it returns, it returns "Y".
QString TFrmSaiKs::SecondControle(const QString &)
{
    // A payment mode that NombreCellule rejects is emptied without a message, and the validation
    // goes on.
    if (!NombreCellule(EdtReportModePmt->Text()))
        EdtReportModePmt->SetText(QString());
    // The values are copied at each call, so the table reflects the form as it is now. Keep the
    // order in mind when adding a row: the first empty value gives the only message shown.
    const struct {
        QString Valeur;
        const char16_t *Message;
    } controles[] = {
        {IdTableDoc, u"Pblème ctrl - TableDoc"},
        {IdTableLigne, u"Pblème ctrl - TableLigne"},
        {IdTableTiers, u"Pblème ctrl - TableTiers"},
        {QString::number(IdTypeDocTrait), u"Pblème ctrl - Id Doc"},
        {EdtTypeAction->Caption(), u"Pblème ctrl - Type Action"},
        {FIdClientValide, u"Pblème ctrl - Id Tiers"},
        {IdRbtnExoTva, u"Pblème ctrl - Chx Tva"},
        {DateStringDoc, u"Pblème ctrl - Date Doc"},
        {DateStringEch, u"Pblème ctrl - Date Ech"},
        {Facture.IdNomTableTva,
         u"Base Tva non identifiable - Créer des bases tva et recommencez l'opération."},
    };
    for (const auto &c : controles)
        if (c.Valeur.trimmed().isEmpty()) {
            ui::ShowMessage(QString::fromUtf16(c.Message));
            ui::Abort();
        }
    return u"Y"_s;
}
