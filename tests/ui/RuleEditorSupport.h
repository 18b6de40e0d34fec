// The rule editor's tests: the main window with a small model (two machines, one not defined
// yet, an attribute and a variable), an owner of element rules standing in for a dialog, and the
// colours of the editor's text one character each.
#pragma once

#include "UiTestSupport.h"

#include "engine/handling/Palette.h"
#include "engine/model/NodeFactory.h"
#include "engine/script/rules/EditorState.h"
#include "engine/script/rules/EditorText.h"
#include "persistence/ModelCommands.h"
#include "platform/richtext/RichTextBox.h"
#include "ui/RuleOwners.h"
#include "ui/editor.h"

#include <QTest>

#include <array>

namespace kova::test {

// A dialog's working copies of rules 1..12, with the button that opens them.
struct ElementRules : ui::RuleOwner {
    std::array<QString, 13> plain;
    std::array<QString, 13> rtf;
    ui::CommandButton button{QStringLiteral("Push to "), nullptr, QStringLiteral("Command8")};
    int stored = 0;  // confirms that stored a text here
    ui::RuleText rule_Text(int actId) override
    {
        if (actId < 1 || actId > 12)
            return {};
        return {&plain[size_t(actId)], &rtf[size_t(actId)], &button};
    }
    void rule_Stored(int) override { ++stored; }
};

class RuleEditorTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        using namespace Model_base;
        m1 = node(CreateKind::Machine, "M1");
        ASSERT_TRUE(create_MachineEle(*m1, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
        m2 = node(CreateKind::Machine, "M2");
        ASSERT_TRUE(create_MachineEle(*m2, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
        ghost = node(CreateKind::Machine, "Ghost");
        colour = node(CreateKind::Attribute, "Colour", 0);
        variable = node(CreateKind::Variable, "V", 0, QStringLiteral("3"));
        rebuild_NodeList();
    }
    void TearDown() override
    {
        ui::close_Editor();
        settle();
        ui::unregister_RuleOwner(101, &rules);
        UiTest::TearDown();
    }

    static ModelPtr node(int kind, const char* name, int subKind = 0, const QString& initial = {})
    {
        ModelPtr out;
        EXPECT_TRUE(Model_base::create_Node(*Model_base::model_MainNode, QLatin1String(name), kind, subKind, initial, out));
        return out;
    }

    // The editor on rule act of the element rules, as a dialog of node opens it.
    ui::editor* openRule(int act, const ModelPtr& of)
    {
        ui::register_RuleOwner(101, &rules);
        Model_base::cur_EditNode = of;
        return ui::open_Editor(101, act);
    }
    ui::editor* ed() const { return ui::current_Editor(); }
    richtext::RichTextBox& box() const { return ed()->box(); }
    QWidget* textBox() const { return ed()->text1; }
    void click(QWidget* w) const { QTest::mouseClick(w, Qt::LeftButton); }
    // Types at the end of the text, as the keyboard does.
    void typeAtEnd(const QString& keys) const
    {
        box().setSelStart(box().length());
        type(keys);
    }
    void type(const QString& keys) const
    {
        for (QChar c : keys) {
            if (c == QLatin1Char('\r'))
                QTest::keyClick(textBox(), Qt::Key_Return);
            else if (c.unicode() < 0x80)
                QTest::keyClicks(textBox(), QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, textBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // b blue, g green, . black, ? anything else; one character each.
    static QString colours(const richtext::RichTextBox& b, int from = 0, int length = -1)
    {
        QString out;
        const int end = length < 0 ? b.length() : from + length;
        for (int p = from; p < end; ++p) {
            const int32_t c = b.colorAt(p);
            out += c == richtext::kBlue    ? QLatin1Char('b')
                   : c == richtext::kGreen ? QLatin1Char('g')
                   : c == richtext::kBlack ? QLatin1Char('.')
                                           : QLatin1Char('?');
        }
        return out;
    }

    ElementRules rules;
    ModelPtr m1, m2, ghost, colour, variable;
};

}  // namespace kova::test
