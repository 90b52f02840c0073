/*
 * Tests the captions a company can give to the free fields of its customers and suppliers, kept in
 * the company registry under a name made from the party kind and the field. Reading a caption
 * through AffichageLblEdtPubliTxt stores the default when the name is absent, and
 * RenommerValeurLibre opens a small form that replaces it. Since that form runs modally, a test
 * first queues a script with host.OnForm and then makes the call that shows the form. The last
 * test saves a picture and needs QUIVANE_SHOTS.
 */
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/openers.h"
#include "app/principal/registry_store.h"
#include "parties/frm_val_libres_tiers.h"
#include "platform/ui/buttons.h"
#include "platform/ui/scripted_host.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;
using tiers::ValeurLibre;

namespace {

class FreeCaptionsTest : public SeededCompanyTest {};

TEST_F(FreeCaptionsTest, AFirstReadingWritesTheDefaultOfItsKind)
{
    const QString nom = tiers::NomValeurLibre(sortes_tiers::Fournisseurs, ValeurLibre::PubliA);
    EXPECT_EQ(nom, u"PubliEdt1Frn"_s);
    // Checked before the first reading, because that reading itself creates the entry: the same
    // name holds the default just below.
    EXPECT_FALSE(ExisteRegistreDoss(nom));
    const QString defaut = tiers::LibelleDefautValeurLibre(ValeurLibre::PubliA);
    EXPECT_EQ(tiers::AffichageLblEdtPubliTxt(nom, defaut), u"Valeur libre 1 - publipostage..."_s);
    EXPECT_EQ(LectRegistreDoss(nom), u"Valeur libre 1 - publipostage..."_s);
    // Kind 3 has no registry name, so the result is an empty string.
    EXPECT_EQ(tiers::NomValeurLibre(static_cast<TTypeTiers>(3), ValeurLibre::PubliA), QString());
    // Only the eight fixed names are read or written.
    EXPECT_EQ(tiers::AffichageLblEdtPubliTxt(u"Doss_IdPmtDefaut"_s, defaut), defaut);
    EXPECT_FALSE(ExisteRegistreDoss(u"Doss_IdPmtDefaut"_s));
}

TEST_F(FreeCaptionsTest, ARenameIsTrimmedRefusedWhenBlankAndStaysWithItsKind)
{
    const QString client = tiers::NomValeurLibre(sortes_tiers::Clients, ValeurLibre::DiversB);
    const QString fournisseur = tiers::NomValeurLibre(sortes_tiers::Fournisseurs, ValeurLibre::DiversB);
    const QString defaut = tiers::LibelleDefautValeurLibre(ValeurLibre::DiversB);
    tiers::AffichageLblEdtPubliTxt(client, defaut);
    tiers::AffichageLblEdtPubliTxt(fournisseur, defaut);

    // Set inside the script and read after it, since the form is gone once RenommerValeurLibre
    // returns. It shows that a blank name leaves the form open, so the second name is typed in the
    // same showing.
    bool resteOuvert = false;
    host.OnForm<TFrmValLibresTiers>([&](TFrmValLibresTiers &f) {
        EXPECT_EQ(f.Caption(), u"Personnaliser le nom du champ."_s);
        EXPECT_EQ(f.EdtAncienNom->Text(), defaut);
        ui::TypeText(f.EdtNouveauNom, u"   "_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        resteOuvert = f.isVisible();
        f.EdtNouveauNom->SetText(u" Remise fidélité "_s);
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
    });
    tiers::RenommerValeurLibre(client, defaut);
    EXPECT_TRUE(resteOuvert);
    // The one dialog is the refusal of the blank name; the accepted rename added none.
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().at(0).Text, u"Indiquez un nouveau nom. Merci.\r"_s);
    EXPECT_EQ(tiers::AffichageLblEdtPubliTxt(client, defaut), u"Remise fidélité"_s);
    EXPECT_EQ(tiers::AffichageLblEdtPubliTxt(fournisseur, defaut), defaut);

    // "Abandon" keeps the caption.
    host.OnForm<TFrmValLibresTiers>([&](TFrmValLibresTiers &f) {
        f.EdtNouveauNom->SetText(u"Autre"_s);
        QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
    });
    tiers::RenommerValeurLibre(client, u"Remise fidélité"_s);
    EXPECT_EQ(LectRegistreDoss(client), u"Remise fidélité"_s);
}

// The card's rename buttons, on the real customer and supplier forms.
TEST_F(FreeCaptionsTest, TheCardsButtonsRenameTheirKindsCaptionOnly)
{
    RegisterPartiesForms();
    // Queues a script for the card's form, then opens it for kind 1 (customers) or 2 (suppliers).
    // The added Close ends the modal showing, so that Open can return.
    const auto ouvrir = [&](int Type, std::function<void(TFrmChxLw &)> Script) {
        host.OnForm<TFrmChxLw>([Script = std::move(Script)](TFrmChxLw &f) {
            Script(f);
            f.Close();
        });
        TFormOpeners::Instance().Open(
            principal, u"TFrmChxLw"_s,
            TFormRequest::Remise(TOuvertureListeTiers{
                static_cast<TTypeTiers>(Type), TModeTiers::Gestion, false, TSaisieListe::Inchangee, {}, {}}));
    };
    ouvrir(2, [](TFrmChxLw &) {});
    EXPECT_EQ(LectRegistreDoss(u"PubliEdt1Frn"_s), u"Valeur libre 1 - publipostage..."_s);
    ouvrir(1, [&](TFrmChxLw &f) {
        // Queued from within the outer script, because the click on BtnPubliValLibreC below opens
        // the rename form while the card is still showing.
        host.OnForm<TFrmValLibresTiers>([](TFrmValLibresTiers &d) {
            EXPECT_EQ(d.EdtAncienNom->Text(), u"Valeur libre 1 - publipostage..."_s);
            d.EdtNouveauNom->SetText(u"Date d'adhésion"_s);
            d.BtnValiderClick();
        });
        QTest::mouseClick(f.BtnPubliValLibreC, Qt::LeftButton);
        EXPECT_EQ(f.Find<ui::Label>(u"LblXPubliEdt1"_s)->Caption(), u"Date d'adhésion"_s);
    });
    ouvrir(2, [](TFrmChxLw &f) {
        EXPECT_EQ(f.Find<ui::Label>(u"LblXPubliEdt1"_s)->Caption(), u"Valeur libre 1 - publipostage..."_s);
    });
    // The openers sit in one instance shared by the whole process, so the registrations are taken
    // out before other tests run.
    for (const char *forme : {"TFrmChxLw", "TFrmChxLwBis", "TZFrmChxLwBis", "TFrmChxLw/Fiche"})
        TFormOpeners::Instance().Unregister(QString::fromLatin1(forme));
}

TEST_F(FreeCaptionsTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    host.OnForm<TFrmValLibresTiers>([&](TFrmValLibresTiers &f) {
        f.EdtNouveauNom->SetText(u"Remise fidélité"_s);
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/tiers_valeur_libre.png"_s));
        f.Close();
    });
    tiers::RenommerValeurLibre(u"PubliEdt1Clt"_s, u"Valeur libre 1 - publipostage..."_s);
}

} // namespace
