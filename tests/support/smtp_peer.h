#pragma once
// An SMTP server of the tests' own on the loopback, so that no test needs a
// mail server: it speaks enough of the protocol for one client at a time
// (EHLO, STARTTLS, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, QUIT), with TLS
// from OpenSSL under a certificate made for the run by an authority of the
// run (CaFile, to give the client as the certificates it trusts), and keeps
// what each session received.
//
//   testsupport::SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls});
//   mail::SetCaBundle(peer.CaFile());
//   ... send to localhost:peer.Port() ...
//   const SmtpPeer::Session s = peer.LastSession();
//   EXPECT_TRUE(s.DataReceived);

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace testsupport {

class SmtpPeer {
public:
    enum class Tls { None, StartTls, Implicit };
    struct Options {
        Tls Mode = Tls::StartTls;
        bool OfferAuth = true;
        std::string User = "emetteur@exemple.fr";
        std::string Password = "secret-de-test";
        // The name the server's certificate is made for.
        std::string CertificateHost = "localhost";
        // The reply to the end of the message.
        std::string DataReply = "250 2.0.0 Ok: queued";
        // "CONNECT", "AUTH" or "DATA": from the connection, or from that
        // command on (for DATA, once the message has come), the server reads
        // on but answers nothing, not even its greeting.
        std::string SilentAfter = {};
    };
    struct Session {
        std::vector<std::string> Commands; // as received, AUTH data left out
        bool Authenticated = false;
        std::vector<std::string> Passwords; // what each AUTH carried
        std::string MailFrom;              // the whole MAIL FROM line
        std::vector<std::string> Recipients;
        bool DataReceived = false;         // a DATA command came
        std::string Message;               // the message, dots unstuffed
    };

    explicit SmtpPeer(Options Opts);
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer &) = delete;
    SmtpPeer &operator=(const SmtpPeer &) = delete;

    int Port() const { return FPort; }
    const std::string &CaFile() const { return FCaFile; }
    // The sessions ended so far; waits up to a few seconds for at least
    // Count of them.
    std::vector<Session> Sessions(std::size_t Count = 1);
    Session LastSession();

private:
    void Run();
    void Serve(int Fd);

    Options FOptions;
    TempFolder FFolder{"quivane-smtp"};
    std::string FCaFile;
    void *FCtx = nullptr; // SSL_CTX
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::condition_variable FEnded;
    std::vector<Session> FSessions;
    std::thread FThread;
};

} // namespace testsupport
