#pragma once
// The mail form's request, as the print engine and the customer and supplier
// list open it: the form's class name and its request fields.

#include <QString>

namespace envoimail {
inline const QString Forme = QStringLiteral("TFrmEnvoiMail");
inline const QString AdresseRecept = QStringLiteral("EvMailAdresseRecept");
// "DCC" a commercial document, "DON" a donation receipt, empty a free message.
inline const QString DocTypeSpe = QStringLiteral("EvMailDocTypeSpeStr_DCC_DON");
inline const QString DocTypeInt = QStringLiteral("EvMailDocTypeInt");
inline const QString RefNumDoc = QStringLiteral("EvMailRefNumDoc");
inline const QString DateDoc = QStringLiteral("EvMailDateDoc");
inline const QString CheminPieceJointe = QStringLiteral("StrCheminPieceJointe");
inline const QString MontantDoc = QStringLiteral("EvMailMontantDoc");
inline const QString StrVotreDocObj = QStringLiteral("EvMailStrVotreDocObj");
inline const QString StrVotreCorpsMail = QStringLiteral("EvMailStrVotreCorpsMail");
inline const QString StrNomTiers = QStringLiteral("EvMailStrNomTiers");
} // namespace envoimail
