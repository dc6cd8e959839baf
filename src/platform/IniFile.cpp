#include "IniFile.h"

#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kiosk {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// A text file as lines, with what is needed to write it back byte for byte:
// a file edited by hand may be Latin-1 and may carry a byte order mark.
struct TextFile
{
    QStringList lines;
    bool crlf = true;
    bool latin1 = false;
    bool bom = false;
};

bool HasBeyondLatin1(const QString &content)
{
    return std::any_of(content.cbegin(), content.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

[[noreturn]] void failRead(const QString &path, const QString &reason)
{
    throw IniFileError(QStringLiteral("Cannot read %1: %2").arg(path, reason).toStdString());
}

// Whether anything stands at `path`, even a link that leads nowhere readable.
bool EntryExists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Reads `path`; a missing file is empty, and so is one that cannot be read unless
// `mustRead`, for a write that would otherwise replace it with only its own keys.
TextFile loadText(const QString &path, bool mustRead = false)
{
    TextFile text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (mustRead && EntryExists(path))
            failRead(path, file.errorString());
        return text;
    }
    QByteArray bytes = file.readAll();
    if (mustRead && file.error() != QFileDevice::NoError)
        failRead(path, file.errorString());
    if (bytes.startsWith(Utf8Bom)) {
        text.bom = true;
        bytes.remove(0, Utf8Bom.size());
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString content = utf8.decode(bytes);
    if (utf8.hasError()) {
        text.latin1 = true;
        content = QString::fromLatin1(bytes);
    }
    text.crlf = content.isEmpty() || content.contains(QLatin1String("\r\n"));
    text.lines = content.split(QLatin1Char('\n'));
    if (text.lines.last().isEmpty())
        text.lines.removeLast();
    for (QString &line : text.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return text;
}

QByteArray encodeText(const TextFile &text)
{
    const QString newline = QLatin1String(text.crlf ? "\r\n" : "\n");
    QString content;
    for (const QString &line : text.lines)
        content += line + newline;
    // A value that Latin-1 cannot hold (a typed password) turns the file to UTF-8,
    // marked so that the Latin-1 reading is not tried on it.
    const bool latin1 = text.latin1 && !HasBeyondLatin1(content);
    const QByteArray bytes = latin1 ? content.toLatin1() : content.toUtf8();
    return text.bom || (text.latin1 && !latin1) ? Utf8Bom + bytes : bytes;
}

[[noreturn]] void failWrite(const QString &path, int error)
{
    throw IniFileError(QStringLiteral("Cannot write %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(error)))
                           .toStdString());
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}

bool flushFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

bool makeOwnerOnlyFolder(const QString &folder)
{
    return Folders::makePrivateFolder(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool moveFileInto(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    return makeOwnerOnlyFolder(folder)
        && ::rename(QFile::encodeName(path).constData(),
                    QFile::encodeName(folder + QLatin1Char('/') + info.fileName()).constData()) == 0
        && flushFolder(folder) && flushFolder(info.absolutePath());
}

// The temporary files of replaceFile are hidden: a name that starts with ".".
void tidyPrivateFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    makeOwnerOnlyFolder(folder);
    for (const QString &name : dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

namespace {

// Writes through a private temporary file in the same folder and renames it over
// the target, so a reader never sees half a file and a failure leaves the old one.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            failWrite(path, EISDIR);
        // A read-only file stays read-only, as it would for the profile functions.
        if (::access(target.constData(), W_OK) != 0)
            failWrite(path, errno);
    }
    const QFileInfo info(path);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QLatin1String("/.")
                                        + info.fileName() + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        failWrite(path, errno);
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.constData());
        failWrite(path, written ? errno : writeError);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temp.constData());
        failWrite(path, renameError);
    }
    // The rename is only durable once the folder's entry is: without this a
    // power cut can bring the old file back after the caller acted on the new.
    if (!flushFolder(info.absolutePath()))
        failWrite(path, errno);
}

std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (!trimmed.startsWith(QLatin1Char('[')) || close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

struct KeyLine
{
    QString key;
    QString value;
};

std::optional<KeyLine> keyLine(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (line.trimmed().startsWith(QLatin1Char(';')) || equals < 0)
        return std::nullopt;
    KeyLine entry{line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
    if (entry.key.isEmpty())
        return std::nullopt;
    const QString &value = entry.value;
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        entry.value = value.mid(1, value.size() - 2);
    return entry;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key stands in the lines: only the first section of that name counts,
// and in it only the first line of that key.
struct KeyPlace
{
    qsizetype section = -1;   // line of the section header
    qsizetype sectionEnd = -1; // one past its last non-blank line
    qsizetype key = -1;
    QString value;
};

KeyPlace findKey(const QStringList &lines, const QString &section, const QString &key)
{
    KeyPlace place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (place.section >= 0)
                break;
            if (sameName(*name, section)) {
                place.section = i;
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (place.section < 0)
            continue;
        if (!lines[i].trimmed().isEmpty())
            place.sectionEnd = i + 1;
        const auto entry = keyLine(lines[i]);
        if (entry && place.key < 0 && sameName(entry->key, key)) {
            place.key = i;
            place.value = entry->value;
        }
    }
    return place;
}

void setValue(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    const KeyPlace place = findKey(lines, section, key);
    if (place.key >= 0) {
        lines[place.key] = keyLine(lines[place.key])->key + QLatin1Char('=') + value;
    } else if (place.section >= 0) {
        lines.insert(place.sectionEnd, key + QLatin1Char('=') + value);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(key + QLatin1Char('=') + value);
    }
}

std::optional<int> parseInteger(const QString &text)
{
    QString digits = text;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty() || !digits.front().isLetterOrNumber())
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    // Hex spells the 32 bits of the value, so "$FFFFFFFF" is -1; decimal must fit.
    const qulonglong limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (!ok || magnitude > limit)
        return std::nullopt;
    const auto bits = static_cast<quint32>(magnitude);
    return negative ? static_cast<int>(0u - bits) : static_cast<int>(bits);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::sectionExists(const QString &section) const
{
    // As with the class library's INI object, a section counts only when it holds a key.
    const QStringList lines = loadText(m_path).lines;
    const KeyPlace place = findKey(lines, section, QString());
    for (qsizetype i = place.section + 1; place.section >= 0 && i < place.sectionEnd; ++i) {
        if (keyLine(lines[i]))
            return true;
    }
    return false;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(loadText(m_path).lines, section, key).key >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const KeyPlace place = findKey(loadText(m_path).lines, section, key);
    return place.key >= 0 ? place.value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    return parseInteger(readString(section, key, QString())).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeValues({{section, key, value}});
}

void IniFile::writeValues(const QList<IniValue> &values)
{
    TextFile text = loadText(m_path, true);
    for (const IniValue &v : values)
        setValue(text.lines, v.section, v.key, v.value);
    replaceFile(m_path, encodeText(text));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}

QStringList readLines(const QString &path)
{
    return loadText(path).lines;
}

void writeLines(const QString &path, const QStringList &lines)
{
    TextFile text;
    text.lines = lines;
    replaceFile(path, encodeText(text));
}

void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    replaceFile(path, bytes);
}

} // namespace kiosk
