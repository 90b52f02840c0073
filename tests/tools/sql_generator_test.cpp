/*
 * Checks the text that EcrireRequete writes when it fills a statement template from a list of
 * control or field names, and the reading of such templates from disk. The n-th name of the list
 * serves both Chp0n, which becomes a field name, and Arg0n, which becomes an expression for its
 * value. The SourceNoms argument decides how that expression is built, and the TypeRequete
 * argument which table place-holder is replaced.
 */
#include "tools/sql_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves both as a template to fill and as the content of the template file read back below.
const QString kInsert3 = u"INSERT INTO TbXXX (Chp01, Chp02, Chp03) VALUES (Arg01, Arg02, Arg03)"_s;

TEST(SqlGenerator, ConversionFillsEachPositionByTheNamingConvention)
{
    // A control name splits into X, two letters for the quoting, one for the property, then the
    // field. XQST_DCF_Nom gives the field TbDCF_Nom and, as QS and T, QuotedStr(Trim(...Text)); FV
    // wraps the value in '''' instead, and C reads Caption in place of Text.
    const TRequeteEcrite rq =
        EcrireRequete(kInsert3, TypeRequete::Insert, SourceNoms::Controles,
                      {u"XQST_DCF_Nom"_s, u"XQSC_DCF_Ville"_s, u"XFVC_DCF_Remise"_s}, u"TbCLT"_s);
    EXPECT_EQ(rq.Texte, u"INSERT INTO TbCLT (TbDCF_Nom, TbDCF_Ville, TbDCF_Remise) VALUES "
                        "(QuotedStr(Trim(XQST_DCF_Nom.Text)), QuotedStr(Trim(XQSC_DCF_Ville.Caption)), "
                        "'''' + XFVC_DCF_Remise.Caption + '''')"_s);
    // A number from a label's caption needs no warning; one typed in an edit does.
    EXPECT_FALSE(rq.FloatOuEntier);
    const TRequeteEcrite edit = EcrireRequete(u"Chp01 = Arg01"_s, TypeRequete::Update, SourceNoms::Controles,
                                              {u"XFVT_Prdt_Remise"_s}, u"TbPrdt"_s);
    EXPECT_EQ(edit.Texte, u"TbPrdt_Remise = '''' + XFVT_Prdt_Remise.Text + ''''"_s);
    EXPECT_TRUE(edit.FloatOuEntier);
}

TEST(SqlGenerator, PlaceHoldersAreFoundInAnyCase)
{
    const TRequeteEcrite ins = EcrireRequete(u"INSERT INTO tbxxx (chp01, CHP02) VALUES (aRg01, ARG02)"_s,
                                             TypeRequete::Insert, SourceNoms::ChampsVide,
                                             {u"TbDCF_Nom"_s, u"TbDCF_CP"_s}, u"TbCLT"_s);
    EXPECT_EQ(ins.Texte, u"INSERT INTO TbCLT (TbDCF_Nom, TbDCF_CP) VALUES (QuotedStr(Trim('')), QuotedStr(Trim('')))"_s);
    // The table place-holder depends on the type of statement: Insert replaces TbXXX, Update
    // replaces Tblxx. The TbXXX in the comment must therefore survive here.
    const TRequeteEcrite upd = EcrireRequete(u"UPDATE tblxx SET Chp01 = Arg01 /* TbXXX */"_s, TypeRequete::Update,
                                             SourceNoms::ChampsSemi, {u"TbDCF_Nom"_s}, u"TbFR"_s);
    EXPECT_EQ(upd.Texte, u"UPDATE TbFR SET TbDCF_Nom = QuotedStr(Trim(TbDCF_Nom)) /* TbXXX */"_s);
}

TEST(SqlGenerator, TheFieldButtonsNameTheValueOfEachField)
{
    struct Cas {
        SourceNoms Source;
        QString Valeur;
    };
    // The same field name goes through the three sources: the bare field, an empty literal, or the
    // edit whose name is derived from it, TbDCF_Nom giving XQST_DCF_Nom. The template has no
    // spaces around the equals sign, so the place-holders are also found when they touch it.
    for (const Cas &c : {Cas{SourceNoms::ChampsSemi, u"QuotedStr(Trim(TbDCF_Nom))"_s},
                         Cas{SourceNoms::ChampsVide, u"QuotedStr(Trim(''))"_s},
                         Cas{SourceNoms::ChampsComplet, u"QuotedStr(Trim(XQST_DCF_Nom.Text))"_s}}) {
        SCOPED_TRACE(c.Valeur.toStdString());
        EXPECT_EQ(EcrireRequete(u"Chp01=Arg01"_s, TypeRequete::Insert, c.Source, {u"TbDCF_Nom"_s}, u"TbCLT"_s).Texte,
                  u"TbDCF_Nom="_s + c.Valeur);
    }
}

TEST(SqlGenerator, NamesOutsideTheConventionPlaceNothing)
{
    // Neither QS nor FV, a kind other than T or C, a name too short.
    EXPECT_EQ(EcrireRequete(kInsert3, TypeRequete::Insert, SourceNoms::Controles,
                            {u"XABT_DCF_Nom"_s, u"XQSZ_DCF_Nom"_s, u"XQ"_s}, u"TbCLT"_s)
                  .Texte,
              QString());
    // One good name among them: its own place-holders only are filled.
    EXPECT_EQ(EcrireRequete(u"Chp01 Chp02 TbXXX"_s, TypeRequete::Insert, SourceNoms::Controles,
                            {u"Xqst_DCF_Nom"_s, u"XQST_DCF_Nom"_s}, u"TbCLT"_s)
                  .Texte,
              u"Chp01 TbDCF_Nom TbCLT"_s);
}

TEST(SqlGenerator, EditNamesForANewFormTakeFifteenBlanks)
{
    // Tb is replaced by XQST_, and the lines are joined by a line feed with none after the last.
    EXPECT_EQ(NomsEditsDesChamps({u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s}),
              u"               XQST_DCF_NmIdCltFr\n               XQST_DCF_Nom"_s);
}

TEST(SqlGenerator, TemplatesAreNamedByTheCountOnlyAndBounded)
{
    // The count is padded to two digits, so 3 names 03.txt.
    EXPECT_EQ(CheminModele(TypeRequete::Insert, 3), u"ListRq/Insert/03.txt"_s);
    EXPECT_EQ(CheminModele(TypeRequete::Update, 99), u"ListRq/Update/99.txt"_s);

    QTemporaryDir dossier;
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"ListRq/Insert"_s));
    // The folder exists but the file does not yet, so this check has to come before the file is
    // written.
    EXPECT_EQ(LireModele(dossier.path(), TypeRequete::Insert, 3).Erreur, u"Modèle absent : ListRq/Insert/03.txt"_s);

    QFile petit(dossier.path() + u"/ListRq/Insert/03.txt"_s);
    ASSERT_TRUE(petit.open(QIODevice::WriteOnly));
    petit.write(kInsert3.toUtf8());
    // Closing flushes the buffered bytes to disk before LireModele opens the same file.
    petit.close();
    const TModele lu = LireModele(dossier.path(), TypeRequete::Insert, 3);
    EXPECT_EQ(lu.Erreur, QString());
    EXPECT_EQ(lu.Texte, kInsert3);

    QFile gros(dossier.path() + u"/ListRq/Insert/04.txt"_s);
    ASSERT_TRUE(gros.open(QIODevice::WriteOnly));
    // One byte over the limit is enough to be refused, and none of the text is then returned.
    gros.write(QByteArray(kTailleMaxModele + 1, 'a'));
    gros.close();
    const TModele refuse = LireModele(dossier.path(), TypeRequete::Insert, 4);
    EXPECT_TRUE(refuse.Texte.isEmpty());
    EXPECT_EQ(refuse.Erreur, u"Modèle non valide : ListRq/Insert/04.txt dépasse 1 Mo."_s);
}

} // namespace
