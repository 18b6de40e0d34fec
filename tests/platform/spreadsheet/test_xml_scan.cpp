// The reader of the large parts of a package: what it reports of a well-formed document and that
// it refuses what is not one.
#include "platform/spreadsheet/XmlScan.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <string>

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

}  // namespace
