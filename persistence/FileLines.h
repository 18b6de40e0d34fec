// The line forms of the program's own files (model, module and library files): one value per
// line, read strictly in order. A text line holds a single-line text as it stands, an escaped line
// a text whose line breaks became "@", a number line a number in the files' number form.
#pragma once

#include "platform/textfile/TextFile.h"

#include <QString>

#include <cstdint>

class QCryptographicHash;

namespace kova::files {

// A single-line field's text: every line break (CR LF, a lone CR or LF) becomes one blank, so
// the field can never split its record.
QString single_Line(const QString& text);
// The escaped form: every line break (CR LF, a lone CR or LF) becomes "@", so the writer never
// writes a lone CR or LF.
QString escape_Line(const QString& text);
// Back from the escaped form: every "@" becomes CR LF.
QString unescape_Line(const QString& line);

// The stored form of a path below the program folder or the user's folder that stands in for it
// ("\Data\ICON\x.png", "\" between the components); any other path stays as held.
QString stored_ProgramPath(const QString& path);

// The native file a path names: a path with the program folder in front ("...\Data\ICON\x")
// resolved below it (letter case ignored per component; for writing, a missing file keeps its
// given last name); any other path as given.
QString native_Path(const QString& path, bool forWriting = false);

// A save that could not be completed: one message naming the file (what: "模型文件 " ...) and the
// reason, and that the old file is untouched where there was one.
void report_SaveFailure(const QString& what, const QString& path, const QString& reason);

// A read that does not fit the layout: the reader's error stop. Its message names the line and
// the cause after the system's own text.
struct ReadStop {
    QString detail;  // the cause, in the messages' language
    int line = 0;    // the line it concerns; 0: the line read last
};

// Writes values line by line; after a failed write the rest is ignored (ok() tells). The first
// character that the code page cannot hold is noted with the place its line belongs to, so the
// save can be refused naming both instead of writing a "?".
class LineWriter {
public:
    explicit LineWriter(textfile::Writer& out) : out_(&out) {}
    // The lines into a digest instead of a file: what a save would write, to compare with.
    explicit LineWriter(QCryptographicHash& digest) : digest_(&digest) {}
    void text(const QString& value) { line(single_Line(value)); }
    void escaped(const QString& value) { line(escape_Line(value)); }
    void number(int64_t value);  // 16- and 32-bit integers
    void single(float value);
    void dbl(double value);
    // A line written exactly as given (marker lines, the reserved prefix).
    void line(const QString& text);
    bool ok() const { return !out_ || out_->status().ok(); }

    // What the following lines belong to (a node's full name, a picture).
    void setPlace(const QString& place) { place_ = place; }
    const QString& unmappable() const { return unmappable_; }
    const QString& unmappablePlace() const { return unmappablePlace_; }

private:
    textfile::Writer* out_ = nullptr;
    QCryptographicHash* digest_ = nullptr;
    QString place_;
    QString unmappable_;
    QString unmappablePlace_;
};

// The reason a save is refused for a character the code page cannot hold: the character, its
// code and the place it stands in (what: "节点 ", "图片 ").
QString unmappable_Reason(const QString& what, const LineWriter& w);

// Reads values line by line; every failure throws ReadStop (the end of the file, a read error, a
// number too large for its field).
class LineReader {
public:
    explicit LineReader(textfile::Reader& in) : in_(in) {}
    QString text();
    QString escaped() { return unescape_Line(text()); }
    // Number lines: the number at the start of the line (blanks skipped; none gives 0), rounded
    // half to even for integers; a value outside the field's range stops the read.
    int int16();
    int32_t int32();
    float single();
    double dbl();
    int lineNumber() const { return in_.lineNumber(); }
    bool atEnd() const { return in_.atEnd(); }

private:
    textfile::Reader& in_;
};

// The number a number line starts with, as the readers take it.
double line_Number(const QString& line);
// Whether the line starts with a number (after blanks): a digit, or a sign or point before one.
bool has_Number(const QString& line);
// Reading a line's number into a 16-bit field; ReadStop when it does not fit.
int to_Int16(double value);
// A count that must be written as a number (the node count): no number stops the read.
int count_In(const QString& field);
// The cause of a list count outside low..high.
QString count_OutOfRange(int value, int high, int low = 0);

}  // namespace kova::files
