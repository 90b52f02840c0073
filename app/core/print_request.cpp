#include "app/core/print_request.h"

using namespace Qt::Literals::StringLiterals;

TFormRequest RequeteImpression(const QStringList &LstFr, int IdDec, int TypIdDoc,
                               const QString &DOSS_SCDECR_IMPR)
{
    return {
        {u"LstFr"_s, LstFr.join(u'\n')},
        {u"IdDec"_s, QString::number(IdDec)},
        {u"TypIdDoc"_s, QString::number(TypIdDoc)},
        {u"StrA"_s, QString()},
        {u"StrB"_s, QString()},
        {u"Affichage"_s, DOSS_SCDECR_IMPR == u"N"_s ? kAffichageApercu : kAffichagePdf},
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
