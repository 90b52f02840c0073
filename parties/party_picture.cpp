/*
 * Builds the file name of a party's picture and checks stored names against the same rule.
 * NomImageTiers and NomImageStockeValide both start from PrefixeImageTiers, so changing the prefix
 * also changes which stored names pass.
 */
#include "parties/party_picture.h"

#include "app/core/values/number_text.h"
#include "app/core/values/request_kind.h"
#include "parties/party_record.h"
#include "platform/images/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace tiers {

QString PrefixeImageTiers(TTypeTiers IdTypeTiers, const QString &IdDossier)
{
    // Padding adds zeros but never cuts: a supplier of company "7" gives
    // "ImgTiersTyp2Doss007TbFR".
    return u"ImgTiersTyp"_s + QString::number(IdTypeTiers == sortes_tiers::Fournisseurs ? 2 : 1) + u"Doss"_s +
           IdDossier.rightJustified(3, u'0') + TableTiers(IdTypeTiers);
}

QString NomImageTiers(TTypeTiers IdTypeTiers, const QString &IdDossier, const QString &IdTiers)
{
    return PrefixeImageTiers(IdTypeTiers, IdDossier) + IdTiers.rightJustified(4, u'0');
}

bool NomImageStockeValide(TTypeTiers IdTypeTiers, const QString &IdDossier, const QString &PictoNom,
                          const QString &PictoExtension)
{
    const QString prefixe = PrefixeImageTiers(IdTypeTiers, IdDossier);
    // At least four characters must follow the prefix, the padded width; a longer number passes
    // too.
    if (!PictoNom.startsWith(prefixe) || PictoNom.size() < prefixe.size() + 4)
        return false;
    if (!QueDesChiffres(PictoNom.mid(prefixe.size())))
        return false;
    if (!PictoExtension.startsWith(u'.') || PictoExtension.size() < 2)
        return false;
    // isLetterOrNumber accepts letters of other scripts, so the limit of 127 keeps the extension
    // to ASCII.
    for (QChar c : PictoExtension.mid(1))
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return false;
    return images::Picture::KnownExtension(PictoExtension);
}

} // namespace tiers
