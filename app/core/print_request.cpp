#include "app/core/print_request.h"

using namespace Qt::Literals::StringLiterals;

TFormRequest RequeteImpression(const QStringList &LstFr, int IdDec, int TypIdDoc,
                               const QString &DOSS_SCDECR_IMPR)
{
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
TImpressionDisponible &Verification()
{
    static TImpressionDisponible check;
    return check;
}
} // namespace

void InstallerImpressionDisponible(TImpressionDisponible Check) { Verification() = std::move(Check); }

bool ImpressionDisponible(int TypIdDoc) { return !Verification() || Verification()(TypIdDoc); }
