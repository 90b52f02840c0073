// The issuer page: which elements of the issuer's address block print, and
// the four identity lines (phone, fax, activity code, registration) of each
// kind, which the main window keeps a copy of for the print engine.

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

namespace {

// The address boxes whose state decides the radio buttons (01, 02, 03, 05, 06).
constexpr int kAdresse[] = {1, 2, 3, 5, 6};

// The texts are trimmed once here, so the UPDATE and the main window's copy receive the same
// values. The braces fill LignesIdentite by position, so the order matters.
LignesIdentite Lignes(const TFrmPresDoc::ControlesEmetteur &c)
{
    return {TrimSql(c.EdtTelDoc->Text()), TrimSql(c.EdtFaxDoc->Text()), TrimSql(c.EdtApeDoc->Text()),
            TrimSql(c.EdtSrtDoc->Text())};
}

// The kind is part of the column names, not a condition: Genre 2 writes TbAffDoc_EdtTelDoc2,
// TbAffDoc_EdtFaxDoc2 and so on, all in the row with TbAffDoc_IdDoss '1'. The texts are user
// input, hence QuotedStr around each one.
QString SqlMajAffDoc(int Genre, const LignesIdentite &l)
{
    const QString k = QString::number(Genre);
    return TrimSql(u"UPDATE TbAffDoc SET "_s + u"TbAffDoc_EdtTelDoc"_s + k + u" = "_s + QuotedStr(l.Tel) + u","_s +
                   u" "_s + u"TbAffDoc_EdtFaxDoc"_s + k + u" = "_s + QuotedStr(l.Fax) + u","_s + u" "_s +
                   u"TbAffDoc_EdtApeDoc"_s + k + u" = "_s + QuotedStr(l.Ape) + u","_s + u" "_s +
                   u"TbAffDoc_EdtSrtDoc"_s + k + u" = "_s + QuotedStr(l.Srt) + u" WHERE TbAffDoc_IdDoss = "_s +
                   QuotedStr(u"1"_s));
}

// Writes through the pointers from ChampsAffDoc into the main window's strings. A kind for which
// it returns nothing is skipped silently.
void MajChamps(TPrincipal &P, int Genre, const LignesIdentite &l)
{
    if (const auto champs = ChampsAffDoc(P, Genre)) {
        *champs->Tel = l.Tel;
        *champs->Fax = l.Fax;
        *champs->Ape = l.Ape;
        *champs->Srt = l.Srt;
    }
}

// The telephone and fax, the APE and SIRET, each with its button that
// takes them from the company.
QHBoxLayout *CoordonneesEmetteur(QWidget *w, const QString &n, TFrmPresDoc::ControlesEmetteur &c)
{
    auto *telFax = new ui::GroupBox(w, u"GbxTelFaxDc"_s + n, u"Tél / Fax :"_s);
    auto *tf = new QGridLayout(telFax);
    auto *apeSrt = new ui::GroupBox(w, u"GbxApeSrtDc"_s + n, u"Ape / Siret - tva - capital ... :"_s);
    auto *as = new QGridLayout(apeSrt);
    const auto edit = [](QWidget *parent, const QString &nom) {
        auto *e = new ui::Edit(parent, nom);
        e->SetMaxLength(70);
        return e;
    };
    c.EdtTelDoc = edit(telFax, u"EdtTelDoc"_s + n);
    c.EdtFaxDoc = edit(telFax, u"EdtFaxDoc"_s + n);
    c.BtnRepriseTelFaxDoc = new ui::Button(telFax, u"BtnRepriseTelFaxDoc"_s + n, u"Reprise Tél / Fax "_s);
    tf->addWidget(c.EdtTelDoc, 0, 0);
    tf->addWidget(c.EdtFaxDoc, 1, 0);
    tf->addWidget(c.BtnRepriseTelFaxDoc, 0, 1, 2, 1);
    c.EdtApeDoc = edit(apeSrt, u"EdtApeDoc"_s + n);
    c.EdtSrtDoc = edit(apeSrt, u"EdtSrtDoc"_s + n);
    c.BtnRepriseApeSrtDoc = new ui::Button(apeSrt, u"BtnRepriseApeSrtDoc"_s + n, u"Reprise Ape / Siret ..."_s);
    as->addWidget(c.EdtApeDoc, 0, 0);
    as->addWidget(c.EdtSrtDoc, 1, 0);
    as->addWidget(c.BtnRepriseApeSrtDoc, 0, 1, 2, 1);
    auto *lignes = new QHBoxLayout;
    lignes->addWidget(telFax, 1);
    lignes->addWidget(apeSrt, 1);
    return lignes;
}

} // namespace

// Builds one tab per kind. The index i selects the tab content, the Emetteur entry and the
// caption, while the control names carry the kind number kGenres[i], so these arrays must keep the
// same order.
void TFrmPresDoc::CreerPageEmetteur(ui::TabSheet *Page)
{
    std::array<QWidget *, 4> contenus{};
    TabBPageZone = CreerOnglets(Page, u"TabBPageZone"_s, u"TabB"_s, true, contenus);
    static const QString valider[] = {u"Valider pour ce document."_s, u"Valider pour ce document. [Devis]"_s,
                                      u"Valider pour ce document. [B.L.]"_s,
                                      u"Valider pour ce document. [Bons de commande]"_s};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(kGenres[i]);
        ControlesEmetteur &c = Emetteur[i];
        QWidget *w = contenus[i];
        auto *layout = new QVBoxLayout(w);
        auto *bandeau = new ui::Label(w, u"LblBandeauAdrDc"_s + n,
                                      u"  > Personnalisation adresse émetteur [positionnée en haut à gauche des documents]"_s);
        bandeau->setStyleSheet(u"font-weight: bold;"_s);
        layout->addWidget(bandeau);

        auto *afficher = new ui::GroupBox(
            w, u"GbxAffAdrDc"_s + n,
            u"Afficher adresse émetteur [Ex: mettre 'non' si utilisation d'un papier à en-tête avec logo et adresse ...]"_s);
        auto *af = new QHBoxLayout(afficher);
        c.RbtnAdrOuiDc = new ui::RadioButton(afficher, u"RbtnAdrOuiDc"_s + n, u"Afficher l'adresse. [personnalisable...]"_s);
        c.RbtnAdrNonDc = new ui::RadioButton(afficher, u"RbtnAdrNonDc"_s + n, u"Ne pas afficher l'adresse."_s);
        af->addWidget(c.RbtnAdrOuiDc);
        af->addWidget(c.RbtnAdrNonDc);
        af->addStretch(1);
        layout->addWidget(afficher);

        layout->addWidget(CreerElementsEmetteur(w, i));

        layout->addLayout(CoordonneesEmetteur(w, n, c));
        layout->addStretch(1);

        auto *boutons = new QHBoxLayout;
        c.ValidS = new ui::Button(w, u"AdrDc"_s + n + u"ValidS"_s, valider[i]);
        boutons->addWidget(c.ValidS);
        if (i == 0) {
            c.ValidTs = new ui::Button(w, u"AdrDc1ValidTs"_s, u"Appliquer à tous les autres documents."_s);
            boutons->addWidget(c.ValidTs);
            c.ValidTs->OnClick = [this] {
                if (ConfirmerPourTous())
                    Event2MajBouclage();
            };
        }
        boutons->addStretch(1);
        layout->addLayout(boutons);

        // The save handler reads the current position at the time of the click. The radio handlers
        // capture i by value, since the loop variable is gone when they run.
        c.ValidS->OnClick = [this] { CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s); };
        c.RbtnAdrOuiDc->OnClick = [this, i] { ClicRadioAdresse(i, true); };
        c.RbtnAdrNonDc->OnClick = [this, i] { ClicRadioAdresse(i, false); };
        c.BtnRepriseTelFaxDoc->OnClick = [this] { DemandeRepriseTelFax(); };
        c.BtnRepriseApeSrtDoc->OnClick = [this] { DemandeRepriseApeSrt(); };
    }
}

// The elements of the address the tab shows, each with its check box.
ui::GroupBox *TFrmPresDoc::CreerElementsEmetteur(QWidget *w, int i)
{
    const QString n = QString::number(kGenres[i]);
    ControlesEmetteur &c = Emetteur[i];
    auto *perso = new ui::GroupBox(
        w, u"GbxPersoAdrDc"_s + n,
        i == 0 ? u"Personnalisation [Décocher pour ne plus voir les éléments affichés] - Autres mentions ..."_s
               : u"Personnalisation [Décocher pour ne plus voir les éléments affichés]"_s);
    auto *pg = new QGridLayout(perso);
    const QString captions[] = {u" Le nom de l'émetteur (nom de la société...)"_s,
                                u"Adresse [1er élément]"_s,
                                u"Adresse [2eme élément]"_s,
                                u"- Inutilisé"_s,
                                u"Code Postal"_s,
                                u"Ville"_s,
                                u"Téléphone"_s,
                                u"Fax"_s,
                                u"Complément - Infos [Forme - Capital...]"_s,
                                u"Complément - Infos [RCS...]"_s,
                                i == 0 ? u"Txt - Téléphone"_s : u"Txt - Telephone"_s,
                                u"Txt - Fax"_s};
    // Elements count from 1 and the arrays from 0. The name pads the element to two digits: kind 1
    // with element 3 gives ChkAdr103.
    for (int kk = 1; kk <= 12; ++kk) {
        auto *box = new ui::CheckBox(perso, u"ChkAdr"_s + n + QString::number(kk).rightJustified(2, u'0'), captions[kk - 1]);
        c.ChkAdr[kk - 1] = box;
        // Boxes 1 to 6 fill two columns of three rows: box 5 lands in row 1, column 1, from 4 % 3
        // and 4 / 3. Boxes 7 to 12 are hidden but must exist, because loading and saving run over
        // all twelve.
        if (kk <= 6)
            pg->addWidget(box, (kk - 1) % 3, (kk - 1) / 3);
        else
            box->hide();
        // The user can't tick element 4; kAdresse leaves it out as well, and ClicRadioAdresse
        // unticks it when the address is to be shown.
        if (kk == 4)
            box->setEnabled(false);
        box->OnClick = [this, i, kk] { ClicElementAdresse(i, kk); };
    }
    pg->setColumnStretch(1, 1);
    return perso;
}

// Keeps dependent controls in step with a box. The five address boxes recompute the radio buttons
// of the current tab, taken from Onglet() and not from the parameter; 7 and 8 copy their state to
// boxes 11 and 12, at indexes 10 and 11.
void TFrmPresDoc::ClicElementAdresse(int Onglet, int kk)
{
    ControlesEmetteur &c = Emetteur[Onglet];
    if (kk == 1 || kk == 2 || kk == 3 || kk == 5 || kk == 6)
        MajRdbtnSurChgtChckBxAdrVueEnsembleSeule();
    else if (kk == 7)
        c.ChkAdr[10]->SetChecked(c.ChkAdr[6]->Checked());
    else if (kk == 8)
        c.ChkAdr[11]->SetChecked(c.ChkAdr[7]->Checked());
}

// Yes ticks every element but 4. No clears only 1 to 6, so the hidden elements 7 to 12 keep their
// state and are saved with it.
void TFrmPresDoc::ClicRadioAdresse(int Onglet, bool Afficher)
{
    // While BloqModif is "Y", code is setting the radio buttons to reflect the boxes; acting on
    // that would overwrite the boxes they were derived from.
    if (BloqModif == u"Y"_s)
        return;
    ControlesEmetteur &c = Emetteur[Onglet];
    if (Afficher) {
        for (int kk = 1; kk <= 12; ++kk)
            c.ChkAdr[kk - 1]->SetChecked(kk != 4);
    } else {
        for (int kk = 1; kk <= 6; ++kk)
            c.ChkAdr[kk - 1]->SetChecked(false);
    }
}

// Works in the reverse direction of ClicRadioAdresse: the boxes decide the radio buttons. One
// ticked address box is enough for yes; with only box 6 ticked, yes is set and the notice label is
// hidden.
void TFrmPresDoc::MajRdbtnSurChgtChckBxAdrVueEnsembleSeule()
{
    ControlesEmetteur &c = Emetteur[Onglet()];
    // The earlier value is put back at the end instead of a fixed "N", so a caller that already
    // holds the block keeps it.
    const QString garde = BloqModif;
    BloqModif = u"Y"_s;
    bool une = false;
    for (int kk : kAdresse)
        une = une || c.ChkAdr[kk - 1]->Checked();
    (une ? c.RbtnAdrOuiDc : c.RbtnAdrNonDc)->SetChecked(true);
    LblnfosAdrEmetDocX->setVisible(!une);
    BloqModif = garde;
}

void TFrmPresDoc::AffEvent2Maj()
{
    const int genre = TabPosDoc;
    ControlesEmetteur &c = Emetteur[Onglet()];
    // Blocked during the load, so that setting a radio button can't make ClicRadioAdresse tick or
    // clear the boxes just read.
    BloqModif = u"Y"_s;
    bool trouve = false;
    for (int kk = 1; kk <= 12; ++kk) {
        const QString v = FPrincipal.InterroXI(u"SELECT TbAdr_ActifY_N FROM "_s + TableZoneAdresse(genre) +
                                               u" WHERE TbAdr_ID_Rect ="_s + QuotedStr(IdElement(kk)) +
                                               u" AND Tb_Dc01 ='1'"_s);
        // Only "Y" and "N" change a box; with any other result it stays as it was.
        if (v == u"Y"_s) {
            c.ChkAdr[kk - 1]->SetChecked(true);
            trouve = true;
        } else if (v == u"N"_s) {
            c.ChkAdr[kk - 1]->SetChecked(false);
        }
    }
    (trouve ? c.RbtnAdrOuiDc : c.RbtnAdrNonDc)->SetChecked(true);
    BloqModif = u"N"_s;
    // The choice above counts any of the twelve elements, this call only the five address boxes,
    // and it has the last word. If only element 7 is active, trouve selects yes and this call then
    // selects no.
    MajRdbtnSurChgtChckBxAdrVueEnsembleSeule();
    // The identity lines of the four kinds, from the main window's copies.
    for (int i = 0; i < 4; ++i)
        if (const auto champs = ChampsAffDoc(FPrincipal, kGenres[i])) {
            Emetteur[i].EdtTelDoc->SetText(*champs->Tel);
            Emetteur[i].EdtFaxDoc->SetText(*champs->Fax);
            Emetteur[i].EdtApeDoc->SetText(*champs->Ape);
            Emetteur[i].EdtSrtDoc->SetText(*champs->Srt);
        }
}

// Saves the current kind: twelve flags for the print database and one UPDATE for the company
// database, gathered in one TSauvegarde and handed over together.
void TFrmPresDoc::Event2Maj()
{
    const int genre = TabPosDoc;
    const ControlesEmetteur &c = Emetteur[Onglet()];
    TSauvegarde s;
    for (int kk = 1; kk <= 12; ++kk)
        s.Maj(Base::Impression, TableZoneAdresse(genre), u"TbAdr_ActifY_N"_s,
              c.ChkAdr[kk - 1]->Checked() ? u"Y"_s : u"N"_s, u"TbAdr_ID_Rect"_s, IdElement(kk), true);
    const LignesIdentite lignes = Lignes(c);
    s.Ajouter(Base::Societe, SqlMajAffDoc(genre, lignes));
    Enregistrer(s);
    // Comes after Enregistrer, so an exception there leaves the main window's copy unchanged.
    MajChamps(FPrincipal, genre, lignes);
}

// Copies the first tab's choices to the other kinds in a single save: 12 x 6 = 72 flag changes and
// 6 UPDATEs. The stored data covers kinds 1 to 6, the copies in memory only those in kGenres.
void TFrmPresDoc::Event2MajBouclage()
{
    const ControlesEmetteur &c = Emetteur[0];
    TSauvegarde s;
    for (int kk = 1; kk <= 12; ++kk)
        for (int table = 1; table <= 6; ++table)
            s.Maj(Base::Impression, TableZoneAdresse(table), u"TbAdr_ActifY_N"_s,
                  c.ChkAdr[kk - 1]->Checked() ? u"Y"_s : u"N"_s, u"TbAdr_ID_Rect"_s, IdElement(kk), true);
    const LignesIdentite lignes = Lignes(c);
    for (int k = 1; k <= 6; ++k)
        s.Ajouter(Base::Societe, SqlMajAffDoc(k, lignes));
    Enregistrer(s);
    for (int genre : kGenres)
        MajChamps(FPrincipal, genre, lignes);
}

// Only the answer No stops the copy. The edits are filled, but nothing is stored until the page is
// validated.
void TFrmPresDoc::DemandeRepriseTelFax()
{
    if (FPrincipal.TskMessageDlgBs(0, QString(), QString(),
                                   u"Voulez-vous reprendre les infos 'Dossier' pour le Tél et le Fax ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrNo)
        return;
    ControlesEmetteur &c = Emetteur[Onglet()];
    // The prefix is part of the text that gets saved: a company phone of 0102 gives "Tél: 0102".
    c.EdtTelDoc->SetText(u"Tél: "_s + FPrincipal.DossInfoTel);
    c.EdtFaxDoc->SetText(u"Fax: "_s + FPrincipal.DossInfoFax);
}

void TFrmPresDoc::DemandeRepriseApeSrt()
{
    if (FPrincipal.TskMessageDlgBs(0, QString(), QString(),
                                   u"Voulez-vous reprendre les infos 'Dossier' pour le code Ape et le Siret ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrNo)
        return;
    ControlesEmetteur &c = Emetteur[Onglet()];
    c.EdtApeDoc->SetText(u"Ape: "_s + FPrincipal.DossInfoApe);
    c.EdtSrtDoc->SetText(u"Siret: "_s + FPrincipal.DossInfoSrt);
}
