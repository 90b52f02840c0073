/*
 * Exercises the split of a company's data by year, at two levels. The first cases call plain
 * functions that build names, year lists, SQL and the text record of an unfinished split, and
 * compare the returned values. The later ones run a whole split on the company the fixture
 * prepares, then check three places against each other: the live database, the register table
 * TbGlobArc and the archive files on disk. A split has to end in Faite before its archive can be
 * opened, consulted or withdrawn, so those cases start with one. The forms are driven by scripts
 * handed to the host before the form is shown.
 */
#include "tools/archives/year_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

#include "tests/tools/archives/year_archive_fixture.h"

#include "db/access/database.h"
#include "platform/files/files.h"
#include "platform/folders/folders.h"
#include "tools/archives/frm_consult_crea_archive.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(YearArchiveRules, NamesAndFileNames)
{
    // Outer blanks are trimmed and a forbidden character becomes one dash, while inner blanks
    // stay: "/" and ":" give "Ventes 2020 - Sté A- B".
    const QString nom = NomArchive(u"  Ventes 2020 / Sté A: B "_s);
    EXPECT_EQ(nom, u"Ventes 2020 - Sté A- B"_s);
    // The number is padded to four digits, 2 giving 0002, and follows the name with no separator.
    // The second file of the same archive differs only by IMPR before the extension.
    EXPECT_EQ(FichierArchive(nom, 2), u"Ventes 2020 - Sté A- B0002.kld"_s);
    EXPECT_EQ(FichierArchiveImp(nom, 2), u"Ventes 2020 - Sté A- B0002IMPR.kld"_s);
    // Square brackets are replaced too. The register writes the archive's name between brackets
    // after the company's, as in "Sté A[Ventes 2020]", so a bracket inside the name would blur
    // where it ends.
    EXPECT_EQ(NomArchive(u"a\\b*c?d\"e<f>g[h]i|j"_s), u"a-b-c-d-e-f-g-h-i-j"_s);
    // An empty name names nothing, and "." and ".." stand for a folder and its parent. Only the
    // exact texts are refused: "..2020" below begins with two dots and is an ordinary name.
    for (const QString &refuse : {QString(), u"."_s, u".."_s})
        EXPECT_FALSE(NomArchiveAdmis(refuse)) << refuse.toStdString();
    EXPECT_TRUE(NomArchiveAdmis(u"..2020"_s));
}

TEST(YearArchiveRules, YearsSplitAtTheChosenOneAndTablesGoInTheirOrder)
{
    // The years come unsorted and with 2019 twice. Both lists come back sorted and without
    // duplicates, and the chosen year itself falls on the archive side.
    const TPartageAnnees p = PartagerAnnees({2021, 2019, 2020, 2019}, 2020);
    EXPECT_EQ(p.AArchiver, (QList<int>{2019, 2020}));
    EXPECT_EQ(p.AGarder, (QList<int>{2021}));
    QStringList tables;
    for (const auto &[table, sql] : SuppressionsAnnee(2021))
        tables << table;
    // The lists are compared in order, so a deletion that is added, dropped or moved in
    // SuppressionsAnnee has to be changed here as well.
    EXPECT_EQ(tables, (QStringList{u"TbFre"_s, u"TbLgFr"_s, u"TbAdr"_s, u"TbDev"_s, u"TbLgDev"_s, u"TbBdl"_s,
                                   u"TbLgBdl"_s, u"TbBdc"_s, u"TbLgBdC"_s, u"TbAchat"_s, u"TbLgAchat"_s,
                                   u"TbReappro"_s, u"TbLgReappro"_s, u"TbTvaVteRepart"_s, u"TbTvaVteRepartDV"_s,
                                   u"TbTvaVteRepartBL"_s}));
    // The year is compared as quoted text, not as a number.
    EXPECT_EQ(SuppressionsAnnee(2021).front().second, u"DELETE FROM TbFre WHERE TbDoc_DateAnnee = '2021'"_s);
}

TEST(YearArchiveRules, TheRegisterRowNamesItsColumnsAndQuotesItsValues)
{
    // The apostrophe must come out doubled, L'Étoile as L''Étoile, or it would end the SQL text
    // early. The brackets pass through unchanged.
    const QString sql = SqlRegistreArchive({u"L'Étoile[2020]"_s, u"a0002.kld"_s, u"a0002IMPR.kld"_s, u"1"_s});
    EXPECT_TRUE(sql.startsWith(u"INSERT INTO TbGlobArc (TbGlobArc_IdDoss, TbGlobArc_NomDoss, "_s));
    EXPECT_TRUE(sql.contains(u"VALUES ('', 'L''Étoile[2020]', 'L''Étoile[2020]', '', 'a0002.kld', 'a0002.kld', '', "
                             u"'a0002IMPR.kld', '1', "_s));
    // These are the four flags that the split test further down reads back from the row as "YYYY".
    EXPECT_EQ(sql.count(u"'Y'"_s), 4);
}

// The record is read by the next opening, perhaps of another build: it names
// its step by the texts records have always held.
TEST(YearArchiveRules, TheRecordNamesItsStepByTheWorkUnderWay)
{
    // Each row holds the step written, the text it must give and the step read back. Two steps may
    // share one text, so the trip is not always the identity: CopieImp is written as "copie" and
    // comes back as Intention, the earlier step of the pair.
    const struct {
        EtapePartage Ecrite;
        QString Texte;
        EtapePartage Lue;
    } cas[] = {
        {EtapePartage::Intention, u"copie"_s, EtapePartage::Intention},
        {EtapePartage::CopieImp, u"copie"_s, EtapePartage::Intention},
        {EtapePartage::CopiesTriees, u"enregistrement"_s, EtapePartage::CopiesTriees},
        {EtapePartage::Enregistree, u"dossier"_s, EtapePartage::Enregistree},
        {EtapePartage::DossierVide, u"dossier"_s, EtapePartage::Enregistree},
    };
    for (const auto &c : cas) {
        const QString texte =
            TexteIntention({u"Ventes"_s, u"V0002.kld"_s, u"V0002IMPR.kld"_s, {2019, 2020}, {2021}, c.Ecrite});
        // The line breaks on both sides pin the whole line, so a longer value that merely begins
        // with the expected text does not pass.
        EXPECT_TRUE(texte.contains(u"\netape="_s + c.Texte + u"\n"_s)) << texte.toStdString();
        const auto lue = LireTexteIntention(texte);
        ASSERT_TRUE(lue);
        EXPECT_EQ(lue->Etape, c.Lue) << c.Texte.toStdString();
    }

    const QString ancienne = u"nom=Ventes 2020\nfichier=Ventes 20200002.kld\nfichierImp=Ventes 20200002IMPR.kld\n"
                             u"archiver=2019,2020\ngarder=2021\netape=enregistrement\nfin\n"_s;
    const auto lue = LireTexteIntention(ancienne);
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->Nom, u"Ventes 2020"_s);
    EXPECT_EQ(lue->Fichier, u"Ventes 20200002.kld"_s);
    EXPECT_EQ(lue->FichierImp, u"Ventes 20200002IMPR.kld"_s);
    EXPECT_EQ(lue->AArchiver, (QList<int>{2019, 2020}));
    EXPECT_EQ(lue->AGarder, (QList<int>{2021}));
    EXPECT_EQ(lue->Etape, EtapePartage::CopiesTriees);
    // Writing the record back must give the same text, so the order of the keys, the comma between
    // years and the closing "fin" line all belong to the format.
    EXPECT_EQ(TexteIntention(*lue), ancienne);
    // A step it does not know is the first; a record cut short names no split.
    EXPECT_EQ(LireTexteIntention(QString(ancienne).replace(u"enregistrement"_s, u"autre"_s))->Etape,
              EtapePartage::Intention);
    // The four characters cut off are "fin" and its line break. That closing line is what shows
    // that the record was written to its end.
    EXPECT_FALSE(LireTexteIntention(ancienne.chopped(4)));
}

TEST_F(YearArchiveTest, ASplitKeepsTheChosenYearAndEarlierInTheArchiveAndTheLaterOnesLive)
{
    ASSERT_EQ(Creer(), TPartageArchive::Issue::Faite);
    EXPECT_TRUE(host.Dialogs().empty()) << host.Dialogs().back().Text.toStdString();
    EXPECT_EQ(Annees(u"TbFre"_s), u"2021"_s);
    EXPECT_EQ(Annees(u"TbDev"_s), u"2021"_s);
    EXPECT_EQ(Values(u"SELECT TbAdr_Annee FROM TbAdr"_s), QStringList{u"2021"_s});
    // Customers belong to no year, so they are not divided: the same count is expected here and in
    // the archive below.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT"_s), clients);
    EXPECT_EQ(principal.StrAttenteNomArchive, u"Ventes 20200002.kld"_s);
    EXPECT_TRUE(platform::FileExists(ArchiveImp(u"Ventes 20200002IMPR.kld"_s)));

    // The archive, opened cold, holds 2019 and 2020 and the whole customer file.
    principal.KLDDatabase1->Close();
    principal.KLDDatabase1->SetDatabaseFileName(Archive(u"Ventes 20200002.kld"_s).toStdString());
    EXPECT_EQ(Annees(u"TbFre"_s), u"2019,2020"_s);
    EXPECT_EQ(Values(u"SELECT TbLg_Annee FROM TbLgFr ORDER BY TbLg_Annee"_s), (QStringList{u"2019"_s, u"2020"_s}));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT"_s), clients);

    // In this SQL "+" joins texts, so the four flags and the name come back as a single string to
    // compare.
    EXPECT_EQ(principal.InterroXG(u"SELECT TbGlobArc_ActifY_N + TbGlobArc_VisibleY_N + TbGlobArc_EstUneArchiveY_N + "
                                  u"TbGlobArc_ArchivableY_N + TbGlobArc_NomDoss FROM TbGlobArc"_s),
              u"YYYYSté A[Ventes 2020]"_s);
}

TEST_F(YearArchiveTest, ATakenNameOrAFailedCopyLeavesTheLiveCompanyWhole)
{
    // A withdrawn archive still holds its name.
    ExeSqlGlob(SqlRegistreArchive({u"Sté A[Ventes 2020]"_s, u"Ventes 20200002.kld"_s, u"Ventes 20200002IMPR.kld"_s,
                                   u"1"_s}));
    // Both flags at N are the state a withdrawal leaves, as the consultation test reads
    // afterwards. The row still exists, and that is enough to refuse the name.
    ExeSqlGlob(u"UPDATE TbGlobArc SET TbGlobArc_ActifY_N = 'N', TbGlobArc_VisibleY_N = 'N'"_s);
    EXPECT_EQ(Creer(), TPartageArchive::Issue::Refusee);
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Ce nom est déjà utilisé pour une archive"_s));
    // The refusal comes from the register row alone: no file of that name is there before the
    // attempt, and none may be there after it.
    EXPECT_FALSE(platform::FileExists(Archive(u"Ventes 20200002.kld"_s)));
    LiveIntact();
    // With the register emptied, the count of 0 checked at the end shows that the failed split
    // added no row.
    ExeSqlGlob(u"DELETE FROM TbGlobArc"_s);

    // A copy into the archive folders cut short on the way.
    platform::SetFaultHooks({[](int fd, std::int64_t, std::int64_t count) -> std::int64_t {
                                 char chemin[512] = {};
                                 const QString lien = u"/proc/self/fd/"_s + QString::number(fd);
                                 // readlink adds no closing zero, so the returned length n bounds
                                 // the text, and a failure (-1) counts as a file outside the
                                 // archive folders.
                                 const ssize_t n = readlink(lien.toUtf8().constData(), chemin, sizeof chemin - 1);
                                 const bool archive = n > 0 && QString::fromUtf8(chemin, n).contains(u"RezuVoraArc"_s);
                                 return archive ? count / 2 : count;
                             },
                             {}});
    EXPECT_EQ(Creer(u"Autre"_s), TPartageArchive::Issue::Anomalie);
    // The hooks outlast the call that set them, so they are removed before the checks go on.
    platform::ClearFaultHooks();
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Anomalie pendant la création du fichier d'archive"_s));
    EXPECT_FALSE(platform::FileExists(Archive(u"Autre0002.kld"_s)));
    EXPECT_EQ(principal.InterroXG(u"SELECT COUNT(*) FROM TbGlobArc"_s), u"0"_s);
    LiveIntact();
}

// Left by a restore of an older register, say: the file keeps its content
// aside and the name is free.
TEST_F(YearArchiveTest, AnArchiveFileNoRegisterRowNamesDoesNotHoldItsName)
{
    // The stray file is planted before any split has run in this case, so its folder is made here
    // first.
    ASSERT_TRUE(platform::CreateFolder(principal.DossChemAppliLoc + principal.StrFinDossBaseArcImp));
    {
        // The inner block ends the handle's life before the split starts, so the test itself no
        // longer holds the file.
        const platform::FileHandle f = platform::CreateFile(ArchiveImp(u"Ventes 20200002IMPR.kld"_s).toStdString());
        ASSERT_TRUE(f.Valid());
        ASSERT_EQ(platform::WriteAt(f, "ancienne", 8, 0), 8);
    }
    ASSERT_EQ(Creer(), TPartageArchive::Issue::Faite);
    EXPECT_TRUE(host.Dialogs().empty()) << host.Dialogs().back().Text.toStdString();
    // The size 8 is that of "ancienne": the stray file is found again in the working folder under
    // its own name, and was not overwritten by the new archive.
    EXPECT_EQ(QFileInfo(principal.DossChemAppliLoc + principal.StrMilieuDossBaseTrv + u"Ventes 20200002IMPR.kld"_s)
                  .size(),
              8);
    EXPECT_TRUE(NonEnregistres().isEmpty()) << NonEnregistres().join(u' ').toStdString();
    UneFoisChacun();
}

TEST_F(YearArchiveTest, AConsultedArchiveIsReadOnlyAndAWithdrawnOneLeavesTheListButNotTheDisk)
{
    ASSERT_EQ(Creer(), TPartageArchive::Issue::Faite);
    // The script is registered first because ShowModal returns only once the form is closed. The
    // click on BtnConsulter at its end is what closes it here.
    host.OnForm<TFrmConsultCreaArchive>([&](TFrmConsultCreaArchive &f) {
        EXPECT_EQ(f.PageCtrl->ActivePage(), f.sTabSheet1);
        QTest::mouseClick(f.BtnContinuerConsult, Qt::LeftButton);
        ASSERT_EQ(f.GrdArchives->RowCount(), 1);
        EXPECT_EQ(f.GrdArchives->Cell(2, 0), u"Ventes 20200002.kld"_s);
        f.GrdArchives->SetSelectedRow(0);
        QTest::mouseClick(f.BtnConsulter, Qt::LeftButton);
    });
    ui::Form::Create<TFrmConsultCreaArchive>(principal)->ShowModal();
    EXPECT_EQ(principal.ConsultArchiveYN, u"Y"_s);
    EXPECT_EQ(principal.Caption(), u"Quivane  --  Archive consultée : Sté A[Ventes 2020]"_s);
    // Consulting redirects the main window's own database component to the archive file, which is
    // why the usual queries now see 2019 and 2020.
    EXPECT_EQ(principal.KLDDatabase1->DatabaseFileName(), Archive(u"Ventes 20200002.kld"_s).toStdString());
    EXPECT_EQ(Annees(u"TbFre"_s), u"2019,2020"_s);
    EXPECT_ANY_THROW(Exec(u"UPDATE TbFre SET TbDoc_Validee = 'Y'"_s));

    // While consulting, the creation is out of reach.
    host.OnForm<TFrmConsultCreaArchive>([&](TFrmConsultCreaArchive &f) {
        EXPECT_FALSE(f.BtnContinuerCreation->isEnabled());
        QTest::mouseClick(f.BtnContinuerConsult, Qt::LeftButton);
        f.GrdArchives->SetSelectedRow(0);
        // The answer is queued before the click, since the click does not return until the
        // question it raises has been answered.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_EQ(f.GrdArchives->RowCount(), 0);
        f.Close();
    });
    ui::Form::Create<TFrmConsultCreaArchive>(principal)->ShowModal();
    // A withdrawal only turns the two flags to N. The row and the file both remain, so the
    // archive's name stays taken.
    EXPECT_EQ(principal.InterroXG(u"SELECT TbGlobArc_ActifY_N + TbGlobArc_VisibleY_N FROM TbGlobArc"_s), u"NN"_s);
    EXPECT_TRUE(platform::FileExists(Archive(u"Ventes 20200002.kld"_s)));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// The main window lists what the live company holds once the split is done,
// not an empty grid that reads as lost invoices.
TEST_F(YearArchiveTest, AfterACreationTheMainWindowListsTheLiveCompany)
{
    // The change handler is called by hand after the page is set, so that the grid is filled
    // before the split. It lists three invoices, of which only the one of 2021 remains afterwards.
    principal.MultiPagePpal->SetActivePageIndex(0);
    principal.MultiPagePpalChange(principal.MultiPagePpal);
    ASSERT_EQ(principal.NextGridPal->RowCount(), 3);
    host.OnForm<TFrmConsultCreaArchive>([&](TFrmConsultCreaArchive &f) {
        QTest::mouseClick(f.BtnContinuerCreation, Qt::LeftButton);
        f.EdtNomArchive->SetText(u"Ventes 2020"_s);
        // The year is picked by its text, so the case does not depend on where the list places it.
        f.CbxAnnee->SetItemIndex(f.CbxAnnee->findText(u"2020"_s));
        QTest::mouseClick(f.BtnCreer, Qt::LeftButton);
    });
    ui::Form::Create<TFrmConsultCreaArchive>(principal)->ShowModal();
    // The assertion also guards the index below: the message that the split is finished is the
    // second dialog.
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_TRUE(host.Dialogs()[1].Text.startsWith(u"La création de l'archive et de la nouvelle base est terminée"_s));
    ASSERT_EQ(principal.NextGridPal->RowCount(), 1);
    EXPECT_EQ(principal.NextGridPal->Cell(0, 0), u"002021"_s); // the number
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(YearArchiveTest, Shots)
{
    // This case checks little and mainly saves pictures of the form's pages. It runs only when the
    // environment variable names a folder, and skips before doing any split otherwise.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    ASSERT_EQ(Creer(), TPartageArchive::Issue::Faite);
    host.OnForm<TFrmConsultCreaArchive>([&](TFrmConsultCreaArchive &f) {
        // The short wait runs the event loop, so the form is laid out and painted before it is
        // grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/archives_accueil.png"_s));
        QTest::mouseClick(f.BtnContinuerConsult, Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/archives_liste.png"_s));
        // The button that leads to the creation page is on the first page, so the form goes back
        // there from the list.
        f.PageCtrl->SetActivePage(f.sTabSheet1);
        QTest::mouseClick(f.BtnContinuerCreation, Qt::LeftButton);
        f.EdtNomArchive->SetText(u"Ventes 2021"_s);
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/archives_creation.png"_s));
        f.Close();
    });
    ui::Form::Create<TFrmConsultCreaArchive>(principal)->ShowModal();
}

} // namespace
