#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

EIniFileError::EIniFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

// The file as lines, with the line ending it uses (kept on writing).
struct IniText {
  QStringList lines;
  QString eol = QStringLiteral("\r\n");
  bool existed = false;
};

IniText readText(const QString& fileName) {
  IniText text;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return text;
  text.existed = true;
  QString content = QString::fromUtf8(file.readAll());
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
  if (!text.existed) return false;
  return findKey(text.lines, findSection(text.lines, section), key, value) >= 0;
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
  QSaveFile file(fileName_);
  // Written in place when the folder allows no new file beside it but the
  // file itself is writable.
  file.setDirectWriteFallback(true);
  const QByteArray data = (lines.join(text.eol) + text.eol).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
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
