#include "platform/zip/zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "platform/files/files.h"

namespace platform {

namespace {

std::string Native(const QString &path) { return QFile::encodeName(path).toStdString(); }

[[noreturn]] void Fail(const QString &what, const QString &detail)
{
    throw ZipError((what + QStringLiteral(" : ") + detail).toStdString());
}

QString ZipMessage(zip_t *za) { return QString::fromLocal8Bit(zip_strerror(za)); }

// An archive open for reading, closed without writing anything.
struct Reader {
    explicit Reader(const QString &archive)
    {
        int error = 0;
        FZip = zip_open(Native(archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!FZip) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            Fail(QStringLiteral("Archive illisible ") + archive, message);
        }
    }
    ~Reader() { zip_discard(FZip); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    zip_t *FZip;
};

struct FileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// Closes a descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int fd) : Fd(fd) {}
    ~Descriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Fd;
};

void CallProgress(zip_t *, double done, void *state)
{
    const auto &progress = *static_cast<const ZipProgress *>(state);
    progress(done * 100.0);
}

struct Entry {
    zip_uint64_t Index;
    QString Name;
    zip_uint64_t Size;
    bool Folder;
};

// Why an entry name may not be extracted, or the empty text.
QString UnsafeName(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return QStringLiteral("nom vide ou invalide");
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() >= 2 && name[1] == QLatin1Char(':')))
        return QStringLiteral("chemin absolu");
    // Archives of the other system may separate with "\".
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString &part : parts)
        if (part == QStringLiteral(".."))
            return QStringLiteral("chemin hors du dossier");
    return {};
}

bool IsSymbolicLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

std::vector<Entry> CheckedEntries(zip_t *za, const QString &archive)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, ZIP_FL_ENC_GUESS, &st) != 0)
            Fail(QStringLiteral("Archive illisible ") + archive, ZipMessage(za));
        const QString name = QString::fromUtf8(st.name);
        if (const QString why = UnsafeName(name); !why.isEmpty())
            Fail(QStringLiteral("Archive refusée, entrée ") + name, why);
        if (IsSymbolicLink(za, index))
            Fail(QStringLiteral("Archive refusée, entrée ") + name, QStringLiteral("lien symbolique"));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            Fail(QStringLiteral("Archive refusée, entrée ") + name, QStringLiteral("chiffrée"));
        entries.push_back({index, name, st.size, name.endsWith(QLatin1Char('/'))});
    }
    return entries;
}

// Makes the folders of path below target, one level at a time.
void MakeFolders(const QString &target, const QString &relative)
{
    QString path = target;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QStringLiteral("."))
            continue;
        path += QLatin1Char('/') + part;
        if (::mkdir(Native(path).c_str(), 0700) != 0 && errno != EEXIST)
            Fail(QStringLiteral("Impossible de créer le dossier ") + path,
                 QString::fromLocal8Bit(std::strerror(errno)));
        struct stat st;
        if (::lstat(Native(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            Fail(QStringLiteral("Impossible de créer le dossier ") + path,
                 QStringLiteral("un fichier porte ce nom"));
    }
}

void WriteAll(int fd, const char *data, zip_int64_t size, const QString &path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("Écriture impossible ") + path,
                 QString::fromLocal8Bit(std::strerror(errno)));
        }
        data += n;
        size -= n;
    }
}

// An entry's data deflated ahead, handed to the archive as it stands: the
// archive copies it as it would an entry of another archive, without
// compressing or summing it again. libdeflate's fastest level runs about
// three times zlib's and its CRC several times, for a stream any inflater
// reads.
struct Deflated {
    // Room for the bound libdeflate asks, left unfilled: only the stream's
    // length of it is written and read, and zeroing the whole room first
    // is one more pass over as many bytes as the entry holds.
    std::unique_ptr<char[]> Bytes;
    std::size_t Length = 0;
    zip_uint64_t Size = 0;
    zip_uint32_t Crc = 0;
    zip_uint64_t Offset = 0;
    zip_error_t Error;
};

// Null when memory runs out.
std::unique_ptr<Deflated> Deflate(const QByteArray &data)
{
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor *)> compressor(
        libdeflate_alloc_compressor(1), libdeflate_free_compressor);
    if (!compressor)
        return nullptr;
    auto deflated = std::make_unique<Deflated>();
    const auto size = static_cast<std::size_t>(data.size());
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), size);
    deflated->Bytes = std::make_unique_for_overwrite<char[]>(bound);
    const std::size_t written =
        libdeflate_deflate_compress(compressor.get(), data.constData(), size, deflated->Bytes.get(), bound);
    // The bound always holds the stream.
    if (written == 0)
        return nullptr;
    deflated->Length = written;
    deflated->Size = size;
    deflated->Crc = libdeflate_crc32(0, data.constData(), size);
    zip_error_init(&deflated->Error);
    return deflated;
}

zip_int64_t ReadDeflated(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *d = static_cast<Deflated *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        d->Offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min<zip_uint64_t>(length, d->Length - d->Offset);
        std::memcpy(data, d->Bytes.get() + d->Offset, n);
        d->Offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &d->Error);
        if (!st)
            return -1;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = d->Size;
        st->comp_size = d->Length;
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = d->Crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&d->Error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&d->Error);
        delete d;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&d->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

void ZipFolder(const QString &archive, const QString &base, const ZipProgress &progress,
               const QStringList &leaveOut)
{
    const QDir root(base);
    if (!root.exists())
        Fail(QStringLiteral("Dossier absent ") + base, QStringLiteral("rien à sauvegarder"));
    QStringList files;
    QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!leaveOut.contains(root.relativeFilePath(file)))
            files << file;
    }
    files.sort();

    // The archive replaces the old one whole or not at all, through a link
    // to it as every file saved: it is written as a temporary file beside
    // the file replaced, which libzip fills (through a file of its own that
    // it renames there when closing) and which then takes the old one's place.
    ReplacingFile replacing(Native(archive));
    if (!replacing.Valid())
        Fail(QStringLiteral("Impossible de créer ") + archive, QString::fromLocal8Bit(std::strerror(errno)));
    int error = 0;
    zip_t *za = zip_open(replacing.TemporaryPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        Fail(QStringLiteral("Impossible de créer ") + archive, message);
    }
    std::unique_ptr<zip_t, void (*)(zip_t *)> guard(za, zip_discard);
    for (const QString &file : files) {
        const QByteArray name = root.relativeFilePath(file).toUtf8();
        zip_source_t *source = zip_source_file(za, Native(file).c_str(), 0, -1);
        if (!source)
            Fail(QStringLiteral("Fichier illisible ") + file, ZipMessage(za));
        const zip_int64_t index =
            zip_file_add(za, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            Fail(QStringLiteral("Ajout impossible ") + file, ZipMessage(za));
        }
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0)
            Fail(QStringLiteral("Compression impossible ") + file, ZipMessage(za));
    }
    if (progress)
        zip_register_progress_callback_with_state(za, 0.01, CallProgress, nullptr,
                                                  const_cast<ZipProgress *>(&progress));
    if (zip_close(za) != 0)
        Fail(QStringLiteral("Impossible d'écrire ") + archive, ZipMessage(za));
    guard.release();
    // The archive holds the user's data: it is the user's alone, as the data is.
    if (::chmod(replacing.TemporaryPath().c_str(), 0600) != 0)
        Fail(QStringLiteral("Impossible de protéger ") + archive, QString::fromLocal8Bit(std::strerror(errno)));
    if (!replacing.Commit())
        Fail(QStringLiteral("Impossible d'écrire ") + archive, QString::fromLocal8Bit(std::strerror(errno)));
    if (progress)
        progress(100.0);
}

QStringList ZipEntries(const QString &archive)
{
    Reader reader(archive);
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(reader.FZip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(reader.FZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name)
            Fail(QStringLiteral("Archive illisible ") + archive, ZipMessage(reader.FZip));
        names << QString::fromUtf8(name);
    }
    return names;
}

void UnzipInto(const QString &archive, const QString &target, const ZipProgress &progress)
{
    Reader reader(archive);
    const std::vector<Entry> entries = CheckedEntries(reader.FZip, archive);
    zip_uint64_t total = 0;
    for (const Entry &e : entries)
        total += e.Size;
    zip_uint64_t done = 0;
    std::vector<char> buffer(1 << 16);
    for (const Entry &e : entries) {
        if (e.Folder) {
            MakeFolders(target, e.Name);
            continue;
        }
        const int slash = e.Name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0)
            MakeFolders(target, e.Name.left(slash));
        const QString path = target + QLatin1Char('/') + e.Name;
        std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(reader.FZip, e.Index, 0));
        if (!in)
            Fail(QStringLiteral("Entrée illisible ") + e.Name, ZipMessage(reader.FZip));
        // Nothing extracted is ever a link, so no path below target can lead
        // out of it; O_NOFOLLOW holds even so.
        Descriptor out(::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                              0600));
        if (out.Fd < 0)
            Fail(QStringLiteral("Écriture impossible ") + path,
                 QString::fromLocal8Bit(std::strerror(errno)));
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                Fail(QStringLiteral("Entrée illisible ") + e.Name,
                     QString::fromLocal8Bit(zip_file_strerror(in.get())));
            if (n == 0)
                break;
            WriteAll(out.Fd, buffer.data(), n, path);
            done += static_cast<zip_uint64_t>(n);
            if (progress && total > 0)
                progress(100.0 * static_cast<double>(done) / static_cast<double>(total));
        }
        if (::fsync(out.Fd) != 0)
            Fail(QStringLiteral("Écriture impossible ") + path,
                 QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (progress)
        progress(100.0);
}

void ZipWriteEntries(const QString &archive, const std::vector<ZipMemoryEntry> &entries)
{
    int error = 0;
    zip_t *za = zip_open(Native(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        Fail(QStringLiteral("Impossible de créer ") + archive, message);
    }
    std::unique_ptr<zip_t, void (*)(zip_t *)> guard(za, zip_discard);
    for (const ZipMemoryEntry &entry : entries) {
        const QByteArray name = entry.Name.toUtf8();
        zip_source_t *source = nullptr;
        if (entry.Stored) {
            // The data stays owned by entries until the archive is closed.
            source = zip_source_buffer(za, entry.Data.constData(), static_cast<zip_uint64_t>(entry.Data.size()), 0);
        } else {
            std::unique_ptr<Deflated> deflated = Deflate(entry.Data);
            if (!deflated)
                Fail(QStringLiteral("Compression impossible ") + entry.Name, QStringLiteral("mémoire insuffisante"));
            // From here the source owns the data and frees it.
            source = zip_source_function(za, ReadDeflated, deflated.get());
            if (source)
                deflated.release();
        }
        if (!source)
            Fail(QStringLiteral("Ajout impossible ") + entry.Name, ZipMessage(za));
        const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            Fail(QStringLiteral("Ajout impossible ") + entry.Name, ZipMessage(za));
        }
        if (entry.Stored && zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            Fail(QStringLiteral("Compression impossible ") + entry.Name, ZipMessage(za));
    }
    if (zip_close(za) != 0)
        Fail(QStringLiteral("Impossible d'écrire ") + archive, ZipMessage(za));
    guard.release();
    if (::chmod(Native(archive).c_str(), 0600) != 0)
        Fail(QStringLiteral("Impossible de protéger ") + archive, QString::fromLocal8Bit(std::strerror(errno)));
}

ZipMemoryReader::ZipMemoryReader(const QString &archive, qint64 MaxEntries) : FArchive(archive)
{
    int error = 0;
    FZip = zip_open(Native(archive).c_str(), ZIP_RDONLY, &error);
    if (!FZip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        Fail(QStringLiteral("Archive illisible ") + archive, message);
    }
    if (zip_get_num_entries(FZip, 0) > MaxEntries) {
        zip_discard(FZip);
        Fail(QStringLiteral("Archive refusée ") + archive, QStringLiteral("trop d'entrées"));
    }
}

ZipMemoryReader::~ZipMemoryReader() { zip_discard(FZip); }

bool ZipMemoryReader::Contains(const QString &entry) const
{
    return zip_name_locate(FZip, entry.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipMemoryReader::Read(const QString &entry, qint64 MaxSize) const
{
    const zip_int64_t index = zip_name_locate(FZip, entry.toUtf8().constData(), 0);
    if (index < 0)
        Fail(QStringLiteral("Entrée absente ") + entry, FArchive);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FZip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        Fail(QStringLiteral("Entrée illisible ") + entry, ZipMessage(FZip));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(MaxSize))
        Fail(QStringLiteral("Entrée refusée ") + entry, QStringLiteral("trop grande"));
    std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0));
    if (!in)
        Fail(QStringLiteral("Entrée illisible ") + entry, ZipMessage(FZip));
    QByteArray data;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            Fail(QStringLiteral("Entrée illisible ") + entry, QString::fromLocal8Bit(zip_file_strerror(in.get())));
        if (n == 0)
            break;
        if (data.size() + n > MaxSize)
            Fail(QStringLiteral("Entrée refusée ") + entry, QStringLiteral("trop grande"));
        data.append(buffer, static_cast<qsizetype>(n));
    }
    return data;
}

} // namespace platform
