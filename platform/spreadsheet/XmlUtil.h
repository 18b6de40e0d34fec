// XML helpers of the workbook layer: package relationships, part names, text runs, escaping.
#pragma once

#include "platform/spreadsheet/BookData.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace kova::xl {

class XmlScan;

bool parseRelationships(const QByteArray& xml, std::vector<Relationship>& out, QString& error);
QByteArray writeRelationships(const std::vector<Relationship>& rels);
// "xl/worksheets/sheet1.xml" from the folder "xl" and a target "worksheets/sheet1.xml",
// "../x.xml" or "/xl/x.xml".
QString resolvePartName(const QString& baseFolder, const QString& target);
// The target of part as seen from the folder baseFolder ("worksheets/sheet2.xml").
QString relativeTarget(const QString& baseFolder, const QString& part);
QString partFolder(const QString& part);
// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
QString relsPartOf(const QString& part);

// At the start element of a string item (si, is): the plain text of its runs, phonetic runs left
// out; the reader ends on the item's end element.
QString readRichText(XmlScan& r);

// "B3" -> row 3, column 2 (no "$").
bool parseCellName(QStringView ref, int32_t& row, int32_t& col);
bool parseCellName(QByteArrayView ref, int32_t& row, int32_t& col);

// Text and attribute escaping for XML we write by hand.
QString xmlEscape(const QString& s, bool attribute = false);

// The cells of a worksheet part read by r; cellBudget is what the workbook may still store.
Status parseSheetXml(XmlScan& r, SheetData& sd, const BookData& bd, int64_t& cellBudget, const QString& path);

}  // namespace kova::xl
