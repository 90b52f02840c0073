/*
 * Decides which VAT series the product card offers on a given day, and builds the INSERT and
 * UPDATE texts of its save from a map of column names to values. Both statements walk the same
 * ordered column list and use the same test for the columns the card leaves out, so a change to
 * either reaches both. Nothing here runs a statement: the caller gets the text back.
 */
#include "products/product_card_rules.h"

#include <QSet>
#include <stdexcept>

#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "products/product_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The card writes the columns before the six date-limit columns at the end.
constexpr int kColonnesEcrites = 98;

QString Valeur(const QHash<QString, QString> &Valeurs, const QString &Colonne)
{
    const QString v = QuotedStr(Valeurs.value(Colonne).trimmed());
    // The creation date goes through TODATE as day, month, year: 05/03/2024 is read as 5 March.
    return Colonne == u"TbPrdt_Date_creation"_s ? u"TODATE("_s + v + u",'dd/mm/yyyy')"_s : v;
}

} // namespace

QString ChoixSerieTvaProduit(const TSeriesTvaProduit &S, const QDate &Aujourdhui)
{
    // Tested first, so an empty or unreadable switch date raises nothing while the change of rates
    // is not managed.
    if (S.GererYN != u"Y"_s)
        return S.Actuelle;
    // Eight characters, year, month, day: a part of the wrong length makes
    // the text shorter or longer and the date unreadable.
    const QString texte = S.An + TPrincipal::AddLeadingZerosDt(S.Mois, 2) + TPrincipal::AddLeadingZerosDt(S.Jour, 2);
    bool an = false, mois = false, jour = false;
    const QDate bascule(texte.left(4).toInt(&an), texte.mid(4, 2).toInt(&mois), texte.mid(6, 2).toInt(&jour));
    if (texte.size() != 8 || !an || !mois || !jour || !bascule.isValid())
        throw std::invalid_argument("switch date");
    // On the switch day itself the current series still applies: with 20250101 the waiting one
    // starts on 2 January 2025.
    if (bascule.addDays(500) < Aujourdhui || bascule < Aujourdhui)
        return S.Attente;
    return S.Actuelle;
}

bool FormeNomSerieTva(const QString &Nom)
{
    // Eight characters less the five of the prefix leave three to check: TbTva012 passes, TbTva12
    // and tbtva012 do not.
    return Nom.size() == 8 && Nom.startsWith(u"TbTva"_s) && QueDesChiffres(Nom.mid(5));
}

bool ColonneHorsFichePrdt(const QString &Colonne)
{
    static const QSet<QString> hors = {
        u"TbPrdt_NmIdDoss"_s,       u"TbPrdt_TxImp2"_s,       u"TbPrdt_Marge%"_s,
        u"TbPrdt_Marge"_s,          u"TbPrdt_Prest_Serv"_s,   u"TbPrdt_Prdt_stock"_s,
        u"TbPrdt_Stock_reimputable"_s, u"TbPrdt_Reprise_Stock"_s, u"TbPrdt_QteInit_reprise"_s,
        u"TbPrdt_Base_Photo"_s,     u"TbPrdt_Commentaire_06"_s, u"TbPrdt_Valide"_s,
        u"TbPrdt_Archive"_s,        u"TbPrdt_Gencod"_s,       u"TbPrdt_Incoterm"_s,
        u"TbPrdt_Visa"_s,           u"TbPrdt_Ref_FeurB"_s,    u"TbPrdt_Div"_s,
        u"TbPrdt_Qd_Msg"_s,         u"TbPrdt_Date_cloture"_s, u"TbPrdt_DossComm"_s,
        u"TbPrdt_Periodicite"_s,    u"TbPrdt_Abonnement"_s,   u"TbPrdt_Frequence"_s,
        u"TbPrdt_IdDoc"_s,          u"TbPrdt_Localisation"_s, u"TbPrdt_Loyer"_s,
        u"TbPrdt_Prix_qte"_s,       u"TbPrdt_RemiseTxt"_s,    u"TbPrdt_ValeurEcoTaxe"_s,
        u"TbPrdt_DivValEcoTaxe"_s,  u"TbPrdt_ValeurLibreA"_s, u"TbPrdt_ValeurLibreB"_s,
        u"TbPrdt_ValeurLibreC"_s,   u"TbPrdt_ValeurLibreAFLT"_s, u"TbPrdt_ValeurLibreBFLT"_s,
    };
    return hors.contains(Colonne);
}

QString RequeteInsertionPrdt(const QHash<QString, QString> &Valeurs)
{
    const auto &colonnes = ColonnesTbPrdt();
    QStringList noms, valeurs;
    for (int i = 0; i < kColonnesEcrites; ++i) {
        noms << colonnes[i];
        // Name and value are added in the same turn, so both lists keep the same order and length.
        valeurs << (ColonneHorsFichePrdt(colonnes[i]) ? u"''"_s : Valeur(Valeurs, colonnes[i]));
    }
    return u"INSERT INTO TbPrdt ("_s + noms.join(u","_s) + u") VALUES ("_s + valeurs.join(u","_s) + u")"_s;
}

QString RequeteModificationPrdt(const QHash<QString, QString> &Valeurs, int IdPrdt)
{
    const auto &colonnes = ColonnesTbPrdt();
    QStringList affectations;
    // Starts at 1 because column 0 is the key, which the WHERE clause names; 98 less the key and
    // the 36 left out gives 61 assignments.
    for (int i = 1; i < kColonnesEcrites; ++i)
        if (!ColonneHorsFichePrdt(colonnes[i]))
            affectations << colonnes[i] + u" ="_s + Valeur(Valeurs, colonnes[i]);
    return u"UPDATE TbPrdt SET "_s + affectations.join(u", "_s) + u" WHERE TbPrdt_NmIdPrdt = "_s +
           QString::number(IdPrdt);
}
