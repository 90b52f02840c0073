/*
 * Packs print jobs into the text fields of a TFormRequest, and reads the cash count sheet back out
 * of one. RequeteFicheCaisse and FicheCaisseDeRequete are a pair and must agree on the field names
 * and on lists joined by line feeds. Apart from them, one stored callback decides whether a kind
 * is printable.
 */
#include "app/core/print_request.h"

using namespace Qt::Literals::StringLiterals;

TFormRequest RequeteImpression(const QStringList &LstFr, int IdDec, int TypIdDoc,
                               const QString &DOSS_SCDECR_IMPR)
{
    // Any choice but exactly "N", an empty one included, gives the PDF viewer.
    return {
        {impression::LstFr, LstFr.join(u'\n')},
        {impression::IdDec, QString::number(IdDec)},
        {impression::TypIdDoc, QString::number(TypIdDoc)},
        {impression::StrA, QString()},
        {impression::StrB, QString()},
        {impression::Affichage, DOSS_SCDECR_IMPR == u"N"_s ? kAffichageApercu : kAffichagePdf},
    };
}

namespace {

const QString kFicheCaisse = u"CAI_FICHE"_s, kNomDoc = u"CAI_NOM_DOC"_s, kDateDoc = u"CAI_DATE_DOC"_s,
              kRmqA = u"CAI_RMQA_DOC"_s, kRmqB = u"CAI_RMQB_DOC"_s, kTotG = u"CAI_TOTG_DOC"_s,
              kQuantites = u"LstCaiQte"_s, kTotaux = u"LstCaiTot"_s;

// Splitting an empty text would give one empty entry, so an empty list is returned instead.
QStringList Lignes(const QString &Texte) { return Texte.isEmpty() ? QStringList() : Texte.split(u'\n'); }

} // namespace

TFormRequest RequeteFicheCaisse(const TFicheCaisse &Fiche)
{
    return {
        {kFicheCaisse, u"Y"_s},
        {kNomDoc, Fiche.CAI_NOM_DOC},
        {kDateDoc, Fiche.CAI_DATE_DOC},
        {kRmqA, Fiche.CAI_RMQA_DOC},
        {kRmqB, Fiche.CAI_RMQB_DOC},
        {kTotG, Fiche.CAI_TOTG_DOC},
        {kQuantites, Fiche.LstCaiQte.join(u'\n')},
        {kTotaux, Fiche.LstCaiTot.join(u'\n')},
    };
}

std::optional<TFicheCaisse> FicheCaisseDeRequete(const TFormRequest &Requete)
{
    if (Requete.value(kFicheCaisse) != u"Y"_s)
        return std::nullopt;
    // Filled by position: the order must follow the members of TFicheCaisse, as two swapped texts
    // would still compile.
    return TFicheCaisse{Requete.value(kNomDoc),           Requete.value(kDateDoc),          Requete.value(kRmqA),
                        Requete.value(kRmqB),             Requete.value(kTotG),             Lignes(Requete.value(kQuantites)),
                        Lignes(Requete.value(kTotaux))};
}

namespace {
TImpressionDisponible &Verification()
{
    // Built on first use, so a check can be installed even during static initialisation.
    static TImpressionDisponible check;
    return check;
}
} // namespace

void InstallerImpressionDisponible(TImpressionDisponible Check) { Verification() = std::move(Check); }

// Calling an empty std::function throws, hence the test first.
bool ImpressionDisponible(int TypIdDoc) { return !Verification() || Verification()(TypIdDoc); }
