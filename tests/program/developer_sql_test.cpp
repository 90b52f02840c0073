// The developer's SQL text generator as a developer meets it: the program's
// registration with and without the option, the product list's hidden "SQL".

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>

#include "app/core/services/developer_option.h"
#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "documents/editor/frm_list_fact.h"
#include "parties/party_form/frm_chx_lw.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/openers.h"
#include "program/forms.h"
#include "tools/frm_ecr_sql.h"
#include "tools/sql_generator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The developer option is set through free functions and the openers sit in a singleton, so both
// outlive a test. TearDown undoes them before the company is closed, which lets the tests run in
// any order.
class DeveloperSqlTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the VAT settings are then loaded into the principal
        // of the opened company.
        SeededCompanyTest::SetUp();
        LanctParamRegistreTva(principal);
    }
    void TearDown() override
    {
        FixerOptionDeveloppeur(false);
        // WithoutTheOptionNothingOfItShows expects no opener under this name, so a registration
        // left by an earlier test would make it fail.
        TFormOpeners::Instance().Unregister(formes::GenerateurSql);
        SeededCompanyTest::TearDown();
    }
    QStringList ChampsPrdt() { return ColumnNames(QStringLiteral("TbPrdt")); }
    // Opens the product list and clicks its "SQL" when shown.
    void ListeProduits(const std::function<void(TFrmChxLwPrdt &)> &Script)
    {
        // The script is handed to the host before Open, which shows the list and runs it. A fatal
        // assertion inside Script returns from Script alone, so Close is still reached.
        host.OnForm<TFrmChxLwPrdt>([&](TFrmChxLwPrdt &f) {
            Script(f);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, produits::FormePrincipale,
                                      TFormRequest::Remise(TOuvertureListeProduits{}));
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
};

// Whether the start-up makes the generator.
bool GenerateurDemarre(const std::vector<TStartupForm> &Demarrage)
{
    // A form can be listed without being created at start-up, so the name alone is not enough:
    // Create must be set too.
    return std::ranges::any_of(Demarrage,
                               [](const TStartupForm &f) { return f.Name == formes::GenerateurSql && f.Create; });
}

TEST_F(DeveloperSqlTest, TheProductListsSqlButtonWritesTheProductInsert)
{
    // The first argument stands for the program name, as in argv. The option has to be read before
    // RegisterForms, whose result depends on it.
    LireOptionDeveloppeur({u"quivane"_s, u"--developpeur"_s});
    EXPECT_TRUE(GenerateurDemarre(RegisterForms()));

    QStringList proposes;
    QString texte;
    ListeProduits([&](TFrmChxLwPrdt &f) {
        // A fatal assertion here leaves only this lambda. The text then stays empty, and the
        // startsWith check after ListeProduits stops the test.
        ASSERT_FALSE(f.BtnSqlNonVisible->isHidden());
        const QStringList x = NomsComposantsX(f);
        ASSERT_FALSE(x.isEmpty());
        // A template that places every name, as a developer writes one.
        QStringList colonnes, valeurs;
        // Numbers start at 1 and are padded to two digits: the first name gets Chp01 and Arg01,
        // the twelfth Chp12 and Arg12.
        for (int i = 1; i <= x.size(); ++i) {
            colonnes << u"Chp%1"_s.arg(i, 2, 10, QChar(u'0'));
            valeurs << u"Arg%1"_s.arg(i, 2, 10, QChar(u'0'));
        }
        // The path depends on the request type and on the number of controls, so the template is
        // written for exactly as many names as the form proposes.
        const QString chemin = root + u'/' + CheminModele(TypeRequete::Insert, int(x.size()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        QFile modele(chemin);
        ASSERT_TRUE(modele.open(QIODevice::WriteOnly));
        modele.write((u"INSERT INTO TbXXX ("_s + colonnes.join(u", "_s) + u") VALUES ("_s + valeurs.join(u", "_s) +
                      u")"_s)
                         .toUtf8());
        // Closing flushes the text to disk, so the generator opened by the click below reads the
        // whole template.
        modele.close();

        // This script is registered while the list's own script is still running, and before the
        // click that opens the generator.
        host.OnForm<TFrmEcrSql>([&](TFrmEcrSql &g) {
            for (int i = 0; i < g.LstProposes->Count(); ++i)
                proposes << g.LstProposes->Item(i);
            g.CbxTables->SetText(u"TbPrdt"_s);
            // The change handler is called directly, so the test does not depend on SetText to
            // trigger it. It must run before the conversion.
            g.CbxTablesChange();
            QTest::mouseClick(g.RbtInsert, Qt::LeftButton);
            QTest::mouseClick(g.BtnConversion, Qt::LeftButton);
            texte = g.MemoRq->Text();
            g.Close();
        });
        QTest::mouseClick(f.BtnSqlNonVisible, Qt::LeftButton);
        EXPECT_EQ(proposes, x);
    });
    ASSERT_TRUE(texte.startsWith(u"INSERT INTO TbPrdt ("_s)) << texte.toStdString();
    // From "INSERT INTO T (a, b) VALUES (c, d)", the first section keeps "a, b) VALUES " and the
    // second cuts it to "a, b".
    const QString liste = texte.section(u'(', 1, 1).section(u')', 0, 0);
    const QStringList champs = ChampsPrdt();
    const QSet<QString> connus(champs.begin(), champs.end());
    // A control outside the naming convention (a plain label "Xlbl") keeps
    // its place-holder; every other names a column of the table.
    const QStringList colonnes = liste.split(u", "_s);
    // The loop pairs column i with proposed control i, so unequal sizes must stop the test before
    // any indexing.
    ASSERT_EQ(colonnes.size(), proposes.size());
    for (int i = 0; i < colonnes.size(); ++i) {
        // The check works both ways: a control with one of these prefixes must give a real column,
        // and any other must not.
        const bool convention = proposes.at(i).startsWith(u"XQST_"_s) || proposes.at(i).startsWith(u"XFVT_"_s);
        EXPECT_EQ(connus.contains(colonnes.at(i)), convention) << colonnes.at(i).toStdString();
    }
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DeveloperSqlTest, EachDevelopersButtonProposesItsOwnFormsControls)
{
    FixerOptionDeveloppeur(true);
    RegisterForms();
    struct Cas {
        const char *Nom;
        std::function<std::unique_ptr<ui::Form>()> Creer;
        std::function<ui::Button *(ui::Form &)> Bouton;
    };
    // The creators run only inside the loop, once the option is set. Each cast is valid only for
    // the form made by the creator of the same row.
    const Cas cas[] = {
        {"TFrmChxLw", [&] { return ui::Form::Create<TFrmChxLw>(principal); },
         [](ui::Form &f) { return static_cast<TFrmChxLwBase &>(f).BtnEcrSql; }},
        {"TFrmChxLwBis", [&] { return ui::Form::Create<TFrmChxLwBis>(principal); },
         [](ui::Form &f) { return static_cast<TFrmChxLwBase &>(f).BtnEcrSql; }},
        {"TZFrmChxLwBis", [&] { return ui::Form::Create<TZFrmChxLwBis>(principal); },
         [](ui::Form &f) { return static_cast<TFrmChxLwBase &>(f).BtnEcrSql; }},
        {"TZFrmChxLwPrdt", [] { return ui::Form::Create<TZFrmChxLwPrdt>(); },
         [](ui::Form &f) { return static_cast<TFrmChxLwPrdtBase &>(f).BtnSqlNonVisible; }},
        {"TListFact", [] { return ui::Form::Create<TListFact>(); },
         [](ui::Form &f) { return static_cast<TListFact &>(f).Button4; }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::unique_ptr<ui::Form> forme = c.Creer();
        ui::Button *bouton = c.Bouton(*forme);
        EXPECT_FALSE(bouton->isHidden());
        QStringList proposes;
        host.OnForm<TFrmEcrSql>([&](TFrmEcrSql &g) {
            for (int i = 0; i < g.LstProposes->Count(); ++i)
                proposes << g.LstProposes->Item(i);
            g.Close();
        });
        QTest::mouseClick(bouton, Qt::LeftButton);
        // The form is still alive here, so its controls can be listed again and compared, in
        // order, with what the generator showed.
        EXPECT_EQ(proposes, NomsComposantsX(*forme));
    }
    // The main window, made before the option was set, has its handler.
    QStringList proposes;
    host.OnForm<TFrmEcrSql>([&](TFrmEcrSql &g) {
        // The count is stored as one string, so an empty list means the generator never opened,
        // while "0" would mean it opened with nothing to propose.
        proposes << QString::number(g.LstProposes->Count());
        g.Close();
    });
    principal.Button1Click();
    EXPECT_EQ(proposes, QStringList{QString::number(NomsComposantsX(principal).size())});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DeveloperSqlTest, WithoutTheOptionNothingOfItShows)
{
    LireOptionDeveloppeur({u"quivane"_s});
    EXPECT_FALSE(GenerateurDemarre(RegisterForms()));
    EXPECT_FALSE(TFormOpeners::Instance().Has(formes::GenerateurSql));
    ListeProduits([](TFrmChxLwPrdt &f) { EXPECT_TRUE(f.BtnSqlNonVisible->isHidden()); });
    EXPECT_TRUE(principal.Button1->isHidden());
    // The temporary form lives until the end of the full expression, long enough for its button to
    // be read.
    EXPECT_TRUE(ui::Form::Create<TFrmChxLw>(principal)->BtnEcrSql->isHidden());
    EXPECT_TRUE(ui::Form::Create<TListFact>()->Button4->isHidden());
}

} // namespace
