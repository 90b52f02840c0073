#pragma once
// The merge fields of the letters: what each "{NAME}" of a letter becomes
// for one recipient and the company that writes.

#include <QString>
#include <vector>

// One recipient, as its row of the recipient grid gives it.
struct TPerson {
    QString IdInt, IdExt, Civ, Nom, Adress1, Adress2, Adress3, Cp, Ville, Pays, PblA, PblB, Contact, DivA,
        SelCase, DivB;
};

// The company that writes, from its settings row.
struct TEmetteur {
    QString RcpNomEmetteur, RcpAdrAEmetteur, RcpAdrBEmetteur, RcpCpEmetteur, RcpVilleEmetteur, RcpPaysEmetteur,
        RcpTelEmetteur, RcpFaxEmetteur, RcpMailEmetteur;
};

// The value of a field, its name compared exactly; an unknown name gives
// "{erreur: champ non identifié}".
QString ValeurChamp(const QString &Nom, const TPerson &Person, const TEmetteur &Emetteur);

// The fields of the editor's menu, with their entries, in menu order.
struct TChampMenu {
    const char *Libelle;
    const char *Champ;
};
const std::vector<TChampMenu> &ChampsDestinataire();
const std::vector<TChampMenu> &ChampsEmetteur();
