#include "tools/mail/mail_rules.h"

#include "app/core/protected_text.h"
#include "app/core/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

namespace courriel {

TConnexion DecoderPortAuth(const QString &Code)
{
    for (int port : {25, 465, 587}) {
        const QString p = QString::number(port);
        if (Code == p + u"NO"_s)
            return {port, mail::Security::Plain, true};
        if (Code == p + u"SSL"_s)
            return {port, mail::Security::ImplicitTls, true};
        if (Code == p + u"TLS"_s)
            return {port, mail::Security::StartTls, true};
    }
    return {};
}

QString PortDuCode(const QString &Code)
{
    if (Code.left(3) == u"465"_s || Code.left(3) == u"587"_s)
        return Code.left(3);
    if (Code.left(2) == u"25"_s)
        return Code.left(2);
    return QString();
}

QString SecuriteDuCode(const QString &Code)
{
    if (Code.right(3) == u"TLS"_s || Code.right(3) == u"SSL"_s)
        return Code.right(3);
    if (Code.right(2) == u"NO"_s)
        return Code.right(2);
    return QString();
}

void MotsDocument(int Kind, int Nommage, QString &VotreDocObj, QString &ArticleDvt)
{
    struct Mots {
        const char16_t *Objet, *Article;
    };
    static constexpr Mots kFactures[16] = {
        {u"Votre Facture", u"la facture"},
        {u"Votre facture", u"la facture"},
        {u"Votre quittance", u"la quittance"},
        {u"Votre quittance", u"la quittance"},
        {u"Votre quittance", u"la quittance"},
        {u"Votre appel de cotisation", u"l'appel de cotisation"},
        {u"Votre relevé de cotisation", u"le relevé de cotisation"},
        {u"Votre avis de cotisation", u"l'avis de cotisation"},
        {u"Votre note de débit", u"la note de débit"},
        {u"Votre note d'honoraire", u"la note d'honoraire"},
        {u"Votre appel de fond", u"l'appel de fond"},
        {u"Votre loyer", u"le loyer"},
        {u"Votre collecte de fonds", u"la collecte de fonds"},
        {u"Votre note de frais", u"la note de frais"},
        {u"Votre Quittance", u"la quittance"},
        {u"Votre Honoraire", u"l'honoraire"},
    };
    const auto poser = [&](const Mots &m) {
        VotreDocObj = QString::fromUtf16(m.Objet);
        ArticleDvt = QString::fromUtf16(m.Article);
    };
    switch (Kind) {
    case 1:
    case 2:
        if (Nommage >= 0 && Nommage < 16)
            poser(kFactures[Nommage]);
        return;
    case 3: poser({u"Votre Devis", u"le devis"}); return;
    case 4: poser({u"Votre Bon de Livraison", u"le bon de livraison"}); return;
    case 5: poser({u"Votre Commande", u"la commande"}); return;
    default:
        VotreDocObj.clear();
        ArticleDvt.clear();
    }
}

TMailPrepare PreparerMail(const QString &TypeSpe, int Kind, int Nommage, const QString &RefNumDoc,
                          const QString &DateDoc)
{
    if (TypeSpe == u"DCC"_s) {
        QString objet, article;
        MotsDocument(Kind, Nommage, objet, article);
        return {objet + u" N°: "_s + RefNumDoc + u" du: "_s + DateDoc + u"."_s,
                u"Bonjour,\r\nVeuillez trouver en pièce jointe "_s + article + u" N°: "_s + RefNumDoc + u" du: "_s +
                    DateDoc + u"."_s + u"\r\n"_s + u"Cordialement."_s};
    }
    if (TypeSpe == u"DON"_s)
        return {u"Recu au titre des dons (cerfa)"_s,
                u"Bonjour,\r\nVeuillez trouver en pièce jointe le reçu de votre don du: "_s + DateDoc + u"."_s +
                    u"\r\n"_s + u"Cordialement."_s};
    return {};
}

QString LectureTbDoss(const QString &Column)
{
    return u"SELECT "_s + Column + u" FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s);
}

QString FichierCle(TPrincipal &P) { return FichierCleProtection(P.DossChemAppliLoc + P.DossParent); }

TParametres LireParametres(TPrincipal &P)
{
    TParametres r;
    r.Adresse = P.InterroX(LectureTbDoss(u"TbDoss_MailAdresEnvoi"_s));
    r.PortAuth = P.InterroX(LectureTbDoss(u"TbDoss_MailPortAuth"_s));
    const QString stocke = P.InterroX(LectureTbDoss(u"TbDoss_MailMpAdresEnvoi"_s));
    r.Serveur = P.InterroX(LectureTbDoss(u"TbDoss_MailAdresSmtp"_s));
    r.MotDePasse = DeprotegerTexte(stocke, courriel::FichierCle(P)).value_or(QString());
    return r;
}

bool SansChiffrementAutorise()
{
    return ExisteRegistreDoss(kSansChiffrement) && LectRegistreDoss(kSansChiffrement) == u"Y"_s;
}

bool Envoyer(const QString &Serveur, const TConnexion &Connexion, const QString &Expediteur,
             const QString &MotDePasse, const mail::Message &Message)
{
    if (!Connexion.Valide)
        return false;
    return mail::Send({Serveur, Connexion.Port, Connexion.Securite}, Expediteur, MotDePasse, Message).Sent;
}

} // namespace courriel
