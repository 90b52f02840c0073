#pragma once
// The rules of the mail forms: the port and security code, the words of the
// prepared subject and text, the stored mailbox settings and the one SMTP
// send both forms make, with what a form holds while it runs.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/core/values/document_kind.h"
#include "platform/mail/smtp_client.h"

class QWidget;
class TPrincipal;

namespace courriel {

// The port and security of a stored code ("587TLS", "465SSL", "25NO", the
// nine pairs of 25, 465, 587 with NO, SSL, TLS); any other code is not Valide
// and nothing is sent.
struct TConnexion {
    int Port = 0;
    mail::Security Securite = mail::Security::Plain;
    bool Valide = false;
};
TConnexion DecoderPortAuth(const QString &Code);

// The port ("465", "587", "25") and security ("TLS", "SSL", "NO") of a stored
// code as the settings form's combos show them; empty when not of that shape.
QString PortDuCode(const QString &Code);
QString SecuriteDuCode(const QString &Code);

// The subject word and the noun with its article of a document of print kind
// Kind under the company's invoice wording Nommage; both left as they were
// for a wording outside 0-15, both empty for a kind without words.
void MotsDocument(TSorteDoc Kind, int Nommage, QString &VotreDocObj, QString &ArticleDvt);

// The prepared subject and text of a request: "DCC" a commercial document,
// "DON" a donation receipt, anything else none.
struct TMailPrepare {
    QString Objet, Corps;
};
TMailPrepare PreparerMail(const QString &TypeSpe, TSorteDoc Kind, int Nommage, const QString &RefNumDoc,
                          const QString &DateDoc);

// The company's mailbox settings of TbDoss; the password decrypted. A stored
// password that does not decrypt counts as none, and is Illisible.
struct TParametres {
    QString Adresse, Serveur, PortAuth, MotDePasse;
    bool MotDePasseIllisible = false;
};
TParametres LireParametres(TPrincipal &P);
// Why a stored password must be typed again.
inline const QString kMotDePasseIllisible =
    QStringLiteral("Le mot de passe enregistré ne peut pas être lu sur ce poste : la clé qui le protège est "
                   "propre à chaque poste et ne fait pas partie des sauvegardes (dossier restauré depuis un "
                   "autre poste ?). Saisissez-le à nouveau.");
// The key file that protects the stored password: in the user's
// configuration folder, out of the data folder that backups carry.
QString FichierCle(TPrincipal &P);
// The text of a one-column read of the settings row.
QString LectureTbDoss(const QString &Column);

// The per-company choice that lets the password go unencrypted.
inline const QString kSansChiffrement = QStringLiteral("Doss_MailSansChiffrementYN");
bool SansChiffrementAutorise();

inline const QString kRefusSansChiffrement =
    QStringLiteral("Envoi refusé : le mot de passe circulerait sans chiffrement.\rChoisissez SSL ou TLS, ou "
                   "cochez 'Autoriser une connexion sans chiffrement'.");

// A send under way, as a form shows it: the share of the message handed
// over and the whole seconds left before the send gives up.
struct TSuiviEnvoi {
    double Part = 0;
    int SecondesRestantes = 0;
};
// The time limit, for the status text: " - abandon dans 117 s sur 120 ...".
QString TexteDelai(const TSuiviEnvoi &Suivi);

// The SMTP send of both forms, once their checks are done: the user name is
// the sender address. Not Sent for a code that is not one of the nine, and
// for every refusal of the server, the authentication included. The window
// keeps its events meanwhile; Avancement hears of the share sent and of the
// time left, at least every second; Abandon, once set, stops the send at
// once.
mail::Outcome Envoyer(const QString &Serveur, const TConnexion &Connexion, const QString &Expediteur,
                      const QString &MotDePasse, const mail::Message &Message,
                      const std::function<void(const TSuiviEnvoi &)> &Avancement = {},
                      const mail::Abandon *Abandon = nullptr);

// A send under way in a form, for as long as it lives: Slot points at it,
// the controls given are disabled, and the form's close query, seeing Slot
// set, abandons the send instead of closing ("Sortir", Escape, the close
// box all stop it).
class TEnvoiEnCours {
public:
    TEnvoiEnCours(TEnvoiEnCours *&Slot, std::initializer_list<QWidget *> Bloques);
    ~TEnvoiEnCours();
    TEnvoiEnCours(const TEnvoiEnCours &) = delete;
    TEnvoiEnCours &operator=(const TEnvoiEnCours &) = delete;
    mail::Abandon Abandon{false};

private:
    TEnvoiEnCours *&FSlot;
    std::vector<QWidget *> FBloques;
};

// The cause of a failed send, in French, for the user: what went wrong and
// what to check.
QString RapportErreur(const mail::Outcome &Issue, const QString &Serveur, int Port);

} // namespace courriel
