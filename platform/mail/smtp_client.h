#pragma once
// Sends one message over SMTP. The message is MIME multipart/mixed: a UTF-8
// text part in quoted-printable and, when given, one file in base64 under its
// name; the subject is an RFC 2047 word, Date and Message-ID are added.
//
// The exchange is libcurl's: EHLO, STARTTLS when asked, AUTH with the best
// mechanism the server offers, MAIL FROM with SIZE, one RCPT per recipient,
// DATA. Two rules are ours:
//   - the send goes on only once the server has answered 235 to AUTH: a server
//     that offers no authentication, or a mechanism libcurl skips, is left
//     before RCPT, so it never receives DATA;
//   - TLS is always verified, against the system's certificates and the host
//     name. SetCaBundle can only replace the certificates trusted (a private
//     authority), never turn the check off.
// Nothing here logs; the password reaches libcurl only.
//
//   mail::Message m{u"moi@exemple.fr"_s, {u"client@exemple.fr"_s}, u"Objet"_s, u"Bonjour"_s};
//   const mail::Outcome r = mail::Send({u"smtp.exemple.fr"_s, 587, mail::Security::StartTls},
//                                      u"moi@exemple.fr"_s, motDePasse, m);

#include <QString>
#include <QStringList>

namespace mail {

enum class Security {
    Plain,       // no encryption at all
    StartTls,    // plain greeting, then STARTTLS, required
    ImplicitTls, // TLS from the first byte
};

struct Server {
    QString Host;
    int Port = 0;
    Security Mode = Security::Plain;
};

struct Message {
    QString From;
    QStringList To;
    QString Subject;
    QString Text;
    // A file to attach, sent as application/pdf under AttachmentName (its own
    // file name when empty). Empty: no attachment.
    QString AttachmentPath;
    QString AttachmentName;
};

struct Outcome {
    bool Sent = false;
    // The server answered 235 to the authentication.
    bool Authenticated = false;
    // libcurl's account of a failure, for diagnosis; never holds the password.
    QString Error;
};

struct Timeouts {
    long ConnectMs = 30'000;
    long TotalMs = 120'000;
};

// Recipients typed as one text, separated by ";" or ",", each trimmed; empty
// pieces dropped.
QStringList SplitRecipients(const QString &Text);

// Text as one RFC 2047 encoded word ("=?UTF-8?B?...?="), or as it stands when
// it is printable ASCII.
QByteArray HeaderWord(const QString &Text);

// The certificates trusted for TLS instead of the system's store (a file of
// PEM certificates); empty: the system's store.
void SetCaBundle(const QString &PemFile);

// Routes connections: each entry "host:port:otherhost:otherport" sends a
// connection for host:port to otherhost:otherport, the certificate still
// checked against host (a relay of the network, or a test's own server on the
// loopback). Empty: none.
void SetConnectTo(const QStringList &Routes);

Outcome Send(const Server &Target, const QString &User, const QString &Password, const Message &Mail,
             const Timeouts &Limits = {});

} // namespace mail
