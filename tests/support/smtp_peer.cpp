/*
 * Plays an SMTP server on the loopback interface and records what each client says to it. The
 * constructor prepares the TLS context and a listening socket, then starts a thread that accepts
 * clients and serves them one after another. A dialogue fills a Session local to that thread,
 * which joins the shared list, under FMutex, only when the dialogue is over. Tests wait for that
 * list through Sessions or LastSession. The options choose the TLS mode, the login expected, the
 * reply to a message and the point where the server falls silent.
 */
#include "support/smtp_peer.h"

#include "support/test_certificates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

struct Free {
    void operator()(SSL *s) const { SSL_free(s); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Free>;

std::string Base64Decode(const std::string &in)
{
    std::string out(in.size(), '\0');
    // EVP_DecodeBlock counts padding as decoded zero bytes, so the result is cut by the number of
    // "=" at the end: "YQ==" gives 3 bytes, less 2, which leaves "a". Malformed input gives an
    // empty string.
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
    if (n < 0)
        return {};
    const std::size_t pad = std::count(in.end() - std::min<std::ptrdiff_t>(2, std::ptrdiff_t(in.size())), in.end(), '=');
    out.resize(std::size_t(n) - pad);
    return out;
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only the line is put in capitals, so word must be given in capitals.
bool Starts(const std::string &line, const char *word) { return Upper(line).rfind(word, 0) == 0; }

// One client's connection, plain or TLS, read line by line.
class Connection {
public:
    explicit Connection(int fd) : FFd(fd)
    {
        // A client that stops sending makes a read fail after ten seconds; otherwise it would hold
        // the thread, and the destructor that joins it, for good.
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    // Runs the server's side of the handshake on the same descriptor; later reads and writes then
    // go through TLS. A failed handshake drops the SSL object, so the destructor attempts no
    // shutdown on it.
    bool StartTls(SSL_CTX *ctx)
    {
        FSsl.reset(SSL_new(ctx));
        SSL_set_fd(FSsl.get(), FFd);
        if (SSL_accept(FSsl.get()) == 1)
            return true;
        FSsl.reset();
        return false;
    }
    // Bytes received past the first line end stay in FBuffer for the next calls, since one read
    // may bring several lines or part of one. False means the client closed, failed or timed out.
    bool ReadLine(std::string &line)
    {
        for (;;) {
            const std::size_t end = FBuffer.find("\r\n");
            if (end != std::string::npos) {
                line = FBuffer.substr(0, end);
                FBuffer.erase(0, end + 2);
                return true;
            }
            char chunk[4096];
            const long n = FSsl ? SSL_read(FSsl.get(), chunk, sizeof chunk) : ::recv(FFd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            FBuffer.append(chunk, std::size_t(n));
        }
    }
    // From then on nothing is written: a server gone silent.
    void Mute() { FMuted = true; }
    void Write(const std::string &text)
    {
        if (FMuted)
            return;
        if (FSsl)
            SSL_write(FSsl.get(), text.data(), int(text.size()));
        else
            ::send(FFd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    // The TLS shutdown needs the descriptor still open: Serve ends this object's scope before Run
    // closes the socket.
    ~Connection()
    {
        if (FSsl)
            SSL_shutdown(FSsl.get());
    }

private:
    int FFd;
    Ptr<SSL> FSsl;
    std::string FBuffer;
    bool FMuted = false;
};

} // namespace

SmtpPeer::SmtpPeer(Options Opts) : FOptions(std::move(Opts))
{
    const TestCertificates files = WriteTestCertificates(FFolder, FOptions.CertificateHost);
    FCaFile = files.CaFile;
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, files.CertFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, files.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("server TLS context");
    FCtx = ctx;

    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for
    // FPort.
    socklen_t len = sizeof addr;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(FListen, 4) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        throw std::runtime_error("listening socket");
    FPort = ntohs(addr.sin_port);
    // Started last, because Run uses the socket and the context at once.
    FThread = std::thread([this] { Run(); });
}

SmtpPeer::~SmtpPeer()
{
    // The thread must have ended before the socket and the context it uses are released. When idle
    // it sees the flag within about 50 ms; a dialogue under way is finished first.
    FStop = true;
    FThread.join();
    ::close(FListen);
    SSL_CTX_free(static_cast<SSL_CTX *>(FCtx));
}

void SmtpPeer::Run()
{
    // A client that leaves mid-exchange must not end the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Plain sends pass MSG_NOSIGNAL, but SSL_write has no such flag, so the signal is blocked for
    // this whole thread.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!FStop) {
        pollfd p{FListen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Serve(fd);
        ::close(fd);
    }
}

// Holds one dialogue, until QUIT, a failed read or a failed STARTTLS handshake. The session is
// recorded in each of these cases, even when an implicit TLS handshake fails and no greeting is
// sent.
void SmtpPeer::Serve(int Fd)
{
    Session s;
    auto *ctx = static_cast<SSL_CTX *>(FCtx);
    {
        Connection c(Fd);
        // Muting stops replies, not reading: the client's commands are still recorded. An implicit
        // TLS handshake also still takes place, as it does not pass through Write.
        if (FOptions.SilentAfter == "CONNECT")
            c.Mute();
        bool tls = false;
        if (FOptions.Mode == Tls::Implicit)
            tls = c.StartTls(ctx);
        if (FOptions.Mode != Tls::Implicit || tls) {
            c.Write("220 localhost ESMTP peer\r\n");
            std::string line;
            while (c.ReadLine(line)) {
                if (Starts(line, "EHLO") || Starts(line, "HELO")) {
                    s.Commands.push_back(line);
                    std::string r = "250-localhost\r\n250-SIZE 52428800\r\n";
                    if (FOptions.Mode == Tls::StartTls && !tls)
                        r += "250-STARTTLS\r\n";
                    // In StartTls mode AUTH is announced only once TLS is up, so a client must
                    // send EHLO again after the handshake to see it.
                    if (FOptions.OfferAuth && (tls || FOptions.Mode == Tls::None))
                        r += "250-AUTH PLAIN LOGIN\r\n";
                    c.Write(r + "250 8BITMIME\r\n");
                } else if (Starts(line, "STARTTLS")) {
                    s.Commands.push_back(line);
                    if (FOptions.Mode != Tls::StartTls || tls) {
                        c.Write("454 4.7.0 TLS not available\r\n");
                        continue;
                    }
                    // This reply must leave in clear, before the handshake starts.
                    c.Write("220 2.0.0 Ready to start TLS\r\n");
                    if (!c.StartTls(ctx))
                        break;
                    tls = true;
                } else if (Starts(line, "AUTH ")) {
                    // In "AUTH PLAIN abc" the second space is at 10, so the mechanism is the 5
                    // characters from 5 on, and "abc" the initial response. Without a second space
                    // the mechanism runs to the end of the line.
                    const std::string mech = Upper(line.substr(5, line.find(' ', 5) - 5));
                    const std::string initial = line.find(' ', 5) == std::string::npos ? std::string()
                                                                                       : line.substr(line.find(' ', 5) + 1);
                    s.Commands.push_back("AUTH " + mech);
                    if (FOptions.SilentAfter == "AUTH")
                        c.Mute();
                    if (!FOptions.OfferAuth) {
                        c.Write("503 5.5.1 No authentication here\r\n");
                        continue;
                    }
                    std::string user, password, answer;
                    if (mech == "PLAIN") {
                        answer = initial;
                        if (answer.empty()) {
                            c.Write("334 \r\n");
                            if (!c.ReadLine(answer))
                                break;
                        }
                        const std::string plain = Base64Decode(answer);
                        // The decoded answer is an identity, the user and the password, parted by
                        // zero bytes. With an empty identity and user "bob", a is 0 and b is 4, so
                        // the user is the 3 characters from 1 on.
                        const std::size_t a = plain.find('\0'), b = plain.find('\0', a + 1);
                        if (a != std::string::npos && b != std::string::npos) {
                            user = plain.substr(a + 1, b - a - 1);
                            password = plain.substr(b + 1);
                        }
                    } else if (mech == "LOGIN") {
                        answer = initial;
                        if (answer.empty()) {
                            c.Write("334 VXNlcm5hbWU6\r\n");
                            if (!c.ReadLine(answer))
                                break;
                        }
                        user = Base64Decode(answer);
                        c.Write("334 UGFzc3dvcmQ6\r\n");
                        if (!c.ReadLine(answer))
                            break;
                        password = Base64Decode(answer);
                    }
                    // Refused passwords are recorded too, and an unknown mechanism adds an empty
                    // one.
                    s.Passwords.push_back(password);
                    // An empty user is refused whatever the options say. A later attempt replaces
                    // the result of an earlier one.
                    s.Authenticated = !user.empty() && user == FOptions.User && password == FOptions.Password;
                    c.Write(s.Authenticated ? "235 2.7.0 Authentication successful\r\n"
                                            : "535 5.7.8 Authentication credentials invalid\r\n");
                } else if (Starts(line, "MAIL FROM")) {
                    s.Commands.push_back(line);
                    s.MailFrom = line;
                    c.Write("250 2.1.0 Ok\r\n");
                } else if (Starts(line, "RCPT TO")) {
                    s.Commands.push_back(line);
                    // "RCPT TO:<x>" records "x"; without brackets, what follows the colon is
                    // taken.
                    const std::size_t lt = line.find('<'), gt = line.find('>');
                    s.Recipients.push_back(lt != std::string::npos && gt > lt ? line.substr(lt + 1, gt - lt - 1)
                                                                              : line.substr(8));
                    c.Write("250 2.1.5 Ok\r\n");
                } else if (Starts(line, "DATA")) {
                    s.Commands.push_back(line);
                    s.DataReceived = true;
                    c.Write("354 End data with <CR><LF>.<CR><LF>\r\n");
                    std::string data;
                    // A line that is a single dot ends the message. Other lines lose one leading
                    // dot, which the sender doubled: "..a" is stored as ".a".
                    while (c.ReadLine(data) && data != ".")
                        s.Message += (!data.empty() && data[0] == '.' ? data.substr(1) : data) + "\r\n";
                    if (FOptions.SilentAfter == "DATA")
                        c.Mute();
                    c.Write(FOptions.DataReply + "\r\n");
                } else if (Starts(line, "QUIT")) {
                    s.Commands.push_back(line);
                    c.Write("221 2.0.0 Bye\r\n");
                    break;
                } else {
                    s.Commands.push_back(line);
                    c.Write(Starts(line, "RSET") || Starts(line, "NOOP") ? "250 2.0.0 Ok\r\n"
                                                                         : "502 5.5.2 Command not recognized\r\n");
                }
            }
        }
    }
    // OpenSSL keeps its errors per thread, and this thread serves the next client too, so none may
    // carry over.
    ERR_clear_error();
    std::lock_guard lock(FMutex);
    FSessions.push_back(std::move(s));
    FEnded.notify_all();
}

// Waits at most ten seconds for Count finished dialogues, then returns a copy of what there is,
// perhaps fewer. A connection still open does not count.
std::vector<SmtpPeer::Session> SmtpPeer::Sessions(std::size_t Count)
{
    std::unique_lock lock(FMutex);
    FEnded.wait_for(lock, std::chrono::seconds(10), [&] { return FSessions.size() >= Count; });
    return FSessions;
}

// Waits for one finished dialogue only: a test that expects several should call Sessions with
// their number. An empty Session means that none ended in time.
SmtpPeer::Session SmtpPeer::LastSession()
{
    const std::vector<Session> all = Sessions(1);
    return all.empty() ? Session{} : all.back();
}

} // namespace testsupport
