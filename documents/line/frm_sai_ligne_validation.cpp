// The line dialog's amounts, its checks and the rows of the series it
// writes into the editor's grid.

#include <cmath>
#include <exception>
#include <vector>

#include "app/core/values/document_kind.h"
#include "app/core/values/money.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/editor/frm_list_fact.h"
#include "platform/ui/grid.h"
#include "documents/line/frm_sai_ligne.h"
#include "documents/line/line_amounts.h"
#include "documents/number_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

QString Net(const ui::Edit *E) { return E->Text().trimmed(); }

bool Vide(const ui::Edit *E) { return Net(E).isEmpty(); }

// A number of the line's fields; std::invalid_argument when it is none.
double Valeur(const ui::Edit *E)
{
    double v = 0;
    if (!LireNombre(E->Text(), v))
        throw std::invalid_argument("amount");
    return v;
}

// Text that cannot be rounded gives an empty cell instead of stopping the writing of the series.
QString Reformate(const QString &Texte, int Decimales = 2)
{
    return ArrondiTexte(Texte, Decimales).value_or(QString());
}

// Abort does not return, so a check that calls Refus needs no return after it, and the dialog
// stays open since no modal result has been set.
[[noreturn]] void Refus(const QString &Texte)
{
    Principal->TskMessageBox(0, QString(), QString(), Texte, kRemarque, 0);
    ui::Abort();
}

} // namespace

// Normalises one amount field in place or refuses it: on return the field holds a rounded number.
// Spaces go first, so "1 234,5" is read as 1234,5. Unit prices take their decimals from
// ArrondisPuGlob, other fields two.
void TFrmSaiLigne::CtrlEtFormatDec(ui::Edit *Edit, const QString &, const QString &TypeSortie)
{
    Edit->SetColor(Qt::white);
    QString texte = Edit->Text();
    texte.remove(u' ');
    texte = texte.trimmed();
    const bool prix = Edit == EdtPU || Edit == EdtPrxUnitTTC;
    // A number the line's amounts cannot hold exactly (an exponent, more
    // digits that count than a TDecimal keeps) is refused as any other.
    if (TDecimal::Lire(texte)) {
        if (const auto nombre = ArrondiTexte(texte, prix ? DecimalesPrixUnitaire(ArrondisPuGlob) : 2)) {
            Edit->SetText(*nombre);
            return;
        }
    }
    // With "S" an empty field stops the caller with neither message nor red; other empty or wrong
    // values get both.
    if (texte.isEmpty() && TypeSortie == u"S"_s)
        ui::Abort();
    Principal->TskMessageDlgEr(0, QString(), QString(),
                               texte.isEmpty() ? u"Cette valeur ne peut rester vide."_s
                                               : u"La valeur indiquée est incorrecte."_s,
                               ui::MsgDlgType::Error, ui::mbOK, 0);
    Edit->SetColor(Qt::red);
    if (Edit->CanFocus())
        Edit->setFocus();
    if (!texte.isEmpty())
        Edit->selectAll();
    ui::Abort();
}

// Recalculates the total on the side of the line's base once quantity and unit price are filled
// in. An unreadable discount is passed over here without a message, remise keeping its default;
// TentativesCalculsFin is the one that reports it.
void TFrmSaiLigne::TentativesCalculs()
{
    const int sorte = IdTypeDocX.toInt();
    if ((sorte == sortes::BonCommande || sorte == sortes::Reappro) && IdTvaHtTtcSel.isEmpty())
        IdTvaHtTtcSel = u"HT"_s;
    const bool ttc = IdTvaHtTtcSel == u"TTC"_s;
    ui::Edit *pu = ttc ? EdtPrxUnitTTC : EdtPU;
    ui::Edit *total = ttc ? EdtTotTtc : EdtTotHt;
    if (Vide(EdtQte) || Vide(pu))
        return;
    try {
        TDecimal remise;
        try {
            remise = RemiseLigne(EdtRemise->Text());
        } catch (const std::exception &) {
        }
        const double prix = Valeur(pu);
        // A zero price writes a zero total only when it is shown with two, three or four decimals;
        // a bare "0" leaves the total as it was until TentativesCalculsFin.
        if (prix != 0)
            total->SetText(TotalLigne(EdtQte->Text(), pu->Text(), remise).Affiche());
        else if (Net(pu) == u"0,00"_s || Net(pu) == u"0,000"_s || Net(pu) == u"0,0000"_s)
            total->SetText(u"0,00"_s);
    } catch (const std::exception &) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Erreur sur les calculs et montants saisis,\rVérifiez que les montants et valeurs "
                                 u"[Qtés - prix et remise] saisis soient corrects."_s,
                                 u"Remarque ..."_s, 0);
        ui::Abort();
    }
}

// The calculation made at validation, after the checks. Unlike in TentativesCalculs, any zero
// price gives a zero total, and spaces are removed from the total shown.
void TFrmSaiLigne::TentativesCalculsFin()
{
    TDecimal remise;
    try {
        remise = RemiseLigne(EdtRemise->Text());
    } catch (const std::exception &) {
        Principal->TskMessageDlgEr(0, QString(), QString(),
                                   u"Remise Invalide. Merci de saisir une autre valeur. (ou mettre 0)"_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
    }
    const bool ttc = IdTvaHtTtcSel == u"TTC"_s;
    ui::Edit *pu = ttc ? EdtPrxUnitTTC : EdtPU;
    ui::Edit *total = ttc ? EdtTotTtc : EdtTotHt;
    if (Vide(EdtQte) || Vide(pu))
        return;
    try {
        const double prix = Valeur(pu);
        const TMontant t = prix != 0 ? TotalLigne(EdtQte->Text(), pu->Text(), remise) : TMontant();
        total->SetText(t.Affiche().remove(u' '));
    } catch (const std::exception &) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Erreur sur les calculs et montants saisis,\rVérifiez que les montants et valeurs "
                                 u"[Qté et Prix] sont renseignés et corrects."_s,
                                 u"Remarque - Vérifiez les données saisies ..."_s, 0);
        ui::Abort();
    }
}

QString TFrmSaiLigne::CbxTvaYSiAbsentExoAvcDoss()
{
    return AvertissementExoneration(IdExoTva, CbxTxTvaS->Text(), DejaPasseTvaExoMsg);
}

// The first check that fails ends the validation, so their order decides which message is seen.
// After the first three, designation and unit price are either both present or both absent, and a
// designation has a total.
void TFrmSaiLigne::CtrleCommunMdfCrtMsg()
{
    const bool ttc = IdTvaHtTtcSel == u"TTC"_s;
    const QString base = ttc ? u"TTC"_s : u"HT"_s;
    const bool designation = !Vide(EdtEcrLgDesignation);
    ui::Edit *pu = ttc ? EdtPrxUnitTTC : EdtPU;
    ui::Edit *total = ttc ? EdtTotTtc : EdtTotHt;
    // Compared as text: "0,00" counts as no quantity, while a "0" not yet formatted counts as one.
    const bool qte = !Vide(EdtQte) && Net(EdtQte) != u"0,00"_s;
    const QString valeurs = u"Saisir des valeurs (Qté et/ou Prix unitaire).\r[mettre valeur "_s + base +
                            u" à 0 si nécessaire].\r\rVous pouvez aussi annuler l'opération"_s;
    const QString quantiteVide = u"\r[Mettre 1 ou une autre valeur]\r[Rappel: une quantité ne peut être égale à 0]"
                                 u"\r\rVous pouvez aussi annuler l'opération.\r"_s;
    if (designation && Vide(total))
        Refus(valeurs + u".\r"_s);
    if (designation && Vide(pu))
        Refus(valeurs + u" ou supprimer les valeurs [prix unit. et Qté].\r"_s);
    if (!Vide(pu) && !designation)
        Refus(u"Saisir un nom de produit / service.\r[Prix Unit. "_s + base +
              u" renseigné - Nom produit absent].\r\rVous pouvez aussi annuler l'opération.\r"_s);
    if (!Vide(pu) && !qte)
        Refus(u"Quantité vide mais prix unitaire renseigné."_s + quantiteVide);
    if (Vide(pu) && qte)
        Refus(u"Quantité renseignée mais prix unitaire vide.\r[Mettre un prix à 0 ou une autre valeur].\r\rVous "
              u"pouvez aussi annuler l'opération.\r"_s);
    if (designation && Vide(EdtCodeTva))
        Refus(u"Il faut renseigner ou créer un taux de tva.\r[ou une éxonération de tva > 0%] avant de continuer.\rSi "
              u"nécessaire, créez des nouveaux taux de tva...\r"_s);
    if (CbxTvaYSiAbsentExoAvcDoss() == u"Y"_s) {
        // Set before Refus, which does not return; CbxTvaYSiAbsentExoAvcDoss passes it on at the
        // next attempt.
        DejaPasseTvaExoMsg = u"Y"_s;
        Refus(u"La Tva ne semble pas en exonération. \rModifier le taux si nécessaire.\rVoir 'Dossier Paramétrages > "
              u"Onglet > Complément [Tva]' si nécessaire...\r"_s);
    }
    // Without a unit price, a quantity other than "0,00" was refused above and an empty one is
    // refused here, so a series of texts alone passes with "0,00".
    if (Vide(EdtQte)) {
        EdtQte->SetColor(QColor(249, 134, 134));
        Refus(u"Quantité vide."_s + quantiteVide);
    }
    EdtQte->SetColor(Qt::white);
}

bool TFrmSaiLigne::ModeModification() const { return FEditeur.EdtSTyp->Text() == u"M"_s; }

// The order counts: the checks run on what was typed, the total is then recalculated, and the zero
// question is asked on that new total. An empty total asks nothing.
void TFrmSaiLigne::ControlerAvantEcriture()
{
    if (IdTypeDocX == u"8"_s && ReapproPrdtIdentifieStkYN == u"N"_s)
        Refus(u"Ce produit n'est pas stockable ou n'existe pas.\rIl faut que le produit soit stockable (voir fiche "
              u"produit) ou il faut créer ce produit."_s);
    CtrleCommunMdfCrtMsg();
    TentativesCalculsFin();
    const bool ttc = IdTvaHtTtcSel == u"TTC"_s;
    const QString total = Net(ttc ? EdtTotTtc : EdtTotHt);
    if ((total == u"0,00"_s || total == u"0"_s) &&
        Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Le Total de la ligne est égal à 0. Voulez-vous valider et continuer ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
}

void TFrmSaiLigne::BtnValidBClick()
{
    ControlerAvantEcriture();
    ui::Grid &g = *FEditeur.NextGrid1;
    // The series is appended, so the old row count is enough to undo it: 5 rows and a series of 3
    // make 8, and a refusal cuts back to 5.
    const int avant = g.RowCount();
    EcrireSerie();
    // A series TbLW refuses leaves the grid: the two never part, and the
    // dialog stays open to correct it.
    if (!FEditeur.LW_Vers_TBProv(0)) {
        g.setRowCount(avant);
        FEditeur.MajPresentNG();
        ui::Abort();
    }
    // Reached only once TbLW has taken the series, so the totals are never worked out for rows
    // about to be removed.
    SetModalResult(ui::mrOk);
    FEditeur.CalcTvaSql();
}

// Replaces a series inside the grid. With 10 rows and the series in rows 4 to 6, EdtIdLnModif is 4
// and EdtLnDer 7: rows 7 to 9 are put aside in TbLW, rows 4 to 9 are removed, and the new series
// is written from row 4 before the others come back.
void TFrmSaiLigne::sBtnValidModifClick()
{
    ControlerAvantEcriture();
    ui::Grid &g = *FEditeur.NextGrid1;
    // What the grid held, to put back with TbLW if a step below fails.
    std::vector<QStringList> avant;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList ligne;
        for (int c = 0; c < TListFact::NbColonnes; ++c)
            ligne << g.Cell(c, r);
        avant.push_back(ligne);
    }
    // TbLW is left alone by a rewrite that failed, so it is written again
    // only once it no longer holds what the grid held.
    const auto retablir = [&](bool RecrireTbLW) {
        g.ClearRows();
        for (const QStringList &ligne : avant) {
            const int r = g.AddRow();
            for (int c = 0; c < TListFact::NbColonnes; ++c)
                g.SetCell(c, r, ligne[c]);
        }
        if (RecrireTbLW)
            FEditeur.LW_Vers_TBProv(0);
        FEditeur.MajPresentNG();
        // A call to this lambda never comes back, so the steps after a failure are not run.
        ui::Abort();
    };
    // Row numbers count from 0. suivante is the first row after the series; "D" leaves it at -1,
    // meaning that nothing follows and no row has to be put aside.
    int premiere = 0, suivante = -1;
    try {
        premiere = EntierStrict(Net(EdtIdLnModif));
        if (Net(EdtLnDer) != u"D"_s)
            suivante = EntierStrict(Net(EdtLnDer));
    } catch (const std::exception &) {
        ui::Abort();
    }
    // Nothing has been changed yet, so a plain stop is enough. suivante may equal the row count,
    // hence > and not >=.
    if (premiere < 0 || premiere >= g.RowCount() || suivante > g.RowCount())
        ui::Abort();
    // The rows after the series wait in TbLW while the series is rewritten.
    if (suivante >= 0 && !FEditeur.LW_Vers_TBProv(suivante))
        retablir(false);
    {
        // The braces end this GridUpdate before the steps that follow. Rows go from the last
        // upwards, so removing one does not shift those still to be removed.
        ui::GridUpdate maj(g);
        for (int r = g.RowCount() - 1; r >= premiere; --r)
            g.removeRow(r);
        EcrireSerie();
    }
    if (suivante >= 0 && !FEditeur.ReclasstLW(2, g.RowCount(), 0))
        retablir(true);
    // If rows were put aside, TbLW no longer holds the whole old grid and a failure here has to
    // write it again; if none were, it is left alone.
    if (!FEditeur.LW_Vers_TBProv(0))
        retablir(suivante >= 0);
    FEditeur.CalcTvaSql();
    SetModalResult(ui::mrOk);
}

void TFrmSaiLigne::NxToolBtnValiderClick()
{
    if (ModeModification())
        sBtnValidModifClick();
    else
        BtnValidBClick();
}

void TFrmSaiLigne::EcrireSerie()
{
    ui::Grid &g = *FEditeur.NextGrid1;
    using E = TListFact;
    // Every row of the series, title and comments included, carries the document's keys and the
    // product's id and reference. The row number is returned so that the caller can add the cells
    // particular to its type.
    const auto ligne = [&](const QString &Type, const QString &Libre, const QString &Style, const QString &Texte) {
        const int r = g.AddRow();
        g.SetCell(E::ColNmIdDoc, r, FEditeur.IdNumDoc->Caption());
        g.SetCell(E::ColNmIdCltFeur, r, FEditeur.LblIdCltFr->Caption());
        g.SetCell(E::ColAnnee, r, FEditeur.LgDateAnneeDoc);
        g.SetCell(E::ColPositionSeq, r, FEditeur.LblIdSeq->Caption());
        g.SetCell(E::ColPositionSerie, r, QString::number(FEditeur.IdSerie));
        g.SetCell(E::ColPositionTypLgn, r, Type);
        g.SetCell(E::ColLibre, r, Libre);
        g.SetCell(E::ColPositionOdd, r, Style);
        g.SetCell(E::ColDesignation, r, Texte);
        g.SetCell(E::ColNmIdPrdt, r, Net(EdtPrdtBase));
        g.SetCell(E::ColIdPrdtExt, r, Net(EdtPrdtExt));
        return r;
    };
    const bool ttc = IdTvaHtTtcSel == u"TTC"_s;
    ui::GridUpdate maj(g);
    if (!Vide(EdtTitre)) {
        const int r = ligne(u"T"_s, u"1"_s, u"2"_s, Net(EdtTitre));
        g.SetCell(E::ColQte, r, Reformate(EdtQte->Text()));
        g.SetCell(E::ColTxtUnite, r, TexteUnite());
    }
    if (!Vide(EdtEcrLgDesignation)) {
        const int r = ligne(u"P"_s, u"2"_s, u"1"_s, Net(EdtEcrLgDesignation));
        g.SetCell(E::ColQte, r, Net(EdtQte));
        g.SetCell(E::ColTxtUnite, r, TexteUnite());
        g.SetCell(E::ColIdUnite, r, Net(EdtCodeUnite));
        g.SetCell(E::ColPcRemise, r, Net(EdtRemise));
        // Must come before the two stock cells: it puts the user's choice into the flags they are
        // filled from.
        ValidationStkFermeture();
        g.SetCell(E::ColStockablePrev, r, ConversionYNvers12(MvtStkPrevYN));
        g.SetCell(E::ColStockable, r, ConversionYNvers12(MvtStkIciYN));
        const int pu = DecimalesPrixUnitaire(ArrondisPuGlob);
        if (ttc) {
            g.SetCell(E::ColTotalTtc, r, Reformate(EdtTotTtc->Text()));
            g.SetCell(E::ColPuTtc, r, Reformate(EdtPrxUnitTTC->Text(), pu));
            // The rate of the series validated at hand-over, by its code.
            try {
                // On a TTC line the HT total is derived from the TTC total and the rate found for
                // EdtCodeTva in the editor's tax table. If the rate or the total cannot be read,
                // ColTotalHt is not filled and the series is still written.
                const int code = EntierStrict(Net(EdtCodeTva));
                const QString lu = Principal->InterroX(u"Select TbTva_Taux From "_s + FEditeur.IdNomTableTva +
                                                       u" Where TbTva_Id = "_s + QString::number(code));
                const auto taux = TMontant::LireValeur(lu);
                const auto ttcTotal = TMontant::LireValeur(EdtTotTtc->Text());
                if (taux && ttcTotal)
                    g.SetCell(E::ColTotalHt, r, ttcTotal->HorsTaxe(*taux).Affiche());
            } catch (const std::exception &) {
            }
        } else {
            g.SetCell(E::ColTotalHt, r, Reformate(EdtTotHt->Text()));
            g.SetCell(E::ColPuHt, r, Reformate(EdtPU->Text(), pu));
        }
        g.SetCell(E::ColTvaNmTb, r, FEditeur.IdNomTableTva);
        g.SetCell(E::ColImpNmTb, r, u"NoTbImp"_s);
        g.SetCell(E::ColCodeEch, r, FEditeur.LblIdEch->Caption());
        g.SetCell(E::ColCodePmt, r, FEditeur.LblIdPmt->Caption());
        g.SetCell(E::ColDateIsoFmt, r, FEditeur.LgDateDocIso);
        g.SetCell(E::ColIdSemaine, r, FEditeur.LgDateIdSemaine);
        g.SetCell(E::ColIdMois, r, FEditeur.LgDateMoisDoc);
        g.SetCell(E::ColCodeTva, r, Net(EdtCodeTva));
    }
    const ui::Edit *coms[] = {EdtCom1, EdtCom2, EdtCom3, EdtCom4, EdtCom5};
    // Comments are written up to the last one filled in, gaps included: with the first and third
    // filled, the rows are C1, CS, C3 with ColLibre 3, 4, 5, and the fourth and fifth add none.
    int dernier = 0;
    for (int i = 0; i < 5; ++i)
        if (!Vide(coms[i]))
            dernier = i + 1;
    for (int i = 0; i < dernier; ++i) {
        const int r = ligne(Vide(coms[i]) ? u"CS"_s : u"C"_s + QString::number(i + 1), QString::number(i + 3),
                            u"6"_s, Net(coms[i]));
        g.SetCell(E::ColQte, r, Net(EdtQte));
    }
    FEditeur.MajPresentNG();
}

void TFrmSaiLigne::NxToolBtnAnnulerClick() { SetModalResult(ui::mrCancel); }
