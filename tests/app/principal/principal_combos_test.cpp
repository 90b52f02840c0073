/*
 * Tests the loaders that fill TslCbx, the one list they all share, with labels and the integer id
 * attached to each. Every load replaces what the previous one left, so the tests call loaders one
 * after another and compare the whole list each time. Rows are added through the table components
 * first, then read back by the loader under test. Failures are observed through the dialogs
 * recorded by a ScriptedHost.
 */
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CombosTest : public CompanyDataTest {
protected:
    // Flattens the list to "label=id" strings in list order, so one comparison covers labels, ids,
    // order and count.
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < principal.TslCbx.Count(); ++i)
            entries << principal.TslCbx.Strings(i) + u'=' + QString::number(principal.TslCbx.Objects(i));
        return entries;
    }
};

TEST_F(CombosTest, LoadersListLabelsWithTheirIdsAndReplaceTheEntries)
{
    Company("TbFR", {{"TbDCF_NmIdCltFr", "4"}, {"TbDCF_Nom", "Atelier"}});
    Company("TbFR", {{"TbDCF_NmIdCltFr", "9"}, {"TbDCF_Nom", "Grossiste"}});
    principal.ChargtTslCbx(u"TbFR"_s);
    // The ids come from TbDCF_NmIdCltFr, 4 and 9, and not from the position of the rows.
    EXPECT_EQ(Entries(), (QStringList{u"Atelier=4"_s, u"Grossiste=9"_s}));
    principal.ChargtTslCbx(u"TbUnite"_s); // empty
    EXPECT_TRUE(Entries().isEmpty());

    Company("TbFamPrdt", {{"Designation", "Boissons"}});
    Company("TbSFamPrdt", {{"Designation", "Jus"}, {"ValInt", "1"}});
    Company("TbSFamPrdt", {{"Designation", "Sodas"}, {"ValInt", "1"}});
    Company("TbSFamPrdt", {{"Designation", "Pains"}, {"ValInt", "2"}});
    principal.ChargtTslCbx(u"TbFamPrdt"_s);
    EXPECT_EQ(Entries(), (QStringList{u"Boissons=1"_s}));
    principal.ChargtTslCbxSFamPrdt(u"1"_s);
    // Sub-families are chosen by ValInt, the family id, but listed with their own row number:
    // Pains is row 3 and belongs to family 2, so it is left out.
    EXPECT_EQ(Entries(), (QStringList{u"Jus=1"_s, u"Sodas=2"_s}));
    principal.ChargtTslCbxSFamPrdt(u"3"_s);
    EXPECT_TRUE(Entries().isEmpty());
    // The family id is a quoted value.
    principal.ChargtTslCbxSFamPrdt(u"1' OR ''='"_s);
    // Pasted in without escaping, this id would turn the condition into '1' OR ''='' and list all
    // three sub-families.
    EXPECT_TRUE(Entries().isEmpty());

    Company("TbTva001", {{"TbTva_NomCrt", "20 %"}, {"TbTva_VisibleYN", "Y"}});
    Company("TbTva001", {{"TbTva_NomCrt", "19,6 %"}, {"TbTva_VisibleYN", "N"}});
    Company("TbTva001", {{"TbTva_NomCrt", "5,5 %"}, {"TbTva_VisibleYN", "Y"}});
    principal.ChargtTslCbxTx(u"TbTva001"_s);
    // The hidden rate is skipped but still holds number 2, so the next visible one keeps id 3.
    EXPECT_EQ(Entries(), (QStringList{u"20 %=1"_s, u"5,5 %=3"_s}));

    Add(*principal.tCurTable3, "LogUsrTBL", {{"LogUsrIDSTE", "2"}, {"LogUsrIDNM", "Anne"}});
    Add(*principal.tCurTable3, "LogUsrTBL", {{"LogUsrIDSTE", "3"}, {"LogUsrIDNM", "Paul"}});
    principal.ChargtTslCbxGlobUsr(u"3"_s);
    EXPECT_EQ(Entries(), (QStringList{u"Paul=2"_s}));
    principal.ChargtTslCbxGlobUsr(u"5"_s);
    EXPECT_TRUE(Entries().isEmpty());
    // A load that finds no row is a normal result: it empties the list without a message.
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(CombosTest, FailedLoadsAreShownAndLeaveTheListEmpty)
{
    Company("TbFR", {{"TbDCF_NmIdCltFr", "4"}, {"TbDCF_Nom", "Atelier"}});
    const struct {
        std::function<void(TPrincipal &)> load;
        QString message;
    } cases[] = {
        {[](TPrincipal &p) { p.ChargtTslCbx(u"TbAbsente"_s); }, u"Erreur Chargement Cbx: TbAbsente"_s},
        // A stored name never adds a statement.
        {[](TPrincipal &p) { p.ChargtTslCbx(u"TbFR;DROP TABLE TbFR"_s); },
         u"Erreur Chargement Cbx: TbFR;DROP TABLE TbFR"_s},
        {[](TPrincipal &p) { p.ChargtTslCbxTx(u"TbTva009"_s); }, u"Erreur Chargement Cbx: TbTva009"_s},
        {[](TPrincipal &p) { p.ChargtTslCbxTx(u"TbTva001 WHERE 1=1 OR"_s); },
         u"Erreur Chargement Cbx: TbTva001 WHERE 1=1 OR"_s},
        {[](TPrincipal &p) { p.ChargtTslCbxImp(u"TbAbsente"_s); }, u"Erreur Chargement Cbx: TbAbsente"_s},
        {[](TPrincipal &p) { p.ChargtTslCbxSFamPrdt(u"1"_s); }, u"Erreur Chargement Cbx: Sous-Fam"_s},
        // The id goes in unquoted: anything but an integer is refused.
        {[](TPrincipal &p) { p.ChargtTslCbxGlobUsr(u"3 OR 1=1"_s); },
         u"Erreur Chargement Cbx Glob Utils: \rSELECT LogUsrID, LogUsrIDNM FROM LogUsrTBL WHERE LogUsrIDSTE = 3 OR 1=1"_s},
    };
    // The sub-family loader has a fixed table, so removing that table is how its statement is made
    // to fail.
    principal.tCurTable->Close();
    principal.tCurTable->SetTableName("TbSFamPrdt");
    principal.tCurTable->DeleteTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Refilled before each case, so that an empty list afterwards proves the failed load
        // cleared it.
        principal.ChargtTslCbx(u"TbFR"_s);
        ui::ScriptedHost local;
        // The handler runs to its end: a failed load shows its message and lets the caller go on.
        EXPECT_TRUE(Handler([&] { c.load(principal); }));
        EXPECT_TRUE(Entries().isEmpty());
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs()[0].Kind, ui::ScriptedHost::DialogKind::Message);
        EXPECT_EQ(local.Dialogs()[0].Text, c.message);
    }
    principal.ChargtTslCbx(u"TbFR"_s);
    EXPECT_EQ(Entries(), (QStringList{u"Atelier=4"_s}));
}

TEST_F(CombosTest, AMissingVatSeriesIsExplainedInATaskDialog)
{
    // This name gets a task dialog that tells the user what to do, in place of the "Erreur
    // Chargement Cbx" message that other missing tables give.
    principal.ChargtTslCbx(u"TbTvaXXX"_s);
    const auto &d = OnlyDialog();
    EXPECT_EQ(d.Kind, ui::ScriptedHost::DialogKind::Task);
    EXPECT_EQ(d.Title, u"Remarque ..."_s);
    EXPECT_EQ(d.Text, u"Aucun taux de tva de disponible ,\rSelectionnez une serie en vigueur, par le menu "
                      u"Fichier > Gestion Tva."_s);
    EXPECT_TRUE(Entries().isEmpty());
}

} // namespace
