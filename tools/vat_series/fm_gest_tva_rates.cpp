// The rates of the series shown in the grid: choosing one, editing, adding,
// deleting it, and the company's default rate.

#include "tools/vat_series/fm_gest_tva.h"

#include <stdexcept>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "tools/number_entry.h"
#include "tools/vat_series/vat_series_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarqueTaux = u"Remarque ..."_s;
const QString kSerieIndisponible = u"Série de taux indisponible. Choisir ou créer une série de taux ...\r"_s;

} // namespace

// Only the answer "Y" means that the rate is free. Any other answer, an empty one included, counts
// as used, so in doubt neither editing nor deletion is offered.
bool TFmGestTva::TauxUtilise(const QString &Code)
{
    return P.ControleIntegriteValeursLngs(u"TbGestTva"_s, NmTableEnModif, Code) != u"Y"_s;
}

// Copies the selected row into the editor and decides whether it may be changed. The selection can
// be absent, for example after the rows are cleared; the editor is then left alone.
void TFmGestTva::GrdTauxSelectCell()
{
    const int r = GrdTaux->SelectedRow();
    if (GrdTaux->RowCount() == 0 || r < 0)
        return;
    EdtNumTaux->SetText(GrdTaux->Cell(0, r));
    EdtIntitule->SetText(GrdTaux->Cell(1, r));
    EdtTaux->SetText(GrdTaux->Cell(2, r));
    const bool visible = GrdTaux->Cell(3, r) == u"Oui"_s;
    (visible ? RbtnVisibleOui : RbtnVisibleNon)->SetChecked(true);
    // A used rate hides the button and shows the three warnings in the same place; a free rate
    // does the reverse.
    const bool utilise = TauxUtilise(GrdTaux->Cell(0, r));
    BtnModifier->setVisible(!utilise);
    for (ui::Label *l : {LblModif1, LblModif2, LblModif3})
        l->setVisible(utilise);
}

void TFmGestTva::BtnModifierClick()
{
    try {
        const QString taux = DeuxDecimales(EdtTaux->Text());
        // The exception is caught at the end of this method, so a rejected rate ends with the same
        // message as a failed update and nothing is written.
        if (taux.isEmpty())
            throw std::invalid_argument("taux");
        EdtTaux->SetText(taux);
        if (TauxSansIntitule(EdtIntitule->Text(), taux)) {
            Remarque(u"Mentionner un intitulé et un taux de tva valide...\r"_s, kRemarqueTaux);
            return;
        }
        const QString intitule = IntituleCourtTaux(EdtIntitule->Text(), taux);
        EdtIntitule->SetText(intitule);
        if (GrdTaux->RowCount() == 0) {
            Remarque(u"Choisir ou Créer une Série de Taux de tva.\r"_s, kRemarqueTaux);
            return;
        }
        const QString code = EdtNumTaux->Text().trimmed();
        if (code.isEmpty()) {
            Remarque(u"Sélectionnez un taux dans la grille avant de valider.\r"_s, kRemarqueTaux);
            return;
        }
        const QString table = SerieTvaSure(*P.qQueryX, NmTableEnModif);
        // The stored value has no spaces, and its comma becomes a point when the decimal setting
        // is "N": "19,60" is then written as "19.60". The field on screen keeps its own form.
        QString valeur = taux;
        valeur.remove(u' ');
        if (P.OK_DECIMAL_THOUSND_YN == u"N"_s)
            valeur.replace(u',', u'.');
        P.MajValeurX(u"Bdd"_s, table, u"TbTva_Taux"_s, valeur, u"TbTva_Id"_s, code);
        P.MajValeurX(u"Bdd"_s, table, u"TbTva_NomCrt"_s, intitule, u"TbTva_Id"_s, code);
        // Only "Non" hides the rate; with neither button checked it is stored as visible.
        P.MajValeurX(u"Bdd"_s, table, u"TbTva_VisibleYN"_s, RbtnVisibleNon->Checked() ? u"N"_s : u"Y"_s,
                     u"TbTva_Id"_s, code);
        // The correspondence rows are keyed by the series number followed by the rate code, so
        // code 2 of series 3 has the key "32". They are removed because they were recorded for the
        // rate as it was before the change.
        P.ExeSqlX(u"TbCorrespTvaCdTableCdLng"_s,
                  u"DELETE FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTableCodeLigne = "_s +
                      QuotedStr(IdTableEnModif + code));
        ChargementGrille();
        Remarque(u"Création / modification terminée.\rIMPORTANT: Les codes de tva (0 - exonération, 1 - taux "
                 "normal, 2 - tx intermédiaire...) doivent être cohérents entre toutes les séries... "_s,
                 kRemarqueTaux);
    } catch (const std::exception &) {
        Remarque(u"Erreur lors de la mise à jour. Vérifiez le taux mentionné ou Fermer cet écran et recommencer.\r"_s,
                 kRemarqueTaux);
    }
}

void TFmGestTva::BtnAjouterTauxClick()
{
    if (NmTableEnModif.isEmpty()) {
        Remarque(kSerieIndisponible);
        return;
    }
    // The new rate is created directly in the table. The grid is reloaded so that the user can
    // select it and complete it through the editor.
    AjouterTauxSerieTva(P, NmTableEnModif);
    ChargementGrille();
    Remarque(u"Un nouveau taux disponible a été ajouté dans la série (voir le tableau-grille).\rChoisir le taux "
             "dans la grille et procéder aux modifications nécessaires pour terminer sa création..."_s);
}

// The code comes from the selected grid row, not from the editor. Use is checked before the
// confirmation, so the user is never asked about a rate that cannot be deleted.
void TFmGestTva::BtnSupprimerTauxClick()
{
    const int r = GrdTaux->SelectedRow();
    if (r < 0) {
        Remarque(u"Sélectionnez un taux à supprimer dans la grille ...\r"_s);
        return;
    }
    if (NmTableEnModif.isEmpty()) {
        Remarque(kSerieIndisponible);
        return;
    }
    const QString code = GrdTaux->Cell(0, r);
    if (TauxUtilise(code)) {
        Remarque(u"Ce taux est utilisé, il ne peut pas être supprimé ...\r"_s);
        return;
    }
    if (!Question(u"Voulez-vous supprimer ce taux de tva ?"_s))
        return;
    try {
        const QString table = SerieTvaSure(*P.qQueryX, NmTableEnModif);
        P.ExeSqlX(table, u"DELETE FROM "_s + table + u" WHERE TbTva_Id = "_s + QuotedStr(code));
        P.ExeSqlX(u"TbCorrespTvaCdTableCdLng"_s,
                  u"DELETE FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTableCodeLigne = "_s +
                      QuotedStr(IdTableEnModif + code));
        // The editor still holds the number of the deleted rate, so it is emptied to keep
        // BtnModifierClick from updating a row that no longer exists.
        ViderEditeur();
        ChargementGrille();
        Remarque(u"Ce taux est supprimé ...\r"_s);
    } catch (const std::exception &) {
        Remarque(u"L'opération ne peut avoir lieu. Merci de fermer cet écran et de recommencer ...\r[Suppression de "
                 "taux de Tva]"_s);
    }
}

void TFmGestTva::BtnTauxDefautClick()
{
    const int r = GrdTaux->SelectedRow();
    if (r < 0) {
        Remarque(u"Procédez à une selection de ligne ...\r"_s);
        return;
    }
    if (GrdTaux->Cell(3, r) == u"Non"_s) {
        Remarque(u"Le Taux par defaut doit être visible ...\r"_s);
        return;
    }
    const QString code = GrdTaux->Cell(0, r);
    const QString defautDossier = RecupTvaDefautDossGestTva(P);
    const QString defautSerie = IdLgnTxDefautTableTva(P);
    // Choosing the rate that is already the default removes it. With "2" as the company default
    // and as the series default, choosing "2" gives an empty value, while choosing "1" gives "1".
    // With no company default, the chosen code is always taken.
    const QString nouveau = defautDossier.isEmpty() || code != defautSerie ? code : QString();
    ChangtBascltTxDefautTva(P, QString(), nouveau);
    EcrireReglage(u"Doss_IdTvaParDefaut"_s, u"TbDoss_IdTvaParDefaut"_s, nouveau);
    // The whole form is reloaded, not just the grid, so the display returns to the series in
    // force.
    ChargementForm();
}
