/*
 * Builds the names of PDF files: one cleaned from document text, one made from a date and time
 * that is free in its folder, and one fixed by document kind for mailing.
 */
#include "printing/pdf_names.h"

#include <QDir>
#include <QFileInfo>

#include "app/core/values/document_kind.h"

using namespace Qt::Literals::StringLiterals;

QString NomFichierPropose(const QString &Texte)
{
    QString nom;
    for (const QChar c : Texte)
        if (c != u'/' && c != u'\\' && c.category() != QChar::Other_Control)
            nom += c;
    nom = nom.trimmed();
    // The spaces are trimmed first, so a dot behind leading blanks is found too.
    while (nom.startsWith(u'.'))
        nom.remove(0, 1);
    return nom.left(120);
}

QString CheminPdfVisionneuse(const QString &Folder, const QDateTime &Moment)
{
    // 5 March 2024 at 14:07:09 gives "05_03_2024 14_07_09.pdf", then "05_03_2024 14_07_09 (2).pdf"
    // if that exists. The slashes and colons must go, as they cannot stand in a file name on
    // Windows.
    QString base = Moment.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    base.replace(u':', u'_').replace(u'/', u'_');
    const QDir dir(Folder);
    QString chemin = dir.filePath(base + u".pdf"_s);
    for (int n = 2; QFileInfo::exists(chemin); ++n)
        chemin = dir.filePath(base + u" ("_s + QString::number(n) + u").pdf"_s);
    return chemin;
}

QString IntituleDocEnvMail(TSorteDoc Kind, int Nommage)
{
    static const char *const kFactures[16] = {
        "VFacture.pdf",   "VFactureproforma.pdf", "VQuittance.pdf",     "VQuittance.pdf",
        "VQuittance.pdf", "VAppel.pdf",           "VReleve.pdf",        "VAvis.pdf",
        "VNoteDebit.pdf", "VNoteHonoraire.pdf",   "VAppelFonds.pdf",    "VLoyer.pdf",
        "VCollecteFonds.pdf", "VNoteFrais.pdf",   "VQuittance.pdf",     "VHonoraire.pdf"};
    switch (Kind) {
    case sortes::Facture: return QString::fromLatin1(Nommage >= 0 && Nommage < 16 ? kFactures[Nommage] : kFactures[0]);
    case sortes::Avoir: return u"VAvoir.pdf"_s;
    case sortes::Devis: return u"VDevis.pdf"_s;
    case sortes::BonLivraison: return u"VBonLivraison.pdf"_s;
    case sortes::BonCommande: return u"VBondeCde.pdf"_s;
    case sortes::FactureAchat: return u"VFacture.pdf"_s;
    default: return QString();
    }
}
