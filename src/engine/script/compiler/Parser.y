/* The grammar of the script language; bison turns it into the LALR(1) parser.
   Every action builds one syntax-tree node or links nodes. The language is
   this grammar as bison's tables run it: a node takes the line counter as it
   stands at its reduction (after the lookahead where the state needs one), a
   state with a default reduction takes it before an error is seen, recovery
   pops to the innermost place where a statement may start, and the stacks
   start at 200 entries and stop at 10000. A tree deeper than the passes over
   it may walk ends the parse at the node that went past the limit. */

%code requires {
#include <cstdint>
class cTreeNod;
}

%code {
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/Parser.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/ScrLex.h"
#include "engine/script/compiler/TreeInternal.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/ScrTypes.h"

#include <algorithm>
#include <cstring>

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
// Grown stacks come from the engine's counted allocation.
#define YYMALLOC cDebugSystem::SafeMalloc
#define YYFREE cDebugSystem::SafeFree

namespace {

using namespace ScrType;

int scrlex();
void screrror(const char* message);

// Set by the first node that makes the tree too deep; the scanner then gives
// the end of the input, so that the parse stops and frees what it holds.
bool s_bTooDeep = false;

bool HoldsStatements(int32_t kind)
{
    switch (kind) {
    case TN_BLOCK: case TN_IF: case TN_WHILE: case TN_DO_WHILE: case TN_FOR: case TN_SWITCH: case TN_SWITCH_STR:
    case TN_CASE: case TN_DEFAULT: case TN_CLASS: case TN_STATE: case TN_FUNCTION: case TN_LATENT_FUNCTION:
        return true;
    default:
        return false;
    }
}

const cTreeNod* DeepestChild(const cTreeNod* node)
{
    const cTreeNod* deepest = nullptr;
    for (const cTreeNod* child : node->m_pChild)
        for (const cTreeNod* sibling = child; sibling; sibling = sibling->m_pNext)
            if (!deepest || sibling->m_iDepth > deepest->m_iDepth)
                deepest = sibling;
    return deepest;
}

// Reports the first node past the depth limit, once: at the expression that
// makes the tree so deep, or at the innermost of the statements nested so deep.
cTreeNod* Bounded(cTreeNod* node)
{
    if (node->m_iDepth <= cTreeNod::kMaxDepth || s_bTooDeep)
        return node;
    s_bTooDeep = true;
    int32_t statements = 0;
    const cTreeNod* innermost = node;
    const cTreeNod* below = node;
    while (below && HoldsStatements(below->m_tip)) {
        statements++;
        innermost = below;
        below = DeepestChild(below);
    }
    if (below && below->m_iDepth > statements)
        ScrTree::Report(below, ScrTree::ERR_EXPRESSION_DEPTH);
    else
        ScrTree::Report(innermost, ScrTree::ERR_STATEMENT_DEPTH);
    return node;
}

cTreeNod* N(uint8_t check, int32_t kind, int32_t category, int32_t idx = -1, int32_t bix = -1,
            cTreeNod* c1 = nullptr, cTreeNod* c2 = nullptr, cTreeNod* c3 = nullptr, cTreeNod* c4 = nullptr)
{
    return Bounded(new cTreeNod(check, kind, category, idx, bix, static_cast<uint16_t>(g_iScrLine), c1, c2, c3, c4));
}

void Drop(cTreeNod* node)
{
    if (node) {
        node->Release();
        delete node;
    }
}

// Appends node to the list that head leads. A list left empty by a syntax
// error in its first element cannot take more: what would join it is dropped.
cTreeNod* Join(cTreeNod* head, cTreeNod* node)
{
    if (head)
        AppendNode(head, node);
    else
        Drop(node);
    return head;
}

// The reference becomes the first child of the assignment that follows it.
cTreeNod* Attach(cTreeNod* reference, cTreeNod* assign)
{
    assign->m_pChild[0] = reference;
    reference->m_pParent = assign;
    assign->m_iDepth = std::max(assign->m_iDepth, reference->m_iDepth + 1);
    return Bounded(assign);
}

} // namespace
}

%define api.prefix {scr}
%define api.token.prefix {PT_}

%union {
    int32_t m_iValue;
    float m_fValue;
    cTreeNod* m_pNode;
}

%destructor { Drop($$); } <m_pNode>

%token BADCHAR 258
%token EXTENDS 259 "extends"
%token BOOL 260 "bool"
%token BREAK 261 "break"
%token CASE 262 "case"
%token CLASS 263 "class"
%token CONTINUE 264 "continue"
%token ATOI 265 "atoi"
%token ATOF 266 "atof"
%token ALLOC 267 "alloc"
%token DEFAULT 268 "default"
%token DO 269 "do"
%token ELSE 270 "else"
%token FOR 271 "for"
%token FLOAT 272 "float"
%token FINAL 273 "final"
%token PRIVATE 274 "private"
%token PUBLIC 275 "public"
%token FUNCTION 276 "function"
%token IF 277 "if"
%token INT 278 "int"
%token OR 279 "or"
%token RETURN 280 "return"
%token MANAGED 281 "managed"
%token LATENT 282 "latent"
%token SETSTATE 283 "setstate"
%token INSTANCE 284 "instance"
%token STATE 285 "state"
%token STRING 286 "string"
%token SWITCH 287 "switch"
%token SWITCH_STR 288 "switch$"
%token TRACE 289 "trace"
%token GETIDX 290 "getidx"
%token SETIDX 291 "setidx"
%token SETTARGET 292 "settarget"
%token TVECT2 293 "tVect2"
%token TVECT3 294 "tVect3"
%token WHILE 295 "while"
%token ISVALID 296 "isvalid"
%token INCLUDE 297 "include"
%token INVALIDATE 298 "invalidate"
%token ABS 299 "abs"
%token ATAN 300 "atan"
%token CAPS 301 "caps"
%token CLAMP 302 "clamp"
%token COS 303 "cos"
%token EXP 304 "exp"
%token LOG 305 "log"
%token LEN 306 "len"
%token LEFT 307 "left"
%token MIN 308 "min"
%token MID 309 "mid"
%token MAX 310 "max"
%token RAND 311 "rand"
%token RIGHT 312 "right"
%token SIN 313 "sin"
%token SQRT 314 "sqrt"
%token STRIN 315 "strin"
%token TAN 316 "tan"
%token VOID 317 "void"
%token SSCANF 318 "sscanf"
%token SPRINTF 319 "sprintf"
%token BREAKPOINT 320 "breakpoint"
%token <m_iValue> CHAR_CONST 321
%token <m_iValue> INT_CONST 322
%token <m_iValue> BOOL_CONST 323
%token <m_iValue> IDENT 324
%token <m_iValue> STRING_CONST 325
%token <m_fValue> FLOAT_CONST 326
%token EQ 329 "=="
%token STR_EQ 330 "~="
%token NE 331 "!="
%token GE 332 ">="
%token LE 333 "<="
%token AND 334 "&&"
%token OR_OR 335 "||"
%token SCOPE 336 "::"
%token DEC 337 "--"
%token INC 338 "++"
%token SHL 339 "<<"
%token SHR 340 ">>"
%token ADD_ASSIGN 341 "+="
%token SUB_ASSIGN 342 "-="
%token MUL_ASSIGN 343 "*="
%token DIV_ASSIGN 344 "/="
%token MOD_ASSIGN 345 "%="
%token AND_ASSIGN 346 "&="
%token XOR_ASSIGN 347 "^="
%token OR_ASSIGN 348 "|="
%token SHL_ASSIGN 349 "<<="
%token SHR_ASSIGN 350 ">>="

/* The right side of an assignment takes a whole expression; an else belongs
   to the nearest if; the operators bind as the table of levels says. */
%precedence '=' "+=" "-=" "*=" "/=" "%=" "&=" "^=" "|=" "<<=" ">>="
%precedence IF_WITHOUT_ELSE
%precedence "else"
%left '?' ':'
%left "||"
%left "&&"
%left '|'
%left '^'
%left '&'
%left "==" "~=" "!="
%left '<' '>' "<=" ">="
%left "<<" ">>"
%left '+' '-'
%left '*' '/' '%'
%precedence PREFIX

/* Every conflict is a list's opening, in the eight states where a member
   list, state body or statement list begins: an empty list against its first
   element. The element is shifted, so a list is headed by its first element. */
%expect 152

%type <m_iValue> type_name
%type <m_pNode> definition_list definition member_list member method_member state_definition state_body
%type <m_pNode> function_definition parameter_list parameter declaration declarator statement_list statement
%type <m_pNode> do_statement for_statement if_statement while_statement switch_statement case_list case_values
%type <m_pNode> trace_statement simple_statement assign_tail call expression_list reference expression

%start program

%%

program
    : definition_list { AppendNode(g_pScrParseRoot, $1); if (!g_pScrParseRoot) g_pScrParseRoot = $1; }
    ;

definition_list
    : %empty { $$ = N(0, TN_ROOT, 0); }
    | definition_list definition { $$ = Join($1, $2); }
    ;

definition
    : "class" IDENT '{' member_list '}' { $$ = N(0, TN_CLASS, CAT_CLASS, $2, -1, $4); }
    | "class" IDENT "extends" IDENT '{' member_list '}' { $$ = N(0, TN_CLASS, CAT_CLASS, $2, $4, $6); }
    | "class" IDENT ';' { $$ = N(0, TN_CLASS_DECL, CAT_CLASS, $2); }
    | "include" STRING_CONST { $$ = N(0, TN_INCLUDE, 0, $2); }
    | function_definition
    ;

member_list
    : %empty { $$ = N(0, TN_EMPTY, 0); }
    | member
    | member_list member { $$ = Join($1, $2); }
    ;

member
    : declaration ';'
    | method_member
    | state_definition
    ;

method_member
    : "public" ':' { $$ = N(0, TN_PUBLIC, CAT_LABEL); }
    | "private" ':' { $$ = N(0, TN_PRIVATE, CAT_LABEL); }
    | function_definition
    ;

state_definition
    : "state" IDENT '{' state_body '}' { $$ = N(0, TN_STATE, CAT_STATE_OR_FUNCTION, $2, -1, $4); }
    | "state" IDENT "extends" IDENT '{' state_body '}' { $$ = N(0, TN_STATE, CAT_STATE_OR_FUNCTION, $2, $4, $6); }
    ;

state_body
    : %empty { $$ = N(0, TN_EMPTY, 0); }
    | method_member
    | state_body method_member { $$ = Join($1, $2); }
    ;

function_definition
    : type_name IDENT '(' parameter_list ')' '{' statement_list '}'
        { $$ = N(3, TN_FUNCTION, CAT_STATE_OR_FUNCTION, $2, $1, $4, $7); }
    | type_name IDENT '(' parameter_list ')' "final" '{' statement_list '}'
        { $$ = N(3, TN_FUNCTION, CAT_STATE_OR_FUNCTION, $2, $1, $4, $8); }
    | type_name IDENT '(' parameter_list ')' "latent" '{' statement_list '}'
        { $$ = N(3, TN_LATENT_FUNCTION, CAT_STATE_OR_FUNCTION, $2, $1, $4, $8); }
    ;

/* A list may open with a comma: it starts empty, and the parameters joined to
   the empty list are lost with it. */
parameter_list
    : %empty { $$ = nullptr; }
    | parameter
    | parameter_list ',' parameter { $$ = Join($1, $3); }
    ;

parameter
    : type_name IDENT { $$ = N(0, TN_PARAM, CAT_DECLARATION, $2, $1); }
    | type_name '&' IDENT { $$ = N(0, TN_REF_PARAM, CAT_DECLARATION, $3, $1); }
    | IDENT '&' IDENT { $$ = N(27, TN_REF_PARAM, CAT_CLASS_TYPED, $3, $1); }
    ;

type_name
    : "float" { $$ = tFloat; }
    | "int" { $$ = tInt; }
    | "bool" { $$ = tBool; }
    | "string" { $$ = tString; }
    | "tVect2" { $$ = tVect2; }
    | "tVect3" { $$ = tVect3; }
    | "void" { $$ = tVoid; }
    ;

declaration
    : type_name declarator { $2->m_iBix = $1; $$ = $2; }
    | IDENT declarator
        {
            $2->m_iBix = $1;
            $2->m_iCategory = CAT_CLASS_TYPED;
            $2->m_dwChecks |= CHECK_CLASS_TYPED;
            $$ = $2;
        }
    | IDENT IDENT '<' "managed" '>' { $$ = N(36, TN_MANAGED_VAR, CAT_DECLARATION, $2, $1); }
    | IDENT IDENT '<' "instance" '>' { $$ = N(36, TN_INSTANCE_VAR, CAT_DECLARATION, $2, $1); }
    | declaration ',' declarator
        {
            /* Every name of a declaration takes the type, category and checks of the first. */
            $3->m_iBix = $1->m_iBix;
            $3->m_iCategory = $1->m_iCategory;
            $3->m_dwChecks = $1->m_dwChecks;
            $$ = Join($1, $3);
        }
    ;

declarator
    : IDENT { $$ = N(0, TN_VAR, CAT_DECLARATION, $1); }
    | IDENT '[' expression ']' { $$ = N(7, TN_ARRAY_VAR, CAT_DECLARATION, $1, -1, $3); }
    ;

/* A statement lost to a syntax error leaves no gap: the list goes on with the
   next statement, so that the tree still shows what was read. */
statement_list
    : %empty { $$ = N(0, TN_EMPTY, 0); }
    | statement
    | statement_list statement { $$ = $1 ? Join($1, $2) : $2; }
    ;

statement
    : "break" ';' { $$ = N(28, TN_BREAK, CAT_STATEMENT); }
    | "continue" ';' { $$ = N(28, TN_CONTINUE, CAT_STATEMENT); }
    | "breakpoint" ';' { $$ = N(0, TN_BREAKPOINT, CAT_STATEMENT); }
    | "return" ';' { $$ = N(9, TN_RETURN, CAT_STATEMENT); }
    | "return" expression ';' { $$ = N(9, TN_RETURN, CAT_STATEMENT, -1, -1, $2); }
    | "setstate" '(' IDENT ')' ';' { $$ = N(38, TN_SETSTATE, CAT_STATEMENT, $3); }
    | "invalidate" '(' expression ')' ';' { $$ = N(39, TN_INVALIDATE, CAT_STATEMENT, -1, -1, $3); }
    | "setidx" '(' expression ',' expression ')' ';' { $$ = N(40, TN_SETIDX, CAT_STATEMENT, -1, -1, $3, $5); }
    | "settarget" '(' expression ')' ';' { $$ = N(43, TN_SETTARGET, CAT_STATEMENT, -1, -1, $3); }
    | "sprintf" '(' expression_list ')' ';' { $$ = N(41, TN_SPRINTF, CAT_STATEMENT, -1, -1, $3); }
    | "sscanf" '(' expression_list ')' ';' { $$ = N(42, TN_SSCANF, CAT_STATEMENT, -1, -1, $3); }
    | '{' statement_list '}' { $$ = N(0, TN_BLOCK, CAT_STATEMENT, -1, -1, $2); }
    | ';' { $$ = N(0, TN_BLOCK, CAT_STATEMENT); }
    | error ';' { $$ = nullptr; }
    | do_statement
    | for_statement
    | if_statement
    | switch_statement
    | trace_statement
    | while_statement
    | simple_statement
    ;

do_statement
    : "do" statement "while" '(' expression ')' { $$ = N(10, TN_DO_WHILE, CAT_STATEMENT, -1, -1, $2, $5); }
    ;

for_statement
    : "for" '(' expression ';' expression ';' expression ')' statement
        { $$ = N(11, TN_FOR, CAT_STATEMENT, -1, -1, $3, $5, $7, $9); }
    ;

if_statement
    : "if" '(' expression ')' statement %prec IF_WITHOUT_ELSE { $$ = N(12, TN_IF, CAT_STATEMENT, -1, -1, $3, $5); }
    | "if" '(' expression ')' statement "else" statement { $$ = N(12, TN_IF, CAT_STATEMENT, -1, -1, $3, $5, $7); }
    ;

while_statement
    : "while" '(' expression ')' statement { $$ = N(12, TN_WHILE, CAT_STATEMENT, -1, -1, $3, $5); }
    ;

switch_statement
    : "switch" '(' expression ')' '{' case_list '}' { $$ = N(13, TN_SWITCH, CAT_STATEMENT, -1, -1, $3, $6); }
    | "switch$" '(' expression ')' '{' case_list '}' { $$ = N(13, TN_SWITCH_STR, CAT_STATEMENT, -1, -1, $3, $6); }
    ;

case_list
    : "case" case_values ':' statement { $$ = N(0, TN_CASE, CAT_CASE, -1, -1, $2, $4); }
    | case_list "case" case_values ':' statement { $$ = Join($1, N(0, TN_CASE, CAT_CASE, -1, -1, $3, $5)); }
    | case_list "default" ':' statement { $$ = Join($1, N(0, TN_DEFAULT, CAT_CASE, -1, -1, $4)); }
    ;

case_values
    : expression
    | case_values "or" expression { $$ = Join($1, $3); }
    ;

trace_statement
    : "trace" '(' expression_list ')' ';' { $$ = N(14, TN_TRACE, CAT_STATEMENT, -1, -1, $3); }
    ;

simple_statement
    : call ';' { $1->m_dwChecks2 = CH2_CALL_STATEMENT; $$ = $1; }
    | declaration ';'
    | reference assign_tail ';' { $$ = Attach($1, $2); }
    ;

assign_tail
    : '=' expression { $$ = N(37, TN_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "--" { $$ = N(20, TN_DECREMENT, CAT_STATEMENT); }
    | "++" { $$ = N(20, TN_INCREMENT, CAT_STATEMENT); }
    | "+=" expression { $$ = N(32, TN_ADD_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "-=" expression { $$ = N(23, TN_SUB_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "*=" expression { $$ = N(23, TN_MUL_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "/=" expression { $$ = N(23, TN_DIV_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "%=" expression { $$ = N(24, TN_MOD_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "&=" expression { $$ = N(24, TN_AND_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "^=" expression { $$ = N(24, TN_XOR_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "|=" expression { $$ = N(24, TN_OR_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | "<<=" expression { $$ = N(24, TN_SHL_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    | ">>=" expression { $$ = N(24, TN_SHR_ASSIGN, CAT_STATEMENT, -1, -1, nullptr, $2); }
    ;

call
    : reference '(' expression_list ')' { $$ = N(5, TN_CALL, CAT_CALL, -1, -1, $1, $3); }
    | reference '(' ')' { $$ = N(5, TN_CALL, CAT_CALL, -1, -1, $1); }
    ;

expression_list
    : expression
    | expression_list ',' expression { $$ = Join($1, $3); }
    ;

reference
    : IDENT { $$ = N(15, TN_IDENT, CAT_IDENT, $1); }
    | IDENT '[' expression_list ']' { $$ = N(16, TN_IDENT_INDEX, CAT_IDENT, $1, -1, $3); }
    | reference '.' IDENT { $$ = N(17, TN_MEMBER, CAT_MEMBER, $3, -1, $1); }
    | reference '.' IDENT '[' expression_list ']' { $$ = N(18, TN_MEMBER_INDEX, CAT_MEMBER, $3, -1, $1, $5); }
    ;

expression
    : reference
    | call
    | reference assign_tail { $$ = Attach($1, $2); }
    | '(' expression ')' { $$ = $2; }
    | INT_CONST { $$ = N(0, TN_INT_CONST, tInt, $1); }
    | BOOL_CONST { $$ = N(0, TN_INT_CONST, tBool, $1); }
    | FLOAT_CONST { $$ = N(0, TN_FLOAT_CONST, tFloat); $$->m_fValue = $1; }
    | STRING_CONST { $$ = N(0, TN_STRING_CONST, tString, $1); }
    | CHAR_CONST { $$ = N(0, TN_CHAR_CONST, tChar); $$->m_cValue = static_cast<uint8_t>($1 & 0xff); }
    | "abs" '(' expression ')' { $$ = N(21, TN_ABS, CAT_AS_CHILD1, -1, -1, $3); }
    | "atan" '(' expression ')' { $$ = N(21, TN_ATAN, CAT_AS_CHILD1, -1, -1, $3); }
    | "cos" '(' expression ')' { $$ = N(21, TN_COS, CAT_AS_CHILD1, -1, -1, $3); }
    | "exp" '(' expression ')' { $$ = N(21, TN_EXP, CAT_AS_CHILD1, -1, -1, $3); }
    | "log" '(' expression ')' { $$ = N(21, TN_LOG, CAT_AS_CHILD1, -1, -1, $3); }
    | "sin" '(' expression ')' { $$ = N(21, TN_SIN, tFloat, -1, -1, $3); }
    | "sqrt" '(' expression ')' { $$ = N(21, TN_SQRT, tFloat, -1, -1, $3); }
    | "tan" '(' expression ')' { $$ = N(21, TN_TAN, tFloat, -1, -1, $3); }
    | "caps" '(' expression ')' { $$ = N(30, TN_CAPS, CAT_AS_CHILD1, -1, -1, $3); }
    | "len" '(' expression ')' { $$ = N(30, TN_LEN, tInt, -1, -1, $3); }
    | "atoi" '(' expression ')' { $$ = N(30, TN_ATOI, tInt, -1, -1, $3); }
    | "atof" '(' expression ')' { $$ = N(30, TN_ATOF, tFloat, -1, -1, $3); }
    | "alloc" '(' expression ')' { $$ = N(29, TN_ALLOC, tString, -1, -1, $3); }
    | "clamp" '(' expression ',' expression ',' expression ')'
        { $$ = N(33, TN_CLAMP, CAT_AS_CHILD1, -1, -1, $3, $5, $7); }
    | "left" '(' expression ',' expression ')' { $$ = N(34, TN_LEFT, CAT_AS_CHILD1, -1, -1, $3, $5); }
    | "right" '(' expression ',' expression ')' { $$ = N(30, TN_RIGHT, CAT_AS_CHILD1, -1, -1, $3, $5); }
    | "mid" '(' expression ',' expression ',' expression ')'
        { $$ = N(31, TN_MID, CAT_AS_CHILD1, -1, -1, $3, $5, $7); }
    | "mid" '(' expression ',' expression ')' { $$ = N(34, TN_MID, CAT_AS_CHILD1, -1, -1, $3, $5); }
    | "min" '(' expression ',' expression ')' { $$ = N(19, TN_MIN, CAT_AS_CHILD1, -1, -1, $3, $5); }
    | "max" '(' expression ',' expression ')' { $$ = N(19, TN_MAX, CAT_AS_CHILD1, -1, -1, $3, $5); }
    | "strin" '(' expression ',' expression ')' { $$ = N(35, TN_STRIN, tInt, -1, -1, $3, $5); }
    | "rand" '(' ')' { $$ = N(0, TN_RAND, tInt); }
    | "isvalid" '(' reference ')' { $$ = N(39, TN_ISVALID, tBool, -1, -1, $3); }
    | "getidx" '(' reference ')' { $$ = N(39, TN_GETIDX, tInt, -1, -1, $3); }
    | expression '+' expression { $$ = N(19, TN_ADD, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '-' expression { $$ = N(19, TN_SUB, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '*' expression { $$ = N(19, TN_MUL, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '/' expression { $$ = N(19, TN_DIV, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '%' expression { $$ = N(25, TN_MOD, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '&' expression { $$ = N(25, TN_BIT_AND, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '|' expression { $$ = N(25, TN_BIT_OR, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression '^' expression { $$ = N(25, TN_BIT_XOR, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression "<<" expression { $$ = N(25, TN_SHL, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression ">>" expression { $$ = N(25, TN_SHR, CAT_AS_CHILD1, -1, -1, $1, $3); }
    | expression "==" expression { $$ = N(19, TN_EQ, tBool, -1, -1, $1, $3); }
    | expression "~=" expression { $$ = N(19, TN_STR_EQ, tBool, -1, -1, $1, $3); }
    | expression "!=" expression { $$ = N(19, TN_NE, tBool, -1, -1, $1, $3); }
    | expression '<' expression { $$ = N(19, TN_LT, tBool, -1, -1, $1, $3); }
    | expression '>' expression { $$ = N(19, TN_GT, tBool, -1, -1, $1, $3); }
    | expression "<=" expression { $$ = N(19, TN_LE, tBool, -1, -1, $1, $3); }
    | expression ">=" expression { $$ = N(19, TN_GE, tBool, -1, -1, $1, $3); }
    | expression "&&" expression { $$ = N(26, TN_AND, tBool, -1, -1, $1, $3); }
    | expression "||" expression { $$ = N(26, TN_OR, tBool, -1, -1, $1, $3); }
    | '-' expression %prec PREFIX { $$ = N(21, TN_NEG, CAT_AS_CHILD1, -1, -1, $2); }
    | '!' expression %prec PREFIX { $$ = N(12, TN_NOT, tBool, -1, -1, $2); }
    | '~' expression %prec PREFIX { $$ = N(29, TN_BIT_NOT, CAT_AS_CHILD1, -1, -1, $2); }
    | expression '?' expression ':' expression { $$ = N(22, TN_CONDITIONAL, CAT_AS_CHILD2, -1, -1, $1, $3, $5); }
    ;

%%

namespace {

// The scanner's codes are the parser's terminals.
constexpr int TOKEN_PAIRS[][2] = {
    { PT_BADCHAR, TOK_BADCHAR }, { PT_EXTENDS, TOK_EXTENDS }, { PT_BOOL, TOK_BOOL },
    { PT_BREAK, TOK_BREAK }, { PT_CASE, TOK_CASE }, { PT_CLASS, TOK_CLASS },
    { PT_CONTINUE, TOK_CONTINUE }, { PT_ATOI, TOK_ATOI }, { PT_ATOF, TOK_ATOF },
    { PT_ALLOC, TOK_ALLOC }, { PT_DEFAULT, TOK_DEFAULT }, { PT_DO, TOK_DO },
    { PT_ELSE, TOK_ELSE }, { PT_FOR, TOK_FOR }, { PT_FLOAT, TOK_FLOAT },
    { PT_FINAL, TOK_FINAL }, { PT_PRIVATE, TOK_PRIVATE }, { PT_PUBLIC, TOK_PUBLIC },
    { PT_FUNCTION, TOK_FUNCTION }, { PT_IF, TOK_IF }, { PT_INT, TOK_INT },
    { PT_OR, TOK_OR }, { PT_RETURN, TOK_RETURN }, { PT_MANAGED, TOK_MANAGED },
    { PT_LATENT, TOK_LATENT }, { PT_SETSTATE, TOK_SETSTATE }, { PT_INSTANCE, TOK_INSTANCE },
    { PT_STATE, TOK_STATE }, { PT_STRING, TOK_STRING }, { PT_SWITCH, TOK_SWITCH },
    { PT_SWITCH_STR, TOK_SWITCH_STR }, { PT_TRACE, TOK_TRACE }, { PT_GETIDX, TOK_GETIDX },
    { PT_SETIDX, TOK_SETIDX }, { PT_SETTARGET, TOK_SETTARGET }, { PT_TVECT2, TOK_TVECT2 },
    { PT_TVECT3, TOK_TVECT3 }, { PT_WHILE, TOK_WHILE }, { PT_ISVALID, TOK_ISVALID },
    { PT_INCLUDE, TOK_INCLUDE }, { PT_INVALIDATE, TOK_INVALIDATE }, { PT_ABS, TOK_ABS },
    { PT_ATAN, TOK_ATAN }, { PT_CAPS, TOK_CAPS }, { PT_CLAMP, TOK_CLAMP },
    { PT_COS, TOK_COS }, { PT_EXP, TOK_EXP }, { PT_LOG, TOK_LOG },
    { PT_LEN, TOK_LEN }, { PT_LEFT, TOK_LEFT }, { PT_MIN, TOK_MIN },
    { PT_MID, TOK_MID }, { PT_MAX, TOK_MAX }, { PT_RAND, TOK_RAND },
    { PT_RIGHT, TOK_RIGHT }, { PT_SIN, TOK_SIN }, { PT_SQRT, TOK_SQRT },
    { PT_STRIN, TOK_STRIN }, { PT_TAN, TOK_TAN }, { PT_VOID, TOK_VOID },
    { PT_SSCANF, TOK_SSCANF }, { PT_SPRINTF, TOK_SPRINTF }, { PT_BREAKPOINT, TOK_BREAKPOINT },
    { PT_CHAR_CONST, TOK_CHAR_CONST }, { PT_INT_CONST, TOK_INT_CONST }, { PT_BOOL_CONST, TOK_BOOL_CONST },
    { PT_IDENT, TOK_IDENT }, { PT_STRING_CONST, TOK_STRING_CONST }, { PT_FLOAT_CONST, TOK_FLOAT_CONST },
    { PT_EQ, TOK_EQ }, { PT_STR_EQ, TOK_STR_EQ }, { PT_NE, TOK_NE },
    { PT_GE, TOK_GE }, { PT_LE, TOK_LE }, { PT_AND, TOK_AND },
    { PT_OR_OR, TOK_OR_OR }, { PT_SCOPE, TOK_SCOPE }, { PT_DEC, TOK_DEC },
    { PT_INC, TOK_INC }, { PT_SHL, TOK_SHL }, { PT_SHR, TOK_SHR },
    { PT_ADD_ASSIGN, TOK_ADD_ASSIGN }, { PT_SUB_ASSIGN, TOK_SUB_ASSIGN }, { PT_MUL_ASSIGN, TOK_MUL_ASSIGN },
    { PT_DIV_ASSIGN, TOK_DIV_ASSIGN }, { PT_MOD_ASSIGN, TOK_MOD_ASSIGN }, { PT_AND_ASSIGN, TOK_AND_ASSIGN },
    { PT_XOR_ASSIGN, TOK_XOR_ASSIGN }, { PT_OR_ASSIGN, TOK_OR_ASSIGN }, { PT_SHL_ASSIGN, TOK_SHL_ASSIGN },
    { PT_SHR_ASSIGN, TOK_SHR_ASSIGN }
};

constexpr bool TokensAgree()
{
    for (const auto& pair : TOKEN_PAIRS)
        if (pair[0] != pair[1])
            return false;
    return true;
}
static_assert(TokensAgree(), "the grammar's token codes are the scanner's");

int scrlex()
{
    if (s_bTooDeep)
        return PT_YYEOF;
    const int32_t token = ScrLex();
    if (token == TOK_FLOAT_CONST)
        scrlval.m_fValue = g_ScrLVal.m_fValue;
    else
        scrlval.m_iValue = g_ScrLVal.m_iValue;
    return token;
}

// The parser's own messages: a syntax error, or stacks that would grow past their limit.
void screrror(const char* message)
{
    // The end the scanner gave after a tree too deep is no error of the text.
    if (s_bTooDeep) {
        g_iScrParseError = 1;
        return;
    }
    ScrParseError(std::strcmp(message, "memory exhausted") == 0 ? "parser stack overflow" : "parse error");
}

} // namespace

int Parser()
{
    guard(Parser);
    s_bTooDeep = false;
    const int result = scrparse();
    if (!s_bTooDeep)
        return result;
    s_bTooDeep = false;
    g_iScrParseError = 1;
    return result ? result : 1;
    unguard;
}
