#include "platform/mail/smtp_client.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cctype>
#include <cstring>
#include <curl/curl.h>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <string>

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

// Watches the exchange as libcurl reports it: the authentication is taken as
// done only on a 235 reply to AUTH, and a MAIL FROM without it cuts the
// connection, so that nothing more reaches the server.
struct Watch {
    curl_socket_t Socket = CURL_SOCKET_BAD;
    bool AuthSent = false;
    bool AuthOk = false;
    bool Cut = false;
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

int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto &w = *static_cast<Watch *>(user);
    if (type == CURLINFO_HEADER_OUT) {
        if (StartsWith(data, size, "AUTH "))
            w.AuthSent = true;
        else if (StartsWith(data, size, "MAIL FROM") && !w.AuthOk && !w.Cut) {
            w.Cut = true;
            if (w.Socket != CURL_SOCKET_BAD)
                ::shutdown(w.Socket, SHUT_RDWR);
        }
    } else if (type == CURLINFO_HEADER_IN && w.AuthSent) {
        if (size >= 4 && StartsWith(data, size, "235") && (data[3] == ' ' || data[3] == '\r' || data[3] == '\n'))
            w.AuthOk = true;
    }
    return 0;
}

int OnSocket(void *user, curl_socket_t socket, curlsocktype)
{
    static_cast<Watch *>(user)->Socket = socket;
    return CURL_SOCKOPT_OK;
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

Outcome Send(const Server &Target, const QString &User, const QString &Password, const Message &Mail,
             const Timeouts &Limits)
{
    Outcome out;
    if (!HostOk(Target.Host) || Target.Port <= 0 || Target.Port > 65535) {
        out.Error = u"serveur ou port invalide"_s;
        return out;
    }
    if (!AddressOk(Mail.From) || Mail.To.isEmpty()) {
        out.Error = u"adresse invalide"_s;
        return out;
    }
    for (const QString &to : Mail.To)
        if (!AddressOk(to)) {
            out.Error = u"adresse invalide"_s;
            return out;
        }
    InitCurl();
    Owned<CURL> curl(curl_easy_init());
    if (!curl) {
        out.Error = u"libcurl indisponible"_s;
        return out;
    }
    CURL *c = curl.get();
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
    Owned<curl_slist> routes;
    for (const QString &route : ConnectTo())
        Append(routes, route.toUtf8());
    curl_easy_setopt(c, CURLOPT_CONNECT_TO, routes.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Limits.TotalMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const QByteArray user = User.toUtf8();
    QByteArray password = Password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // libcurl keeps its own copy; ours is wiped at once.
    password.fill('\0');

    const QByteArray from = "<" + Mail.From.toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    Owned<curl_slist> rcpt;
    for (const QString &to : Mail.To)
        Append(rcpt, "<" + to.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    Owned<curl_slist> headers;
    Append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8());
    Append(headers, "Message-ID: " + MessageId(Mail.From));
    Append(headers, "From: " + Mail.From.toUtf8());
    Append(headers, "To: " + Mail.To.join(u", "_s).toUtf8());
    Append(headers, "Subject: " + HeaderWord(Mail.Subject));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    Owned<curl_mime> mime(curl_mime_init(c));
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
        if (curl_mime_filedata(file, path.constData()) != CURLE_OK) {
            out.Error = u"pièce jointe illisible"_s;
            return out;
        }
        const QString name =
            Mail.AttachmentName.isEmpty() ? QFileInfo(Mail.AttachmentPath).fileName() : Mail.AttachmentName;
        curl_mime_filename(file, name.toUtf8().constData());
        curl_mime_type(file, "application/pdf");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    Watch watch;
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, OnSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &watch);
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
    out.Sent = code == CURLE_OK && watch.AuthOk && !watch.Cut;
    if (!out.Sent)
        out.Error = watch.Cut ? u"authentification non acceptée par le serveur"_s
                              : QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    return out;
}

} // namespace mail
