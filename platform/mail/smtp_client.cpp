#include "platform/mail/smtp_client.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cctype>
#include <cstring>
#include <curl/curl.h>
#include <csignal>
#include <ctime>
#include <openssl/x509_vfy.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace mail {

namespace {

QString &CaBundle()
{
    static QString bundle;
    return bundle;
}

QStringList &ConnectTo()
{
    static QStringList routes;
    return routes;
}

std::atomic<long long> &BoundSetting()
{
    static std::atomic<long long> ms{0};
    return ms;
}

void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name or address that cannot change what the URL says.
bool HostOk(const QString &host)
{
    static const QRegularExpression re(u"^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"_s);
    return re.match(host).hasMatch();
}

// An address given to the server in MAIL FROM or RCPT TO, and written in a
// header: nothing that could end the command or the header line.
bool AddressOk(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u'"' || c.unicode() == 0x7F)
            return false;
    return true;
}

QByteArray CrLf(const QString &text)
{
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', u"\r\n"_s);
    return t.toUtf8();
}

// The text in quoted-printable: lines of at most 76 characters (soft breaks
// "=" CRLF), CRLF kept, a blank before a line break encoded. Done here rather
// than by libcurl so that the message's size is known for SIZE.
QByteArray QuotedPrintable(const QByteArray &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    int column = 0;
    const auto put = [&](const QByteArray &token) {
        if (column + token.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += token;
        column += int(token.size());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            column = 0;
            ++i;
            continue;
        }
        const bool lineEnd = i + 1 == text.size() || text[i + 1] == '\r';
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd))
            put(QByteArray(1, char(c)));
        else {
            const char token[] = {'=', hex[c >> 4], hex[c & 15]};
            put(QByteArray(token, 3));
        }
    }
    return out;
}

// The sockets libcurl has open for the send, so that the watch and the
// watchdog can cut them from any thread; libcurl closes them through here, so
// that a socket number is never cut once it may name something else.
class Sockets {
public:
    void Opened(curl_socket_t Socket)
    {
        std::lock_guard lock(FMutex);
        FOpen.push_back(Socket);
    }
    void Close(curl_socket_t Socket)
    {
        std::lock_guard lock(FMutex);
        FOpen.erase(std::remove(FOpen.begin(), FOpen.end(), Socket), FOpen.end());
        ::close(Socket);
    }
    // Every read and write of the exchange then ends at once.
    void CutAll()
    {
        std::lock_guard lock(FMutex);
        for (const curl_socket_t s : FOpen)
            ::shutdown(s, SHUT_RDWR);
    }

private:
    std::mutex FMutex;
    std::vector<curl_socket_t> FOpen;
};

// Cuts the send's connection when the bound passes, or once the caller asks
// for it, wherever libcurl waits (a reply, the upload, the QUIT of its
// cleanup).
class Watchdog {
public:
    Watchdog(Sockets &Open, std::chrono::milliseconds Bound, const Abandon *Stop)
        : FThread([this, &Open, Bound, Stop] {
              // How soon a request to abandon is seen.
              constexpr std::chrono::milliseconds kLook{20};
              const auto deadline = std::chrono::steady_clock::now() + Bound;
              std::unique_lock lock(FMutex);
              while (!FDone) {
                  const auto now = std::chrono::steady_clock::now();
                  if (Stop && *Stop)
                      FAbandoned = true;
                  else if (now >= deadline)
                      FExpired = true;
                  else {
                      FWake.wait_for(lock, Stop ? std::min<std::chrono::nanoseconds>(kLook, deadline - now)
                                                : std::chrono::nanoseconds(deadline - now));
                      continue;
                  }
                  Open.CutAll();
                  return;
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    bool Expired() const { return FExpired; }
    bool Abandoned() const { return FAbandoned; }
    bool Cut() const { return FExpired || FAbandoned; }

private:
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    std::atomic<bool> FExpired{false};
    std::atomic<bool> FAbandoned{false};
    std::thread FThread;
};

// Watches the exchange as libcurl reports it: the authentication is taken as
// done only on a 235 reply to AUTH, and a MAIL FROM without it cuts the
// connection, so that nothing more reaches the server. It keeps the server's
// last refusal and the command it answered.
struct Watch {
    Sockets *Open = nullptr;
    bool AuthSent = false;
    bool AuthOk = false;
    bool Cut = false;
    std::string Command;
    std::string RefusedCommand;
    QString Refusal;
};

bool StartsWith(const char *data, size_t size, const char *prefix)
{
    const size_t n = strlen(prefix);
    if (size < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(data[i])) != prefix[i])
            return false;
    return true;
}

// A reply line as the user may read it: printable, one line, not too long.
QString ReplyText(const char *data, size_t size)
{
    QString line = QString::fromUtf8(data, qsizetype(std::min<size_t>(size, 400))).trimmed();
    for (QChar &c : line)
        if (!c.isPrint())
            c = u' ';
    return line;
}

int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto &w = *static_cast<Watch *>(user);
    if (type == CURLINFO_HEADER_OUT) {
        // The command word only: what follows AUTH is a secret.
        size_t n = 0;
        while (n < size && std::isalpha(static_cast<unsigned char>(data[n])))
            ++n;
        w.Command.assign(data, n);
        for (char &c : w.Command)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (w.Command == "AUTH")
            w.AuthSent = true;
        else if (w.Command == "MAIL" && !w.AuthOk && !w.Cut) {
            w.Cut = true;
            w.Open->CutAll();
        }
    } else if (type == CURLINFO_HEADER_IN && size >= 4) {
        const bool final = data[3] == ' ' || data[3] == '\r' || data[3] == '\n';
        if (w.AuthSent && final && StartsWith(data, size, "235"))
            w.AuthOk = true;
        if (final && (data[0] == '4' || data[0] == '5') && std::isdigit(static_cast<unsigned char>(data[1])) &&
            std::isdigit(static_cast<unsigned char>(data[2])) && w.Command != "QUIT") {
            w.Refusal = ReplyText(data, size);
            w.RefusedCommand = w.Command;
        }
    }
    return 0;
}

int OnSocket(void *user, curl_socket_t socket, curlsocktype)
{
    static_cast<Sockets *>(user)->Opened(socket);
    return CURL_SOCKOPT_OK;
}

int OnClose(void *user, curl_socket_t socket)
{
    static_cast<Sockets *>(user)->Close(socket);
    return 0;
}

// Stops libcurl once the connection was cut (a socket opened since is cut
// no other way), and reports the upload at each new percent, so that the
// caller hears of it at most a hundred times.
struct ProgressWatch {
    const Progress *Report = nullptr;
    const Watchdog *Dog = nullptr;
    curl_off_t LastPercent = -1;
    bool HandedOver = false;
};

int OnTransfer(void *user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto &p = *static_cast<ProgressWatch *>(user);
    if (p.Dog->Cut())
        return 1;
    p.HandedOver = p.HandedOver || (ultotal > 0 && ulnow == ultotal);
    if (*p.Report && ultotal > 0 && ulnow * 100 / ultotal != p.LastPercent) {
        p.LastPercent = ulnow * 100 / ultotal;
        (*p.Report)(double(ulnow) / double(ultotal));
    }
    return 0;
}

Failure CauseOf(CURLcode code, const Watch &w, long verify, const Watchdog &dog)
{
    if (dog.Abandoned())
        return Failure::Abandoned;
    if (dog.Expired() || code == CURLE_OPERATION_TIMEDOUT)
        return Failure::NoAnswer;
    if (w.Cut)
        return w.AuthSent ? Failure::AuthenticationRefused : Failure::NoAuthentication;
    if (!w.Refusal.isEmpty()) {
        if (w.RefusedCommand == "AUTH")
            return Failure::AuthenticationRefused;
        if (w.RefusedCommand == "MAIL")
            return Failure::SenderRefused;
        if (w.RefusedCommand == "RCPT")
            return Failure::RecipientRefused;
        if (w.RefusedCommand == "DATA")
            return Failure::MessageRefused;
    }
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return Failure::HostNotFound;
    case CURLE_COULDNT_CONNECT: return Failure::ConnectionRefused;
    case CURLE_LOGIN_DENIED: return Failure::AuthenticationRefused;
    case CURLE_USE_SSL_FAILED: return Failure::TlsUnavailable;
    case CURLE_SSL_CONNECT_ERROR: return Failure::Tls;
    case CURLE_PEER_FAILED_VERIFICATION:
        // A chain that fails stops the handshake, which records why; libcurl
        // checks the name itself after a handshake that passed, leaving the
        // result at "not verified" (1) or X509_V_OK.
        if (verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED)
            return Failure::HostNameMismatch;
        if (verify == X509_V_ERR_CERT_HAS_EXPIRED || verify == X509_V_ERR_CERT_NOT_YET_VALID)
            return Failure::ExpiredCertificate;
        return Failure::UntrustedCertificate;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return Failure::ConnectionLost;
    case CURLE_READ_ERROR: return Failure::Attachment;
    default: return Failure::Other;
    }
}

// A server that closes its end (or the cut above) makes the TLS layer's next
// write raise SIGPIPE, which would end the program: the signal is held for
// this thread during the exchange and the one raised is taken back after.
class SigPipeHeld {
public:
    SigPipeHeld()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &FPrevious);
    }
    ~SigPipeHeld()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr);
    }
    SigPipeHeld(const SigPipeHeld &) = delete;
    SigPipeHeld &operator=(const SigPipeHeld &) = delete;

private:
    sigset_t FPrevious;
};

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
template <typename T>
using Owned = std::unique_ptr<T, CurlDeleter>;

void Append(Owned<curl_slist> &list, const QByteArray &line)
{
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw std::bad_alloc();
    list.release();
    list.reset(grown);
}

QByteArray MessageId(const QString &from)
{
    const qsizetype at = from.lastIndexOf(u'@');
    const QString domain = at >= 0 ? from.mid(at + 1) : u"localhost"_s;
    const quint64 a = QRandomGenerator::system()->generate64(), b = QRandomGenerator::system()->generate64();
    return "<" + QByteArray::number(a, 16) + "." + QByteArray::number(b, 16) + "@" + domain.toUtf8() + ">";
}

} // namespace

QStringList SplitRecipients(const QString &Text)
{
    static const QRegularExpression sep(u"[;,]"_s);
    QStringList out;
    for (const QString &piece : Text.split(sep))
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    return out;
}

QByteArray HeaderWord(const QString &Text)
{
    bool plain = true;
    for (const QChar c : Text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain && !Text.contains(u"=?"_s))
        return Text.toUtf8();
    // Encoded words of at most 75 characters, folded, each holding whole
    // characters.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const qsizetype len = Text.at(i).isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
        const QByteArray bytes = Text.mid(i, len).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return out;
}

void SetCaBundle(const QString &PemFile) { CaBundle() = PemFile; }

void SetConnectTo(const QStringList &Routes) { ConnectTo() = Routes; }

void SetSendBound(std::chrono::milliseconds Bound) { BoundSetting() = std::max<long long>(0, Bound.count()); }

std::chrono::milliseconds SendBound()
{
    const long long ms = BoundSetting();
    return ms > 0 ? std::chrono::milliseconds(ms) : kSendBound;
}

namespace {

// The server, its TLS and routes, and libcurl's limits, all the bound (the
// watchdog stands behind them).
void SetServer(CURL *c, const Server &Target, std::chrono::milliseconds bound, Owned<curl_slist> &routes)
{
    const QByteArray url = (Target.Mode == Security::ImplicitTls ? "smtps://" : "smtp://") + Target.Host.toUtf8() +
                           ":" + QByteArray::number(Target.Port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(Target.Mode == Security::Plain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = CaBundle().toUtf8();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    for (const QString &route : ConnectTo())
        Append(routes, route.toUtf8());
    curl_easy_setopt(c, CURLOPT_CONNECT_TO, routes.get());
    const long boundMs = long(bound.count());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, boundMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, boundMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, (boundMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
}

// The envelope, the headers and the body with its attachment; false when
// the attachment cannot be read. The lists stay with the caller, as long as
// the handle.
bool SetMessage(CURL *c, const Message &Mail, Owned<curl_slist> &rcpt, Owned<curl_slist> &headers,
                Owned<curl_mime> &mime)
{
    const QByteArray from = "<" + Mail.From.toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    for (const QString &to : Mail.To)
        Append(rcpt, "<" + to.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    Append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8());
    Append(headers, "Message-ID: " + MessageId(Mail.From));
    Append(headers, "From: " + Mail.From.toUtf8());
    Append(headers, "To: " + Mail.To.join(u", "_s).toUtf8());
    Append(headers, "Subject: " + HeaderWord(Mail.Subject));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    mime.reset(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray body = QuotedPrintable(CrLf(Mail.Text));
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    Owned<curl_slist> textHeaders;
    Append(textHeaders, "Content-Transfer-Encoding: quoted-printable");
    curl_mime_headers(text, textHeaders.release(), 1);
    if (!Mail.AttachmentPath.isEmpty()) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        const QByteArray path = Mail.AttachmentPath.toUtf8();
        if (curl_mime_filedata(file, path.constData()) != CURLE_OK)
            return false;
        const QString name =
            Mail.AttachmentName.isEmpty() ? QFileInfo(Mail.AttachmentPath).fileName() : Mail.AttachmentName;
        curl_mime_filename(file, name.toUtf8().constData());
        curl_mime_type(file, "application/pdf");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    return true;
}

} // namespace

Outcome Send(const Server &Target, const QString &User, const QString &Password, const Message &Mail,
             const Progress &OnProgress, const Abandon *Stop)
{
    Outcome out;
    const auto fail = [&out](Failure cause, const QString &error) {
        out.Cause = cause;
        out.Error = error;
        return out;
    };
    if (!HostOk(Target.Host) || Target.Port <= 0 || Target.Port > 65535)
        return fail(Failure::Invalid, u"serveur ou port invalide"_s);
    if (!AddressOk(Mail.From) || Mail.To.isEmpty())
        return fail(Failure::Invalid, u"adresse invalide"_s);
    for (const QString &to : Mail.To)
        if (!AddressOk(to))
            return fail(Failure::Invalid, u"adresse invalide"_s);
    InitCurl();
    // Declared before the handle, so that they outlive its cleanup, which
    // closes the connection (QUIT) under the same bound.
    const std::chrono::milliseconds bound = SendBound();
    Sockets open;
    const Watchdog dog(open, bound, Stop);
    Owned<CURL> curl(curl_easy_init());
    if (!curl)
        return fail(Failure::Other, u"libcurl indisponible"_s);
    CURL *c = curl.get();
    Owned<curl_slist> routes;
    SetServer(c, Target, bound, routes);

    const QByteArray user = User.toUtf8();
    QByteArray password = Password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // libcurl keeps its own copy; ours is wiped at once.
    password.fill('\0');

    Owned<curl_slist> rcpt, headers;
    Owned<curl_mime> mime;
    if (!SetMessage(c, Mail, rcpt, headers, mime))
        return fail(Failure::Attachment, u"pièce jointe illisible"_s);

    Watch watch;
    watch.Open = &open;
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, OnSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &open);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, OnClose);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &open);
    ProgressWatch progress{&OnProgress, &dog};
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnTransfer);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &watch);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    CURLcode code;
    {
        SigPipeHeld held;
        code = curl_easy_perform(c);
    }
    out.Authenticated = watch.AuthOk;
    out.HandedOver = progress.HandedOver;
    out.Sent = code == CURLE_OK && watch.AuthOk && !watch.Cut && !dog.Expired();
    if (!out.Sent) {
        long verify = X509_V_OK;
        curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verify);
        out.Cause = CauseOf(code, watch, verify, dog);
        out.Reply = watch.Refusal;
        out.Error = watch.Cut ? u"authentification non acceptée par le serveur"_s
                              : QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    }
    return out;
}

Outcome SendKeepingEvents(const Server &Target, const QString &User, const QString &Password, const Message &Mail,
                          const Progress &OnProgress, const Abandon *Stop)
{
    // What the sending thread posts to Relay runs here, in the loop below.
    QObject relay;
    QEventLoop loop;
    Outcome out;
    std::exception_ptr thrown;
    std::thread sender([&] {
        try {
            out = Send(
                Target, User, Password, Mail,
                [&relay, &OnProgress](double share) {
                    if (OnProgress)
                        QMetaObject::invokeMethod(&relay, [&OnProgress, share] { OnProgress(share); },
                                                  Qt::QueuedConnection);
                },
                Stop);
        } catch (...) {
            thrown = std::current_exception();
        }
        QMetaObject::invokeMethod(&relay, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    sender.join();
    if (thrown)
        std::rethrow_exception(thrown);
    return out;
}

} // namespace mail
