// The contacts of the card. An existing party's contacts are written at
// once, one statement each; a new party's wait in the grid until the card's
// save writes them with the party.

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/party_card.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Grid columns.
enum : int { cId = 0, cNom, cPrenom, cFonction, cTel, cIdTiers, cFax, cPortable, cMail };

void Remarque(TPrincipal &Ppal, const QString &Texte)
{
    Ppal.TskMessageBox(0, {}, {}, Texte, u"Remarque..."_s, 64);
}

} // namespace

// The values must stay in the order in which tiers::Contact declares its fields, because they are
// matched by place. Trimming here means that a field holding only spaces counts as empty.
tiers::Contact TFrmChxLwBase::ContactSaisi() const
{
    return {CtcEdtNom->Text().trimmed(),      CtcEdtPrenom->Text().trimmed(),   CtcEdtFonction->Text().trimmed(),
            CtcEdtTelephone->Text().trimmed(), CtcEdtFax->Text().trimmed(),      CtcEdtPortable->Text().trimmed(),
            CtcEdtAdrMail->Text().trimmed()};
}

// Fills the grid again from the database for the party in IdSelClient. The old rows go first, so
// calling it after each write does not show a contact twice.
void TFrmChxLwBase::ChargtLwCltsCtc()
{
    CtcNGContacts->ClearRows();
    // Turning the id into an integer and back means that the statement below contains digits and
    // not the raw text of IdSelClient.
    const int id = EntierStrict(IdSelClient);
    TKLDQuery &q = *Ppal.qQuery;
    // The query object belongs to Ppal and is shared, for instance with SelectMaxTbAdrCtc, so it
    // is closed before its text changes and again after the last row.
    q.Close();
    q.SetSQLText((u"SELECT * FROM TbAdrCtct WHERE TbAdr_TypeTiersId = "_s + QuotedStr(QString::number(IdTypeTiersTrait)) +
                  u" AND TbAdr_TypeListeAB = 'LA' AND TbAdr_TypeIdTiersX = "_s + QuotedStr(QString::number(id)))
                     .toStdString());
    q.Open();
    {
        ui::GridUpdate maj(*CtcNGContacts);
        // Pairs of grid column and field index in the result. With SELECT * the index is the
        // column's place in TbAdrCtct, so the name comes from field 8, and a column inserted
        // earlier in the table would shift these numbers.
        const std::pair<int, int> champs[] = {{cId, 0},       {cNom, 8},       {cPrenom, 9},
                                              {cFonction, 21}, {cTel, 16},      {cIdTiers, 5},
                                              {cFax, 17},      {cPortable, 18}, {cMail, 19}};
        for (; !q.Eof(); q.Next()) {
            const int r = CtcNGContacts->AddRow();
            for (auto [col, champ] : champs) {
                const TField &f = q.Fields(champ);
                // A null field becomes an empty cell.
                CtcNGContacts->SetCell(col, r, f.IsNull() ? QString() : QString::fromStdString(f.AsString()));
            }
        }
    }
    q.Close();
}

// Empties the typed fields only. The hidden id and the two remembered selections stay, and callers
// that want them gone clear them too.
void TFrmChxLwBase::VidageCtc()
{
    for (ui::Edit *e : {CtcEdtNom, CtcEdtPrenom, CtcEdtTelephone, CtcEdtFax, CtcEdtAdrMail, CtcEdtPortable,
                        CtcEdtFonction})
        e->SetText({});
}

void TFrmChxLwBase::CtcNGContactsClick()
{
    const int r = CtcNGContacts->SelectedRow();
    if (CtcNGContacts->RowCount() == 0 || r < 0)
        return;
    // While an entry is open the typed values stay: a click only selects.
    if (!IdTypeSaisiesCtc.isEmpty())
        return;
    // Enabled but read-only, the fields let the user select and copy text without changing it.
    // ActivBtnAnnulerValider lifts the read-only state when an entry opens.
    for (ui::Edit *e : {CtcEdtNom, CtcEdtPrenom, CtcEdtTelephone, CtcEdtFax, CtcEdtAdrMail, CtcEdtPortable,
                        CtcEdtFonction}) {
        e->setEnabled(true);
        e->SetReadOnly(true);
    }
    // Two keys are kept for the same row: its database id, used when the party already exists, and
    // its row number, used while the party is new and its contacts have no id yet.
    CtcClicLgnIdLigneBddCtc = CtcNGContacts->Cell(cId, r);
    CtcClicLgnIdLignePosNg = QString::number(r);
    CtcTbAdr_IdLgn->SetText(CtcClicLgnIdLigneBddCtc);
    CtcEdtNom->SetText(CtcNGContacts->Cell(cNom, r));
    CtcEdtPrenom->SetText(CtcNGContacts->Cell(cPrenom, r));
    CtcEdtFonction->SetText(CtcNGContacts->Cell(cFonction, r));
    CtcEdtTelephone->SetText(CtcNGContacts->Cell(cTel, r));
    CtcEdtFax->SetText(CtcNGContacts->Cell(cFax, r));
    CtcEdtPortable->SetText(CtcNGContacts->Cell(cPortable, r));
    CtcEdtAdrMail->SetText(CtcNGContacts->Cell(cMail, r));
}

void TFrmChxLwBase::CtcTBtnAjoutClick()
{
    IdTypeSaisiesCtc = u"INSERT"_s;
    ActivBtnAnnulerValider();
    VidageCtc();
    LblEtatCtc->SetCaption(u"Nouvel Ajout > Remplir les champs puis Valider ou Annuler"_s);
    LblEtatCtc->show();
}

void TFrmChxLwBase::CtcTBtnModifClick()
{
    // Set before the check below; if no row has been clicked, RetourCtcDebut clears it again.
    IdTypeSaisiesCtc = u"UPDATE"_s;
    // The key that counts depends on the party: the row number while it is being created, the
    // database id once it exists.
    const QString &clic = TypSai->Caption() == u"INSERT"_s ? CtcClicLgnIdLignePosNg : CtcClicLgnIdLigneBddCtc;
    if (clic.isEmpty()) {
        Remarque(Ppal, u"Selectionnez une ligne à Modifier. Merci.\r"_s);
        RetourCtcDebut();
        ui::Abort();
    }
    ActivBtnAnnulerValider();
    LblEtatCtc->SetCaption(u"Modification > Modifiez les champs puis Valider ou Annuler"_s);
    LblEtatCtc->show();
}

void TFrmChxLwBase::CtcTBtnSupprClick()
{
    const QString &clic = TypSai->Caption() == u"INSERT"_s ? CtcClicLgnIdLignePosNg : CtcClicLgnIdLigneBddCtc;
    if (clic.isEmpty()) {
        Remarque(Ppal, u"Selectionnez une ligne à Supprimer. Merci.\r"_s);
        RetourCtcDebut();
        ui::Abort();
    }
    if (Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous supprimer ce contact ["_s + CtcEdtNom->Text() + u" ]  ?"_s,
                             ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    // Set after the confirmation, so answering No leaves no entry open.
    IdTypeSaisiesCtc = u"DELETE"_s;
    RepartMajInsCtc();
}

void TFrmChxLwBase::CtcTBtnValiderClick()
{
    const QString mode = TypSai->Caption();
    if (mode != u"INSERT"_s && mode != u"UPDATE"_s)
        return;
    if (IdTypeSaisiesCtc == u"UPDATE"_s) {
        const QString &clic = mode == u"INSERT"_s ? CtcClicLgnIdLignePosNg : CtcClicLgnIdLigneBddCtc;
        if (clic.isEmpty()) {
            Remarque(Ppal, u"Selectionnez une ligne à Modifier. Merci.\r"_s);
            RetourCtcDebut();
            ui::Abort();
        }
    }
    // The name is the one mandatory field, and it is trimmed first, so spaces alone are refused.
    // The entry stays open for the user to complete.
    if ((IdTypeSaisiesCtc == u"INSERT"_s || IdTypeSaisiesCtc == u"UPDATE"_s) && CtcEdtNom->Text().trimmed().isEmpty()) {
        Remarque(Ppal, u"Indiquez un nom. Merci.\r"_s);
        ui::Abort();
    }
    RepartMajInsCtc();
    InfosActivBtnAnnulerValider = u"N"_s;
}

void TFrmChxLwBase::CtcTBtnAnnulerClick()
{
    InfosActivBtnAnnulerValider = u"N"_s;
    CtcTbAdr_IdLgn->SetText({});
    RetourCtcDebut();
    VidageCtc();
    // Forgetting both keys means a row has to be clicked again before Modifier or Supprimer will
    // act.
    CtcClicLgnIdLigneBddCtc.clear();
    CtcClicLgnIdLignePosNg.clear();
}

void TFrmChxLwBase::RepartMajInsCtc()
{
    // Copied at the start, because RetourCtcDebut clears the member when the entry closes.
    const QString saisie = IdTypeSaisiesCtc;
    ActivBtnAnnulerValider();
    // Whatever happens the entry ends, so that a failed statement does not
    // leave the card believing a contact is still being entered.
    struct Fermer {
        TFrmChxLwBase *f;
        ~Fermer()
        {
            f->RetourCtcDebut();
            f->InfosActivBtnAnnulerValider = QStringLiteral("N");
        }
    } fermer{this};
    const tiers::Contact c = ContactSaisi();
    const auto ecrireLigne = [&](int r) {
        // A row waiting for a new party has no database id and no party id yet, so both cells are
        // left blank.
        CtcNGContacts->SetCell(cId, r, {});
        CtcNGContacts->SetCell(cIdTiers, r, {});
        CtcNGContacts->SetCell(cNom, r, c.Nom);
        CtcNGContacts->SetCell(cPrenom, r, c.Prenom);
        CtcNGContacts->SetCell(cFonction, r, c.Fonction);
        CtcNGContacts->SetCell(cTel, r, c.Tel);
        CtcNGContacts->SetCell(cFax, r, c.Fax);
        CtcNGContacts->SetCell(cPortable, r, c.Portable);
        CtcNGContacts->SetCell(cMail, r, c.Mail);
    };
    const auto supprime = [&] {
        VidageCtc();
        CtcClicLgnIdLigneBddCtc.clear();
        CtcClicLgnIdLignePosNg.clear();
        InfosActivBtnAnnulerValider = u"N"_s;
        Remarque(Ppal, u"Elément supprimé ...\r"_s);
    };
    // Two states meet here: the caption of TypSai says whether the party is new or exists, and
    // saisie says what is done to the contact. For a new party the grid alone changes; for an
    // existing one the database is written and the grid read again.
    if (TypSai->Caption() == u"INSERT"_s) {
        if (saisie == u"INSERT"_s) {
            ecrireLigne(CtcNGContacts->AddRow());
        } else {
            const int r = EntierStrict(CtcClicLgnIdLignePosNg);
            // A row number that no longer fits the grid ends the entry without touching any row.
            if (r < 0 || r >= CtcNGContacts->RowCount())
                return;
            if (saisie == u"UPDATE"_s) {
                ecrireLigne(r);
            } else if (saisie == u"DELETE"_s) {
                // Rows below move up, so after row 2 is removed the old row 3 has number 2. That
                // is why supprime forgets the remembered row.
                CtcNGContacts->removeRow(r);
                supprime();
            }
        }
    } else if (TypSai->Caption() == u"UPDATE"_s) {
        // ProcedureComInsUpdtCtc chooses between insert and update from this member, not from an
        // argument.
        IdTypeSaisiesCtc = saisie;
        if (saisie == u"INSERT"_s || saisie == u"UPDATE"_s) {
            ProcedureComInsUpdtCtc();
            ChargtLwCltsCtc();
        } else if (saisie == u"DELETE"_s) {
            CtcMajTiersSuppCtc();
            VidageCtc();
            ChargtLwCltsCtc();
            supprime();
        }
    }
}

void TFrmChxLwBase::ProcedureComInsUpdtCtc()
{
    const int tiers = EntierStrict(IdSelClient);
    if (IdTypeSaisiesCtc == u"INSERT"_s) {
        // Must come just before the insert: it puts the id of the new line into IdMaxListeAdrCtc.
        SelectMaxTbAdrCtc();
        ExecuterSql(u"TbAdrCtct"_s, tiers::SqlInsertContact(IdMaxListeAdrCtc, IdTypeTiersTrait,
                                                             QString::number(tiers), u"1"_s, ContactSaisi()));
    } else if (IdTypeSaisiesCtc == u"UPDATE"_s) {
        if (CtcTbAdr_IdLgn->Text().isEmpty()) {
            Remarque(Ppal, u"Selectionnez un contact à Modifier.\r"_s);
            ui::Abort();
        }
        ExecuterSql(u"TbAdrCtct"_s, tiers::SqlUpdateContact(IdTypeTiersTrait, QString::number(tiers), ContactSaisi(),
                                                             EntierStrict(CtcTbAdr_IdLgn->Text())));
    }
}

void TFrmChxLwBase::CtcMajTiersSuppCtc()
{
    ExecuterSql(u"TbAdrCtct"_s, u"DELETE FROM TbAdrCtct WHERE TbAdr_IdLgn =  "_s +
                                    QString::number(EntierStrict(CtcClicLgnIdLigneBddCtc)));
}

// Writes the waiting rows of a new party. The caller must first set IdTypeSaisiesCtc to INSERT,
// which RetourCtcDebut clears after each entry, and put the party's id in IdMaxListeTiers. With
// any other state no contact is written.
void TFrmChxLwBase::CtcCreaTiersCreaEnSerieCtc()
{
    if (IdTypeSaisiesCtc != u"INSERT"_s)
        return;
    for (int r = 0; r < CtcNGContacts->RowCount(); ++r) {
        // Worked out again for each row, since each insert raises the maximum: if it was 40, three
        // rows get 41, 42 and 43.
        SelectMaxTbAdrCtc();
        const tiers::Contact c{CtcNGContacts->Cell(cNom, r),      CtcNGContacts->Cell(cPrenom, r),
                               CtcNGContacts->Cell(cFonction, r), CtcNGContacts->Cell(cTel, r),
                               CtcNGContacts->Cell(cFax, r),      CtcNGContacts->Cell(cPortable, r),
                               CtcNGContacts->Cell(cMail, r)};
        ExecuterSql(u"TbAdrCtct"_s,
                    tiers::SqlInsertContact(IdMaxListeAdrCtc, IdTypeTiersTrait, IdMaxListeTiers, u"99"_s, c));
    }
}

void TFrmChxLwBase::SelectMaxTbAdrCtc()
{
    // Max over an empty table gives null and not a number, so the first contact gets id 1 without
    // asking for it.
    if (Ppal.InterroX(u"Select Count(*) From TbAdrCtct"_s) == u"0"_s) {
        IdMaxListeAdrCtc = u"1"_s;
        return;
    }
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText("select Max(TbAdr_IdLgn) As \"NmIdAdr\" From TbAdrCtct");
    q.Open();
    const QString max = QString::fromStdString(q.Fields(0).AsString());
    q.Close();
    IdMaxListeAdrCtc = QString::number(EntierStrict(max) + 1);
}

// Opens an entry: the fields become editable, and Annuler and Valider replace the other three
// buttons. The "Y" is what ControleSiContactEnCours looks at to hold back other actions.
void TFrmChxLwBase::ActivBtnAnnulerValider()
{
    InfosActivBtnAnnulerValider = u"Y"_s;
    for (ui::Edit *e : {CtcEdtNom, CtcEdtPrenom, CtcEdtTelephone, CtcEdtFax, CtcEdtAdrMail, CtcEdtPortable,
                        CtcEdtFonction}) {
        e->setEnabled(true);
        e->SetReadOnly(false);
    }
    CtcXTBtnAnnuler->show();
    CtcXTBtnValider->show();
    CtcXTBtnAjout->hide();
    CtcXTBtnModif->hide();
    CtcXTBtnSuppr->hide();
}

// Puts the page back at rest and clears the kind of entry. It leaves InfosActivBtnAnnulerValider
// alone, so whoever closes an open entry must also set that to "N".
void TFrmChxLwBase::RetourCtcDebut()
{
    LblEtatCtc->hide();
    LblEtatCtc->SetCaption({});
    CtcBlocageEdts();
    IdTypeSaisiesCtc.clear();
    CtcXTBtnAnnuler->hide();
    CtcXTBtnValider->hide();
    CtcXTBtnAjout->show();
    CtcXTBtnModif->show();
    CtcXTBtnSuppr->show();
}

void TFrmChxLwBase::CtcBlocageEdts()
{
    for (ui::Edit *e : {CtcEdtNom, CtcEdtPrenom, CtcEdtTelephone, CtcEdtFax, CtcEdtAdrMail, CtcEdtPortable,
                        CtcEdtFonction})
        e->setEnabled(false);
}

void TFrmChxLwBase::ControleSiContactEnCours(const QString &IdAppelant)
{
    if (InfosActivBtnAnnulerValider != u"Y"_s)
        return;
    Remarque(Ppal, u"Avant de réaliser cette action. Merci de terminer la création du contact.\rCliquez sur 'Valider' "
                   "ou 'Annuler' > Sur la fiche contact ... (voir Onglet 'Contacts...')"_s);
    sPageControl2->SetActivePage(sPgCtl2TabCtc);
    // A caller that passes "Onglet" gets the message and the contacts page, then carries on; for
    // the others the action is stopped.
    if (IdAppelant != u"Onglet"_s)
        ui::Abort();
}
