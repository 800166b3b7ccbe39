#include "engine/script/compiler/Parser.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/ScrLex.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/ScrTypes.h"

cTreeNod* g_pScrParseRoot = nullptr;
int32_t g_iScrParseError = 0;

void ScrParseError(const char* message)
{
    Printf(CH_SCRIPT, "Syntax error on line : %i : %s\n", g_iScrLine, message);
    g_iScrParseError = 1;
}

void AppendNode(cTreeNod* head, cTreeNod* node)
{
    if (!node)
        return;
    if (!head) {
        node->m_pPrev = nullptr;
        node->m_pParent = nullptr;
        if (!node->m_pLast)
            node->m_pLast = node;
        return;
    }
    if (!head->m_pLast)
        head->m_pLast = head;
    if (!node->m_pLast)
        node->m_pLast = node;
    node->m_pPrev = head->m_pLast;
    node->m_pParent = head->m_pParent;
    head->m_pLast->m_pNext = node;
    head->m_pLast = node->m_pLast;
}

namespace {

// The parser is written by hand as recursive descent with one token of
// lookahead, read only when a decision needs it, so that every node takes the
// line of the same token a table-driven parser would have read by then. A
// syntax error unwinds to the innermost statement being parsed, where the
// tokens up to the next ";" are skipped and the statement yields null.
struct tSyntaxError
{
};

struct tParseAbort
{
    int m_iResult;
};

constexpr int32_t NO_TOKEN = -1;
// Nesting beyond this is refused, so that no text can exhaust the machine stack.
constexpr int MAX_DEPTH = 10000;
// Tokens to shift after an error before the next error is reported.
constexpr int ERROR_SHIFTS = 3;

using namespace ScrType;

// Owns a subtree while the parse of its parent may still fail.
class cHold
{
public:
    explicit cHold(cTreeNod* node = nullptr) : m_pNode(node) {}
    ~cHold()
    {
        if (m_pNode) {
            m_pNode->Release();
            delete m_pNode;
        }
    }
    cHold(const cHold&) = delete;
    cHold& operator=(const cHold&) = delete;

    cTreeNod* Get() const { return m_pNode; }
    cTreeNod* Take()
    {
        cTreeNod* node = m_pNode;
        m_pNode = nullptr;
        return node;
    }
    void Reset(cTreeNod* node)
    {
        cHold old(m_pNode);
        m_pNode = node;
    }
    // Appends node to the held list; a list not yet started begins with it.
    void Append(cTreeNod* node)
    {
        if (!m_pNode)
            m_pNode = node;
        else
            AppendNode(m_pNode, node);
    }

private:
    cTreeNod* m_pNode;
};

struct tBuiltin
{
    int32_t m_iToken;
    int32_t m_iKind;
    uint8_t m_bCheck;
    int32_t m_iCategory;
    int m_iArgs;
};

// Built-in functions used in expressions: token, node, check category, category, arguments.
const tBuiltin BUILTINS[] = {
    { TOK_ABS, TN_ABS, 21, CAT_AS_CHILD1, 1 },     { TOK_ATAN, TN_ATAN, 21, CAT_AS_CHILD1, 1 },
    { TOK_COS, TN_COS, 21, CAT_AS_CHILD1, 1 },     { TOK_EXP, TN_EXP, 21, CAT_AS_CHILD1, 1 },
    { TOK_LOG, TN_LOG, 21, CAT_AS_CHILD1, 1 },     { TOK_SIN, TN_SIN, 21, tFloat, 1 },
    { TOK_SQRT, TN_SQRT, 21, tFloat, 1 },          { TOK_TAN, TN_TAN, 21, tFloat, 1 },
    { TOK_CAPS, TN_CAPS, 30, CAT_AS_CHILD1, 1 },   { TOK_LEN, TN_LEN, 30, tInt, 1 },
    { TOK_ATOI, TN_ATOI, 30, tInt, 1 },            { TOK_ATOF, TN_ATOF, 30, tFloat, 1 },
    { TOK_ALLOC, TN_ALLOC, 29, tString, 1 },       { TOK_CLAMP, TN_CLAMP, 33, CAT_AS_CHILD1, 3 },
    { TOK_LEFT, TN_LEFT, 34, CAT_AS_CHILD1, 2 },   { TOK_RIGHT, TN_RIGHT, 30, CAT_AS_CHILD1, 2 },
    { TOK_MIN, TN_MIN, 19, CAT_AS_CHILD1, 2 },     { TOK_MAX, TN_MAX, 19, CAT_AS_CHILD1, 2 },
    { TOK_STRIN, TN_STRIN, 35, tInt, 2 },
};

struct tBinary
{
    int32_t m_iToken;
    int m_iLevel;
    int32_t m_iKind;
    uint8_t m_bCheck;
    int32_t m_iCategory;
};

// Two-operand operators from the loosest level up; every level groups from the left.
const tBinary BINARIES[] = {
    { TOK_OR_OR, 2, TN_OR, 26, tBool },        { TOK_AND, 3, TN_AND, 26, tBool },
    { '|', 4, TN_BIT_OR, 25, CAT_AS_CHILD1 },  { '^', 5, TN_BIT_XOR, 25, CAT_AS_CHILD1 },
    { '&', 6, TN_BIT_AND, 25, CAT_AS_CHILD1 }, { TOK_EQ, 7, TN_EQ, 19, tBool },
    { TOK_STR_EQ, 7, TN_STR_EQ, 19, tBool },   { TOK_NE, 7, TN_NE, 19, tBool },
    { '<', 8, TN_LT, 19, tBool },              { '>', 8, TN_GT, 19, tBool },
    { TOK_LE, 8, TN_LE, 19, tBool },           { TOK_GE, 8, TN_GE, 19, tBool },
    { TOK_SHL, 9, TN_SHL, 25, CAT_AS_CHILD1 }, { TOK_SHR, 9, TN_SHR, 25, CAT_AS_CHILD1 },
    { '+', 10, TN_ADD, 19, CAT_AS_CHILD1 },    { '-', 10, TN_SUB, 19, CAT_AS_CHILD1 },
    { '*', 11, TN_MUL, 19, CAT_AS_CHILD1 },    { '/', 11, TN_DIV, 19, CAT_AS_CHILD1 },
    { '%', 11, TN_MOD, 25, CAT_AS_CHILD1 },
};
constexpr int CONDITIONAL_LEVEL = 1;

struct tAssign
{
    int32_t m_iToken;
    int32_t m_iKind;
    uint8_t m_bCheck;
    bool m_bOperand;
};

const tAssign ASSIGNS[] = {
    { '=', TN_ASSIGN, 37, true },
    { TOK_DEC, TN_DECREMENT, 20, false },       { TOK_INC, TN_INCREMENT, 20, false },
    { TOK_ADD_ASSIGN, TN_ADD_ASSIGN, 32, true }, { TOK_SUB_ASSIGN, TN_SUB_ASSIGN, 23, true },
    { TOK_MUL_ASSIGN, TN_MUL_ASSIGN, 23, true }, { TOK_DIV_ASSIGN, TN_DIV_ASSIGN, 23, true },
    { TOK_MOD_ASSIGN, TN_MOD_ASSIGN, 24, true }, { TOK_AND_ASSIGN, TN_AND_ASSIGN, 24, true },
    { TOK_XOR_ASSIGN, TN_XOR_ASSIGN, 24, true }, { TOK_OR_ASSIGN, TN_OR_ASSIGN, 24, true },
    { TOK_SHL_ASSIGN, TN_SHL_ASSIGN, 24, true }, { TOK_SHR_ASSIGN, TN_SHR_ASSIGN, 24, true },
};

const tAssign* AssignOf(int32_t token)
{
    for (const tAssign& assign : ASSIGNS)
        if (assign.m_iToken == token)
            return &assign;
    return nullptr;
}

int32_t TypeOf(int32_t token)
{
    switch (token) {
    case TOK_FLOAT: return tFloat;
    case TOK_INT: return tInt;
    case TOK_BOOL: return tBool;
    case TOK_STRING: return tString;
    case TOK_TVECT2: return tVect2;
    case TOK_TVECT3: return tVect3;
    case TOK_VOID: return tVoid;
    default: return -1;
    }
}

class cScrParser
{
public:
    void ParseProgram();

private:
    class cDepth
    {
    public:
        explicit cDepth(cScrParser& parser) : m_Parser(parser)
        {
            if (++m_Parser.m_iDepth > MAX_DEPTH) {
                ScrParseError("parser stack overflow");
                throw tParseAbort{ 2 };
            }
        }
        ~cDepth() { m_Parser.m_iDepth--; }
        cDepth(const cDepth&) = delete;
        cDepth& operator=(const cDepth&) = delete;

    private:
        cScrParser& m_Parser;
    };

    int32_t Peek()
    {
        if (m_iToken == NO_TOKEN) {
            m_iToken = ScrLex();
            m_Value = g_ScrLVal;
        }
        return m_iToken;
    }
    tScrValue Shift()
    {
        Peek();
        m_iToken = NO_TOKEN;
        if (m_iErrorShifts)
            m_iErrorShifts--;
        return m_Value;
    }
    bool Accept(int32_t token)
    {
        if (Peek() != token)
            return false;
        Shift();
        return true;
    }
    int32_t Expect(int32_t token)
    {
        if (Peek() != token)
            Fail();
        return Shift().m_iValue;
    }
    [[noreturn]] void Fail()
    {
        if (!m_iErrorShifts)
            ScrParseError("parse error");
        m_iErrorShifts = ERROR_SHIFTS;
        throw tSyntaxError{};
    }
    // Skips to the next ";" and takes it; the end of the text ends the parse.
    void Recover()
    {
        for (;;) {
            const int32_t token = Peek();
            if (token == TOK_EOF)
                throw tParseAbort{ 1 };
            if (token == ';') {
                Shift();
                return;
            }
            m_iToken = NO_TOKEN;
        }
    }

    // Nodes take the line of the last token read.
    static cTreeNod* Node(uint8_t check, int32_t kind, int32_t category, int32_t idx = -1, int32_t bix = -1,
                          cTreeNod* c1 = nullptr, cTreeNod* c2 = nullptr, cTreeNod* c3 = nullptr,
                          cTreeNod* c4 = nullptr)
    {
        return new cTreeNod(check, kind, category, idx, bix, static_cast<uint16_t>(g_iScrLine), c1, c2, c3, c4);
    }

    cTreeNod* ParseDefinition();
    cTreeNod* ParseFunctionRest(int32_t type, int32_t name);
    cTreeNod* ParseParameterList();
    cTreeNod* ParseParameter();
    cTreeNod* ParseMemberList();
    cTreeNod* ParseMember();
    cTreeNod* ParseMethodMember();
    cTreeNod* ParseState();
    cTreeNod* ParseDeclaratorRest(int32_t name);
    cTreeNod* ParseDeclarationRest(cTreeNod* first);
    cTreeNod* ParseClassTypedDeclaration(int32_t className);
    cTreeNod* ParseStatementList();
    cTreeNod* ParseStatement();
    cTreeNod* ParseStatementInner();
    cTreeNod* ParseDo();
    cTreeNod* ParseSwitch(int32_t kind);
    cTreeNod* ParseCaseValues();
    cTreeNod* ParseExpressionList();
    cTreeNod* ParseExpression() { return ParseBinary(CONDITIONAL_LEVEL); }
    cTreeNod* ParseBinary(int minLevel);
    cTreeNod* ParseUnary();
    cTreeNod* ParsePrimary();
    cTreeNod* ParseBuiltin(const tBuiltin& builtin);
    cTreeNod* ParseReferenceRest(int32_t name);
    cTreeNod* ParseReference() { return ParseReferenceRest(Expect(TOK_IDENT)); }
    cTreeNod* ParseCallRest(cTreeNod* callee);
    cTreeNod* ParseAssignTail(cTreeNod* target);
    cTreeNod* ParseAfterReference(cTreeNod* reference);

    int32_t m_iToken = NO_TOKEN;
    tScrValue m_Value = {};
    int m_iErrorShifts = 0;
    int m_iDepth = 0;
};

void cScrParser::ParseProgram()
{
    cHold list(Node(0, TN_ROOT, 0));
    while (Peek() != TOK_EOF)
        AppendNode(list.Get(), ParseDefinition());
    cTreeNod* definitions = list.Take();
    AppendNode(g_pScrParseRoot, definitions);
    if (!g_pScrParseRoot)
        g_pScrParseRoot = definitions;
}

cTreeNod* cScrParser::ParseDefinition()
{
    const int32_t token = Peek();
    if (token == TOK_CLASS) {
        Shift();
        const int32_t name = Expect(TOK_IDENT);
        if (Accept(';'))
            return Node(0, TN_CLASS_DECL, CAT_CLASS, name);
        int32_t base = -1;
        if (Accept(TOK_EXTENDS))
            base = Expect(TOK_IDENT);
        Expect('{');
        cHold members(ParseMemberList());
        Expect('}');
        return Node(0, TN_CLASS, CAT_CLASS, name, base, members.Take());
    }
    if (token == TOK_INCLUDE) {
        Shift();
        return Node(0, TN_INCLUDE, 0, Expect(TOK_STRING_CONST));
    }
    const int32_t type = TypeOf(token);
    if (type == -1)
        Fail();
    Shift();
    const int32_t name = Expect(TOK_IDENT);
    return ParseFunctionRest(type, name);
}

cTreeNod* cScrParser::ParseFunctionRest(int32_t type, int32_t name)
{
    Expect('(');
    cHold parameters(ParseParameterList());
    Expect(')');
    int32_t kind = TN_FUNCTION;
    if (Accept(TOK_LATENT))
        kind = TN_LATENT_FUNCTION;
    else
        Accept(TOK_FINAL);   // adds nothing to the node
    Expect('{');
    cHold body(ParseStatementList());
    Expect('}');
    return Node(3, kind, CAT_STATE_OR_FUNCTION, name, type, parameters.Take(), body.Take());
}

cTreeNod* cScrParser::ParseParameterList()
{
    if (Peek() == ')')
        return nullptr;
    // The list may open with a comma: it starts empty, and a parameter
    // appended to an empty list is dropped with the list.
    cHold list(Peek() == ',' ? nullptr : ParseParameter());
    while (Accept(',')) {
        cHold parameter(ParseParameter());
        if (list.Get())
            AppendNode(list.Get(), parameter.Take());
    }
    return list.Take();
}

cTreeNod* cScrParser::ParseParameter()
{
    const int32_t token = Peek();
    const int32_t type = TypeOf(token);
    if (type != -1) {
        Shift();
        if (Accept('&'))
            return Node(0, TN_REF_PARAM, CAT_DECLARATION, Expect(TOK_IDENT), type);
        return Node(0, TN_PARAM, CAT_DECLARATION, Expect(TOK_IDENT), type);
    }
    const int32_t className = Expect(TOK_IDENT);
    Expect('&');
    return Node(27, TN_REF_PARAM, CAT_CLASS_TYPED, Expect(TOK_IDENT), className);
}

cTreeNod* cScrParser::ParseMemberList()
{
    if (Peek() == '}')
        return Node(0, TN_EMPTY, 0);
    cHold list;
    while (Peek() != '}')
        list.Append(ParseMember());
    return list.Take();
}

cTreeNod* cScrParser::ParseMember()
{
    const int32_t token = Peek();
    if (token == TOK_STATE)
        return ParseState();
    if (token == TOK_PUBLIC || token == TOK_PRIVATE)
        return ParseMethodMember();
    if (const int32_t type = TypeOf(token); type != -1) {
        Shift();
        const int32_t name = Expect(TOK_IDENT);
        if (Peek() == '(')
            return ParseFunctionRest(type, name);
        cHold first(ParseDeclaratorRest(name));
        first.Get()->m_iBix = type;
        cHold declaration(ParseDeclarationRest(first.Take()));
        Expect(';');
        return declaration.Take();
    }
    if (token != TOK_IDENT)
        Fail();
    cHold declaration(ParseClassTypedDeclaration(Shift().m_iValue));
    Expect(';');
    return declaration.Take();
}

cTreeNod* cScrParser::ParseMethodMember()
{
    const int32_t token = Peek();
    if (token == TOK_PUBLIC || token == TOK_PRIVATE) {
        Shift();
        Expect(':');
        return Node(0, token == TOK_PUBLIC ? TN_PUBLIC : TN_PRIVATE, CAT_LABEL);
    }
    const int32_t type = TypeOf(token);
    if (type == -1)
        Fail();
    Shift();
    const int32_t name = Expect(TOK_IDENT);
    return ParseFunctionRest(type, name);
}

cTreeNod* cScrParser::ParseState()
{
    Shift();
    const int32_t name = Expect(TOK_IDENT);
    int32_t base = -1;
    if (Accept(TOK_EXTENDS))
        base = Expect(TOK_IDENT);
    Expect('{');
    cHold body;
    if (Peek() == '}')
        body.Reset(Node(0, TN_EMPTY, 0));
    while (Peek() != '}')
        body.Append(ParseMethodMember());
    Shift();
    return Node(0, TN_STATE, CAT_STATE_OR_FUNCTION, name, base, body.Take());
}

cTreeNod* cScrParser::ParseDeclaratorRest(int32_t name)
{
    if (Accept('[')) {
        cHold size(ParseExpression());
        Expect(']');
        return Node(7, TN_ARRAY_VAR, CAT_DECLARATION, name, -1, size.Take());
    }
    return Node(0, TN_VAR, CAT_DECLARATION, name);
}

// Further declarators take the type, category and check mask of the first.
cTreeNod* cScrParser::ParseDeclarationRest(cTreeNod* first)
{
    cHold list(first);
    while (Accept(',')) {
        cTreeNod* next = ParseDeclaratorRest(Expect(TOK_IDENT));
        next->m_iBix = first->m_iBix;
        next->m_iCategory = first->m_iCategory;
        next->m_dwChecks = first->m_dwChecks;
        AppendNode(first, next);
    }
    return list.Take();
}

// After the class name: a managed or instance variable, or declarators of the class type.
cTreeNod* cScrParser::ParseClassTypedDeclaration(int32_t className)
{
    const int32_t name = Expect(TOK_IDENT);
    if (Accept('<')) {
        const int32_t token = Peek();
        if (token != TOK_MANAGED && token != TOK_INSTANCE)
            Fail();
        Shift();
        Expect('>');
        cTreeNod* first =
            Node(36, token == TOK_MANAGED ? TN_MANAGED_VAR : TN_INSTANCE_VAR, CAT_DECLARATION, name, className);
        return ParseDeclarationRest(first);
    }
    cTreeNod* first = ParseDeclaratorRest(name);
    first->m_iBix = className;
    first->m_iCategory = CAT_CLASS_TYPED;
    first->m_dwChecks |= CHECK_CLASS_TYPED;
    return ParseDeclarationRest(first);
}

cTreeNod* cScrParser::ParseStatementList()
{
    if (Peek() == '}')
        return Node(0, TN_EMPTY, 0);
    // A statement lost to a syntax error leaves no gap: the list goes on with the next.
    cHold list;
    while (Peek() != '}')
        list.Append(ParseStatement());
    return list.Take();
}

cTreeNod* cScrParser::ParseStatement()
{
    cDepth depth(*this);
    try {
        return ParseStatementInner();
    } catch (const tSyntaxError&) {
        Recover();
        return nullptr;
    }
}

cTreeNod* cScrParser::ParseStatementInner()
{
    const int32_t token = Peek();
    switch (token) {
    case TOK_BREAK:
    case TOK_CONTINUE:
        Shift();
        Expect(';');
        return Node(28, token == TOK_BREAK ? TN_BREAK : TN_CONTINUE, CAT_STATEMENT);
    case TOK_BREAKPOINT:
        Shift();
        Expect(';');
        return Node(0, TN_BREAKPOINT, CAT_STATEMENT);
    case TOK_RETURN: {
        Shift();
        if (Accept(';'))
            return Node(9, TN_RETURN, CAT_STATEMENT);
        cHold value(ParseExpression());
        Expect(';');
        return Node(9, TN_RETURN, CAT_STATEMENT, -1, -1, value.Take());
    }
    case TOK_SETSTATE: {
        Shift();
        Expect('(');
        const int32_t name = Expect(TOK_IDENT);
        Expect(')');
        Expect(';');
        return Node(38, TN_SETSTATE, CAT_STATEMENT, name);
    }
    case TOK_INVALIDATE:
    case TOK_SETTARGET: {
        Shift();
        Expect('(');
        cHold object(ParseExpression());
        Expect(')');
        Expect(';');
        if (token == TOK_INVALIDATE)
            return Node(39, TN_INVALIDATE, CAT_STATEMENT, -1, -1, object.Take());
        return Node(43, TN_SETTARGET, CAT_STATEMENT, -1, -1, object.Take());
    }
    case TOK_SETIDX: {
        Shift();
        Expect('(');
        cHold object(ParseExpression());
        Expect(',');
        cHold index(ParseExpression());
        Expect(')');
        Expect(';');
        return Node(40, TN_SETIDX, CAT_STATEMENT, -1, -1, object.Take(), index.Take());
    }
    case TOK_SPRINTF:
    case TOK_SSCANF:
    case TOK_TRACE: {
        Shift();
        Expect('(');
        cHold arguments(ParseExpressionList());
        Expect(')');
        Expect(';');
        if (token == TOK_SPRINTF)
            return Node(41, TN_SPRINTF, CAT_STATEMENT, -1, -1, arguments.Take());
        if (token == TOK_SSCANF)
            return Node(42, TN_SSCANF, CAT_STATEMENT, -1, -1, arguments.Take());
        return Node(14, TN_TRACE, CAT_STATEMENT, -1, -1, arguments.Take());
    }
    case '{': {
        Shift();
        cHold statements(ParseStatementList());
        Expect('}');
        return Node(0, TN_BLOCK, CAT_STATEMENT, -1, -1, statements.Take());
    }
    case ';':
        Shift();
        return Node(0, TN_BLOCK, CAT_STATEMENT);
    case TOK_DO:
        return ParseDo();
    case TOK_FOR: {
        Shift();
        Expect('(');
        cHold start(ParseExpression());
        Expect(';');
        cHold condition(ParseExpression());
        Expect(';');
        cHold step(ParseExpression());
        Expect(')');
        cHold body(ParseStatement());
        return Node(11, TN_FOR, CAT_STATEMENT, -1, -1, start.Take(), condition.Take(), step.Take(), body.Take());
    }
    case TOK_IF: {
        Shift();
        Expect('(');
        cHold condition(ParseExpression());
        Expect(')');
        cHold then(ParseStatement());
        // An else belongs to the nearest if that has none.
        if (!Accept(TOK_ELSE))
            return Node(12, TN_IF, CAT_STATEMENT, -1, -1, condition.Take(), then.Take());
        cHold otherwise(ParseStatement());
        return Node(12, TN_IF, CAT_STATEMENT, -1, -1, condition.Take(), then.Take(), otherwise.Take());
    }
    case TOK_WHILE: {
        Shift();
        Expect('(');
        cHold condition(ParseExpression());
        Expect(')');
        cHold body(ParseStatement());
        return Node(12, TN_WHILE, CAT_STATEMENT, -1, -1, condition.Take(), body.Take());
    }
    case TOK_SWITCH:
        return ParseSwitch(TN_SWITCH);
    case TOK_SWITCH_STR:
        return ParseSwitch(TN_SWITCH_STR);
    case TOK_IDENT: {
        const int32_t name = Shift().m_iValue;
        if (Peek() == TOK_IDENT) {
            cHold declaration(ParseClassTypedDeclaration(name));
            Expect(';');
            return declaration.Take();
        }
        cHold reference(ParseReferenceRest(name));
        if (Peek() == '(') {
            cHold call(ParseCallRest(reference.Take()));
            Expect(';');
            call.Get()->m_dwChecks2 = CH2_CALL_STATEMENT;
            return call.Take();
        }
        if (!AssignOf(Peek()))
            Fail();
        cHold assign(ParseAssignTail(reference.Take()));
        Expect(';');
        return assign.Take();
    }
    default:
        break;
    }
    const int32_t type = TypeOf(token);
    if (type == -1)
        Fail();
    Shift();
    cHold first(ParseDeclaratorRest(Expect(TOK_IDENT)));
    first.Get()->m_iBix = type;
    cHold declaration(ParseDeclarationRest(first.Take()));
    Expect(';');
    return declaration.Take();
}

// A do statement has no ";" of its own. An error after its body is recovered
// as if in the body, and the "while" is looked for again after the ";".
cTreeNod* cScrParser::ParseDo()
{
    Shift();
    cHold body(ParseStatement());
    for (;;) {
        try {
            Expect(TOK_WHILE);
            Expect('(');
            cHold condition(ParseExpression());
            Expect(')');
            return Node(10, TN_DO_WHILE, CAT_STATEMENT, -1, -1, body.Take(), condition.Take());
        } catch (const tSyntaxError&) {
            Recover();
            body.Reset(nullptr);
        }
    }
}

cTreeNod* cScrParser::ParseSwitch(int32_t kind)
{
    Shift();
    Expect('(');
    cHold value(ParseExpression());
    Expect(')');
    Expect('{');
    // The first label must be a case; a default may follow anywhere after it, more than once.
    Expect(TOK_CASE);
    cHold cases;
    do {
        cHold values(ParseCaseValues());
        Expect(':');
        cHold statement(ParseStatement());
        cases.Append(Node(0, TN_CASE, CAT_CASE, -1, -1, values.Take(), statement.Take()));
        while (Accept(TOK_DEFAULT)) {
            Expect(':');
            cHold fallback(ParseStatement());
            cases.Append(Node(0, TN_DEFAULT, CAT_CASE, -1, -1, fallback.Take()));
        }
    } while (Accept(TOK_CASE));
    Expect('}');
    return Node(13, kind, CAT_STATEMENT, -1, -1, value.Take(), cases.Take());
}

cTreeNod* cScrParser::ParseCaseValues()
{
    cHold values(ParseExpression());
    while (Accept(TOK_OR))
        AppendNode(values.Get(), ParseExpression());
    return values.Take();
}

cTreeNod* cScrParser::ParseExpressionList()
{
    cHold list(ParseExpression());
    while (Accept(','))
        AppendNode(list.Get(), ParseExpression());
    return list.Take();
}

cTreeNod* cScrParser::ParseBinary(int minLevel)
{
    cDepth depth(*this);
    cHold left(ParseUnary());
    for (;;) {
        const int32_t token = Peek();
        if (token == '?') {
            if (CONDITIONAL_LEVEL < minLevel)
                break;
            Shift();
            cHold then(ParseExpression());
            Expect(':');
            cHold otherwise(ParseBinary(CONDITIONAL_LEVEL + 1));
            left.Reset(Node(22, TN_CONDITIONAL, CAT_AS_CHILD2, -1, -1, left.Take(), then.Take(), otherwise.Take()));
            continue;
        }
        const tBinary* op = nullptr;
        for (const tBinary& binary : BINARIES)
            if (binary.m_iToken == token)
                op = &binary;
        if (!op || op->m_iLevel < minLevel)
            break;
        Shift();
        cHold right(ParseBinary(op->m_iLevel + 1));
        left.Reset(Node(op->m_bCheck, op->m_iKind, op->m_iCategory, -1, -1, left.Take(), right.Take()));
    }
    return left.Take();
}

cTreeNod* cScrParser::ParseUnary()
{
    cDepth depth(*this);
    const int32_t token = Peek();
    if (token != '-' && token != '!' && token != '~')
        return ParsePrimary();
    Shift();
    cHold operand(ParseUnary());
    Peek();
    if (token == '-')
        return Node(21, TN_NEG, CAT_AS_CHILD1, -1, -1, operand.Take());
    if (token == '!')
        return Node(12, TN_NOT, tBool, -1, -1, operand.Take());
    return Node(29, TN_BIT_NOT, CAT_AS_CHILD1, -1, -1, operand.Take());
}

cTreeNod* cScrParser::ParsePrimary()
{
    const int32_t token = Peek();
    switch (token) {
    case TOK_IDENT:
        return ParseAfterReference(ParseReference());
    case '(': {
        Shift();
        cHold inner(ParseExpression());
        Expect(')');
        return inner.Take();
    }
    case TOK_INT_CONST:
        return Node(0, TN_INT_CONST, tInt, Shift().m_iValue);
    case TOK_BOOL_CONST:
        return Node(0, TN_INT_CONST, tBool, Shift().m_iValue);
    case TOK_FLOAT_CONST: {
        const float value = Shift().m_fValue;
        cTreeNod* node = Node(0, TN_FLOAT_CONST, tFloat);
        node->m_fValue = value;
        return node;
    }
    case TOK_STRING_CONST:
        return Node(0, TN_STRING_CONST, tString, Shift().m_iValue);
    case TOK_CHAR_CONST: {
        const uint8_t value = static_cast<uint8_t>(Shift().m_iValue & 0xff);
        cTreeNod* node = Node(0, TN_CHAR_CONST, tChar);
        node->m_cValue = value;
        return node;
    }
    case TOK_MID: {
        Shift();
        Expect('(');
        cHold text(ParseExpression());
        Expect(',');
        cHold start(ParseExpression());
        if (Accept(')'))
            return Node(34, TN_MID, CAT_AS_CHILD1, -1, -1, text.Take(), start.Take());
        Expect(',');
        cHold count(ParseExpression());
        Expect(')');
        return Node(31, TN_MID, CAT_AS_CHILD1, -1, -1, text.Take(), start.Take(), count.Take());
    }
    case TOK_RAND:
        Shift();
        Expect('(');
        Expect(')');
        return Node(0, TN_RAND, tInt);
    case TOK_ISVALID:
    case TOK_GETIDX: {
        Shift();
        Expect('(');
        cHold reference(ParseReference());
        Expect(')');
        if (token == TOK_ISVALID)
            return Node(39, TN_ISVALID, tBool, -1, -1, reference.Take());
        return Node(39, TN_GETIDX, tInt, -1, -1, reference.Take());
    }
    default:
        break;
    }
    for (const tBuiltin& builtin : BUILTINS)
        if (builtin.m_iToken == token)
            return ParseBuiltin(builtin);
    Fail();
}

cTreeNod* cScrParser::ParseBuiltin(const tBuiltin& builtin)
{
    Shift();
    Expect('(');
    cHold args[3];
    for (int i = 0; i < builtin.m_iArgs; i++) {
        if (i)
            Expect(',');
        args[i].Reset(ParseExpression());
    }
    Expect(')');
    return Node(builtin.m_bCheck, builtin.m_iKind, builtin.m_iCategory, -1, -1, args[0].Take(), args[1].Take(),
                args[2].Take());
}

cTreeNod* cScrParser::ParseReferenceRest(int32_t name)
{
    cHold reference;
    if (Accept('[')) {
        cHold index(ParseExpressionList());
        Expect(']');
        reference.Reset(Node(16, TN_IDENT_INDEX, CAT_IDENT, name, -1, index.Take()));
    } else {
        reference.Reset(Node(15, TN_IDENT, CAT_IDENT, name));
    }
    while (Accept('.')) {
        const int32_t member = Expect(TOK_IDENT);
        if (Accept('[')) {
            cHold index(ParseExpressionList());
            Expect(']');
            reference.Reset(Node(18, TN_MEMBER_INDEX, CAT_MEMBER, member, -1, reference.Take(), index.Take()));
        } else {
            reference.Reset(Node(17, TN_MEMBER, CAT_MEMBER, member, -1, reference.Take()));
        }
    }
    return reference.Take();
}

cTreeNod* cScrParser::ParseAfterReference(cTreeNod* reference)
{
    cHold held(reference);
    if (Peek() == '(')
        return ParseCallRest(held.Take());
    if (AssignOf(Peek()))
        return ParseAssignTail(held.Take());
    return held.Take();
}

cTreeNod* cScrParser::ParseCallRest(cTreeNod* callee)
{
    cHold held(callee);
    Shift();
    if (Accept(')'))
        return Node(5, TN_CALL, CAT_CALL, -1, -1, held.Take());
    cHold arguments(ParseExpressionList());
    Expect(')');
    return Node(5, TN_CALL, CAT_CALL, -1, -1, held.Take(), arguments.Take());
}

// The target becomes the first child of the assignment; the right side is a whole expression.
cTreeNod* cScrParser::ParseAssignTail(cTreeNod* target)
{
    cHold held(target);
    const tAssign* assign = AssignOf(Peek());
    Shift();
    cHold value(assign->m_bOperand ? ParseExpression() : nullptr);
    cTreeNod* node = Node(assign->m_bCheck, assign->m_iKind, CAT_STATEMENT, -1, -1, nullptr, value.Take());
    node->m_pChild[0] = held.Take();
    node->m_pChild[0]->m_pParent = node;
    return node;
}

} // namespace

int Parser()
{
    guard(Parser);
    cScrParser parser;
    try {
        parser.ParseProgram();
        return 0;
    } catch (const tParseAbort& abort) {
        return abort.m_iResult;
    } catch (const tSyntaxError&) {
        return 1;
    }
    unguard;
}
