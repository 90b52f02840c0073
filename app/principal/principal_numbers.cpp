// Number, text and shell helpers of the main window: digit tests, padding,
// the key filter and exit check of numeric edits typed with a decimal comma,
// and opening a file or a web address.

#include <QUrl>

#include "app/core/values/number_keys.h"
#include "app/core/values/number_text.h"
#include "app/core/values/web_address.h"
#include "app/principal/principal.h"
#include "platform/shell/shell.h"
#include "platform/ui/text_controls.h"

// Checks and completes the text of numeric and day fields, and routes links to the browser, the
// file opener or a message. The two exit checks parse the edit's text, show the outcome through
// its colour, and on unreadable input report it, take the focus back and call ui::Abort. This
// digit test accepts only 0 to 9, so a sign or a comma fails, while an empty string passes.
bool TPrincipal::IsStrANumber(const QString &S)
{
    for (QChar c : S)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString TPrincipal::AddLeadingZeros(const QString &Source, int Len)
{
    return ZerosEnTete(Source, Len);
}

QString TPrincipal::AddLeadingZerosDt(const QString &Source, int Len)
{
    // Len counts only for a single character: "7" with Len 2 gives "07". Two characters come back
    // unchanged, and an empty or longer text gives an empty string.
    if (Source.size() == 1)
        return Source.rightJustified(Len, QLatin1Char('0'));
    if (Source.size() == 2)
        return Source;
    return {};
}

void TPrincipal::VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul)
{
    FiltreTouchesNombre(*Edit, Key, Moins, Virgul, false);
}

void TPrincipal::CtrlEtFormatDecCalc(ui::Edit *Edit)
{
    if (const auto value = TextToFloat(Edit->Text())) {
        Edit->SetText(FloatToFixed(*value, 2));
        Edit->SetColor(Qt::white);
        return;
    }
    TskMessageDlgEr(0, QString(), QString(), QStringLiteral("La valeur indiquée est incorrecte."),
                    ui::MsgDlgType::Error, ui::mbOK, 0);
    // The edit is put in its error state before ui::Abort, so that colour, text and focus are
    // already set when the exit is cancelled.
    Edit->SetColor(Qt::red);
    Edit->SetText(QStringLiteral("0,00"));
    if (Edit->CanFocus())
        Edit->setFocus();
    ui::Abort();
}

bool TPrincipal::JourHorsBornes(const QString &Texte)
{
    bool ok = false;
    const double valeur = QString(Texte.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && (valeur > 31 || valeur < 1);
}

void TPrincipal::CtrlEtFormatDecTxRecup(ui::Edit *Edit, bool PadOutOfRange)
{
    const QString texte = Edit->Text().trimmed();
    if (texte.isEmpty())
        return;
    bool ok = false;
    const double valeur = QString(texte).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
        TskMessageDlgEr(0, QString(), QString(), QStringLiteral("Date incorrecte - La valeur indiquée est incorrecte. [Date]"),
                        ui::MsgDlgType::Error, ui::mbOK, 0);
        Edit->SetColor(Qt::red);
        if (Edit->CanFocus())
            Edit->setFocus();
        // The lines below count on Abort leaving the method; if it returned, the edit would turn
        // white again.
        ui::Abort();
    }
    Edit->SetColor(Qt::white);
    const QString remarque = QStringLiteral("Remarque...");
    const bool horsBornes = JourHorsBornes(texte);
    // An out-of-range day is only announced: 45 shows this message, and the text stays as typed.
    if (valeur > 31)
        TskMessageBox(0, QString(), QString(), QStringLiteral("Date incorrecte - La valeur maximale autorisée est 31.\r"),
                      remarque, 64);
    if (valeur < 1)
        TskMessageBox(0, QString(), QString(), QStringLiteral("Date incorrecte - La valeur ne peut être inférieure à 1.\r"),
                      remarque, 64);
    // "5" becomes "05". "0" is out of bounds, so it becomes "00" only when PadOutOfRange is set.
    if (texte.size() == 1 && (PadOutOfRange || !horsBornes))
        Edit->SetText(AddLeadingZerosDt(texte, 2));
}

namespace {

// A web address typed without its scheme, or without its "www.", completed.
QUrl WebAddress(const QString &t) { return QUrl(AdresseWebComplete(t)); }

} // namespace

void TPrincipal::LancementFichierSiteDiv(const QString &CheminLienLkNg)
{
    OuvrirCibleLien(CibleLien(CheminLienLkNg, u'P'));
}

// Acts on a target already classified by CibleLien: Refus opens nothing and shows the message
// carried by the target, and Rien does nothing at all.
void TPrincipal::OuvrirCibleLien(const TCibleLien &Cible)
{
    switch (Cible.Quoi) {
    case TCibleLien::Genre::Rien:
        return;
    case TCibleLien::Genre::Web:
        platform::OpenUrl(Cible.Adresse);
        return;
    case TCibleLien::Genre::Fichier:
        platform::OpenLocalFile(Cible.Chemin);
        return;
    case TCibleLien::Genre::Refus:
        TskMessageBox(0, QString(), QString(), Cible.Message, QStringLiteral("Remarque..."), 64);
        return;
    }
}

void TPrincipal::OuvertureSiteWeb(const QString &SiteW)
{
    const QString t = SiteW.trimmed();
    // Blank input opens nothing; other text is taken as a web address, without the file case of
    // LancementFichierSiteDiv.
    if (!t.isEmpty())
        platform::OpenUrl(WebAddress(t));
}
