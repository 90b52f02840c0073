// The line dialog's products: the search typed in its search field, the
// product forms it opens (list, card, tree), and the transfer of a product's
// row into the line.

#include <exception>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/money.h"
#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "documents/company_settings.h"
#include "documents/line/frm_sai_ligne.h"
#include "documents/line/line_amounts.h"
#include "platform/ui/menus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kErreurDestination = u"Erreur de destination - report données prdts"_s;

// The request of the product form for a line: the product goes back to the
// dialog that asked.
TFormRequest Requete(TFrmSaiLigne &Dialogue, const TOuvertureListeProduits &Ouverture)
{
    TFormRequest r;
    r.Remettre(Ouverture);
    // Cible is the way back: the form opened hands the chosen id to this dialog through
    // RecevoirProduit.
    r.Cible = &Dialogue;
    return r;
}

// The product list that picks for a line, searched by Recherche.
TOuvertureListeProduits ListePourLigne(const QString &Recherche = {})
{
    TOuvertureListeProduits o;
    o.Mode = TModeProduits::Document;
    o.Recherche = Recherche;
    return o;
}

} // namespace

// The id is read as a number and written back as plain digits, so ReportDonneePrdt picks the id
// column and, with "=", compares numbers: " 12 " becomes TbPrdt_NmIdPrdt = 12.
void TFrmSaiLigne::RecevoirProduit(const QString &IdProduit)
{
    // The picker's id is a whole key: 12 never takes 120.
    EdtPrdtBase->SetText(QString::number(EntierStrict(IdProduit.trimmed())));
    ReportDonneePrdt(EdtPrdtBase->Text(), 1, u"="_s, QString());
}

// Enter with text searches, Enter in an empty field opens the list, Tab does neither; Enter and
// Tab both end on the quantity. Other keys leave early, after Backspace or an empty field has
// cleared the result label.
void TFrmSaiLigne::EdtChxPrdtKeyPress(QChar &Key)
{
    ArretHintSiKeyPress = u"Y"_s;
    const QString texte = EdtRechPrdt->Text().trimmed();
    if (Key == u'\b' || texte.isEmpty())
        LblResultatRecherche->SetCaption(QString());
    if (Key != u'\r' && Key != u'\t')
        return;
    const bool entree = Key == u'\r';
    // Key is a reference, so the caller gets a null character back in place of Enter or Tab;
    // entree remembers which of the two it was.
    Key = QChar();
    // Blanks alone run neither the search nor the list.
    if (entree && !texte.isEmpty())
        ProcedurePrdts(u"enter"_s);
    else if (entree && EdtRechPrdt->Text().isEmpty())
        ListeProduits();
    EdtQte->setFocus();
}

// The number of matches decides: one is transferred at once, several open the list on the same
// text, none leads to the offer to create the product. The result tells whether something matched,
// so it is false even when the user goes on to create one.
bool TFrmSaiLigne::ProcedurePrdts(const QString &)
{
    const QString texte = EdtRechPrdt->Text().trimmed();
    const int n = Principal->NbOccurStrgTableChamp(u"TbPrdt"_s, u"TbPrdt_NmIdPrdt"_s, u"TbPrdt_Designation"_s, texte);
    if (n == 1) {
        ReportDonneePrdt(texte, 1, u"LIKE"_s, u"%"_s);
        return true;
    }
    if (n > 1) {
        if (TFormOpeners::Instance().Has(formes::ListeProduits)) {
            TFormOpeners::Instance().Open(*Principal, formes::ListeProduits, Requete(*this, ListePourLigne(texte)));
        }
        return true;
    }
    if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Ce produit (ou service) n'existe pas - Souhaitez-vous le créer maintenant ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
        NouveauProduit();
    return false;
}

// Counts first so that a search by button with no match ends on a label, without the creation
// question ProcedurePrdts would ask.
bool TFrmSaiLigne::ProcedurePrdtsClicBtn(const QString &depart)
{
    const QString texte = EdtRechPrdt->Text().trimmed();
    if (Principal->NbOccurStrgTableChamp(u"TbPrdt"_s, u"TbPrdt_NmIdPrdt"_s, u"TbPrdt_Designation"_s, texte) == 0) {
        LblResultatRecherche->SetCaption(u"> Cette recherche ne donne aucun résultat... < "_s);
        return false;
    }
    return ProcedurePrdts(depart);
}

void TFrmSaiLigne::BtnRecherchePrdtEtServBClick()
{
    LblResultatRecherche->SetCaption(QString());
    IdNomTablePrdt = u"TbPrdt"_s;
    if (!EdtRechPrdt->Text().trimmed().isEmpty()) {
        ProcedurePrdtsClicBtn(u"enter"_s);
        return;
    }
    // The field is empty or blank here, so a made-up Enter reuses the key handler: an empty field
    // opens the list, blanks just move to the quantity.
    QChar entree(u'\r');
    EdtChxPrdtKeyPress(entree);
}

void TFrmSaiLigne::ReportDonneePrdt(const QString &Qua, int, const QString &OperA, const QString &OperB)
{
    // Both tests below are ranges, so they depend on the order of the constants in sortes; an
    // empty or unreadable IdTypeDocX gives 0.
    const int sorte = IdTypeDocX.toInt();
    const bool vente = sorte >= sortes::Facture && sorte <= sortes::BonLivraison;
    const bool achat = sorte >= sortes::BonCommande && sorte <= sortes::Reappro;
    const QString colonne = QueDesChiffres(Qua.trimmed()) ? u"TbPrdt_NmIdPrdt"_s : u"TbPrdt_Designation"_s;
    QString sql;
    // An id with "=" is compared as a number. Anything else compares upper-cased text: "vis" with
    // LIKE and "%" gives UPPER(TbPrdt_Designation) LIKE UPPER('vis%'). When several rows match,
    // the order by id makes the lowest id the one transferred.
    if (OperA == u"="_s && colonne == u"TbPrdt_NmIdPrdt"_s)
        sql = u"SELECT * FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + QString::number(EntierStrict(Qua.trimmed()));
    else
        sql = u"SELECT * FROM TbPrdt WHERE UPPER("_s + colonne + u") "_s + (OperA == u"="_s ? u"="_s : u"LIKE"_s) +
              u" UPPER("_s + QuotedStr(Qua + OperB) + u") ORDER BY TbPrdt_NmIdPrdt"_s;
    // qQuery belongs to Principal and stays open on the product's row until the last champ call
    // below, so the methods called meanwhile must not run another request on it. Fermeture closes
    // it on each way out, an early return or an exception included.
    TKLDQuery &q = *Principal->qQuery;
    struct Fermeture {
        TKLDQuery &Q;
        ~Fermeture() { Q.Close(); }
    } fermeture{q};
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    if (q.Eof())
        return;
    // NULL and blanks both come out as an empty string, so one isEmpty test covers them.
    const auto champ = [&q](const char *Nom) {
        const auto &f = q.FieldByName(Nom);
        return f.IsNull() ? QString() : QString::fromStdString(f.AsString()).trimmed();
    };
    EdtPrdtBase->SetText(champ("TbPrdt_NmIdPrdt"));
    EdtPrdtExt->SetText(champ("TbPrdt_Code_Ext"));
    if (vente) {
        EdtEcrLgDesignation->SetText(champ("TbPrdt_Designation"));
        EdtRemise->SetText(champ("TbPrdt_Remise"));
    } else if (achat) {
        EdtEcrLgDesignation->SetText(champ("TbPrdt_DesignationAchat"));
        EdtRemise->SetText(champ("TbPrdt_RemiseAchat"));
    } else {
        ui::ShowMessage(kErreurDestination);
    }
    Prdt_Commentaire_Titre = champ("TbPrdt_Commentaire_Titre");
    Prdt_Commentaire_01 = champ("TbPrdt_Commentaire_01");
    Prdt_Commentaire_02 = champ("TbPrdt_Commentaire_02");
    Prdt_Commentaire_03 = champ("TbPrdt_Commentaire_03");
    Prdt_Commentaire_04 = champ("TbPrdt_Commentaire_04");
    Prdt_Commentaire_05 = champ("TbPrdt_Commentaire_05");
    const QString stock = champ("TbPrdt_Qte_StkActuel");
    LblInfosStock->setVisible(FctLngIdGestionStkYN() == u"Y"_s && !stock.isEmpty());
    LblInfosStock->SetCaption(u"Stock actuel: "_s + stock);
    if (sorte >= sortes::Facture && sorte <= sortes::Reappro) {
        // The column follows the document kind: 8 reads TbPrdt_Reports_Doc08. The temporary bytes
        // behind constData live until the end of the statement, which covers the champ call.
        Prdt_Organisation_Reports = champ(QStringLiteral("TbPrdt_Reports_Doc0%1").arg(sorte).toLatin1().constData());
        LanctReportsTitreComs();
    } else {
        ui::ShowMessage(kErreurDestination);
    }
    MsgAlerteActifYNPrdt = champ("TbPrdt_Msg_Actif");
    MsgAlerteTextePrdt = champ("TbPrdt_Txt_Msg");
    const int pu = DecimalesPrixUnitaire(ArrondisPuGlob);
    // A price that cannot be rounded is kept as stored rather than lost. For a sale, the line's
    // base decides which price field is filled, the same one the amounts start from; the purchase
    // price goes in without this rounding.
    const auto prix = [&](const QString &Texte) { return ArrondiTexte(Texte, pu).value_or(Texte); };
    if (vente && IdTvaHtTtcSel == u"TTC"_s)
        EdtPrxUnitTTC->SetText(prix(champ("TbPrdt_Prix_VteTTC")));
    else if (vente)
        EdtPU->SetText(prix(champ("TbPrdt_Prix_VteHT")));
    else if (achat)
        EdtPU->SetText(champ("TbPrdt_Prix_Achat"));
    else
        ui::ShowMessage(kErreurDestination);
    RenvoiCbxValTva(champ("TbPrdt_Tva"));
    RenvoiCbxChoixUnite(champ("TbPrdt_Unite"));
    // The designation and reference fields must be filled by now: the stock decision copies them
    // as the memos that later tell whether the line still names this product. The two empty
    // arguments matter on opening only.
    RepereProduitMvtPrevGbxYN(u"Report"_s, QString(), QString(), champ("TbPrdt_Stockable"), champ("TbPrdt_NmIdPrdt"),
                              champ("TbPrdt_Code_Ext"), champ("TbPrdt_Designation"), stock,
                              champ("TbPrdt_Stock_alerte"));
    LanctMsgAlertePrdt();
    EdtQte->setFocus();
}

// Option 1 carries title and comments, 2 the title, 3 the comments, 4 neither; a text that is no
// number carries both. What is not carried is cleared, so option 4 empties the six fields, while
// an empty option leaves them alone.
void TFrmSaiLigne::LanctReportsTitreComs()
{
    ui::Edit *const coms[] = {EdtCom1, EdtCom2, EdtCom3, EdtCom4, EdtCom5};
    const QString produit[] = {Prdt_Commentaire_01, Prdt_Commentaire_02, Prdt_Commentaire_03, Prdt_Commentaire_04,
                               Prdt_Commentaire_05};
    const QString option = Prdt_Organisation_Reports.trimmed();
    if (option.isEmpty())
        return;
    bool nombre = false;
    const int n = option.toInt(&nombre);
    if (nombre && (n < 1 || n > 4)) {
        ui::ShowMessage(kErreurDestination);
        return;
    }
    const bool titre = !nombre || n == 1 || n == 2;
    const bool commentaires = !nombre || n == 1 || n == 3;
    EdtTitre->SetText(titre ? Prdt_Commentaire_Titre : QString());
    for (int i = 0; i < 5; ++i)
        coms[i]->SetText(commentaires ? produit[i] : QString());
}

QString TFrmSaiLigne::VerifDossLctMsgYNPrdt()
{
    const QString v =
        ParamDossier(*Principal, u"Doss_MsgActivPrdtsYN"_s, u"TbDoss_MsgActivPrdtsYN"_s, u"N"_s).trimmed();
    return v.isEmpty() ? u"N"_s : v;
}

void TFrmSaiLigne::LanctMsgAlertePrdt()
{
    // The message needs "Y" from both the company and the product. A std::exception here is
    // swallowed, so the transfer still reaches its last step, the focus on the quantity.
    try {
        if (VerifDossLctMsgYNPrdt() == u"Y"_s && MsgAlerteActifYNPrdt == u"Y"_s)
            Principal->TskMessageBox(0, QString(), QString(), MsgAlerteTextePrdt, u"Message / produit - service."_s,
                                     0);
    } catch (const std::exception &) {
    }
}

void TFrmSaiLigne::RenvoiCbxValTva(const QString &Valtva)
{
    InitCbxTva();
    if (Valtva.isEmpty())
        return;
    // Entry 0 is skipped and codes are compared as text. A code not in the list leaves no
    // selection, but still goes into EdtCodeTva, the field the checks and the written row read.
    int trouve = -1;
    for (int i = 1; i < CbxTxTvaS->Count(); ++i)
        if (QString::number(CbxTxTvaS->Object(i)) == Valtva)
            trouve = i;
    CbxTxTvaS->SetItemIndex(trouve);
    EdtCodeTva->SetText(Valtva);
}

void TFrmSaiLigne::RenvoiCbxChoixUnite(const QString &ValUnit)
{
    InitCbxUnite();
    if (ValUnit.isEmpty())
        return;
    // Same search as for the tax rate: with no match nothing is selected, while EdtCodeUnite keeps
    // the code written to ColIdUnite.
    int trouve = -1;
    for (int i = 1; i < CbxChoixUnite->Count(); ++i)
        if (QString::number(CbxChoixUnite->Object(i)) == ValUnit)
            trouve = i;
    CbxChoixUnite->SetItemIndex(trouve);
    EdtCodeUnite->SetText(ValUnit);
}

void TFrmSaiLigne::NouveauProduit()
{
    if (!TFormOpeners::Instance().Has(formes::FicheProduit))
        return;
    // The text searched becomes the designation proposed on the new card.
    TOuvertureListeProduits fiche;
    fiche.Mode = TModeProduits::Document;
    fiche.Fiche = true;
    fiche.Saisie = TSaisieListe::Creation;
    fiche.Designation = EdtRechPrdt->Text().trimmed();
    TFormOpeners::Instance().Open(*Principal, formes::FicheProduit, Requete(*this, fiche));
}

void TFrmSaiLigne::ListeProduits()
{
    if (TFormOpeners::Instance().Has(formes::ListeProduits))
        TFormOpeners::Instance().Open(*Principal, formes::ListeProduits, Requete(*this, ListePourLigne()));
}

void TFrmSaiLigne::ArboProduits()
{
    if (!TFormOpeners::Instance().Has(formes::ArborescenceProduits))
        return;
    TFormRequest r;
    r.insert(arborescence::RetourClic, u"L"_s);
    r.Cible = this;
    TFormOpeners::Instance().Open(*Principal, formes::ArborescenceProduits, r);
}

void TFrmSaiLigne::ReprisePrdt()
{
    try {
        const QString id = EdtPrdtBase->Text().trimmed();
        // The card opens for modification only while the id still counts exactly one row in
        // TbPrdt; otherwise the list opens instead. An exception on the way ends the command
        // without a message.
        const QString n = Principal->InterroX(u"SELECT COUNT(*) From TbPrdt WHERE TbPrdt_NmIdPrdt = "_s +
                                              QString::number(EntierStrict(id)));
        if (n.trimmed() == u"1"_s && TFormOpeners::Instance().Has(formes::ListeProduits)) {
            TOuvertureListeProduits fiche;
            fiche.Mode = TModeProduits::Modification;
            fiche.Fiche = true;
            fiche.IdProduit = EntierStrict(id);
            TFormOpeners::Instance().Open(*Principal, formes::ListeProduits, Requete(*this, fiche));
        } else {
            ListeProduits();
        }
    } catch (const std::exception &) {
    }
}
