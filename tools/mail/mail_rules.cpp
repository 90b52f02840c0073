/*
 * Turns the stored mail settings and a document's details into an SMTP send, and the outcome of
 * that send into French text for the user. LireParametres reads the mailbox row and decrypts the
 * password, DecoderPortAuth turns the port and security code into a connection, and PreparerMail
 * writes the subject and body. Envoyer then runs the send and reports its progress, while a
 * TEnvoiEnCours held by the form marks it as busy. RapportErreur words the resulting outcome.
 * Failures travel as values (an invalid connection, a flag, a cause), so callers have to look at
 * them.
 */
#include "tools/mail/mail_rules.h"

#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>

#include "app/core/services/protected_text.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

namespace courriel {

// Rebuilds each accepted code and compares it whole and case-sensitively: "587TLS" fails against
// the 25 and 465 codes, then matches on the third pass and gives port 587 with StartTls. "587tls"
// or "587" alone matches nothing.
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
    // The default TConnexion has port 0 and Valide false, which Envoyer turns into a refusal.
    return {};
}

// Looser than DecoderPortAuth, as only the start of the code is examined: "25NO" fails the
// three-character test with "25N", then gives "25". A code with a known port but an unknown ending
// still yields its port.
QString PortDuCode(const QString &Code)
{
    if (Code.left(3) == u"465"_s || Code.left(3) == u"587"_s)
        return Code.left(3);
    if (Code.left(2) == u"25"_s)
        return Code.left(2);
    return QString();
}

// Reads the end of the code independently of the port, so "587TLS" gives "TLS" and "25NO" gives
// "NO". A result here does not prove that DecoderPortAuth accepts the whole code.
QString SecuriteDuCode(const QString &Code)
{
    if (Code.right(3) == u"TLS"_s || Code.right(3) == u"SSL"_s)
        return Code.right(3);
    if (Code.right(2) == u"NO"_s)
        return Code.right(2);
    return QString();
}

void MotsDocument(TSorteDoc Kind, int Nommage, QString &VotreDocObj, QString &ArticleDvt)
{
    struct Mots {
        const char16_t *Objet, *Article;
    };
    // Nommage is the row index, so rows must keep their order and repeated rows must stay:
    // removing one would shift the wording of every later value. Adding a row also means changing
    // the bound tested below.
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
    case sortes::Facture:
    case sortes::Avoir:
        // Keeps the index inside the table. Outside it the two outputs are not touched, unlike the
        // default case, which clears them.
        if (Nommage >= 0 && Nommage < 16)
            poser(kFactures[Nommage]);
        return;
    case sortes::Devis: poser({u"Votre Devis", u"le devis"}); return;
    case sortes::BonLivraison: poser({u"Votre Bon de Livraison", u"le bon de livraison"}); return;
    case sortes::BonCommande: poser({u"Votre Commande", u"la commande"}); return;
    default:
        VotreDocObj.clear();
        ArticleDvt.clear();
    }
}

TMailPrepare PreparerMail(const QString &TypeSpe, TSorteDoc Kind, int Nommage, const QString &RefNumDoc,
                          const QString &DateDoc)
{
    // The words come from MotsDocument: a Devis with reference "D12" gives the subject "Votre
    // Devis N°: D12 du: ", then the date and a full stop. The body uses the form with the article,
    // "le devis".
    if (TypeSpe == u"DCC"_s) {
        QString objet, article;
        MotsDocument(Kind, Nommage, objet, article);
        return {objet + u" N°: "_s + RefNumDoc + u" du: "_s + DateDoc + u"."_s,
                u"Bonjour,\r\nVeuillez trouver en pièce jointe "_s + article + u" N°: "_s + RefNumDoc + u" du: "_s +
                    DateDoc + u"."_s + u"\r\n"_s + u"Cordialement."_s};
    }
    // A donation receipt depends on DateDoc alone; the kind, wording and reference are ignored.
    if (TypeSpe == u"DON"_s)
        return {u"Recu au titre des dons (cerfa)"_s,
                u"Bonjour,\r\nVeuillez trouver en pièce jointe le reçu de votre don du: "_s + DateDoc + u"."_s +
                    u"\r\n"_s + u"Cordialement."_s};
    return {};
}

// Column is joined in as it stands, without quoting, so it must be a plain column name fixed in
// the code.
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
    // An empty optional means decryption failed. The password then becomes an empty string, so
    // MotDePasseIllisible is what tells an unreadable password from an empty one.
    const std::optional<QString> clair = DeprotegerTexte(stocke, courriel::FichierCle(P));
    r.MotDePasse = clair.value_or(QString());
    r.MotDePasseIllisible = !clair;
    return r;
}

bool SansChiffrementAutorise()
{
    // Only an existing entry equal to "Y" permits it; a missing entry or any other value counts as
    // no.
    return ExisteRegistreDoss(kSansChiffrement) && LectRegistreDoss(kSansChiffrement) == u"Y"_s;
}

QString TexteDelai(const TSuiviEnvoi &Suivi)
{
    const auto limite = std::chrono::duration_cast<std::chrono::seconds>(mail::SendBound()).count();
    return u" - abandon dans "_s + QString::number(Suivi.SecondesRestantes) + u" s sur "_s +
           QString::number(limite) + u" (« Sortir » l'arrête)"_s;
}

mail::Outcome Envoyer(const QString &Serveur, const TConnexion &Connexion, const QString &Expediteur,
                      const QString &MotDePasse, const mail::Message &Message,
                      const std::function<void(const TSuiviEnvoi &)> &Avancement, const mail::Abandon *Abandon)
{
    // Refused before any connection is attempted. The error text has no capital or full stop
    // because RapportErreur sets it inside its own sentence.
    if (!Connexion.Valide) {
        mail::Outcome refus;
        refus.Cause = mail::Failure::Invalid;
        refus.Error = u"le port et la sécurité enregistrés ne sont pas l'un des codes connus (587TLS, 465SSL, "
                      u"25NO...)"_s;
        return refus;
    }
    // This deadline feeds only the countdown shown; it is not passed to the send.
    const auto fin = std::chrono::steady_clock::now() + mail::SendBound();
    TSuiviEnvoi suivi;
    const auto signaler = [&] {
        // Rounds up, so 0.3 s left still shows 1, and the maximum below keeps a passed deadline at
        // 0 instead of negative.
        const auto reste = std::chrono::ceil<std::chrono::seconds>(fin - std::chrono::steady_clock::now()).count();
        suivi.SecondesRestantes = int(std::max<decltype(reste)>(0, reste));
        if (Avancement)
            Avancement(suivi);
    };
    // Ticks arrive only while events are processed during the send. They keep the countdown moving
    // when no new share is reported, repeating the last Part kept in suivi. The timer is local, so
    // it stops before the captured variables go away.
    QTimer horloge;
    QObject::connect(&horloge, &QTimer::timeout, signaler);
    horloge.start(250);
    // Shows the full delay at once instead of waiting for the first tick.
    signaler();
    return mail::SendKeepingEvents(
        {Serveur, Connexion.Port, Connexion.Securite}, Expediteur, MotDePasse, Message,
        [&](double part) {
            suivi.Part = part;
            signaler();
        },
        Abandon);
}

// Slot is held by reference, so the form's pointer and the listed widgets must outlive this
// object.
TEnvoiEnCours::TEnvoiEnCours(TEnvoiEnCours *&Slot, std::initializer_list<QWidget *> Bloques)
    : FSlot(Slot), FBloques(Bloques)
{
    FSlot = this;
    for (QWidget *w : FBloques)
        w->setEnabled(false);
}

// Runs on every way out of the scope, early returns included. Each listed control is enabled
// without regard to its earlier state, so list only those meant to be usable afterwards.
TEnvoiEnCours::~TEnvoiEnCours()
{
    FSlot = nullptr;
    for (QWidget *w : FBloques)
        w->setEnabled(true);
}

QString RapportErreur(const mail::Outcome &Issue, const QString &Serveur, int Port)
{
    const QString serveur = u"« "_s + Serveur + u" »"_s;
    // Stays empty when the server gave no reply, so the cases below can append it unconditionally.
    const QString reponse =
        Issue.Reply.isEmpty() ? QString() : u"\nRéponse du serveur : « "_s + Issue.Reply + u" »"_s;
    // The bound is counted in milliseconds; dividing as a double keeps fractions, so 1500 reads
    // "1,5 secondes" in the French locale and 1000 reads "1 seconde".
    const double secondes = double(mail::SendBound().count()) / 1000;
    using F = mail::Failure;
    switch (Issue.Cause) {
    case F::None: return QString();
    case F::Invalid: return u"Envoi impossible : "_s + Issue.Error + u"."_s;
    case F::Attachment: return u"La pièce jointe ne peut pas être lue : l'envoi n'a pas été fait."_s;
    case F::HostNotFound:
        return u"Le serveur "_s + serveur + u" est introuvable : vérifiez son nom et votre connexion internet."_s;
    case F::ConnectionRefused:
        return u"Connexion refusée : le serveur "_s + serveur + u" n'accepte pas de connexion sur le port "_s +
               QString::number(Port) + u". Vérifiez le nom du serveur, le port et votre connexion internet."_s;
    case F::ConnectionLost:
        return u"Le serveur "_s + serveur + u" a coupé la connexion avant la fin de l'envoi."_s + reponse;
    case F::Abandoned:
        // Once the message was handed over, stopping cannot prove it went undelivered, so the user
        // is told to check before sending again, which avoids a duplicate.
        return Issue.HandedOver ? u"Envoi abandonné après la remise du message au serveur "_s + serveur +
                                      u" : il a pu le recevoir ; vérifiez-le avant de l'envoyer à nouveau."_s
                                : u"Envoi abandonné : le mail n'a pas été envoyé."_s;
    case F::NoAnswer:
        return u"Pas de réponse du serveur "_s + serveur + u" dans le délai de "_s +
               QLocale(QLocale::French).toString(secondes) + (secondes > 1 ? u" secondes"_s : u" seconde"_s) +
               u" : l'envoi a été abandonné. Vérifiez votre connexion internet, le serveur et le port."_s;
    case F::UntrustedCertificate:
        return u"Certificat non reconnu : le certificat présenté par le serveur "_s + serveur +
               u" n'est signé par aucune autorité de confiance de ce poste (certificat auto-signé ou "
               u"d'une autorité privée). Pour lui faire confiance, faites installer le certificat de cette "
               u"autorité parmi les certificats du système (fichier .crt copié dans "
               u"/usr/local/share/ca-certificates, puis commande « update-ca-certificates » lancée en "
               u"administrateur) ; sinon, utilisez le nom de serveur indiqué par votre fournisseur."_s;
    case F::ExpiredCertificate:
        return u"Le certificat présenté par le serveur "_s + serveur +
               u" n'est pas valide à la date de ce poste (expiré ou pas encore valable) : vérifiez la date et "
               u"l'heure de l'ordinateur ; sinon, le serveur doit renouveler son certificat."_s;
    case F::HostNameMismatch:
        return u"Le certificat présenté par le serveur n'est pas établi pour le nom "_s + serveur +
               u" : vérifiez le nom du serveur SMTP, qui doit être exactement celui indiqué par votre "
               u"fournisseur."_s;
    case F::Tls:
        return u"La connexion sécurisée (SSL / TLS) avec le serveur "_s + serveur +
               u" n'a pas pu être établie : vérifiez le port et la sécurité (465 avec SSL, 587 avec TLS)."_s;
    case F::TlsUnavailable:
        return u"Le serveur "_s + serveur + u" ne propose pas de connexion sécurisée (TLS) sur le port "_s +
               QString::number(Port) + u" : choisissez le port et la sécurité indiqués par votre fournisseur."_s;
    case F::NoAuthentication:
        return u"Le serveur "_s + serveur + u" ne propose pas d'authentification sur le port "_s +
               QString::number(Port) + u" : le mail n'a pas été envoyé. Vérifiez le port et la sécurité."_s;
    case F::AuthenticationRefused:
        return u"Authentification refusée par le serveur "_s + serveur +
               u" : l'adresse mail (identifiant) ou le mot de passe n'est pas accepté."_s + reponse;
    case F::SenderRefused: return u"Le serveur a refusé l'adresse de l'expéditeur."_s + reponse;
    case F::RecipientRefused: return u"Le serveur a refusé l'adresse du destinataire."_s + reponse;
    case F::MessageRefused: return u"Le serveur a refusé le message."_s + reponse;
    case F::Other: break;
    }
    // Reached for Other, the one case that breaks instead of returning; the raw error text is
    // shown since no specific advice fits.
    return u"L'envoi a échoué (détail technique : "_s + Issue.Error + u")."_s + reponse;
}

} // namespace courriel
