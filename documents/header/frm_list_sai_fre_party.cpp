// The party of the document header: search by number or name, the picker,
// the party row copied into the header, automatic creation from the typed
// address, clearing the address and the party's alert.

#include <exception>

#include "app/core/openers/form_openers.h"
#include "app/core/services/party_lookup.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/company_settings.h"
#include "documents/header/frm_list_sai_fre.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kSelecteur = formes::SelecteurTiers;

bool Oui(int Reponse) { return Reponse == ui::mrYes; }

} // namespace

// The picker is opened from this file through here, so the party kind, the owner form and the
// picker's key stay the same on each path. Callers vary only three things: the record page or the
// list, the search text, and a name for a new record.
bool TFrmListSaiFre::OuvrirSelecteur(bool PageFiche, const QString &Recherche, const QString &Nom)
{
    return OuvrirListeTiersDocument(*Principal, kSelecteur, this, IdTypeTiers, PageFiche, Recherche, Nom);
}

// Takes the party chosen in the picker and writes its number, name and address into the header.
// Payment mode, due days and alert are not touched here; those come from ReportDonneeClient and
// ChgtChoixTiersMajCtrls.
void TFrmListSaiFre::RecevoirTiers(const TPickedParty &Tiers)
{
    LblIdClt->SetCaption(Tiers.Id);
    EdtChxClient->SetText(u"..."_s);
    EdtListARapNom->SetText(Tiers.Nom);
    // The name goes into both the visible field and this memo. Validation compares the two and
    // keeps the party number only when they are equal, so a change that fills one must fill the
    // other.
    EdtMemoRechTiers->SetText(Tiers.Nom);
    EdtCiviliteTiers->SetText(Tiers.Civilite);
    EdtRapAdrA->SetText(Tiers.AdrA);
    EdtRapAdrB->SetText(Tiers.AdrB);
    EdtRapCP->SetText(Tiers.CP);
    EdtRapVille->SetText(Tiers.Ville);
    EdtPaysTiers->SetText(Tiers.Pays);
    EdtTvaTiers->SetText(Tiers.Tva);
}

QString TFrmListSaiFre::ControleEtatCtrlTiers(const QString &EtatCtrlTiers) { return EtatTiers(EtatCtrlTiers); }

// Which key does what is decided by ToucheChampTiers; this method only supplies the two actions.
// The first runs the search on the typed text, the second opens the picker with no search text and
// empties the field afterwards.
void TFrmListSaiFre::EdtChxClientKeyPress(QChar &Key)
{
    ToucheChampTiers(Key, EdtChxClient->Text(), [this] { ProcedureClient(u"enter"_s); },
                     [this] {
                         OuvrirSelecteur(false, QString(), QString());
                         EdtChxClient->SetText(QString());
                     });
}

// The argument is ignored: the text is read from the search field, so a caller must fill that
// field first. The result is true whatever the search finds, and therefore says nothing about
// whether a party was loaded.
bool TFrmListSaiFre::ProcedureClient(const QString &)
{
    const QString texte = EdtChxClient->Text().trimmed();
    // The number of rows whose number or name matches is worked out first and handed over with
    // three actions: load the party, ask whether to create it, open the picker. SuiteTiersSaisi
    // picks among them.
    SuiteTiersSaisi(
        texte, Principal->NbOccurStrgTableChamp(IdTableTiers, u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s, texte),
        [&] {
            ReportDonneeClient(texte, 1, u"LIKE"_s, u"%"_s);
            // The search has just put the party's number into LblIdClt, and this call starts from
            // that number. Without it the address would be filled in but the payment mode, due
            // date and alert would not follow.
            ChgtChoixTiersMajCtrls(LblIdClt->Caption());
        },
        [&] {
            return Oui(Principal->TskMessageDlgBs(
                0, QString(), QString(),
                PrefCeSeulmt + StrChxTiersClientFrn + u" n'existe pas - Souhaitez-vous le créer maintenant ?"_s,
                ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0));
        },
        [this](bool Fiche, const QString &Recherche, const QString &Nom) { OuvrirSelecteur(Fiche, Recherche, Nom); });
    return true;
}

// Reads one party row and spreads it over the header by column position, so the indexes below
// depend on the column order of SqlTiersDocument. The search passes LIKE with a percent sign; a
// reload by number passes an equals sign and no suffix.
void TFrmListSaiFre::ReportDonneeClient(const QString &Qua, int oussa, const QString &OperA, const QString &OperB)
{
    Principal->InterroLigneX(SqlTiersDocument(IdTableTiers, Qua, OperA, OperB));
    QStringList l;
    // The row is copied out of TslIntLx, which other queries of this form also use for their
    // results. Columns that did not come back are filled with empty strings, so a short row gives
    // blanks instead of a bad index.
    for (int i = 0; i < ColonnesTiersDocument().size(); ++i)
        l << (i < Principal->TslIntLx.Count() ? Principal->TslIntLx.Strings(i) : QString());
    // Destination 2 stops after the query: the row stays in TslIntLx and the header is left alone.
    // Destination 1 fills the header, and other values are reported as an error.
    if (oussa == 2)
        return;
    if (oussa != 1) {
        ui::ShowMessage(u"Erreur de destination 1314"_s);
        return;
    }
    LblIdClt->SetCaption(l[0]);
    // An empty setting becomes a usable code: "0" for the mode and the days, "1" for the due date
    // tab. ChgtChoixTiersMajCtrls later passes these three to the controls, so a party without
    // terms still selects something definite.
    RetourChgtTiersMode = l[4].isEmpty() ? u"0"_s : l[4];
    RetourChgtTiersEch = l[5].isEmpty() ? u"0"_s : l[5];
    RetourChgtTiersOnglet = l[6].isEmpty() ? u"1"_s : l[6];
    RetourChgtCcialRpt = l[22];
    MsgAlerteActifYN = l[7];
    MsgAlerteTexte = l[8];
    IdCpTiers = l[2];
    IdVilleTiers = l[3];
    EdtListARapNom->SetText(l[1]);
    EdtRapAdrA->SetText(l[10]);
    EdtRapAdrB->SetText(l[11]);
    EdtRapCP->SetText(IdCpTiers);
    EdtRapVille->SetText(IdVilleTiers);
    EdtPaysTiers->SetText(l[13]);
    // Same text as the name field above, which marks the name as the chosen party's own until
    // someone types in it.
    EdtMemoRechTiers->SetText(l[1]);
    IdYNAdrLiv = u"N"_s;
    // The delivery address is copied only when column 21 holds "Y". Filling LFNom2 matters beyond
    // display: at validation a non-empty LFNom2 is what makes the document carry a separate
    // delivery address.
    if (l[21] == u"Y"_s) {
        IdYNAdrLiv = u"Y"_s;
        EdtInfAdrLivLB->SetText(l[14]);
        LFNom2 = l[14];
        LFAdrA2 = l[15];
        LFAdrB2 = l[16];
        LFCp2 = l[18];
        LFVille2 = l[19];
        LFPays2 = l[20];
    }
}

// Brings payment mode, due date and alert into line with the party number in LblIdClt; the
// argument is not used. A party in state "T" supplies its own terms, otherwise the creation
// defaults apply.
void TFrmListSaiFre::ChgtChoixTiersMajCtrls(const QString &)
{
    const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
    // Reloading by exact number overwrites the name and address fields with the party's row, so
    // anything typed there before this call is lost.
    if (tiers)
        ReportDonneeClient(LblIdClt->Caption().trimmed(), 1, u"="_s, QString());
    if (!tiers) {
        MontrerModeEch(IdEchOnglet1D2C(), true);
        bool ok = false;
        // The default must be a whole number before it can be looked up in the combo: "30" passes,
        // while an empty text or "30 j" shows the message and aborts, leaving the remaining steps
        // undone.
        MoyDePmtCreation().toInt(&ok);
        if (!ok) {
            ui::ShowMessage(u"La date d'échéance ne peut être mise à jour [Vérifiez les dates]"_s);
            ui::Abort();
        }
        SelectionnerDansCombo(CbxPmt, MoyDePmtCreation());
        EcheanceMajCreation().toInt(&ok);
        if (!ok) {
            ui::ShowMessage(u"La date de paiement ne peut être mise à jour [Vérifiez les dates]"_s);
            ui::Abort();
        }
        SelectionnerDansCombo(CbxEchJours, EcheanceMajCreation());
    } else {
        MontrerModeEch(RetourChgtTiersOnglet, true);
        SelectionnerDansCombo(CbxEchJours, RetourChgtTiersEch);
        SelectionnerDansCombo(CbxPmt, RetourChgtTiersMode);
    }
    // Both branches meet here once the combos hold their new choice. The follow-up of the two
    // combos comes before the due date is encoded, and the alert is shown last, when the header is
    // already up to date.
    CbxPmtRepercution();
    CbxEchJoursRepercution();
    EssaiEncodeDateEch();
    LanctMsgAlerte();
}

// Suppliers and customers have separate company settings for alerts; a party kind other than
// supplier falls under the customer one.
QString TFrmListSaiFre::VerifDossLctMsgYN()
{
    if (IdTypeTiers == sortes_tiers::Fournisseurs)
        return ParamDossier(*Principal, u"Doss_MsgActivFeurYN"_s, u"TbDoss_MsgActivFeurYN"_s, u"N"_s);
    return ParamDossier(*Principal, u"Doss_MsgActivCltYN"_s, u"TbDoss_MsgActivCltYN"_s, u"N"_s);
}

void TFrmListSaiFre::LanctMsgAlerte()
{
    // Two switches must both be "Y": the company's setting for this party kind and the party's own
    // flag, which ReportDonneeClient loaded. The text shown is also kept in AlerteAffichee.
    if (VerifDossLctMsgYN() == u"Y"_s && MsgAlerteActifYN == u"Y"_s) {
        AlerteAffichee = MsgAlerteTexte;
        const QString titre =
            IdTypeTiers == sortes_tiers::Fournisseurs ? u"Message - Fournisseur"_s : u"Message - "_s + StrChxTiersClientFrn;
        Principal->TskMessageBox(0, QString(), QString(), MsgAlerteTexte, titre, 0);
    }
}

void TFrmListSaiFre::sBtnChoixListCltFrClick()
{
    // With an empty field the button imitates the Enter key and lets the key handler decide. With
    // text in it, the picker opens directly and the text is not passed on. The field ends up empty
    // in both cases.
    if (EdtChxClient->Text().trimmed().isEmpty()) {
        QChar cr(u'\r');
        EdtChxClientKeyPress(cr);
    } else {
        OuvrirSelecteur(false, QString(), QString());
    }
    EdtChxClient->SetText(QString());
}

void TFrmListSaiFre::SBtnCreaNvFRCLOuvFrmClick()
{
    // The typed text is offered as the new record's name only while no party is held, that is
    // while the number is "0". With a party already chosen, the record page opens without a name.
    const QString nom = LblIdClt->Caption() == u"0"_s ? EdtChxClient->Text().trimmed() : QString();
    OuvrirSelecteur(true, QString(), nom);
    EdtChxClient->SetText(QString());
}

// Creates a party from the typed address in a fixed order: required fields, confirmation,
// duplicate name, new number, insertion, then the header is linked to the new row. Each early
// return leaves the party table unchanged.
void TFrmListSaiFre::SBtnAjoutTiersAutomClick()
{
    const QString nom = EdtListARapNom->Text().trimmed();
    if (nom.isEmpty() || EdtRapCP->Text().trimmed().isEmpty() || EdtRapVille->Text().trimmed().isEmpty()) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"[Informations insuffisantes]\rMerci d'indiquer le nom, le code postal et la ville."_s,
                                 kRemarque, 0);
        return;
    }
    if (!Oui(Principal->TskMessageDlgBs(0, QString(), QString(),
                                        u"Création automatique "_s + PrefDunNouveau + StrChxTiersClientFrn + u"..."_s +
                                            u"\r"_s + u"Voulez-vous créer automatiquement "_s + PrefCeNouveau +
                                            StrChxTiersClientFrn + u" ?"_s,
                                        ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0)))
        return;
    // A duplicate name is a warning, not a ban. The first click shows it, sets DejaPasse to "Y"
    // and stops; a further click finds the flag set and goes on to create the party under the same
    // name.
    if (Principal->ControleNmExisteDejaTiers(IdTypeTiers, nom) == u"Y"_s && DejaPasse == u"N"_s) {
        const QString titre = u"Remarque avant validation..."_s;
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Un "_s + StrChxTiersClientFrn + u" porte déjà le même nom."_s + u"\r"_s +
                                     u"Si nécessaire procéder au changement du nom sinon valider ou recommencer."_s,
                                 titre, 0);
        DejaPasse = u"Y"_s;
        return;
    }
    // The number has to be worked out before the insertion, because CreationClient takes it from
    // IdMaxListeTiersCrAutom and not from an argument.
    SelectMaxListeTiersCrAutom();
    CreationClient();
    LblIdClt->SetCaption(IdMaxListeTiersCrAutom);
    EdtChxClient->SetText(u"..."_s);
    // Storing the name here makes it equal to the name field, so validation accepts the new number
    // instead of sending "0".
    EdtMemoRechTiers->SetText(nom);
    Principal->TskMessageBox(0, QString(), QString(),
                             PrefLAppostLe + StrChxTiersClientFrn + u" n° "_s + IdMaxListeTiersCrAutom +
                                 u" vient d'être crée."_s + u"\r"_s,
                             kRemarque, 0);
}

void TFrmListSaiFre::SelectMaxListeTiersCrAutom()
{
    // An empty table is handled apart because Max over no rows yields NULL, which is not a number
    // to add to. The first party therefore gets "1"; with 41 as the highest number, the next gets
    // "42".
    if (Principal->InterroX(u"Select Count(*) From "_s + IdTableTiers).trimmed() == u"0"_s) {
        IdMaxListeTiersCrAutom = u"1"_s;
        return;
    }
    const QString max = Principal->InterroX(u"Select Max(TbDCF_NmIdCltFr) From "_s + IdTableTiers);
    IdMaxListeTiersCrAutom = QString::number(EntierStrict(max.trimmed()) + 1);
}

void TFrmListSaiFre::CreationClient()
{
    // The party table's columns from the first to TbDCF_PictoHeight, in
    // table order; the typed values go to theirs, every other stays NULL.
    static const char *const kColonnes[] = {
        "TbDCF_NmIdCltFr", "TbDCF_NmIdDoss", "TbDCF_RefExt", "TbDCF_Civilite", "TbDCF_Nom", "TbDCF_Adr1",
        "TbDCF_Adr2", "TbDCF_Adr3", "TbDCF_CP", "TbDCF_Ville", "TbDCF_Pays", "TbDCF_Tel", "TbDCF_Fax",
        "TbDCF_Portable", "TbDCF_Mail", "TbDCF_Site_web", "TbDCF_Stock", "TbDCF_Mode_Rglt", "TbDCF_Ech_Rglt",
        "TbDCF_Escp", "TbDCF_Ech_Onglet1D2C", "TbDCF_Div_Param", "TbDCF_Tx_Escp", "TbDCF_Cpt_Cpta",
        "TbDCF_Cpt_An", "TbDCF_Ccial", "TbDCF_Contact", "TbDCF_Siret_siren", "TbDCF_Ape", "TbDCF_Tva_Int",
        "TbDCF_Typ_Tva", "TbDCF_Taux_def", "TbDCF_Nom_liv", "TbDCF_Adr1_liv", "TbDCF_Adr2_liv",
        "TbDCF_Adr3_liv", "TbDCF_CP_liv", "TbDCF_Ville_liv", "TbDCF_Pays_liv", "TbDCF_Nom_trp",
        "TbDCF_Adr1_trp", "TbDCF_Adr2_trp", "TbDCF_Adr3_trp", "TbDCF_CP_trp", "TbDCF_Ville_trp",
        "TbDCF_Pays_trp", "TbDCF_Blocage", "TbDCF_Visible", "TbDCF_Relancable", "TbDCF_Devise",
        "TbDCF_Rib_Bque", "TbDCF_Rib_Guichet", "TbDCF_Rib_Compte", "TbDCF_Rib_Cle", "TbDCF_Rib_NmTire",
        "TbDCF_CodeSwift", "TbDCF_Iban", "TbDCF_Geoloc", "TbDCF_Qd_Msg", "TbDCF_Txt_Msg", "TbDCF_Msg_Actif",
        "TbDCF_Incoterm", "TbDCF_Comt", "TbDCF_Date_creation", "TbDCF_Doss_ratach", "TbDCF_Commun_doss",
        "TbDCF_Nbenvoi_fres", "TbDCF_Div", "TbDCF_Mt_ass_crd", "TbDCF_En_cours_max", "TbDCF_Gt_Decen",
        "TbDCF_Remise", "TbDCF_Remise_Y_N", "TbDCF_DateCrea", "TbDCF_Groupe", "TbDCF_Disp",
        "TbDCF_ProspectY_N", "TbDCF_ParticulierY_N", "TbDCF_AppTjrsAdrLivY_N", "TbDCF_InterditCdeY_N",
        "TbDCF_MotifInterditCde", "TbDCF_ChiffrageBLY_N", "TbDCF_IdDoc", "TbDCF_NbDupDoc1", "TbDCF_NbDupDoc2",
        "TbDCF_NbDupDoc3", "TbDCF_NbDupDoc4", "TbDCF_NbDupDoc5", "TbDCF_NbDupDoc6", "TbDCF_NbDupDoc7",
        "TbDCF_NbDupDoc8", "TbDCF_PictoNom", "TbDCF_PictoAffichageYN", "TbDCF_PictoZoomVal",
        "TbDCF_PictoExtension", "TbDCF_PictoWidth", "TbDCF_PictoHeight"};
    // To fill a further column, add it here under the exact spelling used in the list above. A key
    // missing from that list would be ignored without any message, since the loop walks the list
    // and not this table.
    const QHash<QString, QString> valeurs = {
        {u"TbDCF_NmIdCltFr"_s, IdMaxListeTiersCrAutom},
        {u"TbDCF_Nom"_s, EdtListARapNom->Text()},
        {u"TbDCF_Adr1"_s, EdtRapAdrA->Text()},
        {u"TbDCF_Adr2"_s, EdtRapAdrB->Text()},
        {u"TbDCF_CP"_s, EdtRapCP->Text()},
        {u"TbDCF_Ville"_s, EdtRapVille->Text()},
        // The typed country is kept too.
        {u"TbDCF_Pays"_s, EdtPaysTiers->Text()},
        {u"TbDCF_Visible"_s, u"Y"_s},
    };
    QStringList noms, vals;
    // Each turn adds one name and one value, which keeps the two lists aligned whatever the column
    // order. Values are trimmed and quoted, the number included, so 42 is written as quoted text.
    for (const char *c : kColonnes) {
        const QString nom = QString::fromLatin1(c);
        noms << nom;
        vals << QuotedStr(valeurs.value(nom).trimmed());
    }
    Principal->ExeSqlX(IdTableTiers, u"INSERT INTO "_s + IdTableTiers + u" ("_s + noms.join(u", "_s) +
                                         u") VALUES ("_s + vals.join(u", "_s) + u")"_s);
}

void TFrmListSaiFre::SBtnSupprAdresseInfosTiersClick()
{
    if (!Oui(Principal->TskMessageDlgBs(0, QString(), QString(),
                                        u"Voulez-vous effacer la totalité de l'adresse mentionnée ?"_s,
                                        ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0)))
        return;
    // Only the visible billing fields are emptied. The party number, the remembered name and the
    // delivery address stay as they were.
    for (ui::Edit *e : {EdtCiviliteTiers, EdtListARapNom, EdtRapAdrA, EdtRapAdrB, EdtRapCP, EdtRapVille,
                        EdtPaysTiers, EdtTvaTiers})
        e->SetText(QString());
}

void TFrmListSaiFre::EdtListARapNomKeyPress()
{
    // Typing in the name cuts the link with the chosen party. Validation refuses an empty name, so
    // an empty memo can never match it and the document goes out with party "0". The delivery
    // address belonged to the former party and goes too.
    EdtMemoRechTiers->SetText(QString());
    EdtInfAdrLivLB->SetText(QString());
    for (QString *s : {&LFNom2, &LFAdrA2, &LFAdrB2, &LFCp2, &LFVille2, &LFPays2})
        s->clear();
}

// When a document is modified, puts its party back into the header. The full reload at the end
// also rewrites the address fields, so the document's own stored address survives only if
// AffichagePrListAEditClt runs afterwards.
void TFrmListSaiFre::AffichagePrIdEditTiers()
{
    if (EdtTypeAction->Caption() != u"M"_s)
        return;
    Principal->InterroLigneX(u"SELECT TbDCF_Nom, TbDCF_CP, TbDCF_Ville FROM "_s + IdTableTiers +
                             u" WHERE TbDCF_NmIdCltFr = "_s + QString::number(IdCltFeurEnModif));
    if (Principal->TslIntLx.Count() >= 3) {
        IdCpTiers = Principal->TslIntLx.Strings(1);
        IdVilleTiers = Principal->TslIntLx.Strings(2);
    }
    LblIdClt->SetCaption(QString::number(IdCltFeurEnModif));
    ChgtChoixTiersMajCtrls(LblIdClt->Caption());
}

void TFrmListSaiFre::AffichagePrListAEditClt()
{
    // The size is tested before the indexes are read, so a document line that was not loaded ends
    // the method quietly. The first flag must be "1" for a stored billing address to be looked up.
    if (EdtTypeAction->Caption() != u"M"_s || LigneDoc.size() < 2 || LigneDoc[0] != u"1"_s)
        return;
    Principal->InterroLigneX(u"SELECT TbAdr_Nom, TbAdr_Adr1, TbAdr_Adr2, TbAdr_CP, TbAdr_Ville FROM TbAdr WHERE "
                             u"TbAdr_TypeIdDocX = "_s +
                             QString::number(IdDocEnModif) + u" AND TbAdr_TypeListeAB = 'LA' AND TbAdr_TypeDocId = "_s +
                             QString::number(IdTypeDocTrait));
    // A document flagged as having a billing address must have its row, so a missing one is raised
    // as an error. The delivery counterpart below simply returns in that case.
    if (Principal->TslIntLx.Count() < 5)
        throw std::runtime_error("billing address");
    EdtListARapNom->SetText(Principal->TslIntLx.Strings(0));
    EdtRapAdrA->SetText(Principal->TslIntLx.Strings(1));
    EdtRapAdrB->SetText(Principal->TslIntLx.Strings(2));
    EdtRapCP->SetText(Principal->TslIntLx.Strings(3));
    EdtRapVille->SetText(Principal->TslIntLx.Strings(4));
    // The name read back counts as the chosen one, so modifying a document without touching the
    // name keeps its party number.
    EdtMemoRechTiers->SetText(EdtListARapNom->Text());
}

void TFrmListSaiFre::AffichagePrListBEditLiv()
{
    // Document kinds beyond the purchase invoice are left out, as are documents whose second flag
    // is not "1".
    if (EdtTypeAction->Caption() != u"M"_s || IdTypeDocTrait > sortes::FactureAchat || LigneDoc.size() < 2 ||
        LigneDoc[1] != u"1"_s)
        return;
    Principal->InterroLigneX(u"SELECT TbAdr_Nom, TbAdr_Adr1, TbAdr_Adr2, TbAdr_CP, TbAdr_Ville, TbAdr_Pays FROM "
                             u"TbAdr WHERE TbAdr_TypeIdDocX = "_s +
                             QString::number(IdDocEnModif) + u" AND TbAdr_TypeListeAB = 'LB' AND TbAdr_TypeDocId = "_s +
                             QString::number(IdTypeDocTrait));
    if (Principal->TslIntLx.Count() < 6)
        return;
    // The address goes into the LF fields, of which only the name is displayed. Validation hands
    // them on to the editor as the delivery address.
    LFNom2 = Principal->TslIntLx.Strings(0);
    EdtInfAdrLivLB->SetText(LFNom2);
    LFAdrA2 = Principal->TslIntLx.Strings(1);
    LFAdrB2 = Principal->TslIntLx.Strings(2);
    LFCp2 = Principal->TslIntLx.Strings(3);
    LFVille2 = Principal->TslIntLx.Strings(4);
    LFPays2 = Principal->TslIntLx.Strings(5);
}
