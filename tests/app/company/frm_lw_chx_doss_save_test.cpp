#include <QDir>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/forms/frm_confirm.h"
#include "app/company/frm_chx_doss.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/shell/openers.h"
#include "app/principal/settings_mirror.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/grid.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The seeded start company, open as company file 1 of the register.
class SettingsSaveTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        principal.NomBaseDt = u"Rezuvora.kld"_s;
        principal.NomBaseImp = u"RezuvoraImp.kld"_s;
        principal.NomDuDossierOuvert = u"Mon dossier"_s;
        principal.IdLgnGlobBddPpal = u"1"_s;
        Register(1, u"Mon dossier"_s, u"Rezuvora.kld"_s);
        LanctParamRegistreTva(principal);
        RegisterShellForms();
    }
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(u"TFrmLwChxDoss"_s);
        SeededCompanyTest::TearDown();
    }

    void Register(int Id, const QString &Name, const QString &File)
    {
        Glob(u"INSERT INTO TbGlob (TbGlob_IdDoss, TbGlob_NomDoss, TbGlob_NomFichierBase, TbGlob_VisibleY_N, "
             u"TbGlob_EstUneArchiveY_N) VALUES (%1, '%2', '%3', 'Y', 'N')"_s.arg(Id).arg(Name, File));
    }
    void Glob(const QString &Sql)
    {
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.ExecSQL();
        q.Close();
    }
    QString GlobValue(const QString &Sql) { return principal.InterroXG(Sql); }
    QString CompanyValue(const QString &Column) { return Values(u"SELECT "_s + Column + u" FROM TbDoss"_s).value(0); }

    // Opens the form through its opener; Script works it and leaves it closed
    // or open (the test then closes it without a question).
    void Open(const TFormRequest &Request, std::function<void(TFrmLwChxDoss &)> Script)
    {
        host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
            Script(f);
            if (f.isVisible()) {
                f.DdeFermFrmDoss = u"Ok"_s;
                f.Close();
            }
        });
        TFormOpeners::Instance().Open(principal, u"TFrmLwChxDoss"_s, Request);
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    }
    void Modify(std::function<void(TFrmLwChxDoss &)> Script) { Open({}, std::move(Script)); }
    void Create(std::function<void(TFrmLwChxDoss &)> Script) { Open({{u"TypSai"_s, u"INSERT"_s}}, std::move(Script)); }

    QStringList Texts() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }
    QString Folder(const QString &Name) const { return root + u'/' + Name; }

    TMaintenantFixe clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
};

TEST_F(SettingsSaveTest, RefusedSavesWriteNothingAndKeepTheForm)
{
    struct Cas {
        const char *name;
        QString dossier, societe, devis;
        QString message;
        const char *field; // painted and focused
    };
    const Cas cases[] = {
        {"no company name", u"Mon dossier"_s, u"  "_s, u"1"_s, u"Indiquez un nom de société. Merci.\r"_s,
         "XQST_Doss_Nom"},
        {"no file name", u""_s, u"Crémerie"_s, u"1"_s, u"Indiquez un nom de dossier. Merci.\r"_s, "XQST_Glob_NomDoss"},
        {"no names", u""_s, u""_s, u"1"_s, u"Indiquez un nom de dossier et de société. Merci.\r"_s,
         "XQST_Glob_NomDoss"},
        {"start number 0", u"Mon dossier"_s, u"Crémerie"_s, u"0"_s,
         u"La valeur mentionnée est incorrecte, elle doit être située entre 1 et 9999.\r"_s, "XQST_Doss_DmrDoc3"},
        {"start number -5", u"Mon dossier"_s, u"Crémerie"_s, u"-5"_s,
         u"La valeur mentionnée est incorrecte, elle doit être située entre 1 et 9999.\r"_s, "XQST_Doss_DmrDoc3"},
    };
    for (const Cas &c : cases) {
        SCOPED_TRACE(c.name);
        Modify([&](TFrmLwChxDoss &f) {
            f.X(u"XQST_Glob_NomDoss"_s)->SetText(c.dossier);
            f.X(u"XQST_Doss_Nom"_s)->SetText(c.societe);
            f.X(u"XQST_Doss_DmrDoc3"_s)->SetText(c.devis);
            const std::size_t before = host.Dialogs().size();
            f.BtnValiderTerminer->click();
            ASSERT_EQ(host.Dialogs().size(), before + 1);
            EXPECT_EQ(host.Dialogs().back().Text, c.message);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.DdeFermFrmAbortValidDoss, u"ok"_s);
            EXPECT_EQ(f.X(QString::fromLatin1(c.field))->Color(), QColor(0xF9, 0x86, 0x86));
            EXPECT_EQ(f.X(u"XQST_Doss_DmrDoc3"_s)->Text(), c.devis);
        });
        EXPECT_EQ(CompanyValue(u"TbDoss_Nom"_s), u"NOM DE LA SOCIETE"_s);
        EXPECT_EQ(CompanyValue(u"TbDoss_IdDmrDoc3"_s), u"<NULL>"_s);
        EXPECT_FALSE(ExisteRegistreDoss(u"Doss_DeviseShort"_s) && LectRegistreDoss(u"Doss_DeviseShort"_s) == u"Euro"_s);
    }
}

TEST_F(SettingsSaveTest, TheSaveChosenAtCloseIsRefusedForAMissingCompanyName)
{
    Modify([&](TFrmLwChxDoss &f) {
        f.X(u"XQST_Doss_Nom"_s)->SetText(QString());
        host.OnForm<TFConfirm>([](TFConfirm &d) { d.BtnChoixSauvegarde->click(); });
        f.Close();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Texts().value(0), u"Indiquez un nom de société. Merci.\r"_s);
        // Asked again at the next close.
        host.OnForm<TFConfirm>([](TFConfirm &d) { d.BtnChoixRetour->click(); });
        f.Close();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(host.Forms().count(u"- Modifications - Choix Utilisateur -"_s), 2);
    EXPECT_EQ(CompanyValue(u"TbDoss_Nom"_s), u"NOM DE LA SOCIETE"_s);
}

TEST_F(SettingsSaveTest, ClosingUnchangedAsksNothing)
{
    // The seeded row has no start numbers: the form puts in its own "1".
    ASSERT_EQ(CompanyValue(u"TbDoss_IdDmrDoc1"_s), u"<NULL>"_s);
    for (const TFormRequest &request : {TFormRequest{}, TFormRequest{{u"TypSai"_s, u"INSERT"_s}}}) {
        SCOPED_TRACE(request.value(u"TypSai"_s).toStdString());
        host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
            EXPECT_EQ(f.X(u"XQST_Doss_DmrDoc1"_s)->Text(), u"1"_s);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, u"TFrmLwChxDoss"_s, request);
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    }
    EXPECT_FALSE(host.Forms().contains(u"- Modifications - Choix Utilisateur -"_s));
    // A change is seen, and quitting leaves the row as it was.
    host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
        f.X(u"XQST_Doss_Ville"_s)->SetText(u"LYON"_s);
        host.OnForm<TFConfirm>([](TFConfirm &d) { d.BtnChoixQuitter->click(); });
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TFrmLwChxDoss"_s, {});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(host.Forms().count(u"- Modifications - Choix Utilisateur -"_s), 1);
    EXPECT_EQ(CompanyValue(u"TbDoss_Ville"_s), u"PARIS"_s);
}

TEST_F(SettingsSaveTest, SavingWritesTheRowTheRegisterAndTheRegistry)
{
    Modify([&](TFrmLwChxDoss &f) {
        f.X(u"XQST_Glob_NomDoss"_s)->SetText(u"L'atelier"_s);
        f.X(u"XQST_Doss_Nom"_s)->SetText(u"  L'Épicerie d'Anne  "_s);
        f.X(u"XQST_Doss_Siren"_s)->SetText(u"47.11B"_s);
        f.X(u"XQST_Doss_Siret"_s)->SetText(u"123 456 789 00012"_s);
        f.X(u"XQST_Doss_DeviseShort"_s)->SetText(QString());
        f.X(u"XQST_Doss_SigleTva"_s)->SetText(u" "_s);
        f.X(u"XEdtAvantFre"_s)->SetText(u"FA"_s);
        f.X(u"XEdtApresFre"_s)->SetText(u"-X"_s);
        f.X(u"XQST_Doss_DmrDoc3"_s)->SetText(QString());
        f.RbtnTvaEncaiss->click();
        f.RbtnStkOui->click();
        f.RbtnDec4->click();
        f.ChkMsgActivCltFeur->SetChecked(false);
        f.ChkMsgTva->SetChecked(false);
        f.CbxDuplBL->SetItemIndex(2);
        f.PgCtrlEch->SetActivePage(f.TabNbJours);
        f.BtnValiderTerminer->click();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Texts(), QStringList{u"Dossier: Mon dossier.\rModification terminée...\r"_s});
    EXPECT_FALSE(host.Forms().contains(u"- Modifications - Choix Utilisateur -"_s));

    const std::pair<const char *, QString> row[] = {
        {"Nom", u"L'Épicerie d'Anne"_s},
        {"Code_Ape", u"47.11B"_s},
        {"Siren", u"<NULL>"_s},
        {"Siret", u"123 456 789 00012"_s},
        {"DeviseShort", u"Euro"_s},
        {"SigleTva", u"Tva"_s},
        {"IdTvaDebExoEnc", u"53"_s},
        {"IntegrerStkYN", u"Y"_s},
        {"ArrondisVirgulePU", u"4"_s},
        {"MsgActivCltYN", u"N"_s},
        {"MsgActivFeurYN", u"N"_s},
        {"MsgTvaValYN", u"N"_s},
        {"DuplDoc4T", u"2"_s},
        {"IdEchOnglet1D2C", u"2"_s},
        {"AvantId1B", u"FA"_s},
        {"AvantId2B", u"FA"_s},
        {"ApresId2C", u"-X"_s},
        {"IdDmrDoc3", u"1"_s},
        // Written empty: the form has no edit for it.
        {"DossPers", u"<NULL>"_s},
        // Left as they are.
        {"NomFichier", u"AAA"_s},
        {"IdDoss", u"1"_s},
        // Carried over as loaded.
        {"NmTableTxEnCoursTva", u"TbTva001"_s},
    };
    for (const auto &[column, value] : row)
        EXPECT_EQ(CompanyValue(u"TbDoss_"_s + QString::fromLatin1(column)), value) << column;
    EXPECT_EQ(GlobValue(u"SELECT TbGlob_NomDoss FROM TbGlob WHERE TbGlob_IdDoss = 1"_s), u"L'atelier"_s);
    EXPECT_EQ(GlobValue(u"SELECT TbGlob_NomSte FROM TbGlob WHERE TbGlob_IdDoss = 1"_s), u"L'Épicerie d'Anne"_s);
    EXPECT_EQ(GlobValue(u"SELECT TbGlob_NomFichierBase FROM TbGlob WHERE TbGlob_IdDoss = 1"_s), u"Rezuvora.kld"_s);

    const std::pair<const char *, const char *> registry[] = {
        {"Doss_DeviseShort", "Euro"},   {"Doss_SigleTva", "Tva"},        {"Doss_IdTvaDebExoEnc", "53"},
        {"Doss_AvantId2B", "FA"},       {"Doss_ApresId1B", "-X"},        {"Doss_MsgActivFeurYN", "N"},
        {"Doss_IdEchOnglet1D2C", "2"},  {"Doss_DuplDoc4T", "2"},         {"Doss_ArrondisVirgulePU", "4"},
        {"Doss_IntegrerStkYN", "Y"},    {"Doss_Date_max_ActifYN", "N"}};
    for (const auto &[name, value] : registry)
        EXPECT_EQ(LectRegistreDoss(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    EXPECT_EQ(principal.DossInfoApe, u"47.11B"_s);
    EXPECT_EQ(principal.DossInfoSrt, u"123 456 789 00012"_s);

    // Opened again, the form shows what was saved.
    Modify([&](TFrmLwChxDoss &f) {
        EXPECT_EQ(f.X(u"XQST_Doss_Siren"_s)->Text(), u"47.11B"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(), u"L'Épicerie d'Anne"_s);
        EXPECT_TRUE(f.RbtnTvaEncaiss->Checked());
    });
}

TEST_F(SettingsSaveTest, AFailedRegisterStatementUndoesTheSettingsRow)
{
    Modify([&](TFrmLwChxDoss &f) {
        f.X(u"XQST_Doss_Nom"_s)->SetText(u"Crémerie"_s);
        f.X(u"XQST_Doss_DeviseShort"_s)->SetText(u"CHF"_s);
        // The register row cannot be written: the settings row goes back.
        Glob(u"DROP TABLE TbGlob"_s);
        f.BtnValiderTerminer->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.DdeFermFrmAbortValidDoss, u"ok"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(), u"Crémerie"_s);
    });
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Erreur dans ExeSql ppal: "_s));
    EXPECT_EQ(CompanyValue(u"TbDoss_Nom"_s), u"NOM DE LA SOCIETE"_s);
    EXPECT_NE(LectRegistreDoss(u"Doss_DeviseShort"_s), u"CHF"_s);
}

TEST_F(SettingsSaveTest, TheStatementsNameEveryColumnInTheTablesOrder)
{
    // The columns as the table defines them.
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT * FROM TbDoss");
    q.Open();
    QStringList table;
    for (int i = 0; i < q.FieldCount(); ++i)
        table << QString::fromStdString(q.Fields(i).FieldName());
    q.Close();
    ASSERT_EQ(table.size(), 183);

    auto form = ui::Form::Create<TFrmLwChxDoss>();
    const QString update = form->SqlMajTbDoss();
    QStringList updated;
    for (const QString &part : update.section(u" WHERE "_s, 0, 0).mid(QString(u"UPDATE TbDoss SET "_s).size())
                                   .split(u"', "_s))
        updated << part.section(u' ', 0, 0);
    QStringList expected = table;
    for (const char *untouched : {"TbDoss_IdDoss", "TbDoss_NomFichier", "TbDoss_IdNomTiers", "TbDoss_IdAffDocs"})
        expected.removeOne(QString::fromLatin1(untouched));
    EXPECT_EQ(updated, expected);
    EXPECT_TRUE(update.endsWith(u" WHERE TbDoss_IdDoss = 1"_s));

    const QString insert = form->SqlInsertTbDoss();
    EXPECT_EQ(insert.section(u'(', 1, 1).section(u')', 0, 0).split(u", "_s), table);
}

TEST_F(SettingsSaveTest, CreatingACompanyFileMakesItTheOpenOne)
{
    for (int id = 2; id <= 4; ++id)
        Register(id, u"Dossier %1"_s.arg(id), u"RirOzAdov000%1.kld"_s.arg(id));
    // A deleted company file stays in the register.
    Glob(u"UPDATE TbGlob SET TbGlob_VisibleY_N = 'N' WHERE TbGlob_IdDoss = 4"_s);
    // The open company's grid shows its invoice.
    Exec(u"INSERT INTO TbFre (TbDoc_NomIdentifiant) VALUES ('Dupont')"_s);
    principal.MultiPagePpal->SetActivePageIndex(0);
    principal.MultiPagePpalChange(principal.MultiPagePpal);
    ASSERT_EQ(principal.NextGridPal->RowCount(), 1);

    // The program keeps a hidden chooser for its whole run: a creation from
    // the main window's command is not one from the chooser.
    const auto cache = ui::Form::Create<TFrmChxDoss>();
    Create([&](TFrmLwChxDoss &f) {
        EXPECT_EQ(f.TypSai, u"INSERT"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_RefExtDoss"_s)->Text(), u"5"_s);
        f.X(u"XQST_Glob_NomDoss"_s)->SetText(u"Nouveau"_s);
        f.X(u"XQST_Doss_Nom"_s)->SetText(u"L'Échoppe"_s);
        f.X(u"XQST_Doss_Siren"_s)->SetText(u"10.71C"_s);
        f.X(u"XQST_Doss_DmrDoc1"_s)->SetText(u"120"_s);
        f.BtnValiderTerminer->click();
        EXPECT_FALSE(f.isVisible());
    });
    ASSERT_EQ(Texts(), QStringList{u"Dossier: Nouveau.\rCréation terminée...\r"
                                   u"Ce dossier va maintenant être le dossier actif de la session ..."_s});

    const std::pair<const char *, QString> glob[] = {
        {"TbGlob_NomDoss", u"Nouveau"_s},
        {"TbGlob_NomSte", u"L'Échoppe"_s},
        {"TbGlob_NomFichierBase", u"RirOzAdov0005.kld"_s},
        {"TbGlob_NomFichierImpression", u"BaseImpr0005.kld"_s},
        {"TbGlob_DossRefExt", u"5"_s},
        {"TbGlob_VisibleY_N", u"Y"_s},
        {"TbGlob_EstUneArchiveY_N", u"N"_s},
    };
    for (const auto &[column, value] : glob)
        EXPECT_EQ(GlobValue(u"SELECT "_s + QString::fromLatin1(column) + u" FROM TbGlob WHERE TbGlob_IdDoss = 5"_s),
                  value)
            << column;
    EXPECT_EQ(GlobValue(u"SELECT Count(*) FROM ParamBATB WHERE ParamBAIDSTE = 5 AND ParamBAKOA = 'OuvLim' AND "
                        u"ParamBAVAL = 'N'"_s),
              u"1"_s);
    EXPECT_TRUE(QFile::exists(Folder(u"RezuVoraBdd/RirOzAdov0005.kld"_s)));
    EXPECT_TRUE(QFile::exists(Folder(u"RezuVoraImp/BaseImpr0005.kld"_s)));

    // The main window works on the new company file.
    EXPECT_EQ(principal.NomBaseDt, u"RirOzAdov0005.kld"_s);
    EXPECT_EQ(principal.NomBaseImp, u"BaseImpr0005.kld"_s);
    EXPECT_EQ(principal.IdLgnGlobBddPpal, u"5"_s);
    EXPECT_EQ(principal.IdLgnGlobBddPpalRegistre, u"5"_s);
    EXPECT_EQ(principal.NomDuDossierOuvert, u"Nouveau"_s);
    EXPECT_EQ(principal.NomDeLaSocieteOuverte, u"L'Échoppe"_s);
    EXPECT_EQ(principal.Caption(), u"Quivane  --  [Nouveau]"_s);
    EXPECT_EQ(principal.NextGridPal->RowCount(), 0);
    EXPECT_EQ(CompanyValue(u"TbDoss_IdDoss"_s), u"1"_s);
    EXPECT_EQ(CompanyValue(u"TbDoss_NomFichier"_s), u"RirOzAdov0005.kld"_s);
    EXPECT_EQ(CompanyValue(u"TbDoss_Nom"_s), u"L'Échoppe"_s);
    EXPECT_EQ(CompanyValue(u"TbDoss_IdDmrDoc1"_s), u"120"_s);
    EXPECT_EQ(CompanyValue(u"TbDoss_DeviseShort"_s), u"Euro"_s);
    // The three warnings of a new company are on.
    for (const QString &column : {u"TbDoss_MsgTvaValYN"_s, u"TbDoss_MsgEchValYN"_s, u"TbDoss_MsgPmtValYN"_s})
        EXPECT_EQ(CompanyValue(column), u"Y"_s) << column.toStdString();
    EXPECT_EQ(principal.DossInfoApe, u"10.71C"_s);
    // Under the new company's key.
    EXPECT_EQ(LectRegistreDoss(u"Doss_DeviseShort"_s), u"Euro"_s);
    EXPECT_EQ(LectRegistreDoss(u"PosLngOuvDoss"_s), u"5"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(SettingsSaveTest, AFailedCreationLeavesNothingBehind)
{
    for (int id = 2; id <= 4; ++id)
        Register(id, u"Dossier %1"_s.arg(id), u"RirOzAdov000%1.kld"_s.arg(id));
    struct Cas {
        const char *name;
        std::function<void(TFrmLwChxDoss &)> fault;
        QString message; // the last one shown
    };
    const QString failed = u"La création du dossier n'a pas abouti : rien n'en a été conservé.\r"_s;
    const Cas cases[] = {
        // The settings row of the new database is refused.
        {"settings row",
         [](TFrmLwChxDoss &f) { f.X(u"XQST_Doss_ArrondisVirguleQTE"_s)->SetText(u"deux"_s); }, failed},
        // The protection row is refused, after the register row went in.
        {"protection row", [&](TFrmLwChxDoss &) { Glob(u"DROP TABLE ParamBATB"_s); }, failed},
    };
    for (const Cas &c : cases) {
        SCOPED_TRACE(c.name);
        Create([&](TFrmLwChxDoss &f) {
            f.X(u"XQST_Glob_NomDoss"_s)->SetText(u"Nouveau"_s);
            f.X(u"XQST_Doss_Nom"_s)->SetText(u"L'Échoppe"_s);
            c.fault(f);
            f.BtnValiderTerminer->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(), u"L'Échoppe"_s);
        });
        ASSERT_FALSE(host.Dialogs().empty());
        EXPECT_EQ(host.Dialogs().back().Text, c.message);
        EXPECT_EQ(GlobValue(u"SELECT Count(*) FROM TbGlob WHERE TbGlob_IdDoss = 5"_s), u"0"_s);
        for (const QString &folder : {u"RezuVoraBdd"_s, u"RezuVoraImp"_s})
            EXPECT_EQ(QDir(Folder(folder)).entryList({u"*0005*"_s}, QDir::Files), QStringList()) << folder.toStdString();
        // The open company is still the open one.
        EXPECT_EQ(principal.NomBaseDt, u"Rezuvora.kld"_s);
        EXPECT_EQ(principal.IdLgnGlobBddPpal, u"1"_s);
        EXPECT_EQ(principal.InterroX(u"SELECT TbDoss_Nom FROM TbDoss WHERE TbDoss_IdDoss = 1"_s),
                  u"NOM DE LA SOCIETE"_s);
    }
}

TEST_F(SettingsSaveTest, AFileAlreadyThereIsNeitherTakenNorRemoved)
{
    const QString stray = Folder(u"RezuVoraImp/BaseImpr0002.kld"_s);
    QFile file(stray);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("autre");
    file.close();
    Create([&](TFrmLwChxDoss &f) {
        f.X(u"XQST_Glob_NomDoss"_s)->SetText(u"Nouveau"_s);
        f.X(u"XQST_Doss_Nom"_s)->SetText(u"Échoppe"_s);
        f.BtnValiderTerminer->click();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(Texts().value(0), u"Le fichier BaseImpr0002.kld existe déjà : création du dossier impossible.\r"_s);
    EXPECT_EQ(GlobValue(u"SELECT Count(*) FROM TbGlob"_s), u"1"_s);
    EXPECT_FALSE(QFile::exists(Folder(u"RezuVoraBdd/RirOzAdov0002.kld"_s)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("autre"));
}

TEST_F(SettingsSaveTest, TheOpenerPicksTheModeAndThePage)
{
    struct Cas {
        TFormRequest request;
        QString typSai;
        const char *left, *right;
    };
    const Cas cases[] = {
        {{}, u"UPDATE"_s, "PgDossGeneral", "Pg1DossCompltTva"},
        {{{u"Page"_s, u"Generalites"_s}}, u"UPDATE"_s, "PgDossGeneral", "Pg1DossCompltTva"},
        {{{u"Page"_s, u"Complements"_s}}, u"UPDATE"_s, "PgDossGeneral", "Pg1DossCompltTva"},
        {{{u"Page"_s, u"PgDossDtLimNum"_s}}, u"UPDATE"_s, "PgDossDtLimNum", "Pg1DossCompltTva"},
        {{{u"Page"_s, u"PgDossRib"_s}}, u"UPDATE"_s, "PgDossGeneral", "PgDossRib"},
        {{{u"TypSai"_s, u"INSERT"_s}, {u"ActivePage"_s, u"sTabSheet1"_s}}, u"INSERT"_s, "PgDossGeneral",
         "Pg1DossCompltTva"},
    };
    for (const Cas &c : cases) {
        SCOPED_TRACE(c.request.value(u"Page"_s).toStdString());
        Open(c.request, [&](TFrmLwChxDoss &f) {
            EXPECT_EQ(f.TypSai, c.typSai);
            EXPECT_EQ(f.PageGaucheGenDtLim->ActivePage()->Name(), QString::fromLatin1(c.left));
            EXPECT_EQ(f.PageDroiteDossDetail->ActivePage()->Name(), QString::fromLatin1(c.right));
            EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(),
                      c.typSai == u"UPDATE"_s ? u"NOM DE LA SOCIETE"_s : QString());
        });
    }
}

} // namespace
