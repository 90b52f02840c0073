/*
 * Runs the party list and card forms against the example company's database and checks what they
 * show, what they write and what they hand to other forms. Some tests build a form directly with
 * Form() and call its methods. Others queue handlers with host.OnForm and then call
 * TFormOpeners::Open, and the handlers act on the form while it is open, so they must be queued
 * before Open. Picks come back through a FakeTarget, and openings of other features' forms through
 * recording stubs put in the shared opener registry.
 */
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/core/services/party_lookup.h"
#include "app/core/openers/pick_targets.h"
#include "app/forms/frm_confirm.h"
#include "app/principal/company_opening_fixture.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/openers.h"
#include "parties/party_record.h"
#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/track_bar.h"
#include "support/french_letters.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What a header step, a quick entry or a donation receipt sees of a pick.
class FakeTarget : public TPartyPickTarget {
public:
    // Keeps a copy of the party, so a test can look at it after the form that sent it has closed.
    void RecevoirTiers(const TPickedParty &Tiers) override { Recu.push_back(Tiers); }
    // The value is recorded before the throw, so a call-back that fails still counts in Rappels
    // and a test can tell "called and failed" from "never called".
    void ChgtChoixTiersMajCtrls(const QString &NvVal) override
    {
        Rappels << NvVal;
        if (Echoue)
            throw std::runtime_error("header failed");
    }
    std::vector<TPickedParty> Recu;
    QStringList Rappels;
    bool Echoue = false;
};

// The example company with the three party forms registered.
class PartyFormTest : public SeededCompanyTest {
protected:
    // The base set-up comes first because the next line already uses principal. The forms must be
    // registered before a test opens one of them by name.
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(1, 11);
        RegisterPartiesForms();
    }
    // The registry is a single shared instance, so entries left in it would still be there for the
    // next test. The names go before the base class is torn down.
    void TearDown() override
    {
        for (const char *f : {"TFrmChxLw", "TFrmChxLwBis", "TZFrmChxLwBis", "TMainForm"})
            TFormOpeners::Instance().Unregister(QString::fromLatin1(f));
        SeededCompanyTest::TearDown();
    }
    // extra and values are raw SQL fragments that continue the two lists, so each must start with
    // a comma and both must have the same number of items. The text goes between quotes unescaped,
    // so a name holding an apostrophe would break the statement. The single arg call with all five
    // values fills the markers in one pass, so a percent sign inside a name is not taken for a
    // marker.
    void Customer(int id, const QString &nom, const QString &visible = u"Y"_s, const QString &extra = {},
                  const QString &values = {})
    {
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible%1) VALUES (%2, '%3', '%4'%5)"_s.arg(
            extra, QString::number(id), nom, visible, values));
    }
    // Builds a form without going through the opener, so no modal run is involved and the test
    // keeps ownership. Kind 1 works on customers (TbCLT) and kind 2 on suppliers (TbFR); it is set
    // before PresentationCreaTiersFrm prepares the form.
    template <typename T>
    std::unique_ptr<T> Form(int kind = 1)
    {
        auto f = ui::Form::Create<T>(principal);
        f->IdTypeTiersTrait = static_cast<TTypeTiers>(kind);
        f->PresentationCreaTiersFrm();
        return f;
    }
    // Reads the name column from top to bottom, so comparing the result also checks the row order.
    // Cell takes the column first, then the row.
    static QStringList Names(const ui::Grid &g)
    {
        QStringList n;
        for (int r = 0; r < g.RowCount(); ++r)
            n << g.Cell(1, r);
        return n;
    }
    // fiche chooses the page: false opens on the list, true on the card. The last two fields stay
    // empty, and the caller sets Cible afterwards when a pick is expected.
    static TFormRequest Request(bool fiche, TModeTiers mode, int kind = 1,
                                TSaisieListe saisie = TSaisieListe::Inchangee)
    {
        return TFormRequest::Remise(TOuvertureListeTiers{static_cast<TTypeTiers>(kind), mode, fiche, saisie, {}, {}});
    }
};

// Compares tiers::kColonnes with the real tables by position, not just by name, because code that
// reads a field by index depends on the order. Both tables must have the same names in the same
// order, while a column's type may differ between them.
TEST_F(PartyFormTest, RecordLayoutIsTheSchemasInBothTables)
{
    for (int kind : {1, 2}) {
        const QString table = tiers::TableTiers(static_cast<TTypeTiers>(kind));
        TKLDQuery &q = *principal.qQuery4;
        q.Close();
        q.SetSQLText(("SELECT * FROM " + table).toStdString());
        q.Open();
        // An ASSERT, because the loop below indexes the fields up to kNbColonnes and must not run
        // on a table with fewer columns.
        ASSERT_EQ(q.FieldCount(), tiers::kNbColonnes);
        for (int i = 0; i < tiers::kNbColonnes; ++i) {
            const tiers::Colonne &c = tiers::kColonnes[i];
            const TField &f = q.Fields(i);
            EXPECT_EQ(f.FieldName(), c.Nom) << i;
            using T = tiers::TypeColonne;
            const T t = tiers::TypeDans(c, static_cast<TTypeTiers>(kind));
            // Text columns must also match in declared size. A Blob column may be reported either
            // as ftBlob or as ftMemo, and both are accepted.
            const bool ok = (t == T::Integer && f.DataType() == ftInteger) ||
                            (t == T::Float && f.DataType() == ftFloat) ||
                            (t == T::Date && f.DataType() == ftDate) ||
                            (t == T::Blob && (f.DataType() == ftBlob || f.DataType() == ftMemo)) ||
                            (t == T::Varchar && f.DataType() == ftString && f.Size() == c.Taille);
            EXPECT_TRUE(ok) << table.toStdString() << " " << c.Nom << " " << int(f.DataType());
        }
        q.Close();
    }
    // These fixed positions catch a column inserted or removed in the middle even when the array
    // and the tables were changed together. Column 68 is the one pinned here as differing by
    // table: Integer for customers, Float for suppliers.
    EXPECT_STREQ(tiers::kColonnes[47].Nom, "TbDCF_Visible");
    EXPECT_STREQ(tiers::kColonnes[111].Nom, "TbDCF_LibDiversB");
    EXPECT_EQ(tiers::TypeDans(tiers::kColonnes[68], sortes_tiers::Clients), tiers::TypeColonne::Integer);
    EXPECT_EQ(tiers::TypeDans(tiers::kColonnes[68], sortes_tiers::Fournisseurs), tiers::TypeColonne::Float);
    // The five values are joined in SQL, where a NULL operand makes the whole result NULL, so one
    // missing default on customer 1 is enough to fail the comparison.
    EXPECT_EQ(Values(u"SELECT TbDCF_PictoNom || '|' || TbDCF_PictoExtension || '|' || TbDCF_PictoZoomVal || '|' || "
                     "TbDCF_EvalPicto || '|' || TbDCF_EvalFlags FROM TbCLT WHERE TbDCF_NmIdCltFr = 1"_s)
                  .join(u'\n')
                  .toStdString(),
              "ImgTiersTyp1Doss001TbCLT0001|.png|85|3|3");
}

TEST_F(PartyFormTest, SearchListsVisiblePartiesByNameOrNumber)
{
    Customer(20, u"VALERIE"_s);
    Customer(21, u"VALÉRIE CACHEE"_s, u"N"_s);
    Customer(22, u"REMISE 100%"_s);
    Customer(23, u"REMISE 1000"_s);
    Customer(120, u"ATELIER"_s);
    auto f = Form<TFrmChxLw>();

    // Contient true searches anywhere in the name, false only at its beginning. "Valérie" finds
    // VALERIE, so accents and case do not count, and the hidden row stays out. "100%" must not
    // find REMISE 1000, which it would if the percent sign acted as a wildcard. "12" finds ATELIER
    // through its number 120, while "0012" finds nothing because numbers are compared as text,
    // leading zeros included.
    const struct {
        const char16_t *Texte;
        bool Contient;
        QStringList Attendu;
    } cas[] = {
        {u"Valérie", true, {u"VALERIE"_s}},
        {u"100%", true, {u"REMISE 100%"_s}},
        {u"REMISE", false, {u"REMISE 100%"_s, u"REMISE 1000"_s}},
        {u"12", false, {u"ATELIER"_s}},
        {u"0012", false, {}},
    };
    for (const auto &c : cas) {
        // Both buttons are set each time, so a case does not depend on the mode the previous one
        // left.
        f->Rdt_Cont->SetChecked(c.Contient);
        f->Rdt_Com->SetChecked(!c.Contient);
        f->ChargtLwClts(QString::fromUtf16(c.Texte));
        EXPECT_EQ(Names(*f->NextGrid1), c.Attendu) << QString::fromUtf16(c.Texte).toStdString();
    }
    // Looks at the query of the last search run, so the "0012" case has to stay last in the table
    // above.
    EXPECT_TRUE(f->DerniereRqLanceePrImpr.contains(u"UPPER(TbDCF_NmIdCltFr) LIKE '0012%'"_s));

    // "Tout Afficher" empties the search; the invisible row never shows.
    f->EdtRechClient->SetText(u"zzz"_s);
    f->BtnAfficherTout->click();
    EXPECT_TRUE(f->EdtRechClient->Text().isEmpty());
    EXPECT_FALSE(Names(*f->NextGrid1).contains(u"VALÉRIE CACHEE"_s));
    EXPECT_TRUE(Names(*f->NextGrid1).contains(u"VALERIE"_s));

    // The supplier form searches suppliers.
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (1, 'VALERIE FOURNIT', 'Y')"_s);
    auto s = Form<TFrmChxLw>(2);
    s->Rdt_Cont->SetChecked(true);
    s->ChargtLwClts(u"VAL"_s);
    EXPECT_EQ(Names(*s->NextGrid1), QStringList{u"VALERIE FOURNIT"_s});
}

// Each accented letter, typed in lower case or as a capital, finds a name
// holding it at the beginning, in the middle and alone, in both modes.
TEST_F(PartyFormTest, SearchFindsEveryAccentedLetter)
{
    // Each pair gives three customers holding its first letter in the middle, at the beginning and
    // alone. The searches then type both letters of the pair against those same names.
    const auto lettres = testing_support::LettresEtCapitales();
    int id = 100;
    for (const auto &[l, L] : lettres) {
        Customer(id++, u"QK"_s + l + u"W"_s);
        Customer(id++, l + u"JZ"_s);
        Customer(id++, QString(l));
    }
    Customer(id++, u"SANS RAPPORT"_s);
    auto f = Form<TFrmChxLw>();
    // Sets the mode, runs the search and returns the names listed, so each check below is one
    // complete search.
    auto cherche = [&](const QString &texte, bool contient) {
        f->Rdt_Cont->SetChecked(contient);
        f->Rdt_Com->SetChecked(!contient);
        f->ChargtLwClts(texte);
        return Names(*f->NextGrid1);
    };
    for (const auto &[l, L] : lettres) {
        for (const QChar typed : {l, L}) {
            const std::string who = QString(typed).toStdString();
            // Asks whether the name is among the results, not whether it is the only one: an
            // accent-blind search may also return the rows of other letters with the same base
            // letter.
            EXPECT_TRUE(cherche(u"k"_s + typed + u"w"_s, true).contains(u"QK"_s + l + u"W"_s)) << who;
            EXPECT_TRUE(cherche(QString(typed) + u"jz"_s, false).contains(l + u"JZ"_s)) << who;
            EXPECT_TRUE(cherche(QString(typed) + u"j"_s, true).contains(l + u"JZ"_s)) << who;
            EXPECT_TRUE(cherche(QString(typed), false).contains(QString(l))) << who;
            EXPECT_TRUE(cherche(QString(typed), true).contains(QString(l))) << who;
        }
        // Guards against a search that passes the checks above by matching everything, for
        // instance if the accented letter were turned into a wildcard.
        EXPECT_FALSE(cherche(u"k"_s + L + u"w"_s, true).contains(u"SANS RAPPORT"_s));
    }
}

TEST_F(PartyFormTest, EvaluationAndIconFromTheListWriteTheSelectedRow)
{
    // The added columns feed the side panel checked at the end of the test.
    Customer(12, u"DOUZE"_s, u"Y"_s, u", TbDCF_Tel, TbDCF_Contact"_s, u", '0102', 'Martin'"_s);
    auto f = Form<TFrmChxLw>();
    f->ChargtLwClts(u"12"_s);
    ASSERT_EQ(f->NextGrid1->RowCount(), 1);

    // Without a selected row: a message, nothing written.
    f->NextGrid1->SetSelectedRow(-1);
    EXPECT_FALSE(Handler([&] { f->MajChangementIconEvaluationNGTiers(0, u"Eval"_s, 4); }));
    EXPECT_EQ(OnlyDialog().Text, u"Procédez à une selection de ligne ...\r"_s);

    f->NextGrid1->SetSelectedRow(0);
    // Niveau41 sets level 4 and Icne141 sets icon 14, read back from the table as "4/14". The grid
    // must show both at once, without a new search.
    f->Find<ui::MenuItem>(u"Niveau41"_s)->Click();
    f->Find<ui::MenuItem>(u"Icne141"_s)->Click();
    // Rating takes the column first and item the row first, so (10, 0) and (0, 11) are both on row
    // 0, in columns 10 and 11.
    EXPECT_EQ(f->NextGrid1->Rating(10, 0), 4);
    EXPECT_FALSE(f->NextGrid1->item(0, 11)->icon().isNull());
    EXPECT_EQ(Values(u"SELECT TbDCF_EvalFlags || '/' || TbDCF_EvalPicto FROM TbCLT WHERE TbDCF_NmIdCltFr = 12"_s),
              QStringList{u"4/14"_s});

    // The panel follows the selected row.
    f->NextGrid1Click();
    EXPECT_EQ(f->FlxPanel->Caption(), u"DOUZE"_s);
    EXPECT_EQ(f->InfLabelTel->Caption(), u"Tél: 0102"_s);
    EXPECT_EQ(f->LblPnlActions->Caption(), u"Contact: Martin"_s);
    f->PnlMiseAZero();
    EXPECT_EQ(f->FlxPanel->Caption(), u"Infos..."_s);
    EXPECT_EQ(f->LblPnlNom->Caption(), u" - Adresse - "_s);
}

TEST_F(PartyFormTest, PrintingHandsTheTableToThePrintEngine)
{
    QStringList printed;
    // Stands in for the print engine and notes what principal and the job hold at the moment of
    // opening, which is what the real engine would be given.
    TFormOpeners::Instance().Register(formes::MoteurImpression, [&](TPrincipal &p, const TFormRequest &r) {
        printed << p.NomDocumentImpr << p.CriteresImpression << QString::number(TravailDe(r).IdDec);
        return 0;
    });
    // Set before the form is built. It decides the word used for the parties in the printed title,
    // here "locataires".
    principal.IdNommageTiers = 1;
    auto f = Form<TFrmChxLw>();
    // No name matches, so the list is empty: printing must stop at the message and not reach the
    // engine.
    f->ChargtLwClts(u"zzz"_s);
    f->NxTbtnImprimLstTiersClick();
    EXPECT_EQ(OnlyDialog().Text, u"Rien à imprimer ...\r"_s);
    EXPECT_TRUE(printed.isEmpty());

    // An empty search text lists every visible party, which gives the print something to work on.
    f->ChargtLwClts({});
    f->NxTbtnImprimLstTiersClick();
    EXPECT_EQ(printed, (QStringList{u"Liste des locataires"_s, u"Voir sélection ..."_s, u"300"_s}));
    EXPECT_EQ(principal.DateImpression, u"02/03/2026"_s);
}

TEST_F(PartyFormTest, WindowSettingsAndFloatingPanel)
{
    std::unique_ptr<TFrmChxLwBase> main = Form<TFrmChxLw>();
    EXPECT_EQ(main->size(), QSize(1200, 800));
    EXPECT_EQ(Form<TZFrmChxLwBis>()->height(), 750);

    // An absent setting shows the panel and is written at once.
    EXPECT_EQ(main->LanctRegistrePnlFloat(u"S"_s), u"Y"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PnlFloatClient"_s), u"Y"_s);
    EXPECT_EQ(main->LanctRegistrePnlFloat(u"H"_s), u"Y"_s);
    EcritRegistreGlob(u"Doss_PnlFloatClient"_s, u"N"_s);
    EXPECT_EQ(main->LanctRegistrePnlFloat(u"S"_s), u"N"_s);

    // The expected positions below hold for this form size.
    main->resize(1200, 800);
    // Stored positions are brought back inside the form: -100 becomes 5, 5000 becomes 599, 1180
    // becomes 909 and -2 becomes 5, while -1 is kept as it is. If one of the two is not a number,
    // both are dropped: "x" with a valid top of 10 gives the default place 910, 306.
    const struct {
        const char16_t *Left, *Top;
        QPoint Attendu;
    } places[] = {
        {u"-100", u"5000", {5, 599}},
        {u"1180", u"-2", {909, 5}},
        {u"300", u"-1", {300, -1}},
        {u"x", u"10", {910, 306}},
    };
    for (const auto &p : places) {
        EcritRegistreGlob(u"RgPnlLeftT"_s, QString::fromUtf16(p.Left));
        EcritRegistreGlob(u"RgPnlTopT"_s, QString::fromUtf16(p.Top));
        main->ReperagePositionsPnl(u"RgPnlLeftT"_s, u"RgPnlTopT"_s);
        EXPECT_EQ(main->FlxPanel->pos(), p.Attendu) << QString::fromUtf16(p.Left).toStdString();
    }
    // Minimizing leaves a panel 121 high instead of hiding it, and maximizing brings back the full
    // 176.
    main->FlxPanel->Button(ui::CaptionPanel::CaptionButton::Minimize)->click();
    EXPECT_EQ(main->FlxPanel->height(), 121);
    main->FlxPanel->Button(ui::CaptionPanel::CaptionButton::Maximize)->click();
    EXPECT_EQ(main->FlxPanel->height(), 176);

    // A close stores position code 0, so the next opening keeps its place.
    host.OnForm<TFrmChxLw>([](TFrmChxLw &f) {
        f.move(40, 30);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s, Request(false, TModeTiers::Gestion));
    EXPECT_EQ(TAppSettingsC().FLastPosition, 0);
    EXPECT_EQ(LectRegistreGlob(u"Doss_ActiveReportAgdTiers"_s), u"Y"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PartyFormTest, CardCloseAsksWhenTheCardChangedAndOffersTheSaveInModeD)
{
    // The management form signs the question "Tiers" and offers no save. The two picker copies,
    // opened in Document mode, sign it "TiersBis", enable the save and use a shorter caption for
    // going back.
    const struct {
        const char *Forme;
        TModeTiers Mode;
        const char16_t *Emetteur, *Retour;
        bool Sauvegarde;
    } cas[] = {
        {"TFrmChxLw", TModeTiers::Gestion, u"Tiers", u"Retour - Ecran précédent [puis valider...]", false},
        {"TFrmChxLwBis", TModeTiers::Document, u"TiersBis", u"Retour - Ecran précédent", true},
        {"TZFrmChxLwBis", TModeTiers::Document, u"TiersBis", u"Retour - Ecran précédent", true},
    };
    for (const auto &c : cas) {
        QString emetteur, retour;
        // Starts as the opposite of the expected value, so the check below fails if the question
        // never came up.
        bool sauvegarde = !c.Sauvegarde;
        host.OnForm<TFrmChxLwBase>([](TFrmChxLwBase &f) {
            // Moving the evaluation bar is what makes the card count as changed. The first Close
            // is answered with "Retour" and the second with "Quitter", in the order the answers
            // are queued below.
            f.TrackBarEval->SetPosition(3);
            f.Close();
            EXPECT_TRUE(f.isVisible()); // "Retour" keeps the card
            f.Close();
        });
        // One handler for each of the two closes. i is captured by value because the handlers run
        // inside Open, after this loop has ended. The noted texts are those of the second
        // question.
        for (int i = 0; i < 2; ++i)
            host.OnForm<TFConfirm>([&, i](TFConfirm &d) {
                emetteur = d.FrmEmetteur;
                retour = d.BtnChoixRetour->Caption();
                sauvegarde = d.BtnChoixSauvegarde->isEnabled();
                (i == 0 ? d.BtnChoixRetour : d.BtnChoixQuitter)->click();
            });
        TFormOpeners::Instance().Open(principal, QString::fromLatin1(c.Forme),
                                      Request(true, c.Mode, 1, TSaisieListe::Creation));
        EXPECT_EQ(emetteur, QString::fromUtf16(c.Emetteur)) << c.Forme;
        EXPECT_EQ(retour, QString::fromUtf16(c.Retour)) << c.Forme;
        EXPECT_EQ(sauvegarde, c.Sauvegarde) << c.Forme;
    }
    // Nothing changed on the card, or the list page shown: no question.
    host.OnForm<TFrmChxLw>([](TFrmChxLw &f) { f.Close(); });
    TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s,
                                  Request(true, TModeTiers::Aucun, 1, TSaisieListe::Creation));
    host.OnForm<TFrmChxLw>([](TFrmChxLw &f) {
        f.EdtRechClient->SetText(u"abc"_s);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s, Request(false, TModeTiers::Gestion));
    // Three cases with one card and two questions each, plus the two silent closes, make 11 forms.
    // An unwanted question would raise the count.
    EXPECT_EQ(host.Forms().size(), 3u * 3u + 2u);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// Through the opener, the modal seam and the engine, as the header step
// will open the picker.
TEST_F(PartyFormTest, PickWritesOnlyIntoTheTargetThatOpenedThePicker)
{
    // Each column has its own value, so a swapped field would be seen. The third address line has
    // no place in the picked party and must not turn up in another field.
    Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Civilite, TbDCF_Adr1, TbDCF_Adr2, TbDCF_Adr3, "
         "TbDCF_CP, TbDCF_Ville, TbDCF_Pays, TbDCF_Tva_Int, TbDCF_Visible) VALUES (7, 'Crémerie du Port', 2, "
         "'1 quai Nord', 'Bât. B', 'NE PAS PASSER', '29200', 'Brest', 'France', 'FR12', 'Y')"_s);
    for (const char *forme : {"TFrmChxLwBis", "TZFrmChxLwBis"}) {
        // autre is never attached to the request. It stays empty only if the pick goes through
        // Cible and not to some other target.
        FakeTarget cible, autre;
        host.OnForm<TFrmChxLwBase>([](TFrmChxLwBase &f) {
            ui::TypeText(f.EdtRechClient, u"crém"_s);
            // The Return key starts the search. It has to leave a single row, because the clicks
            // below aim at row 0.
            QTest::keyClick(f.EdtRechClient, Qt::Key_Return);
            ASSERT_EQ(f.NextGrid1->RowCount(), 1);
            // A double click as the system delivers it: a click, then the second press.
            const QPoint row(f.NextGrid1->columnViewportPosition(1) + 20, f.NextGrid1->rowViewportPosition(0) + 5);
            QTest::mouseClick(f.NextGrid1->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(f.NextGrid1->viewport(), Qt::LeftButton, {}, row);
            EXPECT_FALSE(f.isVisible());
        });
        // The target belongs to the test, the request only points to it, and it must live until
        // Open returns.
        TFormRequest r = Request(false, TModeTiers::Document);
        r.Cible = &cible;
        TFormOpeners::Instance().Open(principal, QString::fromLatin1(forme), r);
        ASSERT_EQ(cible.Recu.size(), 1u) << forme;
        const TPickedParty &t = cible.Recu[0];
        EXPECT_EQ(t.Id, u"7"_s);
        EXPECT_EQ(t.Nom, u"Crémerie du Port"_s);
        EXPECT_EQ((QStringList{t.Civilite, t.AdrA, t.AdrB, t.CP, t.Ville, t.Pays, t.Tva}),
                  (QStringList{u"2"_s, u"1 quai Nord"_s, u"Bât. B"_s, u"29200"_s, u"Brest"_s, u"France"_s, u"FR12"_s}));
        // Exactly one call-back, carrying the party's number as text.
        EXPECT_EQ(cible.Rappels, QStringList{u"7"_s});
        EXPECT_TRUE(autre.Recu.empty());
    }
    // Besides filling the target, a pick stores the party in the settings read through
    // LectRegistreDoss; the number, second address line and name are sampled here.
    EXPECT_EQ(LectRegistreDoss(u"Reg_LblIdClt"_s), u"7"_s);
    EXPECT_EQ(LectRegistreDoss(u"Reg_EdtRapAdrBText"_s), u"Bât. B"_s);
    EXPECT_EQ(LectRegistreDoss(u"Reg_EdtMemoRechTiers"_s), u"Crémerie du Port"_s);
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// A form of another folder opens the list on its typed search, or the card
// of a new party on its typed name, without knowing either control.
TEST_F(PartyFormTest, AnOpeningFromAnotherFolderCarriesTheSearchOrTheNewName)
{
    Customer(7, u"Crémerie du Port"_s);
    Customer(8, u"Boulangerie Martin"_s);
    // The search must already have run by the time the form shows: the text is in the box and the
    // list is down to one of the two customers.
    host.OnForm<TFrmChxLwBis>([](TFrmChxLwBis &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet1);
        EXPECT_EQ(f.EdtRechClient->Text(), u"crém"_s);
        EXPECT_EQ(Names(*f.NextGrid1), QStringList{u"Crémerie du Port"_s});
        EXPECT_EQ(f.TypeOuvertureTiers, u"D"_s);
        f.Close();
    });
    TFormRequest r;
    // The flag decides which text is used. With false the list opens on the search and the name is
    // dropped; with true, further down, the card opens on the name and the search is dropped.
    r.Remettre(OuvertureTiersDocument(sortes_tiers::Clients, false, u"crém"_s, u"ignoré"_s));
    TFormOpeners::Instance().Open(principal, u"TFrmChxLwBis"_s, r);

    host.OnForm<TFrmChxLwBis>([](TFrmChxLwBis &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        EXPECT_EQ(f.XQST_DCF_Nom->Text(), u"Fromagerie Roux"_s);
        EXPECT_TRUE(f.EdtRechClient->Text().isEmpty());
        EXPECT_EQ(f.TypSai->Caption(), u"INSERT"_s);
        EXPECT_EQ(f.IdTypeTiersTrait, 2);
        f.Close();
    });
    // The same request is used again: the new opening replaces the first, so no trace of "crém"
    // may appear in the search box.
    r.Remettre(OuvertureTiersDocument(sortes_tiers::Fournisseurs, true, u"ignoré"_s, u"Fromagerie Roux"_s));
    TFormOpeners::Instance().Open(principal, u"TFrmChxLwBis"_s, r);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PartyFormTest, PickClosesWhenTheCallBackFailsAndNeedsARowAndAMode)
{
    // The target takes the party and then throws in the call-back. The form must still close, the
    // party stays delivered, and no dialog appears.
    FakeTarget cible;
    cible.Echoue = true;
    host.OnForm<TFrmChxLwBis>([](TFrmChxLwBis &f) {
        f.NextGrid1->SetSelectedRow(-1);
        f.BtnChoisir->Click(); // no row: nothing
        EXPECT_TRUE(f.isVisible());
        f.NextGrid1->SetSelectedRow(0);
        f.BtnChoisir->Click();
        EXPECT_FALSE(f.isVisible());
    });
    TFormRequest r = Request(false, TModeTiers::Document);
    r.Cible = &cible;
    TFormOpeners::Instance().Open(principal, u"TFrmChxLwBis"_s, r);
    EXPECT_EQ(cible.Recu.size(), 1u);
    EXPECT_EQ(cible.Rappels.size(), 1);
    EXPECT_TRUE(host.Dialogs().empty());

    // A donor pick writes without a call-back; no mode, no pick.
    FakeTarget donateur;
    host.OnForm<TFrmChxLwBis>([](TFrmChxLwBis &f) {
        f.NextGrid1->SetSelectedRow(0);
        f.NextGrid1DblClick();
        EXPECT_FALSE(f.isVisible());
    });
    // A fresh request has no target, so Cible has to be set again.
    r = Request(false, TModeTiers::Donateur);
    r.Cible = &donateur;
    TFormOpeners::Instance().Open(principal, u"TFrmChxLwBis"_s, r);
    EXPECT_EQ(donateur.Recu.size(), 1u);
    EXPECT_TRUE(donateur.Rappels.isEmpty());

    // In mode Aucun a double click on a selected row does nothing: the form stays open, the target
    // stays empty, and the handler has to close the form itself.
    FakeTarget aucun;
    host.OnForm<TFrmChxLwBis>([](TFrmChxLwBis &f) {
        f.NextGrid1->SetSelectedRow(0);
        f.NextGrid1DblClick();
        EXPECT_TRUE(f.isVisible());
        f.Close();
    });
    r = Request(false, TModeTiers::Aucun);
    r.Cible = &aucun;
    TFormOpeners::Instance().Open(principal, u"TFrmChxLwBis"_s, r);
    EXPECT_TRUE(aucun.Recu.empty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// The main form's own actions hand the selected party to the forms of other
// features once they are registered, and stay disabled before.
TEST_F(PartyFormTest, MainFormActionsOpenTheOtherFormsWithTheSelectedParty)
{
    // Built before the stubs below are registered, to see the actions in their disabled state.
    auto f = Form<TFrmChxLw>();
    f->ChargtLwClts({});
    f->show();
    EXPECT_FALSE(f->NouvelleFacture1->isEnabled());
    EXPECT_FALSE(f->EnvoyerMail1->isEnabled());
    f->close();

    std::vector<std::pair<QString, TFormRequest>> opened;
    // Each stub keeps a copy of the request for checking after the form has closed. forme is
    // captured by value because the loop variable is gone when the stub runs, while opened is
    // shared by reference and must outlive the registrations.
    for (const QString &forme : {formes::SaisieEntete, envoimail::Forme, u"TFrmRTD"_s})
        TFormOpeners::Instance().Register(forme, [&opened, forme](TPrincipal &, const TFormRequest &r) {
            opened.emplace_back(forme, r);
            return 0;
        });
    // A string field of the request, or the party handed over typed.
    const auto partie = [](const TFormRequest &r) { return r.Remis<TPickedParty>(); };
    // Invoices and quotes open the same form and differ only in the document type, 1 or 3. Ferme
    // tells whether the list closes after the action: only the mail action leaves it open.
    const struct {
        const char *Action;
        QString Forme, Champ, Valeur;
        bool Ferme;
    } cas[] = {
        {"NouvelleFacture1", formes::SaisieEntete, entete::IdTypeDocTrait, u"1"_s, true},
        {"NouveauDevis1", formes::SaisieEntete, entete::IdTypeDocTrait, u"3"_s, true},
        {"EnvoyerMail1", envoimail::Forme, {}, u"client.exemple@exemple.fr"_s, false},
        {"Reuautitredesdons1", u"TFrmRTD"_s, {}, {}, true},
    };
    for (const auto &c : cas) {
        host.OnForm<TFrmChxLw>([&](TFrmChxLw &m) {
            EXPECT_TRUE(m.Find<ui::MenuItem>(QString::fromLatin1(c.Action))->isEnabled()) << c.Action;
            m.NextGrid1->SetSelectedRow(0);
            m.Find<ui::MenuItem>(QString::fromLatin1(c.Action))->Click();
            EXPECT_EQ(m.isVisible(), !c.Ferme) << c.Action;
            // After the mail action the list is still open, so it is closed here to let Open
            // return.
            if (m.isVisible())
                m.Close();
        });
        opened.clear();
        TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s, Request(false, TModeTiers::Gestion));
        ASSERT_EQ(opened.size(), 1u) << c.Action;
        EXPECT_EQ(opened[0].first, c.Forme);
        // Only the two document actions pass a string field. The others leave Champ empty and are
        // checked on their typed content alone.
        if (!c.Champ.isEmpty()) {
            EXPECT_EQ(opened[0].second.value(c.Champ), c.Valeur) << c.Action;
        }
        // The mail form gets the party's address typed, the other forms the
        // party itself.
        if (c.Forme == envoimail::Forme) {
            const TOuvertureMail *mail = opened[0].second.Remis<TOuvertureMail>();
            ASSERT_NE(mail, nullptr);
            EXPECT_EQ(mail->AdresseRecept, c.Valeur);
            EXPECT_TRUE(opened[0].second.isEmpty()) << "no string field beside the typed opening";
        } else {
            ASSERT_NE(partie(opened[0].second), nullptr) << c.Action;
            EXPECT_EQ(partie(opened[0].second)->Id, u"1"_s) << c.Action;
            EXPECT_EQ(partie(opened[0].second)->Nom, u"EXEMPLE DE CLIENT"_s) << c.Action;
        }
    }

    // Without a selected row: the selection message, nothing opened.
    opened.clear();
    host.OnForm<TFrmChxLw>([](TFrmChxLw &m) {
        m.NextGrid1->SetSelectedRow(-1);
        m.NouvelleFacture1->Click();
        EXPECT_TRUE(m.isVisible());
        m.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s, Request(false, TModeTiers::Gestion));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(OnlyDialog().Title, u"Remarque - Pas de sélection de ligne..."_s);
    // Done while opened still exists, since the stubs hold a reference to it.
    for (const QString &forme : {formes::SaisieEntete, envoimail::Forme, u"TFrmRTD"_s})
        TFormOpeners::Instance().Unregister(forme);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PartyFormTest, DeletionRemovesThePartyWithItsContactsUnlessADocumentUsesIt)
{
    // A contact belongs to a party by kind and number together, because customers and suppliers
    // can share a number.
    const auto contact = [&](int id, int kind, int party) {
        Exec(u"INSERT INTO TbAdrCtct (TbAdr_IdLgn, TbAdr_TypeListeAB, TbAdr_TypeTiersId, TbAdr_TypeIdTiersX, "
             "TbAdr_Nom) VALUES (%1, 'LA', %2, %3, 'Martin')"_s.arg(id).arg(kind).arg(party));
    };
    const QString folder = principal.DossChemAppliLoc + principal.NomDossImgs;
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file name is the picture name and extension stored in the supplier's row below, which is
    // how the deletion can find the file.
    QFile picture(folder + u"ImgTiersTyp2Doss001TbFR0009.png"_s);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible, TbDCF_PictoNom, TbDCF_PictoExtension) "
         "VALUES (9, 'NEUF', 'Y', 'ImgTiersTyp2Doss001TbFR0009', '.png')"_s);
    contact(1, 2, 9);
    contact(2, 1, 9); // a customer's contact under the same number stays
    Customer(13, u"TREIZE"_s);
    contact(3, 1, 13);
    // This document line refers to party 13, which is what blocks the deletion of the customer.
    Exec(u"INSERT INTO TbLgFr (TbLg_NmIdCltFeur) VALUES (13)"_s);

    // The search must bring the wanted party to row 0, as that is the row deleted. The answer
    // "yes" is queued before the click, since the question comes up during it.
    auto supprimer = [&](int kind, const QString &recherche) {
        auto f = Form<TFrmChxLw>(kind);
        f->ChargtLwClts(recherche);
        f->NextGrid1->SetSelectedRow(0);
        host.Answer(ui::mrYes);
        Handler([&] { f->NxTbtnSupprTiersClick(); });
        return f;
    };
    auto s = supprimer(2, u"9"_s);
    EXPECT_EQ(host.Dialogs().at(0).Text, u"Voulez-vous supprimer ce fournisseur ?"_s);
    EXPECT_EQ(host.Dialogs().at(1).Text, u"Elément supprimé ...\r"_s);
    EXPECT_TRUE(Values(u"SELECT TbDCF_Nom FROM TbFR WHERE TbDCF_NmIdCltFr = 9"_s).isEmpty());
    // Only contact 1 is gone. Contact 2 has the same number 9 but kind 1, and contact 3 belongs to
    // customer 13.
    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn FROM TbAdrCtct ORDER BY TbAdr_IdLgn"_s), (QStringList{u"2"_s, u"3"_s}));
    EXPECT_FALSE(QFile::exists(picture.fileName()));

    supprimer(1, u"13"_s);
    // Dialogs add up over the test: 0 and 1 come from the supplier, 2 is the question for the
    // customer and 3 the refusal. The refusal comes after the "yes", and both the customer and its
    // contact remain.
    EXPECT_EQ(host.Dialogs().at(3).Text, u"Suppression impossible...\rCe client est utilisé dans un document."_s);
    EXPECT_EQ(Values(u"SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 13"_s), QStringList{u"TREIZE"_s});
    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn FROM TbAdrCtct WHERE TbAdr_IdLgn = 3"_s), QStringList{u"3"_s});
    EXPECT_EQ(host.Dialogs().size(), 4u);
}

// Not a check: with QUIVANE_SHOTS set to a folder, writes the list page with
// its panel for customers and suppliers, and the card's evaluation page.
TEST_F(PartyFormTest, Pictures)
{
    // Empty when the variable is not set. The pages are then still opened and drawn, but no file
    // is written.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Customer(2, u"Crémerie du Port"_s, u"Y"_s, u", TbDCF_Adr1, TbDCF_CP, TbDCF_Ville, TbDCF_Tel, TbDCF_EvalFlags"_s,
             u", '1 quai Nord', '29200', 'Brest', '02 98 00 00 00', 4"_s);
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible, TbDCF_EvalPicto) VALUES (1, 'Minoterie "
         "Le Bihan', 'Y', 6)"_s);
    for (int kind : {1, 2}) {
        host.OnForm<TFrmChxLw>([&](TFrmChxLw &f) {
            f.NextGrid1->SetSelectedRow(0);
            // Selecting the row does not replace the click handler, which fills the panel that the
            // picture should show.
            f.NextGrid1Click();
            QCoreApplication::processEvents(); // lays out the captions set at opening
            const QPixmap shot = f.grab();
            EXPECT_FALSE(shot.isNull());
            if (!folder.isEmpty())
                shot.save(u"%1/parties_list_%2.png"_s.arg(folder).arg(kind));
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s, Request(false, TModeTiers::Gestion, kind));
    }
    host.OnForm<TFrmChxLw>([&](TFrmChxLw &f) {
        f.sPageControl2->SetActivePageIndex(4);
        f.TrackBarEval->SetPosition(3);
        f.TrackBarIcones->SetPosition(6);
        QCoreApplication::processEvents();
        const QPixmap shot = f.grab();
        if (!folder.isEmpty())
            shot.save(u"%1/parties_card_messages.png"_s.arg(folder));
        // The moved bars make the card count as changed, and no handler is queued for the
        // question. Setting this first lets the form close without asking.
        f.DdeFermFrm = u"Ok"_s;
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s,
                                  Request(true, TModeTiers::Gestion, 1, TSaisieListe::Creation));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PartyFormTest, TheSpreadsheetMenuOpensTheDialogOnCustomersAndImportReloadsTheList)
{
    // No supplier exists yet, so there is nothing to export. The rows inserted further down turn
    // both the item and the button on for the next form built.
    EXPECT_FALSE(Form<TFrmChxLw>(2)->Find<ui::MenuItem>(u"I1"_s)->isEnabled());
    // The bar's button only drops the menu down: off while both items are.
    EXPECT_FALSE(Form<TFrmChxLw>(2)->NxTbtnExport->isEnabled());
    std::vector<TFormRequest> ouverts;
    bool echoue = false;
    // Notes the request first and throws afterwards if asked to, so an import that fails is still
    // counted among the openings.
    TFormOpeners::Instance().Register(u"TFrmXLS"_s, [&](TPrincipal &, const TFormRequest &r) {
        ouverts.push_back(r);
        if (echoue)
            throw std::runtime_error("import interrompu");
        return 0;
    });
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (1, 'VALERIE FOURNIT', 'Y')"_s);
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (2, 'ATELIER', 'Y')"_s);
    // The supplier list: the customers' data set is preselected all the same.
    auto f = Form<TFrmChxLw>(2);
    EXPECT_EQ(f->NxTbtnExport->toolTip(), u"Import - Export Excel"_s);
    EXPECT_TRUE(f->NxTbtnExport->isEnabled());
    EXPECT_EQ(f->Find<ui::MenuItem>(u"I1"_s)->Caption(), u"Exporter sur Excel, Calc ..."_s);
    EXPECT_EQ(f->Find<ui::MenuItem>(u"I2"_s)->Caption(), u"Importer depuis Excel, Calc ..."_s);
    f->Find<ui::MenuItem>(u"I1"_s)->Click();
    // Imports once with success and once with a failure. Each round first narrows the list to one
    // row, so going back to two rows with an empty search box proves that the list was reloaded in
    // both cases.
    for (bool e : {false, true}) {
        echoue = e;
        f->EdtRechClient->SetText(u"VAL"_s);
        f->ChargtLwClts(u"VAL"_s);
        ASSERT_EQ(f->NextGrid1->RowCount(), 1);
        f->Find<ui::MenuItem>(u"I2"_s)->Click();
        EXPECT_TRUE(f->EdtRechClient->Text().isEmpty());
        EXPECT_EQ(f->NextGrid1->RowCount(), 2);
    }
    // The two picker copies name their items apart.
    echoue = false;
    std::unique_ptr<TFrmChxLwBase> copies[] = {Form<TFrmChxLwBis>(), Form<TZFrmChxLwBis>()};
    for (const auto &copie : copies) {
        EXPECT_EQ(copie->NxTbtnExport->toolTip(), u"Import - Export / Excel - Calc"_s);
        EXPECT_EQ(copie->Find<ui::MenuItem>(u"PupMenExporter"_s)->Caption(), u"Exporter vers Excel, Calc ..."_s);
        EXPECT_EQ(copie->Find<ui::MenuItem>(u"PupMenImporter"_s)->Caption(), u"Importer depuis Excel, Calc ..."_s);
        copie->Find<ui::MenuItem>(u"PupMenExporter"_s)->Click();
    }
    // Comes before the ASSERT below, so a failure there cannot leave behind a stub that refers to
    // this test's local variables.
    TFormOpeners::Instance().Unregister(u"TFrmXLS"_s);
    ASSERT_EQ(ouverts.size(), 5u);
    // Page 0 is the export and page 1 the import. The five openings are one export, the two
    // imports, then one export from each picker copy.
    const char *pages[] = {"0", "1", "1", "0", "0"};
    for (std::size_t i = 0; i < ouverts.size(); ++i) {
        EXPECT_EQ(ouverts[i].value(u"ActivePageIndex"_s), QString::fromLatin1(pages[i])) << i;
        EXPECT_EQ(ouverts[i].value(u"PosOuvCbxE"_s), u"0"_s);
        EXPECT_EQ(ouverts[i].value(u"PosOuvCbxI"_s), u"0"_s);
    }
    // The failed import shows the text of its exception, and nothing else in the test raised a
    // dialog.
    EXPECT_EQ(OnlyDialog().Text, u"import interrompu"_s);
}

} // namespace
