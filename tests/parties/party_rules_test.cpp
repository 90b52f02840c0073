/*
 * Compares the SQL text built for party lists and for rating updates, and the captions chosen by
 * party kind and wording, with the exact strings expected. The functions under test take their
 * input as arguments and return a value or throw, so no database is opened. The comparison covers
 * whole statements: a change in column order, spacing or quoting fails here even if the SQL means
 * the same.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "parties/party_captions.h"
#include "parties/party_search.h"

using namespace Qt::Literals::StringLiterals;
using tiers::ModeRecherche;

namespace {

// The part shared by the list statements below; each row then holds just what follows it.
const QString kDebut = u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Civilite, TbDCF_Adr1, TbDCF_Adr2, TbDCF_Adr3, "
                       "TbDCF_CP, TbDCF_Ville, TbDCF_Pays, TbDCF_Tva_Int, TbDCF_EvalFlags, TbDCF_EvalPicto, "
                       "TbDCF_Tel, TbDCF_Fax, TbDCF_Portable, TbDCF_Contact FROM TbCLT WHERE TbDCF_Visible = 'Y'"_s;

TEST(PartySearchTest, StatementsByTextAndMode)
{
    // The mode decides what digits mean: "12" looks for identifiers starting with 12 under
    // APartirDe, but for names containing 12 under Contient. Empty text drops the condition in the
    // first mode and leaves '%%' in the second. Lower-case accented letters become % (Valérie
    // gives VAL%RIE), and an apostrophe is doubled to stay inside the SQL literal. The ESCAPE
    // clause appears in the rows whose text holds %, _ or a backslash.
    const struct {
        const char16_t *Texte;
        ModeRecherche Mode;
        const char16_t *Suite; // after the visibility condition
    } cas[] = {
        {u"", ModeRecherche::APartirDe, u" ORDER BY TbDCF_Nom"},
        {u"", ModeRecherche::Contient, u" AND UPPER(TbDCF_Nom) LIKE '%%' ORDER BY TbDCF_Nom"},
        {u"12", ModeRecherche::APartirDe, u" AND UPPER(TbDCF_NmIdCltFr) LIKE '12%' ORDER BY TbDCF_Nom"},
        {u"12", ModeRecherche::Contient, u" AND UPPER(TbDCF_Nom) LIKE '%12%' ORDER BY TbDCF_Nom"},
        {u"Valérie", ModeRecherche::Contient, u" AND UPPER(TbDCF_Nom) LIKE '%VAL%RIE%' ORDER BY TbDCF_Nom"},
        {u"Hélène", ModeRecherche::Contient, u" AND UPPER(TbDCF_Nom) LIKE '%H%L%NE%' ORDER BY TbDCF_Nom"},
        {u"l'Atelier", ModeRecherche::APartirDe, u" AND UPPER(TbDCF_Nom) LIKE 'L''ATELIER%' ORDER BY TbDCF_Nom"},
        // An upper-case É is no wildcard, and only a to z are upper-cased.
        {u"Éa", ModeRecherche::APartirDe, u" AND UPPER(TbDCF_Nom) LIKE 'ÉA%' ORDER BY TbDCF_Nom"},
        // The user's own wildcards match themselves.
        {u"100%", ModeRecherche::Contient,
         u" AND UPPER(TbDCF_Nom) LIKE '%100\\%%' ESCAPE '\\' ORDER BY TbDCF_Nom"},
        {u"a_b\\", ModeRecherche::APartirDe,
         u" AND UPPER(TbDCF_Nom) LIKE 'A\\_B\\\\%' ESCAPE '\\' ORDER BY TbDCF_Nom"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(tiers::RequeteListeTiers(u"TbCLT"_s, QString::fromUtf16(c.Texte), c.Mode),
                  kDebut + QString::fromUtf16(c.Suite))
            << QString::fromUtf16(c.Texte).toStdString();
}

TEST(PartySearchTest, EvaluationAndIconUpdatesTakeAnIntegerId)
{
    // The number arrives as an int and is written between quotes, like the identifier; the enum
    // value picks the column.
    EXPECT_EQ(tiers::RequeteNoteTiers(u"TbCLT"_s, tiers::NoteTiers::Evaluation, 4, u"12"_s),
              u"UPDATE TbCLT SET TbDCF_EvalFlags = '4' WHERE TbDCF_NmIdCltFr = '12'"_s);
    EXPECT_EQ(tiers::RequeteNoteTiers(u"TbFR"_s, tiers::NoteTiers::Icone, 14, u"3"_s),
              u"UPDATE TbFR SET TbDCF_EvalPicto = '14' WHERE TbDCF_NmIdCltFr = '3'"_s);
    // An identifier that is not a whole number is rejected with an exception, not quoted into the
    // statement. An empty one counts as such.
    EXPECT_THROW(tiers::RequeteNoteTiers(u"TbCLT"_s, tiers::NoteTiers::Icone, 1, u"1' OR '1'='1"_s),
                 std::invalid_argument);
    EXPECT_THROW(tiers::RequeteNoteTiers(u"TbCLT"_s, tiers::NoteTiers::Icone, 1, u""_s), std::invalid_argument);
}

TEST(PartyCaptionsTest, ByKindAndWording)
{
    // The second argument picks the wording, here members, and the third selects between variants
    // of some texts.
    const tiers::LibellesTiers adherents = tiers::Libelles(sortes_tiers::Clients, 3, true);
    EXPECT_EQ(adherents.Forme, u"Gestion des adhérents"_s);
    EXPECT_EQ(adherents.EnteteListe, u"   GESTION ADHERENTS > LISTE DES ADHERENTS"_s);
    EXPECT_EQ(adherents.EnteteCreation, u"   GESTION ADHERENTS - CREATION"_s);
    EXPECT_EQ(adherents.LibelleNom, u"Nom de l'adhérent"_s);
    EXPECT_EQ(adherents.LblEchInf, u"Lors de la saisie, l'onglet 'date' sera actif pour cet adhérent."_s);

    // For wording 1 the flag changes the accent of the creation header: false gives CREATION, true
    // gives CRÉATION. Wording 0 has the accent even with false, and wording 3 lacks it even with
    // true, so the spelling cannot be derived from the flag alone.
    EXPECT_EQ(tiers::Libelles(sortes_tiers::Clients, 1, false).EnteteCreation, u"   GESTION LOCATAIRES - CREATION"_s);
    EXPECT_EQ(tiers::Libelles(sortes_tiers::Clients, 1, true).EnteteCreation, u"   GESTION LOCATAIRES - CRÉATION"_s);
    EXPECT_EQ(tiers::Libelles(sortes_tiers::Clients, 0, false).EnteteCreation, u"   GESTION CLIENTS - CRÉATION"_s);
    EXPECT_EQ(tiers::Libelles(sortes_tiers::Clients, 4, true).STR_NM_TIERS, u" sociétaire"_s);
    // A wording number without texts of its own, such as 9, falls back to the customers' wording.
    EXPECT_EQ(tiers::Libelles(sortes_tiers::Clients, 9, true).Forme, u"Gestion des clients"_s);

    // Suppliers have one wording, whatever the customers' is.
    const tiers::LibellesTiers frs = tiers::Libelles(sortes_tiers::Fournisseurs, 3, true);
    EXPECT_EQ(frs.Forme, u"Gestion des fournisseurs"_s);
    EXPECT_EQ(frs.EnteteListe, u"   GESTION FOURNISSEURS - LISTE DES FOURNISSEURS"_s);
    EXPECT_EQ(frs.EnteteModif, u"   GESTION FOURNISSEURS - MODIFICATION"_s);
    EXPECT_EQ(frs.NmPluriel, u"fournisseurs"_s);
    EXPECT_EQ(frs.LibelleRecherche, u"Chercher un fournisseur ..."_s);
}

} // namespace
