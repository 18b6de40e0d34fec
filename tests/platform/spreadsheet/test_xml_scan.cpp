// The reader of the large parts of a package: what it reports of a well-formed document and that
// it refuses what is not one.
#include "platform/spreadsheet/XmlScan.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <algorithm>
#include <string>
#include <vector>

using namespace kova::xl;

namespace {

// The tokens of a document in a short notation: "<name", ">name" (end), "'text'" (character data
// with references resolved), then "done" or "invalid".
std::string tokens(const QByteArray& xml)
{
    XmlScan r(xml);
    std::string out;
    for (;;) {
        switch (r.next()) {
        case XmlScan::Token::StartElement:
            out += "<" + r.name().toByteArray().toStdString() + " ";
            break;
        case XmlScan::Token::EndElement:
            out += ">" + r.name().toByteArray().toStdString() + " ";
            break;
        case XmlScan::Token::Text:
            break;
        case XmlScan::Token::Done:
            return out + "done";
        case XmlScan::Token::Invalid:
            return out + "invalid";
        }
    }
}

TEST(XmlScan, ReportsElementsWithoutPrefixes)
{
    struct Case {
        const char* xml;
        const char* tokens;
    } cases[] = {
        {"<a/>", "<a >a done"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- note --><a>\n  <b k='1'/>\n</a>\n", "<a <b >b >a done"},
        {"<x:a xmlns:x=\"urn:x\"><x:b></x:b><?pi data?></x:a>", "<a <b >b >a done"},
        {"\xEF\xBB\xBF<a><![CDATA[<not a tag>]]></a>", "<a >a done"},
        {"<a k=\"x > y\"/>", "<a >a done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens(c.xml), c.tokens) << c.xml;
}

TEST(XmlScan, RefusesWhatIsNotWellFormed)
{
    const char* cases[] = {
        "",                                 // no root
        "<a>",                              // not closed
        "<a></b>",                          // end tag of another element
        "<a><b></a></b>",                   // crossed
        "<a/><b/>",                         // two roots
        "<a/><a/>",                         // two roots, the second the same bytes as the first
        "text<a/>",                         // text outside the root
        "<a k=v/>",                         // unquoted value
        "<a k=\"1\"k=\"2\"/>",              // attributes not apart
        "<a k=\"1\" k=\"2\"/>",             // the same attribute twice
        "<a k=\"<\"/>",                     // "<" in a value
        "<a>&bogus;</a>",                   // an entity nobody declared
        "<a>&amp</a>",                      // a reference without its end
        "<a>&#0;</a>",                      // a character XML does not have
        "<a k=\"&#xD800;\"/>",              // nor in a value
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",  // no entity expansion
        "<a><!-- never closed </a>",
        "<a>\xFF\xFE</a>",                  // not UTF-8
        "<a/",                              // cut off
        "<1a/>",                            // a name cannot start with a digit
    };
    for (const char* c : cases)
        EXPECT_EQ(tokens(c).substr(tokens(c).size() - 7), "invalid") << c;
}

TEST(XmlScan, TextAndAttributesWithReferencesAndLineEnds)
{
    XmlScan r("<a k=\"x&amp;y\tz\r\nw\" n=\" 12 \" plain=\"B7\"><v>1&#50;3&lt;&#x4e2d;\r\nnext\rlast<![CDATA[&amp;]]></v></a>");
    ASSERT_EQ(r.next(), XmlScan::Token::StartElement);
    EXPECT_EQ(r.attribute("k"), QStringLiteral("x&y z w"));  // white space in a value reads as blanks
    EXPECT_TRUE(r.attributeIs("k", "x&y z w"));
    bool ok = false;
    EXPECT_EQ(r.attributeInt("n", &ok), 12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.attributeInt("missing", &ok), 0);
    EXPECT_FALSE(ok);
    QByteArrayView raw;
    EXPECT_TRUE(r.plainAttribute("plain", raw));
    EXPECT_EQ(raw, "B7");
    EXPECT_FALSE(r.plainAttribute("k", raw));  // a reference: only the resolved form
    EXPECT_FALSE(r.hasAttribute("v"));
    ASSERT_EQ(r.next(), XmlScan::Token::StartElement);
    EXPECT_EQ(r.readElementText(), QStringLiteral("123<中\nnext\nlast&amp;"));
    EXPECT_TRUE(r.isName("v"));
    ASSERT_EQ(r.next(), XmlScan::Token::EndElement);
    EXPECT_EQ(r.next(), XmlScan::Token::Done);
}

TEST(XmlScan, ElementTextMayHoldNoElementAndSkippingFindsTheEnd)
{
    XmlScan bad("<a><v>1<b/>2</v></a>");
    bad.next();
    bad.next();
    EXPECT_TRUE(bad.readElementText().isEmpty());
    EXPECT_TRUE(bad.hasError());

    XmlScan r("<a><skip><x><skip/></x>text</skip><after/></a>");
    r.next();
    r.next();
    r.skipCurrentElement();
    EXPECT_TRUE(r.isName("skip"));
    ASSERT_EQ(r.next(), XmlScan::Token::StartElement);
    EXPECT_TRUE(r.isName("after"));
}

TEST(XmlScan, PartsInOtherEncodingsAreConverted)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a k=\"中文\"/>");
    QStringEncoder enc(QStringConverter::Utf16LE);
    XmlScan utf16(QByteArray("\xFF\xFE", 2) + QByteArray(enc(text)));
    ASSERT_EQ(utf16.next(), XmlScan::Token::StartElement);
    EXPECT_EQ(utf16.attribute("k"), QStringLiteral("中文"));

    XmlScan latin1(QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><a k=\"\xE9\"/>"));
    ASSERT_EQ(latin1.next(), XmlScan::Token::StartElement);
    EXPECT_EQ(latin1.attribute("k"), QStringLiteral("é"));

    XmlScan unknown(QByteArray("<?xml version='1.0' encoding='no-such-code'?><a/>"));
    EXPECT_EQ(unknown.next(), XmlScan::Token::Invalid);
}

TEST(XmlScan, ACallerFaultEndsTheRead)
{
    XmlScan r("<a><b/></a>");
    r.next();
    r.raiseError(QStringLiteral("行号无效"));
    EXPECT_TRUE(r.hasError());
    EXPECT_TRUE(r.errorString().startsWith(QStringLiteral("行号无效")));
    EXPECT_EQ(r.next(), XmlScan::Token::Invalid);
}


// A document handed out piece by piece, as an inflated part is.
class PieceSource : public XmlSource {
public:
    PieceSource(const QByteArray& bytes, qint64 piece, qint64 failAt = -1) : bytes_(bytes), piece_(piece), failAt_(failAt) {}
    qint64 read(char* to, qint64 room) override
    {
        if (failAt_ >= 0 && at_ >= failAt_)
            return -1;
        qint64 n = std::min({room, piece_, qint64(bytes_.size()) - at_});
        if (failAt_ >= 0)
            n = std::min(n, failAt_ - at_);
        std::copy_n(bytes_.constData() + at_, n, to);
        at_ += n;
        return n;
    }

private:
    QByteArray bytes_;
    qint64 piece_;
    qint64 failAt_;
    qint64 at_ = 0;
};

// What a reader sees of a document: its elements, the value of each "k" attribute, the text of
// each "t" element, then how the read ends (the fault with its place). Bytes that are not text end
// it with their fault alone, wherever they are: a streamed read meets them late, and its caller
// gives up what it read before.
std::string transcript(XmlScan& r)
{
    std::string out;
    while (!r.atEnd()) {
        const XmlScan::Token t = r.next();
        if (t == XmlScan::Token::StartElement) {
            out += "<" + r.name().toByteArray().toStdString();
            if (r.hasAttribute("k"))
                out += " k=" + r.attribute("k").toStdString();
            out += " ";
            if (r.isName("t"))
                out += "'" + r.readElementText().toStdString() + "' ";
        } else if (t == XmlScan::Token::EndElement) {
            out += ">" + r.name().toByteArray().toStdString() + " ";
        }
    }
    r.finish();
    if (r.encodingFailed())
        return r.errorString().toStdString();
    return out + (r.hasError() ? r.errorString().toStdString() : "done");
}

// Documents whose every byte may be where a piece ends: a name, a value, a reference, a line end, a
// character of several bytes, the markup that is passed over, a tag that repeats the one before.
const std::vector<QByteArray>& cutDocuments()
{
    static const std::vector<QByteArray> docs = {
        "",
        "  \n ",
        "<a/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- note --><x:a xmlns:x=\"urn:x\">"
        "<x:b k='1'/><?pi data?><t>1&#50;3&lt;&#x4e2d;\r\nnext\rlast<![CDATA[&amp;]]></t></x:a>\n",
        "<r><c k=\"中\"/><c k=\"中\"/><c k=\"中\"/><t>a&amp;b\r\nc</t><c k=\"中\"/> <c k=\"中\"/><c/><c/></r>",
        "<r><c k=\"x > y\"/><c k=\"x > y\"/><c k=\"x &gt; y\"/></r>",
        "<a/><a/>",                    // a second root repeating the first
        "<r><c/><c/></r><c/>",
        "<a></b>",
        "<a><b></a></b>",
        "<a k=\"1\" k=\"2\"/>",
        "<a k=\"<\"/>",
        "<a>&amp</a>",
        "<a><t>&#0;</t></a>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a><!-- never closed </a>",
        "<a></b><c>\xFF</c>",          // a fault, then bytes that are not UTF-8: the encoding's wins
        "<a>\xE4\xB8</a>",              // a character cut short
        "<a/",
        "<r><c k=\"1\"/><c k=\"1\"",       // a repeat cut off
        "<?xml version='1.0' encoding='ISO-8859-1'?><a k=\"\xE9\"><t>\xE9t\xE9</t></a>",
        "<?xml version='1.0' encoding='no-such-code'?><a/>",
    };
    return docs;
}

TEST(XmlScan, AStreamedDocumentReadsAsTheWholeOneWhereverItsPiecesEnd)
{
    for (const QByteArray& doc : cutDocuments()) {
        XmlScan whole(doc);
        const std::string want = transcript(whole);
        for (qint64 piece = 1; piece <= 7; ++piece) {
            PieceSource source(doc, piece);
            XmlScan streamed(source);
            EXPECT_EQ(transcript(streamed), want) << doc.toStdString() << " in pieces of " << piece;
        }
    }
}

TEST(XmlScan, AStreamedDocumentInAnotherEncodingIsConvertedWhole)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a k=\"中文\"><t>文字</t></a>");
    QStringEncoder enc(QStringConverter::Utf16LE);
    const QByteArray doc = QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
    PieceSource source(doc, 3);
    XmlScan r(source);
    EXPECT_EQ(transcript(r), "<a k=中文 <t '文字' >a done");
}

// Tokens longer than the window it starts with (a few pieces) and a run of repeated tags across
// many refills.
TEST(XmlScan, LongTokensAndLongRunsStreamAsTheWholeDocument)
{
    const QByteArray value(260 * 1024, 'v');  // past the window a read starts with
    QByteArray run;
    for (int i = 0; i < 12000; ++i)
        run += i % 1000 == 999 ? "<c k=\"2\"/>" : "<c k=\"1\"/>";
    const QByteArray docs[] = {
        "<r><c k=\"" + value + "\"/><c k=\"" + value + "\"/></r>",
        "<r><t>" + value + "&amp;\r\n" + value + "</t></r>",
        "<r><!--" + value + "--><c/></r>",
        "<r>" + run + "</r>",
        "<r>" + run + "<c k=\"" + value,
    };
    for (const QByteArray& doc : docs) {
        XmlScan whole(doc);
        const std::string want = transcript(whole);
        for (qint64 piece : {qint64(64 * 1024 + 1), qint64(1) << 30}) {
            PieceSource source(doc, piece);
            XmlScan streamed(source);
            EXPECT_EQ(transcript(streamed), want) << doc.left(40).toStdString() << " in pieces of " << piece;
        }
    }
}

// A read its caller stops early still meets, at its finish, bytes further on that are not text:
// their fault wins, as when they stop a read of the whole document at once.
TEST(XmlScan, AFinishedReadMeetsBadBytesPastWhereItsCallerStopped)
{
    const QByteArray doc = "<a><b/>" + QByteArray(200000, ' ') + "<c>\xFF</c></a>";
    PieceSource source(doc, 4096);
    XmlScan r(source);
    r.next();
    r.raiseError(QStringLiteral("行号无效"));
    EXPECT_FALSE(r.encodingFailed());
    r.finish();
    EXPECT_TRUE(r.encodingFailed());
    EXPECT_EQ(r.errorString(), QStringLiteral("编码无效"));
    XmlScan whole(doc);
    EXPECT_TRUE(whole.encodingFailed());
}

// A source that fails ends the read for good, wherever it fails, and not as the document's end
// would (a document cut there).
TEST(XmlScan, ASourceThatFailsEndsTheRead)
{
    const QByteArray doc = "<r><c k=\"1\"/><c k=\"1\"/><t>text</t></r>";
    for (qint64 at = 0; at < doc.size(); ++at) {
        PieceSource source(doc, 4, at);
        XmlScan r(source);
        while (!r.atEnd())
            r.next();
        r.finish();
        EXPECT_TRUE(r.hasError()) << "failing at " << at;
        EXPECT_FALSE(r.encodingFailed());
        XmlScan cut(doc.left(at));
        while (!cut.atEnd())
            cut.next();
        EXPECT_NE(r.errorString(), cut.errorString()) << "failing at " << at;
    }
}

}  // namespace
