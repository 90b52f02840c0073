/*
 * Builds the typed job for the print engine, wraps it in a request as a hand-over, and holds the
 * installed check that tells whether a kind can be printed.
 */
#include "app/core/openers/print_request.h"

using namespace Qt::Literals::StringLiterals;

TTravailImpression TravailImpression(std::vector<int> Entrees, int IdDec, TSorteDoc TypIdDoc,
                                     const QString &DOSS_SCDECR_IMPR)
{
    TTravailImpression t;
    t.Entrees = std::move(Entrees);
    t.IdDec = IdDec;
    t.TypIdDoc = TypIdDoc;
    // Only an exact "N" selects the preview; an empty text gives the PDF viewer.
    t.Affichage = DOSS_SCDECR_IMPR == u"N"_s ? TAffichage::Apercu : TAffichage::Pdf;
    return t;
}

TFormRequest RequeteImpression(TTravailImpression Travail) { return TFormRequest::Remise(std::move(Travail)); }

TFormRequest RequeteImpression(std::vector<int> Entrees, int IdDec, TSorteDoc TypIdDoc,
                               const QString &DOSS_SCDECR_IMPR)
{
    return RequeteImpression(TravailImpression(std::move(Entrees), IdDec, TypIdDoc, DOSS_SCDECR_IMPR));
}

std::vector<int> EntreesDeTextes(const QStringList &Textes)
{
    std::vector<int> entrees;
    entrees.reserve(Textes.size());
    for (const QString &t : Textes) {
        bool ok = false;
        const int id = t.trimmed().toInt(&ok);
        // Each text yields one entry, so positions match the input: " 007 " gives 7, "abc" and
        // "-3" give -1.
        entrees.push_back(ok && id >= 0 ? id : -1);
    }
    return entrees;
}

namespace {
TImpressionDisponible &Verification()
{
    static TImpressionDisponible check;
    return check;
}
} // namespace

void InstallerImpressionDisponible(TImpressionDisponible Check) { Verification() = std::move(Check); }

// The empty check is tested first, since calling an empty std::function throws.
bool ImpressionDisponible(TSorteDoc TypIdDoc) { return !Verification() || Verification()(TypIdDoc); }
