// Series of the VAT form: creating and deleting one, and the close, which
// stores the series in force, the scheduled series with its change date and
// the company's VAT settings, or refuses until they are complete.

#include "tools/vat_series/fm_gest_tva.h"

#include <QDate>
#include <stdexcept>

#include "app/core/values/sql_text.h"
#include "app/principal/settings_mirror.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/modal_host.h"
#include "tools/vat_series/vat_series_rules.h"

using namespace Qt::Literals::StringLiterals;

// The new series number returned by CreerSerieTva is not used here; the user picks the series from
// the list afterwards. After a failure the form is not reloaded and the two advice messages are
// skipped.
void TFmGestTva::BtnCreerSerieClick()
{
    try {
        CreerSerieTva(P);
    } catch (const std::exception &) {
        Remarque(u"Erreur lors de la création de la nouvelle série de taux ... Relancez le programme...\r"_s);
        return;
    }
    // Runs before the messages, because the second one sends the user to the drop-down list to
    // choose the new series.
    ChargementForm();
    Remarque(u" - MESSAGE IMPORTANT - \rLa cohérence des codes de Tva doit être respectée pour toutes les séries de "
             "taux.\rPar exemple:\rLe code 1 est toujours utilisé pour le taux normal...\rLe code 2 pour le taux "
             "intermédiaire etc\rLes N° de code tva, les intitulés et taux doivent être attribués de façon "
             "cohérente entre séries.\rCela est valable pour toutes les séries.\r\r"_s,
             u"Remarques [Création de nouveaux taux ...]"_s);
    Remarque(u"La nouvelle série de taux de tva est maintenant disponible ...\rChoisir la nouvelle série dans la "
             "liste déroulante puis créer / modifier ces taux en les sélectionnant dans la grille ... "_s);
}

// Each guard returns before anything has changed: no series chosen, series selected in one of the
// form's two other lists, change still pending, codes in use, then the user's own refusal. Only
// after all of them does SupprimerSerieTva run.
void TFmGestTva::BtnSupprimerSerieClick()
{
    const QString id = IdSerieChoisie(*CbxSerieModif);
    if (id.isEmpty()) {
        Remarque(u"Cette série ne peut pas être supprimée ...\rMerci de créer ou choisir une série dans la liste."_s);
        return;
    }
    if (id == IdSerieChoisie(*CbxSerieActuelle) || id == IdSerieChoisie(*CbxSerieAVenir)) {
        Remarque(u"Suppression impossible. Modifier les paramètres actuels avant de supprimer une série ...\rLa "
                 "série est prévue pour un changement de taux ou est utilisée dans les bases de données."_s);
        return;
    }
    // The test above looks at what the form's lists show; this one asks P for the scheduled
    // series. A series just deselected in the list but still awaiting its change therefore stays
    // protected.
    if (P.IdTbTvaFuturChgt() == id && P.EnAttenteChgtTableTvaYN() == u"Y"_s) {
        Remarque(u"Cette série ne peut être supprimée ...\rLa série est prévue pour un changement de taux ou est "
                 "utilisée dans les bases de données."_s);
        return;
    }
    const QString table = SerieTvaSure(*P.qQueryX, TableDeSerie(id));
    // Only an exact "Y" lets the deletion go on; any other answer counts as the series being in
    // use.
    if (P.ControleIntegriteValeursLngs(u"TbGestTva"_s, table, QString()) != u"Y"_s) {
        Remarque(u"Cette série ne peut être supprimée ...\rLa série est utilisée dans les bases de données."_s);
        return;
    }
    if (!Question(u"Voulez-vous supprimer cette série de taux ?"_s))
        return;
    try {
        SupprimerSerieTva(P, id, table);
    } catch (const std::exception &e) {
        ui::ShowMessage(u"Erreur dans ExeSql ppal: "_s + QString::fromUtf8(e.what()));
        return;
    }
    ChargementForm();
    Remarque(u"Cette série est supprimée ...\r"_s);
}

// Builds the date as yyyyMMdd from the three controls: year "2025", month index 2 and day "5" give
// "20250305". Iso is filled even when the result is false, so callers must test the return value
// first.
bool TFmGestTva::DateChgt(QString &Iso)
{
    const QString jour = EdtJourChgt->Text().trimmed();
    // The list index starts at 0, hence the + 1. With no month selected, an index of -1 gives
    // "00", which the date check refuses.
    const int mois = CbxMoisChgt->ItemIndex() + 1;
    Iso = CbxAnneeChgt->Text() + u"%1"_s.arg(mois, 2, 10, QChar(u'0')) +
          (jour.size() == 1 ? u'0' + jour : jour);
    // The length test catches an empty day, which leaves six characters; the calendar test catches
    // dates such as "20250230".
    return Iso.size() == 8 && QDate::fromString(Iso, u"yyyyMMdd"_s).isValid();
}

// The date is checked before the first write. After that, settings are stored as the checks
// proceed, so a later refusal keeps what was already written, and the next attempt to close writes
// it again.
void TFmGestTva::FormCloseQuery(bool &CanClose)
{
    const bool gerer = ChkGererChgt->Checked();
    QString iso;
    if (gerer && !DateChgt(iso)) {
        Remarque(u"Merci de renseigner une date valide pour le changement de Tva ... Ou décocher 'Gérer Changement "
                 "de taux' ...\r[Date nouveaux taux de Tva]"_s);
        EdtJourChgt->setFocus();
        EdtJourChgt->selectAll();
        CanClose = false;
        return;
    }
    EcrireReglage(u"Doss_GererChgtTxTvaYN"_s, u"TbDoss_GererChgtTxTvaYN"_s, gerer ? u"Y"_s : u"N"_s);
    if (gerer) {
        // The list placeholder is not an empty string, so it needs its own test beside isEmpty.
        if (NmTableFuturChgt.isEmpty() || NmTableFuturChgt == serietva::NonDetermine) {
            Remarque(u"Merci de renseigner une serie de taux prochainement en vigueur ... Ou décocher 'Gérer "
                     "Changement de taux' ...\r[Série des nouveaux taux de Tva]"_s);
            CanClose = false;
            return;
        }
        // Read before the flag moves, so that the date columns cleared below belong to the series
        // that was scheduled until now.
        const QString ancien = P.IdTbTvaFuturChgt();
        DeplacerDrapeauSerieTva(P, u"TbTva_FuturChgtTxYN"_s, IdTableFuturChgt);
        // "20250305" splits into "05", "03" and "2025".
        const QString jour = iso.mid(6, 2), mois = iso.mid(4, 2), annee = iso.left(4);
        // Writes one column of the register row with the given number. An empty number is skipped,
        // as happens when no series was scheduled before.
        const auto poser = [this](const QString &Colonne, const QString &Valeur, const QString &Id) {
            if (!Id.isEmpty())
                P.MajValeurX(u"Bdd"_s, u"TbGestTva"_s, Colonne, Valeur, u"TbTva_IdSerieTva"_s, Id);
        };
        for (const auto &[colonne, valeur] : {std::pair{u"TbTva_JourChgt"_s, jour},
                                              std::pair{u"TbTva_MoisChgt"_s, mois},
                                              std::pair{u"TbTva_AnneeChgt"_s, annee}}) {
            // Clearing comes before writing: when the same series stays scheduled, both calls hit
            // one row, and the reverse order would erase the new date.
            poser(colonne, QString(), ancien);
            poser(colonne, valeur, IdTableFuturChgt);
        }
        // The row also keeps the whole date in two text forms, "20250305" here and "05/03/2025" in
        // the next column.
        poser(u"TbTva_DateIsoStrChgt"_s, iso, IdTableFuturChgt);
        poser(u"TbTva_DateIsoChgt"_s, jour + u'/' + mois + u'/' + annee, IdTableFuturChgt);
        EcritRegistreDoss(u"Reg_GererChgtTxTvaJour"_s, jour);
        EcritRegistreDoss(u"Reg_GererChgtTxTvaMois"_s, mois);
        EcritRegistreDoss(u"Reg_GererChgtTxTvaAn"_s, annee);
        EcrireReglage(u"Doss_NmTableTxAttenteChgtTva"_s, u"TbDoss_NmTableTxAttenteChgtTva"_s, NmTableFuturChgt);
    } else {
        // With the box unticked, the series scheduled so far loses its flag; if there is none, no
        // row needs updating.
        const QString prevue = P.IdTbTvaFuturChgt();
        if (!prevue.isEmpty())
            P.MajValeurX(u"Bdd"_s, u"TbGestTva"_s, u"TbTva_FuturChgtTxYN"_s, u"N"_s, u"TbTva_IdSerieTva"_s, prevue);
    }
    // A series in force is required whether or not a change is scheduled.
    if (NmTableAncienActuel.isEmpty() || NmTableAncienActuel == serietva::NonDetermine) {
        Remarque(u"Merci de renseigner une serie de taux actuellement en vigueur ...\r[Série des taux de tva en "
                 "vigueur]"_s);
        CanClose = false;
        return;
    }
    DeplacerDrapeauSerieTva(P, u"TbTva_AncienActuelYN"_s, IdTableAncienActuel);
    EcrireReglage(u"Doss_NmTableTxEnCoursTva"_s, u"TbDoss_NmTableTxEnCoursTva"_s, NmTableAncienActuel);
    // A failure here is reported but leaves CanClose as it was, so it does not hold the form open.
    try {
        EcrireReglagesTva(P);
    } catch (const std::exception &) {
        Remarque(u"Revoir inscription registre TVA ...\rRelancez le programme afin de réinitialiser la TVA ..."_s);
    }
}
