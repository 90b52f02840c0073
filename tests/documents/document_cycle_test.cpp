// The whole cycle of a document as a person runs it from the main window:
// the command opens the header step, the header step the editor, the line
// dialog (or the split dialog of a purchase invoice) adds the line and the
// editor's button saves; the document is then in its kind's tables, in the
// header step's list and in the main window's tab of its kind.

#include <QCoreApplication>
#include <QTest>

#include "app/core/openers/print_request.h"
#include "app/principal/commands.h"
#include "app/principal/principal.h"
#include "documents/frm_gest_mod.h"
#include "app/principal/registry_store.h"
#include "documents/company_settings.h"
#include "documents/document_kinds.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"
#include "documents/purchase/frm_ligne_achat.h"
#include "platform/ui/text_controls.h"
#include "tests/documents/header_fixture.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every table a document of one of the kinds below may write.
const QStringList kTables = {u"TbFre"_s,        u"TbLgFr"_s,         u"TbDev"_s,        u"TbLgDev"_s,
                             u"TbBdl"_s,        u"TbLgBdl"_s,        u"TbBdC"_s,        u"TbLgBdC"_s,
                             u"TbReappro"_s,    u"TbLgReappro"_s,    u"TbAchat"_s,      u"TbLgAchat"_s,
                             u"TbAdr"_s,        u"TbCommentDocs"_s,  u"TbTES"_s,        u"TbTvaVteRepart"_s,
                             u"TbTvaVteRepartDV"_s, u"TbPrdt"_s};

// Drives the real forms without a user. A test gives host.OnForm the steps to run when a form of
// that type opens, before it triggers the action that opens it. Handlers are nested in the order
// the forms appear: header step, editor, line or split dialog.
class CycleTest : public HeaderTest {
protected:
    void SetUp() override
    {
        HeaderTest::SetUp();
        // The tests expect exactly one document, numbered 1, in the tables they look at, so rows
        // left from earlier have to go.
        for (const QString &t : kTables)
            Exec(u"DELETE FROM "_s + t);
        // Party 5 is a customer and party 6 a supplier in TbFR; the saved party number later shows
        // which table the header step searched.
        Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
        Client(u"6"_s, u"Minoterie Le Bihan"_s, u"29000"_s, u"Quimper"_s, u"TbFR"_s);
        EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
        EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
        EcrireParamDossier(principal, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"Y"_s);
        // The only product, so queries on TbPrdt need no WHERE. Its price of 45 differs from the
        // 50 typed in the tests, so a total of 120,00 shows that the typed price was used.
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_DesignationAchat, "
             u"TbPrdt_Stockable, TbPrdt_Prix_VteHT, TbPrdt_Prix_VteTTC, TbPrdt_Prix_Achat, TbPrdt_Tva, "
             u"TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel, TbPrdt_Visible) VALUES (11, 'Ramettes de papier', "
             u"'Ramettes de papier', 'Y', 45, 54, 30, 1, 10, 10, 'Y')"_s);
        principal.resize(1100, 600);
        principal.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Whatever the host noted as a problem fails the test, with the texts joined in the
        // message. It is read before the base class tears down.
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        HeaderTest::TearDown();
    }

    // Gives a query's result as one string. Two rows holding 100 and 20 become "100|20", so an
    // unexpected extra row breaks the comparison, and no row at all gives a text that differs from
    // an empty value.
    QString Un(const QString &Sql)
    {
        const QStringList v = Values(Sql);
        return v.isEmpty() ? u"<aucune ligne>"_s : v.join(u"|"_s);
    }
    // Runs the change handler explicitly after selecting the page, so the result does not depend
    // on the selection triggering it.
    void Onglet(int Index)
    {
        principal.MultiPagePpal->SetActivePageIndex(Index);
        principal.MultiPagePpalChange(principal.MultiPagePpal);
    }

    // One product line through the line dialog: product 11 found by its
    // name, Qte at PU, VAT code 1 of the series (20 %).
    void AjouterLigne(TListFact &f, const QString &Qte, const QString &PU)
    {
        // Registered first: the click at the end opens the dialog, and this handler fills and
        // confirms it.
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            ui::TypeText(d.EdtRechPrdt, u"Ramettes"_s);
            QTest::keyClick(d.EdtRechPrdt, Qt::Key_Return);
            EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Ramettes de papier"_s);
            // Looks for the VAT code in the object attached to the entry, not in its caption.
            // Entry 0 is skipped, and the selection stays as it was when no entry carries code 1.
            for (int i = 1; i < d.CbxTxTvaS->Count(); ++i)
                if (d.CbxTxTvaS->Object(i) == 1)
                    d.CbxTxTvaS->SetItemIndex(i);
            d.CbxTxTvaSChange();
            // SetText stands in for typing, so the exit handler is run by hand to have the value
            // taken over as when the user leaves the field.
            for (const auto &[e, t] : {std::pair{d.EdtQte, Qte}, {d.EdtPU, PU}}) {
                e->setFocus();
                e->SetText(t);
                ui::RunHandler(e->OnExit);
            }
            d.BtnValidB->click();
        });
        f.BtnAjoutLigne->click();
    }

    // Allocates an amount before VAT to a split row of a purchase invoice.
    void Affecter(TListFact &f, int Ligne, const QString &Montant)
    {
        // Must be in place before the double click below, which opens the split dialog for the
        // selected row.
        host.OnForm<TFrmLigneAchat>([&](TFrmLigneAchat &d) {
            d.EdtHtAffect->SetText(Montant);
            d.BtnModifLgAchat->click();
        });
        f.NextGrid1->SetSelectedRow(Ligne);
        ui::Fire(f.NextGrid1->OnDblClick);
    }

    // The header step as a person fills it: the party typed and looked up,
    // the day of the document and of its due date; for a purchase invoice
    // the supplier's total and reference.
    static void RemplirEntete(TFrmListSaiFre &h, const QString &Tiers)
    {
        ui::TypeText(h.EdtChxClient, Tiers);
        QTest::keyClick(h.EdtChxClient, Qt::Key_Return);
        h.EdtJour->SetText(u"02"_s);
        h.EdtJourEch->SetText(u"02"_s);
        // Kind 9 is the purchase invoice. The 120,00 entered here is the amount the split in the
        // editor has to use up.
        if (h.IdTypeDocTrait == 9) {
            h.EdtMontantFreFr->SetText(u"120,00"_s);
            h.EdtRefFreFr->SetText(u"FA-2026-0042"_s);
        }
    }

    // The rows a purchase invoice never writes: comments, delivery
    // addresses, stock movements and VAT statistics.
    QStringList Annexes()
    {
        // Returned as a list of counts so that a test can compare before and after. Sales
        // documents of the same test may already have added rows, so the counts need not be zero.
        return {Un(u"SELECT Count(*) FROM TbCommentDocs"_s),
                Un(u"SELECT Count(*) FROM TbAdr WHERE TbAdr_TypeListeAB = 'LB'"_s),
                Un(u"SELECT Count(*) FROM TbTES"_s), Un(u"SELECT Count(*) FROM TbTvaVteRepart"_s),
                Un(u"SELECT Count(*) FROM TbTvaVteRepartDV"_s)};
    }

    // The whole column in row order; comparing it with a one-item list also checks that the grid
    // has a single row.
    static QStringList Liste(const TFrmListSaiFre &h, int Colonne)
    {
        QStringList l;
        for (int r = 0; r < h.NextGrid1->RowCount(); ++r)
            l << h.NextGrid1->Cell(Colonne, r);
        return l;
    }
};

// One case of the test below. The texts are plain UTF-16 literals, turned into QString inside the
// loop.
struct Cas {
    const char16_t *Commande;
    TSorteDoc Sorte;
    const char16_t *Tiers;
    int Onglet; // the main window's tab of the kind, -1 when it has none
};

// The six cases share one database without clean-up between them. Each kind has its own header
// table, which is why each case can expect a single document with number 1.
TEST_F(CycleTest, EachKindFromTheMainWindowCommandToItsTables)
{
    const Cas cas[] = {
        {u"QBtnAClick", sortes::Facture, u"Boulangerie Martin", 0},
        {u"RBtnAClick", sortes::Devis, u"Boulangerie Martin", 3},
        {u"SBtnAClick", sortes::BonLivraison, u"Boulangerie Martin", 4},
        {u"LnkBdcNouveauClick", sortes::BonCommande, u"Minoterie Le Bihan", 5},
        {u"LancementReappro", sortes::Reappro, u"Minoterie Le Bihan", -1},
        {u"LancementAchats", sortes::FactureAchat, u"Minoterie Le Bihan", -1},
    };
    // The print engine prints the sales kinds and the orders; the list goes
    // to it as the grids' documents do, in the preview the settings choose.
    std::vector<TFormRequest> imprimes;
    // Takes the place of the print engine: it records the request and prints nothing.
    TFormOpeners::Instance().Register(formes::MoteurImpression, [&](TPrincipal &, const TFormRequest &r) {
        imprimes.push_back(r);
        return 0;
    });
    // Has to agree with imprimable below: kinds 8 and 9 are the ones left out.
    InstallerImpressionDisponible([](int Sorte) { return Sorte == 1 || Sorte == 3 || Sorte == 4 || Sorte == 5; });
    // Undoes both registrations even when an ASSERT leaves the test early. Declared after
    // imprimes, it is destroyed first, so the opener is gone before the vector it refers to.
    struct Retrait {
        ~Retrait()
        {
            InstallerImpressionDisponible({});
            TFormOpeners::Instance().Unregister(formes::MoteurImpression);
        }
    } retrait;
    // This value comes back as the last argument of the expected print job.
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    for (const Cas &c : cas) {
        const QString commande = QString::fromUtf16(c.Commande);
        const QString tiers = QString::fromUtf16(c.Tiers);
        SCOPED_TRACE(commande.toStdString());
        const TDocumentKind *k = DocumentKind(c.Sorte);
        ASSERT_NE(k, nullptr);
        // Read again for each case, because the documents of earlier cases may have moved the
        // stock.
        const QString stock = Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s);
        const QStringList annexes = Annexes();
        if (c.Onglet >= 0)
            Onglet(c.Onglet);
        // The checks inside the handlers run only if the forms open. These flags make the test
        // fail when one does not.
        bool entete = false, editeur = false;
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
            entete = true;
            EXPECT_EQ(h.IdTypeDocTrait, c.Sorte);
            EXPECT_EQ(h.EdtTypeAction->Caption(), u"C"_s);
            EXPECT_EQ(h.IdTableTiers, k->PartyTable);
            RemplirEntete(h, tiers);
            host.OnForm<TListFact>([&](TListFact &f) {
                editeur = true;
                EXPECT_EQ(f.LblTxtNmCltFr->Caption(), tiers);
                if (c.Sorte == 9) {
                    for (const auto &[nom, texte] :
                         {std::pair{u"LblAchRapTitre"_s, u"  v  Saisie Rapide (sans répartition) v"_s},
                          {u"LblAchDetail"_s, u"   v Saisie avec répartition détaillée des charges v"_s}}) {
                        const auto *l = f.findChild<ui::Label *>(nom);
                        // Leaves only this lambda on failure; the editor's remaining steps are
                        // then skipped, while the test itself continues.
                        ASSERT_NE(l, nullptr);
                        EXPECT_TRUE(l->isVisible());
                        EXPECT_EQ(l->Caption(), texte);
                    }
                    // Saved only once nothing is left to split.
                    Affecter(f, 3, u"100"_s);
                    // 120 from the supplier's total less the 100 just allocated leaves 20.
                    EXPECT_EQ(f.EdtAchRestRep->Text(), u"20,00"_s);
                    // This first attempt has to be refused: the editor stays open, the message
                    // appears and TbAchat remains empty.
                    f.BtnValiderTerminer->click();
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_EQ(Textes().back(), u"Revoir la répartition. Le reste à répartir n'est pas égal à 0.\r"_s);
                    EXPECT_EQ(Un(u"SELECT Count(*) FROM TbAchat"_s), u"0"_s);
                    // Allocates the remaining 20 to row 0, so the save below can go through.
                    Affecter(f, 0, u"20"_s);
                    EXPECT_EQ(f.EdtAchRestRep->Text(), u"0,00"_s);
                } else {
                    // 2 x 50 makes 100 before VAT, and 20 % VAT brings the total to 120.
                    AjouterLigne(f, u"2"_s, u"50,00"_s);
                    EXPECT_EQ(f.LblTotTtc->Caption(), u"120,00"_s);
                }
                f.BtnValiderTerminer->click();
                EXPECT_FALSE(f.isVisible());
            });
            // Opens the editor, whose handler above saves and closes it. The list checks that
            // follow rely on the document being saved by then.
            h.NxToolButton6->click();
            EXPECT_EQ(Liste(h, 0), QStringList{u"1"_s});
            EXPECT_EQ(Liste(h, 1), QStringList{tiers});
            EXPECT_EQ(Liste(h, 2), QStringList{u"120,00"_s});
            const bool imprimable = c.Sorte != 8 && c.Sorte != 9;
            EXPECT_EQ(h.ToolBtnEditerListeDoc->isEnabled(), imprimable);
            // The vector is shared by the cases, so requests of an earlier one must not count
            // here.
            imprimes.clear();
            // For kinds 8 and 9 the button is disabled, and Qt ignores click() on a disabled
            // button, so no request may arrive.
            h.ToolBtnEditerListeDoc->click();
            if (imprimable) {
                // An ASSERT because the next line reads the first element.
                ASSERT_EQ(imprimes.size(), 1u);
                EXPECT_EQ(TravailDe(imprimes[0]), TravailImpression({1}, 1, c.Sorte, u"N"_s));
            } else {
                EXPECT_TRUE(imprimes.empty());
            }
            // The reply is prepared before Close so that it is ready when the form asks its
            // question.
            host.Answer(ui::mrYes);
            h.Close();
        });
        // Runs the whole sequence registered above; the table checks below come after the header
        // step has closed.
        ExecuterCommande(principal, commande);
        EXPECT_TRUE(entete);
        EXPECT_TRUE(editeur);

        const QString where = u" WHERE TbDoc_NmIdDoc = 1"_s;
        EXPECT_EQ(Un(u"SELECT Count(*) FROM "_s + k->HeaderTable), u"1"_s);
        EXPECT_EQ(Un(u"SELECT TbDoc_Total_ttc FROM "_s + k->HeaderTable + where), u"120"_s);
        EXPECT_EQ(Un(u"SELECT TbDoc_NmIdCltFeur FROM "_s + k->HeaderTable + where),
                  k->PartyTable == u"TbFR"_s ? u"6"_s : u"5"_s);
        // A purchase invoice stores its whole split grid, 24 rows including those left at zero.
        // The other kinds store the one line added.
        EXPECT_EQ(Un(u"SELECT Count(*) FROM "_s + k->LinesTable + u" WHERE TbLg_NmIdDoc = 1"_s),
                  c.Sorte == 9 ? u"24"_s : u"1"_s);
        if (c.Sorte == 9) {
            EXPECT_EQ(Un(u"SELECT TbDoc_RefExt FROM TbAchat"_s), u"FA-2026-0042"_s);
            // Rows 0 and 3 received 20 and 100 in the editor; rows 1 and 2 were left untouched and
            // are stored as 0.
            EXPECT_EQ(Values(u"SELECT TbLg_Total_HT FROM TbLgAchat ORDER BY TbLg_Position_Serie"_s).mid(0, 4),
                      (QStringList{u"20"_s, u"0"_s, u"0"_s, u"100"_s}));
            EXPECT_EQ(Annexes(), annexes);
        }
        // Kind 8 brings goods in: the quantity of 2 is added to the stock read at the start of the
        // case.
        if (c.Sorte == 8) {
            EXPECT_EQ(Un(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt"_s), QString::number(stock.toInt() + 2));
        }
        if (c.Onglet >= 0) {
            // The tab was selected before the command ran, so the grid has to have picked up the
            // new document. It shows the number padded to six digits and the total in column 4.
            ASSERT_EQ(principal.NextGridPal->RowCount(), 1);
            EXPECT_EQ(principal.NextGridPal->Cell(0, 0), u"000001"_s);
            EXPECT_EQ(principal.NextGridPal->Cell(4, 0), u"120,00"_s);
        }
    }
}

// A credit note takes the same path as an invoice, with kind 1 in the header step; the negative
// total is what turns it into one. It is stored in TbFre under the document name AVOIR.
TEST_F(CycleTest, AnInvoiceWithANegativeTotalIsSavedAsACreditNote)
{
    Onglet(0);
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        EXPECT_EQ(h.IdTypeDocTrait, 1);
        RemplirEntete(h, u"Boulangerie Martin"_s);
        host.OnForm<TListFact>([&](TListFact &f) {
            // -1 x 100 makes -100 before VAT, and 20 % VAT brings the total to -120.
            AjouterLigne(f, u"-1"_s, u"100,00"_s);
            EXPECT_TRUE(f.LblAvoir->isVisible());
            EXPECT_EQ(f.LblAvoir->Caption(), u"[avoir]"_s);
            EXPECT_EQ(f.windowTitle(), u"Création / Modification d'un avoir."_s);
            EXPECT_EQ(f.LblTotTtc->Caption(), u"-120,00"_s);
            f.BtnValiderTerminer->click();
            EXPECT_FALSE(f.isVisible());
        });
        h.NxToolButton6->click();
        EXPECT_EQ(Liste(h, 2), QStringList{u"-120,00"_s});
        host.Answer(ui::mrYes);
        h.Close();
    });
    ExecuterCommande(principal, u"LnkFreEdtAVOIRClick"_s);
    // Guards first() below, which must not be called on an empty list.
    ASSERT_FALSE(Textes().isEmpty());
    EXPECT_EQ(Textes().first(), u"Rappel: Pour un avoir, saisir des quantités ou montants négatifs.\r"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_IdNomDoc FROM TbFre"_s), u"AVOIR"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), u"-120"_s);
    // Nothing has been settled, so the amount due equals the total, sign included.
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre"_s), u"-120"_s);
    ASSERT_EQ(principal.NextGridPal->RowCount(), 1);
    EXPECT_EQ(principal.NextGridPal->Cell(4, 0), u"-120,00"_s);
}

// A purchase invoice split quickly, without detail: the two quick rows
// take the amounts and the invoice is saved from "VALIDER LA SAISIE.".
TEST_F(CycleTest, APurchaseInvoiceSplitQuickly)
{
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        RemplirEntete(h, u"Minoterie Le Bihan"_s);
        host.OnForm<TListFact>([&](TListFact &f) {
            // 100 before VAT and 20 of VAT use up the supplier's total of 120,00. The exit
            // handlers are run by hand, as in AjouterLigne.
            for (const auto &[e, t] : {std::pair{f.EdtAchRapHt, u"100"_s}, {f.EdtAchRapTva, u"20"_s}}) {
                e->setFocus();
                e->SetText(t);
                ui::RunHandler(e->OnExit);
            }
            EXPECT_EQ(f.EdtAchRestRep->Text(), u"0,00"_s);
            // The quick split has its own save button, separate from the BtnValiderTerminer used
            // for the detailed one.
            f.BtnValiderAchat->click();
            EXPECT_FALSE(f.isVisible());
        });
        h.NxToolButton6->click();
        EXPECT_EQ(Liste(h, 2), QStringList{u"120,00"_s});
        host.Answer(ui::mrYes);
        h.Close();
    });
    ExecuterCommande(principal, u"LancementAchats"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Total_ttc FROM TbAchat"_s), u"120"_s);
    // Positions above 22 leave just the two quick rows. Both amounts are stored in the same
    // column, the VAT one included.
    EXPECT_EQ(Values(u"SELECT TbLg_Total_HT FROM TbLgAchat WHERE TbLg_Position_Serie > 22 "
                     u"ORDER BY TbLg_Position_Serie"_s),
              (QStringList{u"100"_s, u"20"_s}));
}

// Once the forms of document entry are registered, every command of the
// main window that starts or changes a document is available, apart from
// those that wait for the forms of another part of the program.
TEST_F(CycleTest, NoDocumentCommandIsLeftDisabled)
{
    // The forms of document entry. A command may be unavailable only if its form is not in this
    // list.
    const QStringList entree = {u"TFrmListSaiFre"_s, u"TListFact"_s, u"TFrmComment"_s, u"TFmGestMod"_s};
    for (const TCommande &c : Commandes())
        if (!CommandeDisponible(c.Nom)) {
            EXPECT_FALSE(entree.contains(c.Forme)) << c.Nom.toStdString();
        }
    for (const char16_t *nom : {u"QBtnAClick", u"LnkFreEdtAVOIRClick", u"RBtnAClick", u"SBtnAClick",
                                u"LnkBdcNouveauClick", u"LancementReappro", u"LancementAchats",
                                u"Mn1_2bGestionModelesClick"})
        EXPECT_TRUE(CommandeDisponible(QString::fromUtf16(nom))) << QString::fromUtf16(nom).toStdString();
    // Refreshes the enabled state of the controls before they are inspected below.
    principal.MajDisponibiliteCommandes();
    int vus = 0;
    // Skips entries without a control and names that match no command before looking at the form.
    for (const auto &[control, commande] : principal.CommandesSurfaces)
        if (control && TrouverCommande(commande) && entree.contains(TrouverCommande(commande)->Forme)) {
            ++vus;
            EXPECT_TRUE(control->isEnabled()) << commande.toStdString();
        }
    // Without this count the loop would also pass if it had found no control to check.
    EXPECT_GT(vus, 0);
    // The line model manager opens on its list.
    bool gestion = false;
    host.OnForm<TFmGestMod>([&](TFmGestMod &f) {
        gestion = true;
        EXPECT_EQ(f.PageControl1->ActivePageIndex(), f.PageControl1->indexOf(f.TabListe));
        // The handler closes the form itself, so that the command can return.
        f.Close();
    });
    ExecuterCommande(principal, u"Mn1_2bGestionModelesClick"_s);
    EXPECT_TRUE(gestion);
}

// Supplier documents take their party from the suppliers, whichever opener
// sent a customer kind.
TEST_F(CycleTest, SupplierDocumentsAlwaysTakeTheirPartyFromTheSuppliers)
{
    // Restricted to the supplier kinds. Part of the name is enough for the lookup, and the number
    // 6 shows that the party was found in TbFR.
    for (int sorte : {5, 8, 9}) {
        Ouvrir(sorte, [&](TFrmListSaiFre &h) {
            EXPECT_EQ(h.IdTypeTiers, 2);
            EXPECT_EQ(h.IdTableTiers, u"TbFR"_s);
            ui::TypeText(h.EdtChxClient, u"Minoterie"_s);
            QTest::keyClick(h.EdtChxClient, Qt::Key_Return);
            EXPECT_EQ(h.LblIdClt->Caption(), u"6"_s) << sorte;
        });
    }
}

// Not a check: with QUIVANE_SHOTS set to a folder, pictures of the cycle
// as a person sees it, for an invoice and for a purchase invoice: the
// header step, the line dialog, the editor, the split dialog.
TEST_F(CycleTest, Pictures)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    // Pending events are handled first so that the picture shows the form's current state. With no
    // folder set, the grab still runs and is checked, but nothing is saved.
    const auto garder = [&](QWidget &w, const QString &Nom) {
        QCoreApplication::processEvents();
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty())
            shot.save(u"%1/cycle_%2.png"_s.arg(folder, Nom));
    };
    for (const char16_t *commande : {u"QBtnAClick", u"LancementAchats"}) {
        const bool achat = QString::fromUtf16(commande) == u"LancementAchats"_s;
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
            RemplirEntete(h, achat ? u"Minoterie Le Bihan"_s : u"Boulangerie Martin"_s);
            garder(h, achat ? u"entete_achat"_s : u"entete_facture"_s);
            host.OnForm<TListFact>([&](TListFact &f) {
                f.resize(1384, 761);
                if (achat) {
                    host.OnForm<TFrmLigneAchat>([&](TFrmLigneAchat &d) {
                        // Only 100 of the 120 is allocated, so the picture of the editor shows a
                        // split in progress. This invoice is not saved.
                        d.EdtHtAffect->SetText(u"100,00"_s);
                        garder(d, u"ligne_achat"_s);
                        d.BtnModifLgAchat->click();
                    });
                    f.NextGrid1->SetSelectedRow(3);
                    ui::Fire(f.NextGrid1->OnDblClick);
                    garder(f, u"editeur_achat"_s);
                } else {
                    host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                        ui::TypeText(d.EdtRechPrdt, u"Ramettes"_s);
                        QTest::keyClick(d.EdtRechPrdt, Qt::Key_Return);
                        // The same entry as AjouterLigne, written out here because the picture has
                        // to be taken between filling the dialog and confirming it.
                        for (const auto &[e, t] : {std::pair{d.EdtQte, u"2"_s}, {d.EdtPU, u"50,00"_s}}) {
                            e->setFocus();
                            e->SetText(t);
                            ui::RunHandler(e->OnExit);
                        }
                        garder(d, u"ligne"_s);
                        d.BtnValidB->click();
                    });
                    f.BtnAjoutLigne->click();
                    garder(f, u"editeur_facture"_s);
                }
                // The editor is closed without using its save button, so the answer has to be
                // ready for the question that closing brings up.
                host.Answer(ui::mrYes);
                f.Close();
            });
            h.NxToolButton6->click();
            host.Answer(ui::mrYes);
            h.Close();
        });
        ExecuterCommande(principal, QString::fromUtf16(commande));
    }
}

} // namespace
