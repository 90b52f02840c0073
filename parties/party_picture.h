#pragma once
// Where the picture of a party lives: one file in the pictures folder, named
// from the party's kind, the company and the party's number. A name read
// from the record is trusted only when it is that rule's, so a row cannot
// point the card at another file.

#include <QString>
#include <cstdint>

#include "app/core/values/request_kind.h"

namespace tiers {

// A picture file must be smaller than this.
inline constexpr std::int64_t kTailleImageMax = 2'200'000;
inline bool TailleImageAcceptee(std::int64_t Taille) { return Taille >= 0 && Taille < kTailleImageMax; }

// "ImgTiersTyp1Doss001TbCLT0042": the company id padded to 3, the party's
// number to 4, with zeros only added.
QString PrefixeImageTiers(TTypeTiers IdTypeTiers, const QString &IdDossier);
QString NomImageTiers(TTypeTiers IdTypeTiers, const QString &IdDossier, const QString &IdTiers);

// Whether a stored name and extension (with its dot) may be opened: the
// rule's name for some party of that kind and company, and an extension of
// a picture format.
bool NomImageStockeValide(TTypeTiers IdTypeTiers, const QString &IdDossier, const QString &PictoNom,
                          const QString &PictoExtension);

} // namespace tiers
