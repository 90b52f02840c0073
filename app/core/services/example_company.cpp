/*
 * Blanks the example company's identity lines when another company's documents would print them.
 */
#include "app/core/services/example_company.h"

#include <QStringList>

QString LigneIdentiteImprimee(const QString &Line, const QString &CompanyFile)
{
    // The example's lines as its first-run seed writes them.
    static const QStringList exemples = {
        QStringLiteral("Tél. : 00 00 00 00 00 - Fax : 00 00 00 00 00"),
        QStringLiteral("SIRET : 000 000 000 00000 - APE : 0000Z"),
        QStringLiteral("^ Voir Présentation des documents ^"),
        QStringLiteral("^ Onglet : En-tête - Emetteur (Adresse - mentions) ^"),
    };
    // The whole line must match, blanks at its ends aside; an edited line is returned untouched.
    if (CompanyFile != kStartCompanyFile && exemples.contains(Line.trimmed()))
        return {};
    return Line;
}
