// The "Protection" page of the company settings form: the users of the open
// company with their level, the connection of one of them, and the switch
// that makes the company file chooser ask for a user and a password.
//
// Once the company has an administrator, adding or deleting a user and
// switching the protection need an administrator of this company connected
// on this page or at the opening. Adding a user makes the current user an
// administrator of the company (the first account becomes the current
// user). Passwords are stored as a salted slow hash only (password_hash.h).

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>
#include <vector>

#include "app/company/frm_lw_chx_doss.h"
#include "app/company/password_hash.h"
#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kRemarqueEspace = u"Remarque ..."_s;
const QString kRemarqueCreation = u"Remarque - Création Compte..."_s;
const QString kProblemeBase = u"Problème lors de l'accès à la base"_s;
const QString kCreezUtilisateur = u"Créez un utilisateur ou relancez l'application ... Merci.\r"_s;
const QString kChoisirUtilisateur = u"Choisir un utilisateur en sélectionnant une ligne ... Merci.\r"_s;
const QString kCreezDossier = u"Créez un nouveau dossier ou relancez l'application ... Merci.\r"_s;
const QString kUtilisateurActuel = u"\rUtilisateur actuel: "_s;
// The width of LogUsrIDNM, and of a password as typed.
constexpr int kLongueurNom = 15;
// Limits what can be typed in the two password edits, not the length of the stored hash.
constexpr int kLongueurMdp = 15;

void Remarque(const QString &Text, const QString &Title)
{
    Principal->TskMessageBox(0, QString(), QString(), Text, Title, 64);
}

// Runs a statement on the global database; a failure shows Message and ends
// the handler.
void ExecGlob(const QString &Sql, const QString &Message)
{
    // The same query object serves MajLWUtils, so it is closed before use and again afterwards; it
    // must not be called while rows are being read from it.
    TKLDQuery &query = *Principal->qQueryGlob3;
    try {
        query.Close();
        query.SetSQLText(Sql.toStdString());
        query.ExecSQL();
        query.Close();
    } catch (const std::exception &) {
        query.Close();
        ui::ShowMessage(Message);
        // Ends the caller's handler as well, so the success message and the changes that follow
        // the call do not take place.
        ui::Abort();
    }
}

// The row of the user chosen in the grid, or -1 once it has said why there
// is none.
int UtilisateurChoisi(const ui::Grid &Utilisateurs)
{
    // An empty list and a missing selection get different messages, but both give -1 and callers
    // stop without a message of their own.
    if (Utilisateurs.RowCount() == 0) {
        Remarque(kCreezUtilisateur, kRemarque);
        return -1;
    }
    const int row = Utilisateurs.SelectedRow();
    if (row < 0)
        Remarque(kChoisirUtilisateur, kRemarque);
    return row;
}

// A count read by the global one-value service, other than 0.
bool CompteNonNul(const QString &Sql)
{
    const QString n = Principal->InterroXG(Sql).trimmed();
    // An empty answer counts as none, like "0".
    return !n.isEmpty() && n != u"0"_s;
}

} // namespace

// Builds the page, then connects its handlers at the very end. Widgets are created with a parent,
// which owns them. The two protection buttons keep the default "not protected" until
// Pg6DossProtectionShow reads the real state.
void TFrmLwChxDoss::CreerPageProtection()
{
    Pg6DossProtection = new ui::TabSheet(PageDroiteDossDetail, u"Pg6DossProtection"_s, u"Protection"_s);
    auto *page = new QVBoxLayout(Pg6DossProtection);

    GpBoxProtection = new ui::GroupBox(Pg6DossProtection, u"GpBoxProtection"_s,
                                       u"Protection du dossier par mot de passe: "_s);
    auto *lp = new QHBoxLayout(GpBoxProtection);
    RbtnProtectionNon = new ui::RadioButton(GpBoxProtection, u"RbtnProtectionNon"_s, u"Ne pas protéger le dossier"_s);
    RbtnProtectionOui = new ui::RadioButton(GpBoxProtection, u"RbtnProtectionOui"_s, u"Protéger le dossier"_s);
    // Checked while no handler is connected, so this default does not run ChangerProtection and
    // touches no database.
    RbtnProtectionNon->SetChecked(true);
    lp->addWidget(RbtnProtectionNon);
    lp->addWidget(RbtnProtectionOui);
    lp->addStretch(1);
    page->addWidget(GpBoxProtection);

    auto *remarque = new ui::GroupBox(Pg6DossProtection, u"GpBoxRemarqueProtection"_s, u"- Remarque importante -"_s);
    auto *lr = new QVBoxLayout(remarque);
    auto *texte = new ui::Label(remarque, u"LblRemarqueProtection"_s,
                                u">> Seul un compte 'administrateur' peut modifier les paramètres de protection ."_s);
    texte->setWordWrap(true);
    lr->addWidget(texte);
    page->addWidget(remarque);

    GpBoxUtilisateurs = new ui::GroupBox(Pg6DossProtection, u"GpBoxUtilisateurs"_s, u"Gestion des utilisateurs ..."_s);
    auto *lu = new QVBoxLayout(GpBoxUtilisateurs);
    // Created without a parent: addLayout below hands it over to the box's layout.
    auto *boutons = new QHBoxLayout;
    BtnSuppressUtils = new ui::Button(GpBoxUtilisateurs, u"BtnSuppressUtils"_s, u"Supprimer"_s);
    BtnConnexion = new ui::Button(GpBoxUtilisateurs, u"BtnConnexion"_s, u"Connecter Utils."_s);
    EdtMdpFrmDoss = new ui::Edit(GpBoxUtilisateurs, u"EdtMdpFrmDoss"_s);
    EdtMdpFrmDoss->SetMaxLength(kLongueurMdp);
    EdtMdpFrmDoss->setEchoMode(QLineEdit::Password);
    boutons->addWidget(BtnSuppressUtils);
    boutons->addWidget(BtnConnexion);
    boutons->addWidget(new ui::Label(GpBoxUtilisateurs, u"LblMdpFrmDoss"_s, u"Mot de passe"_s));
    boutons->addWidget(EdtMdpFrmDoss, 1);
    lu->addLayout(boutons);

    auto *ajout = new ui::Panel(GpBoxUtilisateurs, u"PnlAjoutUtils"_s);
    ajout->setFrameShape(QFrame::StyledPanel);
    auto *la = new QGridLayout(ajout);
    auto *titre = new ui::Label(ajout, u"LblAjoutUtils"_s, u"Ajout d'un utilisateur"_s);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    la->addWidget(titre, 0, 0, 1, 3);
    // Radio buttons exclude one another within one parent. This box of their own keeps the level
    // buttons independent of the protection buttons.
    auto *niveau = new ui::GroupBox(ajout, u"GpBoxNiveau"_s, u"- Niveau -"_s);
    auto *ln = new QVBoxLayout(niveau);
    RbtnNiveauAdmin = new ui::RadioButton(niveau, u"RbtnNiveauAdmin"_s, u"Administrateur"_s);
    RbtnNiveauStandard = new ui::RadioButton(niveau, u"RbtnNiveauStandard"_s, u"Standard"_s);
    RbtnNiveauAdmin->SetChecked(true);
    ln->addWidget(RbtnNiveauAdmin);
    ln->addWidget(RbtnNiveauStandard);
    la->addWidget(niveau, 1, 0, 2, 1);
    // The column holds 15 characters: the edit takes no more.
    EdtUtilisateur = new ui::Edit(ajout, u"EdtUtilisateur"_s);
    EdtUtilisateur->SetMaxLength(kLongueurNom);
    EdtMotPasse = new ui::Edit(ajout, u"EdtMotPasse"_s);
    EdtMotPasse->SetMaxLength(kLongueurMdp);
    EdtMotPasse->setEchoMode(QLineEdit::Password);
    la->addWidget(new ui::Label(ajout, u"LblUtilisateur"_s, u"Nom"_s), 1, 1);
    la->addWidget(EdtUtilisateur, 1, 2);
    la->addWidget(new ui::Label(ajout, u"LblMotPasse"_s, u"Mot de passe"_s), 2, 1);
    la->addWidget(EdtMotPasse, 2, 2);
    BtnAjout = new ui::Button(ajout, u"BtnAjout"_s, u"Ajouter"_s);
    la->addWidget(BtnAjout, 3, 2, Qt::AlignRight);
    la->setColumnStretch(2, 1);
    lu->addWidget(ajout);

    LWUtils = new ui::Grid(GpBoxUtilisateurs, u"LWUtils"_s);
    // The order of the headers must match the ColUtils constants, which MajLWUtils uses as column
    // numbers.
    for (const QString &header : {u"N° Utilisateur"_s, u"Nom utilisateur"_s, u"Niveau"_s, u"Id"_s})
        LWUtils->AddColumn(header);
    // The row id is hidden but needed: BtnConnexionClick reads it to find the account.
    LWUtils->setColumnHidden(ColUtilsId, true);
    LWUtils->horizontalHeader()->setStretchLastSection(true);
    lu->addWidget(LWUtils, 1);
    page->addWidget(GpBoxUtilisateurs, 1);

    // The users and the protection state are read when this page becomes the active one; a change
    // to another page does nothing here.
    PageDroiteDossDetail->OnChange = [this] {
        if (PageDroiteDossDetail->ActivePage() == Pg6DossProtection)
            Pg6DossProtectionShow();
    };
    // Connected after the controls have their starting values, so that setting those values runs
    // none of these methods.
    BtnAjout->OnClick = [this] { BtnAjoutClick(); };
    BtnSuppressUtils->OnClick = [this] { BtnSuppressUtilsClick(); };
    BtnConnexion->OnClick = [this] { BtnConnexionClick(); };
    RbtnProtectionOui->OnClick = [this] { RbtnProtectionOuiClick(); };
    RbtnProtectionNon->OnClick = [this] { RbtnProtectionNonClick(); };
}

// Passes the open company's id through an integer, which is what allows the statements here to
// append it without quotes.
QString TFrmLwChxDoss::IdSte() const { return QString::number(EntierStrict(Principal->IdLgnGlobBddPpal.trimmed())); }

// Gives "A", "U" or an empty text. A connection counts for the company it was made in: someone
// connected in company 3 has no level once company 5 is open. The permission checks of this page
// go through here rather than reading StrNiveauUtilsActuel directly.
QString TFrmLwChxDoss::NiveauConnecte() const
{
    const TPrincipal &p = *Principal;
    if (p.IdSteUtils.isEmpty() || p.IdSteUtils != p.IdLgnGlobBddPpal.trimmed())
        return {};
    return p.StrNiveauUtilsActuel;
}

// Follows NiveauConnecte, so a user connected to another company is not named in the messages.
QString TFrmLwChxDoss::NomConnecte() const
{
    return NiveauConnecte().isEmpty() ? QString() : Principal->StrNomUtils;
}

// Decides whether the company is still at its first account: as long as this is false,
// BtnAjoutClick needs nobody connected and ChangerProtection refuses.
bool TFrmLwChxDoss::CpteAdminExist()
{
    return CompteNonNul(u"SELECT count (*) FROM LogUsrTBL WHERE LogUsrTYPE = 'A' AND LogUsrIDSTE = "_s + IdSte());
}

// Reads the switch that ChangerProtection writes, 'O' for on and 'N' for off.
bool TFrmLwChxDoss::BloqExist()
{
    return CompteNonNul(u"SELECT count (*) FROM ParamBATB WHERE ParamBAVAL = 'O' AND ParamBAIDSTE = "_s + IdSte());
}

// Looks up the level stored for an account key and involves no password; BtnAjoutClick uses it to
// see whether the account exists. The key is the company id followed by the name, so company 1
// with "2Paul" and company 12 with "Paul" both give "12Paul": the test on the company tells them
// apart.
QString TFrmLwChxDoss::CpteMpdValidTypeB(const QString &IdConnex)
{
    return Principal->InterroXG(u"SELECT LogUsrTYPE FROM LogUsrTBL WHERE LogUsrIDSLR = "_s + QuotedStr(IdConnex) +
                                u" AND LogUsrIDSTE = "_s + IdSte());
}

void TFrmLwChxDoss::MajLWUtils()
{
    // Nothing to list while no company file is open (a creation at start-up).
    if (Principal->IdLgnGlobBddPpal.trimmed().isEmpty())
        return;
    // Read whole before the grid changes: a failure leaves it as it was.
    std::vector<std::array<QString, 4>> lignes;
    // This query is shared with ExecGlob, so it is closed on the failure path too.
    TKLDQuery &query = *Principal->qQueryGlob3;
    try {
        query.Close();
        query.SetSQLText((u"SELECT LogUsrIDSLR, LogUsrIDNM, LogUsrTYPE, LogUsrID FROM LogUsrTBL WHERE LogUsrIDSTE = "_s +
                          IdSte() + u" ORDER BY LogUsrIDNM"_s)
                             .toStdString());
        query.Open();
        // The ColUtils constants serve as field numbers here and as grid columns below, so the
        // order of the SELECT, of the constants and of the headers must change together. A null
        // field becomes an empty text.
        const auto texte = [&](int field) {
            const TField &f = query.Fields(field);
            return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
        };
        for (query.First(); !query.Eof(); query.Next())
            lignes.push_back({texte(ColUtilsCle), texte(ColUtilsNom), texte(ColUtilsNiveau), texte(ColUtilsId)});
        query.Close();
    } catch (const std::exception &) {
        query.Close();
        ui::ShowMessage(kProblemeBase);
        // Returns instead of aborting: a list that cannot be refreshed does not undo the addition
        // or deletion that came before it.
        return;
    }
    ui::GridUpdate update(*LWUtils);
    LWUtils->ClearRows();
    for (const auto &ligne : lignes) {
        const int row = LWUtils->AddRow();
        for (int c = 0; c < static_cast<int>(ligne.size()); ++c)
            LWUtils->SetCell(c, row, ligne[c]);
    }
}

// Runs when the page is shown. A company being created has nothing to protect yet, so the user is
// sent back to another page; for an open company the buttons are set from the stored switch. The
// user list is then read again in both cases.
void TFrmLwChxDoss::Pg6DossProtectionShow()
{
    if (TypSai == u"INSERT"_s) {
        Remarque(u"Le dossier doit être crée avant d'être protégé .\rIl faut terminer la création du dossier pour "
             u"ensuite le protéger [lors d'une modification de paramétrage]."_s,
             kRemarque);
        PageDroiteDossDetail->SetActivePage(Pg1DossCompltTva);
        // Nothing in this method enables these controls again, so they stay closed for the rest of
        // the creation.
        for (QWidget *w : std::initializer_list<QWidget *>{GpBoxProtection, GpBoxUtilisateurs, RbtnProtectionNon,
                                                           RbtnProtectionOui})
            w->setEnabled(false);
    } else if (TypSai == u"UPDATE"_s) {
        // Checking a button that was not checked runs its handler, so a
        // protected company repeats its protection step here.
        if (BloqExist()) {
            // On the first showing "not protected" is checked, so this runs
            // ChangerProtection(true). Without a connected administrator that shows its message
            // and leaves both buttons unchecked.
            RbtnProtectionOui->SetChecked(true);
        } else {
            // Usually checked already from CreerPageProtection, in which case no handler runs.
            RbtnProtectionNon->SetChecked(true);
        }
    }
    MajLWUtils();
}

// Checks the request in order (first account, name, password, rights, duplicate) and writes only
// when they have passed. A refusal leaves the typed values in place.
void TFrmLwChxDoss::BtnAjoutClick()
{
    // Read once, before anything is written: it decides both the level allowed and whether a
    // connection is needed.
    const bool adminExiste = CpteAdminExist();
    if (!adminExiste && RbtnNiveauStandard->Checked()) {
        Remarque(u"Commencez par créer un compte Administrateur.\rLe premier compte crée doit être Administrateur ... "
             u"Merci"_s,
             kRemarque);
        return;
    }
    const QString nom = EdtUtilisateur->Text().trimmed();
    if (nom.isEmpty()) {
        Remarque(u"Choisir un nom d'utilisateur"_s, kRemarqueEspace);
        return;
    }
    // Blanks alone are refused, but the password is hashed as typed, without trimming.
    // BtnConnexionClick also hands over the typed text, so leading or trailing blanks belong to
    // the password.
    if (EdtMotPasse->Text().trimmed().isEmpty()) {
        Remarque(u"Choisir un mot de passe."_s, kRemarqueEspace);
        return;
    }
    const QString niveau = NiveauConnecte();
    // Tested apart from the administrator rule below, so a connected standard user is refused even
    // when the company has no administrator.
    if (niveau == u"U"_s) {
        Remarque(u"Un utilisateur 'standard' ne peut ajouter d'autres utilisateurs. Merci."_s + kUtilisateurActuel +
                 NomConnecte(),
             kRemarque);
        return;
    }
    // The first account is the only one that needs nobody connected.
    if (adminExiste && niveau != u"A"_s) {
        Remarque(u"Seul un administrateur connecté peut ajouter un utilisateur. Merci de vous connecter si nécessaire."_s +
                 kUtilisateurActuel + NomConnecte(),
             kRemarque);
        return;
    }
    const QString type = RbtnNiveauAdmin->Checked() ? u"A"_s : u"U"_s;
    const QString ste = IdSte();
    // The key joins the company id and the trimmed name: company 12 and "Paul" give "12Paul". The
    // same name can therefore exist in two companies.
    const QString cle = ste + nom;
    const QString existant = CpteMpdValidTypeB(cle);
    if (existant == u"U"_s || existant == u"A"_s) {
        Remarque(u"Un compte utilisateur existe déjà ... Choisir une autre personne."_s, kRemarqueCreation);
        return;
    }
    QString empreinte;
    // The hash is made before the insert, so a failure here ends the handler with nothing written.
    try {
        empreinte = EmpreinteMotDePasse(EdtMotPasse->Text());
    } catch (const std::exception &) {
        ui::ShowMessage(kProblemeBase);
        ui::Abort();
    }
    // A failure ends the handler inside ExecGlob, so the connection state below changes only after
    // a successful insert.
    ExecGlob(u"INSERT INTO LogUsrTBL (LogUsrIDSTE, LogUsrIDSLR, LogUsrIDNM, LogUsrMPD, LogUsrTYPE) VALUES ("_s +
                 QuotedStr(ste) + u", "_s + QuotedStr(cle) + u", "_s + QuotedStr(nom) + u", "_s + QuotedStr(empreinte) +
                 u", "_s + QuotedStr(type) + u")"_s,
             kProblemeBase);
    Remarque(u"Enregistrement terminé."_s, kRemarqueCreation);
    // Adding a user makes the current user an administrator of this
    // company; the first account, added with nobody connected, is that user.
    TPrincipal &p = *Principal;
    // An empty level gets this far only when the company had no administrator, and the first test
    // then forced the new account to be one. The connection can thus take its name. Otherwise an
    // administrator is connected and keeps his own.
    if (niveau.isEmpty())
        p.StrNomUtils = nom;
    p.StrNiveauUtilsActuel = u"A"_s;
    p.IdSteUtils = ste;
    // Cleared after the insert only, so that the password does not stay in the form.
    EdtUtilisateur->SetText(QString());
    EdtMotPasse->SetText(QString());
    MajLWUtils();
}

// Deletes the chosen account when the protection is off, an administrator of this company is
// connected and the user confirms. The list is read again afterwards, since the row numbers have
// changed.
void TFrmLwChxDoss::BtnSuppressUtilsClick()
{
    try {
        const int row = UtilisateurChoisi(*LWUtils);
        if (row < 0)
            return;
        // Looks at the button, not at the stored switch: the user has to go through
        // ChangerProtection(false) first.
        if (RbtnProtectionOui->Checked()) {
            Remarque(u"Pour supprimer un utilisateur, il faut momentanément désactiver la protection du dossier ... "
                 u"Merci.\r"_s,
                 kRemarque);
            return;
        }
        if (NiveauConnecte() != u"A"_s) {
            Remarque(u"Seul un administrateur peut supprimer un utilisateur. Merci."_s + kUtilisateurActuel +
                     NomConnecte(),
                 kRemarque);
            return;
        }
        if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer cet utilisateur ?"_s,
                                       ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
            return;
        // Finds the account by the same key and company pair as CpteMpdValidTypeB, the key being
        // taken from the grid row.
        ExecGlob(u"DELETE FROM LogUsrTBL WHERE LogUsrIDSLR = "_s + QuotedStr(LWUtils->Cell(ColUtilsCle, row)) +
                     u" AND LogUsrIDSTE = "_s + IdSte(),
                 kProblemeBase);
        Remarque(u"Utilisateur supprimé.\r"_s, kRemarque);
        MajLWUtils();
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        Remarque(kCreezDossier, kRemarque);
    }
}

// Connects the user of the chosen row. The password is checked first, then name and level are
// read, and the connection changes after the last read. A wrong password or a failing read
// therefore leaves the earlier connection in force.
void TFrmLwChxDoss::BtnConnexionClick()
{
    try {
        const int row = UtilisateurChoisi(*LWUtils);
        if (row < 0)
            return;
        const QString ste = IdSte();
        // One condition serves the three reads. The row id goes through an integer because it is
        // appended unquoted, and the company is tested with it.
        const QString utilisateur = u" WHERE LogUsrID = "_s +
                                    QString::number(EntierStrict(LWUtils->Cell(ColUtilsId, row).trimmed())) +
                                    u" AND LogUsrIDSTE = "_s + ste;
        const QString stocke = Principal->InterroXG(u"SELECT LogUsrMPD FROM LogUsrTBL"_s + utilisateur);
        // The stored text is a salted hash, so it cannot be compared with the typed password
        // directly; the hash service does the check.
        if (!MotDePasseConvient(EdtMdpFrmDoss->Text(), stocke)) {
            Remarque(u"Ce mot de passe ne convient pas ...\r"_s, kRemarque);
            return;
        }
        const QString nom = Principal->InterroXG(u"SELECT LogUsrIDNM FROM LogUsrTBL"_s + utilisateur);
        const QString niveau = Principal->InterroXG(u"SELECT LogUsrTYPE FROM LogUsrTBL"_s + utilisateur);
        // The three fields must change together: NiveauConnecte accepts the level only when
        // IdSteUtils is the open company.
        Principal->StrNomUtils = nom;
        Principal->StrNiveauUtilsActuel = niveau;
        Principal->IdSteUtils = ste;
        Remarque(u"Connexion terminée ...\r"_s, kRemarque);
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        Remarque(kCreezDossier, kRemarque);
    }
}

// Sets both buttons without starting a change of protection. It must be called from
// ChangerProtection, whose Fin object lowers the flag raised here; called elsewhere, the flag
// would stay at "Y" and later clicks would be ignored.
void TFrmLwChxDoss::RemettreProtection(bool Oui, bool Non)
{
    // Raised before the buttons move, because checking one runs its handler, which returns at once
    // on "Y".
    DejaPasseProtectYN = u"Y"_s;
    // Two exclusive buttons can only both be unchecked while they are not
    // exclusive.
    for (ui::RadioButton *r : {RbtnProtectionOui, RbtnProtectionNon})
        r->setAutoExclusive(false);
    RbtnProtectionOui->SetChecked(Oui);
    RbtnProtectionNon->SetChecked(Non);
    // Exclusive again once both states are set, so that the next click on one button unchecks the
    // other.
    for (ui::RadioButton *r : {RbtnProtectionOui, RbtnProtectionNon})
        r->setAutoExclusive(true);
}

// Common path of the two protection buttons. It needs an administrator account and a connected
// administrator, then writes 'O' or 'N'; on a refusal the buttons are put back and the stored
// switch is not touched.
void TFrmLwChxDoss::ChangerProtection(bool Proteger)
{
    if (DejaPasseProtectYN == u"Y"_s)
        return;
    // Lowers the flag on leaving by whichever path: a return, the normal end, or the exception of
    // a failed statement. It is created after the test above, so a nested call that returns early
    // does not lower it too soon.
    struct Fin {
        QString &Drapeau;
        ~Fin() { Drapeau = u"N"_s; }
    } fin{DejaPasseProtectYN};
    // Without an administrator nobody could remove the protection again, so "not protected" is
    // checked whichever button was clicked.
    if (!CpteAdminExist()) {
        Remarque(u"Avant d'activer cette fonction, il faut créer un compte Administrateur et Garder son mot de passe"_s,
             kRemarqueEspace);
        RemettreProtection(false, true);
        return;
    }
    if (NiveauConnecte() != u"A"_s) {
        Remarque(u"Seul un administrateur peut protéger ou déprotéger le dossier. Merci de vous connecter si "
             u"nécessaire."_s +
                 kUtilisateurActuel + NomConnecte(),
             kRemarque);
        // Both buttons end unchecked, so a later click on either one is a change and runs the
        // check again, for instance once the administrator has connected.
        RemettreProtection(false, false);
        return;
    }
    // Both directions update the same parameter row, limited to the open company.
    const QString condition = u" WHERE ParamBAKOA = 'OuvLim' AND ParamBAIDSTE = "_s + IdSte();
    if (Proteger) {
        ExecGlob(u"UPDATE ParamBATB SET ParamBAVAL = 'O'"_s + condition, kProblemeBase);
        Remarque(u"L'acces limité est actif, assurez-vous d'avoir un compte administrateur et son mot de passe ..."_s,
             kRemarqueEspace);
    } else {
        ExecGlob(u"UPDATE ParamBATB SET ParamBAVAL = 'N'"_s + condition, kProblemeBase + u" - ln 945"_s);
    }
}

void TFrmLwChxDoss::RbtnProtectionOuiClick() { ChangerProtection(true); }

void TFrmLwChxDoss::RbtnProtectionNonClick() { ChangerProtection(false); }
