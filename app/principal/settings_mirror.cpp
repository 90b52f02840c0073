#include "app/principal/settings_mirror.h"

#include <QStringList>
#include <stdexcept>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How the text of a column becomes the registry value.
enum class Regle {
    TelQuel,     // as stored, empty allowed
    VideDonne,   // as stored; empty gives the default
    Parmi,       // one of the allowed texts; anything else gives the default
};

struct Miroir {
    const char *Valeur; // registry value
    const char *Colonne; // column of TbDoss
    Regle Sorte;
    const char *Defaut;
    QStringList Permises = {};
};

// In the order they are handled; the VAT values come after the 47th and the
// identity texts after Doss_IdNomTiers.
const std::vector<Miroir> &Miroirs()
{
    static const std::vector<Miroir> miroirs = {
        {"Doss_BaseCalcTvaHtTtc", "TbDoss_BaseCalcTvaHtTtc", Regle::Parmi, "HT", {u"HT"_s, u"TTC"_s}},
        {"Doss_IdTvaDebExoEnc", "TbDoss_IdTvaDebExoEnc", Regle::Parmi, "52", {u"51"_s, u"52"_s, u"53"_s}},
        {"Doss_AffMentExoDebEnctTvaYN", "TbDoss_AffMentExoDebEnctTvaYN", Regle::Parmi, "Y", {u"Y"_s, u"N"_s}},
        {"Doss_MsgTvaValYN", "TbDoss_MsgTvaValYN", Regle::Parmi, "Y", {u"Y"_s, u"N"_s}},
        {"Doss_MsgEchValYN", "TbDoss_MsgEchValYN", Regle::Parmi, "Y", {u"Y"_s, u"N"_s}},
        {"Doss_MsgPmtValYN", "TbDoss_MsgPmtValYN", Regle::Parmi, "Y", {u"Y"_s, u"N"_s}},
        {"Doss_IdEchOnglet1D2C", "TbDoss_IdEchOnglet1D2C", Regle::Parmi, "1", {u"1"_s, u"2"_s}},
        {"Doss_IdEchDefaut", "TbDoss_IdEchDefaut", Regle::VideDonne, "0"},
        {"Doss_IdPmtDefaut", "TbDoss_IdPmtDefaut", Regle::VideDonne, "0"},
        {"Doss_AvantId1B", "TbDoss_AvantId1B", Regle::TelQuel, ""},
        {"Doss_ApresId1B", "TbDoss_ApresId1C", Regle::TelQuel, ""},
        {"Doss_AvantId2B", "TbDoss_AvantId2B", Regle::TelQuel, ""},
        {"Doss_ApresId2B", "TbDoss_ApresId2C", Regle::TelQuel, ""},
        {"Doss_AvantId3B", "TbDoss_AvantId3B", Regle::TelQuel, ""},
        {"Doss_ApresId3B", "TbDoss_ApresId3C", Regle::TelQuel, ""},
        {"Doss_AvantId4B", "TbDoss_AvantId4B", Regle::TelQuel, ""},
        {"Doss_ApresId4B", "TbDoss_ApresId4C", Regle::TelQuel, ""},
        {"Doss_AvantId5B", "TbDoss_AvantId5B", Regle::TelQuel, ""},
        {"Doss_ApresId5B", "TbDoss_ApresId5C", Regle::TelQuel, ""},
        {"Doss_DuplDoc1T", "TbDoss_DuplDoc1T", Regle::VideDonne, "0"},
        {"Doss_DuplDoc2T", "TbDoss_DuplDoc2T", Regle::VideDonne, "0"},
        {"Doss_DuplDoc3T", "TbDoss_DuplDoc3T", Regle::VideDonne, "0"},
        {"Doss_DuplDoc4T", "TbDoss_DuplDoc4T", Regle::VideDonne, "0"},
        {"Doss_DuplDoc5T", "TbDoss_DuplDoc5T", Regle::VideDonne, "0"},
        {"Doss_MsgActivDossYN", "TbDoss_MsgActivDossYN", Regle::VideDonne, "N"},
        {"Doss_MsgActivCltYN", "TbDoss_MsgActivCltYN", Regle::VideDonne, "N"},
        {"Doss_MsgActivFeurYN", "TbDoss_MsgActivFeurYN", Regle::VideDonne, "N"},
        {"Doss_MsgActivPrdtsYN", "TbDoss_MsgActivPrdtsYN", Regle::VideDonne, "N"},
        {"Doss_Date_max_saisie", "TbDoss_Date_max_saisie", Regle::TelQuel, ""},
        {"Doss_Date_max_ActifYN", "TbDoss_Date_max_ActifYN", Regle::VideDonne, "N"},
        {"Doss_UtilsDateJour", "TbDoss_UtilsDateJour", Regle::VideDonne, "N"},
        {"Doss_InfosDerSaiOuDoss", "TbDoss_InfosDerSaiOuDoss", Regle::VideDonne, "D"},
        {"Doss_IdDossNmDoc1", "TbDoss_IdDossNmDoc1", Regle::VideDonne, "0"},
        {"Doss_IdDossNmDoc2", "TbDoss_IdDossNmDoc2", Regle::VideDonne, "0"},
        {"Doss_IdDossNmDoc3", "TbDoss_IdDossNmDoc3", Regle::VideDonne, "0"},
        {"Doss_IdDossNmDoc4", "TbDoss_IdDossNmDoc4", Regle::VideDonne, "0"},
        {"Doss_IdDossNmDoc5", "TbDoss_IdDossNmDoc5", Regle::VideDonne, "0"},
        {"Doss_IdDossNmDoc6", "TbDoss_IdDossNmDoc6", Regle::VideDonne, "0"},
        {"Doss_IdDossNmDoc7", "TbDoss_IdDossNmDoc7", Regle::VideDonne, "0"},
        {"Doss_ChoixLstPersNomDoc1", "TbDoss_ChoixLstPersNomDoc1", Regle::VideDonne, "L"},
        {"Doss_ChoixLstPersNomDoc2", "TbDoss_ChoixLstPersNomDoc2", Regle::VideDonne, "L"},
        {"Doss_ChoixLstPersNomDoc3", "TbDoss_ChoixLstPersNomDoc3", Regle::VideDonne, "L"},
        {"Doss_ChoixLstPersNomDoc4", "TbDoss_ChoixLstPersNomDoc4", Regle::VideDonne, "L"},
        {"Doss_ChoixLstPersNomDoc5", "TbDoss_ChoixLstPersNomDoc5", Regle::VideDonne, "L"},
        {"Doss_ChoixLstPersNomDoc6", "TbDoss_ChoixLstPersNomDoc6", Regle::VideDonne, "L"},
        {"Doss_ChoixLstPersNomDoc7", "TbDoss_ChoixLstPersNomDoc7", Regle::VideDonne, "L"},
        {"Doss_ArrondisVirgulePU", "TbDoss_ArrondisVirgulePU", Regle::VideDonne, "2"},
        {"Doss_AffTiersIdentifTvaYN", "TbDoss_AffTiersIdentifTvaYN", Regle::VideDonne, "N"},
        {"Doss_DeviseShort", "TbDoss_DeviseShort", Regle::VideDonne, "euro"},
        {"Doss_SigleTva", "TbDoss_SigleTva", Regle::VideDonne, "Tva"},
        {"Doss_StockMouvtGpBoxYN", "TbDoss_StockMouvtGpBoxYN", Regle::VideDonne, "N"},
        {"Doss_IdNomTiers", "TbDoss_IdNomTiers", Regle::VideDonne, "0"},
        {"Doss_IdAffDocs", "TbDoss_IdAffDocs", Regle::VideDonne, "0"},
        {"Doss_IntegrerStkYN", "TbDoss_IntegrerStkYN", Regle::VideDonne, "N"},
    };
    return miroirs;
}

constexpr int kApresTva = 47;        // Doss_ArrondisVirgulePU
constexpr int kApresIdNomTiers = 52; // Doss_IdNomTiers

// Read with the mirrored columns and not used here.
const char *const kAutresColonnes[] = {"TbDoss_MsgDossA1YN", "TbDoss_NmTableTxEnCoursTva",
                                       "TbDoss_GererChgtTxTvaYN", "TbDoss_NmTableTxAttenteChgtTva"};
const char *const kIdentite[] = {"TbDoss_Tel", "TbDoss_Fax", "TbDoss_Code_Ape", "TbDoss_Siret"};
constexpr int kColonnes = 54 + 4 + 4;

QString Normaliser(const Miroir &M, const QString &Text)
{
    switch (M.Sorte) {
    case Regle::TelQuel:
        return Text;
    case Regle::VideDonne:
        return Text.isEmpty() ? QString::fromLatin1(M.Defaut) : Text;
    case Regle::Parmi:
        return M.Permises.contains(Text) ? Text : QString::fromLatin1(M.Defaut);
    }
    return Text;
}

} // namespace

void EcrireReglagesTva(TPrincipal &P)
{
    EcritRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s, P.ControleNomTbTvaEnVigueurDtEtChgtBasclt());
    EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, P.EnAttenteChgtTableTvaYN());
    EcritRegistreDoss(u"Reg_GererChgtTxTvaJour"_s, P.DetermineTvaJourChgt());
    EcritRegistreDoss(u"Reg_GererChgtTxTvaMois"_s, P.DetermineTvaMoisChgt());
    EcritRegistreDoss(u"Reg_GererChgtTxTvaAn"_s, P.DetermineTvaAnneeChgt());
    EcritRegistreDoss(u"Reg_GererChgtLimJours"_s, u"500"_s);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, P.NomTbAncienActuelDsGestTva());
    EcritRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s, P.NomTbFuturChgtDsGestTva());
}

void LanctParamRegistreTva(TPrincipal &P)
{
    const std::vector<Miroir> &miroirs = Miroirs();
    QStringList columns;
    for (const Miroir &m : miroirs)
        columns << QString::fromLatin1(m.Colonne);
    for (const char *c : kAutresColonnes)
        columns << QString::fromLatin1(c);
    for (const char *c : kIdentite)
        columns << QString::fromLatin1(c);
    P.InterroLigneX(u"SELECT "_s + columns.join(u", "_s) + u" FROM TbDoss WHERE TbDoss_IdDoss = "_s +
                    QuotedStr(u"1"_s));
    // Without the row the list is empty. The values are kept apart: the VAT
    // check below runs queries of its own.
    QStringList values;
    for (int i = 0; i < P.TslIntLx.Count() && i < kColonnes; ++i)
        values << P.TslIntLx.Strings(i);
    const bool row = values.size() == kColonnes;
    const auto valeur = [&](int Index) { return values.at(Index); };

    const auto mirror = [&](int Index) {
        const Miroir &m = miroirs[Index];
        const QString name = QString::fromLatin1(m.Valeur);
        if (ExisteRegistreDoss(name))
            return;
        EcritRegistreDoss(name, row ? Normaliser(m, valeur(Index)) : QString::fromLatin1(m.Defaut));
    };
    for (int i = 0; i < static_cast<int>(miroirs.size()); ++i) {
        mirror(i);
        if (i + 1 == kApresTva)
            EcrireReglagesTva(P);
        if (i + 1 == kApresIdNomTiers) {
            if (!row)
                throw std::runtime_error("la ligne des paramètres du dossier manque");
            const int first = static_cast<int>(miroirs.size()) + 4;
            P.DossInfoTel = valeur(first);
            P.DossInfoFax = valeur(first + 1);
            P.DossInfoApe = valeur(first + 2);
            P.DossInfoSrt = valeur(first + 3);
        }
    }
}
