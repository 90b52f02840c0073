/*
 * Builds the SQL texts that store a party and its contacts, with a few text rules used beside
 * them. ColonnesFiche is the one list of card columns, shared by insert and update, so both write
 * the same positions for the same AvecContact; each value is fetched by position through the
 * caller's function, then trimmed and quoted. ValeursContact plays the same part for contacts. No
 * statement is run here: the builders only return text.
 */
#include "parties/party_card.h"

#include <algorithm>

#include "app/core/values/sql_text.h"
#include "app/core/values/web_address.h"
#include "parties/party_record.h"

using namespace Qt::Literals::StringLiterals;

namespace tiers {

// Padding goes on the left and nothing is cut: "42" with Len 5 becomes "00042".
QString AddLeadingZeros(const QString &Source, int Len) { return Source.rightJustified(Len, u'0'); }

bool ConvertitDecimal(const QString &Texte)
{
    // Read as the save writes it: blanks out, the decimal comma kept.
    QString t = StringRe(Texte, QString());
    if (t.isEmpty() || t.contains(u'.'))
        return false;
    t.replace(u',', u'.');
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

QString AdresseSite(const QString &Saisie)
{
    return AdresseWebValide(Saisie);
}

std::vector<int> ColonnesFiche(bool AvecContact)
{
    // The numbers index kColonnes. A column inserted in that table moves the later positions, and
    // this list has to follow or values land in the wrong columns.
    std::vector<int> c;
    auto plage = [&](int de, int a) {
        for (int i = de; i <= a; ++i)
            c.push_back(i);
    };
    plage(3, 15);
    for (int i : {17, 18, 20, 25})
        c.push_back(i);
    if (AvecContact)
        c.push_back(26);
    plage(27, 29);
    plage(32, 34);
    plage(36, 38);
    c.push_back(cVisible);
    plage(50, 54);
    for (int i : {59, 60, 62, 71, 78, 83, 85, 86, 87})
        c.push_back(i);
    plage(91, 96);
    plage(98, 99);
    plage(108, 111);
    return c;
}

QString SqlInsertTiers(const QString &Table, const QString &Id, bool AvecContact,
                       const std::function<QString(int)> &Valeur)
{
    // Flags by position let the loop below walk the whole table in order; each position listed by
    // ColonnesFiche must therefore stay below kNbColonnes.
    std::vector<bool> fiche(kNbColonnes, false);
    for (int p : ColonnesFiche(AvecContact))
        fiche[p] = true;
    QStringList noms, valeurs;
    for (int p = 0; p < kNbColonnes; ++p) {
        noms << QString::fromLatin1(kColonnes[p].Nom);
        // The key takes Id, a card column asks Valeur, and the others get a quoted empty text
        // without Valeur being called for them.
        valeurs << QuotedStr(p == cNmIdCltFr ? Id.trimmed() : fiche[p] ? Valeur(p).trimmed() : QString());
    }
    return TrimSql(u"INSERT INTO "_s + Table + u" ("_s + noms.join(u',') + u" ) VALUES ( "_s + valeurs.join(u',') +
                   u')');
}

QString SqlUpdateTiers(const QString &Table, int Id, bool AvecContact, const std::function<QString(int)> &Valeur)
{
    QStringList paires;
    for (int p : ColonnesFiche(AvecContact))
        paires << QString::fromLatin1(kColonnes[p].Nom) + u" ="_s + QuotedStr(Valeur(p).trimmed());
    return TrimSql(u"UPDATE "_s + Table + u" SET "_s + paires.join(u',') + u" WHERE TbDCF_NmIdCltFr = "_s +
                   QString::number(Id));
}

namespace {

// The 24 values after the id, in column order.
QStringList ValeursContact(int IdTypeTiers, const QString &IdTiers, const QString &Civilite, const Contact &C)
{
    // Each entry lines up with the same place in kColonnesContact; an empty one holds the place of
    // a column that Contact has no field for, such as the address lines. Dropping one would shift
    // the values after it.
    return {u"N"_s, u"Y"_s, u"T"_s, u"LA"_s, QString::number(IdTypeTiers), IdTiers, Civilite, C.Nom, C.Prenom,
            {}, {}, {}, {}, {}, {}, C.Tel, C.Fax, C.Portable, C.Mail, {}, C.Fonction, {}, {}, {}};
}

const char *const kColonnesContact[] = {
    "TbAdr_RefDoc_YN", "TbAdr_Visible_YN", "TbAdr_TypeDoc", "TbAdr_TypeListeAB", "TbAdr_TypeTiersId",
    "TbAdr_TypeIdTiersX", "TbAdr_Civilite", "TbAdr_Nom", "TbAdr_Prenom", "TbAdr_Adr1", "TbAdr_Adr2", "TbAdr_Adr3",
    "TbAdr_CP", "TbAdr_Ville", "TbAdr_Pays", "TbAdr_Tel", "TbAdr_Fax", "TbAdr_Portable", "TbAdr_Mail",
    "TbAdr_Site_web", "TbAdr_Fonction", "TbAdr_Annee", "TbAdr_TxtB", "TbAdr_TxtC"};

} // namespace

QString SqlInsertContact(const QString &IdLgn, TTypeTiers IdTypeTiers, const QString &IdTiers, const QString &Civilite,
                         const Contact &C)
{
    QStringList v;
    // The line id comes first, ahead of the 24 shared values, to match the column list written out
    // below.
    v << QuotedStr(IdLgn.trimmed());
    for (const QString &s : ValeursContact(IdTypeTiers, IdTiers, Civilite, C))
        v << QuotedStr(s.trimmed());
    return TrimSql(
        u"INSERT INTO TbAdrCtct ( TbAdr_IdLgn ,  TbAdr_RefDoc_YN , TbAdr_Visible_YN ,  TbAdr_TypeDoc , "
        "TbAdr_TypeListeAB ,  TbAdr_TypeTiersId , TbAdr_TypeIdTiersX ,  TbAdr_Civilite , TbAdr_Nom ,  TbAdr_Prenom , "
        "TbAdr_Adr1 ,  TbAdr_Adr2 , TbAdr_Adr3 ,  TbAdr_CP , TbAdr_Ville ,  TbAdr_Pays , TbAdr_Tel ,  TbAdr_Fax , "
        "TbAdr_Portable ,  TbAdr_Mail , TbAdr_Site_web ,  TbAdr_Fonction ,  TbAdr_Annee ,  TbAdr_TxtB ,  "
        "TbAdr_TxtC  ) VALUES ( "_s +
        v.join(u',') + u')');
}

QString SqlUpdateContact(TTypeTiers IdTypeTiers, const QString &IdTiers, const Contact &C, int IdLgn)
{
    const QStringList v = ValeursContact(IdTypeTiers, IdTiers, u"1"_s, C);
    QString sql = u"UPDATE TbAdrCtct SET TbAdr_RefDoc_YN ="_s + QuotedStr(v[0].trimmed());
    // The first pair is already in the text, so the loop starts at 1 and puts the comma in front;
    // i = 7 adds TbAdr_Nom.
    for (int i = 1; i < v.size(); ++i)
        sql += u", "_s + QString::fromLatin1(kColonnesContact[i]) + u" ="_s + QuotedStr(v[i].trimmed());
    return TrimSql(sql + u" WHERE TbAdr_TypeListeAB = 'LA' AND TbAdr_IdLgn = '"_s + QString::number(IdLgn) + u"'"_s);
}

} // namespace tiers
