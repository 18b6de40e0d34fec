// The rich-text copies of rule texts: RTF documents of coloured plain text. The writer makes what
// a Windows rich text box reads (code page 936, a font and a colour table, \cf colours, \par line
// breaks, \'hh bytes and \uN for characters outside the code page); the reader takes those
// documents as such a box writes them, skipping what a rule's copy does not use (pictures, style
// sheets, ignorable destinations). Copies come from model files: the reader is bounded and never
// fails otherwise than by answering that it cannot read the document.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kova::richtext {

// The character formatting a copy keeps.
struct CharFormat {
    int32_t color = 0;  // VB RGB long (red in the low byte)
    QString font;       // empty: the box's own font
    double size = 0.0;  // points; 0: the box's own size
    bool bold = false;
    bool italic = false;
    bool operator==(const CharFormat&) const = default;
};

// A stretch of text in one format; line breaks are CR LF.
struct Run {
    QString text;
    CharFormat format;
};
using RunList = std::vector<Run>;

// The document of the runs. Runs without a font or size take the given ones.
QString write_Rtf(const RunList& runs, const QString& defaultFont, double defaultSize);

// The runs of a document, neighbours of one format joined; nullopt when it is no RTF document or
// is cut short (groups left open, nesting beyond any rich text box's).
std::optional<RunList> read_Rtf(const QString& rtf);

// The text of runs, as the box shows it.
QString plain_Text(const RunList& runs);

}  // namespace kova::richtext
