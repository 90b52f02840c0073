#include "printing/print_engine/labelled_text.h"

namespace {

// Appends the text of Motif[from, to) with its values to Out; false when a
// value it names is blank.
bool Remplir(const QString &Motif, qsizetype from, qsizetype to, const QString &Valeur,
             const QStringList &Donnees, QString &Out)
{
    bool complet = true;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = Motif[i];
        const qsizetype fin = c == u'{' ? Motif.indexOf(u'}', i) : -1;
        if (fin < 0 || fin >= to) {
            Out += c;
            continue;
        }
        const QString nom = Motif.mid(i + 1, fin - i - 1).trimmed();
        bool ok = nom.isEmpty();
        const int n = ok ? -1 : nom.toInt(&ok);
        if (!ok) {
            Out += Motif.mid(i, fin - i + 1);
        } else {
            const QString v = n < 0 ? Valeur : Donnees.value(n);
            complet = complet && !v.trimmed().isEmpty();
            Out += v.trimmed();
        }
        i = fin;
    }
    return complet;
}

} // namespace

QString TexteLibelle(const QString &Motif, const QString &Valeur, const QStringList &Donnees)
{
    if (!Motif.contains(u'{'))
        return Valeur;
    if (Valeur.trimmed().isEmpty())
        return QString();
    QString texte;
    qsizetype i = 0;
    while (i < Motif.size()) {
        const qsizetype ouvre = Motif.indexOf(u'[', i);
        const qsizetype ferme = ouvre < 0 ? -1 : Motif.indexOf(u']', ouvre);
        if (ferme < 0) {
            Remplir(Motif, i, Motif.size(), Valeur, Donnees, texte);
            break;
        }
        Remplir(Motif, i, ouvre, Valeur, Donnees, texte);
        QString partie;
        if (Remplir(Motif, ouvre + 1, ferme, Valeur, Donnees, partie))
            texte += partie;
        i = ferme + 1;
    }
    return texte.trimmed();
}
