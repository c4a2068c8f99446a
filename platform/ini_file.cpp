#include "platform/ini_file.h"

#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>

EIniFileError::EIniFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

// A settings file never comes near this; anything larger is not one, and
// reading it whole would stall the start and take its size in memory.
constexpr qint64 kMaxFileBytes = 1 << 20;

enum class FileState {
  Missing,     // nothing there, or not a regular file (a FIFO, a device, a dangling link)
  Read,        // read whole
  Unreadable,  // a regular file that cannot be read, or larger than the bound
};

int openNoBlock(const QByteArray& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads a regular file of at most kMaxFileBytes; a FIFO or a device put
// under the name can never hold the caller.
FileState readBounded(const QString& fileName, QByteArray* data) {
  struct stat st {};
  int fd = -1;
  switch (platform::openRegularFile(QFile::encodeName(fileName), &fd, &st)) {
    case platform::RegularOpen::NotRegular: return FileState::Missing;
    case platform::RegularOpen::Failed: return FileState::Unreadable;
    case platform::RegularOpen::Opened: break;
  }
  FileState state = FileState::Read;
  if (st.st_size > kMaxFileBytes) {
    state = FileState::Unreadable;
  } else {
    // One byte past the bound tells a file that grew (or reports no size)
    // from one that fits.
    data->resize(kMaxFileBytes + 1);
    qint64 got = 0;
    while (got < data->size()) {
      const ssize_t n = ::read(fd, data->data() + got, static_cast<size_t>(data->size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        state = FileState::Unreadable;
        break;
      }
      if (n == 0) break;
      got += n;
    }
    if (got > kMaxFileBytes) state = FileState::Unreadable;
    data->resize(state == FileState::Read ? got : 0);
  }
  ::close(fd);
  return state;
}

// The file as lines, with the line ending it uses (kept on writing).
struct IniText {
  QStringList lines;
  QString eol = QStringLiteral("\r\n");
  FileState state = FileState::Missing;
  bool existed() const { return state == FileState::Read; }
};

IniText readText(const QString& fileName) {
  IniText text;
  QByteArray data;
  text.state = readBounded(fileName, &data);
  if (!text.existed()) return text;
  QString content = QString::fromUtf8(data);
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
  if (!content.contains(QLatin1String("\r\n")) && content.contains(QLatin1Char('\n'))) {
    text.eol = QStringLiteral("\n");
  }
  content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.lines = content.split(QLatin1Char('\n'));
  // A final line break leaves no line of its own.
  if (!text.lines.isEmpty() && text.lines.last().isEmpty()) text.lines.removeLast();
  return text;
}

bool isSectionLine(const QString& line, QString* name) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return false;
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return false;
  if (name) *name = t.mid(1, close - 1).trimmed();
  return true;
}

bool isComment(const QString& line) {
  const QString t = line.trimmed();
  return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Where a section's lines are: its header line and the line after its last
// line; -1 when missing.
struct SectionSpan {
  int header = -1;
  int end = -1;
};

SectionSpan findSection(const QStringList& lines, const QString& section) {
  SectionSpan span;
  for (int i = 0; i < lines.size(); ++i) {
    QString name;
    if (!isSectionLine(lines[i], &name)) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (name.compare(section, Qt::CaseInsensitive) == 0) span.header = i;
  }
  if (span.header >= 0) span.end = static_cast<int>(lines.size());
  return span;
}

int findKey(const QStringList& lines, const SectionSpan& span, const QString& key, QString* value) {
  if (span.header < 0) return -1;
  for (int i = span.header + 1; i < span.end; ++i) {
    const QString& line = lines[i];
    if (isComment(line)) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
      if (value) *value = line.mid(eq + 1).trimmed();
      return i;
    }
  }
  return -1;
}

bool readValue(const QString& fileName, const QString& section, const QString& key,
               QString* value) {
  const IniText text = readText(fileName);
  if (!text.existed()) return false;
  return findKey(text.lines, findSection(text.lines, section), key, value) >= 0;
}

bool writeAll(int fd, const QByteArray& data) {
  qint64 done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Writes the file in place: only when the name is a regular file itself
// (never through a link), opened without following or blocking.
bool writeInPlace(const QByteArray& path, const QByteArray& data) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = openNoBlock(path, O_WRONLY | O_NOFOLLOW);
  if (fd < 0) return false;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0 &&
            writeAll(fd, data) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

// Puts a regular file with `data` under the name: written beside it and
// renamed over it, so a reader never sees half a file and whatever stood
// under the name (a link, a FIFO) is replaced rather than written through;
// nothing outside the file's own folder is touched. When the folder allows
// no new file but the file itself is writable, it is written in place.
bool replaceFile(const QString& fileName, const QByteArray& data) {
  const QByteArray path = QFile::encodeName(fileName);
  struct stat old {};
  const bool oldRegular = ::lstat(path.constData(), &old) == 0 && S_ISREG(old.st_mode);
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    fd = openNoBlock(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    return (errno == EACCES || errno == EPERM) && writeInPlace(path, data);
  }
  // A file that was there keeps its permissions; a new one gets the umask's.
  bool ok = (!oldRegular || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, data) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.constData(), path.constData()) == 0;
  if (!ok) ::unlink(temp.constData());
  return ok;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
  QString value;
  return readValue(fileName_, section, key, &value) ? value : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  QString value;
  if (!readValue(fileName_, section, key, &value)) return defaultValue;
  bool ok = false;
  int result = 0;
  if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
      value.startsWith(QLatin1Char('$'))) {
    const QString digits = value.mid(value.startsWith(QLatin1Char('$')) ? 1 : 2);
    result = static_cast<int>(digits.toUInt(&ok, 16));
  } else {
    result = value.toInt(&ok, 10);
  }
  return ok ? result : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  IniText text = readText(fileName_);
  // Lines that could not be read could not be kept: leave the file as it is.
  if (text.state == FileState::Unreadable) {
    throw EIniFileError(QStringLiteral("Unable to write to %1").arg(fileName_));
  }
  QStringList& lines = text.lines;
  const SectionSpan span = findSection(lines, section);
  const QString entry = key + QLatin1Char('=') + value;
  if (span.header < 0) {
    // A new section goes at the end, after a blank line when others precede.
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
    lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines.append(entry);
  } else {
    const int at = findKey(lines, span, key, nullptr);
    if (at >= 0) {
      // Keep the key's own spelling, change only its value.
      const qsizetype eq = lines[at].indexOf(QLatin1Char('='));
      lines[at] = lines[at].left(eq).trimmed() + QLatin1Char('=') + value;
    } else {
      // After the section's last entry, before the blank lines that end it.
      int insertAt = span.end;
      while (insertAt > span.header + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
      lines.insert(insertAt, entry);
    }
  }
  const QByteArray data = (lines.join(text.eol) + text.eol).toUtf8();
  if (!replaceFile(fileName_, data)) {
    throw EIniFileError(QStringLiteral("Unable to write to %1").arg(fileName_));
  }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TIniFile::SectionExists(const QString& section) const {
  const IniText text = readText(fileName_);
  return findSection(text.lines, section).header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return readValue(fileName_, section, key, nullptr);
}
