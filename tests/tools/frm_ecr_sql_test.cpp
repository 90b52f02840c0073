/*
 * Checks the form that turns control names or table fields into SQL text, using templates of the
 * cases' own. Open passes the proposed names to the form through the shared openers, a script then
 * chooses the table and the kind of query and clicks, and the result is read from the memo MemoRq.
 * A template is found by the kind of query and the number of fields, so each case writes the file
 * that its count calls for. The remaining cases cover the two name lists, the state of the company
 * database after use and the option that governs whether the form is registered.
 */
#include "tools/frm_ecr_sql.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "app/core/services/developer_option.h"
#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The generator opened as a developer handler opens it, over the seeded
// company, with templates written into the data folder.
class EcrSqlTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // The option has to be set before the registration, since the generator is registered only
        // while it is on.
        FixerOptionDeveloppeur(true);
        RegisterToolsForms();
    }
    void TearDown() override
    {
        // The option is not tied to the test object, so it is switched off again for the tests
        // that follow.
        FixerOptionDeveloppeur(false);
        TFormOpeners::Instance().Unregister(formes::GenerateurSql);
        TFormOpeners::Instance().Unregister(formes::GestionTva);
        TFormOpeners::Instance().Unregister(formes::ListesDiverses);
        SeededCompanyTest::TearDown();
    }

    // Missing folders are created. The file is closed when f goes out of scope, so the template is
    // complete on disk once the helper returns. A failed assertion leaves only this helper, not
    // the case that called it.
    void Modele(const QString &Relatif, const QString &Texte)
    {
        const QString chemin = root + u'/' + Relatif;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texte.toUtf8());
    }
    // Opens the generator with Noms proposed, runs Script, closes it.
    void Open(const QStringList &Noms, const std::function<void(TFrmEcrSql &)> &Script)
    {
        host.OnForm<TFrmEcrSql>([&](TFrmEcrSql &f) {
            Script(f);
            f.Close();
        });
        // The names travel as one text with a line break between them. An empty list gives an
        // empty text and so no proposed name.
        TFormOpeners::Instance().Open(principal, formes::GenerateurSql, {{kNomsProposes, Noms.join(u'\n')}});
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
    static void Choisir(TFrmEcrSql &f, const QString &Table)
    {
        // The change handler is called by hand after the text is set, so that the form takes the
        // table into account as it does for a user's choice.
        f.CbxTables->SetText(Table);
        f.CbxTablesChange();
    }
    static QStringList Lignes(const ui::ListBox &l)
    {
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Item(i);
        return r;
    }
    // The list covers the dialogs since the start of the test, so a case that checks it has to
    // count those of its earlier clicks.
    QStringList Messages() const
    {
        QStringList r;
        for (const auto &d : host.Dialogs())
            r << d.Text;
        return r;
    }
};

TEST_F(EcrSqlTest, ConversionWritesTheInsertOfTheProposedControls)
{
    // Three proposed names call for the template 03.txt. In it the Chp places take the column
    // names, the Arg places the values, and TbXXX or TBLXX the chosen table.
    Modele(u"ListRq/Insert/03.txt"_s, u"INSERT INTO TbXXX (Chp01, Chp02, Chp03) VALUES (Arg01, Arg02, Arg03)"_s);
    Modele(u"ListRq/Update/03.txt"_s, u"UPDATE TBLXX SET Chp01 = Arg01, Chp02 = Arg02, Chp03 = Arg03"_s);
    // The prefix of a name decides how its value is written: XQST gives the trimmed and quoted
    // Text, XFVT the Text between plain quotes, XQSC the trimmed and quoted Caption. The rest
    // gives the column, DCF_Nom becoming TbDCF_Nom.
    Open({u"XQST_DCF_Nom"_s, u"XFVT_DCF_Remise"_s, u"XQSC_DCF_Ville"_s}, [&](TFrmEcrSql &f) {
        EXPECT_EQ(f.Caption(), u"Création de requêtes"_s);
        EXPECT_EQ(f.LblNbProposes->Caption(), u"3 élements."_s);
        EXPECT_TRUE(f.CbxTables->Text().isEmpty());
        Choisir(f, u"TbCLT"_s);
        QTest::mouseClick(f.RbtInsert, Qt::LeftButton);
        QTest::mouseClick(f.BtnConversion, Qt::LeftButton);
        EXPECT_EQ(f.MemoRq->Text(), u"INSERT INTO TbCLT (TbDCF_Nom, TbDCF_Remise, TbDCF_Ville) VALUES "
                                    "(QuotedStr(Trim(XQST_DCF_Nom.Text)), '''' + XFVT_DCF_Remise.Text + '''', "
                                    "QuotedStr(Trim(XQSC_DCF_Ville.Caption)))"_s);
        EXPECT_FALSE(f.LblAttention->isHidden());
        EXPECT_TRUE(host.Dialogs().empty());

        QTest::mouseClick(f.RbtUpdate, Qt::LeftButton);
        QTest::mouseClick(f.BtnConversion, Qt::LeftButton);
        EXPECT_TRUE(f.MemoRq->Text().startsWith(u"UPDATE TbCLT SET TbDCF_Nom = QuotedStr(Trim(XQST_DCF_Nom.Text))"_s));
        // The template has no WHERE clause. The update is written all the same, and the message
        // asks the user to add the clause.
        EXPECT_EQ(Messages(), QStringList{u" - Rq Update: Renseigner le chp - Clause WHERE - "_s});
    });
}

TEST_F(EcrSqlTest, MissingChoicesAndTemplatesKeepTheMemo)
{
    Open({u"XQST_DCF_Nom"_s, u"XQST_DCF_CP"_s}, [&](TFrmEcrSql &f) {
        // The three conversions below fail one after the other for want of a kind of query, of a
        // table and of a template. The text already in the memo has to survive each of them.
        f.MemoRq->SetText(u"gardé"_s);
        QTest::mouseClick(f.BtnConversion, Qt::LeftButton);
        QTest::mouseClick(f.RbtInsert, Qt::LeftButton);
        QTest::mouseClick(f.BtnConversion, Qt::LeftButton);
        Choisir(f, u"TbCLT"_s);
        QTest::mouseClick(f.BtnConversion, Qt::LeftButton);
        EXPECT_EQ(f.MemoRq->Text(), u"gardé"_s);
    });
    // The order of the messages is the order of the checks. Two proposed names lead to the file
    // 02.txt, which was not written.
    EXPECT_EQ(Messages(), (QStringList{u"Sélectionner un type de requête."_s, u"Sélectionner la table concernée."_s,
                                       u"Modèle absent : ListRq/Insert/02.txt"_s}));
}

TEST_F(EcrSqlTest, TheTableFieldsGiveEditNamesAndEmptyValues)
{
    Open({}, [&](TFrmEcrSql &f) {
        Choisir(f, u"TbCLT"_s);
        const QStringList champs = Lignes(*f.LstChamps);
        ASSERT_FALSE(champs.isEmpty());
        EXPECT_EQ(champs.front(), u"TbDCF_NmIdCltFr"_s);
        EXPECT_EQ(f.LblNbChamps->Caption(), QString::number(champs.size()) + u" élements."_s);
        // One line is written for each field of the table, the Tb of the field name giving way to
        // the edit prefix XQST_.
        QTest::mouseClick(f.BtnM, Qt::LeftButton);
        EXPECT_EQ(f.MemoRq->Text().split(u'\n').front(), u"               XQST_DCF_NmIdCltFr"_s);
        EXPECT_EQ(f.MemoRq->Text().split(u'\n').size(), champs.size());

        // A template that uses the first field only.
        Modele(CheminModele(TypeRequete::Insert, int(champs.size())), u"INSERT INTO TbXXX (Chp01) VALUES (Arg01)"_s);
        QTest::mouseClick(f.RbtInsert, Qt::LeftButton);
        // The same template serves both buttons: BtnVide puts an empty text in place of the value,
        // BtnCplt the Text of the matching edit. The fields that have no place in the template are
        // left out without a message.
        QTest::mouseClick(f.BtnVide, Qt::LeftButton);
        EXPECT_EQ(f.MemoRq->Text(), u"INSERT INTO TbCLT (TbDCF_NmIdCltFr) VALUES (QuotedStr(Trim('')))"_s);
        QTest::mouseClick(f.BtnCplt, Qt::LeftButton);
        EXPECT_EQ(f.MemoRq->Text(), u"INSERT INTO TbCLT (TbDCF_NmIdCltFr) VALUES (QuotedStr(Trim(XQST_DCF_NmIdCltFr.Text)))"_s);
        EXPECT_TRUE(host.Dialogs().empty());
    });
}

TEST_F(EcrSqlTest, NamesMoveWithinAndBetweenTheLists)
{
    Open({u"XA"_s, u"XB"_s, u"XC"_s}, [&](TFrmEcrSql &f) {
        // Moving the first name up or the last one down changes nothing, so the list is still in
        // its first order after both clicks.
        f.LstProposes->SetItemIndex(0);
        QTest::mouseClick(f.BtnMonter, Qt::LeftButton);
        f.LstProposes->SetItemIndex(2);
        QTest::mouseClick(f.BtnDescendre, Qt::LeftButton);
        EXPECT_EQ(Lignes(*f.LstProposes), (QStringList{u"XA"_s, u"XB"_s, u"XC"_s}));
        // XC is still selected at index 2. It changes places with XB and the selection follows it
        // to index 1, so a second click would move the same name on.
        QTest::mouseClick(f.BtnMonter, Qt::LeftButton);
        EXPECT_EQ(Lignes(*f.LstProposes), (QStringList{u"XA"_s, u"XC"_s, u"XB"_s}));
        EXPECT_EQ(f.LstProposes->ItemIndex(), 1);

        f.LstProposes->SetItemIndex(0);
        QTest::mouseClick(f.BtnRetirer, Qt::LeftButton);
        EXPECT_EQ(Lignes(*f.LstExclus), QStringList{u"XA"_s});
        EXPECT_EQ(f.LblNbProposes->Caption(), u"2 élements."_s);
        // A name that is put back goes to the end of the list, not to its former place: XA was
        // first and is now last.
        f.LstExclus->SetItemIndex(0);
        QTest::mouseClick(f.BtnAjouter, Qt::LeftButton);
        EXPECT_EQ(Lignes(*f.LstProposes), (QStringList{u"XC"_s, u"XB"_s, u"XA"_s}));
        EXPECT_EQ(f.LstExclus->Count(), 0);
    });
}

TEST_F(EcrSqlTest, TheCompanyDatabaseIsLeftAsItIs)
{
    // The main window's table is left open on TbCLT while the generator lists and reads tables. It
    // must still be active at the end, and the connection must keep its file and its name.
    TKLDTable &produits = *principal.tCurTable;
    produits.Close();
    produits.SetTableName("TbCLT");
    produits.Open();
    const std::string fichier = principal.KLDDatabase1->DatabaseFileName();
    const int tables = int(principal.KLDDatabase1->GetTablesList().size());

    // One instance shown twice, as the run keeps it.
    std::unique_ptr<TFrmEcrSql> instance = ui::Form::Create<TFrmEcrSql>();
    // With this global pointer set, the opener shows the existing form instead of creating one.
    // The second pass then proves that the table list is filled afresh, since its count does not
    // double.
    FrmEcrSql = instance.get();
    for (int fois = 0; fois < 2; ++fois)
        Open({}, [&](TFrmEcrSql &f) {
            EXPECT_EQ(&f, instance.get());
            EXPECT_EQ(f.CbxTables->Count(), tables);
            Choisir(f, u"TbPrdt"_s);
        });
    // The form is destroyed at the end of the case, so the pointer must not keep its address.
    FrmEcrSql = nullptr;
    EXPECT_TRUE(produits.Active());
    EXPECT_EQ(principal.KLDDatabase1->DatabaseFileName(), fichier);
    EXPECT_EQ(principal.KLDDatabase1->DatabaseName(), "db");
    produits.Close();
}

TEST_F(EcrSqlTest, WithoutTheDeveloperOptionTheGeneratorIsNotRegistered)
{
    // SetUp has already registered the generator with the option on. That entry is removed first,
    // so that only the registration with the option off can account for the result.
    TFormOpeners::Instance().Unregister(formes::GenerateurSql);
    FixerOptionDeveloppeur(false);
    RegisterToolsForms();
    EXPECT_FALSE(TFormOpeners::Instance().Has(formes::GenerateurSql));
    LireOptionDeveloppeur({u"quivane"_s, u"--developpeur"_s});
    EXPECT_TRUE(OptionDeveloppeur());
    // The argument must match in full: one more letter and the option is off, although the call
    // before had turned it on.
    LireOptionDeveloppeur({u"quivane"_s, u"--developpeurs"_s});
    EXPECT_FALSE(OptionDeveloppeur());
}

} // namespace
