// The decoders of translated rule and service arguments: nodes by full name, position and group
// member, values, whole numbers, texts and flow targets.
#include "support.h"

#include "engine/elements/RuleArguments.h"
#include "platform/automation/VbError.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Adds a builder for the argument form the decoders read most. The cases below rely on the
// inherited helpers to make nodes and on the shared script control to hold the values that
// expressions read.
class Arguments : public ElementTest {
protected:
    // Joins the node's position in the flat list, a backslash and the member text: position 7 with
    // member "2" gives "7\2", and without a member "7\". The node must exist first, because
    // position() records a failure and answers 0 for an unknown name.
    static QString at(const QString& fullName, const QString& member = {})
    {
        return QString::number(position(fullName)) + QLatin1Char('\\') + member;
    }
};
}  // namespace

TEST_F(Arguments, NodesByNamePositionAndMember)
{
    mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // Makes the head MM_Model_G and the members MM_Model_G2 to MM_Model_G4, so member numbers 1 to
    // 4 are valid.
    group(main(), QStringLiteral("G"), CreateKind::Machine, 4, [](model& n) {
        create_MachineEle(n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {},
                          {}, {}, {}, {}, {});
    });
    // This node has a quantity of 3 but no member nodes of its own, so member 2 must resolve to
    // the node itself.
    ModelPtr partNode = make(main(), QStringLiteral("P"), CreateKind::Part);
    partNode->Qty = 3;
    make(main(), QStringLiteral("V"), CreateKind::Variable);
    // Member texts are expressions over script variables. With j at 2, "j+1" names member 3
    // (MM_Model_G3), while "j+3" gives 5, past the four members, and finds nothing.
    sc().executeStatement(QStringLiteral("j = 2"));
    // The three decoders differ on the same text. A variable is found as a node but is no source,
    // and get_ArgName answers the group's own name even where find_ArgNode answers the member.
    const struct {
        QString text;
        int flag;
        QString node;    // find_ArgNode's node when found
        int sourceFlag;  // find_ArgSource's flag
        QString name;    // get_ArgName
    } cases[] = {
        {at(QStringLiteral("MM_Model_M")), 1, QStringLiteral("MM_Model_M"), 1, QStringLiteral("MM_Model_M")},
        {QStringLiteral("MM_Model_M"), 1, QStringLiteral("MM_Model_M"), 1, QStringLiteral("MM_Model_M")},
        {QStringLiteral("mm_model_m"), 0, {}, 0, QStringLiteral("mm_model_m")},  // letter case counts
        {at(QStringLiteral("MM_Model_G"), QStringLiteral("j+1")), 1, QStringLiteral("MM_Model_G3"), 1, QStringLiteral("MM_Model_G")},
        {at(QStringLiteral("MM_Model_G"), QStringLiteral("j+3")), 0, {}, 0, QStringLiteral("MM_Model_G")},
        {at(QStringLiteral("MM_Model_G"), QStringLiteral("0")), 0, {}, 0, QStringLiteral("MM_Model_G")},  // member 0 names none
        {at(QStringLiteral("MM_Model_P"), QStringLiteral("2")), 1, QStringLiteral("MM_Model_P"), 1, QStringLiteral("MM_Model_P")},
        {at(QStringLiteral("MM_Model_V")), 1, QStringLiteral("MM_Model_V"), 0, QStringLiteral("MM_Model_V")},
        {QStringLiteral("-1\\"), 0, {}, 0, QString()},
        {QStringLiteral("-2\\"), 0, {}, 0, QString()},
        {QStringLiteral("0\\"), 0, {}, 0, QStringLiteral("0\\")},
        {QStringLiteral("30000\\"), 0, {}, 0, QStringLiteral("30000\\")},  // a position without node
        {QString(), 0, {}, 0, QString()},
    };
    for (const auto& c : cases) {
        ModelPtr node;
        // Starts at a value no decoder answers, so one that left the flag unwritten would fail the
        // comparison.
        int flag = -1;
        find_ArgNode(c.text, node, flag);
        EXPECT_EQ(flag, c.flag) << c.text.toStdString();
        if (c.flag == 1) {
            EXPECT_EQ(node ? node->fullName() : QString(), c.node) << c.text.toStdString();
        }
        // Clears the node that find_ArgNode may have set, so find_ArgSource starts from an empty
        // one.
        node.reset();
        find_ArgSource(c.text, node, flag);
        EXPECT_EQ(flag, c.sourceFlag) << c.text.toStdString();
        if (c.text.startsWith(QLatin1Char('-')))
            continue;  // ship and wait: no node to name
        EXPECT_EQ(get_ArgName(c.text), c.name) << c.text.toStdString();
    }
}

TEST_F(Arguments, ValuesWholeNumbersAndTexts)
{
    make(main(), QStringLiteral("R"), CreateKind::Variable, 1);
    make(main(), QStringLiteral("T"), CreateKind::Variable, 2);
    make(main(), QStringLiteral("Color"), CreateKind::Attribute, 1);
    buf(QStringLiteral("B"), BufferMode::Default, 1);
    // Script variables go by the full node name. R holds a number and T a text, which the number
    // and text decoders treat differently.
    sc().executeStatement(QStringLiteral("MM_Model_R = 1.5 : MM_Model_T = \"red\""));
    const QString R = at(QStringLiteral("MM_Model_R")), T = at(QStringLiteral("MM_Model_T")), B = at(QStringLiteral("MM_Model_B")),
                  C = at(QStringLiteral("MM_Model_Color"));
    // A value of 99 in a row means the decoder wrote nothing. The flag alone does not tell this:
    // the text with two backslashes answers 1 and still leaves the value as it was.
    const struct {
        QString text;
        float value;
        int flag;
    } reals[] = {
        {QStringLiteral("2*3"), 6.0f, 1}, {R, 1.5f, 1},
        {B, 0.0f, 0},  // a buffer: evaluated all the same, its name is no variable
        {QStringLiteral("5\\x\\y"), 99.0f, 1},  // two "\": nothing written
        {QString(), 99.0f, 0},
    };
    for (const auto& c : reals) {
        float v = 99.0f;
        int flag = -1;
        decode_rule_argument(c.text, v, flag);
        EXPECT_EQ(flag, c.flag) << c.text.toStdString();
        EXPECT_EQ(v, c.value) << c.text.toStdString();
    }
    // A text variable's value is no number: the conversion error goes to the caller.
    float v = 0.0f;
    int flag = -1;
    EXPECT_THROW(decode_rule_argument(T, v, flag), VbError);
    int i = 99;
    // Leaves 7 in i. The next call is given "5\", so a 7 afterwards shows that the 5 was not taken
    // as the number.
    get_ArgInt(QStringLiteral("7"), i, flag);
    EXPECT_EQ(i, 7);
    get_ArgInt(QStringLiteral("5\\"), i, flag);
    EXPECT_EQ(i, 7);  // untouched
    EXPECT_EQ(flag, 1);
    EXPECT_THROW(get_ArgInt(QStringLiteral("seven"), i, flag), VbError);
    double d = 0;
    get_ArgNum(QStringLiteral("2.25"), d, flag);
    EXPECT_EQ(d, 2.25);
    get_ArgNum(QString(), d, flag);
    EXPECT_EQ(flag, 0);

    // A plain word comes back as itself, an attribute gives its full name and a text variable
    // gives its current value. "keep" marks the rows where the caller's text must stay untouched.
    const struct {
        QString text;
        QString value;
        int flag;
    } texts[] = {
        {QStringLiteral("Color"), QStringLiteral("Color"), 1},
        {C, QStringLiteral("MM_Model_Color"), 1},
        {T, QStringLiteral("red"), 1},
        {B, QStringLiteral("keep"), 0},
        {QStringLiteral("1\\2\\3"), QStringLiteral("keep"), 1},
    };
    for (const auto& c : texts) {
        QString v = QStringLiteral("keep");
        get_ArgText(c.text, v, flag);
        EXPECT_EQ(flag, c.flag) << c.text.toStdString();
        EXPECT_EQ(v, c.value) << c.text.toStdString();
    }
}

TEST_F(Arguments, FlowTargets)
{
    ModelPtr tank = make(main(), QStringLiteral("Tank"), CreateKind::Tank);
    // Element numbers are set by hand because no element is created here. 4 and 2 differ from the
    // reserved sink's 1, so a right answer can only have come from the node.
    tank->ele_ID = 4;
    ModelPtr fluid = make(main(), QStringLiteral("Water"), CreateKind::Fluid);
    fluid->ele_ID = 2;
    mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    // Element 0 means no target, and the kind is then not compared. A machine is a valid node but
    // no flow target, so it answers 0 like an empty text.
    const struct {
        QString text;
        int kind, element;
    } cases[] = {
        {QStringLiteral("-1\\"), 17, 1},  // ship: the reserved pipe, the sink
        {QStringLiteral("-1"), 17, 1},
        {QStringLiteral("MM_Model_Tank"), 0, 0},  // a name the translation left: no target
        {QStringLiteral("0\\"), 0, 0},
        {at(QStringLiteral("MM_Model_Tank")), 17, 4},
        {at(QStringLiteral("MM_Model_Water")), 15, 2},
        {at(QStringLiteral("MM_Model_M")), 0, 0},
        {QString(), 0, 0},
    };
    for (const auto& c : cases) {
        NodeKind kind{};
        // The decoder must write the 0 itself for a text without target, since -1 would fail the
        // comparison.
        int element = -1;
        get_FlowTarget(c.text, kind, element);
        EXPECT_EQ(element, c.element) << c.text.toStdString();
        if (c.element != 0) {
            EXPECT_EQ(static_cast<int>(kind), c.kind) << c.text.toStdString();
        }
    }
}
