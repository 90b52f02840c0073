/*
 * Learns each column's kind from an empty query, then tests typed text against it before it is
 * stored. TypesColonnes gives one entry per field in field order, so entries match columns by
 * index. RefusValeur returns the end of a French sentence, which MessageCelluleRefusee completes
 * with the place, caption and text.
 */
#include "app/core/values/column_values.h"

#include <QRegularExpression>

#include "db/query/query.h"
#include "platform/locale/cp1252.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TTypeColonne> TypesColonnes(TKLDQuery &Q, const QString &Table)
{
    Q.Close();
    // The condition is false for every row, so the open result carries the column definitions and
    // no data.
    Q.SetSQLText((u"SELECT * FROM "_s + Table + u" WHERE 1 = 0"_s).toStdString());
    Q.Open();
    std::vector<TTypeColonne> types;
    for (int i = 0; i < Q.FieldCount(); ++i) {
        const TField &f = Q.Fields(i);
        TTypeColonne t;
        switch (f.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftWord:
        case ftAutoInc: t.Sorte = TTypeColonne::TSorte::Entier; break;
        case ftFloat:
        case ftBCD:
        case ftCurrency: t.Sorte = TTypeColonne::TSorte::Nombre; break;
        case ftString:
        case ftFixedChar:
            t.Sorte = TTypeColonne::TSorte::Texte;
            t.Taille = f.Size();
            break;
        // An unlisted type such as ftBlob stays Autre, which RefusValeur accepts unchecked; its
        // entry is still pushed to keep the indexes aligned.
        default: break;
        }
        types.push_back(t);
    }
    Q.Close();
    return types;
}

QString RefusValeur(const TTypeColonne &Type, const QString &Valeur)
{
    const QString v = Valeur.trimmed();
    if (v.isEmpty())
        return {};
    switch (Type.Sorte) {
    case TTypeColonne::TSorte::Entier: {
        static const QRegularExpression entier(u"^[+-]?\\d+$"_s);
        return entier.match(v).hasMatch() ? QString() : u"n'est pas un nombre entier"_s;
    }
    case TTypeColonne::TSorte::Nombre: {
        // "12," and ",5" pass; "," alone, "1e3" and "1 234" do not.
        static const QRegularExpression nombre(u"^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"_s);
        return nombre.match(v).hasMatch() ? QString() : u"n'est pas un nombre"_s;
    }
    case TTypeColonne::TSorte::Texte: {
        for (const char32_t c : v.toUcs4()) {
            unsigned char octet = 0;
            if (!platform::UnicodeToCp1252(c, octet))
                return u"contient le caractère « "_s + QString::fromUcs4(&c, 1) + u" », qui ne peut être enregistré"_s;
        }
        // Each character left fits one code page byte, so this length compares with Taille; a
        // Taille of 0 sets no limit.
        if (Type.Taille > 0 && v.size() > Type.Taille)
            return u"a plus de "_s + QString::number(Type.Taille) + u" caractères"_s;
        return {};
    }
    case TTypeColonne::TSorte::Autre: return {};
    }
    return {};
}

QString MessageCelluleRefusee(const QString &Ou, const QString &Cellule, const QString &Texte, const QString &Refus)
{
    return Ou + u", cellule « "_s + Cellule + u" » : « "_s + Texte + u" » "_s + Refus + u"."_s;
}
