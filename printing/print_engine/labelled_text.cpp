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

// Whether Valeur opens with Mot as a whole word, whatever its case.
bool CommencePar(const QString &Valeur, const QString &Mot)
{
    if (Mot.isEmpty() || !Valeur.startsWith(Mot, Qt::CaseInsensitive))
        return false;
    return Valeur.size() == Mot.size() || !Valeur.at(Mot.size()).isLetterOrNumber();
}

// The pattern without the label of its own value when the value already
// carries it ("RCS Lyon 123" under "RCS {}", "SIRET 123" under "SIRET : {}"):
// a label is the text before "{}", its last word the name a user types.
QString SansLibelleRepete(const QString &Motif, const QString &Valeur)
{
    const qsizetype propre = Motif.indexOf(QStringLiteral("{}"));
    if (propre <= 0)
        return Motif;
    const QString avant = Motif.left(propre);
    if (avant.contains(u'{') || avant.contains(u'['))
        return Motif;
    QString libelle = avant.trimmed();
    while (libelle.endsWith(u':'))
        libelle.chop(1);
    libelle = libelle.trimmed();
    const QString v = Valeur.trimmed();
    const QString dernier = libelle.section(u' ', -1);
    return CommencePar(v, libelle) || CommencePar(v, dernier) ? Motif.mid(propre) : Motif;
}

} // namespace

QString TexteLibelle(const QString &MotifDonne, const QString &Valeur, const QStringList &Donnees)
{
    if (!MotifDonne.contains(u'{'))
        return Valeur;
    if (Valeur.trimmed().isEmpty())
        return QString();
    const QString Motif = SansLibelleRepete(MotifDonne, Valeur);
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
