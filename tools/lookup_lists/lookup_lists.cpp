/*
 * Describes each lookup table the editor can open and decides whether one of its rows may be
 * deleted. A caller finds the entry of a table by its code, then passes that entry back to the
 * deletion checks, which choose the queries from the same code. Nothing is deleted here: the
 * answer is a refusal text, empty when the row is free, and the form acts on it. The checks lean
 * towards refusal, so an unclear answer keeps the row.
 */
#include "tools/lookup_lists/lookup_lists.h"

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSupprime = u"Elément supprimé ...\r"_s;

// Built on the first call and never changed afterwards, so the pointers handed out by
// TrouverListeDiverse stay valid while the program runs.
const std::vector<TListeDiverse> &Listes()
{
    // The texts follow the field order of TListeDiverse: table, title, label, refusal,
    // confirmation. The last entry has no confirmation because ListeSansSuppression stops its
    // deletion earlier.
    static const std::vector<TListeDiverse> listes = {
        {u"TbModPmt"_s, u"Gestion - modes de paiement"_s, u"Mode de paiement"_s,
         u"Ce moyen de paiement ne peut pas être supprimé ...\rCelui-ci est utilisé dans un des documents ou sur "
         "un client ou un fournisseur..."_s,
         kSupprime + u"Ce moyen de paiement n'existe plus ..."_s},
        {u"TbCivil"_s, u"Gestion des civilités"_s, u"Civilité"_s,
         u"Cette civilité ne peut pas être supprimée ...\rCelle-ci est utilisée dans un des documents ..."_s,
         kSupprime + u"Cette civilité n'existe plus ..."_s},
        {u"TbEch"_s, u"Gestion - Modes d'échéance"_s, u"Mode d'échéance"_s,
         u"Ce type d'échéance ne peut pas être supprimé ...\rCelui-ci est utilisé dans un des documents ou sur un "
         "client ou un fournisseur ..."_s,
         kSupprime + u"Ce type d'échéance n'existe plus ..."_s},
        {u"TbMentionTva"_s, u"Gestion de la Tva [Mentions]"_s, u"Intitulé-mention Tva [Mention particulière]"_s,
         u"Cette mention de tva ne peut pas être supprimée ...\rCelle-ci est utilisée dans un des documents ..."_s,
         kSupprime + u"Cette mention de tva n'existe plus ..."_s},
        {u"TbUnite"_s, u"Gestion des unités"_s, u"Unité"_s,
         u"Cette unité ne peut pas être supprimée ...\rCelle-ci est utilisée dans un des documents ou sur une réf. "
         "produit-service ..."_s,
         kSupprime + u"Cette unité n'existe plus ..."_s},
        {u"TbCpteCpta"_s, u"Gestion des comptes"_s, u"Intitulé compte"_s,
         u"Ce compte ne peut pas être supprimé ...\rCelui-ci est utilisé dans un des documents ..."_s,
         kSupprime + u"Ce compte n'existe plus ..."_s},
        {u"TbFamPrdt"_s, u"Gestion - Familles de produits"_s, u"Nom de la famille"_s,
         u"Cette famille ne peut pas être supprimée ...\rCelle-ci est utilisée sur une référence Produit / Service "
         "..."_s,
         kSupprime + u"Cette famille n'existe plus ..."_s},
        {u"TbSFamPrdt"_s, u"Gestion - Sous-familles de produits"_s, u"Nom de la sous-famille"_s,
         u"Cette sous-famille ne peut pas être supprimée ...\rCelle-ci est utilisée sur une référence Produit / "
         "Service ..."_s,
         kSupprime + u"Cette sous-famille n'existe plus ..."_s},
        {u"TbCciauxRpt"_s, u"Gestion - Commerciaux et représentants"_s, u"Nom Commercial ou représentant"_s,
         u"Les commerciaux et représentants ne peuvent pas être supprimés depuis cet écran ...\r"_s, QString()},
    };
    return listes;
}

// Only an exact "Y" means free. An empty answer, "N" or a lower-case "y" counts as a use.
bool Libre(const QString &YN) { return YN == u"Y"_s; }

// The company settings name the mention of an exempt company.
bool MentionDuDossierLibre(TPrincipal &P, const QString &Code)
{
    try {
        const QString n = P.InterroX(u"SELECT COUNT(*) FROM TbDoss WHERE TbDoss_IdMentionTvaSiExo = "_s +
                                     QuotedStr(Code));
        // "0" frees the mention and "1" holds it. An empty answer is no proof that nothing uses
        // it, so it holds it too.
        return !n.isEmpty() && EntierStrict(n) == 0;
    } catch (const std::exception &) {
        // A query or a conversion that throws must not open the way to a deletion.
        return false;
    }
}

} // namespace

// The comparison is exact, letter case included: "TbUnite" is found, "tbunite" gives nullptr.
const TListeDiverse *TrouverListeDiverse(const QString &Table)
{
    for (const TListeDiverse &l : Listes())
        if (l.Table == Table)
            return &l;
    return nullptr;
}

bool ListeSansSuppression(const TListeDiverse &Liste) { return Liste.Table == u"TbCciauxRpt"_s; }

// Each branch joins its checks with &&, so the first one that finds a use ends the search and the
// later queries do not run. A new table needs a branch here as well as an entry in Listes.
QString RefusSuppressionListe(TPrincipal &P, const TListeDiverse &Liste, const QString &Code)
{
    const QString &t = Liste.Table;
    bool libre = true;
    if (t == u"TbModPmt"_s || t == u"TbEch"_s) {
        // Mind the arguments: the first check takes the table and then the code, the second takes
        // the code and then the table.
        libre = Libre(P.ControleIntegriteValeursLngs(t, Code, QString())) &&
                Libre(P.ControleIntegritePmtEtEchTiers(Code, t));
    } else if (t == u"TbCivil"_s) {
        libre = Libre(P.ControleIntegriteCiviliteGlobal(Code));
    } else if (t == u"TbMentionTva"_s) {
        // A mention has a third place to look at, the company's own settings, which is queried
        // last.
        libre = Libre(P.ControleIntegriteValeursLngs(t, Code, QString())) &&
                Libre(P.ControleIntegriteValeursPrdts(t, Code)) && MentionDuDossierLibre(P, Code);
    } else if (t == u"TbUnite"_s) {
        libre = Libre(P.ControleIntegriteValeursLngs(t, Code, QString())) &&
                Libre(P.ControleIntegriteValeursPrdts(t, Code));
    } else if (t == u"TbCpteCpta"_s) {
        libre = Libre(P.ControleIntegriteValeursLngs(t, Code, QString()));
    } else if (t == u"TbFamPrdt"_s) {
        // The link with a sub-family has its own text, as Liste.Refus speaks only of use by
        // products. It is tested first so that the user learns what to delete beforehand.
        if (!Libre(P.ControleIntegriteFamSiFamLieeAvecSFam(Code)))
            return u"Cette famille ne peut pas être supprimée ...\rCelle-ci est Liée avec une sous-famille. "
                   "Commencez par supprimer la sous-famille..."_s;
        libre = Libre(P.ControleIntegriteFamSFamPrdts(t, Code));
    } else if (t == u"TbSFamPrdt"_s) {
        libre = Libre(P.ControleIntegriteFamSFamPrdts(t, Code));
    } else {
        // A table without a branch is refused. TbCciauxRpt would end here too, with its own
        // refusal text.
        libre = false;
    }
    return libre ? QString() : Liste.Refus;
}
