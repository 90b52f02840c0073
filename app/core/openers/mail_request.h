#pragma once
// The mail form's opening, as the print engine and the customer and supplier
// list open it: the form's class name and the typed opening it reads.

#include <QString>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"

namespace envoimail {
inline const QString Forme = QStringLiteral("TFrmEnvoiMail");
} // namespace envoimail

// What the mail form prepares its recipient, subject, text and attachment
// from; an empty opening is a free message to type.
struct TOuvertureMail {
    QString AdresseRecept;
    // "DCC" a commercial document, "DON" a donation receipt, empty a free message.
    QString DocTypeSpe;
    TSorteDoc DocTypeInt = sortes::Aucune; // the print kind of the document
    QString RefNumDoc;  // its number as printed
    QString DateDoc;    // its date as the lists show it
    QString CheminPieceJointe;
    bool operator==(const TOuvertureMail &) const = default;
};

// The request that opens the mail form with Ouverture.
TFormRequest RequeteMail(TOuvertureMail Ouverture);
