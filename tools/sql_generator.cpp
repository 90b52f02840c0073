/*
 * Writes SQL-building source text from numbered templates. LireModele loads the template for a
 * request type and a number of fields, and EcrireRequete replaces its Chp, Arg and table
 * placeholders with names and value expressions. NomsEditsDesChamps lists the edit names that the
 * ChampsComplet source refers to.
 */
#include "tools/sql_generator.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Placeholders count from 1 with at least two digits: index 0 gives "01", index 9 gives "10".
QString Position(int Index) { return u"%1"_s.arg(Index + 1, 2, 10, QChar(u'0')); }

// Column and value of a control name, or false when it follows none of the
// kinds: characters 2 and 3 "QS" (text) or "FV" (a number), character 4 "T"
// (an edit's text) or "C" (a label's caption), character 5 a separator.
bool ColonneEtValeurControle(const QString &Nom, QString &Colonne, QString &Valeur, bool &Nombre)
{
    // mid counts from 0. "XQST_Nom" gives column "TbNom" and value QuotedStr(Trim(XQST_Nom.Text));
    // "XFVC_Prix" gives "TbPrix" and its Caption between two '''' literals.
    const QString genre = Nom.mid(1, 2);
    const QString source = Nom.mid(3, 1);
    if ((genre != u"QS"_s && genre != u"FV"_s) || (source != u"T"_s && source != u"C"_s))
        return false;
    const QString propriete = source == u"T"_s ? u".Text"_s : u".Caption"_s;
    Colonne = u"Tb"_s + Nom.mid(5);
    Nombre = genre == u"FV"_s;
    Valeur = Nombre ? u"'''' + "_s + Nom + propriete + u" + ''''"_s
                    : u"QuotedStr(Trim("_s + Nom + propriete + u"))"_s;
    return true;
}

} // namespace

// Insert with 7 gives "ListRq/Insert/07.txt"; a type other than Update uses the Insert folder.
QString CheminModele(TypeRequete Type, int Nombre)
{
    const QString dossier = Type == TypeRequete::Update ? u"ListRq/Update/"_s : u"ListRq/Insert/"_s;
    return dossier + u"%1.txt"_s.arg(Nombre, 2, 10, QChar(u'0'));
}

TModele LireModele(const QString &DossierDonnees, TypeRequete Type, int Nombre)
{
    const QString relatif = CheminModele(Type, Nombre);
    QFile file(DossierDonnees + u'/' + relatif);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {{}, u"Modèle absent : "_s + relatif};
    // The size is tested before reading, so an oversized file is never loaded.
    if (file.size() > kTailleMaxModele)
        return {{}, u"Modèle non valide : "_s + relatif + u" dépasse 1 Mo."_s};
    return {QString::fromUtf8(file.readAll()), {}};
}

TRequeteEcrite EcrireRequete(const QString &Modele, TypeRequete Type, SourceNoms Source, const QStringList &Noms,
                             const QString &Table)
{
    const QString placeTable = Type == TypeRequete::Update ? u"TBLXX"_s : u"TbXXX"_s;
    TRequeteEcrite resultat;
    QString texte = Modele;
    bool placee = false;
    for (int i = 0; i < Noms.size(); ++i) {
        const QString &nom = Noms.at(i);
        QString colonne = nom, valeur;
        switch (Source) {
        case SourceNoms::Controles: {
            bool nombre = false;
            // A skipped name still uses up its number: if the second of three is skipped, Chp02
            // and Arg02 stay in the text and the third fills Chp03.
            if (!ColonneEtValeurControle(nom, colonne, valeur, nombre))
                continue;
            resultat.FloatOuEntier |= nombre && nom.mid(3, 1) == u"T"_s;
            break;
        }
        case SourceNoms::ChampsSemi:
            valeur = u"QuotedStr(Trim("_s + nom + u"))"_s;
            break;
        case SourceNoms::ChampsVide:
            valeur = u"QuotedStr(Trim(''))"_s;
            break;
        case SourceNoms::ChampsComplet:
            // Drops the first two characters, so "TbNom" refers to the edit XQST_Nom.
            valeur = u"QuotedStr(Trim(XQST_"_s + nom.mid(2) + u".Text))"_s;
            break;
        }
        const QString nn = Position(i);
        texte.replace(u"Chp"_s + nn, colonne, Qt::CaseInsensitive);
        texte.replace(u"Arg"_s + nn, valeur, Qt::CaseInsensitive);
        texte.replace(placeTable, Table, Qt::CaseInsensitive);
        placee = true;
    }
    // With no name placed the text stays empty, so a bare template is never returned as a request.
    if (placee)
        resultat.Texte = texte;
    return resultat;
}

// One name per line, indented by 15 spaces, with no line break after the last.
QString NomsEditsDesChamps(const QStringList &Champs)
{
    QStringList lignes;
    lignes.reserve(Champs.size());
    for (const QString &champ : Champs)
        lignes << QString(15, u' ') + u"XQST_"_s + champ.mid(2);
    return lignes.join(u'\n');
}
