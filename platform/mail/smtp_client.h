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
//     authority), never turn the check off;
//   - one bound (kSendBound) holds the whole send, however the server
//     behaves: a watchdog cuts the connection when it passes, or at once
//     when the caller abandons the send.
// Nothing here logs; the password reaches libcurl only.
//
//   mail::Message m{u"moi@exemple.fr"_s, {u"client@exemple.fr"_s}, u"Objet"_s, u"Bonjour"_s};
//   const mail::Outcome r = mail::Send({u"smtp.exemple.fr"_s, 587, mail::Security::StartTls},
//                                      u"moi@exemple.fr"_s, motDePasse, m);

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>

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

// Why a send failed.
enum class Failure {
    None,
    Invalid,               // a host, port or address that cannot be sent to (Error says which)
    Attachment,            // the file to attach cannot be read
    HostNotFound,          // the server's name does not resolve
    ConnectionRefused,     // nothing accepts connections at that host and port
    ConnectionLost,        // the server closed the connection mid-exchange
    NoAnswer,              // the bound passed before the exchange ended
    Abandoned,             // the caller abandoned the send before it ended
    UntrustedCertificate,  // signed by no authority this machine trusts (or self-signed)
    ExpiredCertificate,    // out of its validity dates
    HostNameMismatch,      // made for another name than the host asked for
    Tls,                   // the TLS handshake failed otherwise
    TlsUnavailable,        // STARTTLS asked for, the server does not offer it
    NoAuthentication,      // the server offers no authentication the client can use
    AuthenticationRefused, // the server refused the user name or the password
    SenderRefused,         // MAIL FROM refused
    RecipientRefused,      // RCPT TO refused
    MessageRefused,        // DATA or the message refused
    Other,
};

struct Outcome {
    bool Sent = false;
    // The server answered 235 to the authentication.
    bool Authenticated = false;
    Failure Cause = Failure::None;
    // The server's own refusal (its last 4xx or 5xx reply, one line of
    // printable text), when it gave one.
    QString Reply;
    // libcurl's account of a failure, for diagnosis; never holds the password.
    QString Error;
    // The whole message went to the server (it may have queued it even when
    // the send then failed).
    bool HandedOver = false;
};

// How long one send may take: the connection, each reply of the server and
// the whole exchange (closing included) are each bound by it. Past it the
// connection is cut and the send fails with Failure::NoAnswer.
inline constexpr std::chrono::milliseconds kSendBound{120'000};
// Replaces kSendBound for the sends that follow (a test's short bound); zero
// restores it.
void SetSendBound(std::chrono::milliseconds Bound);
std::chrono::milliseconds SendBound();

// The share of the message handed to the server so far, from 0 to 1.
using Progress = std::function<void(double Share)>;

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

// Set from any thread, it abandons the send that watches it: the connection
// is cut at once and the send fails with Failure::Abandoned.
using Abandon = std::atomic<bool>;

// Sends on the calling thread, OnProgress called on it too.
Outcome Send(const Server &Target, const QString &User, const QString &Password, const Message &Mail,
             const Progress &OnProgress = {}, const Abandon *Stop = nullptr);

// The same send made on a thread of its own while the calling thread's event
// loop keeps running: windows repaint, timers fire and user input reaches
// them, so that the caller keeps disabled what must not run meanwhile (and
// lets the user set Stop). OnProgress is called on the calling thread.
Outcome SendKeepingEvents(const Server &Target, const QString &User, const QString &Password, const Message &Mail,
                          const Progress &OnProgress = {}, const Abandon *Stop = nullptr);

} // namespace mail
