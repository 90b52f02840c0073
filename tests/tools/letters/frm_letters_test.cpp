/*
 * Takes the letters form from the choice of recipients to the printed page and the saved model.
 * Most cases go through Letters, which ticks customers, enters the editor page, runs a script and
 * closes the form without saving. Paper is replaced by a PDF file read back as text page by page,
 * and saved models are read back from the model folder. Dialogs are answered in advance: an answer
 * or a form script has to be queued before the click that needs it. The failure cases lower the
 * allowed file size around a save and compare what the user was told with what the form believes.
 */
#include "tools/letters/frm_letters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/richtext/letter_print.h"
#include "platform/richtext/rich_edit.h"
#include "tools/letters/frm_save_as.h"
#include "tools/letters/letter_models.h"
#include "tools/letters/picture_handles.h"
#include "tools/openers.h"
#include "support/failed_save.h"
#include "support/file_content.h"
#include "support/french_letters.h"
#include "platform/ui/grid.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The company file with three more customers and the carried models in its
// model folder.
class LettersTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // The folder comes first, then the 21 models carried by the program are written into it.
        principal.CreationDossModeleRE();
        principal.OuvertureMajFichModele(1, 21);
        // The path ends with a slash, so the cases can append a file name directly.
        folder = principal.DossChemAppliLoc + principal.StrFinDossBaseMod + u'/';
        const char *const customers[][4] = {
            {"101", "ALPHA SARL", "69001", "LYON"}, {"102", "BRAVO", "13001", "MARSEILLE"},
            {"103", "CHARLIE ET FILS", "59000", "LILLE"}};
        for (const auto &c : customers)
            Company("TbCLT", {{"TbDCF_NmIdCltFr", c[0]}, {"TbDCF_Nom", c[1]}, {"TbDCF_CP", c[2]}, {"TbDCF_Ville", c[3]},
                              {"TbDCF_Visible", "Y"}});
        RegisterToolsForms();
    }
    void TearDown() override
    {
        // The form openers are shared by the whole test program, so the tool forms registered for
        // this case are removed again.
        for (const QString &f : {formes::GestionTva, formes::ListesDiverses, outils::Courrier})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }

    // Opens the form, ticks the customers named, enters the editor page, runs
    // Script, then closes the form, leaving its letter unsaved.
    void Letters(const QStringList &Ticked, const std::function<void(TForm1 &)> &Script)
    {
        // Each row is set one way or the other, so a customer who is not named ends up unticked
        // whatever the state before.
        host.OnForm<TForm1>([&](TForm1 &f) {
            for (int r = 0; r < f.GrdTiers->RowCount(); ++r)
                f.Cocher(r, Ticked.contains(f.GrdTiers->Cell(TForm1::ColNom, r)));
            // At least one name must be in the grid: with nothing ticked the form stays on the
            // recipient page, and the assertion ends the script there.
            QTest::mouseClick(f.BtnCreer, Qt::LeftButton);
            ASSERT_EQ(f.PageCtrl->ActivePage(), f.TabEditeur);
            Script(f);
            // Closing asks about the letter only if it was modified. An answer queued without a
            // question would stay in wait and be taken by a later one.
            if (f.Editeur->Modified())
                host.Answer(ui::mrNo);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, outils::Courrier);
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
    // Replaces the letter as the user's typing does.
    static void Write(TForm1 &f, const QString &Html)
    {
        // Going through a cursor marks the document as modified, as typing does, and many cases
        // depend on that. Setting the whole text of the editor would clear the mark.
        QTextCursor c(f.Editeur->document());
        c.select(QTextCursor::Document);
        c.insertHtml(Html);
    }
    static void Select(TForm1 &f, const QString &Model)
    {
        // The change handler is called by hand after the index is set, as a user's choice would.
        // It may put the former model back, so the cases read the box again afterwards.
        f.CbxModeles->setCurrentIndex(f.CbxModeles->findText(Model));
        f.CbxModelesChange();
    }
    // Saves through the dialog under Name.
    void SaveAs(const QString &Name)
    {
        // Name is captured by value because the script runs only when a later click opens the
        // dialog, when the caller's text may be gone.
        host.OnForm<TFormSaveAs>([Name](TFormSaveAs &d) {
            d.EdtNouveauNom->SetText(Name);
            QTest::mouseClick(d.BtnEnregistrer, Qt::LeftButton);
            // A refused name leaves the dialog open. It is then abandoned, since the click that
            // opened it would otherwise not return.
            if (d.isVisible())
                QTest::mouseClick(d.BtnAbandon, Qt::LeftButton);
        });
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto &d : host.Dialogs())
            texts << d.Text;
        return texts;
    }
    static QString PageText(const QString &Pdf, int Page)
    {
        // The text comes from the external program pdftotext, limited to one page by giving the
        // same number as first and last. A page beyond the end gives an empty text, which the
        // cases use to show that no further letter was printed.
        QProcess p;
        p.start(u"pdftotext"_s, {u"-f"_s, QString::number(Page), u"-l"_s, QString::number(Page), Pdf, u"-"_s});
        p.waitForFinished();
        // pdftotext writes the ligatures the font drew.
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), u"fi"_s).trimmed();
    }

    QString folder;
};

TEST_F(LettersTest, EachTickedCustomerGetsALetterOfItsOwnOnPaper)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"courrier.pdf"_s);
    Letters({u"ALPHA SARL"_s, u"BRAVO"_s, u"CHARLIE ET FILS"_s}, [&](TForm1 &f) {
        EXPECT_EQ(f.LblCompteur->Caption(), u"3 sélection(s) dans la base de données."_s);
        EXPECT_EQ(f.Caption(), u"w Aide -> Modèle sélectionné "_s);
        // Printing before a preview only reminds of it.
        QTest::mouseClick(f.BtnImprimer, Qt::LeftButton);
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Faire un aperçu avant de lancer l'impression ..."_s));

        // The second paragraph tries the edges of the merge. {nom} in lower case is an unknown
        // field and prints an error text, {SELCASE} prints nothing, the extra brace before {NOM}
        // stays, and the field that is partly bold is left as typed because its formatting changes
        // inside the name.
        Write(f, u"<p>{NOM} {CP} {VILLE}</p><p>{nom} / {SELCASE}/ {{NOM} <b>{NO</b>M}</p>"_s);
        QTest::mouseClick(f.BtnApercu, Qt::LeftButton);
        EXPECT_EQ(f.Apercu->pageCount(), 3);
        // Edited after the preview: the paper keeps the merged letters.
        Write(f, u"<p>Autre</p>"_s);
        host.OnForm<richtext::TRVPrintDialog>([&](richtext::TRVPrintDialog &d) {
            // The last page proposed is the number of merged letters, not the single page of the
            // text now in the editor.
            EXPECT_EQ(d.SpinA->value(), 3);
            d.CbxImprimante->setCurrentText(u"Fichier PDF"_s);
            d.EdtFichier->setText(pdf);
            QTest::mouseClick(d.BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnImprimer, Qt::LeftButton);
    });
    const char *const expected[][2] = {{"ALPHA SARL", "69001 LYON"}, {"BRAVO", "13001 MARSEILLE"},
                                       {"CHARLIE ET FILS", "59000 LILLE"}};
    for (int page = 1; page <= 3; ++page) {
        const QString text = PageText(pdf, page);
        const auto &[name, town] = expected[page - 1];
        // Page n must carry the n-th ticked customer, so this checks the order of the letters as
        // well as their content.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(name) + u' ' + QString::fromUtf8(town))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"{erreur: champ non identifié} / / {"_s + QString::fromUtf8(name) + u" {NOM}"_s))
            << text.toStdString();
    }
    EXPECT_TRUE(PageText(pdf, 4).isEmpty());
}

TEST_F(LettersTest, NoTickedRecipientKeepsTheRecipientPage)
{
    // Letters is not used here, because it requires the editor page to open, and this case is
    // about the form staying where it is.
    host.OnForm<TForm1>([&](TForm1 &f) {
        EXPECT_EQ(f.EdtRecherche->MaxLength(), 45);
        // The search ignores both case and accent: "chàr" finds CHARLIE ET FILS.
        ui::TypeText(f.EdtRecherche, u"chàr"_s);
        QTest::mouseClick(f.BtnRechercher, Qt::LeftButton);
        ASSERT_EQ(f.GrdTiers->RowCount(), 1);
        EXPECT_EQ(f.GrdTiers->Cell(TForm1::ColNom, 0), u"CHARLIE ET FILS"_s);
        // The text "10" finds the customers by number, here 101, 102 and 103.
        f.EdtRecherche->SetText(u"10"_s);
        QTest::mouseClick(f.BtnRechercher, Qt::LeftButton);
        EXPECT_EQ(f.GrdTiers->RowCount(), 3);
        QTest::mouseClick(f.BtnCreer, Qt::LeftButton);
        EXPECT_EQ(f.PageCtrl->ActivePage(), f.TabDonnees);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, outils::Courrier);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().at(0).Text,
              u"Les destinataires doivent être sélectionnés avant la réalisation du courrier.\r"
              u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s);
}

// A click, a double click or Space on the row ticks one recipient; only the
// one ticked gets a letter.
TEST_F(LettersTest, ARecipientIsTickedOneByOneAndOnlyItIsPrinted)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"un.pdf"_s);
    host.OnForm<TForm1>([&](TForm1 &f) {
        QApplication::setActiveWindow(&f);
        ui::Grid &g = *f.GrdTiers;
        int bravo = -1;
        // The row of BRAVO is looked up by name, since its place depends on how the grid is sorted
        // and on the seeded customers.
        for (int r = 0; r < g.RowCount(); ++r)
            if (g.Cell(TForm1::ColNom, r) == u"BRAVO"_s)
                bravo = r;
        ASSERT_GE(bravo, 0);
        // The point is the centre of the tick cell in viewport coordinates, taken from the view
        // itself so that column widths do not matter.
        const QPoint coche = g.visualRect(g.model()->index(bravo, TForm1::ColSelection)).center();
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, coche);
        EXPECT_TRUE(f.Coche(bravo));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, coche);
        EXPECT_FALSE(f.Coche(bravo));
        // Through the window, as the mouse's two presses come.
        QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, {}, g.viewport()->mapTo(&f, coche));
        EXPECT_TRUE(f.Coche(bravo)) << "a double click ticks once";
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, coche);
        EXPECT_FALSE(f.Coche(bravo));
        // Space ticks the selected row, whichever cell was clicked.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                          g.visualRect(g.model()->index(bravo, TForm1::ColNom)).center());
        EXPECT_FALSE(f.Coche(bravo));
        QTest::keyClick(&g, Qt::Key_Space);
        EXPECT_TRUE(f.Coche(bravo));
        for (int r = 0; r < g.RowCount(); ++r)
            EXPECT_EQ(f.Coche(r), r == bravo) << r;

        QTest::mouseClick(f.BtnCreer, Qt::LeftButton);
        ASSERT_EQ(f.PageCtrl->ActivePage(), f.TabEditeur);
        // The counter and the page count both follow the single tick left in the grid.
        EXPECT_EQ(f.LblCompteur->Caption(), u"1 sélection(s) dans la base de données."_s);
        Write(f, u"<p>{NOM} {VILLE}</p>"_s);
        QTest::mouseClick(f.BtnApercu, Qt::LeftButton);
        EXPECT_EQ(f.Apercu->pageCount(), 1);
        host.OnForm<richtext::TRVPrintDialog>([&](richtext::TRVPrintDialog &d) {
            d.CbxImprimante->setCurrentText(u"Fichier PDF"_s);
            d.EdtFichier->setText(pdf);
            QTest::mouseClick(d.BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnImprimer, Qt::LeftButton);
        // The letter was modified and is not saved, so closing will ask, and the answer must be
        // ready.
        host.Answer(ui::mrNo);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, outils::Courrier);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_EQ(PageText(pdf, 1), u"BRAVO MARSEILLE"_s);
    EXPECT_TRUE(PageText(pdf, 2).isEmpty());
}

// The recipient search finds the beginning of a name: each accented letter,
// typed in lower case or as a capital, finds the names that begin with it.
TEST_F(LettersTest, TheRecipientSearchFindsEveryAccentedLetter)
{
    const auto lettres = testing_support::LettresEtCapitales();
    int id = 200;
    // Two customers are added for each letter: one whose name goes on, as in "éJZ", and one whose
    // whole name is the letter. The numbers start at 200 to stay clear of the customers added in
    // SetUp.
    for (const auto &[l, L] : lettres)
        for (const QString &nom : {l + u"JZ"_s, QString(l)})
            Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (%1, '%2', 'Y')"_s.arg(id++).arg(nom));
    host.OnForm<TForm1>([&](TForm1 &f) {
        // Searches for a text and returns the names then listed, so each check below is a fresh
        // search.
        const auto noms = [&](const QString &texte) {
            f.EdtRecherche->SetText(texte);
            QTest::mouseClick(f.BtnRechercher, Qt::LeftButton);
            QStringList n;
            for (int r = 0; r < f.GrdTiers->RowCount(); ++r)
                n << f.GrdTiers->Cell(TForm1::ColNom, r);
            return n;
        };
        for (const auto &[l, L] : lettres)
            for (const QChar typed : {l, L}) {
                // The small "j" also has to match the capital J of the stored name, so accent and
                // case are tried together.
                EXPECT_TRUE(noms(QString(typed) + u"j"_s).contains(l + u"JZ"_s)) << QString(typed).toStdString();
                EXPECT_TRUE(noms(QString(typed)).contains(QString(l))) << QString(typed).toStdString();
                // Without this check a search that listed everybody would pass the two above.
                EXPECT_FALSE(noms(QString(typed) + u"j"_s).contains(u"BRAVO"_s)) << QString(typed).toStdString();
            }
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, outils::Courrier);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LettersTest, ListedModelsFollowTheFolderRules)
{
    // Each name tries one rule: the extension counts only in lower case, a name that begins with
    // "ws" in any case is hidden, and another extension is not a model. The folder made below
    // shows that only files are listed.
    for (const char *name : {"x.RVF", "wsfoo.rvf", "WS bar.rvf", "Mon modèle.rvf", "notes.txt"})
        QFile(folder + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    QDir(folder).mkdir(u"dossier.rvf"_s);
    const QStringList listed = courrier::ListeModeles(folder);
    // That is the 21 carried models and "Mon modèle".
    EXPECT_EQ(listed.size(), 22);
    EXPECT_TRUE(listed.contains(u"Mon modèle"_s));
    EXPECT_TRUE(listed.contains(u"w Invitation"_s));
    for (const char *hidden : {"x", "wsfoo", "WS bar", "notes", "dossier"})
        EXPECT_FALSE(listed.contains(QString::fromUtf8(hidden))) << hidden;

    // Every carried model reads as a letter; the margins of the last two are their own.
    for (const QString &model : listed) {
        // This file was created empty just above, so it is listed but holds no letter to read.
        if (model == u"Mon modèle"_s)
            continue;
        richtext::TLetterDocument letter;
        EXPECT_TRUE(richtext::ReadLetterFile(letter, folder + model + u".rvf"_s)) << model.toStdString();
        if (model == u"w Courrier standard - marges 2"_s) {
            EXPECT_EQ(letter.PrintMargins, (richtext::Margins{25, 25, 25, 25}));
        } else if (model == u"w Courrier standard"_s) {
            EXPECT_EQ(letter.PrintMargins, richtext::Margins{});
        }
    }

    // Separators and special characters become dashes one for one, so the nine after "q" give nine
    // dashes. Dots stay, but with the extension added ".." becomes the plain file name "...rvf",
    // and a path such as "../../etc/x" loses its slashes and remains in the folder.
    const struct {
        const char *Name, *File;
    } names[] = {{"a/b:c", "a-b-c.rvf"}, {"..", "...rvf"}, {"../../etc/x", "..-..-etc-x.rvf"},
                 {"q?*\"<>[]|\\", "q---------.rvf"}};
    for (const auto &n : names)
        EXPECT_EQ(courrier::NomFichierModele(QString::fromUtf8(n.Name)), QString::fromUtf8(n.File)) << n.Name;
}

TEST_F(LettersTest, SavingUnderANameStaysInTheFolderAndRefusesTheReservedNames)
{
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        Write(f, u"<p>Lettre de {NOM}</p>"_s);
        // Refused names leave the dialog open; an empty one too.
        host.OnForm<TFormSaveAs>([&](TFormSaveAs &d) {
            EXPECT_EQ(d.EdtNomActuel->Text(), u"w Aide"_s);
            EXPECT_TRUE(d.ChkSauvegarderModele->isHidden());
            // The comparison ignores case and outer blanks, so " W AIDE " is refused like "w
            // Aide". Each of the four names raises one message, in the order checked at the end.
            for (const char *name : {"", "w nouveau", " W AIDE ", "ws aide"}) {
                d.EdtNouveauNom->SetText(QString::fromUtf8(name));
                QTest::mouseClick(d.BtnEnregistrer, Qt::LeftButton);
                EXPECT_TRUE(d.isVisible()) << name;
            }
            // The dialog is still open after the refusals and accepts this name. The slash and the
            // colon become dashes, and the list shows the name as it was stored.
            d.EdtNouveauNom->SetText(u"a/b:c"_s);
            QTest::mouseClick(d.BtnEnregistrer, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnEnregSous, Qt::LeftButton);
        EXPECT_EQ(f.CbxModeles->currentText(), u"a-b-c"_s);
        EXPECT_FALSE(f.Editeur->Modified());
        EXPECT_EQ(f.Editeur->toPlainText(), u"Lettre de {NOM}"_s);

        // The same name in other letters' case rewrites that file, after asking.
        Write(f, u"<p>Deuxième</p>"_s);
        // The Yes answers the question about rewriting an existing model, raised because the names
        // differ only in case.
        host.Answer(ui::mrYes);
        SaveAs(u"A-B-C"_s);
        QTest::mouseClick(f.BtnEnregSous, Qt::LeftButton);
    });
    // The first four texts answer the refused names, the fifth is the question before rewriting.
    EXPECT_EQ(Texts().mid(0, 5),
              (QStringList{u"Indiquer un nom pour le \"nouveau\" fichier."_s,
                           u"Le nouveau fichier ne peut être nommé 'w Nouveau' ou 'w Aide'."_s,
                           u"Le nouveau fichier ne peut être nommé 'w Nouveau' ou 'w Aide'."_s,
                           u"Le nouveau fichier ne peut être nommé 'ws Nouveau' ou 'ws Aide'."_s,
                           u"Un document portant le même nom existe déja - Souhaiter-vous le réécrire et le modifier ?"_s}));
    // The file keeps its first spelling and no second one appears, even on a file system that
    // tells A-B-C from a-b-c.
    EXPECT_TRUE(QFile::exists(folder + u"a-b-c.rvf"_s));
    EXPECT_FALSE(QFile::exists(folder + u"A-B-C.rvf"_s));
    richtext::TLetterDocument saved;
    ASSERT_TRUE(richtext::ReadLetterFile(saved, folder + u"a-b-c.rvf"_s));
    EXPECT_EQ(saved.toPlainText(), u"Deuxième"_s);
    // Had the slash been kept in the name, it would have pointed into a folder "a".
    EXPECT_FALSE(QDir(folder).exists(u"a"_s));
}

// A letter that reading would refuse is not saved, since the model could not
// be opened again: the user is told why and the letter stays being edited.
TEST_F(LettersTest, ALetterOverTheLimitsIsNotSavedAndStaysInTheEditor)
{
    // The word has 500 letters more than the limit and no place to break. The limit concerns such
    // unbroken runs and not the length of the letter.
    const QString mot(richtext::kMaxLetterWord + 500, u'a');
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        Write(f, u"<p>Bonjour "_s + mot + u"</p>"_s);
        SaveAs(u"Long"_s);
        QTest::mouseClick(f.BtnEnregSous, Qt::LeftButton);
        // The letter is still marked as modified, so the user would be asked before losing it.
        EXPECT_TRUE(f.Editeur->Modified());
        EXPECT_EQ(f.Editeur->toPlainText(), u"Bonjour "_s + mot);
    });
    EXPECT_FALSE(QFile::exists(folder + u"Long.rvf"_s));
    EXPECT_EQ(Texts().value(0), u"Sauvegarde impossible : le modèle ne pourrait plus être lu, il contient un mot "
                                u"de plus de 2000 caractères sans espace sécable ni retour à la ligne."_s);
}

// A letter that cannot be written whole (a full disk): "Sauvegarde
// impossible", the model file stays as it was and the letter stays in the
// editor, modified, so that closing the form still asks about it.
TEST_F(LettersTest, ALetterThatCannotBeWrittenIsNotMarkedSaved)
{
    richtext::TLetterDocument ancienne;
    ancienne.setPlainText(u"Ancienne lettre"_s);
    const QString modele = folder + u"ancienne.rvf"_s;
    ASSERT_TRUE(richtext::WriteLetterFile(ancienne, modele));
    // These bytes are what the model must still hold after a save that failed.
    const std::string before = testsupport::contentOf(QFile::encodeName(modele).toStdString());
    const QString texte = u"Madame, Monsieur, veuillez trouver ci-joint notre offre. "_s.repeated(100);
    // The function passed here makes one attempt with the given file and size limit. It returns
    // true when the form took the save for done, that is when the letter is unmodified and no
    // failure was told.
    testsupport::ExpectFailedSavesRefused("RezuVoraMod/Mien.rvf", before, [&](const std::string &Path, rlim_t Limit) {
        // The host keeps the dialogs of earlier attempts as well, so only those from this index on
        // belong to the current one.
        const std::size_t shown = host.Dialogs().size();
        bool modified = false;
        Letters({u"BRAVO"_s}, [&](TForm1 &f) {
            // The models of the case's own folder.
            f.STR_ChemDossModeleAvcSlh = QFileInfo(QString::fromStdString(Path)).path() + u'/';
            f.ListerModeles();
            Select(f, u"Mien"_s);
            ASSERT_EQ(f.Editeur->toPlainText(), u"Ancienne lettre"_s);
            Write(f, u"<p>"_s + texte + u"</p>"_s);
            host.Answer(ui::mrYes); // the changes are saved
            {
                // The limit lasts for this block only, so it bears on the save and not on the
                // closing of the form.
                const testsupport::FileSizeLimit limit(Limit);
                f.BtnEnregistrer->click();
            }
            // Read here because the form is gone once Letters returns.
            modified = f.Editeur->Modified();
        });
        bool told = false;
        for (std::size_t i = shown; i < host.Dialogs().size(); ++i)
            told = told || host.Dialogs()[i].Text == u"Sauvegarde impossible"_s;
        // The two must go together: a failure is told and the letter stays modified, or the save
        // is silent and clears the mark.
        EXPECT_EQ(told, modified) << "told of a failure and marked saved, or neither";
        return !modified && !told;
    });
}

// Letters printed to a PDF file that cannot be written whole: the form says
// so and the file that was there stays as it was.
TEST_F(LettersTest, LettersPrintedToAPdfThatCannotBeWrittenAreReported)
{
    // The file holds "abc" before each attempt. The function returns true when the form reported
    // no failure, which the helper weighs against the state of the file.
    testsupport::ExpectFailedSavesRefused("courrier.pdf", std::string("abc"), [&](const std::string &Path, rlim_t Limit) {
        const QString pdf = QString::fromStdString(Path);
        const std::size_t shown = host.Dialogs().size();
        Letters({u"ALPHA SARL"_s, u"BRAVO"_s}, [&](TForm1 &f) {
            Write(f, u"<p>{NOM} {CP} {VILLE}</p>"_s);
            QTest::mouseClick(f.BtnApercu, Qt::LeftButton);
            // The print dialog's script is queued before the limit is set, and the preview is
            // already made, so the limit bears only on the printing and what follows it in the
            // script.
            host.OnForm<richtext::TRVPrintDialog>([&](richtext::TRVPrintDialog &d) {
                d.CbxImprimante->setCurrentText(u"Fichier PDF"_s);
                d.EdtFichier->setText(pdf);
                QTest::mouseClick(d.BtnOk, Qt::LeftButton);
            });
            const testsupport::FileSizeLimit limit(Limit);
            QTest::mouseClick(f.BtnImprimer, Qt::LeftButton);
        });
        bool told = false;
        // The message must name the very path chosen, so another error does not count as this one.
        for (std::size_t i = shown; i < host.Dialogs().size(); ++i)
            told = told || host.Dialogs()[i].Text == u"Le fichier PDF n'a pas pu être écrit :\r"_s + pdf;
        return !told;
    });
}

// A picture chosen by a click shows its squares; dragging the bottom right
// corner and then the right side resizes it, and the saved model keeps the
// new size and the named styles of its text.
TEST_F(LettersTest, APictureResizedByItsSquaresAndTheNamedStylesAreKeptInTheModel)
{
    QTemporaryDir dir;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(u"logo.png"_s);
    ASSERT_TRUE(image.save(path));
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        // The window is made large so that the picture, which grows to 300 x 150, and its squares
        // stay in view for the mouse.
        f.resize(1200, 900);
        Write(f, u"<p>Titre</p><p>Texte</p>"_s);
        QTextCursor titre(f.Editeur->document()->firstBlock());
        // The style at index 1 is the one read back from the saved model as "heading 1".
        richtext::ApplyStyleTemplate(titre, richtext::StyleTemplates().at(1));
        QTextCursor fin(f.Editeur->document());
        // The cursor goes to the end so that the picture is the last character of the text, which
        // the position below relies on.
        fin.movePosition(QTextCursor::End);
        f.Editeur->setTextCursor(fin);
        f.InsererImage(path);
        QWidget *vue = f.Editeur->viewport();
        TPictureHandles &h = *f.Poignees;
        EXPECT_EQ(h.Chosen(), -1);
        // The character count includes the end of the last paragraph. "Titre", its paragraph end,
        // "Texte", the picture and the last paragraph end make 13, so the picture is at 13 - 2 =
        // 11.
        const int position = f.Editeur->document()->characterCount() - 2;
        QTextCursor avant(f.Editeur->document());
        avant.setPosition(position);
        // The cursor just before the picture gives its left edge and the bottom of its line. A
        // point 150 to the right and 40 above the bottom is then inside a picture of 200 x 100.
        const QRect ligne = f.Editeur->cursorRect(avant);
        QTest::mouseClick(vue, Qt::LeftButton, {}, QPoint(ligne.left() + 150, ligne.bottom() - 40));
        ASSERT_EQ(h.Chosen(), position);
        const QRect rect = h.PictureRect();
        EXPECT_EQ(rect.size(), QSize(200, 100));
        EXPECT_TRUE(rect.contains(QPoint(ligne.left() + 150, ligne.bottom() - 40)));
        // A click beside it lets it go; one on it chooses it again.
        QTest::mouseClick(vue, Qt::LeftButton, {}, rect.bottomRight() + QPoint(60, 0));
        EXPECT_EQ(h.Chosen(), -1);
        QTest::mouseClick(vue, Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(h.Chosen(), position);

        // Square 2 is the bottom right corner. The size follows the place of release and not the
        // move before it: 200 + 100 by 100 + 50 gives 300 x 150.
        const QPoint coin = h.Handle(2).center();
        QTest::mousePress(vue, Qt::LeftButton, {}, coin);
        QTest::mouseMove(vue, coin + QPoint(60, 30));
        QTest::mouseRelease(vue, Qt::LeftButton, {}, coin + QPoint(100, 50));
        EXPECT_EQ(h.PictureRect().size(), QSize(300, 150));
        // Square 5 is the middle of the right side. Released 50 to the left and 20 higher, it
        // takes 50 from the width and ignores the height.
        const QPoint cote = h.Handle(5).center();
        QTest::mousePress(vue, Qt::LeftButton, {}, cote);
        QTest::mouseRelease(vue, Qt::LeftButton, {}, cote - QPoint(50, 20));
        EXPECT_EQ(h.PictureRect().size(), QSize(250, 150)) << "a side moves one edge";
        EXPECT_TRUE(f.Editeur->Modified());
        SaveAs(u"logo"_s);
        QTest::mouseClick(f.BtnEnregSous, Qt::LeftButton);
    });
    richtext::TLetterDocument saved;
    ASSERT_TRUE(richtext::ReadLetterFile(saved, folder + u"logo.rvf"_s));
    QTextCursor c(&saved);
    // The cursor goes to the end, back over the last character and forward again, so that it
    // selects the picture and its format is the picture's.
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::Left);
    c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
    const QTextImageFormat picture = c.charFormat().toImageFormat();
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(QSizeF(picture.width(), picture.height()), QSizeF(250, 150));
    EXPECT_EQ(richtext::StyleTemplateAt(QTextCursor(saved.firstBlock())), u"heading 1"_s);
    // The second paragraph was given no style, and saving must not have spread the first one's to
    // it.
    EXPECT_EQ(richtext::StyleTemplateAt(QTextCursor(saved.firstBlock().next())), QString());
}

TEST_F(LettersTest, ADeletedDefaultModelIsHiddenAndNotWrittenAgain)
{
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        Select(f, u"w Invitation"_s);
        // The answer confirms the deletion asked about below.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_EQ(host.Dialogs().back().Text, u"Voulez-vous supprimer le document  'Modèle' \r'w Invitation' ?"_s);
        EXPECT_EQ(f.CbxModeles->findText(u"w Invitation"_s), -1);
        // The deleted model was the one being edited, so the form falls back to "w Nouveau", which
        // cannot itself be deleted.
        EXPECT_EQ(f.CbxModeles->currentText(), u"w Nouveau"_s);
        Select(f, u"w Nouveau"_s);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_EQ(host.Dialogs().back().Text, u"Le fichier à supprimer ne peut être nommé 'w Nouveau' ou 'w Aide'."_s);
    });
    EXPECT_FALSE(QFile::exists(folder + u"w Invitation.rvf"_s));
    // A file with the prefix "ws" remains in place of the deleted model. Names that begin so are
    // left out of the list, so the user no longer sees it.
    EXPECT_TRUE(QFile::exists(folder + u"ws Invitation.rvf"_s));
    // This is the same call that wrote the models in SetUp. Run again, it must leave the deleted
    // one out while the others stay.
    principal.OuvertureMajFichModele(1, 21);
    EXPECT_FALSE(QFile::exists(folder + u"w Invitation.rvf"_s));
    EXPECT_TRUE(QFile::exists(folder + u"w Nouveau.rvf"_s));
}

TEST_F(LettersTest, ChangingTheModelKeepsTheLetterUnlessTheUserLetsItGo)
{
    QFile bad(folder + u"Abimé.rvf"_s);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The content is no letter, but the extension puts the file in the list, so the fault is found
    // only when it is read.
    bad.write("\x01\x02 pas une lettre");
    bad.close();
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        Write(f, u"<p>Ma lettre</p>"_s);
        // Cancel: back to the letter being edited.
        host.Answer(ui::mrCancel);
        // The box already shows the new model when the question is asked, so cancelling has to set
        // it back to "w Aide" as well as keep the text.
        Select(f, u"w Invitation"_s);
        EXPECT_EQ(f.CbxModeles->currentText(), u"w Aide"_s);
        EXPECT_EQ(f.Editeur->toPlainText(), u"Ma lettre"_s);
        // Yes on "w Aide" opens the save dialog; cancelling it keeps the letter too.
        host.Answer(ui::mrYes);
        // A plain save is not possible here because the name "w Aide" is reserved, so the form
        // asks for another one. Abandoning that dialog has to cancel the change of model too.
        host.OnForm<TFormSaveAs>([](TFormSaveAs &d) { QTest::mouseClick(d.BtnAbandon, Qt::LeftButton); });
        Select(f, u"w Invitation"_s);
        EXPECT_EQ(f.CbxModeles->currentText(), u"w Aide"_s);
        EXPECT_EQ(f.Editeur->toPlainText(), u"Ma lettre"_s);
        EXPECT_TRUE(f.Editeur->Modified());
        // A file that is no letter is reported and loads nothing.
        host.Answer(ui::mrNo);
        Select(f, u"Abimé"_s);
        EXPECT_EQ(f.Editeur->toPlainText(), u"Ma lettre"_s);
        EXPECT_EQ(f.CbxModeles->currentText(), u"w Aide"_s);
        // No: the chosen model is loaded.
        host.Answer(ui::mrNo);
        Select(f, u"w Invitation"_s);
        EXPECT_EQ(f.CbxModeles->currentText(), u"w Invitation"_s);
        // This field belongs to the text of the invitation, so finding it shows that the model was
        // loaded. A freshly loaded model counts as unmodified, so closing asks nothing.
        EXPECT_TRUE(f.Editeur->toPlainText().contains(u"{EMETTEURNOM}"_s));
        EXPECT_FALSE(f.Editeur->Modified());
    });
    EXPECT_TRUE(Texts().contains(
        u"Le modèle \"Abimé\" ne peut être lu comme un courrier : le fichier est illisible ou d'un autre format."_s));
}

// A model of one 1000 x 1000 table (10 MB) would hold the screen for minutes
// in its reading and layout: it is refused at once, the letter kept.
TEST_F(LettersTest, AModelOfAMillionCellsIsRefusedAndTheLetterKept)
{
    QFile big(folder + u"Tableau.rvf"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("<html><body><table>");
    // A cell takes 10 bytes and a row about 10 000, so the thousand rows below make a file of
    // about 10 MB with a million cells.
    const QByteArray row = "<tr>" + QByteArray("<td>x</td>").repeated(1000) + "</tr>";
    for (int r = 0; r < 1000; ++r)
        big.write(row);
    big.write("</table></body></html>");
    big.close();
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        // Another model than the one shown at opening is loaded first, so that keeping it can be
        // told from falling back to the default. Being unmodified, it raises no question when the
        // model changes.
        Select(f, u"w Invitation"_s);
        const QString invitation = f.Editeur->toPlainText();
        Select(f, u"Tableau"_s);
        EXPECT_EQ(f.CbxModeles->currentText(), u"w Invitation"_s);
        EXPECT_EQ(f.Editeur->toPlainText(), invitation);
    });
    // The refusal is the first dialog of the case. The limit it names is written the French way,
    // with a narrow no-break space between the thousands.
    EXPECT_EQ(Texts().value(0), u"Le modèle \"Tableau\" ne peut être lu comme un courrier : il contient plus de "
                                u"20\u202F000 éléments (paragraphes, cellules de tableau, mises en forme, images)."_s);
}

TEST_F(LettersTest, PicturesAreBoundedInBytesAndPixels)
{
    QTemporaryDir dir;
    // Writes a plain picture of the given size into the temporary folder and returns its path; the
    // extension of the name decides the format.
    const auto picture = [&](int w, int h, const char *name) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir.filePath(QString::fromLatin1(name));
        image.save(path);
        return path;
    };
    // The widths stand on either side of the limits: 1600 is taken, 1601 is taken with a warning,
    // 2601 is refused. The last file is small, and only its format is in question.
    const QString fits = picture(1600, 850, "logo.png"), wide = picture(2601, 10, "large.png"),
                  big = picture(1601, 10, "grand.png"), other = picture(10, 10, "logo.tif");
    Letters({u"BRAVO"_s}, [&](TForm1 &f) {
        // The model loaded at opening is removed first, so that the count at the end covers only
        // the pictures inserted here.
        f.Editeur->clear();
        f.InsererImage(fits);
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque [Modification image ...]"_s);
        EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Les images peuvent être déplacées"_s));
        f.InsererImage(wide);
        EXPECT_EQ(host.Dialogs().back().Text, u"Les dimensions de l'image sont trop grandes.\r\rIl faut choisir "
                                              u"une image aux dimensions plus petites."_s);
        f.InsererImage(big);
        EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"ATTENTION: Cette image a des dimensions trop importantes."_s));
        // The number of dialogs is noted because a file of this kind is passed over without a
        // message.
        const std::size_t shown = host.Dialogs().size();
        f.InsererImage(other);
        EXPECT_EQ(host.Dialogs().size(), shown);
        // A picture shows in the plain text as one replacement character. The two are those of
        // 1600 and 1601 pixels, so the warning did not prevent the insertion.
        EXPECT_EQ(f.Editeur->toPlainText().count(QChar::ObjectReplacementCharacter), 2);
    });
}

} // namespace
