// The state and comment form over the seeded company: what it writes from a
// grid, what it hands back to the header step, when it asks before closing,
// and what its link button opens.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/forms/frm_confirm.h"
#include "documents/frm_comment.h"
#include "header_fixture.h"
#include "platform/shell/shell.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test queues a script, opens the form and reads the outcome back from the database, from the
// dialogs the host recorded or from the URLs caught by the hook. Dialog texts add up over a whole
// test, so a second opening is checked against the questions of the first as well.
class CommentTest : public HeaderTest {
protected:
    void SetUp() override
    {
        HeaderTest::SetUp();
        // The header row must exist beforehand, since saving updates it. State 0 and no comment
        // key make an untouched invoice read "0", "<NULL>" in Facture17().
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_CodeEtat) VALUES (17, 0)"_s);
        // Links end in a list instead of a real browser or viewer.
        platform::SetOpenHook([this](const QUrl &u) { opened << u; });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the fixture goes; a later
        // opening would otherwise append to a destroyed list.
        platform::SetOpenHook({});
        // The openers are shared through one instance, so a registration left here would still be
        // seen by the next tests of the process.
        TFormOpeners::Instance().Unregister(formes::EtatCommentaire);
        HeaderTest::TearDown();
    }

    // Opens the form from a grid on invoice 17; the script works it.
    void Grille(bool Modification, int Comt, int Etat, const std::function<void(TFrmComment &)> &Script,
                TSorteDoc Kind = sortes::Facture)
    {
        // Queued before Open(), because the form is worked while it is open and callers check the
        // results as soon as Grille() returns.
        host.OnForm<TFrmComment>(Script);
        const TOuvertureCommentaire o{.IdTypeDoc = Kind,
                                      .IdRefDoc = 17,
                                      .IdRefTiers = 4,
                                      .Modification = Modification,
                                      .IdComt = Comt,
                                      .IdEtat = Etat};
        TFormOpeners::Instance().Open(principal, formes::EtatCommentaire, TFormRequest::Remise(o));
    }
    // Writes a comment row directly, bypassing the form. The header in TbFre is left alone, so a
    // test that needs the invoice to point to the row sets TbDoc_Ref_Comt itself.
    void Comment(int Id, const QString &Memo)
    {
        Exec(u"INSERT INTO TbCommentDocs (TbComt_Id, TbComt_TypeDocId, TbComt_TypeRefIntId, TbComt_MemoTxt, "
             "TbComt_FichSiteDocs_Lien) VALUES (%1, 1, 17, '%2', 'www.exemple.fr')"_s.arg(Id).arg(Memo));
    }
    // State code first, comment key second. A null column reads as "<NULL>", so a key that was not
    // written differs from a key of 0.
    QStringList Facture17() { return Values(u"SELECT TbDoc_CodeEtat FROM TbFre WHERE TbDoc_NmIdDoc = 17"_s) +
                                     Values(u"SELECT TbDoc_Ref_Comt FROM TbFre WHERE TbDoc_NmIdDoc = 17"_s); }

    QList<QUrl> opened;
};

// Covers both ways a key is given: 1 in an empty table, then one more than the highest key
// present.
TEST_F(CommentTest, CreatedFromTheGridWritesTheRowAndTheHeaderKeys)
{
    Grille(false, 0, 0, [](TFrmComment &f) {
        EXPECT_EQ(f.CbxChoixEtat->Count(), 24);
        EXPECT_EQ(f.CbxChoixEtat->ItemIndex(), 0);
        EXPECT_EQ(f.RecupMvtFicheOuverture, u"X"_s);
        f.BtnValider->click();
    });
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    // Nothing was typed, yet validating still creates a row, and its key goes into the header.
    EXPECT_EQ(Values(u"SELECT TbComt_Id FROM TbCommentDocs"_s), QStringList{u"1"_s});
    EXPECT_EQ(Values(u"SELECT TbComt_TypeRefIntId FROM TbCommentDocs"_s), QStringList{u"17"_s});
    EXPECT_EQ(Values(u"SELECT TbComt_MoisCreation FROM TbCommentDocs"_s), QStringList{u"3"_s});
    EXPECT_EQ(Facture17(), (QStringList{u"0"_s, u"1"_s}));

    // With rows up to 7, the next row is 8 and carries the typed texts.
    for (int id = 2; id <= 7; ++id)
        Comment(id, u"c"_s);
    // IdComt is 0 again although the invoice already has comment 1: the form is asked to create,
    // so it adds a row instead of updating that one.
    Grille(false, 0, 0, [](TFrmComment &f) {
        f.CbxChoixEtat->SetItemIndex(16);
        f.MemoCommentaire->SetText(u"  l'acheteur conteste  "_s);
        f.EdtChoixSiteFicherDocCom->SetText(u"www.exemple.fr"_s);
        f.BtnValider->click();
    });
    // The outer spaces are trimmed, and the apostrophe must come through the SQL text unchanged.
    EXPECT_EQ(Values(u"SELECT TbComt_MemoTxt FROM TbCommentDocs WHERE TbComt_Id = 8"_s),
              QStringList{u"l'acheteur conteste"_s});
    // The state code is the index in the list, here 16. A header holds a single comment key, so 8
    // takes the place of 1.
    EXPECT_EQ(Facture17(), (QStringList{u"16"_s, u"8"_s}));
}

// Every kind with a header table gets its state and comment key, the order
// table named as the form names it ("TbBdc").
TEST_F(CommentTest, EachKindUpdatesItsOwnHeaderTable)
{
    const std::pair<TSorteDoc, QString> kinds[] = {{sortes::Devis, u"TbDev"_s},
                                                   {sortes::BonLivraison, u"TbBdl"_s},
                                                   {sortes::BonCommande, u"TbBdC"_s},
                                                   {sortes::FactureAchat, u"TbAchat"_s}};
    // The four kinds share one comment table, so the keys run 1, 2, 3, 4 across them even though
    // each document is number 17.
    int comt = 0;
    for (const auto &[kind, table] : kinds) {
        SCOPED_TRACE(table.toStdString());
        // Case is ignored because the form and this list spell the order table differently, while
        // SQL takes both spellings for the same table.
        EXPECT_EQ(TFrmComment::NmTbDoc(kind).compare(table, Qt::CaseInsensitive), 0);
        Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_CodeEtat) VALUES (17, 0)"_s.arg(table));
        Grille(false, 0, 0, [](TFrmComment &f) {
            f.CbxChoixEtat->SetItemIndex(6);
            f.BtnValider->click();
        }, kind);
        ++comt;
        EXPECT_EQ(Values(u"SELECT TbDoc_Ref_Comt FROM %1 WHERE TbDoc_NmIdDoc = 17"_s.arg(table)),
                  QStringList{QString::number(comt)});
        EXPECT_EQ(Values(u"SELECT TbDoc_CodeEtat FROM %1 WHERE TbDoc_NmIdDoc = 17"_s.arg(table)), QStringList{u"6"_s});
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    // The invoice has number 17 too. Its untouched row proves that the kind picks the table and
    // that the number alone does not decide what is updated.
    EXPECT_EQ(Facture17(), (QStringList{u"0"_s, u"<NULL>"_s}));
}

TEST_F(CommentTest, ModifiedFromTheGridShowsAndUpdatesItsRow)
{
    Comment(5, u"Relancer lundi"_s);
    // The stored header agrees with what the grid hands over below, comment 5 and state 3, so a
    // change seen afterwards comes from the form.
    Exec(u"UPDATE TbFre SET TbDoc_CodeEtat = 3, TbDoc_Ref_Comt = 5 WHERE TbDoc_NmIdDoc = 17"_s);
    Grille(true, 5, 3, [](TFrmComment &f) {
        // The state handed over is used as a list index: 3 selects "A Relancer".
        EXPECT_EQ(f.CbxChoixEtat->Text(), u"A Relancer"_s);
        EXPECT_EQ(f.MemoCommentaire->Text(), u"Relancer lundi"_s);
        EXPECT_EQ(f.EdtChoixSiteFicherDocCom->Text(), u"www.exemple.fr"_s);
        f.CbxChoixEtat->SetItemIndex(13);
        f.MemoCommentaire->SetText(u"Paye"_s);
        f.BtnValider->click();
    });
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_EQ(Values(u"SELECT TbComt_MemoTxt FROM TbCommentDocs WHERE TbComt_Id = 5"_s), QStringList{u"Paye"_s});
    // Still one row: modifying updates comment 5 in place, and the header keeps pointing to it.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCommentDocs"_s), QStringList{u"1"_s});
    EXPECT_EQ(Facture17(), (QStringList{u"13"_s, u"5"_s}));
}

// A header update that fails (a kind without a header table) takes the
// comment row with it, and the form stays open for another try.
TEST_F(CommentTest, AFailedHeaderUpdateLeavesNoCommentRow)
{
    // The comment and the header must be saved together or not at all. A row left behind here
    // would belong to no document.
    Grille(false, 0, 0, [&](TFrmComment &f) {
        f.MemoCommentaire->SetText(u"perdu ?"_s);
        f.BtnValider->click();
        EXPECT_TRUE(f.isVisible());
        // DdeFermFrmComt lets the form close without asking once it holds "Ok". It must stay empty
        // after a failed save, or the typed memo could be lost silently.
        EXPECT_TRUE(f.DdeFermFrmComt.isEmpty());
        // The memo is still unsaved, so the exit button asks; the yes must be queued before the
        // click.
        host.Answer(ui::mrYes);
        f.BtnBasSortie->click();
    }, sortes::Avoir);
    ASSERT_FALSE(Textes().isEmpty());
    EXPECT_TRUE(Textes().first().startsWith(u"Erreur dans ExeSql ppal: "_s)) << Textes().first().toStdString();
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCommentDocs"_s), QStringList{u"0"_s});
}

// Protects the save twice: the button is disabled, and the handler itself refuses when it is
// reached another way.
TEST_F(CommentTest, AnArchivedYearWritesNothing)
{
    // Set before the form opens, since the button is expected to be disabled already when the
    // script starts.
    principal.ConsultArchiveYN = u"Y"_s;
    Grille(false, 0, 0, [&](TFrmComment &f) {
        EXPECT_FALSE(f.BtnValider->isEnabled());
        f.MemoCommentaire->SetText(u"archive"_s);
        // Called directly, because a click on a disabled button would not reach the handler.
        // RunHandler() returns false when the handler is cut short.
        EXPECT_FALSE(ui::RunHandler([&] { f.BtnValiderClick(); }));
        host.Answer(ui::mrYes);
        f.BtnBasSortie->click();
    });
    // Two identical archive notices, then the question of the exit button, answered yes above.
    EXPECT_EQ(Textes().size(), 3) << Textes().join(u'\n').toStdString();
    EXPECT_TRUE(Textes().at(0).startsWith(u"[Attention: La consultation d'archives est activée...]"_s));
    EXPECT_EQ(Textes().at(1), Textes().at(0));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCommentDocs"_s), QStringList{u"0"_s});
    EXPECT_EQ(Facture17(), (QStringList{u"0"_s, u"<NULL>"_s}));
}

TEST_F(CommentTest, ExitAndCloseAskBeforeLosingChanges)
{
    const QString question = u"Voulez-vous sortir sans enregistrer les modifications ?"_s;
    // Opened empty: the exit button asks even without a change, closing the
    // window does not.
    Grille(false, 0, 0, [&](TFrmComment &f) {
        host.Answer(ui::mrNo);
        f.BtnBasSortie->click();
        EXPECT_TRUE(f.isVisible());
        // No answer is queued for this Close(): with nothing changed the window goes at once, and
        // the list below holds the exit button's question alone.
        f.Close();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Textes(), QStringList{question});

    // A changed state: yes leaves without writing and without the dialog.
    Grille(false, 0, 0, [&](TFrmComment &f) {
        f.CbxChoixEtat->SetItemIndex(4);
        host.Answer(ui::mrYes);
        f.BtnBasSortie->click();
    });
    // The list still contains the question of the first opening, so one new question makes two.
    EXPECT_EQ(Textes(), (QStringList{question, question}));

    // A changed memo and the window closed: the dialog's save writes as the
    // validate button does.
    Grille(false, 0, 0, [&](TFrmComment &f) {
        f.MemoCommentaire->SetText(u"a livrer"_s);
        // Closing a changed form opens TFConfirm, a form with three choices, not a yes or no
        // message. Its script is queued before Close() for that reason.
        host.OnForm<TFConfirm>([](TFConfirm &c) { c.BtnChoixSauvegarde->click(); });
        f.Close();
    });
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_EQ(Values(u"SELECT TbComt_MemoTxt FROM TbCommentDocs"_s), QStringList{u"a livrer"_s});
    // The key is 1, which shows that the two openings left before this one wrote no row.
    EXPECT_EQ(Facture17(), (QStringList{u"0"_s, u"1"_s}));

    // "Retour" keeps the form open; "Quitter" closes it without writing.
    Grille(true, 1, 0, [&](TFrmComment &f) {
        // Two scripts are queued and used in order: the first Close() meets "Retour" and the form
        // stays, the second meets "Quitter" and it goes. The stored memo must still be "a livrer"
        // after both.
        f.MemoCommentaire->SetText(u"autre"_s);
        host.OnForm<TFConfirm>([](TFConfirm &c) { c.BtnChoixRetour->click(); });
        host.OnForm<TFConfirm>([](TFConfirm &c) { c.BtnChoixQuitter->click(); });
        f.Close();
        EXPECT_TRUE(f.isVisible());
        f.Close();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Values(u"SELECT TbComt_MemoTxt FROM TbCommentDocs"_s), QStringList{u"a livrer"_s});
}

TEST_F(CommentTest, TheEraseMenuAsksFirst)
{
    Comment(5, u"Relancer lundi"_s);
    // State 3 and a filled memo are handed over so that each erasure has something visible to
    // remove.
    Grille(true, 5, 3, [&](TFrmComment &f) {
        host.Answer(ui::mrNo);
        f.PopMnEffComt->Click();
        EXPECT_EQ(f.MemoCommentaire->Text(), u"Relancer lundi"_s);
        host.Answer(ui::mrYes);
        f.PopMnEffComt->Click();
        EXPECT_TRUE(f.MemoCommentaire->Text().isEmpty());
        host.Answer(ui::mrYes);
        f.PopMnEffEtat->Click();
        EXPECT_EQ(f.CbxChoixEtat->ItemIndex(), 0);
        // The erased memo counts as a change, so Close() would open the confirmation form. "Ok"
        // lets the form go without it.
        f.DdeFermFrmComt = u"Ok"_s;
        f.Close();
    });
    EXPECT_EQ(Textes(), (QStringList{u"Voulez-vous effacer le commentaire ?"_s, u"Voulez-vous effacer le commentaire ?"_s,
                                     u"Voulez-vous réinitialiser l'état du document ?"_s}));
}

// From the header step nothing is written: the values go back to the step,
// and the next opening shows them.
TEST_F(CommentTest, FromTheHeaderStepTheValuesGoBack)
{
    // The step is created but not shown; its button handler is called directly. It keeps the
    // values in its own members between the two openings.
    auto entete = ui::Form::Create<TFrmListSaiFre>();
    host.OnForm<TFrmComment>([](TFrmComment &f) {
        EXPECT_EQ(f.CbxChoixEtat->ItemIndex(), 0);
        f.CbxChoixEtat->SetItemIndex(3);
        f.MemoCommentaire->SetText(u" à rappeler "_s);
        f.EdtChoixSiteFicherDocCom->SetText(u"www.exemple.fr"_s);
        f.BtnValider->click();
    });
    entete->BtnEtatComtClick();
    // The step receives the list index as its state, and the memo already trimmed.
    EXPECT_EQ(entete->IdRefEtat, 3);
    EXPECT_EQ(entete->IdTxtMemoCmt, u"à rappeler"_s);
    EXPECT_EQ(entete->IdTxtFichSiteCmt, u"www.exemple.fr"_s);
    host.OnForm<TFrmComment>([](TFrmComment &f) {
        EXPECT_EQ(f.CbxChoixEtat->Text(), u"A Relancer"_s);
        EXPECT_EQ(f.MemoCommentaire->Text(), u"à rappeler"_s);
        // Reopening with the same values is no change, so this closes without a confirmation
        // script being queued.
        f.Close();
    });
    entete->BtnEtatComtClick();
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCommentDocs"_s), QStringList{u"0"_s});
    EXPECT_EQ(Facture17(), (QStringList{u"0"_s, u"<NULL>"_s}));
}

TEST(CommentLink, WebAddressesAndLocalFiles)
{
    QTemporaryDir dir;
    // Writes a small file and returns its path. The permissions are set outright, so a file is
    // executable only when the case asks for it and a refusal can be tied to its name, its content
    // or its execute bit.
    const auto fichier = [&](const QString &Nom, const QByteArray &Texte, bool Exec) {
        const QString chemin = dir.filePath(Nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texte);
        f.close();
        QFile::Permissions droits = QFile::ReadOwner | QFile::WriteOwner;
        if (Exec)
            droits |= QFile::ExeOwner;
        f.setPermissions(droits);
        return chemin;
    };
    using G = TCibleLien::Genre;
    // Made before the table, because the path serves twice in its row: as the link and, in
    // canonical form, as the expected result.
    const QString pdf = fichier(u"devis.pdf"_s, "%PDF-1.4", false);
    const struct {
        QString lien;
        G genre;
        QString cible;
    } cases[] = {
        {u"  "_s, G::Rien, {}},
        {u"www.exemple.fr"_s, G::Web, u"http://www.exemple.fr"_s},
        {u"https://exemple.fr/a"_s, G::Web, u"https://exemple.fr/a"_s},
        {u"exemple.fr"_s, G::Web, u"http://www.exemple.fr"_s},
        {u"www.exemple.fr/mes devis/été.pdf"_s, G::Web, u"http://www.exemple.fr/mes%20devis/%C3%A9t%C3%A9.pdf"_s},
        // Past M: a drive is taken for a site name, which makes no address.
        {u"Z:\\fiches\\a.pdf"_s, G::Refus, {}},
        {u"exemple.fr:port"_s, G::Refus, {}},
        {pdf, G::Fichier, QFileInfo(pdf).canonicalFilePath()},
        {u"C:\\Factures\\f.pdf"_s, G::Refus, {}},
        {dir.path(), G::Refus, {}},
        {fichier(u"outil"_s, "\x7f" "ELF", true), G::Refus, {}},
        {fichier(u"lanceur.desktop"_s, "[Desktop Entry]", false), G::Refus, {}},
        {fichier(u"script.txt"_s, "#!/bin/sh\n", false), G::Refus, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lien.toStdString());
        const TCibleLien cible = CibleLienDocument(c.lien);
        EXPECT_EQ(cible.Quoi, c.genre);
        // Compared fully encoded, since the default text of a QUrl shows some escapes decoded and
        // would not match "%20".
        if (c.genre == G::Web) {
            EXPECT_EQ(cible.Adresse.toString(QUrl::FullyEncoded), c.cible);
        } else if (c.genre == G::Fichier) {
            EXPECT_EQ(cible.Chemin, c.cible);
        } else if (c.genre == G::Refus) {
            // A refusal has to carry a text, which the form can show to the user.
            EXPECT_FALSE(cible.Message.isEmpty());
        }
    }
}

TEST_F(CommentTest, TheLinkButtonsOpenOnlyWhatIsSafe)
{
    QTemporaryDir dir;
    const QString outil = dir.filePath(u"outil.sh"_s);
    QFile f(outil);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("echo");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString gros = dir.filePath(u"film.mkv"_s);
    QFile g(gros);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_TRUE(g.resize(kTailleMaxFichierLie + 1)); // sparse: nothing is written
    g.close();

    Grille(false, 0, 0, [&](TFrmComment &form) {
        form.EdtChoixSiteFicherDocCom->SetText(u"www.exemple.fr"_s);
        form.BtnFichSiteOuvrir->click();
        form.EdtChoixSiteFicherDocCom->SetText(u"Z:\\fiches\\a.pdf"_s);
        form.BtnFichSiteOuvrir->click();
        form.EdtChoixSiteFicherDocCom->SetText(outil);
        form.BtnFichSiteOuvrir->click();
        // ChoisirFichier takes the place of the file dialog. The file it returns is too large, so
        // the field keeps the link it had.
        form.ChoisirFichier = [&] { return gros; };
        form.BtnFichSiteChanger->click();
        EXPECT_EQ(form.EdtChoixSiteFicherDocCom->Text(), outil);
        // The same executable that could not be opened is accepted as a link: the size is checked
        // when a file is chosen, its nature when it is opened.
        form.ChoisirFichier = [&] { return outil; };
        form.BtnFichSiteSupprimer->click();
        EXPECT_TRUE(form.EdtChoixSiteFicherDocCom->Text().isEmpty());
        form.BtnFichSiteChanger->click();
        EXPECT_EQ(form.EdtChoixSiteFicherDocCom->Text(), outil);
        form.DdeFermFrmComt = u"Ok"_s;
        form.Close();
    });
    // One URL out of three attempts. The drive path and the executable gave the first two messages
    // below, the oversized file the third.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"http://www.exemple.fr"_s)});
    ASSERT_EQ(Textes().size(), 3);
    EXPECT_EQ(Textes().at(0),
              u"Ce lien n'est ni une adresse internet valide ni un fichier de ce poste.\rZ:\\fiches\\a.pdf"_s);
    EXPECT_TRUE(Textes().at(1).startsWith(u"Ce fichier ne peut pas être ouvert"_s));
    EXPECT_EQ(Textes().at(2), u"Le fichier doit avoir une taille inférieure à 120 Mo."_s);
}

// Not a check: with QUIVANE_SHOTS set to a folder, writes the form as it
// opens on a stored comment.
TEST_F(CommentTest, Picture)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Comment(5, u"Client a relancer apres le 15.\nAppeler le service comptable."_s);
    Grille(true, 5, 3, [&](TFrmComment &f) {
        // Pending layout and paint events are handled first, so the picture shows the form
        // settled.
        QCoreApplication::processEvents();
        const QPixmap shot = f.grab();
        // Checked without a folder too, so an ordinary run still proves that the form can be
        // drawn.
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty())
            shot.save(folder + u"/documents_comment.png"_s);
        f.Close();
    });
}

} // namespace
