// "Continuer la saisie": the header's dates, party and purchase reference
// are checked, the VAT series table chosen, and the header's values handed
// to the document editor, shown over the header step.

#include <exception>

#include "app/core/services/now.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/document_kinds.h"
#include "documents/company_settings.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/frm_adress_liste.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/header_dates.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Shows the reason and leaves through ui::Abort, so control does not come back to the caller. The
// checks below rely on this: they have no return after a refusal, and the code that follows may
// assume the condition was met.
[[noreturn]] void Refus(const QString &Texte)
{
    Principal->TskMessageBox(0, QString(), QString(), Texte, kRemarque, 0);
    ui::Abort();
}

QString Std(const QDate &D) { return D.toString(u"dd/MM/yyyy"_s); }

} // namespace

QString TFrmListSaiFre::VerifDossLimiteSaisieYN()
{
    return ParamDossier(*Principal, u"Doss_Date_max_ActifYN"_s, u"TbDoss_Date_max_ActifYN"_s, u"N"_s);
}

// Despite the ending of its name, this returns the limit date itself as text. ValiderDates parses
// it, and a text that is not a date, such as "N", leaves the limit unapplied.
QString TFrmListSaiFre::RecupDateLimiteSaisieYN()
{
    return ParamDossier(*Principal, u"Doss_Date_max_saisie"_s, u"TbDoss_Date_max_saisie"_s, u"N"_s);
}

QString TFrmListSaiFre::RecupIdMentionTvaSiExo()
{
    // The exemption wording is looked up only when the exempt option is ticked; otherwise the
    // editor receives an empty code.
    if (!RbtnChxExoTvaOUI->Checked())
        return {};
    return ParamDossier(*Principal, u"Doss_IdMentionTvaSiExo"_s, u"TbDoss_IdMentionTvaSiExo"_s);
}

// Chooses the VAT series from the registry's rate change settings, today's date and the document's
// date. DateFmatIso must already be set, so ValiderDates has to run first.
QString TFrmListSaiFre::NomTbTvaEtChgtBasclt()
{
    const TChangementTva chgt{LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s),
                              LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s),
                              LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaAn"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaMois"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaJour"_s)};
    // Noted before the choice is made, so it holds the current series even when another one is
    // returned.
    TableTvaConcerne = chgt.Actuelle;
    try {
        return ChoixSerieTva(chgt, Maintenant().date(), DateFmatIso);
    } catch (const std::exception &) {
        // A failure in the choice does not stop the validation: the user is told and the current
        // series is used.
        ui::ShowMessage(u"Plantage Sel. Tva"_s);
        return chgt.Actuelle;
    }
}

// Last check before the editor opens. It returns "Y" or leaves through ui::Abort, so the caller
// does not test the result; the argument is not used.
QString TFrmListSaiFre::SecondControle(const QString &)
{
    bool nombre = false;
    EdtReportModePmt->Text().trimmed().toInt(&nombre);
    // A payment mode that is not a whole number is blanked, not refused: "3" stays, "abc" becomes
    // empty. Remettre copies this field afterwards and so receives a number or nothing.
    if (!nombre)
        EdtReportModePmt->SetText(QString());
    const auto refus = [](const QString &Texte) {
        ui::ShowMessage(Texte);
        ui::Abort();
    };
    if (IdTableDoc.isEmpty())
        refus(u"Pblème ctrl - TableDoc"_s);
    if (IdTableLigne.isEmpty())
        refus(u"Pblème ctrl - TableLigne"_s);
    if (IdTableTiers.isEmpty())
        refus(u"Pblème ctrl - TableTiers"_s);
    if (EdtTypeAction->Caption().isEmpty())
        refus(u"Pblème ctrl - Type Action"_s);
    if (IdRbtnExoTva.isEmpty())
        refus(u"Pblème ctrl - Chx Tva"_s);
    // The series named must be one of the register, as "TbTva" and three
    // digits: the editor puts it into its statements.
    const QString serie = PourMemoTbTva.trimmed();
    // Exactly eight characters are required: "TbTva001" passes, "TbTva12" is too short and
    // "TbTva0A1" contains a letter. The search in the plain digit list also rejects digits of
    // other scripts.
    const bool forme = serie.size() == 8 && serie.startsWith(u"TbTva"_s) &&
                       serie.mid(5).toStdString().find_first_not_of("0123456789") == std::string::npos;
    // The tests run from left to right, so the register is queried only for a name of the right
    // shape.
    if (serie.isEmpty() || !forme ||
        Principal->InterroX(u"SELECT Count(*) FROM TbGestTva WHERE TbTva_NomTable = "_s + QuotedStr(serie)).trimmed() ==
            u"0"_s)
        refus(u"Base Tva non identifiable - Créer des bases tva et recommencez l'opération."_s);
    return u"Y"_s;
}

// Builds both dates from the controls, returns them in ISO and day-first form, then checks them.
// It returns only true: a refusal leaves through Refus. The DejaPasse flags turn most refusals
// into warnings that a new click can pass.
bool TFrmListSaiFre::ValiderDates(QString &DocIso, QString &DocStd, QString &EchIso, QString &EchStd)
{
    bool limiteUtilisable = true;
    std::optional<QDate> limite;
    const QString limiteActive = VerifDossLimiteSaisieYN();
    if (limiteActive == u"Y"_s) {
        limite = DateAAAAMMJJ(RecupDateLimiteSaisieYN());
        limiteUtilisable = limite.has_value();
    }
    ParamComportementStk();
    if (!EdtJour->Text().trimmed().isEmpty())
        EssaiEncodeDateEch();
    // The parts are joined as year, month and day. The month list counts from 0, hence the added
    // 1, and short values are padded: year 2024, index 2 and day "5" give "20240305".
    DateStringDoc = CbxAn->Text() + TPrincipal::AddLeadingZeros(QString::number(CbxMois->ItemIndex() + 1), 2) +
                    TPrincipal::AddLeadingZeros(EdtJour->Text().trimmed(), 2);
    DateStringEch = CbxAnEch->Text() +
                    TPrincipal::AddLeadingZeros(QString::number(CbxMoisEch->ItemIndex() + 1), 2) +
                    TPrincipal::AddLeadingZeros(EdtJourEch->Text().trimmed(), 2);
    const QDate doc = AAAAAMMDDToDate(DateStringDoc);
    const QDate ech = AAAAAMMDDToDateEch(DateStringEch);
    DocIso = doc.toString(u"yyyy-MM-dd"_s);
    DocStd = Std(doc);
    EchIso = ech.toString(u"yyyy-MM-dd"_s);
    EchStd = Std(ech);
    DateCalcMoisEtAnnee(DocIso);
    // Kept for the rest of the validation: the choice of the VAT series and the ISO week number
    // both read it.
    DateFmatIso = doc;

    // This and the next check each stop once. With a document of 20/12/2024 and an unchanged due
    // date of 05/01/2023, the first click stops on the year, the second on the full date, and the
    // third passes both.
    if (CbxAnEch->Text().toInt() < CbxAn->Text().toInt() && DejaPasseA != u"A"_s) {
        DejaPasseA = u"A"_s;
        Refus(u"Vérifiez les dates.\rL'année d'échéance est inférieure à celle du document."_s);
    }
    if (ech < doc && DejaPasseB != u"A"_s) {
        DejaPasseB = u"A"_s;
        Refus(u"Vérifiez la date d'échéance avant de valider.\rLa date d'échéance est inférieure à la date du "
              u"document."_s);
    }
    // The limit is dereferenced last, after the tests that guarantee it has a value. The
    // comparison is strict, so a document dated on the limit day itself is accepted.
    if (limiteActive == u"Y"_s && limiteUtilisable && DejaPasseL != u"A"_s && *limite < doc) {
        DejaPasseL = u"A"_s;
        Refus(u"Date limite de saisie atteinte. Vérifiez la date de saisie avant de valider.\rLa date de saisie "
              u"mentionnée est supérieure à la date limite de saisie.\rChoisir une autre date ou modifier les "
              u"paramètres (voir dossier - Onglet Dates limites)."_s);
    }
    // Each refusal by the window raises the counter. Counting from 0, four clicks are refused and
    // from the fifth the window is no longer tested.
    if (DejaPasseM < 4) {
        const bool modif = Modification();
        // A modified document is measured from its original date, held in column 16 of its line,
        // and a new one from today. If that column is missing or unreadable, today is used
        // instead.
        const QDate reference = modif ? DateAAAAMMJJ(LigneDoc.value(16)).value_or(Maintenant().date())
                                      : Maintenant().date();
        const TFenetreDate f = FenetreDate(reference);
        if (!f.Contient(doc)) {
            ++DejaPasseM;
            const QString bornes = u"La date "_s + (modif ? u"modifiée "_s : QString()) + u"doit se situer entre le : "_s +
                                   Std(f.Bas) + u" et le : "_s + Std(f.Haut) + u" ."_s + u"\r"_s;
            if (modif)
                Refus(u"La date [ "_s + DocStd + u" ] du document n'est pas correcte.\rLors d'une modification la "
                                                 u"date doit être comprise \rEntre -480 jours et +60 jours avec la "
                                                 u"date d'origine du document.\rLa date d'origine du document est le "
                                                 u": "_s +
                      Std(reference) + u" .\r"_s + bornes);
            Refus(u"La date [ "_s + DocStd + u" ] du document n'est pas correcte.\rLa date doit être comprise: "
                                             u"\rEntre -480 jours et +60 jours avec la date du jour de saisie.\r"_s +
                  bornes);
        }
    }
    return true;
}

// Runs the whole validation: dates, party, purchase fields and number length, then the handover
// record, the VAT series and the editor. A refusal before the record is built leaves the party
// number in place.
void TFrmListSaiFre::NxToolButton6Click()
{
    QString docIso, docStd, echIso, echStd;
    // Must come first, since it also sets DateStringDoc, DateStringEch and DateFmatIso, which are
    // read further down.
    ValiderDates(docIso, docStd, echIso, echStd);
    const QString nom = EdtListARapNom->Text().trimmed();
    if (nom.isEmpty())
        Refus(u"Indiquer un nom de "_s + STRG_NM_TIERS + u". Ou faire une recherche ..."_s + u"\r"_s);
    if (EdtRapCP->Text().trimmed().isEmpty() || EdtRapVille->Text().trimmed().isEmpty())
        Refus(u"Le code postal et la ville du "_s + STRG_NM_TIERS + u" doivent être mentionnés."_s + u"\r"_s);
    if (IdTypeDocTrait == sortes::FactureAchat) {
        // Only an empty field is refused; a typed 0 is accepted for the amount and for the
        // reference.
        if (EdtMontantFreFr->Text().trimmed().isEmpty())
            Refus(u"Saisir le montant TTC de la facture. [mettre valeur TTC à 0 si nécessaire]."_s + u"\r"_s);
        if (EdtRefFreFr->Text().trimmed().isEmpty())
            Refus(u"Saisir le numéro ou la référence de la facture ou du document. [mettre 0 si sans référence]."_s +
                  u"\r"_s);
    }
    // The header column of the visible number holds 15 characters (14 for
    // supplier deliveries and purchases): a longer one would be cut.
    const QString visible = IdTypeDocTrait == sortes::FactureAchat ? EdtRefFreFr->Text().trimmed() : IdRefExterneDoc;
    const int limite = IdTypeDocTrait >= sortes::Reappro ? 14 : 15;
    if (visible.size() > limite)
        Refus(u"Le numéro du document [ "_s + visible + u" ] est trop long : "_s + QString::number(limite) +
              u" caractères au plus."_s + u"\r"_s);
    // These two kinds are handed over as "HT" whatever the option ticked on the form.
    if (IdTypeDocTrait == sortes::BonCommande || IdTypeDocTrait == sortes::Reappro)
        IdRbtnChoixTva = u"HT"_s;
    else
        IdRbtnChoixTva = RbtnChxTvaTTC->Checked() ? u"TTC"_s : u"HT"_s;
    IdRbtnListeEnvoi = u"RapideLA"_s;
    LFIdListA1 = 1;
    // The presence of a delivery name alone decides whether a separate delivery address is used;
    // the other delivery fields are not consulted.
    const bool livraison = !LFNom2.isEmpty();
    LFIdNonListYN2 = livraison ? u"AdLivRapideLB"_s : u"AdLivNormalLB"_s;
    LFIdListB2 = livraison ? 1 : 0;

    TRemiseEditeur R;
    const bool creation = Creation();
    // A new document is identified by its reserved number and sequence, an existing one by its own
    // id with sequence "0".
    R.IdNumDoc = creation ? IdRefCrDoc->Caption() : QString::number(IdDocEnModif);
    R.LblIdSeq = creation ? EdtRefSeq->Caption() : u"0"_s;
    if (IdTypeDocTrait == sortes::FactureAchat)
        IdRefExterneDoc = EdtRefFreFr->Text().trimmed();
    R.IdReferenceExterne = IdRefExterneDoc;
    R.IdWTableDoc = IdTableDoc;
    R.IdWTableLnDoc = IdTableLigne;
    R.IdWTableTiers = IdTableTiers;
    R.LgDateDocStd = docStd;
    R.LgDateEchStd = echStd;
    R.LgDateDocIso = docIso;
    R.LgDateEchIso = echIso;
    R.LgDateStringDoc = DateStringDoc;
    R.LgDateStringEch = DateStringEch;
    R.LgDateIdSemaine = SemaineIso(DateFmatIso);
    R.LblDateDoc = docStd;
    R.LgUtDdeModele = DdeModele;
    R.LgUtIdRefModele = IdRefModele;
    R.LgDateMoisDoc = DateMoisDoc;
    R.LgDateAnneeDoc = DateAnneeDoc;
    R.IdCtrleModifMontantTtc = PourCtrleModifMontantTtc;
    R.IdCtrlemodifPmtPartiel = PourCtrlemodifPmtPartiel;
    R.IdCtrlemodifPmtTotal = PourCtrlemodifPmtTotal;
    R.IdCtrlemodifPmtAttente = PourCtrlemodifPmtAttente;

    // The party is the chosen one only while its name stands as chosen.
    const QString idChoisi = LblIdClt->Caption();
    const QString idTiers = nom == EdtMemoRechTiers->Text().trimmed() ? idChoisi : u"0"_s;
    // The number is set to "0" before the editor opens, which is why the chosen one was saved in
    // idChoisi and the retained one travels in idTiers.
    LblIdClt->SetCaption(u"0"_s);
    IdCpTiers = EdtRapCP->Text().trimmed();
    IdVilleTiers = EdtRapVille->Text().trimmed();

    PourMemoTbTva = NomTbTvaEtChgtBasclt();
    // A modified document keeps the series recorded in column 12 of its line, so its rates do not
    // move with today's settings. A copy takes the series chosen for its own date.
    if (EdtTypeAction->Caption() == u"M"_s)
        PourMemoTbTva = CopieDocX == u"Y"_s ? NomTbTvaEtChgtBasclt() : LigneDoc.value(12);
    R.IdNomTableTva = PourMemoTbTva;

    // An abort inside this block ends up as a false result instead of leaving the method, so the
    // search field and party number below are still put right. The abort is then raised again at
    // the end.
    const bool fini = ui::RunHandler([&] {
        SecondControle(u"A"_s);
        Remettre(R, idTiers);
        // The copy is taken once Remettre has completed the record and before the editor receives
        // it.
        DerniereRemise = R;
        auto editeur = ui::Form::Create<TListFact>();
        editeur->Ouvrir(R, this);
        editeur->ShowModal();
    });
    EdtChxClient->SetText(QString());
    // An editor left without saving gives the header back as it was, so
    // that a second validation keeps the party.
    if (sPageControl1->ActivePageIndex() == sPageControl1->indexOf(sTabSheet2))
        LblIdClt->SetCaption(idChoisi);
    if (!fini)
        ui::Abort();
}

// Completes the record begun by NxToolButton6Click with the rest of the header's state. It has to
// follow SecondControle, which cleans the payment mode, and it also updates IdPageCtrlEchChx.
void TFrmListSaiFre::Remettre(TRemiseEditeur &R, const QString &IdTiers)
{
    R.Sorte = IdTypeDocTrait;
    R.EnvIdNomDocument = RetourNomDocument;
    R.EnvIdMessageHautA = IdMessageHautA;
    R.EnvIdMessageHautB = IdMessageHautB;
    R.EnvIdChxCcialRpt = PourMemoireChxCcialRpt;
    R.IdTypeAction = EdtTypeAction->Caption();
    // The number comes from the argument because LblIdClt already shows "0" at this point.
    R.LblIdCltFr = IdTiers;
    R.IdSelectTva = IdRbtnChoixTva;
    R.LblTxtNmCltFr = EdtListARapNom->Text();
    R.IdLgRbtnExoTva = IdRbtnExoTva;
    R.IdAffMentTvaYN = IdAffYNRegimeTva;
    R.LgUtCopieDocSur = CopieDocX;
    // Visibility is asked relative to the enclosing box, so the answer reflects the tab chosen
    // even if the form itself is hidden at that moment.
    IdPageCtrlEchChx = Gbdate->isVisibleTo(GbxEch) ? u"1"_s : u"2"_s;
    R.IdPageControl = IdPageCtrlEchChx;
    R.LblIdEch = IdCbxNbJoursEch;
    R.LblIdPmt = EdtReportModePmt->Text();
    // These hold the postcode and town as typed in the header, since validation refreshed them
    // just before; the party's stored values may differ.
    R.IdTiersCP = IdCpTiers;
    R.IdTiersVille = IdVilleTiers;
    R.IdUtilListA1 = LFIdListA1;
    R.IdNonListAYN1 = IdRbtnListeEnvoi;
    R.Civ1 = EdtCiviliteTiers->Text().trimmed();
    R.Nom1 = EdtListARapNom->Text().trimmed();
    R.AdrA1 = EdtRapAdrA->Text().trimmed();
    R.AdrB1 = EdtRapAdrB->Text().trimmed();
    R.Cp1 = EdtRapCP->Text().trimmed();
    R.Ville1 = EdtRapVille->Text().trimmed();
    R.Pays1 = EdtPaysTiers->Text().trimmed();
    R.TvaInt1 = EdtTvaTiers->Text().trimmed();
    R.IdUtilListB2 = LFIdListB2;
    R.IdNonListBYN2 = LFIdNonListYN2;
    R.Civ2 = LFCiv2;
    R.Nom2 = LFNom2;
    R.AdrA2 = LFAdrA2;
    R.AdrB2 = LFAdrB2;
    R.Cp2 = LFCp2;
    R.Ville2 = LFVille2;
    R.Pays2 = LFPays2;
    // A copy always takes the new document's reference. Otherwise the second reference is used,
    // falling back to the first when it is empty.
    R.EnvDcIdRefExt2Frm =
        CopieDocX == u"Y"_s || IdRefExt2Frm.isEmpty() ? IdRefExterneDoc : IdRefExt2Frm;
    R.IdDocXMvtStk = IdOuvDocXMvtStk;
    R.IdCodeMentionSiExo = RecupIdMentionTvaSiExo();
    R.IdPrEcIdEtat = IdRefEtat;
    R.IdPrEcTxtMemoCmt = IdTxtMemoCmt;
    R.IdPrEcRefLgTbCmt = IdRefLgTbCmt;
    R.IdPrEcTxtFichSiteCmt = IdTxtFichSiteCmt;
    // The box counts only for delivery notes and orders; for other kinds the answer is "N" even if
    // it is ticked.
    R.IdPrEcChiffrageBlBdcYN =
        (IdTypeDocTrait == sortes::BonLivraison || IdTypeDocTrait == sortes::BonCommande) && ChkChiffrageDoc->Checked()
            ? u"Y"_s
            : u"N"_s;
    if (IdTypeDocTrait == sortes::FactureAchat) {
        R.EdtAchTTCFre = EdtMontantFreFr->Text();
        // Set only when an existing purchase is reopened; in other cases the record keeps its
        // initial value.
        if (EdtTypeAction->Caption() == u"M"_s)
            R.PremierLancmtModifAchat = true;
    }
}

void TFrmListSaiFre::sButton2Click()
{
    auto dialogue = ui::Form::Create<TFrmAdressListe>(*this);
    dialogue->ShowModal();
}
