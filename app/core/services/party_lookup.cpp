/*
 * Decides what follows when a party is typed into a document. Enter reaches ToucheChampTiers,
 * which calls the form's search; the form can run it with SqlTiersDocument and hand the number of
 * matches to SuiteTiersSaisi. That takes the party or calls the form's opener, for which
 * OuvrirListeTiersDocument is at hand. The forms' own actions come in as callbacks, so nothing
 * here keeps state.
 */
#include "app/core/services/party_lookup.h"

#include "app/core/openers/form_openers.h"
#include "app/core/values/sql_text.h"
#include "app/core/values/number_text.h"

using namespace Qt::Literals::StringLiterals;

TOuvertureListeTiers OuvertureTiersDocument(TTypeTiers IdTypeTiers, bool Fiche, const QString &Recherche,
                                            const QString &Nom)
{
    TOuvertureListeTiers o;
    o.IdTypeTiers = IdTypeTiers;
    o.Mode = TModeTiers::Document;
    o.Fiche = Fiche;
    if (Fiche)
        o.Saisie = TSaisieListe::Creation;
    // Only one of the two texts is passed on: the name for a new card, the search for the list.
    if (Fiche)
        o.Nom = Nom;
    else
        o.Recherche = Recherche;
    return o;
}

bool OuvrirListeTiersDocument(TPrincipal &P, const QString &Forme, TPickTarget *Cible, TTypeTiers IdTypeTiers,
                              bool Fiche, const QString &Recherche, const QString &Nom)
{
    TFormOpeners &o = TFormOpeners::Instance();
    // Checked before the request is built, so that the caller learns from the result that nothing
    // was opened.
    if (!o.Has(Forme))
        return false;
    TFormRequest r;
    r.Remettre(OuvertureTiersDocument(IdTypeTiers, Fiche, Recherche, Nom));
    r.Cible = Cible;
    o.Open(P, Forme, r);
    return true;
}

QString EtatTiers(const QString &IdTiers)
{
    const QString id = IdTiers.trimmed();
    return id.isEmpty() || id == u"0"_s ? u"D"_s : u"T"_s;
}

void ToucheChampTiers(QChar &Key, const QString &Texte, const std::function<void()> &Rechercher,
                      const std::function<void()> &Lister)
{
    if (Key == u'\r') {
        // Key goes back as the null character, and is cleared before a callback can open another
        // form. Other keys keep their value.
        Key = QChar();
        if (!Texte.trimmed().isEmpty())
            Rechercher();
        else
            Lister();
    } else if (Key == u'\t') {
        Key = QChar();
    }
}

void SuiteTiersSaisi(const QString &Texte, int Correspondances, const std::function<void()> &Prendre,
                     const std::function<bool()> &Creer, const TOuvrirListeTiers &Ouvrir)
{
    if (Correspondances == 1) {
        Prendre();
    } else if (Correspondances == 0) {
        // If Creer refuses, nothing opens and the typed text is left alone.
        if (Creer())
            Ouvrir(true, QString(), Texte);
    } else {
        Ouvrir(false, Texte, QString());
    }
}

const QStringList &ColonnesTiersDocument()
{
    static const QStringList l = {
        u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s,      u"TbDCF_CP"_s,       u"TbDCF_Ville"_s,
        u"TbDCF_Mode_Rglt"_s, u"TbDCF_Ech_Rglt"_s, u"TbDCF_Ech_Onglet1D2C"_s, u"TbDCF_Msg_Actif"_s,
        u"TbDCF_Txt_Msg"_s,   u"TbDCF_Civilite"_s, u"TbDCF_Adr1"_s,     u"TbDCF_Adr2"_s,
        u"TbDCF_Adr3"_s,      u"TbDCF_Pays"_s,     u"TbDCF_Nom_liv"_s,  u"TbDCF_Adr1_liv"_s,
        u"TbDCF_Adr2_liv"_s,  u"TbDCF_Adr3_liv"_s, u"TbDCF_CP_liv"_s,   u"TbDCF_Ville_liv"_s,
        u"TbDCF_Pays_liv"_s,  u"TbDCF_AppTjrsAdrLivY_N"_s, u"TbDCF_Ccial"_s};
    return l;
}

QString SqlTiersDocument(const QString &Table, const QString &Qua, const QString &OperA, const QString &OperB)
{
    // An empty text is compared with the number column, not with the name.
    const QString colonne = Qua.isEmpty() || QueDesChiffres(Qua) ? u"TbDCF_NmIdCltFr"_s : u"TbDCF_Nom"_s;
    // The operator is one of the two the callers pass, never typed text.
    const QString oper = OperA == u"LIKE"_s ? u"LIKE"_s : u"="_s;
    // Both sides are in upper case, so case does not matter: "dup" with LIKE and "%" gives
    // UPPER(TbDCF_Nom) LIKE 'DUP%'.
    return u"SELECT "_s + ColonnesTiersDocument().join(u", "_s) + u" FROM "_s + Table + u" WHERE UPPER("_s +
           colonne + u") "_s + oper + u" "_s + QuotedStr(Qua.toUpper() + OperB);
}
