#pragma once
// What a picker of one feature hands to the form of another that opened it:
// the customer and supplier pickers write the chosen party into the document
// header step, the quick entry or the donation receipt; the product pickers
// write the chosen product into the line dialog or the quick entry. The
// asking form passes itself with the opener's request (TFormRequest::Cible);
// the picker keeps the pointer only while it is shown, so a pick reaches the
// instance that asked and no other.

#include <QString>

// The base every target derives from, so that one request field can carry
// any of them; a picker looks for the interface it writes through.
class TPickTarget {
public:
    virtual ~TPickTarget() = default;
};

// A party as the pickers hand it over: its number and the texts of its card.
struct TPickedParty {
    QString Id;       // TbDCF_NmIdCltFr
    QString Nom;      // TbDCF_Nom
    QString Civilite; // the civility's text
    QString AdrA, AdrB, CP, Ville, Pays;
    QString Tva;      // the intra-community VAT number
};

class TPartyPickTarget : public virtual TPickTarget {
public:
    // Writes the chosen party into the asking form's controls.
    virtual void RecevoirTiers(const TPickedParty &Tiers) = 0;
    // The asking form's call-back, run once after the values are written
    // (NvVal carries the party's number); a failure here still closes the
    // picker and leaves the written values in place. A donor pick for the
    // donation receipt writes the party and calls nothing back.
    virtual void ChgtChoixTiersMajCtrls(const QString &NvVal) = 0;
};

class TProductPickTarget : public virtual TPickTarget {
public:
    // The chosen product's number (TbPrdt_NmIdPrdt): the line dialog writes
    // it into its product edit and fills the line from the product's row,
    // the quick entry replaces its current series.
    virtual void RecevoirProduit(const QString &IdProduit) = 0;
};
