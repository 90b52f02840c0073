// The list page of the customer and supplier form: search, floating panel,
// evaluation and icon, printing, and what a chosen row is handed to.

#include <QApplication>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/field_text.h"
#include "app/core/openers/mail_request.h"
#include "app/core/services/now.h"
#include "app/core/openers/pick_targets.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"
#include "parties/party_form/frm_chx_lw.h"
#include "app/forms/picture_panel.h"
#include "parties/party_deletion.h"
#include "parties/party_icons.h"
#include "parties/party_search.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/track_bar.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Grid columns the panel and the pick read.
enum : int {
    // These numbers are the positions in the column table of CreerPageListe and must move with it.
    // Columns 5 (Adr3) and 12 (the spacer) have no name because nothing here reads them.
    kId = 0, kNom = 1, kCivil = 2, kAdr1 = 3, kAdr2 = 4, kCP = 6, kVille = 7, kPays = 8, kTva = 9,
    kEval = 10, kIcone = 11, kTel = 13, kFax = 14, kPort = 15, kContact = 16,
};


// A step of the pick: any error ends it without a message.
template <typename F>
bool EnSilence(F f)
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void TFrmChxLwBase::Rechercher() { ChargtLwClts(EdtRechClient->Text().trimmed()); }

// Reloads the whole grid from one query, built from the search text and the chosen search mode. It
// uses the shared Ppal.qQuery, so a caller must not be in the middle of reading a result from it.
void TFrmChxLwBase::ChargtLwClts(const QString &qoa)
{
    NextGrid1->ClearRows();
    const QString sql = tiers::RequeteListeTiers(
        IdCTableTiers, qoa, Rdt_Cont->Checked() ? tiers::ModeRecherche::Contient : tiers::ModeRecherche::APartirDe);
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    {
        ui::GridUpdate update(*NextGrid1);
        for (; !q.Eof(); q.Next()) {
            const int r = NextGrid1->AddRow();
            // Query fields 0 to 9 land in the columns of the same number; fields 10 and 11 need a
            // rating and an image, so they are handled apart.
            for (int c = 0; c <= 9; ++c)
                NextGrid1->SetCell(c, r, TexteChamp(q.Fields(c)));
            const QString eval = TexteChamp(q.Fields(10)), icone = TexteChamp(q.Fields(11));
            // An empty evaluation counts as 0, and toInt also gives 0 for text that is not a
            // number, so an odd value does not stop the load.
            NextGrid1->SetRating(kEval, r, eval.isEmpty() ? 0 : eval.toInt());
            const int code = icone.isEmpty() ? 0 : icone.toInt();
            NextGrid1->SetImage(kIcone, r, tiers::IconeTiers(code));
            // From here field and column numbers differ by one, because grid column 12 is a spacer
            // with no field behind it: field 12 goes to Tel in column 13, field 15 to Contact in
            // column 16.
            for (int f = 12; f <= 15; ++f)
                NextGrid1->SetCell(f + 1, r, TexteChamp(q.Fields(f)));
        }
    }
    q.Close();
    // Kept for NxTbtnImprimLstTiersClick, so that the printed list comes from the same query as
    // the rows on screen.
    DerniereRqLanceePrImpr = sql;
}

void TFrmChxLwBase::PnlMiseAZero()
{
    InfLabelTel->SetCaption(u"Tél: "_s);
    InfLabelFax->SetCaption(u"Fax: "_s);
    InfLabelPort->SetCaption(u"Port: "_s);
    LblPnlNom->SetCaption(u" - Adresse - "_s);
    LblPnlAdresse->SetCaption({});
    LblPnlCp->SetCaption({});
    LblPnlVille->SetCaption({});
    LblPnlActions->SetCaption(u"Contact: "_s);
    FlxPanel->SetCaption(u"Infos..."_s);
}

void TFrmChxLwBase::NextGrid1Click()
{
    const int r = NextGrid1->SelectedRow();
    // A click can arrive with an empty grid or no selected row; the panel then keeps what it was
    // showing.
    if (NextGrid1->RowCount() == 0 || r < 0)
        return;
    InfLabelTel->SetCaption(u"Tél: "_s + NextGrid1->Cell(kTel, r));
    InfLabelFax->SetCaption(u"Fax: "_s + NextGrid1->Cell(kFax, r));
    InfLabelPort->SetCaption(u"Port: "_s + NextGrid1->Cell(kPort, r));
    LblPnlNom->SetCaption(NextGrid1->Cell(kNom, r));
    LblPnlAdresse->SetCaption(NextGrid1->Cell(kAdr1, r));
    LblPnlCp->SetCaption(NextGrid1->Cell(kCP, r));
    LblPnlVille->SetCaption(NextGrid1->Cell(kVille, r));
    const QString contact = NextGrid1->Cell(kContact, r);
    InfLabelContact->SetCaption(contact);
    // A party without a contact gets an empty line here, not a bare "Contact: " prefix.
    LblPnlActions->SetCaption(contact.isEmpty() ? QString() : u"Contact: "_s + contact);
    FlxPanel->SetCaption(NextGrid1->Cell(kNom, r));
}

// Stores an evaluation or an icon for the selected row. The database is written first and the grid
// cell after it, so a failing update leaves the display as it was. The first parameter is ignored.
void TFrmChxLwBase::MajChangementIconEvaluationNGTiers(int, const QString &EvalOuPicto, int SelectionUtils)
{
    const int r = NextGrid1->SelectedRow();
    if (r < 0 || NextGrid1->RowCount() == 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Procédez à une selection de ligne ...\r"_s, u"Remarque..."_s, 64);
        // The code below uses r as a valid row, so it relies on Abort not returning.
        ui::Abort();
    }
    // Any text other than "Eval" is taken as an icon change, including "Picto", which the icon
    // menu sends.
    const bool eval = EvalOuPicto == u"Eval"_s;
    const QString sql = tiers::RequeteNoteTiers(IdCTableTiers, eval ? tiers::NoteTiers::Evaluation : tiers::NoteTiers::Icone,
                                                SelectionUtils, NextGrid1->Cell(kId, r));
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.ExecSQL();
    q.Close();
    if (eval) {
        NextGrid1->SetRating(kEval, r, SelectionUtils);
    } else {
        NextGrid1->SetImage(kIcone, r, tiers::IconeTiers(SelectionUtils));
    }
}

// Shows the evaluation as five places, each holding either its flag or its base, never both. With
// PositionEval at 3, flags 0 to 2 and bases 3 and 4 are visible; at 0 all five bases are. The
// first parameter is ignored.
void TFrmChxLwBase::MajPositionEval(const QString &, int PositionEval)
{
    for (int i = 0; i < 5; ++i) {
        FlgEva[i]->setVisible(i + 1 <= PositionEval);
        Base[i]->setVisible(i + 1 > PositionEval);
    }
    // Lets the change appear at once, while excluded user input stays queued, so a click or key
    // press cannot re-enter the form from here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmChxLwBase::TrackBarEvalChange()
{
    MajPositionEval(u"TB"_s, TrackBarEval->Position());
    // The position is also kept as text in an edit field, beside the purely visual flags.
    XQST_DCF_EvalFlags->SetText(QString::number(TrackBarEval->Position()));
}

void TFrmChxLwBase::TrackBarIconesChange()
{
    ImgIconCols->clear();
    ImgIconCols->setPixmap(tiers::IconeTiers(TrackBarIcones->Position()).pixmap(16, 16));
    XQST_DCF_EvalPicto->SetText(QString::number(TrackBarIcones->Position()));
}

void TFrmChxLwBase::NxTbtnImprimLstTiersClick()
{
    if (NextGrid1->RowCount() == 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Rien à imprimer ...\r"_s, u"Remarque..."_s, 64);
        return;
    }
    // The clock is read once, so the printed time and date belong to the same instant even around
    // midnight.
    const QDateTime now = Maintenant();
    Ppal.NomSocieteEnCoursImpr = Ppal.NomDeLaSocieteOuverte;
    Ppal.NomDocumentImpr = u"Liste des "_s + NmPluriel;
    Ppal.HeureImpression = now.time().toString(u"HH:mm:ss"_s);
    Ppal.DateImpression = now.date().toString(u"dd/MM/yyyy"_s);
    Ppal.CriteresImpression = FVariante.Criteres;
    // Comes last because the company, title, time and criteria reach the print through the shared
    // Ppal fields set just above.
    Ppal.EnvoiImpression(sortes::ListeTiers, IdCTableTiers, DerniereRqLanceePrImpr);
}

// Empties the edit and memo controls whose name starts with X, then the picture. Other kinds of
// control keep their state, which is why the delivery-address check box is reset separately when a
// card is opened. EdtRechClient does not match the prefix either, so a search text survives.
void TFrmChxLwBase::Vidage()
{
    for (ui::Control *c : Controls()) {
        if (!c->Name().startsWith(u'X'))
            continue;
        if (auto *e = dynamic_cast<ui::Edit *>(c))
            e->SetText({});
        else if (auto *m = dynamic_cast<ui::Memo *>(c))
            m->clear();
    }
    PanneauImage->Vidage();
}

// Deletes the selected party after three gates in order: a selected row, the user's confirmation
// and the check that no document uses the party. Each one aborts before anything is written.
void TFrmChxLwBase::NxTbtnSupprTiersClick()
{
    const int r = NextGrid1->SelectedRow();
    if (r < 0 || NextGrid1->RowCount() == 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Procédez à une selection de ligne ...\r"_s, u"Remarque..."_s, 64);
        ui::Abort();
    }
    // STR_NM_TIERS is joined directly to "ce", so it must bring its own separator. Any answer but
    // Yes gives up the deletion.
    if (Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous supprimer ce"_s + STR_NM_TIERS + u" ?"_s, ui::MsgDlgType::Custom,
                             ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    const QString IdSelClient = NextGrid1->Cell(kId, r);
    const int id = EntierStrict(IdSelClient);
    // The answer "N" means that a document still refers to the party.
    if (Ppal.ControleIntegriteTiers(IdTypeTiersTrait, IdSelClient) == u"N"_s) {
        Ppal.TskMessageBox(0, {}, {}, u"Suppression impossible...\rCe"_s + STR_NM_TIERS + u" est utilisé dans un document."_s,
                           u"Remarque..."_s, 64);
        ui::Abort();
    }
    tiers::SupprimerTiers(Ppal, IdTypeTiersTrait, id);
    sPageControl1->SetActivePage(sTabSheet1);
    EdtRechClient->SetText({});
    Vidage();
    // The search field was just emptied, so the reload uses an empty text too and the two stay in
    // agreement.
    ChargtLwClts({});
    Ppal.TskMessageBox(0, {}, {}, u"Elément supprimé ...\r"_s, u"Remarque..."_s, 64);
    if (FVariante.Principale)
        PnlMiseAZero();
}

// Copies the selected row into Tiers, or returns false and leaves it untouched. It shows no
// message, so menu actions call ControleSiSelection first to tell the user what is missing.
bool TFrmChxLwBase::LigneChoisie(TPickedParty &Tiers) const
{
    const int r = NextGrid1->SelectedRow();
    if (r < 0 || NextGrid1->RowCount() == 0)
        return false;
    Tiers.Id = NextGrid1->Cell(kId, r);
    Tiers.Nom = NextGrid1->Cell(kNom, r);
    Tiers.Civilite = NextGrid1->Cell(kCivil, r);
    Tiers.AdrA = NextGrid1->Cell(kAdr1, r);
    Tiers.AdrB = NextGrid1->Cell(kAdr2, r);
    Tiers.CP = NextGrid1->Cell(kCP, r);
    Tiers.Ville = NextGrid1->Cell(kVille, r);
    Tiers.Pays = NextGrid1->Cell(kPays, r);
    Tiers.Tva = NextGrid1->Cell(kTva, r);
    return true;
}

// The pick. An error abandons it silently; once the party is written, a
// failing call-back still closes the picker and leaves the values written.
void TFrmChxLwBase::NextGrid1DblClick()
{
    TPickedParty t;
    if (!LigneChoisie(t))
        return;
    // The cast gives null both for no target and for a target that does not take parties. It is
    // not tested yet because the "N" opening works without one.
    auto *cible = dynamic_cast<TPartyPickTarget *>(Cible);
    if (TypeOuvertureTiers == u"D"_s) {
        if (!cible)
            return;
        if (FVariante.SaisieRapide) {
            // The pointers refer to the local t, so the table must not outlive this block. The
            // name is written under two keys, the other values under one.
            const std::pair<const char *, const QString *> valeurs[] = {
                {"Reg_LblIdClt", &t.Id},          {"Reg_EdtListARapNom", &t.Nom},
                {"Reg_EdtCiviliteTiers", &t.Civilite}, {"Reg_EdtRapAdrAText", &t.AdrA},
                {"Reg_EdtRapAdrBText", &t.AdrB},  {"Reg_EdtRapCPText", &t.CP},
                {"Reg_EdtRapVilleText", &t.Ville}, {"Reg_EdtPaysTiersText", &t.Pays},
                {"Reg_EdtTvaTiers", &t.Tva},      {"Reg_EdtMemoRechTiers", &t.Nom},
            };
            for (const auto &[nom, valeur] : valeurs)
                EcritRegistreDoss(QString::fromLatin1(nom), *valeur);
        }
        // If the target fails to take the party, the method returns before Close and the picker
        // stays open.
        if (!EnSilence([&] { cible->RecevoirTiers(t); }))
            return;
        EnSilence([&] { cible->ChgtChoixTiersMajCtrls(t.Id); });
        Close();
    } else if (TypeOuvertureTiers == u"DON"_s && !FVariante.SaisieRapide) {
        // The donation opening hands the party over without the follow-up call-back used for
        // documents, and does not apply to the quick-entry variant.
        if (!cible || !EnSilence([&] { cible->RecevoirTiers(t); }))
            return;
        Close();
    } else if (TypeOuvertureTiers == u"N"_s) {
        // Opened for its own sake, the form treats a double click as a request to modify the card.
        NxTbtnModifierTiersClick();
    }
}

// Warns when no row is selected. The final test also refuses an empty grid, but without a message.
bool TFrmChxLwBase::ControleSiSelection()
{
    if (NextGrid1->SelectedRow() < 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Sélectionnez une ligne sur la liste.\rOu Utilisez le menu clic-droit sur la grille."_s,
                           u"Remarque - Pas de sélection de ligne..."_s, 64);
        return false;
    }
    return NextGrid1->RowCount() > 0;
}

// Opens the document entry form for the selected party and closes this one. The party travels
// inside the request, so the new form does not need to read this grid.
void TFrmChxLwBase::NouveauDocument(TSorteDoc IdTypeDocTrait, TTypeTiers IdTypeTiers, const QString &IdTableTiers)
{
    TPickedParty t;
    if (!ControleSiSelection() || !LigneChoisie(t))
        return;
    // "D" is the same value NextGrid1DblClick tests for a document pick.
    TypeOuvertureTiers = u"D"_s;
    TFormRequest r{{entete::IdTypeDocTrait, QString::number(IdTypeDocTrait)},
                   {entete::EdtTypeAction, u"C"_s},
                   {entete::IdTypeTiers, QString::number(IdTypeTiers)},
                   {entete::IdTableTiers, IdTableTiers}};
    r.Remettre(t);
    TFormOpeners::Instance().Open(Ppal, formes::SaisieEntete, r);
    Close();
}

void TFrmChxLwBase::EnvoyerMail1Click()
{
    TPickedParty t;
    if (!ControleSiSelection() || !LigneChoisie(t))
        return;
    // The grid has no mail column, so the address is looked up from the party's type and number.
    // Unlike the document actions, this one leaves the form open.
    const QString adresse = Ppal.RechercheAdresseMailPpalTiers(QString::number(IdTypeTiersTrait), t.Id);
    TOuvertureMail ouverture;
    ouverture.AdresseRecept = adresse;
    TFormOpeners::Instance().Open(Ppal, envoimail::Forme, RequeteMail(std::move(ouverture)));
}

void TFrmChxLwBase::Reuautitredesdons1Click()
{
    TPickedParty t;
    if (!ControleSiSelection() || !LigneChoisie(t))
        return;
    // Marks a donation opening, the mode the double click checks for; the receipt form then gets
    // the party through the request.
    TypeOuvertureTiers = u"DON"_s;
    TFormRequest r;
    r.Remettre(t);
    TFormOpeners::Instance().Open(Ppal, formes::RecuDons, r);
    Close();
}
