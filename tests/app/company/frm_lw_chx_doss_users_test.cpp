/*
 * Exercises the user accounts and the protection switch of the settings form, and how the company
 * chooser respects them. Accounts and the protection flag live in a register shared by both test
 * companies, while the connected user lives in principal as a name, a level and a company id. That
 * state outlasts a form, so tests clear or set it to imitate a new session or a change of company.
 * The usual path is to seed the register, show the form, act through the helpers, compare the
 * dialogs since a mark, then read the register back. Connecting has to precede any action that
 * needs an administrator.
 */
#include <QDir>
#include <QFile>

#include "app/company/frm_chx_doss.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/company/password_hash.h"
#include "app/principal/settings_mirror.h"
#include "app/principal/company_opening_fixture.h"
#include "db/access/database.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kExisteDeja = u"Un compte utilisateur existe déjà ... Choisir une autre personne."_s;
const QString kProtectionActive =
    u"L'acces limité est actif, assurez-vous d'avoir un compte administrateur et son mot de passe ..."_s;
// Ends with the label of the current user, so a test appends the name when somebody is connected
// and compares the bare text when nobody is.
const QString kSeulAdminProtege = u"Seul un administrateur peut protéger ou déprotéger le dossier. Merci de vous "
                                  u"connecter si nécessaire.\rUtilisateur actuel: "_s;
const QString kConnexion = u"Connexion terminée ...\r"_s;
const QString kMauvaisMdp = u"Ce mot de passe ne convient pas ...\r"_s;

// The seeded start company open as company 1 of the register, and a second
// company file (2) on a copy of it; neither protected, nobody connected.
class UsersPageTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        // Closed before the copy, so that the file is not in use while it is being duplicated.
        principal.KLDDatabase1->Close();
        const QString bdd = root + u"/RezuVoraBdd/"_s;
        ASSERT_TRUE(QFile::copy(bdd + u"Rezuvora.kld"_s, bdd + u"RirOzAdov0002.kld"_s));
        // Both companies get a visible register entry and an explicit N as protection, so a test
        // starts from a known flag rather than a missing one.
        for (int id : {1, 2}) {
            Glob(u"INSERT INTO TbGlob (TbGlob_IdDoss, TbGlob_NomDoss, TbGlob_NomSte, TbGlob_NomFichierBase, "
                 u"TbGlob_VisibleY_N, TbGlob_EstUneArchiveY_N) VALUES (%1, 'Dossier %1', 'Ste %1', '%2', 'Y', 'N')"_s
                     .arg(id)
                     .arg(id == 1 ? u"Rezuvora.kld"_s : u"RirOzAdov0002.kld"_s));
            Protect(id, u"N"_s);
        }
        // Makes company 1 the current one. The id is kept as text and has to agree with the
        // register row inserted above, since accounts and protection are looked up by company.
        principal.NomBaseDt = u"Rezuvora.kld"_s;
        principal.NomDuDossierOuvert = u"Dossier 1"_s;
        principal.IdLgnGlobBddPpal = u"1"_s;
        LanctParamRegistreTva(principal);
    }

    // Runs one statement on the register's query, which is separate from the query on the company
    // file. Values are pasted into the text, so a quote in them would end the literal.
    void Glob(const QString &Sql)
    {
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.ExecSQL();
        q.Close();
    }
    // Returns the first column of each row, in query order. NULL becomes <NULL>, so that it cannot
    // be mistaken for an empty text.
    QStringList GlobValues(const QString &Sql)
    {
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << (q.Fields(0).IsNull() ? u"<NULL>"_s : QString::fromStdString(q.Fields(0).AsString()));
        q.Close();
        return values;
    }
    // Joins whatever rows it finds, so comparing with N also proves there is exactly one: two rows
    // would read N,N and none would read as empty.
    QString Protection(int Company)
    {
        return GlobValues(u"SELECT ParamBAVAL FROM ParamBATB WHERE ParamBAKOA = 'OuvLim' AND ParamBAIDSTE = %1"_s.arg(
                              Company))
            .join(u',');
    }
    // Deletes before inserting, so that repeated calls leave a single OuvLim row. The deletion
    // takes every parameter of that company, not just this one.
    void Protect(int Company, const QString &Value)
    {
        Glob(u"DELETE FROM ParamBATB WHERE ParamBAIDSTE = %1"_s.arg(Company));
        Glob(u"INSERT INTO ParamBATB (ParamBAIDSTE, ParamBAKOA, ParamBAVAL) VALUES (%1, 'OuvLim', '%2')"_s.arg(Company)
                 .arg(Value));
    }
    // A user written straight into the register, as an earlier session left it.
    void User(int Company, const QString &Name, const QString &Password, const QString &Type)
    {
        // The key is the company id followed by the name, so the same name can exist in two
        // companies, as 1Martin and 2Martin. The password is stored through EmpreinteMotDePasse.
        // The last three values are filled in by one arg call, so a percent sign inside one of
        // them is not taken for a placeholder.
        Glob(u"INSERT INTO LogUsrTBL (LogUsrIDSTE, LogUsrIDSLR, LogUsrIDNM, LogUsrMPD, LogUsrTYPE) VALUES "
             u"(%1, '%1%2', '%2', '%3', '%4')"_s.arg(Company)
                 .arg(Name, EmpreinteMotDePasse(Password), Type));
    }

    // Shows the settings form of the open company, goes to the protection
    // page as the user does, runs Script and closes the form.
    void Show(std::function<void(TFrmLwChxDoss &)> Script, const QString &TypSai = {})
    {
        auto form = ui::Form::Create<TFrmLwChxDoss>();
        form->TypSai = TypSai;
        // An ordinary showing passes an empty TypSai with P; a creation passes INSERT and no P.
        form->OuvDistante = TypSai.isEmpty() ? u"P"_s : QString();
        host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
            // Moves the tab bar itself, so that the form reacts as it does to a user. This can
            // already raise a dialog before Script starts; tests interested in it read from mark
            // 0.
            f.PageDroiteDossDetail->tabBar()->setCurrentIndex(f.Pg6DossProtection->PageIndex());
            Script(f);
            f.Close();
        });
        form->ShowModal();
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    }
    // Only fills in the entry and clicks. Whether the account was accepted has to be read from the
    // dialogs or from Users.
    static void Add(TFrmLwChxDoss &f, const QString &Name, const QString &Password, bool Admin)
    {
        (Admin ? f.RbtnNiveauAdmin : f.RbtnNiveauStandard)->SetChecked(true);
        f.EdtUtilisateur->SetText(Name);
        f.EdtMotPasse->SetText(Password);
        f.BtnAjout->Click();
    }
    // Looks the row up by name, since its position depends on the accounts present. A missing name
    // fails the test but leaves the earlier selection, on which a following click would act.
    static void Select(TFrmLwChxDoss &f, const QString &Name)
    {
        for (int row = 0; row < f.LWUtils->RowCount(); ++row)
            if (f.LWUtils->Cell(TFrmLwChxDoss::ColUtilsNom, row) == Name) {
                f.LWUtils->SetSelectedRow(row);
                return;
            }
        ADD_FAILURE() << "no user " << Name.toStdString();
    }
    // The account comes from the selected row, not from a typed name, so the selection must be
    // made before the click.
    static void Connect(TFrmLwChxDoss &f, const QString &Name, const QString &Password)
    {
        Select(f, Name);
        f.EdtMdpFrmDoss->SetText(Password);
        f.BtnConnexion->Click();
    }
    // Gives each row as key, name and level, for example 1Martin|Martin|U, so one comparison
    // covers content, order and number of accounts.
    static QStringList Users(TFrmLwChxDoss &f)
    {
        QStringList rows;
        for (int row = 0; row < f.LWUtils->RowCount(); ++row)
            rows << f.LWUtils->Cell(TFrmLwChxDoss::ColUtilsCle, row) + u'|' +
                        f.LWUtils->Cell(TFrmLwChxDoss::ColUtilsNom, row) + u'|' +
                        f.LWUtils->Cell(TFrmLwChxDoss::ColUtilsNiveau, row);
        return rows;
    }
    // The texts of the dialogs shown since Mark.
    QStringList TextsSince(std::size_t Mark) const
    {
        QStringList t;
        for (std::size_t i = Mark; i < host.Dialogs().size(); ++i)
            t << host.Dialogs()[i].Text;
        return t;
    }
    // The number of dialogs so far is also the index of the next one, which is what TextsSince
    // starts from.
    std::size_t Mark() const { return host.Dialogs().size(); }
};

TEST_F(UsersPageTest, FirstAdministratorThenConnectionThenProtection)
{
    Show([&](TFrmLwChxDoss &f) {
        EXPECT_TRUE(f.RbtnProtectionNon->Checked());
        EXPECT_EQ(f.LWUtils->RowCount(), 0);
        // Both password edits must hide what is typed.
        EXPECT_EQ(f.EdtMdpFrmDoss->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.EdtMotPasse->echoMode(), QLineEdit::Password);

        // Nobody connected and no administrator: a standard account first is refused.
        Add(f, u"Paul"_s, u"x"_s, false);
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Text, u"Commencez par créer un compte Administrateur.\rLe premier compte crée "
                                          u"doit être Administrateur ... Merci"_s);
        EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);

        auto m = Mark();
        // The outer blanks must go from the name. Its apostrophe would end an SQL literal if it
        // were written unescaped, and it has to come back intact in the key and the name.
        Add(f, u"  Jeanne D'Arc "_s, u" Chef "_s, true);
        EXPECT_EQ(TextsSince(m), QStringList{u"Enregistrement terminé."_s});
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque - Création Compte..."_s);
        EXPECT_EQ(Users(f), QStringList{u"1Jeanne D'Arc|Jeanne D'Arc|A"_s});
        EXPECT_TRUE(f.EdtUtilisateur->Text().isEmpty());
        EXPECT_TRUE(f.EdtMotPasse->Text().isEmpty());
        // Adding makes the current user an administrator; the first account,
        // added with nobody connected, is that user: protecting is accepted.
        EXPECT_EQ(principal.StrNomUtils, u"Jeanne D'Arc"_s);
        EXPECT_EQ(principal.StrNiveauUtilsActuel, u"A"_s);
        m = Mark();
        // click() is used rather than SetChecked so that the button behaves as under a user's
        // hand.
        f.RbtnProtectionOui->click();
        EXPECT_EQ(TextsSince(m), QStringList{kProtectionActive});
        EXPECT_TRUE(f.RbtnProtectionOui->Checked());
        EXPECT_EQ(Protection(1), u"O"_s);
        f.RbtnProtectionNon->click();
        EXPECT_EQ(Protection(1), u"N"_s);

        // Nobody connected any more (another session): protecting is refused.
        principal.StrNomUtils.clear();
        // The rights are read from principal when the action is taken, so emptying these fields is
        // enough to lose them even though the form stays open.
        principal.StrNiveauUtilsActuel.clear();
        m = Mark();
        f.RbtnProtectionOui->click();
        EXPECT_EQ(TextsSince(m), QStringList{kSeulAdminProtege});
        // A refusal leaves both buttons unchecked instead of going back to the earlier choice; the
        // stored flag keeps its value.
        EXPECT_FALSE(f.RbtnProtectionOui->Checked());
        EXPECT_FALSE(f.RbtnProtectionNon->Checked());
        EXPECT_EQ(Protection(1), u"N"_s);
        EXPECT_EQ(f.DejaPasseProtectYN, u"N"_s);

        // Another administrator needs the first one connected.
        m = Mark();
        Add(f, u"Luc"_s, u"y"_s, true);
        ASSERT_EQ(TextsSince(m).size(), 1);
        // Only the beginning is compared; the rest of the message is left open.
        EXPECT_TRUE(TextsSince(m)[0].startsWith(u"Seul un administrateur connecté peut ajouter un utilisateur."_s));
        EXPECT_EQ(Users(f).size(), 1);

        m = Mark();
        // The account was created with " Chef ", so this connection also shows that case and outer
        // blanks do not count.
        Connect(f, u"Jeanne D'Arc"_s, u"chef"_s);
        EXPECT_EQ(TextsSince(m), QStringList{kConnexion});
        EXPECT_EQ(principal.StrNomUtils, u"Jeanne D'Arc"_s);
        EXPECT_EQ(principal.StrNiveauUtilsActuel, u"A"_s);

        m = Mark();
        f.RbtnProtectionOui->click();
        EXPECT_EQ(TextsSince(m), QStringList{kProtectionActive});
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque ..."_s);
        EXPECT_EQ(Protection(1), u"O"_s);
        f.RbtnProtectionNon->click();
        EXPECT_EQ(Protection(1), u"N"_s);
        // Still one dialog after both clicks: switching the protection off is silent.
        EXPECT_EQ(TextsSince(m).size(), 1);
    });
    // Stored: the trimmed name, a salted hash of the password, never the password.
    const QStringList stored = GlobValues(u"SELECT LogUsrMPD FROM LogUsrTBL WHERE LogUsrIDSTE = 1"_s);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith(u"pbkdf2-sha256$"_s)) << stored[0].toStdString();
    EXPECT_FALSE(stored[0].contains(u"chef"_s, Qt::CaseInsensitive));
    // Upper case is accepted against the stored hash, so the password is brought to a common form
    // before hashing as well as before checking.
    EXPECT_TRUE(MotDePasseConvient(u"CHEF"_s, stored[0]));
    EXPECT_EQ(GlobValues(u"SELECT LogUsrIDNM FROM LogUsrTBL"_s), QStringList{u"Jeanne D'Arc"_s});
    // Searching for "hef" finds the password with either a capital or a small first letter; no
    // dialog may repeat it.
    for (const auto &d : host.Dialogs())
        EXPECT_FALSE(d.Text.contains(u"hef"_s)) << d.Text.toStdString();
}

TEST_F(UsersPageTest, AddingChecksTheEntryAndTheNameOncePerCompany)
{
    // The second account belongs to the other company under a name that is added to company 1
    // below.
    User(1, u"Anne"_s, u"chef"_s, u"A"_s);
    User(2, u"Martin"_s, u"autre"_s, u"U"_s);
    struct Case {
        const char16_t *name, *password;
        QString message, title;
    } cases[] = {
        {u"   ", u"pw", u"Choisir un nom d'utilisateur"_s, u"Remarque ..."_s},
        {u"Martin", u"  ", u"Choisir un mot de passe."_s, u"Remarque ..."_s},
        {u"Anne", u"pw", kExisteDeja, u"Remarque - Création Compte..."_s},
        {u" Anne  ", u"pw", kExisteDeja, u"Remarque - Création Compte..."_s},
        // Company 2's Martin is another person.
        {u"Martin", u"pw", u"Enregistrement terminé."_s, u"Remarque - Création Compte..."_s},
        {u"Martin", u"pw2", kExisteDeja, u"Remarque - Création Compte..."_s},
    };
    Show([&](TFrmLwChxDoss &f) {
        // An administrator has to be connected first, otherwise the additions would be refused for
        // lack of rights before the name check could be seen.
        Connect(f, u"Anne"_s, u"chef"_s);
        // The order counts: the accepted addition creates the account that the last case then
        // collides with.
        for (const Case &c : cases) {
            const auto m = Mark();
            Add(f, QString::fromUtf16(c.name), QString::fromUtf16(c.password), false);
            ASSERT_EQ(TextsSince(m).size(), 1) << QString::fromUtf16(c.name).toStdString();
            EXPECT_EQ(TextsSince(m)[0], c.message) << QString::fromUtf16(c.name).toStdString();
            EXPECT_EQ(host.Dialogs().back().Title, c.title);
        }
        // Five attempts were refused and one succeeded, so only one row has joined the
        // administrator's.
        EXPECT_EQ(Users(f), (QStringList{u"1Anne|Anne|A"_s, u"1Martin|Martin|U"_s}));
    });
    // Sorted by company, the two accounts of the same name appear under their own keys.
    EXPECT_EQ(GlobValues(u"SELECT LogUsrIDSLR FROM LogUsrTBL WHERE LogUsrIDNM = 'Martin' ORDER BY LogUsrIDSTE"_s),
              (QStringList{u"1Martin"_s, u"2Martin"_s}));
}

TEST_F(UsersPageTest, AStandardUserManagesNothing)
{
    User(1, u"Anne"_s, u"chef"_s, u"A"_s);
    User(1, u"Paul"_s, u"commis"_s, u"U"_s);
    // Set before the form is shown, so that opening the page meets a company that is already
    // protected.
    Protect(1, u"O"_s);
    Show([&](TFrmLwChxDoss &f) {
        // Opening the page of a protected company repeats its protection
        // step, which nobody connected may take.
        EXPECT_EQ(TextsSince(0), QStringList{kSeulAdminProtege});
        EXPECT_FALSE(f.RbtnProtectionOui->Checked());
        EXPECT_FALSE(f.RbtnProtectionNon->Checked());

        auto m = Mark();
        // A standard user may connect like any other; what differs is the level U that principal
        // then holds.
        Connect(f, u"Paul"_s, u"commis"_s);
        EXPECT_EQ(TextsSince(m), QStringList{kConnexion});
        EXPECT_EQ(principal.StrNiveauUtilsActuel, u"U"_s);

        // Four actions follow without a new mark: add, unprotect, protect, delete. Each must give
        // exactly one refusal, in that order, so the list compared below also proves that none
        // slipped through silently.
        m = Mark();
        Add(f, u"Intrus"_s, u"x"_s, true);
        f.RbtnProtectionNon->click();
        EXPECT_FALSE(f.RbtnProtectionNon->Checked());
        f.RbtnProtectionOui->click();
        Select(f, u"Anne"_s);
        f.BtnSuppressUtils->Click();
        EXPECT_EQ(TextsSince(m),
                  (QStringList{u"Un utilisateur 'standard' ne peut ajouter d'autres utilisateurs. Merci.\r"
                               u"Utilisateur actuel: Paul"_s,
                               kSeulAdminProtege + u"Paul"_s, kSeulAdminProtege + u"Paul"_s,
                               u"Seul un administrateur peut supprimer un utilisateur. Merci.\rUtilisateur actuel: "
                               u"Paul"_s}));
        EXPECT_EQ(Users(f).size(), 2);
    });
    // The refusals must leave the register alone: the flag keeps its O even though neither button
    // is checked on the form.
    EXPECT_EQ(Protection(1), u"O"_s);
    EXPECT_EQ(GlobValues(u"SELECT LogUsrIDNM FROM LogUsrTBL ORDER BY LogUsrIDNM"_s),
              (QStringList{u"Anne"_s, u"Paul"_s}));
}

TEST_F(UsersPageTest, PasswordsIgnoreCaseAndSurroundingBlanks)
{
    // The leading blank is part of the password given at creation, so the cases cover blanks on
    // the stored side as well as the typed side.
    User(1, u"Anne"_s, u" Secret"_s, u"A"_s);
    struct Case {
        const char16_t *typed;
        bool connects;
    } cases[] = {
        {u"secret", true}, {u"SECRET ", true}, {u"  sEcReT", true},
        {u"secrets", false}, {u"sec ret", false}, {u"", false},
    };
    Show([&](TFrmLwChxDoss &f) {
        for (const Case &c : cases) {
            // Cleared for each case, so that the level left by an earlier success cannot pass for
            // a connection. Blanks inside the password do count, which is why "sec ret" fails.
            principal.StrNiveauUtilsActuel.clear();
            const auto m = Mark();
            Connect(f, u"Anne"_s, QString::fromUtf16(c.typed));
            EXPECT_EQ(TextsSince(m), QStringList{c.connects ? kConnexion : kMauvaisMdp})
                << QString::fromUtf16(c.typed).toStdString();
            EXPECT_EQ(principal.StrNiveauUtilsActuel, c.connects ? u"A"_s : QString());
        }
    });
}

TEST_F(UsersPageTest, DeletingAUserNeedsAnUnprotectedCompanyAndAnAdministrator)
{
    Show([&](TFrmLwChxDoss &f) {
        // With no account at all, deleting and connecting both answer with the same advice to
        // create one.
        f.BtnSuppressUtils->Click();
        f.BtnConnexion->Click();
        EXPECT_EQ(TextsSince(0), QStringList(2, u"Créez un utilisateur ou relancez l'application ... Merci.\r"_s));
    });
    // Added between two showings, so that the second form loads them into its list.
    User(1, u"Anne"_s, u"chef"_s, u"A"_s);
    User(1, u"Paul"_s, u"commis"_s, u"U"_s);
    Show([&](TFrmLwChxDoss &f) {
        auto m = Mark();
        // Removes the selection to reach the message asking for a line. The list compared below
        // then follows the steps: no line chosen, connected, protected, deletion refused because
        // of the protection.
        f.LWUtils->SetSelectedRow(-1);
        f.BtnSuppressUtils->Click();
        Connect(f, u"Anne"_s, u"chef"_s);
        f.RbtnProtectionOui->click();
        Select(f, u"Paul"_s);
        f.BtnSuppressUtils->Click();
        EXPECT_EQ(TextsSince(m), (QStringList{u"Choisir un utilisateur en sélectionnant une ligne ... Merci.\r"_s,
                                              kConnexion, kProtectionActive,
                                              u"Pour supprimer un utilisateur, il faut momentanément désactiver la "
                                              u"protection du dossier ... Merci.\r"_s}));
        f.RbtnProtectionNon->click();
        // One reply for each of the two deletions below, used in this order: the first is declined
        // and keeps the account, the second goes through.
        host.Answer(ui::mrNo);
        host.Answer(ui::mrYes);
        m = Mark();
        Select(f, u"Paul"_s);
        f.BtnSuppressUtils->Click();
        EXPECT_EQ(Users(f).size(), 2);
        // Selected again, so that the second attempt does not rely on the selection left by the
        // declined one.
        Select(f, u"Paul"_s);
        f.BtnSuppressUtils->Click();
        EXPECT_EQ(TextsSince(m), (QStringList{u"Voulez-vous supprimer cet utilisateur ?"_s,
                                              u"Voulez-vous supprimer cet utilisateur ?"_s, u"Utilisateur supprimé.\r"_s}));
        EXPECT_EQ(Users(f), QStringList{u"1Anne|Anne|A"_s});
        // Protects the company again once the account is gone, which the flag read after the form
        // closes confirms.
        f.RbtnProtectionOui->click();
    });
    EXPECT_EQ(Protection(1), u"O"_s);
    EXPECT_EQ(GlobValues(u"SELECT LogUsrIDNM FROM LogUsrTBL"_s), QStringList{u"Anne"_s});
}

TEST_F(UsersPageTest, AProtectedCompanyShownToItsAdministratorStaysProtected)
{
    User(1, u"Anne"_s, u"chef"_s, u"A"_s);
    Protect(1, u"O"_s);
    // Imitates an administrator who connected earlier. All three fields are needed: the company id
    // ties the level to company 1.
    principal.StrNomUtils = u"Anne"_s;
    principal.StrNiveauUtilsActuel = u"A"_s;
    principal.IdSteUtils = u"1"_s;
    Show([&](TFrmLwChxDoss &f) {
        // Opening the page repeats the protection step. With the administrator connected it
        // succeeds, so the reminder appears instead of a refusal and the flag stays O.
        EXPECT_EQ(TextsSince(0), QStringList{kProtectionActive});
        EXPECT_TRUE(f.RbtnProtectionOui->Checked());
        EXPECT_EQ(Users(f), QStringList{u"1Anne|Anne|A"_s});
    });
    EXPECT_EQ(Protection(1), u"O"_s);
}

TEST_F(UsersPageTest, ACompanyBeingCreatedCannotBeProtectedYet)
{
    Show(
        [&](TFrmLwChxDoss &f) {
            EXPECT_EQ(TextsSince(0),
                      QStringList{u"Le dossier doit être crée avant d'être protégé .\rIl faut terminer la création du "
                                  u"dossier pour ensuite le protéger [lors d'une modification de paramétrage]."_s});
            // The attempt to open the protection page must end on the first page again.
            EXPECT_EQ(f.PageDroiteDossDetail->ActivePage(), f.Pg1DossCompltTva);
            // The controls are disabled as well, so the protection cannot be changed from the page
            // during a creation. The list names QWidget because group boxes and radio buttons
            // share only that base.
            for (QWidget *w : std::initializer_list<QWidget *>{f.GpBoxProtection, f.GpBoxUtilisateurs,
                                                                f.RbtnProtectionNon, f.RbtnProtectionOui})
                EXPECT_FALSE(w->isEnabled());
        },
        u"INSERT"_s);
}

// The rights of a user hold in that user's company only.
TEST_F(UsersPageTest, AnAdministratorOfOneCompanyIsNobodyInAnother)
{
    User(1, u"Anne"_s, u"chef"_s, u"A"_s);
    User(2, u"Bob"_s, u"patron"_s, u"A"_s);
    Show([&](TFrmLwChxDoss &f) { Connect(f, u"Anne"_s, u"chef"_s); });
    // The rest of the test means something only if the administrator's rights have outlived the
    // form.
    ASSERT_EQ(principal.StrNiveauUtilsActuel, u"A"_s);

    // Company 2 opened from the chooser: nobody is connected any more.
    host.OnForm<TFrmChxDoss>([&](TFrmChxDoss &f) {
        // Finds the company by the id in its row instead of assuming a position in the list.
        for (int row = 0; row < f.NGChxDoss->RowCount(); ++row)
            if (f.NGChxDoss->Cell(TFrmChxDoss::ColId, row) == u"2"_s)
                f.NGChxDoss->SetSelectedRow(row);
        f.BtnOuvrirDossier->Click();
    });
    auto chooser = ui::Form::Create<TFrmChxDoss>();
    chooser->TypeAppel = u"App"_s;
    ASSERT_EQ(chooser->ShowModal(), ui::mrOk);
    ASSERT_EQ(principal.IdLgnGlobBddPpal, u"2"_s);
    EXPECT_TRUE(principal.StrNomUtils.isEmpty());
    EXPECT_TRUE(principal.StrNiveauUtilsActuel.isEmpty());

    // Even a company made current without the chooser gives Anne no rights.
    principal.StrNomUtils = u"Anne"_s;
    principal.StrNiveauUtilsActuel = u"A"_s;
    principal.IdSteUtils = u"1"_s;
    const auto m = Mark();
    Show([&](TFrmLwChxDoss &f) {
        // The list is limited to the current company, so the accounts of company 1 do not show.
        EXPECT_EQ(Users(f), QStringList{u"2Bob|Bob|A"_s});
        Add(f, u"Intrus"_s, u"x"_s, true);
        f.RbtnProtectionOui->click();
        Select(f, u"Bob"_s);
        f.BtnSuppressUtils->Click();
    });
    const QStringList texts = TextsSince(m);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(u"Seul un administrateur connecté peut ajouter un utilisateur."_s));
    // Equal to the bare constant, with no name after the label: a user of another company is
    // reported as nobody.
    EXPECT_EQ(texts[1], kSeulAdminProtege);
    EXPECT_TRUE(texts[2].startsWith(u"Seul un administrateur peut supprimer un utilisateur."_s));
    EXPECT_EQ(Protection(2), u"N"_s);
    EXPECT_EQ(GlobValues(u"SELECT LogUsrIDNM FROM LogUsrTBL WHERE LogUsrIDSTE = 2"_s), QStringList{u"Bob"_s});
}

TEST_F(UsersPageTest, DeletingAProtectedCompanyNeedsItsAdministrator)
{
    Protect(2, u"O"_s);
    User(2, u"Bob"_s, u"patron"_s, u"A"_s);
    User(2, u"Paul"_s, u"commis"_s, u"U"_s);
    // The connected user is an administrator, but of company 1, which must not help when deleting
    // company 2.
    principal.StrNomUtils = u"Anne"_s;
    principal.StrNiveauUtilsActuel = u"A"_s;
    principal.IdSteUtils = u"1"_s;
    struct Case {
        const char16_t *user, *password;
        bool deletes;
    } cases[] = {{u"Paul", u"commis", false}, {u"Bob", u"patron", true}};
    // The refused attempt comes first, because the successful one hides the company.
    for (const Case &c : cases) {
        const auto m = Mark();
        if (c.deletes) {
            // Replies are queued only where questions are expected. The standard user's attempt
            // must be refused before anything is asked, which the single dialog compared below
            // confirms.
            host.Answer(ui::mrYes);
            host.Answer(ui::mrYes);
        }
        host.OnForm<TFrmChxDoss>([&](TFrmChxDoss &f) {
            for (int row = 0; row < f.NGChxDoss->RowCount(); ++row)
                if (f.NGChxDoss->Cell(TFrmChxDoss::ColId, row) == u"2"_s)
                    f.NGChxDoss->SetSelectedRow(row);
            // The user is identified in the chooser itself, by name and password, separately from
            // the user held in principal.
            f.CbxChxUser->SetItemIndex(f.CbxChxUser->findText(QString::fromUtf16(c.user)));
            f.EdtMdp->SetText(QString::fromUtf16(c.password));
            f.BtnSuppDoss->Click();
            f.sSpeedButton1->Click();
        });
        auto chooser = ui::Form::Create<TFrmChxDoss>();
        chooser->TypeAppel = u"App"_s;
        chooser->ShowModal();
        // A deletion asks its questions first, so only the last text is compared; for the refusal
        // the whole list must be that one message.
        if (c.deletes)
            EXPECT_EQ(TextsSince(m).back(), u"Dossier supprimé.\r"_s);
        else
            EXPECT_EQ(TextsSince(m),
                      QStringList{u"Seul un administrateur peut supprimer un dossier protégé. Merci.\r"_s});
        // Deleting keeps the register row and turns its visible flag to N, so the row can be
        // queried in both cases.
        EXPECT_EQ(GlobValues(u"SELECT TbGlob_VisibleY_N FROM TbGlob WHERE TbGlob_IdDoss = 2"_s).join(u','),
                  c.deletes ? u"N"_s : u"Y"_s);
        // The identification served the deletion only.
        EXPECT_EQ(principal.StrNomUtils, u"Anne"_s);
        EXPECT_EQ(principal.IdSteUtils, u"1"_s);
    }
    // The chooser is shown here without the Show helper, so the check for problems that Show makes
    // has to be repeated.
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

} // namespace
