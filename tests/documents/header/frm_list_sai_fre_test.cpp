#include <QTest>

#include "app/principal/registry_store.h"
#include "documents/frm_adress_liste.h"
#include "tests/documents/header_fixture.h"
#include "tools/lookup_lists/frm_chx_div.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Editeur() has to be called before each validation that is expected to succeed, as one call
// covers one opening of the editor. A validation expected to fail is made without it, and the size
// of Remises shows that the editor stayed closed.
class HeaderStepTest : public HeaderTest {
protected:
    // A billing address and a document dated 2 March 2026, due the same day.
    static void Remplir(TFrmListSaiFre &f)
    {
        // The address is typed without choosing a customer, which is enough for the header to be
        // accepted.
        f.EdtListARapNom->SetText(u"Chez Paul"_s);
        f.EdtRapCP->SetText(u"69001"_s);
        f.EdtRapVille->SetText(u"Lyon"_s);
        Dater(f, 2, 3, 2026, 2, 3, 2026);
    }
    // Months are given from 1 and the lists count from 0, hence the minus one. The year is found
    // by its text, so it must be one the list holds. Tests that need a due date recalculated call
    // the form's handler themselves afterwards.
    static void Dater(TFrmListSaiFre &f, int J, int M, int A, int JE, int ME, int AE)
    {
        f.EdtJour->SetText(TPrincipal::AddLeadingZeros(QString::number(J), 2));
        f.CbxMois->SetItemIndex(M - 1);
        f.CbxAn->SetItemIndex(f.CbxAn->findText(QString::number(A)));
        f.EdtJourEch->SetText(TPrincipal::AddLeadingZeros(QString::number(JE), 2));
        f.CbxMoisEch->SetItemIndex(ME - 1);
        f.CbxAnEch->SetItemIndex(f.CbxAnEch->findText(QString::number(AE)));
    }
    static void Entree(ui::Edit *e) { QTest::keyClick(e, Qt::Key_Return); }

    // The next editor the header step opens records what it was handed and
    // who opened it, and is closed at once.
    void Editeur()
    {
        host.OnForm<TListFact>([this](TListFact &e) {
            // Copied, because the editor is closed two lines further on.
            Remises.push_back(e.Remise);
            Entetes.push_back(e.Entete);
            e.Close();
        });
    }
    // One entry for each editor opened, oldest first.
    std::vector<TRemiseEditeur> Remises;
    // Addresses of the header forms, meant for comparison while the header is still open.
    std::vector<const TFrmListSaiFre *> Entetes;
};

TEST_F(HeaderStepTest, NewInvoiceFindsTheCustomerAndHandsTheHeaderToTheEditor)
{
    // With the invoice lines and the number sequence emptied, the first number given is certain to
    // be 1.
    Exec(u"DELETE FROM TbLgFr"_s);
    Exec(u"DELETE FROM TbSeq"_s);
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    Client(u"6"_s, u"Épicerie Durand"_s, u"13001"_s, u"Marseille"_s);
    // Read from the company's settings, so the table name expected below is not tied to one
    // series.
    const QString serie = LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s);
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        EXPECT_EQ(f.windowTitle(), u"Création / Modification d'une facture."_s);
        EXPECT_EQ(f.NxGroupHeader1->Caption(), u"  FACTURE - CRÉATION"_s);
        EXPECT_EQ(f.IdRefCrDoc->Caption(), u"1"_s);
        EXPECT_EQ(f.EdtRefSeq->Caption(), u"1"_s);
        // The full name fits a single customer, so the card is loaded directly and no picker is
        // needed.
        ui::TypeText(f.EdtChxClient, u"Boulangerie Martin"_s);
        Entree(f.EdtChxClient);
        EXPECT_EQ(f.LblIdClt->Caption(), u"5"_s);
        EXPECT_EQ(f.EdtRapVille->Text(), u"Paris"_s);
        Dater(f, 2, 3, 2026, 1, 4, 2026);
        Editeur();
        f.NxToolButton6->click();
        ASSERT_EQ(Remises.size(), 1u);
        const TRemiseEditeur r = Remises.at(0);
        EXPECT_EQ(r.IdNumDoc, u"1"_s);
        EXPECT_EQ(r.LblIdSeq, u"1"_s);
        EXPECT_EQ(r.LblIdCltFr, u"5"_s);
        EXPECT_EQ(r.Nom1, u"Boulangerie Martin"_s);
        EXPECT_EQ(r.Cp1, u"75011"_s);
        EXPECT_EQ(r.Ville1, u"Paris"_s);
        EXPECT_EQ(r.IdNomTableTva, serie);
        EXPECT_EQ(r.IdSelectTva, u"HT"_s);
        // The same day is handed over in three forms, for display, for SQL and as a sortable
        // string; a change to one must be made to the others.
        EXPECT_EQ(r.LgDateDocStd, u"02/03/2026"_s);
        EXPECT_EQ(r.LgDateDocIso, u"2026-03-02"_s);
        EXPECT_EQ(r.LgDateStringDoc, u"20260302"_s);
        EXPECT_EQ(r.LgDateEchStd, u"01/04/2026"_s);
        EXPECT_EQ(r.LgDateEchIso, u"2026-04-01"_s);
        // ISO week 1 of 2026 starts on Monday 29 December 2025. 2 March is 63 days later, nine
        // full weeks, so it opens week 10.
        EXPECT_EQ(r.LgDateIdSemaine, u"10"_s);
        EXPECT_EQ(r.Sorte, sortes::Facture);
        EXPECT_EQ(r.IdTypeAction, u"C"_s);
        EXPECT_EQ(r.IdWTableLnDoc, u"TbLgFr"_s);
        // The header keeps a copy of what it last handed over, and it must equal what the editor
        // received.
        EXPECT_EQ(r, f.DerniereRemise);
        EXPECT_EQ(Entetes[0], &f);
        // The editor came back unsaved: the party is kept for the next try.
        Editeur();
        f.NxToolButton6->click();
        ASSERT_EQ(Remises.size(), 2u);
        EXPECT_EQ(Remises.at(1).LblIdCltFr, u"5"_s);
        // A name typed over the chosen one is a party without a card.
        f.EdtListARapNom->SetText(u"Boulangerie Martin et Fils"_s);
        Editeur();
        f.NxToolButton6->click();
        // The customer number goes back to 0, so the document is not attached to a card whose name
        // it no longer carries.
        EXPECT_EQ(Remises.back().LblIdCltFr, u"0"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(Textes().back(), u"Voulez-vous quitter la saisie en cours ?"_s);
    EXPECT_EQ(Values(u"SELECT IdSeq FROM TbSeq"_s), QStringList{u"1"_s});
    // Leaving without saving keeps the row of number 1 but clears its in-progress mark.
    EXPECT_EQ(Values(u"SELECT EnCours FROM TbSeq"_s), QStringList{u"<NULL>"_s});
    // The abandoned number is not given again: the next header gets 2.
    Ouvrir(1, [&](TFrmListSaiFre &f) { EXPECT_EQ(f.EdtRefSeq->Caption(), u"2"_s); });
}

TEST_F(HeaderStepTest, SeveralMatchesOpenThePickerWhichWritesBackThroughTheTarget)
{
    Client(u"12"_s, u"Alpha"_s, u"75001"_s, u"Paris"_s);
    Client(u"120"_s, u"Beta"_s, u"44000"_s, u"Nantes"_s);
    // Stands in for the party picker and plays its part: it finds the header through R.Cible,
    // hands it the chosen party, then asks it to refresh its controls. Nothing is written unless
    // the target and the search text are as expected, so a wrong request shows up in the checks
    // below.
    FauxFormulaire selecteur(u"TFrmChxLwBis"_s, [](const TFormRequest &R) {
        auto *cible = dynamic_cast<TPartyPickTarget *>(R.Cible);
        const auto *o = R.Remis<TOuvertureListeTiers>();
        if (cible && o && o->Recherche == u"12"_s) {
            cible->RecevoirTiers({u"120"_s, u"Beta"_s, QString(), QString(), QString(), u"44000"_s, u"Nantes"_s,
                                  u"France"_s, QString()});
            cible->ChgtChoixTiersMajCtrls(u"120"_s);
        }
        return 1;
    });
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        EXPECT_TRUE(f.sBtnChoixListCltFr->isEnabled());
        // "12" fits customers 12 and 120, so the form cannot choose by itself.
        ui::TypeText(f.EdtChxClient, u"12"_s);
        Entree(f.EdtChxClient);
        ASSERT_EQ(selecteur.Requetes.size(), 1u);
        const auto *liste = selecteur.Requetes[0].Remis<TOuvertureListeTiers>();
        ASSERT_NE(liste, nullptr);
        // The picker is asked for a party to put on a document, not for a card to edit, and among
        // customers, type 1.
        EXPECT_FALSE(liste->Fiche);
        EXPECT_EQ(liste->Mode, TModeTiers::Document);
        EXPECT_EQ(liste->IdTypeTiers, 1);
        EXPECT_EQ(f.LblIdClt->Caption(), u"120"_s);
        // The search text gives way to "..." once a party is chosen, while the name and address go
        // to their own fields.
        EXPECT_EQ(f.EdtChxClient->Text(), u"..."_s);
        EXPECT_EQ(f.EdtRapVille->Text(), u"Nantes"_s);
        EXPECT_EQ(f.EdtMemoRechTiers->Text(), u"Beta"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, WithoutThePickerItsButtonsAreDisabledAndNoMatchLeavesTheHeader)
{
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        // These buttons open forms that are not registered here, so they are disabled when the
        // step opens.
        EXPECT_FALSE(f.sBtnChoixListCltFr->isEnabled());
        EXPECT_FALSE(f.SBtnCreaNvFRCLOuvFrm->isEnabled());
        EXPECT_FALSE(f.BtnAjoutEch->isEnabled());
        EXPECT_TRUE(f.BtnEtatComt->isEnabled()); // the state and comment form is registered
        ui::TypeText(f.EdtChxClient, u"Zzz"_s);
        // Yes is answered, but there is no registered form to create the card in. The header must
        // then stay as it was, with customer 0 and the typed text still in place.
        host.Answer(ui::mrYes);
        Entree(f.EdtChxClient);
        EXPECT_EQ(Textes().back(), u"Ce client n'existe pas - Souhaitez-vous le créer maintenant ?"_s);
        EXPECT_EQ(f.LblIdClt->Caption(), u"0"_s);
        EXPECT_EQ(f.EdtChxClient->Text(), u"Zzz"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, AutomaticCreationInAnEmptyTableGivesCustomerOneWithItsCountry)
{
    Exec(u"DELETE FROM TbCLT"_s);
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        // The first click comes with the fields empty: the message names what is required, and no
        // question is asked.
        f.SBtnAjoutTiersAutom->click();
        EXPECT_EQ(Textes().back(),
                  u"[Informations insuffisantes]\rMerci d'indiquer le nom, le code postal et la ville."_s);
        f.EdtListARapNom->SetText(u"L'Atelier"_s);
        f.EdtRapCP->SetText(u"35000"_s);
        f.EdtRapVille->SetText(u"Rennes"_s);
        f.EdtPaysTiers->SetText(u"France"_s);
        host.Answer(ui::mrYes);
        f.SBtnAjoutTiersAutom->click();
        EXPECT_EQ(Textes().back(), u"Le client n° 1 vient d'être crée.\r"_s);
        EXPECT_EQ(f.LblIdClt->Caption(), u"1"_s);
        EXPECT_EQ(f.EdtChxClient->Text(), u"..."_s);
    });
    EXPECT_EQ(Values(u"SELECT TbDCF_Nom FROM TbCLT"_s), QStringList{u"L'Atelier"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_Visible FROM TbCLT"_s), QStringList{u"Y"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_Pays FROM TbCLT"_s), QStringList{u"France"_s});
    // A field left empty is stored as null, not as an empty string.
    EXPECT_EQ(Values(u"SELECT TbDCF_Tel FROM TbCLT"_s), QStringList{u"<NULL>"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, DueDateFromATermDayPaddingAndTheAmountEdit)
{
    Ouvrir(9, [&](TFrmListSaiFre &f) {
        // Kind 9 is a purchase invoice: its amount is typed here, and the list of models is
        // hidden.
        EXPECT_TRUE(f.EdtMontantFreFr->isVisibleTo(&f));
        EXPECT_FALSE(f.CbxChoixModele->isVisibleTo(&f));
        EXPECT_EQ(f.IdRbtnExoTva, u"54"_s);
        f.EdtJour->SetText(u"31"_s);
        f.CbxMois->SetItemIndex(0);
        f.CbxAn->SetItemIndex(f.CbxAn->findText(u"2025"_s));
        f.CbxEchJours->SetItemIndex(f.CbxEchJours->findText(u"30 Jours"_s));
        // Called by hand after the index is set. 31 January 2025 plus 30 days passes the 28 days
        // of February and gives 2 March.
        f.CbxEchJoursChange();
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"02/03/2025"_s);
        EXPECT_EQ(f.EdtJourEch->Text(), u"02"_s);
        // 31 February is refused and shows no due date; a term chosen after
        // a refused due date takes the red off the list.
        f.CbxMois->SetItemIndex(1);
        // Returns false because the handler stops at the impossible date. Two messages are left,
        // first the cause and then the due date that could not be computed, so they are read from
        // the end of the list.
        EXPECT_FALSE(ui::RunHandler([&] { f.CbxEchJoursRepercution(); }));
        ASSERT_GE(Textes().size(), 2);
        EXPECT_EQ(Textes().at(Textes().size() - 2), u"[Date du document]\rVérifiez la validité des dates."_s);
        EXPECT_EQ(Textes().back(), u"La variable Ech ne peut être mise à jour [Chgt Cbx Ech]"_s);
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"00/00/0000"_s);
        f.MontrerModeEch(u"2"_s, false);
        // 31 February again, this time as a stored due date: it is refused and the list is
        // coloured, which gives the next choice something to clear.
        EXPECT_FALSE(ui::RunHandler([&] { f.AAAAAMMDDToDateEch(u"20250231"_s); }));
        EXPECT_FALSE(f.CbxEchJours->styleSheet().isEmpty());
        f.CbxMois->SetItemIndex(0);
        f.CbxEchJours->SetItemIndex(f.CbxEchJours->findText(u"30 Jours"_s));
        f.CbxEchJoursChange();
        EXPECT_TRUE(f.CbxEchJours->styleSheet().isEmpty());
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"02/03/2025"_s);
        f.EdtJour->SetText(u"7"_s);
        f.CtrlEtFormatDecTxRecup(f.EdtJour);
        EXPECT_EQ(f.EdtJour->Text(), u"07"_s);
        // From here on, the amount edit. A typed point becomes the decimal comma at once; the two
        // decimals are added later by CtrlEtFormatDec().
        f.EdtMontantFreFr->setFocus();
        ui::TypeText(f.EdtMontantFreFr, u"12.5"_s);
        EXPECT_EQ(f.EdtMontantFreFr->Text(), u"12,5"_s);
        f.CtrlEtFormatDec(f.EdtMontantFreFr);
        EXPECT_EQ(f.EdtMontantFreFr->Text(), u"12,50"_s);
        // The cent of the digits typed, however many: never a double's.
        for (const QString &t : {u"2,675"_s, u"2,6750000000"_s}) {
            f.EdtMontantFreFr->selectAll();
            ui::TypeText(f.EdtMontantFreFr, t);
            f.CtrlEtFormatDec(f.EdtMontantFreFr);
            EXPECT_EQ(f.EdtMontantFreFr->Text(), u"2,68"_s) << t.toStdString();
        }
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

// The "+" beside each list opens the lookup list editor. Left with Escape,
// or after a new entry was created in it, the list is filled again and shows
// the customer's entry still, the due date computed from it with it.
TEST_F(HeaderStepTest, ThePlusOfAListKeepsTheEntryItShowed)
{
    RegisterWithRequest<TFrmChxDiv>(formes::ListesDiverses);
    // Removes the registration however the test ends, also when a failed ASSERT returns early.
    const struct Retrait {
        ~Retrait() { TFormOpeners::Instance().Unregister(formes::ListesDiverses); }
    } retrait;
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    // Key 10 is the term "45 Jours" and key 2 the payment mode "Carte Bancaire", as the checks on
    // the lists show.
    Exec(u"UPDATE TbCLT SET TbDCF_Ech_Rglt = 10, TbDCF_Ech_Onglet1D2C = 2, TbDCF_Mode_Rglt = 2 "
         u"WHERE TbDCF_NmIdCltFr = 5"_s);
    const auto echap = [](TFrmChxDiv &d) { QTest::keyClick(&d, Qt::Key_Escape); };
    // Returns a script that runs later, so the name is captured by value. Escape comes after the
    // validation and only leaves the dialog; the entry is already created.
    const auto creer = [](const QString &Designation) {
        return [Designation](TFrmChxDiv &d) {
            d.XDesignation->SetText(Designation);
            // The value field is shown for terms, which need a number of days, and not for payment
            // modes.
            if (d.XValeurC->isVisibleTo(&d))
                d.XValeurC->SetText(u"60"_s);
            QTest::mouseClick(d.BtnValider, Qt::LeftButton);
            QTest::keyClick(&d, Qt::Key_Escape);
        };
    };
    Ouvrir(3, [&](TFrmListSaiFre &f) {
        ui::TypeText(f.EdtChxClient, u"Boulangerie Martin"_s);
        Entree(f.EdtChxClient);
        f.EdtJour->SetText(u"26"_s);
        f.CbxMois->SetItemIndex(11);
        f.CbxAn->SetItemIndex(f.CbxAn->findText(u"2026"_s));
        // Computes the due date from fields set by code: 26 December 2026 plus 45 days is 9
        // February 2027.
        f.EssaiEncodeDateEch();
        ASSERT_EQ(f.CbxEchJours->Text(), u"45 Jours"_s);
        ASSERT_EQ(f.LblEquivDateEchJours->Caption(), u"09/02/2027"_s);
        ASSERT_EQ(f.CbxPmt->Text(), u"Carte Bancaire"_s);
        const struct {
            const char *Cas;
            ui::Button *Plus;
            ui::ComboBox *Liste;
            QString Montre, Cree;
            // The four cases run one after the other on the same open header, so each starts from
            // what the last one left, including entries it created.
            std::function<void(TFrmChxDiv &)> Travail;
        } cas[] = {{"échéance, Escape", f.BtnAjoutEch, f.CbxEchJours, u"45 Jours"_s, {}, echap},
                   {"échéance, création", f.BtnAjoutEch, f.CbxEchJours, u"45 Jours"_s, u"60 Jours"_s,
                    creer(u"60 Jours"_s)},
                   {"paiement, Escape", f.BtnAjoutModPmt, f.CbxPmt, u"Carte Bancaire"_s, {}, echap},
                   {"paiement, création", f.BtnAjoutModPmt, f.CbxPmt, u"Carte Bancaire"_s, u"Virement"_s,
                    creer(u"Virement"_s)}};
        for (const auto &c : cas) {
            SCOPED_TRACE(c.Cas);
            host.OnForm<TFrmChxDiv>(c.Travail);
            QTest::mouseClick(c.Plus, Qt::LeftButton);
            // The list has been refilled, yet it shows the customer's entry and not the one just
            // created.
            EXPECT_EQ(c.Liste->Text(), c.Montre);
            EXPECT_TRUE(c.Liste->isEnabled());
            if (!c.Cree.isEmpty()) {
                EXPECT_GE(c.Liste->findText(c.Cree), 0);
            }
            // Keys are compared, not positions, because a new entry can shift the positions in the
            // list.
            EXPECT_EQ(f.IdCbxNbJoursEch, u"10"_s);
            EXPECT_EQ(f.RetourChgtTiersEch, u"10"_s);
            EXPECT_EQ(f.EdtReportModePmt->Text(), u"2"_s);
            EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"09/02/2027"_s);
        }
        // "< non déterminé >" chosen stays chosen; the company's default
        // term does not come back in its place.
        EcritRegistreDoss(u"Doss_IdEchDefaut"_s, u"7"_s);
        f.CbxEchJours->SetItemIndex(0);
        host.OnForm<TFrmChxDiv>(echap);
        QTest::mouseClick(f.BtnAjoutEch, Qt::LeftButton);
        EXPECT_EQ(f.CbxEchJours->ItemIndex(), 0);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, VatRegimeModelBasisAndTheBasisOfAnOrder)
{
    EcritRegistreDoss(u"Doss_IdTvaDebExoEnc"_s, u"51"_s);
    EcritRegistreDoss(u"Doss_MsgTvaValYN"_s, u"N"_s);
    Exec(u"INSERT INTO TbListModDoc (IdRef, Designation, Visible, VsblDoc1, InfosPrixLgnHtTtc) "
         u"VALUES (1, 'Abonnement', 'Y', 'Y', 'TTC')"_s);
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        EXPECT_TRUE(f.RbtnChxExoTvaOUI->Checked());
        EXPECT_EQ(f.IdRbtnExoTva, u"51"_s);
        f.RbtnChxExoTvaNON->click();
        EXPECT_EQ(f.IdRbtnExoTva, u"52"_s);
        // One entry for no model plus the one model offered for invoices.
        ASSERT_EQ(f.CbxChoixModele->Count(), 2);
        f.CbxChoixModele->SetItemIndex(1);
        f.CbxChoixModeleChange();
        EXPECT_TRUE(f.RbtnChxTvaTTC->Checked());
        // The lines of a model are priced on its own basis, so choosing one sets TTC and locks the
        // choice.
        EXPECT_FALSE(f.GbxChxHtTtc->isEnabled());
        EXPECT_EQ(f.DdeModele, u"Y"_s);
        f.CbxChoixModele->SetItemIndex(0);
        f.CbxChoixModeleChange();
        EXPECT_TRUE(f.GbxChxHtTtc->isEnabled());
        // Leaving the model unlocks the choice but does not put the earlier basis back.
        EXPECT_TRUE(f.RbtnChxTvaTTC->Checked());
    });
    Ouvrir(5, [&](TFrmListSaiFre &f) {
        // Kind 5 works with suppliers: another party table, and party type 2.
        EXPECT_EQ(f.IdTableTiers, u"TbFR"_s);
        EXPECT_EQ(f.IdTypeTiers, 2);
        Remplir(f);
        // TTC is ticked on purpose: for this kind the editor must receive HT whatever is ticked.
        f.RbtnChxTvaTTC->click();
        Editeur();
        f.NxToolButton6->click();
    });
    ASSERT_EQ(Remises.size(), 1u);
    EXPECT_EQ(Remises[0].IdSelectTva, u"HT"_s);
    EXPECT_EQ(Remises[0].IdWTableTiers, u"TbFR"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, DateWindowRefusesFourTimesThenLetsTheDatePass)
{
    // The accepted range is counted from this day: 9 May 2026 is 60 days after it and 15 November
    // 2024 is 480 days before it.
    clock.Now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        Remplir(f);
        // The last accepted day, so the editor opens without a message.
        Dater(f, 9, 5, 2026, 9, 5, 2026);
        Editeur();
        f.NxToolButton6->click();
        EXPECT_EQ(Remises.size(), 1u);
        Dater(f, 10, 5, 2026, 10, 5, 2026);
        // One day too late. No editor is queued in the loop, and the count staying at 1 shows that
        // none was opened.
        for (int i = 0; i < 4; ++i) {
            f.NxToolButton6->click();
            EXPECT_EQ(Remises.size(), 1u) << i;
            EXPECT_TRUE(Textes().back().startsWith(u"La date [ 10/05/2026 ] du document n'est pas correcte."_s));
            EXPECT_TRUE(Textes().back().contains(
                u"La date doit se situer entre le : 15/11/2024 et le : 09/05/2026 ."_s));
        }
        // The fifth try on the same date goes through, so the editor has to be expected again.
        Editeur();
        f.NxToolButton6->click();
        EXPECT_EQ(Remises.size(), 2u);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, ChecksOfTheHeaderStopTheValidation)
{
    Ouvrir(9, [&](TFrmListSaiFre &f) {
        // Due the day before the document's own date, with no name and no amount: several checks
        // would fail, which shows their order.
        Dater(f, 2, 3, 2026, 1, 3, 2026);
        f.NxToolButton6->click();
        EXPECT_EQ(Textes().back(), u"Vérifiez la date d'échéance avant de valider.\rLa date d'échéance est inférieure "
                                   u"à la date du document."_s);
        // Nothing was typed in between, yet this click gets past the due date and stops at the
        // missing name.
        f.NxToolButton6->click();
        EXPECT_EQ(Textes().back(), u"Indiquer un nom de fournisseur. Ou faire une recherche ...\r"_s);
        Remplir(f);
        f.NxToolButton6->click();
        EXPECT_EQ(Textes().back(), u"Saisir le montant TTC de la facture. [mettre valeur TTC à 0 si nécessaire].\r"_s);
        f.EdtMontantFreFr->SetText(u"120,00"_s);
        f.EdtRefFreFr->SetText(u"FA-42"_s);
        // The stored name is handed to the editor as the name of the VAT table, so a value that is
        // not a plain series name has to stop the validation.
        EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva001; DROP"_s);
        f.NxToolButton6->click();
        EXPECT_EQ(Textes().back(), u"Base Tva non identifiable - Créer des bases tva et recommencez l'opération."_s);
        EXPECT_TRUE(Remises.empty());
    });
    // The prefix takes 10 characters and the suffix 2, which leaves 3 of the 15 for the part
    // between them.
    EcritRegistreDoss(u"Doss_AvantId1B"_s, u"FACTURE-20"_s);
    EcritRegistreDoss(u"Doss_ApresId1B"_s, u"-A"_s);
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        Remplir(f);
        f.NxToolButton6->click();
        EXPECT_TRUE(Textes().back().startsWith(u"Le numéro du document [ FACTURE-20"_s));
        EXPECT_TRUE(Textes().back().endsWith(u"-A ] est trop long : 15 caractères au plus.\r"_s));
        EXPECT_TRUE(Remises.empty());
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, AdditionalInformationStartsFromTheHeaderAndWritesItBack)
{
    Ouvrir(1, [&](TFrmListSaiFre &f) {
        // Set directly in the header's members, which the dialog reads when it opens.
        f.LFNom2 = u"Entrepôt"_s;
        f.LFVille2 = u"Lille"_s;
        f.LFPays2 = u"France"_s;
        host.OnForm<TFrmAdressListe>([&](TFrmAdressListe &d) {
            EXPECT_EQ(d.windowTitle(), u"Informations complémentaires ..."_s);
            EXPECT_EQ(d.EdtICNom->Text(), u"Entrepôt"_s);
            EXPECT_EQ(d.EdtICVille->Text(), u"Lille"_s);
            // The town and country are still filled, so an empty name is refused and the dialog
            // stays open. The same button succeeds once a name is back.
            d.EdtICNom->SetText(QString());
            d.sSpeedButton2->click();
            EXPECT_TRUE(d.isVisible());
            d.EdtICNom->SetText(u"Dépôt Nord"_s);
            d.EdtICTxtA->SetText(u"Livraison le matin"_s);
            d.sSpeedButton2->click();
        });
        f.sButton2->click();
        EXPECT_EQ(f.LFNom2, u"Dépôt Nord"_s);
        // The country was not touched in the dialog and must come back unchanged.
        EXPECT_EQ(f.LFPays2, u"France"_s);
        EXPECT_EQ(f.IdMessageHautA, u"Livraison le matin"_s);
        EXPECT_EQ(f.EdtInfAdrLivLB->Text(), u"Dépôt Nord"_s);
    });
    EXPECT_TRUE(Textes().contains(u"Précisez un nom ou effacer les données non utilisées ... Merci.\r"_s));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

// Not a check: with QUIVANE_SHOTS set to a folder, pictures of the header
// step (invoice, purchase invoice) at both sizes and of the information
// dialog.
// Nothing is written into a consulted archive: abandoning a new header only
// asks the closing question, and closes.
// The example invoice is dated 20 August 2021, due 19 September 2021:
// years the year lists, which start from last year, do not hold.
TEST_F(HeaderStepTest, AnOldDocumentOpenedForModificationKeepsItsYears)
{
    Client(u"1"_s, u"Chez Paul"_s, u"69001"_s, u"Lyon"_s);
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_Date_Doc_Str, TbDoc_Date_Ech_Str, "
         u"TbDoc_Ech_Onglet1D2C, TbDoc_Validee) VALUES (1, 1, '20210820', '20210919', '1', 'N')"_s);
    // The checks are inside the script, so without this flag the test would pass if the form did
    // not open.
    bool vu = false;
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &f) {
        vu = true;
        EXPECT_EQ(f.EdtJour->Text(), u"20"_s);
        EXPECT_EQ(f.CbxMois->Text(), u"Aout"_s);
        EXPECT_EQ(f.CbxAn->Text(), u"2021"_s);
        // The missing year is added at its place in the order, not appended at the end.
        EXPECT_EQ(f.CbxAn->Item(0), u"2021"_s) << "in order, before last year";
        EXPECT_EQ(f.CbxAnEch->Text(), u"2021"_s);
        EXPECT_EQ(f.EdtJourEch->Text(), u"19"_s);
        host.Answer(ui::mrYes);
        f.Close();
    });
    // Opened by its named values: action "M" with the document and customer keys makes the step
    // load a stored invoice instead of starting a new one.
    TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                  {{u"IdTypeDocTrait"_s, u"1"_s},
                                   {u"EdtTypeAction"_s, u"M"_s},
                                   {u"IdTypeTiers"_s, u"1"_s},
                                   {u"IdDocEnModif"_s, u"1"_s},
                                   {u"IdCltFeurEnModif"_s, u"1"_s}});
    EXPECT_TRUE(vu);
    // The date controls are filled one by one while loading, and no half-filled date may raise a
    // warning on the way.
    for (const QString &t : Textes())
        EXPECT_FALSE(t.contains(u"Vérifiez la validité des dates."_s) || t.contains(u"[Chgt Cbx Ech]"_s))
            << t.toStdString();
}

TEST_F(HeaderStepTest, AbandoningANewHeaderInAConsultedArchiveClosesIt)
{
    // Emptied before the database is closed and reopened read-only, since the deletion could not
    // be written afterwards.
    Exec(u"DELETE FROM TbSeq"_s);
    principal.KLDDatabase1->Close();
    principal.KLDDatabase1->SetReadOnly(true);
    principal.ConsultArchiveYN = u"Y"_s;
    bool ferme = false;
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &f) {
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.NxToolButton5, Qt::LeftButton);
        // Noted inside the script, while the form can still be asked.
        ferme = !f.isVisible();
    });
    TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                  {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"1"_s}});
    EXPECT_TRUE(ferme);
    ASSERT_EQ(Textes().size(), 2);
    EXPECT_TRUE(Textes()[0].startsWith(u"[Attention: La consultation d'archives est activée...]"_s));
    EXPECT_EQ(Textes()[1], u"Voulez-vous quitter la saisie en cours ?"_s);
    // A new header normally takes a number in TbSeq; here the table must stay empty.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbSeq"_s), QStringList{u"0"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// Keys typed in the header step as a user types them, the window active, so
// that leaving a field counts (under a window system too).
class HeaderStepKeyboard : public HeaderStepTest {
protected:
    // The day typed into the day edit after a click on it, then Tab.
    static void Jour(TFrmListSaiFre &f, const QString &Jour)
    {
        QTest::mouseClick(f.EdtJour, Qt::LeftButton);
        QTest::keyClicks(f.EdtJour, Jour);
        QTest::keyClick(f.EdtJour, Qt::Key_Tab);
    }
};

// After a quote is saved, "Nouvelle Saisie" empties the day: no due date is
// shown beside the next customer's term until a day is typed, and the one
// typed gives the due date of that term.
TEST_F(HeaderStepKeyboard, ANewEntryShowsNoDueDateUntilItsDayIsTyped)
{
    clock.Now = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    Client(u"6"_s, u"Épicerie Durand"_s, u"13001"_s, u"Marseille"_s);
    // Two different terms, 45 days for the first customer and 30 for the second, so a date kept
    // from the first would be noticed.
    Exec(u"UPDATE TbCLT SET TbDCF_Ech_Rglt = 10, TbDCF_Ech_Onglet1D2C = 2 WHERE TbDCF_NmIdCltFr = 5"_s);
    Exec(u"UPDATE TbCLT SET TbDCF_Ech_Rglt = 7, TbDCF_Ech_Onglet1D2C = 2 WHERE TbDCF_NmIdCltFr = 6"_s);
    Ouvrir(3, [&](TFrmListSaiFre &f) {
        // Focus events reach the edits only in an active window, and the Tab key depends on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // Chooses the customer, the month and the year but not the day, which each step below
        // types or leaves empty.
        const auto client = [&](const QString &Nom) {
            ui::TypeText(f.EdtChxClient, Nom);
            Entree(f.EdtChxClient);
            f.CbxMois->SetItemIndex(11);
            f.CbxAn->SetItemIndex(f.CbxAn->findText(u"2026"_s));
        };
        client(u"Boulangerie Martin"_s);
        Jour(f, u"26"_s);
        ASSERT_EQ(f.CbxEchJours->Text(), u"45 Jours"_s);
        ASSERT_EQ(f.LblEquivDateEchJours->Caption(), u"09/02/2027"_s);
        // The editor saves the quote.
        host.OnForm<TListFact>([&](TListFact &e) {
            // Does what saving in the editor does for the header: the document is reported while
            // the editor is still open. The header then shows the page checked below.
            f.AjouterDocumentSaisi(u"1"_s, u"Boulangerie Martin"_s, u"26/12/2026"_s, u"120,00"_s);
            e.Close();
        });
        f.NxToolButton6->click();
        ASSERT_EQ(f.sPageControl1->ActivePageIndex(), f.sPageControl1->indexOf(f.sTabSheet1));

        QTest::mouseClick(f.ToolBtnNvelleSaisie, Qt::LeftButton);
        EXPECT_EQ(f.EdtJour->Text(), QString());
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"00/00/0000"_s);
        client(u"Épicerie Durand"_s);
        EXPECT_EQ(f.CbxEchJours->Text(), u"30 Jours"_s);
        // The term of the second customer is there, but an empty day gives no date to count from.
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"00/00/0000"_s);
        Jour(f, u"26"_s);
        // 26 December 2026 plus 30 days.
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"25/01/2027"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(HeaderStepTest, Pictures)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    // The grab is checked on every run; the file is written only when a folder is given.
    const auto prendre = [&](QWidget &w, const QString &nom) {
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty())
            shot.save(u"%1/%2.png"_s.arg(folder, nom));
    };
    for (int kind : {1, 9})
        Ouvrir(kind, [&](TFrmListSaiFre &f) {
            for (const QSize &s : {QSize(1126, 799), QSize(890, 700)}) {
                f.resize(s);
                // The name carries the kind and the width, so the four pictures of the step do not
                // overwrite one another.
                prendre(f, u"entete_%1_%2"_s.arg(kind).arg(s.width()));
            }
            if (kind == 1) {
                // The dialog is pictured once, for the invoice. Its script is queued before the
                // click and leaves by the other button.
                host.OnForm<TFrmAdressListe>([&](TFrmAdressListe &d) {
                    prendre(d, u"infos_complementaires"_s);
                    d.sSpeedButton1->click();
                });
                f.sButton2->click();
            }
        });
}

} // namespace
