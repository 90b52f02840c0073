/*
 * Drives the panel that puts a picture on a card, from choosing a file to storing it.
 * OpenMenuClick loads the file that ChoisirFichier names, PreparerEcriture fills the record's
 * columns, and EcrireApresCommit writes the file once the record is saved; AbandonEcriture drops
 * the pending write instead. OuvertureFiche goes the other way and reads a stored picture back
 * from the columns. The real files are produced by the tests, and ui::RunHandler reports whether a
 * handler ran through or was refused.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "app/forms/picture_panel.h"
#include "app/principal/principal_fixture.h"
#include "platform/images/picture.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "support/temp_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A card with the panel, its six picture columns and the pictures folder in
// a folder of the test's own; the open dialog answers Choisi.
class PicturePanelTest : public PrincipalTest {
protected:
    testsupport::TempFolder dir;
    ui::Form form;
    QWidget *cachee = new QWidget(&form);
    TPicturePanel *panel = nullptr;
    QString Choisi;

    void SetUp() override
    {
        principal.DossChemAppliLoc = QString::fromStdString(dir.Path());
        principal.NomDossImgs = u"/ImgBase/"_s;
        principal.IdLgnGlobBddPpalRegistre = u"1"_s;
        // The callback gives the first part of the stored file name; the record's id is added to
        // it in four digits, so record 42 of "001" becomes ImgTiersTyp1Doss001TbCLT0042.
        panel = new TPicturePanel(principal, &form, cachee,
                                  {u"ImgTiersPhoto"_s, u"PnlImgTiers"_s, u"Avis"_s, false,
                                   [](const QString &doss) { return u"ImgTiersTyp1Doss"_s + doss + u"TbCLT"_s; }});
        // Loops over the addresses of the six pointers so that each can be given its edit. They
        // may share one name because the tests reach them through Colonnes.
        for (ui::Edit **e : {&panel->Colonnes.Nom, &panel->Colonnes.AffichageYN, &panel->Colonnes.ZoomVal,
                             &panel->Colonnes.Extension, &panel->Colonnes.Width, &panel->Colonnes.Height})
            *e = new ui::Edit(cachee, u"col"_s);
        // Takes the place of the file dialog. Choisi is read at the time of the call, so a test
        // can change it between two insertions.
        panel->ChoisirFichier = [this] { return Choisi; };
    }

    // A picture file of the given size in bytes (PNG, padded after its end).
    QString Fichier(const QString &nom, qint64 taille = 0, QSize px = QSize(40, 20))
    {
        const QString chemin = QString::fromStdString(dir / nom.toStdString());
        QImage img(px, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(chemin, "PNG");
        // Zero bytes are added up to exactly the size asked for; a PNG ends at its own end marker,
        // so the picture still decodes. With 0 the file keeps its natural size. The block closes
        // the file, so the full size is on disk when the path is returned.
        if (taille > 0) {
            QFile f(chemin);
            f.open(QIODevice::Append);
            f.write(QByteArray(taille - f.size(), '\0'));
        }
        return chemin;
    }
    QStringList Images() const
    {
        // Also gives an empty list when the folder has not been created yet.
        return QDir(principal.DossChemAppliLoc + u"/ImgBase"_s).entryList(QDir::Files);
    }
};

TEST_F(PicturePanelTest, SizeLimitIsJustUnderTwoMillionTwoHundredThousandBytes)
{
    struct Cas {
        qint64 taille;
        bool accepte;
    };
    for (Cas c : {Cas{2'199'999, true}, Cas{2'200'000, false}}) {
        SCOPED_TRACE(c.taille);
        // Clears what the accepted file left behind; otherwise the refused one could pass for
        // accepted.
        panel->Vidage();
        panel->ValidLanct.clear();
        // Messages add up over the cases, so the count is compared with the one taken just before.
        const size_t avant = host.Dialogs().size();
        Choisi = Fichier(u"logo.png"_s, c.taille);
        ASSERT_EQ(TPicturePanel::FileSize(Choisi), c.taille);
        ui::RunHandler([&] { panel->OpenMenuClick(); });
        EXPECT_EQ(panel->BoiteVisible(), c.accepte);
        EXPECT_EQ(panel->ValidLanct == u"OK"_s, c.accepte);
        // The size is shown for the refused file too.
        EXPECT_EQ(panel->LblTaille->Caption(), QString::number(c.taille));
        if (!c.accepte) {
            ASSERT_EQ(host.Dialogs().size(), avant + 1);
            EXPECT_EQ(host.Dialogs().back().Text, u"Le fichier image doit avoir une taille inférieure à 2Mo."_s);
        }
    }
}

TEST_F(PicturePanelTest, FilesThatDoNotDecodeAndMetafilesAreRefused)
{
    // All three files hold the same plain text, so the .png has the right extension but cannot be
    // decoded.
    for (const QString &nom : {u"dessin.wmf"_s, u"dessin.emf"_s, u"faux.png"_s}) {
        SCOPED_TRACE(nom.toStdString());
        Choisi = QString::fromStdString(dir / nom.toStdString());
        QFile f(Choisi);
        f.open(QIODevice::WriteOnly);
        f.write("pas une image");
        f.close();
        EXPECT_FALSE(ui::RunHandler([&] { panel->OpenMenuClick(); }));
        EXPECT_FALSE(panel->BoiteVisible());
        EXPECT_NE(panel->DdeInsertionImg, u"Y"_s);
        EXPECT_TRUE(panel->Colonnes.AffichageYN->Text().isEmpty());
    }
}

TEST_F(PicturePanelTest, InsertionZoomsToThirtyAndTheButtonsStepByFiveWithinTheBox)
{
    Choisi = Fichier(u"logo.png"_s, 0, QSize(200, 100));
    ASSERT_TRUE(ui::RunHandler([&] { panel->BtnInsertionImgClick(); }));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Remarques [Manipulation image ...]"_s);
    EXPECT_EQ(panel->ZoomEdit->Text(), u"30"_s);
    // 30 % of 200 x 100 pixels is 60 x 30.
    EXPECT_EQ(panel->ImgPhoto->size(), QSize(60, 30));

    // Down from 5: the edit goes on, the box keeps the last zoom it took.
    panel->ZoomEdit->SetText(u"5"_s);
    panel->BtnRedimMoinsClick();
    EXPECT_EQ(panel->ZoomEdit->Text(), u"0"_s);
    panel->BtnRedimMoinsClick();
    EXPECT_EQ(panel->ZoomEdit->Text(), u"-5"_s);
    EXPECT_EQ(panel->Zoom(), 5);
    // The edit climbs back from -5 through 0 to 5 while the box stays at 5; the third click gives
    // 10, which is 20 x 10 pixels.
    panel->BtnRedimPlusClick();
    panel->BtnRedimPlusClick();
    EXPECT_EQ(panel->Zoom(), 5);
    panel->BtnRedimPlusClick();
    EXPECT_EQ(panel->Zoom(), 10);
    EXPECT_EQ(panel->ImgPhoto->size(), QSize(20, 10));

    // Past 500 the box stays at 500 and says so in the edit.
    panel->ZoomEdit->SetText(u"500"_s);
    // The step to 505 is not taken: the picture stays at 500 %, or 1000 x 500 pixels.
    panel->BtnRedimPlusClick();
    EXPECT_EQ(panel->Zoom(), 500);
    EXPECT_EQ(panel->ZoomEdit->Text(), u"500"_s);
    EXPECT_EQ(panel->ImgPhoto->size(), QSize(1000, 500));

    // Text that is not a number counts as 100 %.
    panel->ZoomEdit->SetText(u"abc"_s);
    EXPECT_EQ(panel->Zoom(), 100);
}

TEST_F(PicturePanelTest, TheFileIsWrittenOnlyAfterTheCommitUnderTheRulesName)
{
    Choisi = Fichier(u"logo.png"_s);
    ASSERT_TRUE(ui::RunHandler([&] { panel->OpenMenuClick(); }));

    // A refused save writes nothing.
    panel->PreparerEcriture(true, u"42"_s);
    EXPECT_EQ(panel->Colonnes.Nom->Text(), u"ImgTiersTyp1Doss001TbCLT0042"_s);
    EXPECT_EQ(panel->Colonnes.Extension->Text(), u".png"_s);
    EXPECT_TRUE(Images().isEmpty());
    // Once the write is abandoned, a later EcrireApresCommit finds nothing to do.
    panel->AbandonEcriture();
    panel->EcrireApresCommit();
    EXPECT_TRUE(Images().isEmpty());

    panel->PreparerEcriture(true, u"42"_s);
    EXPECT_TRUE(Images().isEmpty());
    panel->EcrireApresCommit();
    ASSERT_EQ(Images(), QStringList{u"ImgTiersTyp1Doss001TbCLT0042.png"_s});
    // None of the group or other read and write bits may be set on the stored file.
    const QFileInfo ecrit(principal.DossChemAppliLoc + u"/ImgBase/ImgTiersTyp1Doss001TbCLT0042.png"_s);
    EXPECT_EQ(ecrit.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(panel->FDirty);
    // A new picture made with the same arguments has the same size as the chosen file had, so
    // equal sizes mean nothing was added to it or cut from it.
    EXPECT_EQ(QFileInfo(Choisi).size(), QFileInfo(Fichier(u"temoin.png"_s)).size()) << "the user's file is untouched";

    // Opened again, the stored picture shows; a new picture of another kind
    // replaces the file and the former one goes.
    panel->Vidage();
    panel->OuvertureFiche(u"42"_s);
    EXPECT_TRUE(panel->BoiteVisible());
    EXPECT_FALSE(panel->Picture().Empty());
    Choisi = QString::fromStdString(dir / "photo.jpg");
    QImage(30, 30, QImage::Format_RGB32).save(Choisi, "JPG");
    ASSERT_TRUE(ui::RunHandler([&] { panel->OpenMenuClick(); }));
    panel->PreparerEcriture(false, u"42"_s);
    panel->EcrireApresCommit();
    // The new extension gives a different file name, so the old .png has to be deleted explicitly
    // or both would remain.
    EXPECT_EQ(Images(), QStringList{u"ImgTiersTyp1Doss001TbCLT0042.jpg"_s});
}

TEST_F(PicturePanelTest, WithoutAPictureTheColumnsAreEmptiedAndNothingIsWritten)
{
    // Starts with leftover values, to show that a record without a picture does not keep an old
    // name.
    panel->Colonnes.Nom->SetText(u"ancien"_s);
    panel->Colonnes.AffichageYN->SetText(u"Y"_s);
    panel->PreparerEcriture(true, u"3"_s);
    EXPECT_TRUE(panel->Colonnes.Nom->Text().isEmpty());
    EXPECT_TRUE(panel->Colonnes.AffichageYN->Text().isEmpty());
    panel->EcrireApresCommit();
    EXPECT_TRUE(Images().isEmpty());
}

TEST_F(PicturePanelTest, AStoredNameIsReadOnlyWhenItIsTheRulesNameForTheRecord)
{
    QDir().mkpath(principal.DossChemAppliLoc + u"/ImgBase"_s);
    struct Cas {
        QString nom, ext;
        bool lue;
    };
    // For record 5 the only accepted name ends in 0005. The others are another record's file, a
    // path that leaves the folder, and an extension that is not a picture's.
    for (const Cas &c : {Cas{u"ImgTiersTyp1Doss001TbCLT0005"_s, u".png"_s, true},
                         Cas{u"ImgTiersTyp1Doss001TbCLT0006"_s, u".png"_s, false},
                         Cas{u"../../autre"_s, u".png"_s, false},
                         Cas{u"ImgTiersTyp1Doss001TbCLT0005"_s, u".txt"_s, false}}) {
        SCOPED_TRACE(c.nom.toStdString() + c.ext.toStdString());
        const QString chemin = principal.DossChemAppliLoc + u"/ImgBase/"_s + c.nom + c.ext;
        QDir().mkpath(QFileInfo(chemin).path());
        // Valid PNG data is written under each name, so an unread picture can only be due to the
        // name or the extension.
        QImage(10, 10, QImage::Format_RGB32).save(chemin, "PNG");
        panel->Colonnes.Nom->SetText(c.nom);
        panel->Colonnes.Extension->SetText(c.ext);
        panel->Colonnes.AffichageYN->SetText(u"Y"_s);
        panel->Colonnes.ZoomVal->SetText(u"30"_s);
        panel->OuvertureFiche(u"5"_s);
        // The box follows AffichageYN alone: it is shown even when the file was not read.
        EXPECT_TRUE(panel->BoiteVisible());
        EXPECT_EQ(!panel->Picture().Empty(), c.lue);
        // The path with "../.." resolves to a place above the test's own folder, so each file is
        // deleted here.
        QFile::remove(chemin);
    }
    panel->Colonnes.AffichageYN->SetText(u"N"_s);
    panel->OuvertureFiche(u"5"_s);
    EXPECT_FALSE(panel->BoiteVisible());
}

TEST_F(PicturePanelTest, RemovingAsksAndKeepsTheFileName)
{
    Choisi = Fichier(u"logo.png"_s);
    ASSERT_TRUE(ui::RunHandler([&] { panel->OpenMenuClick(); }));
    // The answer is given in advance, because the click does not return until the question is
    // answered.
    host.Answer(ui::mrNo);
    panel->BtnSuppressImgClick();
    EXPECT_TRUE(panel->BoiteVisible());
    host.Answer(ui::mrYes);
    panel->BtnSuppressImgClick();
    EXPECT_EQ(host.Dialogs().back().Text, u"Voulez-vous retirer cette image ?"_s);
    EXPECT_FALSE(panel->BoiteVisible());
    // Removal is recorded as "N" in the column, the same value that keeps the box hidden when a
    // card is opened.
    EXPECT_EQ(panel->Colonnes.AffichageYN->Text(), u"N"_s);
}

} // namespace
