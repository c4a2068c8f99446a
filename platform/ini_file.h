#pragma once
// TIniFile: reads and writes one INI file (lines "[Section]" and
// "Key=Value"), in the platform's manner and without QSettings, which would
// rewrite the whole file in its own format.
//
// - Section and key names match without regard to case; the first match
//   counts. Blanks around names and values are ignored.
// - ReadInteger gives the default when the file, the section or the key is
//   missing, or when the value is not a whole number (decimal; "0x" hex as
//   the platform also reads it); ReadString gives the default when the key
//   is missing.
// - Writing changes only the value's line (or adds the key at the end of
//   its section, or the section at the end of the file) and keeps every
//   other line: comments, other sections, their order.
// - Nothing creates the file but a write. A write that fails raises
//   EIniFileError with the message "Unable to write to <file name>".
// - Only a regular file of at most 1 MiB is read, opened without blocking:
//   a FIFO, a device or a dangling link under the name reads as a missing
//   file; a larger or unreadable regular file reads as missing too, and a
//   write to it fails (its other lines could not be kept).
// - A write puts a regular file under the name, in the file's own folder,
//   by a rename over the name: a link or a FIFO there is replaced, never
//   written through.
// The file is read anew for each call, so changes by others are seen.

#include <QString>
#include <stdexcept>

class EIniFileError : public std::runtime_error {
 public:
  explicit EIniFileError(const QString& message);
};

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName);

  QString FileName() const { return fileName_; }

  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  void WriteInteger(const QString& section, const QString& key, int value);
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& key, const QString& value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

 private:
  QString fileName_;
};
