// The mail hand-over: the pages saved as the kind's attachment, then the mail
// form of the tools, reached through the table of openers.

#include "printing/print_engine/main_form.h"

#include <QDir>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "printing/pdf_names.h"

using namespace Qt::Literals::StringLiterals;

void TMainForm::AppelMailAuto()
{
    if (Travail.Mail && !FMailTransmis)
        AppelMail();
}

void TMainForm::AppelMail()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    if (!openers.Has(envoimail::Forme))
        return;
    FMailTransmis = true;
    const QString nom = IntituleDocEnvMail(Id_Doc, FPrincipal.IdNommageAffNomDoc);
    // The kinds without an attachment name (lists, statements) send their
    // pages under the invoice's name rather than under no name at all.
    const QString chemin = FPrincipal.DossChemAppliLoc + FPrincipal.DossParent + u"/"_s +
                           (nom.isEmpty() ? u"VFacture.pdf"_s : nom);
    QString adresse;
    if (!IdPTableLigne.isEmpty() && !IdPTableTiers.isEmpty()) {
        const QString tiers = Valeur(u"SELECT DISTINCT TbLg_NmIdCltFeur FROM "_s + IdPTableLigne +
                                     u" WHERE TbLg_NmIdDoc = "_s + QuotedStr(QString::number(InfoDocImpX)));
        if (!tiers.isEmpty())
            adresse = Valeur(u"SELECT TbDCF_Mail FROM "_s + IdPTableTiers + u" WHERE TbDCF_NmIdCltFr = "_s +
                             QuotedStr(tiers));
    }
    if (!EcrirePdf(chemin))
        return;
    // A job printed without the mail's fields (the lists' "Imprimer") names
    // the document by the number and date its page shows.
    const TImpressionMail mail = Travail.Mail.value_or(TImpressionMail{});
    const QString dateImprimee = (GLOB_DATE.trimmed().isEmpty() ? PourMemoDate : GLOB_DATE).trimmed();
    TOuvertureMail ouverture;
    ouverture.AdresseRecept = adresse;
    ouverture.DocTypeSpe = mail.DocTypeSpe.isEmpty() ? u"DCC"_s : mail.DocTypeSpe;
    ouverture.DocTypeInt = Id_Doc;
    ouverture.RefNumDoc = mail.RefNumDoc.isEmpty() ? EnteteDoc.value(doc::TbDoc_RefExt).trimmed() : mail.RefNumDoc;
    ouverture.DateDoc = mail.DateDoc.isEmpty() ? dateImprimee : mail.DateDoc;
    ouverture.CheminPieceJointe = chemin;
    openers.Open(FPrincipal, envoimail::Forme, RequeteMail(std::move(ouverture)));
}
