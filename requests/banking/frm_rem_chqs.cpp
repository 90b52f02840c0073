/*
 * Lists the queued cheques in a grid, lets the user tick those to deposit, prints the slip and
 * then takes them off the queue. Showing the form fills the date boxes, the bank list and the
 * grid; choosing a bank copies its details into members that the print request reads later.
 * ControleEtEnvoiImpress drives the rest: check the ticks, date and bank, rewrite TbCalcul, ask
 * for confirmation, print, delete. The ticks live only in the grid and are read again at several
 * of these steps, so the grid must not be reloaded between them.
 */
#include "requests/banking/frm_rem_chqs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/values/document_kind.h"
#include "app/core/values/field_text.h"
#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/services/print_selection.h"
#include "app/core/openers/print_request.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "requests/date_entry.h"
#include "requests/banking/frm_z_bank.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Background of the day edit: magenta marks a date refused by CtrleValiditeDateRemise, and the
// next key typed there puts white back.
const QColor kBlanc(Qt::white), kMagenta(0xFF, 0x00, 0xFF);

} // namespace

// Prepares the values as ready SQL literals, indexed by the calcul constants, and hands them to
// Insertion. The document reference joins the customer name and the bank: Client A with Bank B
// gives "Client A - [Bank B]", and the name stands alone when the bank is blank after trimming.
QString SqlLigneTbCalculRc(const QString &IdTiers, const TChequeRemis &Cheque)
{
    const QString tiers = QuotedStr(IdTiers.trimmed());
    const QString nom = Cheque.NomClient.trimmed();
    const QString banque = Cheque.Banque.trimmed();
    const QString ref = banque.isEmpty() ? nom : nom + u" - ["_s + banque + u"]"_s;
    const QString date = QuotedStr(Cheque.DateCheque.trimmed());
    const QString montant = QuotedStr(Cheque.Montant.Sql());
    calcul::TLigne valeurs;
    // Columns not assigned below keep an empty SQL literal, so they still hold something that can
    // stand in a statement.
    valeurs.fill(u"''"_s);
    valeurs[calcul::TbCalc_RefInt_IdTiers] = valeurs[calcul::TbCalc_RefExt_Tiers] = tiers;
    // The cell text goes through an integer first, so the quoted value is the text of a number and
    // not whatever the cell held.
    valeurs[calcul::TbCalc_RefInt_IdDoc] = QuotedStr(QString::number(EntierStrict(Cheque.IdDoc.trimmed())));
    valeurs[calcul::TbCalc_RefExt_Doc] = QuotedStr(ref);
    valeurs[calcul::TbCalc_Date_Ech_Str] = valeurs[calcul::TbCalc_Date_Doc_Str] = date;
    valeurs[calcul::TbCalc_NiveauRlc] = u"'1'"_s;
    // A cheque has one amount: 150.00 goes alike into the total, the amount left to pay and the
    // TTC column, while the HT column is set to zero.
    valeurs[calcul::TbCalc_MontantTotal] = valeurs[calcul::TbCalc_MtResteAPayer] =
        valeurs[calcul::TbCalc_MontantTTC] = montant;
    valeurs[calcul::TbCalc_NomTiers] = QuotedStr(nom);
    valeurs[calcul::TbCalc_MontantHT] = u"'0'"_s;
    return calcul::Insertion(valeurs);
}

// Only the bank code is tested. With it present and the other three empty, their separators are
// still added and the text ends in three spaces.
QString InfoRibRemise(const QString &Banque, const QString &Guichet, const QString &Compte, const QString &Cle)
{
    if (Banque.isEmpty())
        return {};
    return u"Rib: "_s + Banque + u' ' + Guichet + u' ' + Compte + u' ' + Cle;
}

// Any other result counts as nothing printed, and ControleEtEnvoiImpress then leaves the cheques
// in TbCae.
bool PagesSorties(int ResultatMoteur) { return ResultatMoteur == kPagesSorties; }

TFrmRemChqs::TFrmRemChqs(TPrincipal &principal) : Ppal(principal)
{
    SetCaption(u"Remise de chèques à encaisser."_s);
    auto *layout = new QVBoxLayout(this);
    LblTitre = new ui::Label(this, u"LblTitre"_s, u"Remise de chèques à encaisser."_s);
    QFont bold = LblTitre->font();
    bold.setBold(true);
    LblTitre->setFont(bold);
    layout->addWidget(LblTitre);

    NextGrid1 = new ui::Grid(this, u"NextGrid1"_s);
    // A caption's place in this list is its column number, so the order must stay that of the
    // Colonne enum; otherwise values would appear under the wrong heading.
    const QStringList entetes{u"IdChq"_s,   u"IdTiers"_s, u"IdDoc"_s,   u"Date Chèque"_s,
                              u"N° client"_s, u"Nom du client"_s, u"Banque"_s, u"Montant"_s,
                              u"Date Remise souhaitée"_s, u"IdDiv"_s, u"Sélection"_s};
    for (const QString &h : entetes)
        NextGrid1->AddColumn(h);
    // Hidden columns still carry data: the cheque id is read back for the deletion, the customer
    // and document ids for the print request, the bank for the TbCalcul row.
    for (int c : {kIdChq, kIdTiers, kIdDoc, kBanque, kIdDiv})
        NextGrid1->setColumnHidden(c, true);
    NextGrid1->SetColumnAlignment(kMontant, Qt::AlignRight | Qt::AlignVCenter);
    NextGrid1->setColumnWidth(kDateChq, 100);
    NextGrid1->setColumnWidth(kNoClient, 80);
    NextGrid1->setColumnWidth(kMontant, 110);
    NextGrid1->setColumnWidth(kDateRem, 170);
    NextGrid1->setColumnWidth(kSelection, 80);
    NextGrid1->SetColumnAutoSize(kNomClient);
    NextGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(NextGrid1, 1);

    auto *selection = new QHBoxLayout;
    BtnSelTous = new ui::Button(this, u"BtnSelTous"_s, u"Sélection [Tous]"_s);
    BtnSelAucun = new ui::Button(this, u"BtnSelAucun"_s, u"Sélection [Aucun]"_s);
    selection->addStretch();
    selection->addWidget(BtnSelTous);
    selection->addWidget(BtnSelAucun);
    layout->addLayout(selection);

    auto *date = new QHBoxLayout;
    EdtJourRemise = new ui::Edit(this, u"EdtJourRemise"_s);
    EdtJourRemise->SetMaxLength(2);
    EdtJourRemise->setMaximumWidth(40);
    CbxMoisRemise = new ui::ComboBox(this, u"CbxMoisRemise"_s);
    CbxAnRemise = new ui::ComboBox(this, u"CbxAnRemise"_s);
    date->addWidget(EdtJourRemise);
    date->addWidget(CbxMoisRemise);
    date->addWidget(CbxAnRemise);
    date->addWidget(new ui::Label(this, u"LblDateRemise"_s, u"<< Date d'Edition de la remise de chèques."_s));
    date->addStretch();
    layout->addLayout(date);

    auto *banque = new QHBoxLayout;
    banque->addWidget(new ui::Label(this, u"LblBanque"_s, u"Banque de remise"_s));
    CbxSelBanque = new ui::ComboBox(this, u"CbxSelBanque"_s);
    CbxSelBanque->setMinimumWidth(260);
    banque->addWidget(CbxSelBanque);
    BtnAjoutBanque = new ui::Button(this, u"BtnAjoutBanque"_s, u"Ajout banque"_s);
    banque->addWidget(BtnAjoutBanque);
    banque->addStretch();
    NxRemChqAbandon = new ui::Button(this, u"NxRemChqAbandon"_s, u"Abandon"_s);
    RemChqEditerRemise = new ui::Button(this, u"RemChqEditerRemise"_s, u"Editer la remise"_s);
    banque->addWidget(NxRemChqAbandon);
    banque->addWidget(RemChqEditerRemise);
    layout->addLayout(banque);
    resize(900, 520);

    EdtJourRemise->OnKeyPress = [this](QChar &) { EdtJourRemise->SetColor(kBlanc); };
    CbxSelBanque->OnChange = [this] { CbxSelBanqueChange(); };
    BtnSelTous->OnClick = [this] {
        const ui::GridUpdate update(*NextGrid1);
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            Cocher(r, true);
    };
    BtnSelAucun->OnClick = [this] {
        const ui::GridUpdate update(*NextGrid1);
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            Cocher(r, false);
    };
    BtnAjoutBanque->OnClick = [this] { BtnAjoutBanqueClick(); };
    NxRemChqAbandon->OnClick = [this] { Close(); };
    RemChqEditerRemise->OnClick = [this] { ControleEtEnvoiImpress(); };
}

// Runs at each showing: today's date is proposed again and both lists are read afresh, so earlier
// ticks and the bank choice are lost.
void TFrmRemChqs::FormShow()
{
    const QDate today = Maintenant().date();
    RemplirGroupeDate(*CbxMoisRemise, *CbxAnRemise, today.year() - 4, 12, today);
    // The day is padded to two digits: the 5th shows as 05.
    EdtJourRemise->SetText(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    ChargtCbxBanque();
    ChargtLwCae();
}

// A row whose selection cell was never created has a null item and counts as unticked.
bool TFrmRemChqs::Coche(int Row) const
{
    const QTableWidgetItem *item = NextGrid1->item(Row, kSelection);
    return item && item->checkState() == Qt::Checked;
}

// Creates the checkbox cell on first use and reuses it afterwards. The flags leave out
// ItemIsEditable, so the user can toggle the box but not type in the cell.
void TFrmRemChqs::Cocher(int Row, bool Coche)
{
    QTableWidgetItem *item = NextGrid1->item(Row, kSelection);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        NextGrid1->setItem(Row, kSelection, item);
    }
    item->setCheckState(Coche ? Qt::Checked : Qt::Unchecked);
}

// The bank id travels with the entry as its attached object, and CbxSelBanqueChange reads it back
// from there; the name is never used as a key, so two banks may share one.
void TFrmRemChqs::ChargtCbxBanque()
{
    CbxSelBanque->Clear();
    TKLDQuery &q = *Ppal.qQuery3;
    q.Close();
    q.SetSQLText("SELECT EtbBq_Id, EtbBq_Nom FROM TbEtbBque ORDER BY EtbBq_Nom");
    q.Open();
    for (; !q.Eof(); q.Next())
        CbxSelBanque->AddItem(TexteChamp(q.Fields(1)), q.Fields(0).AsInteger());
    q.Close();
    // No bank is preselected, so that ControleEtEnvoiImpress can refuse to go on until the user
    // has picked one.
    CbxSelBanque->SetItemIndex(-1);
}

void TFrmRemChqs::ChargtLwCae()
{
    NextGrid1->ClearRows();
    TKLDQuery &q = *Ppal.qQuery3;
    q.Close();
    q.SetSQLText("SELECT * FROM TbCae ORDER BY CaeIdChq");
    q.Open();
    {
        const ui::GridUpdate update(*NextGrid1);
        // The rows are sized once from RecordCount, and the loop stops at whichever ends first,
        // data or rows. The last SetRowCount cuts the surplus: 10 rows announced and 8 read leave
        // 8.
        NextGrid1->SetRowCount(static_cast<int>(q.RecordCount()));
        TField &id = q.FieldByName("CaeIdChq"), &client = q.FieldByName("CaeIdClient"),
               &doc = q.FieldByName("CaeIdDocPaye"), &date = q.FieldByName("CaeDate"),
               &nom = q.FieldByName("CaeNomTiers"), &banque = q.FieldByName("CaeBanque"),
               &montant = q.FieldByName("CaeMontant"), &dateRem = q.FieldByName("CaeDateRem");
        int r = 0;
        for (; !q.Eof() && r < NextGrid1->RowCount(); q.Next(), ++r) {
            NextGrid1->SetCell(kIdChq, r, TexteChamp(id));
            // The customer id is written twice: here in the hidden column read for the print
            // request, and below in the visible customer number column.
            NextGrid1->SetCell(kIdTiers, r, TexteChamp(client));
            NextGrid1->SetCell(kIdDoc, r, TexteChamp(doc));
            NextGrid1->SetCell(kDateChq, r, TexteChamp(date));
            NextGrid1->SetCell(kNoClient, r, TexteChamp(client));
            NextGrid1->SetCell(kNomClient, r, TexteChamp(nom));
            NextGrid1->SetCell(kBanque, r, TexteChamp(banque));
            // A null amount shows as zero, while one that MontantChamp cannot read leaves the cell
            // empty.
            const auto m = montant.IsNull() ? std::optional<TMontant>(TMontant()) : MontantChamp(montant);
            NextGrid1->SetCell(kMontant, r, m ? m->Affiche() : QString());
            NextGrid1->SetCell(kDateRem, r, TexteChamp(dateRem));
            // This also creates the checkbox; without it the new row would have no box to tick.
            Cocher(r, false);
        }
        NextGrid1->SetRowCount(r);
    }
    q.Close();
}

// Copies the chosen bank's details into the Str members, from which LancementImpression builds the
// slip. A change that leaves no entry selected is ignored.
void TFrmRemChqs::CbxSelBanqueChange()
{
    if (CbxSelBanque->Text().isEmpty() || CbxSelBanque->ItemIndex() < 0)
        return;
    try {
        TKLDQuery &q = *Ppal.qQuery3;
        q.Close();
        q.SetSQLText((u"SELECT * FROM TbEtbBque WHERE EtbBq_Id = "_s +
                      QString::number(CbxSelBanque->Object(CbxSelBanque->ItemIndex())))
                         .toStdString());
        q.Open();
        // The thrown text is never shown: a bank that has gone from the table takes the same path
        // as a database error, down to the catch.
        if (q.Eof())
            throw std::runtime_error("bank");
        const auto champ = [&q](const char *nom) { return TexteChamp(q.FieldByName(nom)); };
        StrAdr1BanqueRemise = champ("EtbBq_Adr1");
        StrAdr2BanqueRemise = champ("EtbBq_Adr2");
        StrCpBanqueRemise = champ("EtbBq_CP");
        StrVilleBanqueRemise = champ("EtbBq_Ville");
        StrCodeBanqueRemise = champ("EtbBq_Rib_Bque");
        StrCodeGuichetRemise = champ("EtbBq_Rib_Guichet");
        StrCodeCompteRemise = champ("EtbBq_Rib_Compte");
        StrCodeCleRibRemise = champ("EtbBq_Rib_Cle");
        q.Close();
    } catch (const std::exception &) {
        // The failure may have come while the query was open, and the lists of this form use
        // qQuery3 too, so it is closed before the message.
        Ppal.qQuery3->Close();
        ui::ShowMessage(u"La variable Choix banque ne peut être mise à jour [Chgt Cbx Bque]"_s);
        ui::Abort();
    }
}

// TypSai has to be set before ShowModal, which returns when the bank form is closed. The reload
// runs whether or not a bank was added and drops the current choice, so the bank must be picked
// again.
void TFrmRemChqs::BtnAjoutBanqueClick()
{
    auto banques = ui::Form::Create<TFrmZBank>(Ppal);
    banques->TypSai = u"INSERT"_s;
    banques->ShowModal();
    ChargtCbxBanque();
}

// Besides telling whether a box is ticked, records the customer and document ids that later steps
// need. With the argument Y an empty selection aborts; any other value shows the message and
// returns false.
bool TFrmRemChqs::CtrleEtMsgSiCaseCocheRvY(const QString &SiYAlorsAbortSinonMsgSeul)
{
    int derniere = -1;
    // There is no break on a hit, so the last ticked row wins: with rows 2 and 5 ticked, the ids
    // come from row 5.
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        if (Coche(r))
            derniere = r;
    if (derniere >= 0) {
        RecupValTiers = NextGrid1->Cell(kIdTiers, derniere);
        RecupValDoc = NextGrid1->Cell(kIdDoc, derniere);
        return true;
    }
    Ppal.TskMessageBox(0, {}, {},
                       u"Les documents doivent être sélectionnés en cochant les cases.\r"
                       u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s,
                       u"Remarque..."_s, 64);
    if (SiYAlorsAbortSinonMsgSeul == u"Y"_s)
        ui::Abort();
    return false;
}

// On success DateDocStd holds the date in the form the print request takes: 5 March 2024 becomes
// 05/03/2024. Both refusals end in Abort, so the caller has no result to test.
void TFrmRemChqs::CtrleValiditeDateRemise()
{
    if (EdtJourRemise->Text().trimmed().isEmpty()) {
        Ppal.TskMessageBox(0, {}, {}, u"Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la remise."_s,
                           u"Remarque..."_s, 64);
        ui::Abort();
    }
    const auto date = DateAAAAMMJJ(TexteAAAAMMJJ(*EdtJourRemise, *CbxMoisRemise, *CbxAnRemise));
    if (!date) {
        Ppal.TskMessageBox(0, {}, {}, u"[Date de la remise]\rMerci de renseigner une date valide."_s, u"Remarque..."_s,
                           64);
        EdtJourRemise->setFocus();
        EdtJourRemise->selectAll();
        EdtJourRemise->SetColor(kMagenta);
        // Abort must not return here, since the date is dereferenced just after this block.
        ui::Abort();
    }
    DateDocStd = date->toString(u"dd/MM/yyyy"_s);
}

// The amount is parsed back from the displayed text, so the total and the TbCalcul rows come from
// the same figures; text that Lire cannot read counts as zero.
TMontant TFrmRemChqs::MontantLigne(int Row) const
{
    return TMontant::Lire(NextGrid1->Cell(kMontant, Row)).value_or(TMontant());
}

void TFrmRemChqs::ChargSelectionTbCalculRc(const QString &SimulCltUnique)
{
    // The table is emptied before the transaction starts, so a failure among the inserts does not
    // bring the previous rows back.
    Ppal.ExeSqlX(u"TbCalcul"_s, u"TRUNCATE TABLE TbCalcul"_s);
    // The slip's rows go in together, and the file is synchronised once
    // rather than for every cheque.
    TKLDTransactionGuard transaction(*Ppal.KLDDatabase1);
    // The braces fill TChequeRemis by position: document, name, bank, date, amount. The first four
    // are strings, so swapping two of them would still compile.
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        if (Coche(r))
            Ppal.ExeSqlX(u"TbCalcul"_s,
                         SqlLigneTbCalculRc(SimulCltUnique,
                                            {NextGrid1->Cell(kIdDoc, r), NextGrid1->Cell(kNomClient, r),
                                             NextGrid1->Cell(kBanque, r), NextGrid1->Cell(kDateChq, r),
                                             MontantLigne(r)}));
    transaction.Commit();
}

// The order of the steps matters: the tick check sets RecupValTiers, which the TbCalcul rows
// carry, and the date check sets DateDocStd, which the print request carries.
void TFrmRemChqs::ControleEtEnvoiImpress()
{
    if (!CtrleEtMsgSiCaseCocheRvY(u"N"_s))
        return;
    CtrleValiditeDateRemise();
    if (CbxSelBanque->Text().isEmpty()) {
        Ppal.TskMessageBox(0, {}, {}, u"Sélectionner ou Créer une banque de remise.\rChoisir ou Créer une banque de remise."_s,
                           u"Remarque..."_s, 64);
        return;
    }
    ChargSelectionTbCalculRc(RecupValTiers);
    // The count and total of the ticked rows, in cents, not the FLOAT sum.
    TMontant total;
    int nombre = 0;
    // Ticked cheques of 120.50 and 79.50 give a count of 2 and a total of 200.00, shown in the
    // question and passed on to the slip.
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        if (Coche(r)) {
            total += MontantLigne(r);
            ++nombre;
        }
    const QString nb = QString::number(nombre), tot = total.Affiche();
    // TbCalcul is already written when the question is asked. Answering no keeps the form open
    // with its ticks, and the next attempt truncates the table first.
    if (Ppal.TskMessageDlgBs(0, {}, {},
                             u"Voulez-vous éditer une remise de "_s + nb + u" chèque(s) pour un total de : "_s + tot +
                                 u" euros "_s + u" ?"_s,
                             ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The form closes in both cases; when no pages left, the cheques stay queued and are listed
    // again at the next opening.
    if (LancementImpression(nombre, total))
        NettoyageApresEdition();
    Close();
}

// Relies on members filled by earlier steps: the Recup ids, DateDocStd and the bank details. Open
// gives back the print engine's result, which PagesSorties turns into the answer.
bool TFrmRemChqs::LancementImpression(int NbElements, TMontant TotalRem)
{
    TTravailImpression travail =
        TravailImpression(EntreesDeTextes({RecupValTiers}), sortes::Lot, sortes::Lot, Ppal.DOSS_SCDECR_IMPR);
    travail.EditionSpeciale = u"RemChq"_s;
    travail.Banque = TImpressionBanque{
        CbxSelBanque->Text(),
        StrAdr1BanqueRemise,
        StrAdr2BanqueRemise,
        StrCpBanqueRemise,
        StrVilleBanqueRemise,
        QString::number(NbElements) + u" Chèque(s) - Total "_s + TotalRem.Affiche() + u" [EUR]. "_s,
        InfoRibRemise(StrCodeBanqueRemise, StrCodeGuichetRemise, StrCodeCompteRemise, StrCodeCleRibRemise)};
    // A single batch line stands for the whole slip: it has the document id of the last ticked
    // row, but the count and total of all the ticked ones.
    const TLigneLot ligne{.IdDoc = EntreesDeTextes({RecupValDoc}).front(), .NbDocs = NbElements, .Niveau = 1,
                          .Ttc = TotalRem};
    travail.Lot = TImpressionLot{DateDocStd, {}, {}, {ligne}};
    return PagesSorties(
        TFormOpeners::Instance().Open(Ppal, formes::MoteurImpression, RequeteImpression(std::move(travail))));
}

// Finds the cheques by their ticks, not by ids kept from the print step, and deletes on the hidden
// cheque id. The grid is not refreshed, as the caller closes the form next.
void TFrmRemChqs::NettoyageApresEdition()
{
    // The deletions of one slip go together or not at all.
    TKLDTransactionGuard transaction(*Ppal.KLDDatabase1);
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        if (Coche(r))
            Ppal.ExeSqlX(u"TbCae"_s, u"DELETE FROM TbCae WHERE CaeIdChq  = "_s +
                                         QString::number(EntierStrict(NextGrid1->Cell(kIdChq, r).trimmed())));
    // An exception from one of the deletions leaves the function before this line, so nothing is
    // committed for a slip that was only partly processed.
    transaction.Commit();
}
